#include "RasterCodecs.h"

#include <algorithm>
#include <cstring>

#include "ByteRuns.h"

namespace rastercodec {
namespace {

// The command byte of k (1-8) replacement bytes at the offset, with its continuation bytes.
inline std::uint8_t* PutCommand(std::uint8_t* o, std::size_t k, std::size_t offset) {
  const auto countBits = static_cast<std::uint8_t>((k - 1) << 5);
  if (offset < 31) {
    *o++ = static_cast<std::uint8_t>(countBits | offset);
    return o;
  }
  *o++ = static_cast<std::uint8_t>(countBits | 31);
  std::size_t rest = offset - 31;
  for (; rest >= 255; rest -= 255) *o++ = 255;
  *o++ = static_cast<std::uint8_t>(rest);
  return o;
}

}  // namespace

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
    // Only the first command of a changed stretch has an offset; the rest follow on at 0.
    std::size_t k = std::min<std::size_t>(changed, 8);
    o = PutCommand(o, k, i - afterLast);
    std::memcpy(o, row + i, k);
    o += k;
    i += k;
    changed -= k;
    for (; changed >= 8; changed -= 8, i += 8, o += 8) {
      *o++ = 0xE0;
      std::memcpy(o, row + i, 8);
    }
    if (changed > 0) {
      *o++ = static_cast<std::uint8_t>((changed - 1) << 5);
      std::memcpy(o, row + i, changed);
      o += changed;
      i += changed;
    }
    afterLast = i;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace rastercodec
