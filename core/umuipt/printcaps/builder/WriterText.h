// Texts the feature writers put into the capabilities: decimal numbers without the locale.
#pragma once

#include <cstdio>
#include <string>

namespace printcaps {

inline std::u16string Number(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace printcaps
