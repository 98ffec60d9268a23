// The raster encoders on one band of an A4 page at 600 dpi: 4960 pixels by 128 rows, at 1, 8
// and 24 bits per pixel, with text-like content (white page, lines of small ink marks) and
// photo-like content (smooth gradients with grain; ordered dither at 1 bit).
//   build/tools/standins/VZRFQX64/rastercodec_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "RasterCodecs.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kWidth = 4960;
constexpr std::uint32_t kRows = 128;

struct Band {
  int bits;
  std::size_t rowBytes;
  Bytes data;
};

// Ink coverage of a text page: lines 40 rows apart, 28 rows of glyphs, glyph cells 30 pixels
// wide holding a few vertical and horizontal strokes.
bool TextInk(std::uint32_t x, std::uint32_t y, std::mt19937& rng) {
  const std::uint32_t lineRow = y % 40;
  if (lineRow >= 28 || x < 300 || x > kWidth - 300) return false;
  const std::uint32_t cellX = x % 30;
  if (cellX >= 24) return false;
  const bool stem = cellX % 11 < 3;
  const bool bar = lineRow % 13 < 2 && cellX < 20;
  return (stem || bar) && rng() % 16 != 0;
}

int PhotoValue(std::uint32_t x, std::uint32_t y, int channel, std::mt19937& rng) {
  const int base = static_cast<int>((x * 255 / kWidth + y * 2 + channel * 70) % 256);
  return std::clamp(base + static_cast<int>(rng() % 9) - 4, 0, 255);
}

Band MakeBand(int bits, bool photo) {
  std::mt19937 rng(bits * 2 + photo);
  Band band{bits, bits == 1 ? kWidth / 8 : std::size_t{kWidth} * (bits / 8), {}};
  band.data.assign(band.rowBytes * kRows, bits == 1 ? 0 : 0xFF);
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (std::uint32_t y = 0; y < kRows; ++y) {
    std::uint8_t* row = band.data.data() + y * band.rowBytes;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      if (bits == 1) {
        const bool ink = photo ? PhotoValue(x, y, 0, rng) < kBayer[y % 4][x % 4] * 16 + 8 : TextInk(x, y, rng);
        if (ink) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        continue;
      }
      const int channels = bits / 8;
      const bool ink = !photo && TextInk(x, y, rng);
      for (int c = 0; c < channels; ++c)
        row[x * channels + c] = static_cast<std::uint8_t>(photo ? PhotoValue(x, y, c, rng) : ink ? 0 : 255);
    }
  }
  return band;
}

const Band& GetBand(int bits, bool photo) {
  static const Band bands[3][2] = {{MakeBand(1, false), MakeBand(1, true)},
                                   {MakeBand(8, false), MakeBand(8, true)},
                                   {MakeBand(24, false), MakeBand(24, true)}};
  return bands[bits == 1 ? 0 : bits == 8 ? 1 : 2][photo ? 1 : 0];
}

void Report(benchmark::State& state, const Band& band, std::size_t compressed) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * band.data.size()));
  state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(band.data.size());
}

// The whole band as one PackBits stream, as the PCL XL image writer compresses it.
void BM_PackBitsBand(benchmark::State& state) {
  const Band& band = GetBand(static_cast<int>(state.range(0)), state.range(1) != 0);
  Bytes out(rastercodec::PackBitsBound(band.data.size()));
  std::size_t length = 0;
  for (auto _ : state) {
    length = *rastercodec::EncodePackBits(band.data.data(), band.data.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, band, length);
}

// Row by row, as PCL raster method 1 is sent.
void BM_RleBand(benchmark::State& state) {
  const Band& band = GetBand(static_cast<int>(state.range(0)), state.range(1) != 0);
  Bytes out(rastercodec::RleBound(band.rowBytes));
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (std::uint32_t y = 0; y < kRows; ++y)
      total += *rastercodec::EncodeRle(band.data.data() + y * band.rowBytes, band.rowBytes, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, band, total);
}

// Every row against the row above it, the first against zeros, as the raster writers do.
void BM_DeltaRowBand(benchmark::State& state) {
  const Band& band = GetBand(static_cast<int>(state.range(0)), state.range(1) != 0);
  const Bytes zero(band.rowBytes, 0);
  Bytes out(rastercodec::DeltaRowBound(band.rowBytes));
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (std::uint32_t y = 0; y < kRows; ++y) {
      const std::uint8_t* row = band.data.data() + y * band.rowBytes;
      const std::uint8_t* seed = y == 0 ? zero.data() : row - band.rowBytes;
      total += *rastercodec::EncodeDeltaRow(row, seed, band.rowBytes, out.data(), out.size()) + 2;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, band, total);
}

void BM_DctBand(benchmark::State& state) {
  const Band& band = GetBand(static_cast<int>(state.range(0)), state.range(1) != 0);
  Bytes out(2 * band.data.size() + 1280);
  const rastercodec::DctParameters params{kWidth, kRows, band.bits / 8, 80};
  std::size_t length = 0;
  for (auto _ : state) {
    length = *rastercodec::EncodeDct(params, band.data.data(), band.data.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, band, length);
}

// Arguments: bits per pixel, photo-like (1) or text-like (0).
BENCHMARK(BM_PackBitsBand)->ArgsProduct({{1, 8, 24}, {0, 1}});
BENCHMARK(BM_RleBand)->ArgsProduct({{1, 8, 24}, {0, 1}});
BENCHMARK(BM_DeltaRowBand)->ArgsProduct({{1, 8, 24}, {0, 1}});
BENCHMARK(BM_DctBand)->ArgsProduct({{8, 24}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
