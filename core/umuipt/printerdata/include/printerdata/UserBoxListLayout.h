// The printer's list of user boxes (document boxes on the device's hard disk) as printer values,
// shared by every user of the printer: the hard-disk user-box dialog writes it, the print-time
// user-box prompt adds to it, the selection dialogs and the print capabilities read it, all
// through printerdata/UserBoxList.h. Values are little-endian.
//
// Values:
//   kCountValue      REG_DWORD, the number of entries; missing or 0: an empty list.
//   kDataValue       REG_BINARY, the entries back to back; when the list is split, the first
//                    kSplitEntries of them only.
//   kDataValue + "%02d" of j (j = 1, 2, ...): overflow value j of a split list, entries
//                    kSplitEntries * j on, kSplitEntries of them (the last one the rest, empty
//                    when the count is a multiple of kSplitEntries).
//   kPasswordsValue  REG_BINARY, the passwords of the list (kPasswordBytes each, in entry order,
//                    the text zero-filled), sealed for the machine and bound to the value's name
//                    (printerdata/SealedSecret.h); an entry with a password holds
//                    sealedsecret::kElsewhereMarker in its Password field.
//   kTimeValue       REG_BINARY, the UTC time of the last save (stamp below).
//   kSortValue       REG_DWORD, the hard-disk dialog's sort order: 2 x column + 1 when descending.
// Older forms, read only: the chunks kOlderChunkPrefix + 'A', 'B', ... of 1000 entries with
// their sealed passwords kOlderPasswordsPrefix + the chunk's letter, the halves kDataValue and
// kOlderChunkPrefix, and the unprefixed kBareCountValue and kBareDataValue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace userboxrec {
constexpr char kCountValue[] = "JwUBOXCount";
constexpr char kDataValue[] = "JwUBOXData";
constexpr char kPasswordsValue[] = "JwUBOXPasswords";
constexpr char kTimeValue[] = "JwUBOXTime";
constexpr char kSortValue[] = "JwUBoxSortInfo";
constexpr char kOlderChunkPrefix[] = "JwUBOXData2";
constexpr char kOlderPasswordsPrefix[] = "JwUBOXPassword";
constexpr char kBareCountValue[] = "UBOXCount";
constexpr char kBareDataValue[] = "UBOXData";
// Entries of the first value and of each overflow value of a split list.
constexpr uint32_t kSplitEntries = 25;
// Entries of an older chunk.
constexpr uint32_t kOlderChunkEntries = 1000;

// UserBoxRecord: one box, 414 bytes. Texts are NUL-terminated within their fields and zero
// after the NUL.
constexpr TypedField<char16_t[65]> BoxName{0};      // UTF-16; the dialog lets a user type 32 characters
constexpr TypedField<char16_t[129]> OwnerName{130};  // UTF-16; the dialog lets a user type 20 characters
constexpr TypedField<char[5]> Number{388};          // "%04d", "0001" to "1000": the key of a box
constexpr TypedField<uint8_t[17]> Password{393};    // the marker, or empty (all zero) without a password
constexpr TypedField<uint8_t> PasswordRequired{410};  // 1: the password is checked; only on a shared box
constexpr TypedField<uint8_t> Shared{411};            // 1: a shared box
constexpr TypedField<uint8_t> AddedAtPrintTime{412};  // 1 on entries the print-time prompt added
constexpr TypedField<uint8_t> Reserved{413};          // 0
constexpr size_t kEntrySize = 414;
constexpr size_t kPasswordBytes = sizeof(uint8_t[17]);
static_assert(Reserved.end() == kEntrySize);

// The time stamp (kTimeValue, and the settings record's user-box list stamp): a u32 date
// (year << 16 | month << 8 | day) and a u32 time (hour << 24 | minute << 16 | second << 8).
constexpr TypedField<uint32_t> StampDate{0};
constexpr TypedField<uint32_t> StampTime{4};
constexpr size_t kStampSize = 8;
static_assert(StampTime.end() == kStampSize);
constexpr uint32_t kStampYearShift = 16, kStampMonthShift = 8, kStampHourShift = 24, kStampMinuteShift = 16,
                   kStampSecondShift = 8;
}  // namespace userboxrec
