// Word-at-a-time byte comparisons for the encoders' scans (eight bytes per step).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rastercodec::runs {

static_assert(std::endian::native == std::endian::little, "the scans read the lowest byte first");

inline std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Index (0-7) of the lowest zero byte of v, or 8. The borrow trick can flag bytes above the
// first zero byte wrongly but never below it, so the lowest flag is exact.
inline unsigned FirstZeroByte(std::uint64_t v) {
  const std::uint64_t z = (v - kOnes) & ~v & kHighs;
  return z ? static_cast<unsigned>(std::countr_zero(z)) / 8 : 8;
}

// Length of the run of value starting at p, p + 1, ... before end.
inline std::size_t RunLength(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t value) {
  const std::uint8_t* q = p;
  const std::uint64_t pattern = kOnes * value;
  while (end - q >= 8) {
    const std::uint64_t diff = Load(q) ^ pattern;
    if (diff) return static_cast<std::size_t>(q - p) + std::countr_zero(diff) / 8;
    q += 8;
  }
  while (q < end && *q == value) ++q;
  return static_cast<std::size_t>(q - p);
}

// Number of leading bytes in which a and b agree, up to n.
inline std::size_t CommonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t diff = Load(a + i) ^ Load(b + i);
    if (diff) return i + std::countr_zero(diff) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Number of leading bytes in which a and b differ, up to n.
inline std::size_t CommonDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const unsigned k = FirstZeroByte(Load(a + i) ^ Load(b + i));
    if (k < 8) return i + k;
  }
  while (i < n && a[i] != b[i]) ++i;
  return i;
}

// Offset from p of the first position where two equal bytes start, or end - p when none does.
inline std::size_t FindPair(const std::uint8_t* p, const std::uint8_t* end) {
  const std::size_t n = static_cast<std::size_t>(end - p);
  if (n < 2) return n;
  std::size_t i = 0;
  for (; i + 9 <= n; i += 8) {
    const unsigned k = FirstZeroByte(Load(p + i) ^ Load(p + i + 1));
    if (k < 8) return i + k;
  }
  for (; i + 1 < n; ++i)
    if (p[i] == p[i + 1]) return i;
  return n;
}

// Offset from p of the first position where three equal bytes start, or end - p when none does.
inline std::size_t FindTriple(const std::uint8_t* p, const std::uint8_t* end) {
  const std::size_t n = static_cast<std::size_t>(end - p);
  if (n < 3) return n;
  std::size_t i = 0;
  for (; i + 10 <= n; i += 8) {
    const std::uint64_t a = Load(p + i);
    const std::uint64_t b = Load(p + i + 1);
    const std::uint64_t c = Load(p + i + 2);
    const unsigned k = FirstZeroByte((a ^ b) | (b ^ c));
    if (k < 8) return i + k;
  }
  for (; i + 2 < n; ++i)
    if (p[i] == p[i + 1] && p[i] == p[i + 2]) return i;
  return n;
}

}  // namespace rastercodec::runs
