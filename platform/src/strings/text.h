// Text helpers the platform's own code shares: UTF-8 <-> UTF-16 and case folding of names.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

// UTF-8 <-> UTF-16. Each invalid sequence (or lone surrogate) becomes U+FFFD; with strict
// set the conversion fails instead (answers false).
bool DecodeUtf8(std::string_view text, bool strict, std::u16string& out);
bool EncodeUtf8(std::u16string_view text, bool strict, std::string& out);
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Widens each byte to the UTF-16 unit of the same value (ASCII identifiers).
std::u16string Widen(std::string_view s);
size_t WLen(const WCHAR* s);
std::u16string_view WView(const WCHAR* s);
// Lower case for names that compare without case (ASCII and Latin-1 letters).
char16_t FoldChar(char16_t c);
std::u16string Fold(std::u16string_view s);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
std::string FoldUtf8(std::string_view s);

}  // namespace plat
