#include <gtest/gtest.h>

#include <random>

#include "RasterCodecs.h"
#include "ReferenceDecoders.h"

namespace rastercodec {
namespace {

using reference::Bytes;

Bytes RleEncode(const Bytes& in) {
  Bytes out(RleBound(in.size()));
  const auto n = EncodeRle(in.data(), in.size(), out.data(), out.size());
  EXPECT_TRUE(n.has_value());
  out.resize(n.value_or(0));
  return out;
}

TEST(Rle, ExactPairsAtTheBoundaries) {
  struct Case {
    const char* name;
    Bytes in;
    Bytes expected;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"one byte", {0x42}, {0x00, 0x42}},
      {"no two alike", {1, 2, 1}, {0, 1, 0, 2, 0, 1}},
      {"pair", {7, 7, 9}, {1, 7, 0, 9}},
      {"run of 256", Bytes(256, 0xFF), {0xFF, 0xFF}},
      {"run of 257", Bytes(257, 0), {0xFF, 0, 0x00, 0}},
      {"run of 600 then one", [] { Bytes b(600, 5); b.push_back(6); return b; }(),
       {0xFF, 5, 0xFF, 5, 87, 5, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RleEncode(c.in), c.expected);
  }
}

// Noise, sparse ink on white, short runs and long alternating runs, at lengths around the
// pair limit and the word size of the scan.
TEST(Rle, RoundTripsThroughTheFormatDefinition) {
  std::mt19937 rng(31);
  const std::size_t lengths[] = {1, 2, 7, 8, 9, 17, 255, 256, 257, 513, 620, 4961, 14880};
  for (int kind = 0; kind < 4; ++kind) {
    for (std::size_t n : lengths) {
      Bytes in(n);
      for (std::size_t i = 0; i < n; ++i) {
        switch (kind) {
          case 0: in[i] = static_cast<std::uint8_t>(rng()); break;
          case 1: in[i] = rng() % 23 == 0 ? static_cast<std::uint8_t>(rng()) : 0; break;
          case 2: in[i] = static_cast<std::uint8_t>(rng() % 3); break;
          default: in[i] = (i / (1 + rng() % 700)) % 2 ? 0xFF : 0x00; break;
        }
      }
      SCOPED_TRACE(testing::Message() << "kind " << kind << " length " << n);
      const Bytes out = RleEncode(in);
      EXPECT_LE(out.size(), RleBound(n));
      const auto decoded = reference::DecodeRle(out);
      ASSERT_TRUE(decoded.has_value());
      EXPECT_EQ(*decoded, in);
    }
  }
}

TEST(Rle, RefusesAnOutputShorterThanTheBound) {
  const Bytes in{1, 2, 3};
  Bytes out(RleBound(in.size()) - 1);
  EXPECT_FALSE(EncodeRle(in.data(), in.size(), out.data(), out.size()).has_value());
}

}  // namespace
}  // namespace rastercodec
