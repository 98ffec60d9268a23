// The printer resource cache on its hot paths: finding a cached font (last hit and scan over a
// full cache), adding fonts past the limit with eviction, reserving memory, counting unsent
// glyphs of a text run, marking glyphs, encoding codes and committing patterns into a full
// pattern cache.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BasePrinterDouble.h"

namespace {

using cachetest::AddPattern;
using cachetest::TestFont;
using cachetest::TestPrinter;

std::vector<std::unique_ptr<TestFont>> MakeFonts(int n) {
  std::vector<std::unique_ptr<TestFont>> fonts;
  for (int i = 0; i < n; ++i) fonts.push_back(std::make_unique<TestFont>(u"Serif", static_cast<float>(i + 1)));
  return fonts;
}

void Download(TestPrinter& printer, TestFont* font, int32_t bytes) {
  CFontCacheEntry* e = printer.FindOrAddFont(font);
  printer.SetDownloadFont(e);
  printer.AddFontBytes(bytes);
  printer.SetDownloadFont(nullptr);
}

void BM_FindFontLastHit(benchmark::State& state) {
  TestPrinter printer;
  auto fonts = MakeFonts(1);
  printer.FindOrAddFont(fonts[0].get());
  for (auto _ : state) benchmark::DoNotOptimize(printer.FindOrAddFont(fonts[0].get()));
}
BENCHMARK(BM_FindFontLastHit);

// Alternating between two fonts at the far end of a cache of state.range(0) fonts: every
// lookup scans.
void BM_FindFontScan(benchmark::State& state) {
  TestPrinter printer;
  auto fonts = MakeFonts(static_cast<int>(state.range(0)));
  for (auto& f : fonts) Download(printer, f.get(), 100);
  size_t n = fonts.size();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(printer.FindOrAddFont(fonts[n - 1 - (i & 1)].get()));
    ++i;
  }
}
BENCHMARK(BM_FindFontScan)->Arg(16)->Arg(257);

// A stream of distinct fonts: past 256 each one evicts the least recently used.
void BM_AddFontWithEviction(benchmark::State& state) {
  TestPrinter printer;
  auto fonts = MakeFonts(1024);
  size_t i = 0;
  for (auto _ : state) {
    Download(printer, fonts[i % fonts.size()].get(), 100);
    ++i;
  }
  state.counters["fonts"] = printer.GetFontCount();
}
BENCHMARK(BM_AddFontWithEviction);

// Reserving room that needs one eviction under a full memory budget.
void BM_ReserveMemoryEvicting(benchmark::State& state) {
  TestPrinter printer;
  auto fonts = MakeFonts(1024);
  printer.SetMemoryLimit(CBasePrinter::kReserveSlack + 200 * 1000);
  size_t i = 0;
  for (auto _ : state) {
    printer.ReserveMemory(1000);
    Download(printer, fonts[i % fonts.size()].get(), 1000);
    ++i;
  }
}
BENCHMARK(BM_ReserveMemoryEvicting);

// A text run of state.range(0) glyphs over a font with half of them downloaded.
void BM_CountUnsentGlyphs(benchmark::State& state) {
  TestPrinter printer;
  TestFont font(u"Ming", 10);
  CFontCacheEntry* e = printer.FindOrAddFont(&font);
  std::vector<uint16_t> run(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < run.size(); ++i) {
    run[i] = static_cast<uint16_t>((i * 7919) % 20000);
    if (i % 2) e->MarkGlyphDownloaded(run[i], 10);
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(printer.CountUnsentGlyphs(&font, static_cast<uint16_t>(run.size()), run.data()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CountUnsentGlyphs)->Arg(16)->Arg(1024)->Arg(65535);

void BM_MarkGlyphSentAndEncode(benchmark::State& state) {
  TestPrinter printer;
  TestFont font(u"Ming", 10);
  CFontCacheEntry* e = printer.FindOrAddFont(&font);
  uint16_t g = 0;
  uint8_t subfont = 0, code = 0, out[2];
  for (auto _ : state) {
    if (!printer.MarkGlyphSent(e, g, 0, &subfont, &code)) {
      state.PauseTiming();
      printer.ClearFonts(0);
      e = printer.FindOrAddFont(&font);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(printer.EncodeGlyphCode(e, g, out));
    g = static_cast<uint16_t>(g + 1);
  }
}
BENCHMARK(BM_MarkGlyphSentAndEncode);

// Commits into a cache of 300 patterns: a duplicate of a cached one (found by hash and
// equality) or a new one that redefines the least recently used id.
void BM_CommitPattern(benchmark::State& state) {
  TestPrinter printer;
  std::vector<uint8_t> bytes(32, 0x55);
  for (uint16_t i = 1; i <= 300; ++i) AddPattern(printer, i, i, bytes);
  bool duplicate = state.range(0) != 0;
  uint32_t tag = 1000;
  uint16_t key = 1000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AddPattern(printer, key, duplicate ? 150 : tag, bytes));
    ++tag;
    ++key;
  }
  state.counters["patterns"] = printer.GetPatternCount();
}
BENCHMARK(BM_CommitPattern)->ArgName("duplicate")->Arg(1)->Arg(0);

void BM_GetPatternIdScan(benchmark::State& state) {
  TestPrinter printer;
  std::vector<uint8_t> bytes(8, 1);
  for (uint16_t i = 1; i <= 300; ++i) AddPattern(printer, i, i, bytes);
  uint16_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(printer.GetPatternId(static_cast<uint16_t>(299 + (k & 1))));
    ++k;
  }
}
BENCHMARK(BM_GetPatternIdScan);

}  // namespace

BENCHMARK_MAIN();
