// An entry of the user-box list file (tag "UBOXLIST", the head of listfiles/ListFileLayout.h):
// 220 bytes, the entries back to back after the head. Texts are in the dialog code page, a zero
// byte after them and zero bytes up to the field's end. The two flags are texts too ("1" or
// "0"), in the order shared, password check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace userboxfileentry {
constexpr char kTag[] = "UBOXLIST";
constexpr TypedField<char[5]> Number{0};          // the four digits
constexpr TypedField<char[65]> Name{5};
constexpr TypedField<char[129]> UserName{70};
constexpr TypedField<char[2]> Shared{199};
constexpr TypedField<char[2]> PasswordCheck{201};
constexpr TypedField<char[17]> Password{203};     // empty in the files this system writes
constexpr size_t kSize = 220;
static_assert(Password.end() == kSize);
}  // namespace userboxfileentry
