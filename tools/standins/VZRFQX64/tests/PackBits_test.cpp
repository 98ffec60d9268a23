/*
 * Checks EncodePackBits at three levels: exact bytes where groups begin and end, round trips
 * through the reference decoder, and a decode by Ghostscript when it is installed. The small
 * builders make inputs and expected groups, and Encode sizes the buffer with PackBitsBound and
 * trims it to the length returned. The bound is tested from both sides: incompressible input fills
 * it exactly, and a buffer one byte shorter is refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <unistd.h>

#include "RasterCodecs.h"
#include "ReferenceDecoders.h"

namespace rastercodec {
namespace {

using reference::Bytes;

Bytes Encode(const Bytes& in) {
  Bytes out(PackBitsBound(in.size()));
  const auto n = EncodePackBits(in.data(), in.size(), out.data(), out.size());
  EXPECT_TRUE(n.has_value());
  out.resize(n.value_or(0));
  return out;
}

Bytes Repeated(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

Bytes Distinct(std::size_t n) {
  Bytes b(n);
  // Stepping by 7 modulo 256 makes neighbours differ, so there is no run to compress; values
  // repeat only after 256 bytes.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Takes 1 to 128 bytes. With 129 the count byte would be 128, which is not a literal group, and
// with none it would wrap to 255.
Bytes Literal(const Bytes& bytes) {
  Bytes out{static_cast<std::uint8_t>(bytes.size() - 1)};
  return Cat(out, bytes);
}

TEST(PackBits, ExactGroupsAtTheBoundaries) {
  const Bytes d128 = Distinct(128);
  const Bytes d129 = Distinct(129);
  struct Case {
    const char* name;
    Bytes in;
    Bytes expected;
  };
  // A run of n has the count byte 257 - n, so 3 gives 0xFE and 128 gives 0x81. What remains after
  // a full run of 128 follows the same rule as fresh input: one or two bytes go out as literals,
  // three as a new run.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one byte", {0x42}, {0x00, 0x42}},
      {"pair stays literal", {7, 7, 9}, {0x02, 7, 7, 9}},
      {"three equal", Repeated(3, 0xAA), {0xFE, 0xAA}},
      {"run of 128", Repeated(128, 0), {0x81, 0}},
      {"run of 129", Repeated(129, 0), {0x81, 0, 0x00, 0}},
      {"run of 130", Repeated(130, 0), {0x81, 0, 0x01, 0, 0}},
      {"run of 131", Repeated(131, 0), {0x81, 0, 0xFE, 0}},
      {"128 literal bytes", d128, Literal(d128)},
      {"129 literal bytes", d129,
       Cat(Literal(Bytes(d129.begin(), d129.begin() + 128)), {0x00, d129[128]})},
      {"literal then run", {1, 2, 5, 5, 5, 5}, {0x01, 1, 2, 0xFD, 5}},
      {"run then literal", {5, 5, 5, 5, 1, 2}, {0xFD, 5, 0x01, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.in), c.expected);
  }
}

// Random content of several characters: noise (incompressible), sparse ink on white as in
// text bands, short runs, and lengths around the group and word sizes.
TEST(PackBits, RoundTripsThroughTheFormatDefinition) {
  std::mt19937 rng(12);
  const std::size_t lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 127, 128, 129, 130, 255, 256, 257, 620, 4961, 14880};
  for (int kind = 0; kind < 4; ++kind) {
    for (std::size_t n : lengths) {
      Bytes in(n);
      for (std::size_t i = 0; i < n; ++i) {
        switch (kind) {
          case 0: in[i] = static_cast<std::uint8_t>(rng()); break;
          case 1: in[i] = rng() % 23 == 0 ? static_cast<std::uint8_t>(rng()) : 0; break;
          case 2: in[i] = static_cast<std::uint8_t>(rng() % 3); break;
          // The divisor is drawn anew for each byte, and the added 1 keeps it from being zero.
          // Early bytes are mostly 0x00, later ones more mixed.
          default: in[i] = (i / (1 + rng() % 300)) % 2 ? 0xFF : 0x00; break;
        }
      }
      SCOPED_TRACE(testing::Message() << "kind " << kind << " length " << n);
      const Bytes out = Encode(in);
      EXPECT_LE(out.size(), PackBitsBound(n));
      const auto decoded = reference::DecodePackBits(out);
      ASSERT_TRUE(decoded.has_value());
      // A count byte of 128 would end the data early for a PostScript reader, so the encoder must
      // not emit one.
      EXPECT_FALSE(decoded->sawNoOp);
      EXPECT_EQ(decoded->data, in);
    }
  }
}

TEST(PackBits, IncompressibleInputMeetsTheBoundExactly) {
  // 1000 bytes without runs need eight literal groups, seven of 128 and one of 104, so 1008 bytes
  // in all.
  const Bytes in = Distinct(1000);
  EXPECT_EQ(Encode(in).size(), PackBitsBound(in.size()));
}

TEST(PackBits, RefusesAnOutputShorterThanTheBound) {
  // These 300 equal bytes would fit in six, as runs of 128, 128 and 44, so the refusal depends on
  // the bound and not on the space really needed.
  const Bytes in = Repeated(300, 1);
  Bytes out(PackBitsBound(in.size()) - 1);
  EXPECT_FALSE(EncodePackBits(in.data(), in.size(), out.data(), out.size()).has_value());
}

// The output followed by the end byte is PostScript RunLengthDecode data: Ghostscript's own
// decoder gives the input back.
TEST(PackBits, GhostscriptRunLengthDecodeReadsTheOutput) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "gs is not installed";
  // Joins literals longer than one group, a run spanning several, a pair too short for a run, and
  // a run one byte over 128.
  Bytes in = Cat(Cat(Distinct(300), Repeated(700, 0xFF)), Cat(Bytes{1, 1, 2}, Repeated(129, 3)));
  Bytes encoded = Encode(in);
  encoded.push_back(0x80);
  // The process id keeps test processes running at the same time off each other's files.
  const std::string dir = testing::TempDir() + std::to_string(getpid()) + "_";
  const std::string encodedPath = dir + "rastercodec_rle.bin";
  const std::string decodedPath = dir + "rastercodec_rle.out";
  // The temporary stream closes at the end of this statement, so the data are on file before gs
  // opens it.
  std::ofstream(encodedPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // The loop writes each chunk before testing readstring's flag, so the last, partly filled buffer
  // is kept.
  const std::string command = "gs -q -dNODISPLAY -dNOSAFER -dBATCH -c \"/src (" + encodedPath +
                              ") (r) file /RunLengthDecode filter def /dst (" + decodedPath +
                              ") (w) file def /buf 4096 string def "
                              "{ src buf readstring exch dst exch writestring not {exit} if } loop "
                              "dst closefile\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream decodedFile(decodedPath, std::ios::binary);
  const Bytes decoded{std::istreambuf_iterator<char>(decodedFile), std::istreambuf_iterator<char>()};
  EXPECT_EQ(decoded, in);
  std::remove(encodedPath.c_str());
  std::remove(decodedPath.c_str());
}

}  // namespace
}  // namespace rastercodec
