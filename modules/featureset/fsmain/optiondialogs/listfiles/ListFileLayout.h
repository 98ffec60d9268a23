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
