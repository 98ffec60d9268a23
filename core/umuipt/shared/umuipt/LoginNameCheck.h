// The check of a typed login user name or code, shared by the print-time prompts and the
// administrator's user list entry dialog: 1 fits; -1 empty or longer than maxLength; -2 longer
// than 16 characters (64 with longForm) before any "@"; -3 a misplaced "@" (first, last, twice,
// or after a "."). A maxLength of 0 accepts any non-empty text. Characters are counted as the
// text's units (bytes of a narrow text).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace loginname {

template <class C>
inline int Validate(const C* text, uint16_t maxLength, uint16_t longForm) {
  if (!text || !*text) return -1;
  if (maxLength == 0) return 1;
  size_t length = 0;
  while (text[length]) ++length;
  if (length > maxLength) return -1;
  size_t before = length;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != C('@')) continue;
    if (before != length || i == 0 || i + 1 == length || text[i - 1] == C('.')) return -3;
    before = i;
  }
  const size_t limit = longForm ? 64 : 16;
  return before > limit ? -2 : 1;
}

}  // namespace loginname

inline int ValidateCode(const char* text, uint16_t maxLength, uint16_t longForm) {
  return loginname::Validate(text, maxLength, longForm);
}

inline int ValidateCodeWide(const WCHAR* text, uint16_t maxLength, uint16_t longForm) {
  return loginname::Validate(text, maxLength, longForm);
}
