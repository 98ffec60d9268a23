// The plain conversions of the printer data for value names, file names and other ASCII
// identifiers: each byte becomes the UTF-16 unit of the same value, and each unit keeps its
// low byte. A null text converts to an empty one.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

inline std::u16string PlainWiden(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(c);
  return out;
}

inline std::u16string PlainWiden(const char* text) { return PlainWiden(std::string_view(text ? text : "")); }

inline std::string PlainNarrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

inline std::string PlainNarrow(const WCHAR* text) { return PlainNarrow(std::u16string_view(text ? text : u"")); }
