// The page engine of the main feature set: side counting, paper runs, N-up sheet state, the
// fit of the document paper to the output paper, centred mode, long paper, frame lines and
// the phase-0 end of page, on a sample A4/A3/Letter model at 600 dpi.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineDoubles.h"

namespace {

using namespace enginetest;

// Runs the page engine against doubles of the job, the PDL object, the poster and the security
// package, and checks the state it leaves. Most tests write settings into the fixture's data, call
// RunPageEngine with a page descriptor for the start of a page, then read the side counter, sheet
// flags, transform or cell rectangle; the phase-0 tests call EndPagePhase0 and compare the logged
// PDL calls. The page counter and the cell index carry over from page to page, so the tests must
// advance them between pages as the chain would. Expected sizes are pixels or model dots of the
// sample papers.
constexpr auto kPrintSize = SETTINGS_FIELD(PrintSizeFlags);

// Inherits EngineFixture so that a single scenario can use fs, data, job and pdl directly. Table
// tests build a new EngineFixture for each case instead, because counters, paper runs and sheet
// flags left by one case would change the next.
class PageEngine : public ::testing::Test, public EngineFixture {
 protected:
  // The defaults describe a plain portrait A4 page on media 1 without marks, so a case spells out
  // only what differs.
  struct Page {
    uint16_t paper = kA4;
    uint32_t media = 1;
    uint32_t flags = 0;
    int16_t orientation = 1;
  };
  // Plays pages as the chain does: the job numbers the page, the engine runs at StartPage and
  // the phase-1 EndPage advances the page counter and the cell index. Answers the side each
  // page was counted on.
  std::vector<int> Play(const std::vector<Page>& pages) {
    std::vector<int> sides;
    for (const Page& p : pages) {
      data.devmode.dmPaperSize = static_cast<int16_t>(p.paper);
      data.devmode.dmMediaType = p.media;
      data.devmode.dmOrientation = p.orientation;
      // The page number comes from the running counter, so a second Play in the same test goes on
      // with the document and does not restart at page 1.
      fs.RunPageEngine(StartPageValue(static_cast<uint32_t>(fs.pageCounter), p.flags));
      sides.push_back(fs.sideCounter);
      EndPage();
    }
    return sides;
  }
  // What the phase-1 end of page does for the engine.
  void EndPage() {
    ++fs.pageCounter;
    // A setting of 0 pages per sheet counts as 1, which keeps the modulo defined. With 2 per sheet
    // the index runs 0, 1, 0.
    fs.cellIndex = (fs.cellIndex + 1) % std::max<int>(data.Get(SETTINGS_FIELD(NupPages)), 1);
    // The turn belongs to one page only; left set, it would still show on the next page's
    // transform.
    job.transform.flags &= ~kPageTransformQuarterTurn;
  }
};

// A new paper run begins on a fresh sheet. After sides 1, 2, 3 the A3 page would fall on side 4, a
// back, so it moves to 5. Back-first counting begins at 2, so its front sides are even and the run
// moves from 5 to 6. Without duplex a run still begins on an odd number: 1 is followed by 3, while
// 2 is followed by 3 with no skip.
TEST_F(PageEngine, CountsSidesAcrossPaperRunsCoversAndLonePages) {
  const Page a4;
  const Page a3{kA3};
  struct Case {
    const char* name;
    bool duplex;
    uint32_t settingFlags;
    uint8_t pdl;
    bool binding;
    std::vector<Page> pages;
    // The expected sideCounter after the start of each page, one entry per page.
    std::vector<int> sides;
  };
  const Case cases[] = {
      {"duplex: A3 from page 4 starts on a front side", true, 0, 3, false, {a4, a4, a4, a3, a3}, {1, 2, 3, 5, 6}},
      {"back-first duplex starts on side 2", true, SettingsBit::ReverseOrder, 3, false, {a4, a4, a4, a3, a3}, {2, 3, 4, 6, 7}},
      {"back-first without duplex counts from 1", false, SettingsBit::ReverseOrder, 3, false, {a4, a4}, {1, 2}},
      {"simplex paper change after an even side", false, 0, 3, false, {a4, a4, a3}, {1, 2, 3}},
      {"simplex media change after an odd side", false, 0, 3, false, {a4, Page{kA4, 2}}, {1, 3}},
      {"page alone on its side", true, 0, 3, false, {a4, Page{kA4, 1, kPageAloneOnSide | kPageSideAfterBlank}, a4, a4},
       {1, 2, 4, 5}},
      {"alone-on-side needs both bits", true, 0, 3, false, {a4, Page{kA4, 1, kPageAloneOnSide}, a4}, {1, 2, 3}},
      {"cover as the first page", true, 0, 3, false, {Page{kA4, 1, kPageCover}, a4, a4}, {1, 3, 4}},
      {"back cover mark: no skip", true, 0, 3, false, {Page{kA4, 1, kPageCover | kPageCoverBack}, a4}, {1, 2}},
      {"cover later in the document", true, 0, 3, false, {a4, a4, Page{kA4, 1, kPageCover}, a4}, {1, 2, 3, 4}},
      {"PDF output: paper runs do not move the count", true, 0, 7, false, {a4, a4, a3, a3}, {1, 2, 3, 4}},
      {"PDF output with a binding edge: new paper on a new sheet", true, 0, 7, true, {a4, a3, a3}, {1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(DuplexFlags), c.duplex ? 1 : 0);
    f.data.Set(SETTINGS_FIELD(SettingFlags), c.settingFlags);
    WriteField(&f.data.setup, SetupField::PdlId, c.pdl);
    // The binding case needs a model flag as well as the setting, and both edge bits are set
    // together, so the test does not tell the two bits apart.
    if (c.binding) {
      f.data.SetModelFlagsF(1u << 17);
      f.data.Set(SETTINGS_FIELD(BindingEdge), static_cast<uint16_t>(1u << 9 | 1u << 10));
    }
    std::vector<int> sides;
    for (const Page& p : c.pages) {
      f.data.devmode.dmPaperSize = static_cast<int16_t>(p.paper);
      f.data.devmode.dmMediaType = p.media;
      f.fs.RunPageEngine(StartPageValue(static_cast<uint32_t>(f.fs.pageCounter), p.flags));
      sides.push_back(f.fs.sideCounter);
      // Only the page counter moves here; the cell index can stay, since no case sets several
      // pages per sheet.
      ++f.fs.pageCounter;
    }
    EXPECT_EQ(sides, c.sides);
  }
}

// With four cells per sheet in duplex, a paper change on sheet 2 would print on a back. The engine
// then stores 4, the pages before that sheet, and page 5 counts as page 1 of the new run. A change
// on sheet 3 is already on a front, so 0 stays. With two changes, sheet 3 is the second sheet
// since page 4, a back again, and 8 is stored.
TEST_F(PageEngine, NumbersTheSheetsOfANewPaperRunFromAFrontSide) {
  struct Case {
    const char* name;
    std::vector<uint16_t> papers;  // paper of the first cell of each 4-up sheet
    int paperChangePage;
  };
  const Case cases[] = {
      {"change on the second sheet: that sheet becomes sheet 1", {kA4, kA3, kA3}, 4},
      {"change on the third sheet: already a front side", {kA4, kA4, kA3}, 0},
      {"two changes: counted from the first change", {kA4, kA3, kA4}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(NupPages), 4);
    f.data.Set(SETTINGS_FIELD(DuplexFlags), 1);
    for (uint16_t paper : c.papers)
      for (int cell = 0; cell < 4; ++cell) {
        f.data.devmode.dmPaperSize = static_cast<int16_t>(paper);
        // The loop does not go through EndPage, so it sets the cell index itself; the engine tells
        // the first cell of a sheet by it.
        f.fs.cellIndex = cell;
        f.fs.RunPageEngine(StartPageValue(static_cast<uint32_t>(f.fs.pageCounter), 0));
        ++f.fs.pageCounter;
      }
    EXPECT_EQ(f.fs.paperChangePage, c.paperChangePage);
  }
}

TEST_F(PageEngine, LaterCellsOfASheetPrintOnTheFirstCellsPaper) {
  data.Set(SETTINGS_FIELD(NupPages), 2);
  data.Set(SETTINGS_FIELD(PrintSizeIndex), kLetterItem);
  // Set by hand, because the test goes straight to the engine and applies no DEVMODE first.
  fs.keepPaperSize = true;
  fs.zoomFactor = 1.0f;
  // Page 3 opens the second sheet and records A4 as its paper. Page 4 is A3 but lands in the
  // second cell, so it must not pick its own paper.
  Play({Page{kA4}, Page{kA4}, Page{kA4}, Page{kA3}});
  EXPECT_EQ(fs.firstCellPaper, kA4);
  EXPECT_EQ(data.Get(SETTINGS_FIELD(PrintSizeIndex)), kA4Item) << "page 4 goes on page 3's A4 sheet";
  // With the bit left on, the output would follow page 4's own A3 size again.
  EXPECT_EQ(data.Get(kPrintSize) & SettingsBit::PrintSizeIsPaper, 0u);

  // No paper record with the sheet's paper code: nothing changes.
  data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
  data.Set(SETTINGS_FIELD(PrintSizeIndex), kLetterItem);
  fs.firstCellPaper = DMPAPER_B5;
  // Called directly, so the result depends only on the recorded paper and the print size word set
  // just above.
  fs.MatchSheetPaper();
  EXPECT_EQ(data.Get(SETTINGS_FIELD(PrintSizeIndex)), kLetterItem);
  EXPECT_EQ(data.Get(kPrintSize), SettingsBit::PrintSizeIsPaper);
  // Without the output-follows-document bit the output paper was chosen apart: kept.
  data.Set(kPrintSize, 0);
  // A4 does have a record, so the missing bit is the only reason left for keeping Letter.
  fs.firstCellPaper = kA4;
  fs.MatchSheetPaper();
  EXPECT_EQ(data.Get(SETTINGS_FIELD(PrintSizeIndex)), kLetterItem);
}

// The orientation of the sheet sits in a bit field of the job's sheet flags. The first cell writes
// it, and later cells are compared with it and turned by a quarter where they differ.
TEST_F(PageEngine, TurnsOnlyThePagesWhoseOrientationDiffersFromTheirSheet) {
  data.Set(SETTINGS_FIELD(NupPages), 2);
  data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
  Play({Page{kA4, 1, 0, 1}});
  EXPECT_EQ((job.sheetFlags & kSheetOrientationMask) >> kSheetOrientationShift, 1u) << "the first cell sets the sheet";
  data.devmode.dmOrientation = 2;
  // Play has moved the cell index to 1, so this page is the second cell of the portrait sheet.
  fs.RunPageEngine(StartPageValue(2, 0));
  EXPECT_NE(job.transform.flags & kPageTransformQuarterTurn, 0u) << "landscape page on a portrait sheet";
  EXPECT_EQ(data.devmode.dmOrientation, 2) << "given back by the cell placement";
  EndPage();
  data.devmode.dmOrientation = 1;
  fs.RunPageEngine(StartPageValue(3, 0));
  EXPECT_EQ(job.transform.flags & kPageTransformQuarterTurn, 0u) << "the next portrait page is not turned";
  EXPECT_EQ(data.Get(SETTINGS_FIELD(CellSpacing)), 0) << "cell spacing is cleared at every page";
  EndPage();
  Play({Page{kA4, 1, 0, 1}});
  // After a flushed sheet the next first cell sets the sheet's orientation again.
  fs.sheetFlushed = true;
  // Four pages have run by now, so page 5 falls into cell 0 and may give the sheet a new
  // orientation; being the first cell, it is not turned itself.
  data.devmode.dmOrientation = 2;
  fs.RunPageEngine(StartPageValue(5, 0));
  EXPECT_EQ((job.sheetFlags & kSheetOrientationMask) >> kSheetOrientationShift, 2u);
  EXPECT_EQ(job.transform.flags & kPageTransformQuarterTurn, 0u);
}

TEST_F(PageEngine, ImageShiftAndTheSavedOffsets) {
  data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
  data.Set(SETTINGS_FIELD(Float516), 5.0f);
  data.Set(SETTINGS_FIELD(Float520), 10.0f);
  data.Set(SETTINGS_FIELD(ScalingFactor), 0.8f);
  fs.RunPageEngine(StartPageValue(1, 0));
  // A reference, so the checks after the second page read the updated transform.
  const PageTransform& t = job.transform;
  // The vertical shift is rounded and not cut: 10 % of 6816 is 681.6 and becomes 682.
  EXPECT_EQ(std::vector<int32_t>({t.offsetX, t.offsetY, t.reserved1[0], t.reserved1[1]}),
            std::vector<int32_t>({238, 682, 0, 0}))
      << "5 % of 4760 and 10 % of 6816 pixels";
  EXPECT_EQ(t.scale, 0.8f);
  EXPECT_EQ(t.flags & (kPageTransformScale | kPageTransformOffset), kPageTransformScale | kPageTransformOffset);
  EndPage();
  data.Set(SETTINGS_FIELD(Float516), 0.0f);
  data.Set(SETTINGS_FIELD(Float520), 0.0f);
  data.Set(SETTINGS_FIELD(ScalingFactor), 1.0f);
  fs.RunPageEngine(StartPageValue(2, 0));
  EXPECT_EQ(std::vector<int32_t>({t.offsetX, t.offsetY, t.reserved1[0], t.reserved1[1]}),
            std::vector<int32_t>({0, 0, 238, 682}))
      << "the previous page's offsets are kept";
  // A zoom of 1 and a zero shift must clear both flags, not just leave them unset, since the
  // previous page had set them.
  EXPECT_EQ(t.flags & (kPageTransformScale | kPageTransformOffset), 0u);
}

// A damaged spool file's settings may hold any float as the image shift: the offsets stay
// within +-2^24 pixels (no undefined conversion), and NaN shifts nothing.
TEST_F(PageEngine, ADamagedImageShiftIsHeldToTheLimit) {
  data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
  data.Set(SETTINGS_FIELD(Float516), 3.0e38f);
  // NaN compares false with both limits, so a plain range check would let it through to the
  // integer conversion; it needs its own path to 0.
  data.Set(SETTINGS_FIELD(Float520), std::numeric_limits<float>::quiet_NaN());
  fs.RunPageEngine(StartPageValue(1, 0));
  EXPECT_EQ(job.transform.offsetX, 1 << 24);
  EXPECT_EQ(job.transform.offsetY, 0);
  EndPage();
  data.Set(SETTINGS_FIELD(Float516), -1.0e30f);
  data.Set(SETTINGS_FIELD(Float520), 0.0f);
  fs.RunPageEngine(StartPageValue(2, 0));
  // The limit holds on the negative side as well: -16777216 pixels.
  EXPECT_EQ(job.transform.offsetX, -(1 << 24));
}

// The bit is refreshed only when the cover is on, the model supports the query and the job is a
// booklet. Missing one of the three, it keeps its old value, whatever the query would answer.
TEST_F(PageEngine, RefreshesTheCoverPrintingBitOnBooklets) {
  struct Case {
    bool coverOn, modelQuery, booklet, printed;
    uint32_t bit6;
  };
  const Case cases[] = {
      {true, true, true, true, 0x40}, {true, true, true, false, 0},   {true, false, true, true, 0x40 /*kept*/},
      {true, true, false, true, 0x40 /*kept*/}, {false, true, true, false, 0x40 /*kept*/},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(CoverFlags), c.coverOn ? 1u : 0u);
    // The bit starts set in every case, so only a real refresh, as in the second row, can clear
    // it.
    f.data.Set(SETTINGS_FIELD(CoverOptions), 0x40u);
    f.data.SetModelFlagsF(c.modelQuery ? 1u << 7 : 0);
    f.data.Set(SETTINGS_FIELD(BookletFlags), c.booklet ? 1 : 0);
    f.data.coverPrinted = c.printed;
    f.fs.RunPageEngine(StartPageValue(1, 0));
    EXPECT_EQ(f.data.Get(SETTINGS_FIELD(CoverOptions)) & SettingsBit::CoverInsidePrinted, c.bit6)
        << c.coverOn << c.modelQuery << c.booklet << c.printed;
  }
}

TEST_F(PageEngine, WithoutSettingsOnlyCountsTheSide) {
  fs.settings = nullptr;
  // Spacing and offset get values that a normal page start would overwrite, so finding them again
  // proves that the engine stopped after counting.
  data.Set(SETTINGS_FIELD(CellSpacing), 30);
  job.transform.offsetX = 77;
  fs.RunPageEngine(StartPageValue(1, 0));
  EXPECT_EQ(fs.sideCounter, 1);
  EXPECT_EQ(data.Get(SETTINGS_FIELD(CellSpacing)), 30);
  EXPECT_EQ(job.transform.offsetX, 77);
}

// Fit of the document paper to the output paper. Printable widths (model dots, 600 per inch):
// A4 4760 x 6816, A3 6816 x 9720; a gutter of 0.5 inch is 300 dots.
TEST_F(PageEngine, FitsTheDocumentPaperToTheOutputPaper) {
  // Each percentage is output size over document size, cut to a whole number: 6816 / 4760 gives
  // 143 and 9720 / 6816 gives 142. In reduce mode the gutter is taken off the output first, so
  // (6816 - 300) / 4760 gives 136. The zoom is the smaller percentage times the scaling
  // percentage: 1.36 x 50 % = 0.68.
  struct Case {
    const char* name;
    uint16_t outputItem;
    int16_t orientation;
    uint32_t printSize;  // bit 31 and the old fit percentages
    uint32_t settingFlags;
    double gutterX, gutterY;
    uint16_t pagesPerSheet;
    bool swapped;
    // The gutter is measured in model dots and not in device pixels, so half an inch stays 300
    // dots at 1200 dpi and the result equals that at 600.
    int16_t dpi;
    uint16_t scaling;
    // Expected: fit percentages (0 = word unchanged), zoom, output item, image shift kept.
    uint32_t px, py;
    float zoom;
    uint16_t output;
  };
  // Where the output is the document's own paper, only a gutter on a single page gives a reason to
  // scale: (4760 - 300) / 4760 gives 93 across while the height stays at 100.
  const Case cases[] = {
      {"A4 on A3", kA3Item, 1, 0, 0, 0, 0, 1, false, 600, 100, 143, 142, 1.42f, kA3Item},
      {"reduce mode takes the gutter off", kA3Item, 1, 0, 0, 0.5, 0, 1, false, 600, 100, 136, 142, 1.36f, kA3Item},
      {"shift mode keeps the width", kA3Item, 1, 0, SettingsBit::GutterNoReduce, 0.5, 0, 1, false, 600, 100, 143, 142, 1.42f, kA3Item},
      {"scaling percentage", kA3Item, 1, 0, 0, 0.5, 0, 1, false, 600, 50, 136, 142, 0.68f, kA3Item},
      {"N-up leaves the gutter to the cells", kA3Item, 1, 0, 0, 0.5, 0, 2, false, 600, 100, 143, 142, 1.42f, kA3Item},
      {"crossed gutter acts on the height", kA3Item, 1, 0, 0, 0.5, 0, 1, true, 600, 100, 143, 138, 1.38f, kA3Item},
      {"landscape sizes", kA3Item, 2, 0, 0, 0, 0, 1, false, 600, 100, 142, 143, 1.42f, kA3Item},
      {"gutter in model dots at 1200 dpi", kA3Item, 1, 0, 0, 0.5, 0, 1, false, 1200, 100, 136, 142, 1.36f, kA3Item},
      {"old percentages replaced", kA3Item, 1, 0x7FFFFF80u, 0, 0, 0, 1, false, 600, 100, 143, 142, 1.42f, kA3Item},
      {"output is the document paper, no gutter", kA3Item, 1, SettingsBit::PrintSizeIsPaper, 0, 0, 0, 1, false, 600, 100, 0, 0, 1.0f, kA4Item},
      {"output is the document paper, gutter", kA3Item, 1, SettingsBit::PrintSizeIsPaper, 0, 0.5, 0, 1, false, 600, 100, 93, 100, 0.93f,
       kA4Item},
      {"output is the document paper, N-up", kA3Item, 1, SettingsBit::PrintSizeIsPaper, 0, 0.5, 0, 2, false, 600, 100, 0, 0, 1.0f, kA4Item},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(PrintSizeIndex), c.outputItem);
    f.data.devmode.dmOrientation = c.orientation;
    f.data.Set(kPrintSize, c.printSize);
    f.data.Set(SETTINGS_FIELD(SettingFlags), c.settingFlags);
    f.data.Set(SETTINGS_FIELD(GutterA), c.gutterX);
    f.data.Set(SETTINGS_FIELD(GutterB), c.gutterY);
    f.data.Set(SETTINGS_FIELD(NupPages), c.pagesPerSheet);
    f.data.SetResolution(c.dpi);
    f.data.Set(SETTINGS_FIELD(ScalingPercent), c.scaling);
    // Both shifts start non-zero, so the checks can tell a cleared shift from a kept one. A new
    // fit clears them.
    f.data.Set(SETTINGS_FIELD(Float516), 5.0f);
    f.data.Set(SETTINGS_FIELD(Float520), 7.0f);
    // ComputeFitScale runs alone here, so the flag that sends the gutter to the other axis is
    // given by the case.
    f.fs.gutterSwapped = c.swapped;
    f.fs.ComputeFitScale();
    const uint32_t word = f.data.Get(kPrintSize);
    if (c.px == 0) {
      EXPECT_EQ(word, c.printSize);
      EXPECT_EQ(f.data.Get(SETTINGS_FIELD(Float516)), 5.0f) << "image shift kept";
    } else {
      // The word packs the horizontal percentage into bits 7 to 18 and the vertical one into bits
      // 19 to 30.
      EXPECT_EQ((word >> 7) & 0xFFF, c.px);
      EXPECT_EQ((word >> 19) & 0xFFF, c.py);
      // Bit 31 lies directly above the percentages and must survive when they are rewritten.
      EXPECT_EQ(word & SettingsBit::PrintSizeIsPaper, c.printSize & SettingsBit::PrintSizeIsPaper);
      EXPECT_EQ(f.data.Get(SETTINGS_FIELD(Float516)), 0.0f);
      EXPECT_EQ(f.data.Get(SETTINGS_FIELD(Float520)), 0.0f);
    }
    EXPECT_FLOAT_EQ(f.data.Get(SETTINGS_FIELD(ScalingFactor)), c.zoom);
    EXPECT_EQ(f.data.Get(SETTINGS_FIELD(PrintSizeIndex)), c.output);
  }
}

TEST_F(PageEngine, FitScaleLeavesTheSettingsWithoutAPrintableArea) {
  data.Set(SETTINGS_FIELD(PrintSizeIndex), kA3Item);
  // The document's width is the divisor of the horizontal percentage, so a width of 0 has to end
  // the calculation before the settings are touched.
  data.papers[kA4Item].set(modelrec::Paper::PortraitWidth, 0);
  fs.ComputeFitScale();
  EXPECT_EQ(data.Get(kPrintSize), 0u);
  EXPECT_EQ(data.Get(SETTINGS_FIELD(ScalingFactor)), 1.0f);
}

// An A4 page in the middle of an A3 sheet at 600 dpi: half the size difference (435 and 615
// tenths of a millimetre) less the 4.2 mm margins, in pixels; the cell is the A4 page.
TEST_F(PageEngine, CentredModePlacesTheDocumentPageInTheMiddleOfTheSheet) {
  // Across, 435 - 42 = 393 tenths of a millimetre make 928 pixels (393 x 600 / 254, cut); down,
  // 615 - 42 = 573 make 1353. The A4 cell is 4960 x 7015 pixels, so it ends at 5888 and 8368.
  // Landscape exchanges the two axes.
  struct Case {
    int16_t orientation;
    RECT cell;
  };
  const Case cases[] = {
      {1, {928, 1353, 5888, 8368}},
      {2, {1353, 928, 8368, 5888}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(PrintSizeIndex), kA3Item);
    f.data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
    f.data.Set(SETTINGS_FIELD(CentringWord), 1);
    // Centred mode must override this zoom and the paper bit set above: the page keeps scale 1 and
    // the output stays A3.
    f.data.Set(SETTINGS_FIELD(ScalingFactor), 0.5f);
    f.data.devmode.dmOrientation = c.orientation;
    f.fs.RunPageEngine(StartPageValue(1, 0));
    EXPECT_EQ(f.job.transform.scale, 1.0f);
    EXPECT_EQ(f.job.transform.flags, kPageTransformScale | kPageTransformOffset);
    EXPECT_EQ(f.job.transform.offsetX, c.cell.left);
    EXPECT_EQ(f.job.transform.offsetY, c.cell.top);
    EXPECT_EQ(std::vector<LONG>({f.fs.cellRect.left, f.fs.cellRect.top, f.fs.cellRect.right, f.fs.cellRect.bottom}),
              std::vector<LONG>({c.cell.left, c.cell.top, c.cell.right, c.cell.bottom}));
    // The whole rectangle can be compared as bytes because RECT is four LONG members without
    // padding.
    EXPECT_EQ(std::memcmp(&f.fs.placedRect, &f.fs.cellRect, sizeof(RECT)), 0);
    EXPECT_EQ(f.data.Get(SETTINGS_FIELD(PrintSizeIndex)), kA3Item) << "no fit to the document paper";
  }
}

// Turns the recorded lines into plain number lists that compare and print easily. The order is
// kept, so the tests also fix the drawing order.
std::vector<std::vector<LONG>> Coordinates(const std::vector<LineCall>& lines) {
  std::vector<std::vector<LONG>> out;
  for (const LineCall& l : lines) out.push_back({l.from.x, l.from.y, l.to.x, l.to.y});
  return out;
}

TEST_F(PageEngine, CropMarksOfACentredPage) {
  const RECT a4{928, 1353, 5888, 8368};
  // Kind 1 draws two marks at each corner, 100 pixels long and 20 away from the page: left of 928
  // they run from 808 to 908. The bounds therefore reach 120 pixels beyond the page on each side.
  // Kind 2 draws the page outline itself, so its bounds are the page.
  struct Case {
    uint16_t kind;
    std::vector<std::vector<LONG>> lines;
    RECTL bounds;
  };
  const Case cases[] = {
      {1,
       {{808, 1353, 908, 1353},
        {808, 8368, 908, 8368},
        {5908, 1353, 6008, 1353},
        {5908, 8368, 6008, 8368},
        {928, 1233, 928, 1333},
        {5888, 1233, 5888, 1333},
        {928, 8388, 928, 8488},
        {5888, 8388, 5888, 8488}},
       {808, 1233, 6008, 8488}},
      {2,
       {{928, 1353, 5888, 1353}, {5888, 8368, 5888, 1353}, {5888, 8368, 928, 8368}, {928, 1353, 928, 8368}},
       {928, 1353, 5888, 8368}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(PrintSizeIndex), kA3Item);
    // Bit 0 turns centring on and the kind of mark starts at bit 1, so kind 1 gives 3 and kind 2
    // gives 5.
    f.data.Set(SETTINGS_FIELD(CentringWord), static_cast<uint16_t>(1 | c.kind << 1));
    f.fs.RunPageEngine(StartPageValue(1, 0));
    // The expected coordinates all build on this position, so a wrong cell stops the test here
    // instead of failing line by line.
    ASSERT_EQ(f.fs.cellRect.left, a4.left);
    f.fs.EndPagePhase0(0);
    EXPECT_EQ(Coordinates(f.pdl.lines), c.lines);
    for (const LineCall& l : f.pdl.lines) {
      // Each line is sent with the bounds of the whole figure, not with its own extent.
      EXPECT_EQ(std::vector<LONG>({l.bounds.left, l.bounds.top, l.bounds.right, l.bounds.bottom}),
                std::vector<LONG>({c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom}));
      EXPECT_EQ(l.mix, 13u);
      EXPECT_EQ(l.brush.lbStyle, static_cast<UINT>(BS_SOLID));
      EXPECT_EQ(l.brush.lbColor, 0u);
      EXPECT_EQ(l.brush.lbHatch, 0u);
      EXPECT_EQ(l.target, f.job.drawingSurface);
      EXPECT_EQ(l.brushTarget, f.job.drawingSurface);
    }
    // The lines must lie between the begin and end of the frame, and the frame must be closed
    // before the PDL object ends the page.
    std::vector<std::string> expected = {"BeginPageFrame"};
    expected.insert(expected.end(), c.lines.size(), "Polyline 1");
    expected.insert(expected.end(), {"EndPageFrame", "EndPage 0 0"});
    EXPECT_EQ(f.pdl.log, expected);
    EXPECT_EQ(f.job.brushDeletes, 1);
    EXPECT_EQ(f.job.brushesPooled, 0) << "the engine owns and deletes its brush";
  }
}

// Borders need several pages per sheet, the border flag, a page that is not blank and the PDL
// object's consent. The last one is asked through BeginPageFrame, so a refusal leaves that call in
// the log but neither lines nor EndPageFrame. The page itself is ended in every case.
TEST_F(PageEngine, CellBordersOnNupPagesOnly) {
  const RECT cell{100, 200, 2500, 3400};
  const std::vector<std::vector<LONG>> frame = {
      {100, 200, 2500, 200}, {2500, 3400, 2500, 200}, {2500, 3400, 100, 3400}, {100, 200, 100, 3400}};
  struct Case {
    const char* name;
    uint16_t pagesPerSheet;
    uint32_t nupFlags;
    uint8_t blankPage;
    bool frameAllowed;
    std::vector<std::vector<LONG>> lines;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"2 per sheet with borders", 2, 1, 0, true, frame,
       {"BeginPageFrame", "Polyline 1", "Polyline 1", "Polyline 1", "Polyline 1", "EndPageFrame", "EndPage 0 0"}},
      {"blank page of the page order", 2, 1, 1, true, {}, {"EndPage 0 1"}},
      {"the PDL refuses the frame", 2, 1, 0, false, {}, {"BeginPageFrame", "EndPage 0 0"}},
      {"borders off", 2, 0, 0, true, {}, {"EndPage 0 0"}},
      {"one page per sheet", 1, 1, 0, true, {}, {"EndPage 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(NupPages), c.pagesPerSheet);
    f.data.Set(SETTINGS_FIELD(NupFlags), c.nupFlags);
    f.pdl.frameAllowed = c.frameAllowed;
    // No page start runs here, so the cell to be framed is given directly.
    f.fs.cellRect = cell;
    f.fs.EndPagePhase0(c.blankPage);
    EXPECT_EQ(Coordinates(f.pdl.lines), c.lines);
    EXPECT_EQ(f.pdl.log, c.log);
    for (const LineCall& l : f.pdl.lines)
      EXPECT_EQ(std::vector<LONG>({l.bounds.left, l.bounds.top, l.bounds.right, l.bounds.bottom}),
                std::vector<LONG>({100, 200, 2500, 3400}));
  }
}

// The PDL object has already accepted the frame when the brush turns out to be missing, so the
// frame must still be closed, unlike after a refusal.
TEST_F(PageEngine, NoFrameLinesWithoutABrush) {
  data.Set(SETTINGS_FIELD(NupPages), 2);
  data.Set(SETTINGS_FIELD(NupFlags), 1);
  job.brushAvailable = false;
  fs.EndPagePhase0(0);
  EXPECT_TRUE(pdl.lines.empty());
  EXPECT_EQ(pdl.log, (std::vector<std::string>{"BeginPageFrame", "EndPageFrame", "EndPage 0 0"}));
}

TEST_F(PageEngine, SheetBreakEndsTheSheetWithoutThePdl) {
  job.sheetFlags = kSheetBreak | kSheetPending | (2u << kSheetOrientationShift);
  fs.cellIndex = 3;
  fs.EndPagePhase0(0);
  // The break bit is exchanged for "ends" and "starts", while the pending bit and the stored
  // orientation pass through unchanged.
  EXPECT_EQ(job.sheetFlags, kSheetEnds | kSheetStarts | kSheetPending | (2u << kSheetOrientationShift));
  // The next page opens a new sheet, so it has to begin in the first cell.
  EXPECT_EQ(fs.cellIndex, 0);
  EXPECT_TRUE(pdl.log.empty());

  job.sheetFlags = kSheetBreak;
  // The end of the document turns a waiting break into the same two bits, and does not add a
  // pending bit that was not there.
  fs.EndDocPhase0();
  EXPECT_EQ(job.sheetFlags, kSheetEnds | kSheetStarts);
}

TEST_F(PageEngine, PlugInNoticesCarryThePlacedPage) {
  fs.placedRect = {10, 20, 30, 40};
  fs.cellScale = 0.5f;
  fs.pageCounter = 7;
  const uint64_t descriptor = StartPageValue(7, 0);
  EXPECT_TRUE(fs.NotifyWatermark(2, &descriptor));
  // The security notice is sent with a null value too.
  EXPECT_TRUE(fs.NotifySecurity(3, nullptr));
  fs.InitSecurity();
  ASSERT_EQ(pdl.notices.size(), 2u);
  EXPECT_EQ(pdl.notices[0].plugIn, "watermark");
  EXPECT_EQ(pdl.notices[0].kind, 2);
  EXPECT_EQ(pdl.notices[0].cell.right, 30);
  EXPECT_EQ(pdl.notices[0].scale, 0.5f);
  EXPECT_EQ(pdl.notices[0].pageCounter, 7);
  // The caller's pointer is passed on as it is, so the plug-in reads the very descriptor the
  // caller holds.
  EXPECT_EQ(pdl.notices[0].value, &descriptor);
  EXPECT_EQ(pdl.notices[1].plugIn, "security");
  EXPECT_EQ(pdl.log, std::vector<std::string>{"InitSecurityPlugIn"});

  // With output skipped, neither the notices nor the start of the security plug-in may reach the
  // PDL object, so both counts stay as they were.
  job.skipOutput = true;
  fs.NotifyWatermark(2, &descriptor);
  fs.NotifySecurity(3, &descriptor);
  fs.InitSecurity();
  EXPECT_EQ(pdl.notices.size(), 2u);
  EXPECT_EQ(pdl.log.size(), 1u);
}

// Long paper is measured turned to portrait; a landscape page is flipped onto it.
TEST_F(PageEngine, LongPaperLandscapePageIsFlipped) {
  // A shift of 10 % of 6816 is 682 pixels. The landscape page is flipped, so its shift counts from
  // the far edge: 6816 - 682 = 6134. Its zoom of 1 becomes a value about two millionths below 1,
  // whereas a zoom of 0.5 is used unchanged.
  struct Case {
    int16_t orientation;
    float zoom;
    int32_t y;
    uint32_t turn;
    uint32_t scaleBits;
  };
  const Case cases[] = {
      {2, 1.0f, 6816 - 682, kPageTransformQuarterTurn, 0x3F7FFFDEu},
      {2, 0.5f, 6816 - 682, kPageTransformQuarterTurn, std::bit_cast<uint32_t>(0.5f)},
      {1, 1.0f, 682, 0, std::bit_cast<uint32_t>(1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    EngineFixture f;
    f.data.Set(SETTINGS_FIELD(LongPaperFlag), 1);
    f.data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
    f.data.Set(SETTINGS_FIELD(ScalingFactor), c.zoom);
    f.data.Set(SETTINGS_FIELD(Float520), 10.0f);  // image shift: 10 % of the printable height
    f.data.devmode.dmOrientation = c.orientation;
    // Two pages are needed: if the first left the DEVMODE in portrait, the second would no longer
    // be flipped.
    for (uint32_t page = 1; page <= 2; ++page) {
      f.fs.RunPageEngine(StartPageValue(page, 0));
      ++f.fs.pageCounter;
      EXPECT_EQ(f.job.transform.offsetY, c.y) << "page " << page;
      EXPECT_EQ(f.job.transform.flags & kPageTransformQuarterTurn, c.turn) << "page " << page;
      // Compared as bits, because the difference from 1 is too small for a tolerant float
      // comparison.
      EXPECT_EQ(std::bit_cast<uint32_t>(f.job.transform.scale), c.scaleBits) << "page " << page;
      EXPECT_EQ(f.data.devmode.dmOrientation, c.orientation) << "orientation given back";
      f.job.transform.flags &= ~kPageTransformQuarterTurn;  // as the phase-1 end of page
    }
    if (c.orientation == 2) {
      // A scale of exactly 1 would leave this flag clear; the value just below 1 keeps it set.
      EXPECT_NE(f.job.transform.flags & kPageTransformScale, 0u);
    }
  }
}

// One page per sheet: the gutter moves the transform's origin; booklets have no gutter.
TEST_F(PageEngine, SinglePageGutterReachesTheTransform) {
  // Half an inch at 600 dpi is 300 pixels. In duplex the sign changes on page 2, a back side, so
  // that the gutter stays at the same edge of the paper.
  struct Case {
    const char* name;
    bool duplex;
    uint16_t booklet;
    std::vector<int32_t> x;
  };
  const Case cases[] = {
      {"simplex: every page", false, 0, {300, 300, 300}},
      {"duplex shift mode: back sides move away", true, 0, {300, -300, 300}},
      {"booklet: no gutter", false, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    // In shift mode the gutter moves the page and takes nothing off its size, so the whole effect
    // shows in the offset.
    f.data.Set(SETTINGS_FIELD(SettingFlags), SettingsBit::GutterNoReduce);
    f.data.Set(SETTINGS_FIELD(DuplexFlags), c.duplex ? 1 : 0);
    f.data.Set(SETTINGS_FIELD(BookletFlags), c.booklet);
    f.data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
    f.data.Set(SETTINGS_FIELD(GutterA), 0.5);
    std::vector<int32_t> x;
    for (uint32_t page = 1; page <= 3; ++page) {
      f.fs.RunPageEngine(StartPageValue(page, 0));
      ++f.fs.pageCounter;
      x.push_back(f.job.transform.offsetX);
    }
    EXPECT_EQ(x, c.x);
    EXPECT_FALSE(f.fs.gutterSwapped);
  }
}

// Gutter widths a damaged spool file or DEVMODE brings (outside 0 to 1 inch, not a number)
// move nothing and take nothing off the page: they count as no gutter.
TEST_F(PageEngine, DamagedGutterWidthsActAsNoGutter) {
  // Besides infinities, NaN and huge numbers the list holds -0.5 and 1.5, ordinary values just
  // outside the accepted range.
  const double damaged[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 3e9, -0.5, 1.5};
  for (double width : damaged) {
    SCOPED_TRACE(width);
    // Either axis can hold the bad width, and neither offset may move.
    for (bool axisY : {false, true}) {
      EngineFixture f;
      f.data.Set(SETTINGS_FIELD(SettingFlags), SettingsBit::GutterNoReduce);
      f.data.Set(kPrintSize, SettingsBit::PrintSizeIsPaper);
      f.data.Set(axisY ? SETTINGS_FIELD(GutterB) : SETTINGS_FIELD(GutterA), width);
      f.fs.RunPageEngine(StartPageValue(1, 0));
      EXPECT_EQ(f.job.transform.offsetX, 0);
      EXPECT_EQ(f.job.transform.offsetY, 0);
    }
    // Reduce mode uses the gutter in a different calculation, so it is checked apart: a gutter of
    // half an inch would lower the zoom to 1.36.
    EngineFixture reduce;
    reduce.data.Set(SETTINGS_FIELD(PrintSizeIndex), kA3Item);
    reduce.data.Set(SETTINGS_FIELD(GutterA), width);
    reduce.data.SetResolution(600);
    reduce.fs.ComputeFitScale();
    EXPECT_FLOAT_EQ(reduce.data.Get(SETTINGS_FIELD(ScalingFactor)), 1.42f) << "A4 on A3 as without a gutter";
  }
  EXPECT_EQ(CMainFeatureSet::GutterPixels(0.5, 600), 300);
  // One inch is the upper limit and still counts, giving the full 1200 pixels.
  EXPECT_EQ(CMainFeatureSet::GutterPixels(1.0, 1200), 1200);
  EXPECT_EQ(CMainFeatureSet::GutterPixels(0.5, 0), 0);
  EXPECT_EQ(CMainFeatureSet::GutterPixels(0.5, -4), 0) << "a print quality code, not a resolution";
}

// On a single page the poster's own mark settings choose between crop marks and labels. With
// several pages per sheet the cell and the tile frame are both marked, even though both settings
// are 0 in that row. Without the poster bit or an active poster nothing is drawn.
TEST_F(PageEngine, PosterTileMarksAtTheEndOfThePage) {
  struct Case {
    const char* name;
    uint16_t pagesPerSheet;
    bool posterBit, posterOn, security;
    int cropMarks, assemblyMarks;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"one page: crop marks of the tile, then labels", 1, true, true, false, 1, 1,
       {"marks 10,20,1010,2020", "labels"}},
      {"one page: the security package scales the frame", 1, true, true, true, 1, 0, {"marks 20,40,2020,4040"}},
      {"one page: labels only", 1, true, true, false, 0, 1, {"labels"}},
      {"N-up: the cell, then the tile frame", 2, true, true, true, 0, 0,
       {"marks 100,200,300,400", "marks 20,40,2020,4040"}},
      {"poster bit off", 1, false, true, false, 1, 1, {}},
      {"poster not on", 1, true, false, false, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    PosterDouble poster;
    SecurityDouble security;
    poster.on = c.posterOn;
    poster.cropMarks = c.cropMarks;
    poster.assemblyMarks = c.assemblyMarks;
    f.fs.poster = &poster;
    // With the security double present the tile frame 10,20,1010,2020 arrives doubled as
    // 20,40,2020,4040; the cell is not scaled.
    f.fs.securityPkg = c.security ? &security : nullptr;
    f.data.Set(SETTINGS_FIELD(NupPages), c.pagesPerSheet);
    f.data.Set(SETTINGS_FIELD(SettingFlags), c.posterBit ? 1u << 28 : 0u);
    f.fs.cellRect = {100, 200, 300, 400};
    f.fs.EndPagePhase0(0);
    EXPECT_EQ(poster.log, c.log);
    EXPECT_EQ(f.fs.cellRect.left, 100) << "the poster draws around copies";
    // The poster's frame must stay unscaled, or the factor would be applied again on the next
    // page.
    EXPECT_EQ(poster.frame.left, 10);
    EXPECT_EQ(f.pdl.log, std::vector<std::string>{"EndPage 0 0"});
  }
  EngineFixture f;
  // The poster bit may be set while no poster object exists; the page must then end as usual.
  f.data.Set(SETTINGS_FIELD(SettingFlags), 1u << 28);
  f.fs.EndPagePhase0(0);
  EXPECT_EQ(f.pdl.log, std::vector<std::string>{"EndPage 0 0"}) << "no poster member";
}

TEST_F(PageEngine, PageSurfaceFollowsTheSheet) {
  data.Set(SETTINGS_FIELD(NupPages), 2);
  // The job's surface turned against the portrait A4 sheet (4760 x 6816) is reset to it.
  SurfaceDouble jobSurface(7000, 4000);
  // A surface of 7000 x 4000 is wider than it is high, so it does not match the portrait sheet and
  // is reset to the sheet's printable size.
  job.pageSurface = &jobSurface;
  Play({Page{kA4}});
  EXPECT_EQ(jobSurface.resets, (std::vector<std::vector<uint32_t>>{{4760, 6816, 8, 1}}));
  Play({Page{kA4}});
  EXPECT_EQ(jobSurface.resets.size(), 1u) << "same orientation: kept";
  // Taken away so that the following resets can come only from the object's own page surface.
  job.pageSurface = nullptr;

  // The object's page surface takes the size of a sheet whose first cell changed the paper.
  SurfaceDouble sheetSurface(4760, 6816);
  fs.pageSurface = &sheetSurface;
  // These two pages fill a sheet whose paper matches the surface, so neither a reset nor a new
  // DEVMODE is due.
  Play({Page{kA4}, Page{kA4}});
  EXPECT_TRUE(sheetSurface.resets.empty());
  EXPECT_EQ(job.applyDevModeCalls, 0);
  data.Set(SETTINGS_FIELD(PrintSizeIndex), kA3Item);
  // Page 5 opens the third sheet. As its first cell it may change the paper, which resizes the
  // surface to A3 and applies the DEVMODE once.
  Play({Page{kA3}});
  EXPECT_EQ(sheetSurface.resets, (std::vector<std::vector<uint32_t>>{{6816, 9720, 8, 1}}));
  EXPECT_EQ(job.applyDevModeCalls, 1);
}

// First and later cell exist only with several pages per sheet: with 1 or 0 pages, cell 0 is
// neither of them.
TEST_F(PageEngine, PredicatesFollowThePagesPerSheet) {
  struct Case {
    uint16_t pages;
    int cell;
    bool nup, first, later;
  };
  const Case cases[] = {{1, 0, false, false, false}, {0, 0, false, false, false}, {2, 0, true, true, false},
                        {4, 3, true, false, true}};
  for (const Case& c : cases) {
    data.Set(SETTINGS_FIELD(NupPages), c.pages);
    fs.cellIndex = c.cell;
    EXPECT_EQ(fs.IsNup(), c.nup) << c.pages;
    EXPECT_EQ(fs.IsFirstCellOfSheet(), c.first) << c.pages;
    EXPECT_EQ(fs.IsLaterCellOfSheet(), c.later) << c.pages;
  }
  EXPECT_TRUE(fs.IsReduceMode());
  data.Set(SETTINGS_FIELD(SettingFlags), SettingsBit::GutterNoReduce);
  EXPECT_FALSE(fs.IsReduceMode());
  fs.settings = nullptr;
  EXPECT_FALSE(fs.IsNup());
  // Reduce mode is on when its "no reduce" bit is clear, but missing settings must not pass for a
  // clear bit, so the answer without settings is false.
  EXPECT_FALSE(fs.IsReduceMode());
}

}  // namespace
