// Stretching a two-button dialog template in memory to hold panels of a given size: the
// template's cx and cy grow to at least the size and both items move by the change (which
// may be negative), as the "Advanced Settings" dialog needs. Standard (DLGTEMPLATE) and
// extended (DLGTEMPLATEEX) templates are read by the window layer's own reader
// (platform/dlgtemplate.h), so a template it accepts is one the dialog calls read whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dlgpatch {

// False, with a debug line, when the reader refuses the template or it does not hold exactly
// two items; the template is then left as it was.
[[nodiscard]] bool StretchTwoButtonTemplate(uint8_t* tmpl, size_t size, int16_t width, int16_t height);

}  // namespace dlgpatch
