// Binary printer values whose entries the printer data reads field by field. Offsets count
// from the start of an entry; values are little-endian; entries lie back to back. The
// application bindings ("QvProfileAppData"): ProfileRecordsLayout.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

// "BinReassign": entry i for input-bin item i, in capability order.
namespace binreassign {
constexpr TypedField<uint16_t> Position{0};  // the input-bin record's position (the printer data goes by the entry's place)
constexpr TypedField<int16_t> Bin{2};        // the bin value that item i answers to
constexpr size_t kEntrySize = 4;
}  // namespace binreassign

// "JwVMBData" and "JwVMBData2": the virtual mailboxes (MailboxRecord), entries back to back.
namespace mailboxrec {
constexpr TypedField<char16_t[32]> Name{0};  // UTF-16, zero-terminated
constexpr TypedField<char[32]> TrayList{64};  // text, zero-terminated
constexpr TypedField<uint8_t> Mark{96};       // 0 in every entry the virtual-mailbox dialog writes
constexpr TypedField<uint8_t> Reserved{97};   // 0
constexpr size_t kEntrySize = 98;
static_assert(Reserved.end() == kEntrySize);
}  // namespace mailboxrec

// "JwVMBTime": the MailboxStamp of the virtual-mailbox list's last save, UTC. The driver
// settings record keeps the stamp of a selection in the same encoding. Stamps are ordered by
// date, then time, both unsigned.
namespace mailboxstamp {
constexpr TypedField<uint32_t> Date{0};  // year << 16 | month << 8 | day
constexpr TypedField<uint32_t> Time{4};  // hour << 24 | minute << 16 | second << 8; the low byte 0
constexpr size_t kSize = 8;
static_assert(Time.end() == kSize);
constexpr uint32_t kYearShift = 16, kMonthShift = 8, kDayShift = 0;
constexpr uint32_t kHourShift = 24, kMinuteShift = 16, kSecondShift = 8;
}  // namespace mailboxstamp


// "IDTPassword" and "SetupLockPassword": the verifier of the settings-lock password and of the
// setup data's copy of it; "Password": that of the administrator password
// (printerdata/PasswordVerifier.h, printerdata/AdminPassword.h).
namespace verifierrec {
constexpr TypedField<char[4]> Tag{0};          // "ZPV1", the form's version
constexpr TypedField<uint32_t> Iterations{4};  // the PBKDF2 iteration count
constexpr TypedField<uint8_t[16]> Salt{8};     // random, one for each verifier
constexpr TypedField<uint8_t[32]> Hash{24};    // PBKDF2-HMAC-SHA256 of the password under Salt
constexpr size_t kSize = 56;
static_assert(Hash.end() == kSize);
}  // namespace verifierrec

// "Qv_CurrProfileName", "Qv_CurrProfileNameApp" and "Qv_SaveProfileName": REG_SZ, the UTF-16
// name of the profile, stored with its terminating zero; readers take at most the whole field.
namespace profilenamevalue {
constexpr TypedField<char16_t[260]> Name{0};  // UTF-16, zero-terminated within the field
constexpr size_t kSize = 520;
static_assert(Name.end() == kSize);
}  // namespace profilenamevalue

// "JwFormToTray": REG_BINARY, the form loaded in each input tray (every input bin but the
// automatic one), one entry per tray in capability order. A missing value: no form anywhere.
namespace formtotray {
constexpr char kValue[] = "JwFormToTray";
constexpr TypedField<uint16_t> BinItem{0};  // the item number of the tray's input-bin record
// 0 no form; 1 to P model paper item + 1 (P: the model's paper count); P + 1 + k the custom
// size at position k of the custom paper list sorted by name (case-insensitive).
constexpr TypedField<uint16_t> Form{2};
constexpr size_t kEntrySize = 4;
static_assert(Form.end() == kEntrySize);
constexpr uint16_t kNoForm = 0;
}  // namespace formtotray
