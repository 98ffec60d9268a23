// The colour preview's repaint for one slider step, run by hand (never by CTest): decoding,
// adjusting and drawing the 96 x 64 sample picture into a control of 110 x 72, by each engine
// and by the simple path, beside a plain copy of a bitmap of the same size in the same run;
// and what the advanced colour dialog repaints besides for a step of its hue slider: the hue
// bar at the design size with a sector moved.
#include <benchmark/benchmark.h>

#include <string>

#include "PreviewCanvas.h"
#include "colour/ColorAdvGraphs.h"
#include "colour/ColourList.h"
#include "colour/ColourPreviewRenderer.h"
#include "platform/text.h"
#include "win/library.h"

using namespace colourpreview;

namespace {

constexpr int kWidth = 140;
constexpr int kHeight = 100;
const RECT kControl{10, 10, 120, 82};

HMODULE Resources() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll").c_str());
  return module;
}

// One repaint per iteration, the slider moving the value a step each time.
void Repaint(benchmark::State& state, bool colour, bool newer) {
  PreviewCanvas canvas(kWidth, kHeight);
  HDC dc = canvas.Dc();
  DriverSettingsFields s{};
  s.ColorMode = colour ? 1 : 2;
  int step = 0;
  for (auto _ : state) {
    ColorAdjustValues v;
    v.hueRotation = step % 361 - 180;
    v.lightness = static_cast<float>(step % 21 - 10);
    ApplyColorEntry(CColorListEntry(0, v, 3, 0, 0, {}), &s);
    PreviewInputs in;
    in.settings = &s;
    in.presetForm = true;
    in.model = {newer, 1, 33};
    in.brightness = static_cast<int16_t>(step % 201 - 100);
    in.contrast = 40;
    if (!RenderPreview(dc, kControl, Resources(), in)) state.SkipWithError("no sample picture");
    ++step;
  }
}

void BM_RepaintNewerEngine(benchmark::State& state) { Repaint(state, true, true); }
void BM_RepaintOlderEngine(benchmark::State& state) { Repaint(state, true, false); }
void BM_RepaintSimplePath(benchmark::State& state) { Repaint(state, false, false); }

// The floor: a bitmap of the picture's size copied into the control.
void BM_PlainCopy(benchmark::State& state) {
  PreviewCanvas canvas(kWidth, kHeight);
  HDC dc = canvas.Dc();
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateCompatibleBitmap(dc, 96, 64);
  HGDIOBJ oldPicture = SelectObject(source, picture);
  for (auto _ : state) BitBlt(dc, 17, 14, 96, 64, source, 0, 0, SRCCOPY);
  SelectObject(source, oldPicture);
  DeleteObject(picture);
  DeleteDC(source);
}

// The hue bar of the design geometry, red's marker moving a pixel each step.
void BM_HueBarRepaint(benchmark::State& state) {
  PreviewCanvas canvas(460, 200);
  const advgraphs::Geometry g = advgraphs::Build(252, 152, 252, 110, 185, 200, 247, false);
  int32_t markers[7];
  for (int32_t& m : markers) m = static_cast<int32_t>(g.M);
  int step = 0;
  for (auto _ : state) {
    markers[1] = static_cast<int32_t>(g.X0) + step % 186;
    advgraphs::PaintHueBar(canvas.Dc(), g, 0, 1, markers, nullptr);
    ++step;
  }
}

BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_HueBarRepaint);
BENCHMARK(BM_RepaintNewerEngine);
BENCHMARK(BM_RepaintOlderEngine);
BENCHMARK(BM_RepaintSimplePath);

}  // namespace

BENCHMARK_MAIN();
