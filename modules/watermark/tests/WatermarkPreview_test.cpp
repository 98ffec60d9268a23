// The preview painter drawn into a bitmap on a sample printer's settings: the colour it shows
// under the printer's black-and-white lock, the places of repeated lines (as the printed page
// places them) and the spacing it works out when the dialog asks for one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "preview/DrawPreview.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/WatermarkList.h"
#include "testmachine.h"

namespace {

constexpr int kWidth = 240, kHeight = 300;

WatermarkRecord Entry(COLORREF colour, int angle, int lines, int spacingMm) {
  WatermarkRecord r{};
  const std::u16string text = u"MMMM";
  std::memcpy(r.szText, text.c_str(), text.size() * 2);
  std::strcpy(r.szFace, "Liberation Sans");
  r.crColor = colour;
  r.nSize = 60;
  r.bCentered = 1;
  r.nAngle = angle;
  r.nLines = lines;
  r.nLineSpacing = spacingMm;
  return r;
}

// What one paint leaves: the pixels of the bitmap and the cell height.
struct Picture {
  std::vector<COLORREF> pixels;
  int cellHeight = 0;
  int Count(COLORREF c) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), c)); }
  // The bounding box of the pixels of that colour.
  RECT Box(COLORREF c) const {
    RECT b{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixels[static_cast<size_t>(y * kWidth + x)] == c)
          b.left = std::min<LONG>(b.left, x), b.top = std::min<LONG>(b.top, y), b.right = std::max<LONG>(b.right, x),
          b.bottom = std::max<LONG>(b.bottom, y);
    return b;
  }
};

class PreviewPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
    ASSERT_NE(pd.GetDriverSettings(), nullptr);
  }
  void Lock(bool locked, bool lifted) {
    SetupData* s = pd.GetSetupData();
    const uint32_t flags = ReadField(s, SetupUiFlag::MonochromeLock.field);
    WriteField(s, SetupUiFlag::MonochromeLock.field,
               locked ? flags | SetupUiFlag::MonochromeLock.mask : flags & ~SetupUiFlag::MonochromeLock.mask);
    WriteField(pd.GetDriverSettings(), kSettingsColourLockLifted, uint8_t{lifted});
  }
  Picture Paint(WatermarkRecord* entry) {
    Picture p;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    {
      CDrawPreview painter(nullptr, pd.GetDriverSettings(), nullptr, &pd, pd.GetDevMode(), entry, 1);
      painter.DrawPreview(memory, screen, kWidth, kHeight);
      p.cellHeight = painter.GetCellHeight();
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p.pixels.push_back(GetPixel(memory, x, y));
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
  }
  CPrinterData pd;
};

// Under the lock a colour shows in the lock's grey and a grey keeps its own; a lifted lock
// shows the colour.
TEST_F(PreviewPainter, TheLockShowsColoursInItsGrey) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kGrey = RGB(0x99, 0x99, 0x99);
  struct Row {
    bool locked, lifted;
    COLORREF colour, shown;
  } rows[] = {
      {false, false, kRed, kRed},
      {true, false, kRed, CDrawPreview::kLockdownGrey},
      {true, true, kRed, kRed},
      {true, false, kGrey, kGrey},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.locked) + std::to_string(row.lifted) + " colour " + std::to_string(row.colour));
    Lock(row.locked, row.lifted);
    WatermarkRecord entry = Entry(row.colour, 0, 1, 0);
    const Picture p = Paint(&entry);
    EXPECT_GT(p.Count(row.shown), 20);
    if (row.shown != row.colour) EXPECT_EQ(p.Count(row.colour), 0);
  }
}

// Repeated lines step from the middle line along y for a near-horizontal angle and along x
// otherwise, the spacing being the distance of the lines' centres, as on the printed page.
TEST_F(PreviewPainter, RepeatedLinesStandWhereThePrintedPagePutsThem) {
  constexpr COLORREF kInk = RGB(255, 0, 0);
  constexpr int kSpacingMm = 60;
  struct Row {
    int angle;
    bool alongY;
  } rows[] = {{0, true}, {30, true}, {90, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE("angle " + std::to_string(row.angle));
    WatermarkRecord one = Entry(kInk, row.angle, 1, kSpacingMm), two = Entry(kInk, row.angle, 2, kSpacingMm);
    const Picture p1 = Paint(&one), p2 = Paint(&two);
    const RECT b1 = p1.Box(kInk), b2 = p2.Box(kInk);
    ASSERT_GE(b1.right, 0);
    ASSERT_GT(p1.cellHeight, 0);
    // The sample printer's paper: A4 or Letter.
    const double pageMm = pd.GetDevMode()->dmPaperSize == DMPAPER_LETTER ? 279.4 : 297.0;
    const double pixels = kSpacingMm * p1.cellHeight / pageMm;
    const double grownX = (b2.right - b2.left) - (b1.right - b1.left);
    const double grownY = (b2.bottom - b2.top) - (b1.bottom - b1.top);
    EXPECT_NEAR(row.alongY ? grownY : grownX, pixels, 2.0);
    EXPECT_NEAR(row.alongY ? grownX : grownY, 0, 2.0);
  }
}

// A respace request is answered once: the spacing that spreads the lines over the page, in
// millimetres; one line gives no spacing.
TEST_F(PreviewPainter, ARespaceRequestSpreadsTheLinesOverThePage) {
  WatermarkRecord three = Entry(RGB(255, 0, 0), 0, 3, 5);
  three.nSpacingRequest = 1;
  (void)Paint(&three);
  EXPECT_EQ(three.nSpacingRequest, 0);
  // The page's height less the text's, shared by two gaps.
  EXPECT_GT(three.nLineSpacing, 120);
  EXPECT_LT(three.nLineSpacing, 148);
  WatermarkRecord one = Entry(RGB(255, 0, 0), 0, 1, 5);
  one.nSpacingRequest = 1;
  (void)Paint(&one);
  EXPECT_EQ(one.nSpacingRequest, 0);
  EXPECT_EQ(one.nLineSpacing, 0);
}

}  // namespace
