// Entries of the printer's custom paper list (the printer values "JwCPSCount" and
// "JwCPSData"): 48-byte narrow entries, no head, stored one after another. Values are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace custompaperlist {
constexpr TypedField<char[32]> Name{0};  // NUL-terminated
constexpr TypedField<uint32_t> Width{32};
constexpr TypedField<uint32_t> Length{36};
constexpr TypedField<uint32_t> Unit{40};  // 2: width and length in 0.1 mm; 0: in 0.001 inch
constexpr TypedField<uint32_t> Selected{44};
constexpr size_t kEntrySize = 48;
constexpr uint32_t kUnitTenthMillimetre = 2;
}  // namespace custompaperlist
