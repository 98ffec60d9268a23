#include "RasterCodecs.h"

#include <algorithm>
#include <cstring>

#include "ByteRuns.h"

namespace rastercodec {

std::optional<std::size_t> EncodePackBits(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                          std::size_t capacity) {
  if (capacity < PackBitsBound(n)) return std::nullopt;
  const std::uint8_t* pos = in;
  const std::uint8_t* const end = in + n;
  std::uint8_t* o = out;
  while (pos < end) {
    // Everything before the next three equal bytes is literal: a pair inside a literal stretch
    // costs the same either way and would only add count bytes as its own group.
    std::size_t literal = runs::FindTriple(pos, end);
    while (literal > 0) {
      const std::size_t k = std::min<std::size_t>(literal, 128);
      *o++ = static_cast<std::uint8_t>(k - 1);
      std::memcpy(o, pos, k);
      o += k;
      pos += k;
      literal -= k;
    }
    if (pos == end) break;
    const std::uint8_t value = *pos;
    std::size_t run = runs::RunLength(pos, end, value);
    // A remainder of one or two bytes after the last full group joins the next literal group.
    while (run >= 3) {
      const std::size_t k = std::min<std::size_t>(run, 128);
      *o++ = static_cast<std::uint8_t>(257 - k);
      *o++ = value;
      pos += k;
      run -= k;
    }
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace rastercodec
