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
// The unit of width and length: 0 thousandths of an inch, 2 tenths of a millimetre (the two
// the list's writer stores); readers take every value other than 0 as tenths of a millimetre.
constexpr TypedField<uint32_t> Unit{40};
constexpr TypedField<uint32_t> Selected{44};
constexpr size_t kEntrySize = 48;
constexpr uint32_t kUnitThousandthInch = 0;
constexpr uint32_t kUnitTenthMillimetre = 2;
constexpr bool InTenthMillimetres(uint32_t unit) { return unit != kUnitThousandthInch; }
// The wide form of an entry (80 bytes, for the user-interface languages with wide custom-size
// records): its width and length.
constexpr TypedField<uint32_t> WideWidth{64};
constexpr TypedField<uint32_t> WideLength{68};
constexpr TypedField<uint32_t> WideUnit{72};
constexpr size_t kWideEntryBytes = 80;
}  // namespace custompaperlist
