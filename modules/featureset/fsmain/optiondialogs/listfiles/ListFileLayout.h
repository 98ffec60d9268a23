// The list files the mailbox and user-box dialogs export and import: a 20-byte head, then the
// entries back to back, each of fixed size. Integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

// The head of every list file.
namespace listfilehead {
// The tag: the list's name in ASCII, a zero byte, and zero bytes up to the field's end. Readers
// compare the name and the zero byte after it; the bytes after that are not examined.
constexpr TypedField<char[16]> Tag{0};
constexpr TypedField<int32_t> Count{16};  // the number of entries; a negative count is damage
constexpr size_t kSize = 20;
static_assert(Count.end() == kSize);
}  // namespace listfilehead

// An entry of the virtual-mailbox list file (tag "VMBLIST"). Both fields hold their text in the
// dialog code page, a zero byte, and zero bytes up to the field's end.
namespace mailboxfileentry {
constexpr char kTag[] = "VMBLIST";
constexpr TypedField<char[32]> Name{0};
constexpr TypedField<char[32]> TrayList{32};
constexpr size_t kSize = 64;
static_assert(TrayList.end() == kSize);
}  // namespace mailboxfileentry

// An entry of the account-code list file (tag "MGMTCODE"): the code's ASCII digits and the
// description, each followed by zero bytes up to its field's end.
namespace codefileentry {
constexpr char kTag[] = "MGMTCODE";
constexpr TypedField<char[9]> Code{0};
constexpr TypedField<char[33]> Description{9};
constexpr size_t kSize = 42;
static_assert(Description.end() == kSize);
}  // namespace codefileentry

// An entry of the user list file (the same tag, "MGMTCODE"): the user ID in a field of the
// model's user-ID width W, then the password and the user name in fields of fixed size. A text
// that fills its field has no zero byte; a shorter one is followed by zero bytes.
namespace userfileentry {
constexpr size_t kUserIdAt = 0;
constexpr size_t kPasswordBytes = 64;   // at W
constexpr size_t kUserNameBytes = 128;  // at W + kPasswordBytes
constexpr size_t kFixedBytes = kPasswordBytes + kUserNameBytes;
constexpr size_t PasswordAt(size_t width) { return width; }
constexpr size_t UserNameAt(size_t width) { return width + kPasswordBytes; }
constexpr size_t Size(size_t width) { return width + kFixedBytes; }
}  // namespace userfileentry
