// The test side's reader of an enciphered ZPDL part, written from the published forms: RC4
// (key schedule, then the keystream XORed over the data) and the binary channel's quoting
// (01 x stands for x XOR 40).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace pdltest {

inline std::string Rc4(const std::string& key, const std::string& data) {
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()])) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::string out(data);
  for (size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

inline std::string Unquote(const std::string& data) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\x01' && i + 1 < data.size())
      out += static_cast<char>(data[++i] ^ 0x40);
    else
      out += data[i];
  }
  return out;
}

}  // namespace pdltest
