// The preview painter drawn into a bitmap on a sample printer's settings: the colour it shows
// under the printer's black-and-white lock, the places of repeated lines (as the printed page
// places them) and the spacing it works out when the dialog asks for one; the sheet's page
// numbers, order arrows, scaled page, gutter arrows, centre mark and clip; and how the dialog's
// paints keep the entry's offsets in step with the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "preview/DrawPreview.h"
#include "printerdata/ModelRecordLayout.h"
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
  RECT sheet{}, page{};
  POINT centre{}, anchor{};
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * kWidth + x)]; }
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
  Picture Paint(WatermarkRecord* entry, bool editing = false) {
    Picture p;
    EditState().editing = editing;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    {
      CDrawPreview painter(nullptr, pd.GetDriverSettings(), nullptr, &pd, pd.GetDevMode(), entry, 1);
      painter.DrawPreview(memory, screen, kWidth, kHeight);
      p.cellHeight = painter.GetCellHeight();
      p.sheet = painter.GetSheetRect();
      p.page = painter.GetFirstPageRect();
      p.centre = painter.GetFirstPageCentre();
      p.anchor = painter.GetAnchorPoint();
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p.pixels.push_back(GetPixel(memory, x, y));
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
  }
  CPrinterData pd;
};

// The grey the printed page gives a colour under the lock.
constexpr COLORREF kPrintedLockGrey = 0xE6E6E6;

// Under the lock a colour shows in the printed page's lock grey and a grey keeps its own; a lifted lock
// shows the colour.
TEST_F(PreviewPainter, TheLockShowsColoursInItsGrey) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kGrey = RGB(0x99, 0x99, 0x99);
  struct Row {
    bool locked, lifted;
    COLORREF colour, shown;
  } rows[] = {
      {false, false, kRed, kRed},
      {true, false, kRed, kPrintedLockGrey},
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
    ASSERT_GT(p1.page.bottom, p1.page.top);
    // The sample printer's paper: A4 or Letter.
    const double pageMm = pd.GetDevMode()->dmPaperSize == DMPAPER_LETTER ? 279.4 : 297.0;
    const double pixels = kSpacingMm * (p1.page.bottom - p1.page.top) / pageMm;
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

// The sheet's marks by pages per sheet and page order: numbers and order arrows with more
// than one page, neither with one page or with the unmarked order 12; the centre of each page
// is marked.
TEST_F(PreviewPainter, PageNumbersOrderArrowsAndTheCentreMark) {
  struct Row {
    uint16_t pages, order;
    bool marked;
  } rows[] = {{1, 0, false}, {4, 0, true}, {4, 12, false}, {16, 3, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.pages) + " pages, order " + std::to_string(row.order));
    WriteField(pd.GetDriverSettings(), SETTINGS_FIELD(NupPages), row.pages);
    WriteField(pd.GetDriverSettings(), SETTINGS_FIELD(NupOrder), row.order);
    const Picture p = Paint(nullptr);
    EXPECT_EQ(p.Count(CDrawPreview::kPageNumber) > 0, row.marked);
    EXPECT_EQ(p.Count(CDrawPreview::kOrderArrow) > 0, row.marked);
    int dark = 0;
    for (int y = p.centre.y - 2; y <= p.centre.y + 2; ++y)
      for (int x = p.centre.x - 2; x <= p.centre.x + 2; ++x) dark += p.At(x, y) == RGB(0, 0, 0);
    EXPECT_GE(dark, 4) << "the centre mark";
  }
  WriteField(pd.GetDriverSettings(), SETTINGS_FIELD(NupPages), uint16_t{1});
  WriteField(pd.GetDriverSettings(), SETTINGS_FIELD(NupOrder), uint16_t{0});
}

// Another scaling than 100 per cent draws one scaled page in its dotted outline instead of the
// pages' lines, and the watermark still shows.
TEST_F(PreviewPainter, AScaledPageIsOutlinedAndStillCarriesTheText) {
  constexpr COLORREF kInk = RGB(255, 0, 0);
  for (const uint16_t percent : {uint16_t{100}, uint16_t{60}}) {
    SCOPED_TRACE(percent);
    WriteField(pd.GetDriverSettings(), SETTINGS_FIELD(ScalingPercent), percent);
    WatermarkRecord entry = Entry(kInk, 0, 1, 0);
    const Picture p = Paint(&entry);
    EXPECT_EQ(p.Count(CDrawPreview::kScaledOutline) > 0, percent != 100);
    EXPECT_GT(p.Count(kInk), 10);
    if (percent != 100) {
      // The text shrinks with the page, about the scaled page's centre.
      const RECT b = p.Box(kInk);
      EXPECT_LT(b.right, p.page.left + (p.page.right - p.page.left) * 60 / 100 + 2);
    }
  }
  WriteField(pd.GetDriverSettings(), SETTINGS_FIELD(ScalingPercent), uint16_t{100});
}

// A gutter toward the right and bottom shrinks the page with its top-left corner moved by the
// gutter and draws its arrows in the margin it leaves; a gutter toward the left (a binding on
// the right) moves the page into the sheet's top-left corner with the arrows at the right.
TEST_F(PreviewPainter, AGutterShiftsThePageAndDrawsItsArrows) {
  ModelRecord* model = pd.GetModelInfo();
  ASSERT_NE(model, nullptr);
  const uint32_t flags = ReadField(model, modelrec::ModelBit::BindingEdges.field);
  WriteField(model, modelrec::ModelBit::BindingEdges.field, flags | modelrec::ModelBit::BindingEdges.mask);
  DriverSettingsRecord* s = pd.GetDriverSettings();
  const Picture plain = Paint(nullptr);
  EXPECT_EQ(plain.Count(CDrawPreview::kGutterArrow), 0);
  struct Row {
    uint16_t binding;
    bool leftwards;
  } rows[] = {{0, false}, {static_cast<uint16_t>(SettingsBit::BindingInForce.mask | 1), true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.binding);
    WriteField(s, SETTINGS_FIELD(GutterA), 0.75);
    WriteField(s, SETTINGS_FIELD(BindingEdge), row.binding);
    const Picture p = Paint(nullptr);
    // The arrows beside the page, left and right of it.
    int left = 0, right = 0;
    for (int y = p.page.top; y < p.page.bottom; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (p.At(x, y) == CDrawPreview::kGutterArrow) {
          if (x < p.page.left) ++left;
          else if (x > p.page.right) ++right;
        }
    EXPECT_EQ(left > 0, !row.leftwards);
    EXPECT_EQ(right > 0, row.leftwards);
    if (!row.leftwards) EXPECT_GT(p.page.left - plain.page.left, 5) << "the page moves by the gutter";
    EXPECT_LT(p.page.right - p.page.left, plain.page.right - plain.page.left) << "the page shrinks";
  }
  WriteField(s, SETTINGS_FIELD(GutterA), 0.0);
  WriteField(s, SETTINGS_FIELD(BindingEdge), uint16_t{0});
  WriteField(model, modelrec::ModelBit::BindingEdges.field, flags);
}

// Repeated lines: with no spacing only the middle line; an even count stands half a step off
// the page's middle on either side, an odd one has a line through it.
TEST_F(PreviewPainter, LinesAboutTheMiddle) {
  constexpr COLORREF kInk = RGB(255, 0, 0);
  struct Row {
    int lines, spacingMm, bands;
    bool throughMiddle;
  } rows[] = {{4, 0, 1, true}, {4, 40, 4, false}, {3, 40, 3, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.lines) + " lines, " + std::to_string(row.spacingMm) + " mm");
    WatermarkRecord entry = Entry(kInk, 0, row.lines, row.spacingMm);
    entry.nSize = 24;
    const Picture p = Paint(&entry);
    std::vector<bool> inked(kHeight, false);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The text's pixels, its smoothed edges included.
        const COLORREF c = p.At(x, y);
        inked[static_cast<size_t>(y)] = inked[static_cast<size_t>(y)] || GetRValue(c) - GetGValue(c) > 60;
      }
    // Bands of inked rows; a faint row or two within a line's letters does not end it.
    int bands = 0, lastInk = -10;
    for (int y = 0; y < kHeight; ++y)
      if (inked[static_cast<size_t>(y)]) {
        bands += y - lastInk > 3;
        lastInk = y;
      }
    EXPECT_EQ(bands, row.bands);
    EXPECT_EQ(static_cast<bool>(inked[static_cast<size_t>(p.centre.y)]), row.throughMiddle);
  }
}

// The text is cut at its page's edge.
TEST_F(PreviewPainter, TheTextIsClippedToItsPage) {
  constexpr COLORREF kInk = RGB(255, 0, 0);
  WatermarkRecord entry = Entry(kInk, 0, 1, 0);
  entry.bCentered = 0;
  entry.nOffsetX = 45;
  const Picture p = Paint(&entry);
  const RECT b = p.Box(kInk);
  ASSERT_GE(b.right, 0);
  EXPECT_LT(b.right, p.page.right + 1);
  EXPECT_EQ(entry.nOffsetX, 45) << "the page's paint keeps the offsets";
}

// The dialog's paints: a centred entry's offsets become 0; with the centre anchor off a new
// angle keeps the text's starting point and the offsets follow it; with the anchor on the
// offsets stay. The page's paints never write the offsets.
TEST_F(PreviewPainter, TheDialogKeepsTheOffsetsInStepWithTheText) {
  constexpr COLORREF kInk = RGB(255, 0, 0);
  WatermarkRecord centred = Entry(kInk, 0, 1, 0);
  centred.nOffsetX = 10, centred.nOffsetY = 20;
  (void)Paint(&centred, false);
  EXPECT_EQ(centred.nOffsetX, 10);
  (void)Paint(&centred, true);
  EXPECT_EQ(centred.nOffsetX, 0);
  EXPECT_EQ(centred.nOffsetY, 0);

  for (const bool anchored : {false, true}) {
    SCOPED_TRACE(anchored ? "anchored" : "not anchored");
    WatermarkRecord e = Entry(kInk, 0, 1, 0);
    e.bCentered = 0, e.bEditorOption15 = anchored;
    e.nOffsetX = 10, e.nOffsetY = 10;
    EditState().firstPaint = true;
    const Picture before = Paint(&e, true);
    EXPECT_EQ(e.nOffsetX, 10);
    EXPECT_EQ(e.nOffsetY, 10);
    e.nAngle = 90;
    const Picture after = Paint(&e, true);
    if (anchored) {
      EXPECT_EQ(e.nOffsetX, 10);
      EXPECT_EQ(e.nOffsetY, 10);
      EXPECT_EQ(after.anchor.x, before.anchor.x);
      EXPECT_EQ(after.anchor.y, before.anchor.y);
    } else {
      EXPECT_TRUE(e.nOffsetX != 10 || e.nOffsetY != 10);
      EXPECT_NEAR(after.anchor.x, before.anchor.x, 2) << "the starting point stays";
      EXPECT_NEAR(after.anchor.y, before.anchor.y, 2);
    }
  }
}

}  // namespace
