#include "RasterCodecs.h"

#include <algorithm>
#include <cstring>

#include "ByteRuns.h"

namespace rastercodec {

std::optional<std::size_t> EncodeDeltaRow(const std::uint8_t* row, const std::uint8_t* seed,
                                          std::size_t n, std::uint8_t* out, std::size_t capacity) {
  if (capacity < DeltaRowBound(n)) return std::nullopt;
  std::uint8_t* o = out;
  std::size_t i = 0;
  std::size_t afterLast = 0;  // the position the next command's offset counts from
  while (true) {
    i += runs::CommonPrefix(row + i, seed + i, n - i);
    if (i == n) break;
    std::size_t changed = runs::CommonDifference(row + i, seed + i, n - i);
    std::size_t offset = i - afterLast;
    while (changed > 0) {
      const std::size_t k = std::min<std::size_t>(changed, 8);
      const auto countBits = static_cast<std::uint8_t>((k - 1) << 5);
      if (offset < 31) {
        *o++ = static_cast<std::uint8_t>(countBits | offset);
      } else {
        *o++ = static_cast<std::uint8_t>(countBits | 31);
        std::size_t rest = offset - 31;
        for (; rest >= 255; rest -= 255) *o++ = 255;
        *o++ = static_cast<std::uint8_t>(rest);
      }
      std::memcpy(o, row + i, k);
      o += k;
      i += k;
      changed -= k;
      offset = 0;
    }
    afterLast = i;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace rastercodec
