// DEVMODEs as an application hands them over: a block of exactly the size its own fields
// claim (dmSize + dmDriverExtra, read from the input at the wide or ANSI places), filled from
// the input and zero-padded, so a read past the block is caught by AddressSanitizer.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzzdevmode {

// Offsets of dmSize (dmDriverExtra follows) in the wide and the ANSI form.
constexpr size_t kSizeAtW = offsetof(DEVMODEW, dmSize);
constexpr size_t kSizeAtA = offsetof(DEVMODEA, dmSize);

inline std::vector<uint8_t> Block(const uint8_t* data, size_t size, bool ansi) {
  const size_t at = ansi ? kSizeAtA : kSizeAtW;
  uint8_t head[4] = {};
  if (size > at) std::memcpy(head, data + at, std::min<size_t>(4, size - at));
  const size_t total = std::max<size_t>(static_cast<size_t>(head[0] | head[1] << 8) + (head[2] | head[3] << 8), at + 4);
  std::vector<uint8_t> block(total, 0);
  std::memcpy(block.data(), data, std::min(size, total));
  return block;
}

inline size_t TotalOf(const DEVMODEW* dm) { return static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra; }
inline size_t TotalOf(const DEVMODEA* dm) { return static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra; }

// The private part of the two forms must be the same bytes.
inline bool SamePrivatePart(const DEVMODEW* w, const DEVMODEA* a) {
  if (!w || !a) return !w == !a;
  if (w->dmDriverExtra != a->dmDriverExtra) return false;
  return std::memcmp(reinterpret_cast<const uint8_t*>(w) + w->dmSize, reinterpret_cast<const uint8_t*>(a) + a->dmSize,
                     w->dmDriverExtra) == 0;
}

}  // namespace fuzzdevmode
