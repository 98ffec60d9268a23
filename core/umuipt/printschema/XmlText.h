// Text and reference helpers of the document handlers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "win/msxml.h"

// Value texts read as numbers fit this many characters with the terminator.
inline constexpr size_t kNumberTextChars = 32;

// Exact comparison of a text with a BSTR (null as empty).
inline bool SameText(const WCHAR* a, BSTR b) {
  return std::u16string_view(a ? a : u"") == std::u16string_view(b ? b : u"", b ? SysStringLen(b) : 0);
}

// A BSTR's characters, or empty for null.
inline std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

inline void ReleaseIf(IUnknown* unknown) {
  if (unknown) unknown->Release();
}

// Frees a text output and sets it to null.
inline void FreeText(BSTR* text) {
  if (text && *text) {
    SysFreeString(*text);
    *text = nullptr;
  }
}

// A decimal number at the start of text: leading white space, a sign, digits, a fraction and
// an exponent; the reading stops at the first other character, and a text that does not begin
// with a number reads as 0. The machine's locale plays no part.
double ReadDecimal(const WCHAR* text);
