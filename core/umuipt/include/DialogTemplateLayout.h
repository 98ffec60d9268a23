// Byte layout of the in-memory dialog templates that the sheet owner stretches: the
// standard form (DLGTEMPLATE, DLGITEMTEMPLATE) and the extended form (DLGTEMPLATEEX,
// DLGITEMTEMPLATEEX), whose second word is 0xFFFF. Offsets count from the head's first byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dlglayout {

struct Form {
  size_t styleAt, countAt, cxAt, cyAt, headerSize;  // dialog head
  size_t itemX, itemY, itemHeaderSize;              // item head
  bool extended;                                    // a weight and an italic word follow the point size
};
constexpr Form kStandard{0, 8, 14, 16, 18, 8, 10, 18, false};
constexpr Form kExtended{12, 16, 22, 24, 26, 12, 14, 24, true};
constexpr size_t kSignatureAt = 2;
constexpr uint16_t kExtendedSignature = 0xFFFF;
constexpr uint16_t kOrdinalMark = 0xFFFF;  // a menu, class or title field that is an ordinal
constexpr size_t kItemAlignment = 4;

}  // namespace dlglayout
