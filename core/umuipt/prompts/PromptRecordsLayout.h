// The stored lists of the print-time prompts, as printer values: the user-ID list of the user
// login ("JwManageUserIDList" + chunk letter); the user-box list's entries are
// printerdata/UserBoxListLayout.h's. Offsets count from the start of an entry; entries lie back to back;
// texts are NUL-terminated within their fields; numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"
#include "printerdata/UserBoxListLayout.h"

// The user-ID list entry this system writes (528 bytes). An entry with a password holds
// sealedsecret::kElsewhereMarker in its Password field (zero-filled), and the chunk's
// passwords are the printer value kPasswordsPrefix + the chunk's letter: the chunk's Password
// fields back to back (65 bytes each, in entry order, the text zero-filled) sealed for the
// machine and bound to that value's name (printerdata/SealedSecret.h). Older lists hold the
// password scrambled with the stored-string cipher over the whole field, or in clear; both
// are read.
namespace useridrec {
constexpr char kPasswordsPrefix[] = "JwManageUserIDPassword";
constexpr TypedField<char[322]> LoginName{0};
constexpr TypedField<uint8_t[65]> Password{322};
constexpr TypedField<char[129]> WindowsUser{387};
constexpr TypedField<uint8_t[12]> Reserved{516};  // zero
constexpr size_t kEntrySize = 528;
}  // namespace useridrec

// Older layouts, read only; their passwords are clear text.
namespace useridrec272 {
constexpr TypedField<char[65]> LoginName{0};
constexpr TypedField<char[65]> Password{65};
constexpr TypedField<char[142]> WindowsUser{130};
constexpr size_t kEntrySize = 272;
}  // namespace useridrec272

namespace useridrec64 {
constexpr TypedField<char[17]> LoginName{0};
constexpr TypedField<char[17]> Password{17};
constexpr TypedField<char[30]> WindowsUser{34};
constexpr size_t kSize = 64;  // the entry size
}  // namespace useridrec64

// The user-box list entry: printerdata/UserBoxListLayout.h.

static_assert(useridrec::Reserved.end() == useridrec::kEntrySize);
static_assert(useridrec272::WindowsUser.end() == useridrec272::kEntrySize);
static_assert(useridrec64::WindowsUser.end() == useridrec64::kSize);

// ManageCodeRecord: one entry of the administrator's list of management codes ("JwManageList"
// + chunk letter, 100 records a chunk; "JwManageList2" + letter for the second dialog build).
// The seven-digit records of the first build: the code at 0, the description at 8; the
// nine-digit records of the second: the code at 0, the description at 9. Texts are
// zero-terminated within their fields (a description holds at most 32 bytes and its zero);
// the bytes after the description are zero.
namespace managecoderec {
constexpr TypedField<char[8]> Code{0};
constexpr TypedField<char[33]> Description{8};
constexpr TypedField<uint8_t[15]> Zero{41};
constexpr TypedField<char[9]> Code2{0};
constexpr TypedField<char[33]> Description2{9};
constexpr TypedField<uint8_t[14]> Zero2{42};
constexpr size_t kEntrySize = 56;
}  // namespace managecoderec
static_assert(managecoderec::Code.end() == managecoderec::Description.offset);
static_assert(managecoderec::Description.end() == managecoderec::Zero.offset);
static_assert(managecoderec::Zero.end() == managecoderec::kEntrySize);
static_assert(managecoderec::Code2.end() == managecoderec::Description2.offset);
static_assert(managecoderec::Description2.end() == managecoderec::Zero2.offset);
static_assert(managecoderec::Zero2.end() == managecoderec::kEntrySize);

// The byte size of a field.
template <class T>
constexpr size_t FieldSize(TypedField<T>) {
  return sizeof(T);
}
