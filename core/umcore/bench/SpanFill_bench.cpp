// Polygon span fill over one band of a 600 dpi A4 page (4960 x 7016 pixels; a band of 1024
// scan lines): the path object builds its span table once and every scan line of the band
// is then asked for its runs, as a render filter filling the band would. Shapes: a
// rectangle over the whole band, a 1024-sided circle, a 101-pointed self-intersecting star
// under both rules, and many small triangles (the tessellated text and graphics case).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "job/ObjPath.h"

namespace {

constexpr int32_t kWidth = 4960;
constexpr int32_t kBand = 1024;
constexpr double kPi = 3.14159265358979323846;

using Polygon = std::vector<POINT>;

std::vector<uint8_t> Blocks(const std::vector<Polygon>& polygons) {
  std::vector<uint8_t> bytes;
  auto word = [&bytes](uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  };
  for (size_t i = 0; i < polygons.size(); ++i) {
    word(kPathBlockBeginFigure | kPathBlockCloseFigure | (i + 1 == polygons.size() ? uint32_t{kPathBlockLast} : 0u));
    word(static_cast<uint32_t>(polygons[i].size()));
    for (const POINT& p : polygons[i]) {
      word(static_cast<uint32_t>(p.x));
      word(static_cast<uint32_t>(p.y));
    }
  }
  return bytes;
}

std::vector<Polygon> Rectangle() { return {{{0, 0}, {kWidth, 0}, {kWidth, kBand}, {0, kBand}}}; }

std::vector<Polygon> Circle() {
  Polygon p;
  for (int i = 0; i < 1024; ++i) {
    const double a = 2 * kPi * i / 1024;
    p.push_back(POINT{static_cast<LONG>(kWidth / 2 + 2400 * std::cos(a)), static_cast<LONG>(kBand / 2 + 510 * std::sin(a))});
  }
  return {p};
}

// Every 50th point of 101 around the circle: each edge crosses most others.
std::vector<Polygon> Star() {
  Polygon p;
  for (int i = 0; i < 101; ++i) {
    const double a = 2 * kPi * ((i * 50) % 101) / 101;
    p.push_back(POINT{static_cast<LONG>(kWidth / 2 + 2400 * std::cos(a)), static_cast<LONG>(kBand / 2 + 510 * std::sin(a))});
  }
  return {p};
}

// 40 x 8 triangles of 100 x 100 pixels, each its own figure.
std::vector<Polygon> Triangles() {
  std::vector<Polygon> out;
  for (LONG row = 0; row < 8; ++row)
    for (LONG col = 0; col < 40; ++col) {
      const LONG x = col * 124, y = row * 128;
      out.push_back({{x, y}, {x + 100, y + 30}, {x + 40, y + 100}});
    }
  return out;
}

void SpanFill(benchmark::State& state, std::vector<Polygon> (*shape)(), uint32_t mode) {
  std::vector<uint8_t> blocks = Blocks(shape());
  uint32_t count = 0;
  for (const Polygon& p : shape()) count += static_cast<uint32_t>(p.size());
  CObjPath path;
  path.SetFillMode(mode);
  int64_t pixels = 0;
  for (auto _ : state) {
    path.SetPoints(static_cast<uint32_t>(blocks.size()), count, 0, blocks.data(), false);  // drops the table
    int64_t covered = 0;
    for (int32_t y = 0; y < kBand; ++y)
      for (const SpanNode* s = path.GetSpans(y); s; s = s->next) covered += s->length;
    benchmark::DoNotOptimize(covered);
    pixels = covered;
  }
  state.counters["rows/s"] = benchmark::Counter(double(kBand), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pixels"] = double(pixels);
}

BENCHMARK_CAPTURE(SpanFill, rectangle, Rectangle, kPathFillAlternate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SpanFill, circle1024, Circle, kPathFillAlternate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SpanFill, star101_alternate, Star, kPathFillAlternate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SpanFill, star101_winding, Star, kPathFillWinding)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SpanFill, triangles320, Triangles, kPathFillWinding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
