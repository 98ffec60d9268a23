// Fields of the readable text formats of the generators (sample models, device fonts): numbers
// and comma lists. Line is the caller's line type; its Fail(message) does not return.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// A decimal, 0x hexadecimal or 0 octal number that fits 32 bits (negative values allowed).
template <class Line>
uint32_t Number(const Line& line, const std::string& text) {
  if (text.empty()) line.Fail("empty number");
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used, 0);
  } catch (const std::exception&) {
    line.Fail("not a number: " + text);
  }
  if (used != text.size() || v < -0x80000000LL || v > 0xFFFFFFFFLL) line.Fail("not a number: " + text);
  return static_cast<uint32_t>(v);
}

inline std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}
