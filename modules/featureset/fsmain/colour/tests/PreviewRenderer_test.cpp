// The colour preview drawn from the stand-in resource module's sample pictures: which picture,
// where it goes in the control, and the adjusted pictures against their references.
#include "colour/ColourPreviewRenderer.h"

#include <gtest/gtest.h>

#include <string>

#include "PreviewCanvas.h"
#include "colour/ColourList.h"
#include "platform/gdi_debug.h"
#include "platform/text.h"
#include "sheetdriver.h"
#include "win/library.h"
#include "zotest.h"

using namespace colourpreview;

namespace {

HMODULE Resources() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll").c_str());
  return module;
}

DriverSettingsFields Settings(int32_t method, int32_t target, int32_t sampleKind, const ColorAdjustValues& v) {
  DriverSettingsFields s{};
  s.ColorMode = 1;
  ApplyColorEntry(CColorListEntry(0, v, method, target, sampleKind, {}), &s);
  return s;
}

}  // namespace

// Each picture has a frame of its own colour: an unadjusted preview shows which one was chosen.
TEST(PreviewRenderer, ChoosesAndCentresThePicture) {
  ASSERT_NE(Resources(), nullptr);
  struct Case {
    bool newer;
    int32_t kind;
    COLORREF frame;
  } cases[] = {{true, 0, RGB(0xC0, 0, 0)},    {true, 1, RGB(0, 0xA0, 0)},      {true, 2, RGB(0, 0, 0xC0)},
               {true, 9, RGB(0xC0, 0, 0)},    {false, 0, RGB(0xC0, 0, 0xC0)}, {false, 1, RGB(0, 0xC0, 0xC0)},
               {false, 2, RGB(0xC0, 0xC0, 0)}};
  for (const Case& c : cases) {
    const DriverSettingsFields s = Settings(0, 0, c.kind, {});
    PreviewInputs in;
    in.settings = &s;
    in.model.newerEngine = c.newer;
    in.presetForm = true;
    PreviewCanvas canvas(140, 100);
    // A control of 110 x 72 at (10, 10): the 96 x 64 picture goes to (17, 14).
    ASSERT_TRUE(RenderPreview(canvas.Dc(), RECT{10, 10, 120, 82}, Resources(), in));
    EXPECT_EQ(canvas.At(17, 14), c.frame) << c.newer << "/" << c.kind;
    EXPECT_EQ(canvas.At(112, 77), c.frame) << "bottom-right corner of the picture";
    EXPECT_EQ(canvas.At(16, 14), kCanvas) << "colour previews leave the margins";
    EXPECT_EQ(canvas.At(113, 77), kCanvas);
  }

  // A control smaller than the picture shows its middle part and nothing outside the control.
  const DriverSettingsFields s = Settings(0, 0, 0, {});
  PreviewInputs in;
  in.settings = &s;
  in.presetForm = true;
  in.model.newerEngine = true;
  PreviewCanvas canvas(100, 60);
  ASSERT_TRUE(RenderPreview(canvas.Dc(), RECT{20, 10, 60, 30}, Resources(), in));
  EXPECT_NE(canvas.At(20, 10), RGB(0xC0, 0, 0)) << "the frame is cut away";
  EXPECT_NE(canvas.At(20, 10), kCanvas);
  EXPECT_EQ(canvas.At(60, 10), kCanvas);
  EXPECT_EQ(canvas.At(20, 30), kCanvas);
  EXPECT_EQ(canvas.At(19, 10), kCanvas);

  // No picture: nothing is drawn.
  PreviewCanvas empty(40, 40);
  EXPECT_FALSE(RenderPreview(empty.Dc(), RECT{0, 0, 40, 40}, nullptr, in));
  EXPECT_EQ(empty.At(20, 20), kCanvas);
}

// Four previews side by side: the newer engine rotating hues by 60 degrees with more contrast,
// the older engine moving the red sector to yellow, the monochrome picture with brightness and
// contrast (its margins filled) and, for comparison, the unadjusted newer-engine picture.
TEST(PreviewRenderer, AdjustedPicturesMatchTheirReferences) {
  ASSERT_NE(Resources(), nullptr);
  PreviewCanvas canvas(480, 100);
  const RECT controls[4] = {{5, 10, 115, 82}, {125, 10, 235, 82}, {245, 10, 355, 82}, {365, 10, 475, 82}};

  ColorAdjustValues rotate;
  rotate.hueRotation = 60;
  rotate.contrast = 5;
  const DriverSettingsFields newer = Settings(3, 0, 1, rotate);
  PreviewInputs a;
  a.settings = &newer;
  a.presetForm = true;
  a.model = {true, 1, 33};
  ASSERT_TRUE(RenderPreview(canvas.Dc(), controls[0], Resources(), a));

  ColorAdjustValues red;
  red.sectorHue[0] = 10;
  red.saturation = -4;
  const DriverSettingsFields older = Settings(3, 1, 0, red);
  PreviewInputs b;
  b.settings = &older;
  b.presetForm = true;
  ASSERT_TRUE(RenderPreview(canvas.Dc(), controls[1], Resources(), b));

  DriverSettingsFields mono = Settings(3, 0, 0, rotate);
  mono.ColorMode = 2;
  PreviewInputs c;
  c.settings = &mono;
  c.presetForm = true;
  c.brightness = -30;
  c.contrast = 60;
  ASSERT_TRUE(RenderPreview(canvas.Dc(), controls[2], Resources(), c));
  const COLORREF background = canvas.At(252 + 5, 14 + 5);
  EXPECT_EQ(canvas.At(250, 40), background) << "the left margin takes the picture's background";
  EXPECT_EQ(canvas.At(352, 40), background) << "and the right one";
  EXPECT_EQ(canvas.At(353, 40), kCanvas) << "the control's edge stays";

  const DriverSettingsFields plain = Settings(0, 0, 1, {});
  PreviewInputs d;
  d.settings = &plain;
  d.presetForm = true;
  d.model = {true, 1, 33};
  ASSERT_TRUE(RenderPreview(canvas.Dc(), controls[3], Resources(), d));

  const std::string picture = zotest::TempDir() + "/colour_previews.png";
  ASSERT_TRUE(platform::SaveDcPng(canvas.Dc(), picture));
  const std::string why = sheetdriver::ComparePicture(picture, std::string(ZO_COLOUR_REFERENCE_DIR) + "/colour_previews.png", 0);
  EXPECT_TRUE(why.empty()) << why;
}
