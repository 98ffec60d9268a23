// The two preview painters drawn into a bitmap on the sample printers' settings: the security
// watermark's pattern and lines in the colour the document prints (black under the printer's
// black-and-white lock), its text turned by its angle, the footer at its position; and the
// ID tracking's dots where its mode puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "preview/SecurityPreview.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settings/SPKGSettings.h"
#include "testmachine.h"

namespace sr = securityrecords;

namespace {

constexpr int kWidth = 200, kHeight = 240;
constexpr COLORREF kCyan = 0xFFFF00;

struct Picture {
  std::vector<COLORREF> pixels;
  RECT sheet{};
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * kWidth + x)]; }
  int Count(COLORREF c) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), c)); }
  // The box of the pixels that differ from another picture's.
  RECT Differences(const Picture& other) const {
    RECT b{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(x, y) != other.At(x, y))
          b = {std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x), std::max<LONG>(b.bottom, y)};
    return b;
  }
};

class Previews : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    watermark.SetWatermarkDefaults(nullptr);
    std::strcpy(watermark.Watermark().face, "Liberation Sans");
    watermark.Watermark().colour = kCyan;
    tracking.SetIDTrackingDefaults(nullptr);
    tracking.IDTracking().colour = kCyan;
  }
  void Lock(bool on) {
    WriteBit(pd.GetSetupData(), SetupUiFlag::MonochromeLock, on);
    WriteField(pd.GetDriverSettings(), kSettingsColourLockLifted, uint8_t{0});
  }
  template <class Painter>
  Picture Paint(CSPKGSettings* entry) {
    Picture p;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    {
      Painter painter(nullptr, pd.GetDriverSettings(), nullptr, &pd, pd.GetDevMode(), entry, 1);
      painter.DrawPreview(memory, screen, kWidth, kHeight);
      p.sheet = painter.Sheet();
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p.pixels.push_back(GetPixel(memory, x, y));
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
  }
  void SetLine(const std::u16string& text) {
    char16_t field[sr::kNameChars] = {};
    std::copy(text.begin(), text.end(), field);
    watermark.SetValue(sr::kLine1, field);
  }
  CPrinterData pd;
  CSPKGSettings watermark{nullptr, CSPKGSettings::kKindWatermark};
  CSPKGSettings tracking{nullptr, CSPKGSettings::kKindIDTracking};
};

// The pattern in the watermark's colour on the sheet only; black where the lock binds; the
// document guard pattern drawn as hatching, not as the lattice.
TEST_F(Previews, ThePatternInTheColourTheDocumentPrints) {
  SetLine(u"");
  const Picture colour = Paint<CDrawPreview>(&watermark);
  EXPECT_GT(colour.Count(kCyan), 500);
  EXPECT_EQ(colour.At(2, 2), securitypreview::kGround) << "nothing past the sheet";
  Lock(true);
  const Picture locked = Paint<CDrawPreview>(&watermark);
  EXPECT_EQ(locked.Count(kCyan), 0);
  EXPECT_EQ(locked.Count(RGB(0, 0, 0)) - colour.Count(RGB(0, 0, 0)), colour.Count(kCyan));
  Lock(false);
  watermark.Watermark().pattern = 21;
  const Picture guard = Paint<CDrawPreview>(&watermark);
  EXPECT_GT(guard.Count(kCyan), 500);
  EXPECT_NE(guard.Count(kCyan), colour.Count(kCyan));
  // A darker shading draws larger squares.
  watermark.Watermark().pattern = 14;
  watermark.Watermark().patternShading = 2;
  EXPECT_GT(Paint<CDrawPreview>(&watermark).Count(kCyan), colour.Count(kCyan));
}

// The lines stand at the sheet's centre, turned by the angle; the footer at the foot of the
// sheet, at its position.
TEST_F(Previews, TheLinesAndTheFooter) {
  SetLine(u"");
  const Picture plain = Paint<CDrawPreview>(&watermark);
  SetLine(u"CONFIDENTIAL");
  struct Row {
    uint32_t angle;
    bool wide;
  } rows[] = {{0, true}, {90, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    watermark.Watermark().angle = row.angle;
    const Picture text = Paint<CDrawPreview>(&watermark);
    const RECT b = text.Differences(plain);
    ASSERT_GE(b.right, 0) << "the text is drawn";
    EXPECT_EQ((b.right - b.left) > (b.bottom - b.top), row.wide);
    const int cx = (text.sheet.left + text.sheet.right) / 2, cy = (text.sheet.top + text.sheet.bottom) / 2;
    EXPECT_NEAR((b.left + b.right) / 2, cx, 4);
    EXPECT_NEAR((b.top + b.bottom) / 2, cy, 4);
  }
  watermark.Watermark().angle = 0;
  const Picture noFooter = Paint<CDrawPreview>(&watermark);
  watermark.Watermark().footer = 1;
  int lastCentre = -1;
  for (uint32_t position : {0u, 1u, 2u}) {
    SCOPED_TRACE(position);
    watermark.Watermark().footerPosition = position;
    const Picture footer = Paint<CDrawPreview>(&watermark);
    const RECT b = footer.Differences(noFooter);
    ASSERT_GE(b.right, 0);
    EXPECT_GT(b.top, (footer.sheet.top + footer.sheet.bottom) / 2 + 30) << "at the sheet's foot";
    EXPECT_GT((b.left + b.right) / 2, lastCentre) << "left, centre, right";
    lastCentre = (b.left + b.right) / 2;
  }
}

// The tracking dots: where the mode puts them, in the colour, coarse ones larger.
TEST_F(Previews, TheTrackingDotsByMode) {
  struct Row {
    uint16_t mode;
    bool topLeft, topRight, bottomLeft;  // dots in the sheet's corners
  } rows[] = {{sr::kModeFast, true, true, true},
              {sr::kModeUpperRight, false, true, false},
              {sr::kModePresentation, false, false, true},
              {sr::kModeVerify, true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    tracking.IDTracking().mode = row.mode;
    const Picture p = Paint<CIDTPreview>(&tracking);
    const RECT& s = p.sheet;
    const int w = s.right - s.left, h = s.bottom - s.top;
    auto dotsIn = [&](int x0, int y0) {
      for (int y = y0; y < y0 + h / 10; ++y)
        for (int x = x0; x < x0 + w / 10; ++x)
          if (p.At(x, y) == kCyan) return true;
      return false;
    };
    EXPECT_EQ(dotsIn(s.left + 2, s.top + 2), row.topLeft);
    EXPECT_EQ(dotsIn(s.right - 2 - w / 10, s.top + 2), row.topRight);
    EXPECT_EQ(dotsIn(s.left + 2, s.bottom - 2 - h / 10), row.bottomLeft);
  }
  tracking.IDTracking().mode = sr::kModeFast;
  const int fine = Paint<CIDTPreview>(&tracking).Count(kCyan);
  tracking.IDTracking().patternSize = 1;
  EXPECT_GT(Paint<CIDTPreview>(&tracking).Count(kCyan), fine);
  Lock(true);
  EXPECT_EQ(Paint<CIDTPreview>(&tracking).Count(kCyan), 0) << "black under the lock";
}

}  // namespace
