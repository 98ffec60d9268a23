// DrvTextOut of an 80-character line in a TrueType font: on the record road (one text
// record; the font record once per page) and on the glyph road (a 1-bit bitmap record and
// a blit record a glyph), in strings a second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchMachine.h"
#include "platform/ddi_engine.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using benchmachine::OpenJob;
using benchmachine::UserTime;

constexpr char16_t kLine[] =
    u"The quick brown fox jumps over the lazy dog, 0123456789 times; PACK MY BOX WITH!";
static_assert(sizeof kLine / sizeof kLine[0] - 1 == 80);

enum Road { kRecordRoad = 0, kGlyphRoad = 1 };

void BM_TextOutLine(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  if (state.range(0) == kGlyphRoad) {
    // The GDI-compatible mode of the setup data sends every string down the glyph road.
    BYTE* setup = job.pdev()->GetSetupData();
    WriteField(setup, SetupField::PdlMode, ReadField(setup, SetupField::PdlMode) | 1u);
  }
  ddi::FontDesc font;
  font.face = u"DejaVu Sans";
  font.height = static_cast<LONG>(state.range(1));
  FONTOBJ* pfo = ddi::CreateTrueTypeFont(font);
  if (!pfo) return state.SkipWithError("the font is not installed");
  ddi::StringDesc text;
  text.text = kLine;
  text.count = 80;
  text.origin = POINTL{300, 500};
  STROBJ* pstro = ddi::CreateString(pfo, text);
  CLIPOBJ* clip = ddi::CreateTrivialClip(RECTL{0, 0, 5000, 7000});
  BRUSHOBJ* brush = ddi::CreateSolidBrushObj(0x00000000);
  POINTL org{0, 0};
  const UserTime user;
  for (auto _ : state)
    if (!DrvTextOut(job.device(), pstro, pfo, clip, nullptr, nullptr, brush, nullptr, &org, 0x0D0D))
      state.SkipWithError("DrvTextOut refused");
  user.Report(state);
  ddi::DeleteBrushObj(brush);
  ddi::DeleteClip(clip);
  ddi::DeleteString(pstro);
  ddi::DeleteFontObj(pfo);
  state.SetItemsProcessed(state.iterations());
}
// Arguments: road, em height in device pixels (600 dpi: 50 is 6 points, 100 is 12 points).
BENCHMARK(BM_TextOutLine)
    ->ArgNames({"glyphroad", "em"})
    ->Args({kRecordRoad, 100})
    ->Args({kGlyphRoad, 50})
    ->Args({kGlyphRoad, 100})
    ->UseRealTime();

}  // namespace
