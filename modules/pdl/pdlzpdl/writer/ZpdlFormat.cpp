// Locale-free numbers and escaped texts of the ZPDL output.
#include "ZpdlFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zpdl {

std::string Fixed(double value, int decimals) {
  char buffer[64];
  // NaN and infinities would come out as words such as "nan" or "inf", so they are written as
  // zero: with 2 decimals, "0.00".
  if (!std::isfinite(value)) value = 0;
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // The text did not fit the 64 bytes: 1e70 alone needs 71 digits, so it becomes a plain "0"
  // without decimals.
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string CommentText(std::string_view text, size_t limit) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() >= limit) break;
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return out;
}

std::string StringText(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      // Always three digits, so a digit that follows cannot join the escape: byte 0xE9 then "1"
      // gives "\3511".
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out;
}

}  // namespace zpdl
