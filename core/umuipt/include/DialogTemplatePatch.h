// Stretching a two-button dialog template in memory to hold panels of a given size: the
// template's cx and cy grow to at least the size and both items move by the change (which
// may be negative), as the "Advanced Settings" dialog needs. Standard (DLGTEMPLATE) and
// extended (DLGTEMPLATEEX) templates are read; the walk stays within the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dlgpatch {

// False when the template is cut short or does not hold exactly two items.
[[nodiscard]] bool StretchTwoButtonTemplate(uint8_t* tmpl, size_t size, int16_t width, int16_t height);

}  // namespace dlgpatch
