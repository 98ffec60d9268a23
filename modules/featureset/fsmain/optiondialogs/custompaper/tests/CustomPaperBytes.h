// Stored custom paper entries built by hand from the format's description (not from the
// layout header the code uses): the name field padded with zeros, then width, length, unit and
// the selected flag as little-endian u32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace custompaperbytes {

// Little-endian bytes of a u32.
inline void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An entry as the format describes it, built by hand: the name field padded with zeros, then
// width, length, unit and the selected flag.
inline std::vector<uint8_t> NarrowBytes(const std::string& name, uint32_t w, uint32_t l, uint32_t unit, uint32_t selected) {
  std::vector<uint8_t> out(name.begin(), name.end());
  out.resize(32, 0);
  for (uint32_t v : {w, l, unit, selected}) Put32(&out, v);
  return out;
}
inline std::vector<uint8_t> WideBytes(const std::u16string& name, uint32_t w, uint32_t l, uint32_t unit, uint32_t selected) {
  std::vector<uint8_t> out;
  for (char16_t c : name) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.resize(64, 0);
  for (uint32_t v : {w, l, unit, selected}) Put32(&out, v);
  return out;
}

}  // namespace custompaperbytes
