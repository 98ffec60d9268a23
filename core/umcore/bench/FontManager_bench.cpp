// The font manager: GetGlyph (GGO_BITMAP, from the GDI outline) and RenderGlyphBitmap
// (drawn through a 1-bit section and cropped) over the printable ASCII range, in glyphs a
// second, with a font object of the job's kind over a GDI font of the system's fonts.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchMachine.h"
#include "ddi/FontManager.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr uint16_t kFirst = 0x20, kLast = 0x7E;
constexpr uint32_t kGdiError = static_cast<uint32_t>(GDI_ERROR);

// The job's printer data with a DEVMODE of its own (the font manager reads its vertical
// resolution).
class JobPrinterData : public CPrinterData {
 public:
  DEVMODEW* GetDevMode() override { return &devmode; }
  DEVMODEW devmode{};
};

// The job's font object as far as the font manager needs it: a TrueType GDI font of a
// face and em height.
class BenchFont : public CApiObjFont {
 public:
  BenchFont(CPrinterData* printerData, const char16_t* face, int em) : m_pPrinterData(printerData) {
    m_info.flags = kFontInfoTrueType;
    m_hFont = CreateFontW(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_EMBEDDED,
                          PROOF_QUALITY, 0, face);
  }
  ~BenchFont() override {
    delete m_pManager;
    if (m_hFont) {
      m_pPrinterData->SelectObjectIntoDC(m_hFont, true);
      DeleteObject(m_hFont);
    }
  }
  BenchFont(const BenchFont&) = delete;
  BenchFont& operator=(const BenchFont&) = delete;
  HFONT GetHandle() override { return m_hFont; }
  FontInfo* GetFontInfo() override { return &m_info; }
  int32_t GetIndex() override { return 0; }
  void SetIndex(int32_t) override {}
  void Scale(int32_t, float, bool, int32_t) override {}
  CApiFontManager* GetFontManager() override {
    if (!m_pManager) m_pManager = new CFontManager(m_pPrinterData);
    m_pManager->SetFont(this);
    return m_pManager;
  }

 private:
  CPrinterData* m_pPrinterData;
  HFONT m_hFont = nullptr;
  FontInfo m_info{};
  CFontManager* m_pManager = nullptr;
};

enum Call { kGetGlyphBitmap = 0, kRenderGlyphBitmap = 1 };

void BM_GlyphsOfAscii(benchmark::State& state) {
  JobPrinterData pd;
  if (!pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr))
    return state.SkipWithError("no printer data");
  pd.devmode.dmYResolution = 600;
  BenchFont font(&pd, u"DejaVu Sans", static_cast<int>(state.range(1)));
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
