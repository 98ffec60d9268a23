#include <algorithm>

#include "ByteRuns.h"
#include "RasterCodecs.h"

namespace rastercodec {

std::optional<std::size_t> EncodeRle(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                     std::size_t capacity) {
  if (capacity < RleBound(n)) return std::nullopt;
  const std::uint8_t* pos = in;
  const std::uint8_t* const end = in + n;
  std::uint8_t* o = out;
  while (pos < end) {
    // Bytes that differ from the next one stand alone: a pair {0, byte} each.
    const std::size_t single = end - pos > 1 && pos[0] == pos[1] ? 0 : runs::FindPair(pos, end);
    for (std::size_t i = 0; i < single; ++i) {
      o[2 * i] = 0;
      o[2 * i + 1] = pos[i];
    }
    o += 2 * single;
    pos += single;
    if (pos == end) break;
    const std::uint8_t value = *pos;
    std::size_t run = runs::RunLength(pos + 1, end, value) + 1;
    pos += run;
    while (run > 0) {
      const std::size_t k = std::min<std::size_t>(run, 256);
      *o++ = static_cast<std::uint8_t>(k - 1);
      *o++ = value;
      run -= k;
    }
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace rastercodec
