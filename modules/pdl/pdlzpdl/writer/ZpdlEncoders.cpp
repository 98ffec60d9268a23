// RunLength, ASCII85 and TBCP encoders of the ZPDL output.
#include "ZpdlEncoders.h"

#include <cstring>

namespace zpdl {

size_t EncodeRunLength(const uint8_t* in, size_t n, uint8_t* out) {
  // The input is taken as groups of equal bytes, each at most 127 long: a group of three or
  // more is a run; shorter groups join the literal group, which is closed once it holds 127
  // bytes or more (a pair arriving at 126 closes one of 128).
  size_t o = 0;
  size_t literalStart = 0, literalLength = 0;
  auto flush = [&] {
    if (literalLength == 0) return;
    out[o++] = static_cast<uint8_t>(literalLength - 1);
    std::memcpy(out + o, in + literalStart, literalLength);
    o += literalLength;
    literalLength = 0;
  };
  size_t i = 0;
  while (i < n) {
    // The bytes that differ from the byte after them are groups of one: found by one compare
    // each, and added to the literal group a stretch at a time.
    size_t j = i;
    while (j + 1 < n && in[j] != in[j + 1]) ++j;
    size_t singles = j + 1 == n ? n - i : j - i;
    while (singles > 0) {
      if (literalLength == 0) literalStart = i;
      const size_t take = singles < 127 - literalLength ? singles : 127 - literalLength;
      literalLength += take;
      i += take;
      singles -= take;
      if (literalLength >= 127) flush();
    }
    if (i >= n) break;
    // A group of two or more, measured eight bytes at a time while they all repeat the byte.
    const size_t limit = n - i < 127 ? n - i : 127;
    const uint8_t byte = in[i];
    const uint64_t repeated = byte * 0x0101010101010101ull;
    size_t run = 2;
    for (uint64_t eight; run + 8 <= limit; run += 8) {
      std::memcpy(&eight, in + i + run, 8);
      if (eight != repeated) break;
    }
    while (run < limit && in[i + run] == byte) ++run;
    if (run >= 3) {
      flush();
      out[o++] = static_cast<uint8_t>(257 - run);
      out[o++] = in[i];
    } else {
      if (literalLength == 0) literalStart = i;
      literalLength += run;
      if (literalLength >= 127) flush();
    }
    i += run;
  }
  flush();
  out[o++] = 128;
  return o;
}

size_t EncodeAscii85(const uint8_t* in, size_t n, char* out) {
  size_t o = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint32_t v = uint32_t{in[i]} << 24 | uint32_t{in[i + 1]} << 16 | uint32_t{in[i + 2]} << 8 | in[i + 3];
    if (v == 0) {
      out[o++] = 'z';
      continue;
    }
    uint32_t rest = v;
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>(rest % 85 + 33);
      rest /= 85;
    }
    std::memcpy(out + o, digits, 5);
    o += 5;
  }
  const size_t k = n - i;
  if (k > 0) {
    uint32_t v = 0;
    for (size_t j = 0; j < 4; ++j) v = v << 8 | (j < k ? in[i + j] : 0);
    char digits[5];
    for (int d = 4; d >= 0; --d) {
      digits[d] = static_cast<char>(v % 85 + 33);
      v /= 85;
    }
    std::memcpy(out + o, digits, k + 1);
    o += k + 1;
  }
  out[o++] = '~';
  out[o++] = '>';
  out[o] = '\0';
  return o;
}

size_t QuoteTbcp(const uint8_t* in, size_t n, uint8_t* out) {
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = in[i];
    switch (b) {
      case 0x01: case 0x03: case 0x04: case 0x05: case 0x11: case 0x13: case 0x14: case 0x1B: case 0x1C:
        out[o++] = 0x01;
        out[o++] = static_cast<uint8_t>(b ^ 0x40);
        break;
      default:
        out[o++] = b;
    }
  }
  return o;
}

std::string Lines80(const char* text, size_t length) {
  std::string out;
  out.reserve(length + length / 80 + 2);
  while (length > 81) {
    out.append(text, 80);
    out += '\n';
    text += 80;
    length -= 80;
  }
  out.append(text, length);
  out += '\n';
  return out;
}

}  // namespace zpdl
