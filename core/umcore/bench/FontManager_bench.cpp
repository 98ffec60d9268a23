// The font manager: GetGlyph (GGO_BITMAP, from the GDI outline) and RenderGlyphBitmap
// (drawn through a 1-bit section and cropped) over the printable ASCII range, in glyphs a
// second, with a font object of the job's kind over a GDI font of the system's fonts.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchMachine.h"
#include "FontObjectDouble.h"
#include "ddi/FontManager.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr uint16_t kFirst = 0x20, kLast = 0x7E;
constexpr uint32_t kGdiError = static_cast<uint32_t>(GDI_ERROR);

using fonttest::JobPrinterData;
using fonttest::TestFont;

enum Call { kGetGlyphBitmap = 0, kRenderGlyphBitmap = 1 };

void BM_GlyphsOfAscii(benchmark::State& state) {
  JobPrinterData pd;
  if (!pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr))
    return state.SkipWithError("no printer data");
  pd.devmode.dmYResolution = 600;
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType, 0, 0, static_cast<int>(state.range(1)));
  CApiFontManager* fm = font.GetFontManager();
  std::vector<BYTE> buffer(1 << 20);
  const uint32_t size = static_cast<uint32_t>(buffer.size());
  for (auto _ : state) {
    for (uint16_t c = kFirst; c <= kLast; ++c) {
      GLYPHMETRICS gm{};
      const uint32_t answer = state.range(0) == kGetGlyphBitmap
                                  ? fm->GetGlyph(c, buffer.data(), size, &gm, GGO_BITMAP)
                                  : fm->RenderGlyphBitmap(c, buffer.data(), size, &gm);
      if (answer == kGdiError) state.SkipWithError("a glyph failed");
      benchmark::DoNotOptimize(answer);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kLast - kFirst + 1));
}
// Arguments: the call, the em height in device pixels.
BENCHMARK(BM_GlyphsOfAscii)
    ->ArgNames({"render", "em"})
    ->Args({kGetGlyphBitmap, 50})
    ->Args({kGetGlyphBitmap, 100})
    ->Args({kRenderGlyphBitmap, 50})
    ->Args({kRenderGlyphBitmap, 100});

}  // namespace
