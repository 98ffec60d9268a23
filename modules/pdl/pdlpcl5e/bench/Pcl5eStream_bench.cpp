// The escape-sequence writer's speed, run by hand (never by CTest): escape sequences per
// second over a page-setup and raster mix of combined groups, and HP-GL/2 points per second
// through the polyline encoding. The output goes to a sink that only counts bytes; the
// reader checks one run of each before the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Pcl5ePrinter.h"
#include "Pcl5eReader.h"
#include "umcore/OutputStream.h"

namespace {

class CountingSink : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    if (keep) bytes.append(static_cast<const char*>(data), length);
    total += length;
    return true;
  }
  bool Flush() override { return true; }
  bool Finish() override { return true; }
  std::string bytes;
  bool keep = false;
  uint64_t total = 0;
};

// 16 escape sequences a round: cursor, rectangle fills, raster rows, a page-setup group.
void EscapeRound(CPcl5ePrinter& p, int i) {
  static const uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  p.SetCursor(100 + i % 1000, 200 + i % 777);
  p.SetRectangleWidth(300 + i % 50);
  p.SetRectangleHeight(20 + i % 30);
  p.FillRectangle(0);
  p.SetRasterWidth(64);
  p.StartRaster(1);
  p.SetCompression(static_cast<uint8_t>(i % 2 ? 2 : 3));
  p.TransferRow(8, row);
  p.EndRaster();
  p.SetCopies(static_cast<uint16_t>(1 + i % 2));
  p.SetOrientation(static_cast<uint8_t>(i % 2));
  p.SetPrintDirection(static_cast<uint16_t>(i % 2 ? 90 : 0));
}
constexpr int kSequencesPerRound = 12;

void BM_EscapeSequences(benchmark::State& state) {
  CountingSink sink;
  CPcl5ePrinter p;
  p.Attach(&sink);
  p.WriteReset();
  int i = 0;
  for (auto _ : state) EscapeRound(p, i++);
  p.ClosePending();
  state.SetItemsProcessed(state.iterations() * kSequencesPerRound);
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(sink.total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EscapeSequences);

// A polyline of 256 points a round, pen down, deltas of every size.
void BM_HpglPoints(benchmark::State& state) {
  CountingSink sink;
  CPcl5ePrinter p;
  p.Attach(&sink);
  p.WriteReset();
  std::vector<int32_t> points(512);
  for (size_t k = 0; k < 256; ++k) {
    points[2 * k] = static_cast<int32_t>(1000 + (k * 37) % 4000);
    points[2 * k + 1] = static_cast<int32_t>(1000 + (k * k) % 5000);
  }
  const int32_t start[2] = {1000, 1000};
  p.PenUp(1, start);
  for (auto _ : state) p.PenDown(256, points.data());
  p.LeaveHpgl2();
  state.SetItemsProcessed(state.iterations() * 256);
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(sink.total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HpglPoints);

// The reader accepts what the benchmark writes.
bool CheckedByTheReader() {
  CountingSink sink;
  sink.keep = true;
  CPcl5ePrinter p;
  p.Attach(&sink);
  p.WriteReset();
  for (int i = 0; i < 100; ++i) EscapeRound(p, i);
  const int32_t points[6] = {10, 10, 20, 30, -5, 7};
  p.PenDown(3, points);
  p.WritePaperSizeComment(false, 0, 1, nullptr);
  std::vector<p5read::Item> items;
  const std::string fault = p5read::Parse(sink.bytes, &items);
  if (!fault.empty()) std::fprintf(stderr, "the reader refuses the benchmark's stream: %s\n", fault.c_str());
  return fault.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (!CheckedByTheReader()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
