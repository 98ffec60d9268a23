// The stream writer over a page of mixed drawing (state settings asked before every drawing,
// rectangles, polylines of byte steps and of large steps, ellipses, text runs, an image band):
// operators written and megabytes a second, with the output discarded. The operators of one
// page are counted once by the test-side reader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PclXLPrinter.h"
#include "PclXLReader.h"
#include "umcore/OutputStream.h"

namespace {

class CountingOutput : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    if (keep) kept.append(static_cast<const char*>(data), length);
    bytes += length;
    ++writes;
    return true;
  }
  bool Flush() override { return true; }
  bool Finish() override { return true; }
  uint64_t bytes = 0, writes = 0;
  bool keep = false;
  std::string kept;
};

// The operators one page writes, as the reader counts them.
int64_t OperatorsOfAPage(const std::vector<uint8_t>& band);

// One page; answers the number of operators asked for (state requests included).
int64_t MixedPage(CPclXLPrinter& p, const std::vector<uint8_t>& band) {
  int64_t asked = 0;
  p.WriteBeginPage(0, 1, 2, nullptr, -1, 0);
  ++asked;
  std::vector<int16_t> small, large;
  for (int i = 0; i < 40; ++i) {
    small.push_back(static_cast<int16_t>(100 + i * 7));
    small.push_back(static_cast<int16_t>(100 + (i % 2) * 30));
    large.push_back(static_cast<int16_t>(100 + i * 150));
    large.push_back(static_cast<int16_t>(3000 + (i % 2) * 400));
  }
  std::vector<uint16_t> text(24);
  std::vector<int16_t> spacing(24, 50);
  for (int i = 0; i < 400; ++i) {
    auto v = static_cast<int16_t>(100 + (i % 40) * 110);
    p.WriteSetColorSpace(i % 50 < 25 ? 1 : 2);
    p.WriteSetROP(252);
    p.WriteSetFillMode(0);
    if (i % 50 < 25) {
      p.WriteSetBrushGray(static_cast<uint8_t>(i % 4 * 60));
      p.WriteSetPenGray(0);
    } else {
      p.WriteSetBrushRGB(static_cast<uint8_t>(i % 4 * 60), 40, 200);
      p.WriteSetPenRGB(0, 0, 0);
    }
    p.WriteSetPenWidth(static_cast<uint16_t>(1 + i % 3));
    p.WriteSetLineCap(0);
    p.WriteSetLineJoin(0);
    if (i % 20 == 0) p.WriteSetClipRectangle(0, 0, 0, 4900, static_cast<int16_t>(6000 + i));
    asked += 9;
    switch (i % 5) {
      case 0:
        p.WriteNewPath();
        p.WriteRectangle(v, v, static_cast<int16_t>(v + 300), static_cast<int16_t>(v + 200));
        asked += 2;
        break;
      case 1:
        p.WriteNewPath();
        p.WriteSetCursor(100, 100);
        p.WriteLinePathPoints(40, small.data());
        p.WritePaintPath();
        asked += 4;
        break;
      case 2:
        p.WriteNewPath();
        p.WriteSetCursor(100, 3000);
        p.WriteLinePathPoints(40, large.data());
        p.WritePaintPath();
        asked += 4;
        break;
      case 3:
        p.WriteNewPath();
        p.WriteEllipsePath(v, 5000, static_cast<int16_t>(v + 400), 5300);
        p.WritePaintPath();
        asked += 3;
        break;
      default:
        for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<uint16_t>(0x41 + (i + k) % 26);
        p.WriteSetCursor(v, 6500);
        p.WriteText(text.size(), text.data(), spacing.data(), nullptr);
        asked += 2;
        break;
    }
  }
  // An image band of 200 rows.
  p.WriteSetCursor(100, 7000);
  p.WriteBeginImage(2, 0, 1000, 200, 1000, 200);
  p.WriteReadImage(0, 0, 200, band.size(), band.data());
  p.WriteEndImage();
  p.WriteEndPage(1);
  return asked + 5;
}

int64_t OperatorsOfAPage(const std::vector<uint8_t>& band) {
  CountingOutput out;
  CPclXLPrinter printer;
  printer.Attach(&out);
  printer.WriteBeginSession(0, 600, 600, 3);
  printer.WriteOpenDataSource(0, 1);
  out.keep = true;
  MixedPage(printer, band);
  std::vector<pxlread::Operator> ops;
  if (!pxlread::Tokenize(out.kept, &ops).empty()) return 0;
  return static_cast<int64_t>(ops.size());
}

void BM_MixedPage(benchmark::State& state) {
  CountingOutput out;
  CPclXLPrinter printer;
  printer.Attach(&out);
  printer.WriteBeginSession(0, 600, 600, 3);
  printer.WriteOpenDataSource(0, 1);
  std::vector<uint8_t> band(1000 * 200, 0x80);
  const int64_t perPage = OperatorsOfAPage(band);
  int64_t asked = 0;
  uint64_t before = out.bytes, writesBefore = out.writes;
  for (auto _ : state) asked += MixedPage(printer, band);
  state.SetItemsProcessed(perPage * static_cast<int64_t>(state.iterations()));
  state.counters["operators/page"] = static_cast<double>(perPage);
  state.counters["requests/page"] = static_cast<double>(asked) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(out.bytes - before));
  state.counters["bytes/page"] = static_cast<double>(out.bytes - before) / static_cast<double>(state.iterations());
  state.counters["writes/page"] = static_cast<double>(out.writes - writesBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixedPage);

// The same page without the image band: the cost of the operators alone.
void BM_MixedPageOperatorsOnly(benchmark::State& state) {
  CountingOutput out;
  CPclXLPrinter printer;
  printer.Attach(&out);
  printer.WriteBeginSession(0, 600, 600, 3);
  printer.WriteOpenDataSource(0, 1);
  std::vector<uint8_t> band;
  const int64_t perPage = OperatorsOfAPage(band);
  uint64_t before = out.bytes;
  for (auto _ : state) MixedPage(printer, band);
  state.SetItemsProcessed(perPage * static_cast<int64_t>(state.iterations()));
  state.counters["operators/page"] = static_cast<double>(perPage);
  state.SetBytesProcessed(static_cast<int64_t>(out.bytes - before));
}
BENCHMARK(BM_MixedPageOperatorsOnly);

}  // namespace

BENCHMARK_MAIN();
