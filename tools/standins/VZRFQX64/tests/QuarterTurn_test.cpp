#include <gtest/gtest.h>

#include <vector>

#include "QuarterTurn.h"

namespace rastercodec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A DIB of positive height built from top-down pixel values, and read back the same way.
struct Dib {
  std::uint32_t width, height;
  unsigned bits;
  Bytes data;

  Dib(std::uint32_t w, std::uint32_t h, unsigned b) : width(w), height(h), bits(b), data(DibStride(w, b) * h, 0) {}

  std::size_t BitOffset(std::uint32_t x, std::uint32_t y) const {
    return (std::size_t{height - 1 - y} * DibStride(width, bits)) * 8 + std::size_t{x} * bits;
  }
  // Pixel values of any width, most significant bit first within bytes as in a DIB.
  std::uint32_t Get(std::uint32_t x, std::uint32_t y) const {
    std::uint32_t v = 0;
    const std::size_t first = BitOffset(x, y);
    for (unsigned i = 0; i < bits; ++i) {
      const std::size_t bit = first + i;
      v = (v << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return v;
  }
  void Set(std::uint32_t x, std::uint32_t y, std::uint32_t v) {
    const std::size_t first = BitOffset(x, y);
    for (unsigned i = 0; i < bits; ++i) {
      const std::size_t bit = first + i;
      const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
      if ((v >> (bits - 1 - i)) & 1u) data[bit / 8] |= mask; else data[bit / 8] &= static_cast<std::uint8_t>(~mask);
    }
  }
};

Dib Turned(const Dib& src, int orientation) {
  Dib dst(src.height, src.width, src.bits);
  std::uint32_t w = src.width, h = src.height;
  EXPECT_TRUE(TurnQuarter(src.data.data(), &w, &h, src.bits, dst.data.data(), orientation));
  EXPECT_EQ(w, src.height);
  EXPECT_EQ(h, src.width);
  return dst;
}

TEST(QuarterTurn, SmallFixtureBothDirections) {
  // Top-down:  1 2 3
  //            4 5 6
  Dib src(3, 2, 8);
  for (std::uint32_t i = 0; i < 6; ++i) src.Set(i % 3, i / 3, i + 1);
  const Dib landscape = Turned(src, 2);
  const Dib portrait = Turned(src, 1);
  // Landscape: (x, y) -> (y, 2 - x):  3 6 / 2 5 / 1 4.  Otherwise (x, y) -> (1 - y, x):  4 1 / 5 2 / 6 3.
  const std::uint32_t expectLandscape[3][2] = {{3, 6}, {2, 5}, {1, 4}};
  const std::uint32_t expectPortrait[3][2] = {{4, 1}, {5, 2}, {6, 3}};
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 2; ++x) {
      EXPECT_EQ(landscape.Get(x, y), expectLandscape[y][x]) << x << "," << y;
      EXPECT_EQ(portrait.Get(x, y), expectPortrait[y][x]) << x << "," << y;
    }
}

// Every bit count, sizes that leave padding and partial bytes: each pixel lands where the
// turn puts it, and the two directions undo each other.
TEST(QuarterTurn, EveryBitCountMovesEachPixel) {
  for (unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1, 1}, {13, 5}, {9, 17}, {33, 3}}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, " << w << " x " << h);
      Dib src(w, h, bits);
      const std::uint64_t range = bits >= 32 ? 0x100000000ull : (1ull << bits);
      for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
          src.Set(x, y, static_cast<std::uint32_t>((x * 2654435761u + y * 40503u + 7) % range));
      const Dib landscape = Turned(src, 2);
      const Dib portrait = Turned(src, 1);
      for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
          ASSERT_EQ(landscape.Get(y, w - 1 - x), src.Get(x, y));
          ASSERT_EQ(portrait.Get(h - 1 - y, x), src.Get(x, y));
        }
      const Dib back = Turned(landscape, 1);
      EXPECT_EQ(back.data, src.data);
    }
  }
}

TEST(QuarterTurn, RefusesOtherBitCounts) {
  Bytes src(64, 0), dst(64, 0);
  std::uint32_t w = 4, h = 4;
  EXPECT_FALSE(TurnQuarter(src.data(), &w, &h, 2, dst.data(), 2));
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 4u);
}

}  // namespace
}  // namespace rastercodec
