/*
 * Checks EncodeDeltaRow against exact command bytes for small hand-made rows, and by decoding its
 * output with the reference decoder and comparing the result with the row that went in. Apart from
 * the refusal test, rows go through Encode, which sizes the buffer with DeltaRowBound and trims it
 * to the length returned. One length is passed for both row and seed, so the two must be equally
 * long. The generators have fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <random>

#include "RasterCodecs.h"
#include "ReferenceDecoders.h"

namespace rastercodec {
namespace {

using reference::Bytes;

Bytes Encode(const Bytes& row, const Bytes& seed) {
  Bytes out(DeltaRowBound(row.size()));
  const auto n = EncodeDeltaRow(row.data(), seed.data(), row.size(), out.data(), out.size());
  EXPECT_TRUE(n.has_value());
  // A refused encode is recorded as a failure above but does not stop the test; the result is then
  // empty.
  out.resize(n.value_or(0));
  return out;
}

// A zero row of n bytes with value v at each of the given positions.
Bytes Marked(std::size_t n, std::initializer_list<std::size_t> at, std::uint8_t v = 0xAB) {
  Bytes row(n, 0);
  for (std::size_t i : at) row[i] = v;
  return row;
}

TEST(DeltaRow, ExactCommands) {
  Bytes nine(400, 0);
  // Nine changed bytes are one more than the eight a command can hold: 0xEA is count 8 at offset
  // 10, then 0x00 is count 1 at offset 0.
  for (std::size_t i = 10; i < 19; ++i) nine[i] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* name;
    Bytes row;
    Bytes expected;
  };
  // Offsets of 31 and more spill into further bytes: 285 is 31 + 254, 286 is 31 + 255 + 0, and 399
  // is 31 + 255 + 113 (0x71).
  const Case cases[] = {
      {"empty row", {}, {}},
      {"equal to the seed", Bytes(400, 0), {}},
      {"first byte", Marked(400, {0}), {0x00, 0xAB}},
      {"offset 30 fits the command", Marked(400, {30}), {0x1E, 0xAB}},
      {"offset 31 takes one more byte", Marked(400, {31}), {0x1F, 0x00, 0xAB}},
      {"offset 285", Marked(400, {285}), {0x1F, 0xFE, 0xAB}},
      {"offset 286 takes two more bytes", Marked(400, {286}), {0x1F, 0xFF, 0x00, 0xAB}},
      {"offset counts from the last replacement", Marked(400, {3, 6}), {0x03, 0xAB, 0x02, 0xAB}},
      {"nine bytes are two commands", nine,
       {0xEA, 10, 11, 12, 13, 14, 15, 16, 17, 0x00, 18}},
      {"last byte", Marked(400, {399}), {0x1F, 0xFF, 0x71, 0xAB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes rowSeed(c.row.size(), 0);
    EXPECT_EQ(Encode(c.row, rowSeed), c.expected);
  }
}

// Rows changed against their seeds at several densities, including every other byte and gaps
// of exactly 31 and 286 bytes where the offset bytes cost most.
TEST(DeltaRow, RoundTripsThroughTheFormatDefinition) {
  std::mt19937 rng(3);
  const std::size_t lengths[] = {1, 2, 7, 8, 9, 31, 32, 33, 287, 620, 4960, 14880};
  for (int kind = 0; kind < 6; ++kind) {
    for (std::size_t n : lengths) {
      Bytes seed(n), row(n);
      for (std::size_t i = 0; i < n; ++i) {
        seed[i] = static_cast<std::uint8_t>(rng());
        bool change = false;
        switch (kind) {
          case 0: change = true; break;
          case 1: change = i % 2 == 0; break;
          case 2: change = rng() % 40 == 0; break;
          // Changes fall at 31, 63, 95 and so on, each 31 bytes after the byte that follows the
          // last one. Rows shorter than 32 stay equal to the seed.
          case 3: change = i % 32 == 31; break;
          case 4: change = i % 287 == 286; break;
          default: change = (i / 50) % 3 == 0; break;
        }
        // The XOR value is 1 to 255, never 0, so a byte marked as changed really differs from its
        // seed.
        row[i] = change ? static_cast<std::uint8_t>(seed[i] ^ (1 + rng() % 255)) : seed[i];
      }
      SCOPED_TRACE(testing::Message() << "kind " << kind << " length " << n);
      const Bytes out = Encode(row, seed);
      EXPECT_LE(out.size(), DeltaRowBound(n));
      const auto decoded = reference::DecodeDeltaRow(out, seed);
      ASSERT_TRUE(decoded.has_value());
      EXPECT_EQ(*decoded, row);
    }
  }
}

// A run of rows, each coded against the one before, as the raster writers send them.
TEST(DeltaRow, ChainedRowsRebuildTheBand) {
  std::mt19937 rng(5);
  const std::size_t width = 620;
  Bytes seed(width, 0), decodedSeed(width, 0);
  for (int r = 0; r < 64; ++r) {
    Bytes row = seed;
    for (int k = 0; k < 12; ++k) row[rng() % width] = static_cast<std::uint8_t>(rng());
    // The decoder works from its own previous row, not the encoder's, as a receiver would.
    const auto decoded = reference::DecodeDeltaRow(Encode(row, seed), decodedSeed);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(*decoded, row) << "row " << r;
    seed = row;
    decodedSeed = *decoded;
  }
}

TEST(DeltaRow, RefusesAnOutputShorterThanTheBound) {
  const Bytes seed(100, 0), row(100, 1);
  Bytes out(DeltaRowBound(100) - 1);
  EXPECT_FALSE(EncodeDeltaRow(row.data(), seed.data(), 100, out.data(), out.size()).has_value());
}

}  // namespace
}  // namespace rastercodec
