// The writer's hot paths: numbers of both forms into a content stream and through the writer,
// Flate of a text-heavy page's content, appending to a byte buffer, and buffered writing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ByteBuffer.h"
#include "CaptureJob.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"

namespace {

// A job that takes every byte and keeps none.
class DiscardJob : public CaptureJob {
 public:
  int Write(const void*, uint64_t length) override {
    written += length;
    return 1;
  }
  uint64_t written = 0;
};

// One glyph a text-showing line, as a page of running text gives: about 2,500 lines.
std::string PageContent() {
  std::string content = "0.12 0 0 -0.12 12 828 cm\n";
  char line[96];
  for (int row = 0; row < 50; ++row)
    for (int column = 0; column < 50; ++column) {
      std::snprintf(line, sizeof line, "BT /TT1 10 Tf 1 0 0 -1 %d.5 %d.25 Tm <00%02X> Tj ET\n", 300 + 41 * column,
                    400 + 98 * row, 36 + (row * 7 + column) % 90);
      content += line;
    }
  return content;
}

void BM_PreciseNumber(benchmark::State& state) {
  DiscardJob job;
  CPdfWriter writer(&job);
  CPage page;
  page.SetWriter(&writer);
  page.SetContents(3);
  float value = 123.4567f;
  int64_t n = 0;
  for (auto _ : state) {
    page.WriteNumber(value, true, true);
    value += 0.731f;
    if (++n % 100000 == 0) page.SetContents(3);  // a fresh stream now and then keeps memory flat
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreciseNumber);

void BM_TwoDecimalNumber(benchmark::State& state) {
  DiscardJob job;
  CPdfWriter writer(&job);
  float value = 0.37f;
  for (auto _ : state) {
    writer.WriteNumber(value, true);
    value += 0.731f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwoDecimalNumber);

void BM_FlatePageContent(benchmark::State& state) {
  DiscardJob job;
  CPdfWriter writer(&job);
  std::string content = PageContent();
  uint32_t compressed = 0;
  for (auto _ : state) {
    uint32_t n = static_cast<uint32_t>(content.size());
    PdfBlock out = writer.FlateEncode(reinterpret_cast<const uint8_t*>(content.data()), &n);
    benchmark::DoNotOptimize(out.get());
    compressed = n;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
  state.counters["input"] = static_cast<double>(content.size());
  state.counters["output"] = compressed;
}
BENCHMARK(BM_FlatePageContent)->Unit(benchmark::kMicrosecond);

// A stream's data collected in 4 KB pieces up to state.range(0) MB, as a large image gives.
void BM_ByteBufferAppend(benchmark::State& state) {
  std::string piece(4096, 'x');
  int64_t total = state.range(0) << 20;
  for (auto _ : state) {
    CByteBuffer buffer;
    for (int64_t done = 0; done < total; done += 4096) buffer.Append(piece.data(), 4096);
    benchmark::DoNotOptimize(buffer.Data());
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_ByteBufferAppend)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_BufferedWrite(benchmark::State& state) {
  DiscardJob job;
  auto writer = std::make_unique<CPdfWriter>(&job);
  std::string piece(static_cast<size_t>(state.range(0)), 'w');
  for (auto _ : state) {
    benchmark::DoNotOptimize(writer->Write(piece.data(), static_cast<int>(piece.size())));
    if (writer->GetByteCount() > (1u << 30)) {  // a new document long before the 4 GiB limit
      state.PauseTiming();
      writer = std::make_unique<CPdfWriter>(&job);
      state.ResumeTiming();
    }
  }
  if (writer->HasFailed()) state.SkipWithError("the writer failed");
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BufferedWrite)->Arg(16)->Arg(1024)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
