// Entries of the printer's custom paper list (the printer values "JwCPSCount", a REG_DWORD
// count, and "JwCPSData", the entries one after another, no head). The list has two entry
// forms and the stored values do not say which one they hold: every reader and writer takes
// the form of the user-interface language (the wide form for Vietnamese, the narrow one for
// every other language; CustomPaperList.h chooses it). Values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace custompaperlist {
constexpr char kCountValue[] = "JwCPSCount";
constexpr char kDataValue[] = "JwCPSData";

// The narrow form, 48 bytes: the name in the dialog code page of the user-interface language.
constexpr TypedField<char[32]> Name{0};  // NUL-terminated, at most 31 bytes; zero after the NUL
constexpr TypedField<uint32_t> Width{32};   // the sheet's x extent
constexpr TypedField<uint32_t> Length{36};  // the sheet's y extent
// The unit of width and length: 0 thousandths of an inch, 2 tenths of a millimetre (the two
// the list's writer stores); readers take every value other than 0 as tenths of a millimetre.
constexpr TypedField<uint32_t> Unit{40};
// 1 on the entry that was selected when the list was last written, 0 on the others.
constexpr TypedField<uint32_t> Selected{44};
constexpr size_t kEntrySize = 48;
static_assert(Selected.end() == kEntrySize);

// The wide form, 80 bytes: the name in UTF-16, then the same four numbers.
constexpr TypedField<char16_t[32]> WideName{0};  // NUL-terminated, at most 31 characters
constexpr TypedField<uint32_t> WideWidth{64};
constexpr TypedField<uint32_t> WideLength{68};
constexpr TypedField<uint32_t> WideUnit{72};
constexpr TypedField<uint32_t> WideSelected{76};
constexpr size_t kWideEntryBytes = 80;
static_assert(WideSelected.end() == kWideEntryBytes);

// Characters of a name field, its terminator included (both forms).
constexpr size_t kNameUnits = 32;
static_assert(sizeof(decltype(Name)::type) == kNameUnits && sizeof(decltype(WideName)::type) == 2 * kNameUnits);

constexpr uint32_t kUnitThousandthInch = 0;
constexpr uint32_t kUnitTenthMillimetre = 2;
constexpr bool InTenthMillimetres(uint32_t unit) { return unit != kUnitThousandthInch; }

// The most entries the list holds; entry k is known to the DEVMODE as paper kFirstPaperCode + k.
constexpr uint32_t kMostEntries = 20;
constexpr uint16_t kFirstPaperCode = 296;
// The primary language (low byte of a LANGID) whose lists take the wide form: Vietnamese.
constexpr uint16_t kWideFormLanguage = 0x2A;
}  // namespace custompaperlist
