// Cell placement and scaling of the main feature set: the N-up grid, the cell of each page by
// page order, the sheet flags, the scaling into grid, booklet and single cells, the gutter
// side rule and the poster tile clip. The layouts are kept as readable golden text
// (golden/cell_layouts.txt); ZO_UPDATE_GOLDEN=1 rewrites it after a change that was checked
// by eye. The worked examples of the layout rules are asserted directly as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FeatureSetDoubles.h"
#include "engine/MainFeatureSet.h"
#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiObjRegion.h"

namespace {

namespace field {
// Handles that pair a place in the settings record with its type. Set and Get hand them to
// WriteField and ReadField, so a test never works with raw offsets.
constexpr auto Flags = SETTINGS_FIELD(SettingFlags);
constexpr auto Duplex = SETTINGS_FIELD(DuplexFlags);
constexpr auto DuplexDirection = SETTINGS_FIELD(DuplexBinding);
constexpr auto Booklet = SETTINGS_FIELD(BookletFlags);
// Size of the custom paper in slot 0. It counts when the paper index goes past the listed papers:
// with the four that PaperDouble reports, indexes 0 to 3 are listed and 4 is this one.
constexpr auto CustomWidth = CUSTOM_PAPER_FIELD(0, width);
constexpr auto CustomHeight = CUSTOM_PAPER_FIELD(0, length);
constexpr auto DocumentPaper = SETTINGS_FIELD(PaperSizeIndex);
constexpr auto OutputPaper = SETTINGS_FIELD(PrintSizeIndex);
constexpr auto PrintSize = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto Percent = SETTINGS_FIELD(ScalingPercent);
constexpr auto Pages = SETTINGS_FIELD(NupPages);
constexpr auto Spacing = SETTINGS_FIELD(CellSpacing);
constexpr auto NupFlags = SETTINGS_FIELD(NupFlags);
constexpr auto Order = SETTINGS_FIELD(NupOrder);
constexpr auto Zoom = SETTINGS_FIELD(ScalingFactor);
constexpr auto GutterX = SETTINGS_FIELD(GutterA);
constexpr auto GutterY = SETTINGS_FIELD(GutterB);
constexpr auto Binding = SETTINGS_FIELD(BindingEdge);
constexpr auto Binding2 = SETTINGS_FIELD(BindingWord2);
}  // namespace field


// The job as cell placement sees it: the page flags word clear and the output paper not a
// listed one until a test says otherwise.
struct JobDouble : fsdouble::RecordingJob {
  JobDouble() {
    sheetFlags = 0;
    listedPaper = false;
  }
};

// The printer data's answers that cell placement reads: the model record (dot unit 600, the
// binding-edge flag), the document paper record, the number of paper records and the
// printable-area origin. The document paper is A4: 2100 x 2970 tenths of a millimetre,
// printable 4760 x 6816 dots portrait (6816 x 4760 landscape).
class PaperDouble : public CPrinterData {
 public:
  PaperDouble() {
    // The dot unit turns inches into dots, so the 0.5 inch gutter used below becomes 300 dots. It
    // is also the resolution in which the printable sizes of the paper record are given.
    WriteField(model.data(), modelrec::Model::DpiX, uint16_t{600});
    WriteField(model.data(), modelrec::Model::DpiY, uint16_t{600});
    SetPaper(2100, 2970, 4760, 6816);
  }
  // The landscape printable size is the portrait one with its axes exchanged. Width and length
  // stay in tenths of a millimetre and are stored once, for portrait.
  void SetPaper(uint16_t width, uint16_t length, uint16_t printableWidth, uint16_t printableLength) {
    WriteField(paper.data(), modelrec::Paper::Width, width);
    WriteField(paper.data(), modelrec::Paper::Length, length);
    WriteField(paper.data(), modelrec::Paper::PortraitWidth, printableWidth);
    WriteField(paper.data(), modelrec::Paper::PortraitLength, printableLength);
    WriteField(paper.data(), modelrec::Paper::LandscapeWidth, printableLength);
    WriteField(paper.data(), modelrec::Paper::LandscapeLength, printableWidth);
  }
  // Writes the whole flag word, so every other flag in it becomes 0 whichever way the switch goes.
  void SetBindingEdgeSupported(bool on) {
    WriteField(model.data(), modelrec::Model::FlagsF, on ? modelrec::ModelBit::BindingEdges : 0u);
  }

  ModelRecord* GetModelInfo() override { return reinterpret_cast<ModelRecord*>(model.data()); }
  // A null answer stands for a document paper without a record; FitToDocumentAspect then has no
  // ratio to use and gives the box back unchanged.
  ModelCapabilityRecord* GetCurrentPageSize() override {
    return hasPaper ? reinterpret_cast<ModelCapabilityRecord*>(paper.data()) : nullptr;
  }
  int CountCapabilities(uint16_t category) override { return category == modelrec::kCatPaper ? paperCount : 0; }
  bool GetPrintableOffset(int32_t out[2], int32_t) override {
    out[0] = origin[0];
    out[1] = origin[1];
    return true;
  }

  // Both records start as zero bytes, so a field that the constructor leaves alone reads as 0. The
  // vectors are not resized afterwards, which keeps the pointers handed out above valid for as
  // long as the double lives.
  std::vector<uint8_t> model = std::vector<uint8_t>(512);
  std::vector<uint8_t> paper = std::vector<uint8_t>(modelrec::Paper::kSize);
  int paperCount = 4;
  // The margin that centres the printable area on the sheet: (4960 - 4760) / 2 = 100 and (7016 -
  // 6816) / 2 = 100.
  int32_t origin[2] = {100, 100};
  bool hasPaper = true;
};

// The golden text contains this form, so a change of the punctuation here changes every layout
// line of the golden file and the literals compared in the tests.
std::string Rect(const RECT& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

// Wires one feature set to a job, printer data, settings and DEVMODE that the fixture owns. The
// test framework builds a new fixture for each test, so settings do not leak between tests, but
// inside one test each value stays until it is set again.
class CellPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    devMode.dmSize = sizeof(DEVMODEW);
    devMode.dmOrientation = 1;
    devMode.dmPrintQuality = 600;
    job.printerData = &data;
    fs.job = &job;
    fs.settings = &record;
    fs.devMode = &devMode;
    // The base state is one page per sheet at 100 percent on the document's own paper. Everything
    // not set here is 0 from the initialisers: no gutter, no spacing, order code 0, simplex.
    Set(field::Pages, 1);
    Set(field::Percent, 100);
    Set(field::Zoom, 1.0f);
    Set(field::PrintSize, SettingsBit::PrintSizeIsPaper);
  }

  // The value parameter takes no part in template deduction, so T comes from the field alone.
  // Set(field::Pages, 1) therefore converts the int to the field's type instead of failing on two
  // different deductions.
  template <class T>
  void Set(TypedField<T> f, std::type_identity_t<T> value) {
    WriteField(&record, f, value);
  }
  template <class T>
  T Get(TypedField<T> f) {
    return ReadField(&record, f);
  }

  // One logical page as the page engine hands it over: the transform holds the zoom factor
  // and the offsets the engine chose; sheet and printable sizes come as the printer data
  // gives them.
  void Place(SIZE sheet, SIZE printable, int32_t gx = 0, int32_t gy = 0, int32_t x = 0, int32_t y = 0) {
    // PlaceCell changes scale, offsets and flags in place, so each call starts from a fresh
    // transform; otherwise two calls in a row would scale twice. Clearing comes before the grid is
    // asked as well, because a quarter-turn flag left in the transform would exchange columns and
    // rows.
    job.transform = {};
    job.transform.scale = Get(field::Zoom);
    job.transform.offsetX = x;
    job.transform.offsetY = y;
    const bool nup = fs.IsNup();
    // A single page passes 0 as its orientation, an N-up page the one in the DEVMODE. The cell
    // rectangle is written to fs.cellRect, where Placement and the tests read it together with
    // placedRect.
    fs.PlaceCell(sheet, nup, false, false, gx, gy, nup ? devMode.dmOrientation : 0, &job.transform, printable,
                 fs.GetGridColumns(), fs.GetGridRows(), &fs.cellRect);
  }

  // One line with all results of the last Place or PlaceCell. The scale is printed with six
  // decimals, so a smaller float difference does not disturb the golden comparison.
  std::string Placement() {
    char text[200];
    std::snprintf(text, sizeof text, "scale %.6f flags %u offset (%d,%d) cell %s placed %s", job.transform.scale,
                  job.transform.flags, job.transform.offsetX, job.transform.offsetY, Rect(fs.cellRect).c_str(),
                  Rect(fs.placedRect).c_str());
    return text;
  }

  // Page numbers (1-based) in each cell of the grid, row by row; "." for an empty cell and
  // "a+b" where two pages share one.
  std::string OrderPicture(uint16_t code) {
    // The order code and the last cell index remain set after the call. A caller that goes on to
    // place pages has to set both again, as Orders and Sheet do.
    Set(field::Order, code);
    const int32_t c = fs.GetGridColumns(), r = fs.GetGridRows();
    std::map<std::pair<int, int>, std::string> cells;
    // Runs over the cells of the grid rather than the pages setting, because a count without a
    // grid of its own, such as 3, gives 1 x 1 and so one page.
    for (int32_t i = 0; i < c * r; ++i) {
      fs.cellIndex = i;
      std::string& cell = cells[{fs.GetCellRow(), fs.GetCellColumn()}];
      // A second page in the same cell is appended, not overwritten: pages 1 and 3 in one cell
      // read "1+3", and the cell that was missed shows as ".".
      cell += (cell.empty() ? "" : "+") + std::to_string(i + 1);
    }
    std::string out;
    for (int32_t row = 0; row < r; ++row) {
      if (row) out += " /";
      for (int32_t col = 0; col < c; ++col) {
        auto it = cells.find({row, col});
        const std::string cell = it == cells.end() ? "." : it->second;
        // One-character cells get two blanks and longer ones get one, so columns line up for page
        // numbers up to 99.
        out += (cell.size() < 2 ? "  " : " ") + cell;
      }
    }
    return out;
  }

  JobDouble job;
  PaperDouble data;
  DEVMODEW devMode = {};
  DriverSettingsRecord record = {};
  // Declared after the objects it points to, so it is destroyed before them and its pointers stay
  // valid to the end.
  CMainFeatureSet fs;
};

// 3 is in the list as a count that has no grid: it falls back to a single cell, as the grid test
// shows.
const uint16_t kPagesPerSheet[] = {1, 2, 3, 4, 6, 9, 12, 16, 25};

TEST_F(CellPlacement, GridFollowsEffectiveOrientation) {
  // A quarter turn exchanges columns and rows just as the other orientation does, and the two
  // cancel out. Two pages give 2 x 1 in portrait, 1 x 2 in landscape or in turned portrait, and 2
  // x 1 again in turned landscape.
  struct Case {
    uint16_t pages;
    short orientation;
    bool turned;
    int32_t columns, rows;
  } cases[] = {
      {2, 1, false, 2, 1}, {2, 2, false, 1, 2}, {2, 1, true, 1, 2}, {2, 2, true, 2, 1},
      {6, 1, false, 3, 2}, {6, 2, false, 2, 3}, {12, 1, false, 4, 3}, {12, 2, false, 3, 4},
      {9, 2, false, 3, 3}, {3, 1, false, 1, 1}, {0, 1, false, 1, 1},
  };
  for (const Case& c : cases) {
    Set(field::Pages, c.pages);
    devMode.dmOrientation = c.orientation;
    job.transform.flags = c.turned ? uint32_t{kPageTransformQuarterTurn} : 0u;
    EXPECT_EQ(fs.GetGridColumns(), c.columns) << c.pages << " pages, orientation " << c.orientation;
    EXPECT_EQ(fs.GetGridRows(), c.rows) << c.pages << " pages, orientation " << c.orientation;
  }
  // Without a DEVMODE, and then without settings, the grid is a single cell and the page is in
  // column 0, row 0. The DEVMODE is put back before the second half so that each null is tried
  // alone.
  fs.devMode = nullptr;
  EXPECT_EQ(fs.GetGridColumns(), 1);
  EXPECT_EQ(fs.GetGridRows(), 1);
  fs.settings = nullptr;
  fs.devMode = &devMode;
  EXPECT_EQ(fs.GetGridColumns(), 1);
  EXPECT_EQ(fs.GetGridRows(), 1);
  EXPECT_EQ(fs.GetCellColumn(), 0);
  EXPECT_EQ(fs.GetCellRow(), 0);
}

TEST_F(CellPlacement, OrderCodeExamples) {
  struct Case {
    uint16_t code;
    // Traced on the 2 x 2 grid: code 1 starts at the top right, code 4 goes down before it goes
    // right, so its second page is in row 1, and code 9 starts at the bottom left. Codes 13 and
    // 200 lie past the last order code, 12, and yield the first cell even for a later page.
    int32_t index, column, row;
  } cases[] = {{1, 0, 1, 0}, {4, 1, 0, 1}, {9, 0, 0, 1}, {13, 3, 0, 0}, {200, 2, 0, 0}};
  Set(field::Pages, 4);
  for (const Case& c : cases) {
    Set(field::Order, c.code);
    fs.cellIndex = c.index;
    EXPECT_EQ(fs.GetCellColumn(), c.column) << "code " << c.code << " index " << c.index;
    EXPECT_EQ(fs.GetCellRow(), c.row) << "code " << c.code << " index " << c.index;
  }
}

// Every page of a full sheet gets its own cell for every order code on every grid; codes 2
// and 3 once put pages 1 and 3 of a 2 x 2 sheet into one cell.
TEST_F(CellPlacement, EveryPageOfASheetHasItsOwnCell) {
  for (uint16_t pages : kPagesPerSheet) {
    // Both orientations are needed because the grids that are not square differ: 6 pages are 3 x 2
    // in one and 2 x 3 in the other.
    for (short orientation : {1, 2}) {
      Set(field::Pages, pages);
      devMode.dmOrientation = orientation;
      const int32_t c = fs.GetGridColumns(), r = fs.GetGridRows();
      for (uint16_t code = 0; code <= 12; ++code) {
        Set(field::Order, code);
        // A set keeps equal cells once, so two pages in one cell leave it smaller than the grid.
        // Together with the range check, a full count means that each cell is used exactly once.
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t i = 0; i < c * r; ++i) {
          fs.cellIndex = i;
          const int32_t col = fs.GetCellColumn(), row = fs.GetCellRow();
          EXPECT_TRUE(col >= 0 && col < c && row >= 0 && row < r);
          seen.insert({col, row});
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c * r)) << "code " << code << " on " << c << "x" << r;
      }
    }
  }
}

// On a grid of one row or one column codes 2 and 3 give the cells of codes 0 and 9, as the
// orders offered for two pages per sheet always did.
TEST_F(CellPlacement, OrderCodesTwoAndThreeOnOneRowOrColumn) {
  Set(field::Pages, 2);
  // Two pages give one row of two cells in portrait and one column of two in landscape, so this
  // covers both shapes of the title.
  for (short orientation : {1, 2}) {
    devMode.dmOrientation = orientation;
    for (auto [code, same] : {std::pair<uint16_t, uint16_t>{2, 0}, {3, 9}}) {
      EXPECT_EQ(OrderPicture(code), OrderPicture(same)) << "code " << code << " orientation " << orientation;
    }
  }
}

TEST_F(CellPlacement, SheetFlagsPerCell) {
  Set(field::Pages, 4);
  const SIZE sheet = {4960, 7016}, printable = {4760, 6816};
  // Four pages fill a sheet, so cell index 0 starts it and 3 ends it. Index 4 is the first page of
  // the next sheet and counts as a start again.
  const char* expected[] = {"starts", "-", "-", "ends", "starts", "-"};
  for (int32_t i = 0; i < 6; ++i) {
    fs.cellIndex = i;
    // Both edge flags are set on entry, so the test also sees that PlaceCell clears the ones that
    // do not apply. The orientation and the pending bit are there to prove that it leaves the rest
    // of the word alone.
    job.sheetFlags = kSheetStarts | kSheetEnds | (1u << kSheetOrientationShift) | kSheetPending;
    Place(sheet, printable);
    const uint32_t f = job.sheetFlags;
    std::string got = (f & kSheetStarts) ? "starts" : (f & kSheetEnds) ? "ends" : "-";
    // Without this step a word with both flags would pass as "starts", because the line above
    // looks at that flag first.
    if ((f & kSheetStarts) && (f & kSheetEnds)) got = "both";
    EXPECT_EQ(got, expected[i]) << "cell index " << i;
    // The mask 0xF0 covers the orientation bits, and orientation 1 shifted into them reads 0x10.
    EXPECT_EQ(f & (0xF0 | kSheetPending), 0x10u | kSheetPending) << "other bits are kept";
  }
  Set(field::Pages, 1);
  job.sheetFlags = kSheetStarts | kSheetEnds;
  Place(sheet, printable);
  EXPECT_EQ(job.sheetFlags, kSheetStarts | kSheetEnds) << "one page per sheet leaves the job's flags";
}

TEST_F(CellPlacement, CellRectanglesArePitched25Pixels) {
  Set(field::Pages, 4);
  const SIZE sheet = {4960, 7016}, printable = {4800, 6800};
  fs.cellIndex = 0;
  Place(sheet, printable);
  // The two columns share 4773 dots here, and 4773 / 2 is 2386 rounded down. The next cell begins
  // 25 dots after that width, at 2386 + 25 = 2411.
  EXPECT_EQ(Rect(fs.cellRect), "(0,0)-(2386,3386)");
  fs.cellIndex = 1;
  Place(sheet, printable);
  EXPECT_EQ(fs.cellRect.left, 2411);
  EXPECT_EQ(fs.cellRect.right - fs.cellRect.left, 2386);

  // Reduce mode: the cells share the width less the gutter and move by it on a front side.
  Place(sheet, printable, 300, 0);
  // The gutter is taken from the shared width before it is divided: (4773 - 300) / 2 = 2236. The
  // second cell then starts at 2236 + 25 + 300 = 2561. The job is simplex, so every page counts as
  // a front side and moves by plus the gutter.
  EXPECT_EQ(fs.cellRect.right - fs.cellRect.left, (4773 - 300) / 2);
  EXPECT_EQ(fs.cellRect.left, (4773 - 300) / 2 + 25 + 300);
}

TEST_F(CellPlacement, SpacingShrinksToNinetyPercentAndMovesByHalfAGap) {
  Set(field::Pages, 4);
  const SIZE sheet = {4960, 7016}, printable = {4760, 6816};
  // With the printable origin at 0 the first page starts at x = 0, so the offset seen after the
  // spacing is the half gap and nothing else.
  data.origin[0] = data.origin[1] = 0;
  fs.cellIndex = 0;
  Place(sheet, printable);
  const float s = job.transform.scale;
  const int32_t x0 = job.transform.offsetX, y0 = job.transform.offsetY;
  // The x axis gives 4760 / 4960 / 2 = 0.4798 and the y axis 6816 / 7016 / 2 = 0.4857. The smaller
  // one is used for both axes, so the page keeps its shape and fits its cell.
  EXPECT_FLOAT_EQ(s, 4760.0f / 4960 / 2) << "the x axis limits";
  EXPECT_EQ(x0, 0);

  Set(field::Spacing, 100);
  Place(sheet, printable);
  EXPECT_FLOAT_EQ(job.transform.scale, s * 0.9f);
  // The gap is a tenth of the page at the scale before shrinking: 0.4798 x 476 = 228.4, rounded to
  // 228, so the page moves by 114 across. Downwards it is 327 and the move is 163. Halving an odd
  // gap drops the remainder.
  const int32_t gapX = static_cast<int32_t>(s * 4760 * 0.1 + 0.5);
  const int32_t gapY = static_cast<int32_t>(s * 6816 * 0.1 + 0.5);
  EXPECT_EQ(job.transform.offsetX, x0 + gapX / 2);
  EXPECT_EQ(job.transform.offsetY, y0 + gapY / 2);
}

TEST_F(CellPlacement, SingleCellAtFullSize) {
  const SIZE sheet = {4960, 7016}, printable = {4760, 6816};
  Set(field::DocumentPaper, 2);
  Set(field::OutputPaper, 2);
  Set(field::Zoom, 0.5f);
  Place(sheet, printable, 0, 0, 30, 40);
  // The placed rectangle is the full printable size at the engine's offset, 30 + 4760 and 40 +
  // 6816, without the zoom. The cell rectangle does use the zoom, and on the sheet size instead:
  // 30 + 4960 / 2 = 2510 and 40 + 7016 / 2 = 3548.
  EXPECT_EQ(Rect(fs.placedRect), "(30,40)-(4790,6856)");
  EXPECT_EQ(Rect(fs.cellRect), "(30,40)-(2510,3548)");
  EXPECT_FLOAT_EQ(fs.cellScale, 0.5f);
}

// Fit to another paper: a document narrower than the printable area is centred across it.
TEST_F(CellPlacement, SingleCellCentresANarrowerDocument) {
  Set(field::PrintSize, 0);
  Set(field::DocumentPaper, 1);
  Set(field::OutputPaper, 3);
  // The printable area is square, so the height of the portrait document limits the fit. It fills
  // all 6816 dots downwards and leaves room only across.
  const SIZE sheet = {7016, 9921}, printable = {6816, 6816};
  Place(sheet, printable);
  // The fitted width is 4760 dots, so the page is moved by (6816 - 4760) / 2 = 1028. Place cleared
  // the flags and offsets before the call, so both the offset and its flag come from PlaceCell.
  const double fitted = 6816.0 * 4760 / 6816;
  EXPECT_EQ(job.transform.offsetX, static_cast<int32_t>((6816 - fitted) / 2));
  EXPECT_EQ(job.transform.offsetY, 0);
  EXPECT_EQ(job.transform.flags & kPageTransformOffset, kPageTransformOffset);
  EXPECT_EQ(fs.placedRect.right - fs.placedRect.left, static_cast<int32_t>(fitted));
}

TEST_F(CellPlacement, FitToDocumentAspect) {
  struct Case {
    bool turned;
    short orientation;
    bool custom;
    double width, height;  // the fit of a 1000 x 1000 box
  } cases[] = {
      {false, 1, false, 1000.0 * 4760 / 6816, 1000}, {false, 2, false, 1000, 1000.0 * 4760 / 6816},
      {true, 1, false, 1000, 1000.0 * 4760 / 6816},  {true, 2, false, 1000.0 * 4760 / 6816, 1000},
      {false, 1, true, 500, 1000},                   {false, 2, true, 1000, 500},
      {true, 1, true, 1000, 500},                    {true, 2, true, 500, 1000},
  };
  Set(field::CustomWidth, 2000);
  Set(field::CustomHeight, 4000);
  for (const Case& c : cases) {
    job.transform.flags = c.turned ? uint32_t{kPageTransformQuarterTurn} : 0u;
    devMode.dmOrientation = c.orientation;
    // Index 4 equals the number of listed papers and so selects the custom paper; index 0 takes
    // the paper record.
    Set(field::DocumentPaper, c.custom ? 4 : 0);
    double w = 0, h = 0;
    fs.FitToDocumentAspect(1000, 1000, &w, &h);
    EXPECT_NEAR(w, c.width, 1e-9) << "turned " << c.turned << " orientation " << c.orientation << " custom " << c.custom;
    EXPECT_NEAR(h, c.height, 1e-9) << "turned " << c.turned << " orientation " << c.orientation << " custom " << c.custom;
  }
  // A custom index without a custom size takes the record; no record leaves the box.
  Set(field::CustomHeight, 0);
  devMode.dmOrientation = 1;
  job.transform.flags = 0;
  double w = 0, h = 0;
  fs.FitToDocumentAspect(1000, 1000, &w, &h);
  EXPECT_NEAR(w, 1000.0 * 4760 / 6816, 1e-9);
  data.hasPaper = false;
  // The box differs from the earlier ones, so results left over in w and h could not pass the next
  // two checks.
  fs.FitToDocumentAspect(800, 600, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

TEST_F(CellPlacement, GutterReduction) {
  // Starts at 0, so the 1.0 expected next must have been written by the call.
  double g = 0;
  fs.GetGutterReduction(&g);
  EXPECT_EQ(g, 1.0) << "no gutter";
  Set(field::GutterX, 0.5);
  fs.GetGutterReduction(&g);
  // Half an inch at 600 dots per inch is 300 dots, taken from the 4760 printable dots across: a
  // factor of about 0.937.
  EXPECT_DOUBLE_EQ(g, 1.0 - 300.0 / 4760);
  // A sixth of an inch is 100 dots of 6816, a factor of about 0.985. The x factor is smaller and
  // is used for the whole page, so that both gutters fit without distorting it.
  Set(field::GutterY, 1.0 / 6);
  fs.GetGutterReduction(&g);
  EXPECT_DOUBLE_EQ(g, 1.0 - 300.0 / 4760) << "the smaller factor";
  devMode.dmOrientation = 2;
  fs.GetGutterReduction(&g);
  // The same 300 dots now count against 6816, which gives about 0.956. The y factor, 1 - 100 /
  // 4760 or about 0.979, is still the larger one.
  EXPECT_DOUBLE_EQ(g, 1.0 - 300.0 / 6816) << "landscape printable sizes";
  Set(field::Flags, SettingsBit::GutterNoReduce);
  fs.GetGutterReduction(&g);
  EXPECT_EQ(g, 1.0) << "shift mode does not reduce";
  Set(field::Flags, 0);
  Set(field::Pages, 4);
  fs.GetGutterReduction(&g);
  EXPECT_EQ(g, 1.0) << "N-up does not reduce";
  job.printerData = nullptr;
  fs.GetGutterReduction(&g);
  EXPECT_EQ(g, 1.0);
}

TEST_F(CellPlacement, DocumentPaperSizes) {
  SIZE paper, printable;
  fs.GetDocumentPaperSizes(&paper, &printable);
  // The record is in tenths of a millimetre and an inch has 254 of them. MulDiv rounds to the
  // nearest dot: 2100 x 600 / 254 = 4960.6 becomes 4961.
  EXPECT_EQ(paper.cx, MulDiv(2100, 600, 254));
  EXPECT_EQ(paper.cy, MulDiv(2970, 600, 254));
  EXPECT_EQ(printable.cx, 4760);
  EXPECT_EQ(printable.cy, 6816);
  devMode.dmOrientation = 2;
  devMode.dmPrintQuality = 300;
  fs.GetDocumentPaperSizes(&paper, &printable);
  EXPECT_EQ(paper.cx, MulDiv(2970, 300, 254));
  // Printable sizes are stored in dots at 600 and are converted to the print quality: 6816 x 300 /
  // 600 = 3408 and 4760 x 300 / 600 = 2380. Landscape takes the landscape pair of the record.
  EXPECT_EQ(printable.cx, 3408);
  EXPECT_EQ(printable.cy, 2380);
}

// The N-up gutter side rule: which way a cell moves for the gutter (x only here).
TEST_F(CellPlacement, GutterSideRule) {
  enum Case_ { kSimplex, kFront, kBack };
  struct Case {
    bool binding;
    uint8_t choice;
    int sideCase;
    bool listed, longEdge;
    uint16_t edgeA, edgeC;
    int32_t shift;  // +1 plus, -1 minus
  } cases[] = {
      {false, 0, kSimplex, false, true, 0, 0, +1}, {false, 0, kFront, false, true, 0, 0, +1},
      {false, 0, kBack, false, true, 0, 0, -1},    {true, 0, kFront, true, true, 0, 0, +1},
      {true, 0, kFront, false, true, 0, 0, -1},    {true, 0, kBack, false, true, 0, 0, +1},
      {true, 0, kBack, false, false, 0, 0, -1},    {true, 1, kSimplex, false, true, 0, 0, -1},
      {true, 1, kFront, false, true, 0, 0, +1},    {true, 1, kBack, true, true, 0, 0, +1},
      {true, 2, kBack, false, true, 0, 0, +1},     {true, 2, kBack, false, false, 0, 0, -1},
      {true, 3, kFront, false, true, 0, 0, -1},    {true, 3, kBack, false, false, 0, 0, +1},
      {true, 4, kFront, true, true, 2, 0, +1},     {true, 4, kFront, true, true, 1, 0, -1},
      {true, 4, kBack, true, true, 1, 0, +1},      {true, 4, kBack, true, false, 3, 0, +1},
      {true, 4, kSimplex, false, true, 0, 2, +1},  {true, 4, kBack, false, false, 0, 1, +1},
      {true, 4, kBack, false, true, 0, 1, -1},     {true, 7, kBack, false, true, 0, 0, -1},
  };
  Set(field::Pages, 4);
  // Shift mode moves the page by the full gutter without reducing it, so the offset differs from
  // x0 by the shift alone.
  Set(field::Flags, SettingsBit::GutterNoReduce);
  data.SetBindingEdgeSupported(true);
  const SIZE sheet = {4960, 7016}, printable = {4760, 6816};
  fs.cellIndex = 0;
  Place(sheet, printable);
  // The offset without a gutter, from which the moves of all cases are measured.
  const int32_t x0 = job.transform.offsetX;
  for (const Case& c : cases) {
    // Frame code 1 with nupGutterSwapped clear takes edge code A (listed) or C (other).
    Set(field::Binding, static_cast<uint16_t>(c.choice | (c.binding ? 0x200 : 0) | (1 << 10) | (c.edgeA << 12)));
    // With frame code 1 the low part of this word is edge code C, which counts when the paper is
    // not a listed one.
    Set(field::Binding2, c.edgeC);
    Set(field::Duplex, c.sideCase == kSimplex ? 0 : 1);
    // Duplex direction 2 binds on the long edge and 3 on the short edge; the table's longEdge
    // column chooses between them.
    Set(field::DuplexDirection, c.longEdge ? 2 : 3);
    job.listedPaper = c.listed;
    fs.pageCounter = c.sideCase == kBack ? 5 : 1;  // side 2 or side 1 of 4 pages per sheet
    Place(sheet, printable, 300, 0);
    EXPECT_EQ(job.transform.offsetX - x0, 300 * c.shift)
        << "binding " << c.binding << " choice " << int(c.choice) << " case " << c.sideCase << " listed "
        << c.listed << " long edge " << c.longEdge;
    EXPECT_EQ(fs.cellRect.left, 300 * c.shift) << "the cell moves with the page";
  }
  // GridTurned counts like a listed paper; nupGutterSwapped picks edge code B (listed) or D.
  Set(field::Duplex, 1);
  Set(field::DuplexDirection, 2);
  fs.pageCounter = 1;
  job.listedPaper = false;
  Set(field::Binding, 0x200 | (1 << 10));
  // In the table this same setting, choice 0 on a front side of an unlisted paper, moved the cell
  // by minus 300. The turned grid alone changes it to plus 300.
  Set(field::NupFlags, SettingsBit::CellsTurned);
  Place(sheet, printable, 300, 0);
  EXPECT_EQ(fs.cellRect.left, 300) << "choice 0, front side, GridTurned";
  Set(field::NupFlags, 0);
  // Binding flag, choice 4, frame code 1 and edge code A = 2, which leaves edge code B at 0.
  Set(field::Binding, 0x200 | 4 | (1 << 10) | (2 << 12));
  Set(field::Binding2, 2);  // C = 2, D = 0
  // With the swap on, codes B and D are read. Both are 0 here, yet the unlisted paper moves the
  // cell to the left and the listed one to the right, so the sign depends on the kind of paper as
  // well as on the code.
  fs.nupGutterSwapped = true;
  Place(sheet, printable, 300, 0);
  EXPECT_EQ(fs.cellRect.left, -300) << "edge code D decides";
  job.listedPaper = true;
  Place(sheet, printable, 300, 0);
  EXPECT_EQ(fs.cellRect.left, 300) << "edge code B (0) decides";
  fs.nupGutterSwapped = false;
  job.listedPaper = false;

  // Reduce mode: the minus shift leaves the page where it is.
  Set(field::Flags, 0);
  Set(field::Binding, 0);
  Set(field::Duplex, 1);
  // Page 5 at four pages per sheet lies on side 2. In shift mode this would give minus 300; in
  // reduce mode the cell remains at 0.
  fs.pageCounter = 5;
  Place(sheet, printable, 300, 0);
  EXPECT_EQ(fs.cellRect.left, 0);
  // Manual duplex: pages after the sheet counter are front sides.
  Set(field::Duplex, 2);
  Set(field::Flags, SettingsBit::GutterNoReduce);
  // The page counter is still 5. It lies past a sheet counter of 4, so the page is a front side
  // and moves by plus 300. With the counter at 5 the page is no longer past it and follows the
  // back side rule.
  job.sheetCounter = 4;
  Place(sheet, printable, 300, 0);
  EXPECT_EQ(fs.cellRect.left, 300);
  job.sheetCounter = 5;
  Place(sheet, printable, 300, 0);
  EXPECT_EQ(fs.cellRect.left, -300);
}

// Poster tile clip of the three kinds of region.
class RegionDouble : public CApiObjRegion {
 public:
  // The kind decides which of the queries below answer. With kNone the region is neither a
  // rectangle nor a path and has no data, so there is nothing to clip.
  enum Kind { kNone, kRect, kPath, kList } kind = kNone;
  RECT rect = {};
  RECT pathBox = {};
  std::vector<uint8_t> list;
  // Counters for SetRects and GetHandle, so a test can tell a region that was set again from one
  // that was changed through a pointer.
  int setRects = 0, handles = 0;

  // Builds the block in the platform's layout: the header, then the rectangles one after another.
  // The bounds are given by the caller and not computed, which lets a test see whether clipping
  // touches them.
  void MakeList(std::vector<RECT> rects, RECT bounds) {
    kind = kList;
    list.assign(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT), 0);
    auto* data = reinterpret_cast<RGNDATA*>(list.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.rcBound = bounds;
    std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  }
  // Reads from the live block, so it shows what the clip wrote there. The cast is valid because
  // MakeList put plain RECT values in the buffer.
  RECT ListRect(size_t i) { return reinterpret_cast<RECT*>(reinterpret_cast<RGNDATA*>(list.data())->Buffer)[i]; }

  HRGN GetHandle() override {
    ++handles;
    return nullptr;
  }
  int32_t GetBox(RECT* box) override {
    *box = kind == kPath ? pathBox : rect;
    return 1;
  }
  void Scale(float) override {}
  void Offset(int32_t, int32_t) override {}
  void SetBandOffset(int32_t) override {}
  bool IsRectangle() override { return kind == kRect; }
  bool IsPath() override { return kind == kPath; }
  // Hands out the member itself, not a copy, so a caller can change the rectangle without going
  // through SetRects.
  RECT* GetRectangle() override { return kind == kRect ? &rect : nullptr; }
  RGNDATA* GetRegionData() override { return kind == kList ? reinterpret_cast<RGNDATA*>(list.data()) : nullptr; }
  void* GetPathPoints() override { return nullptr; }
  uint32_t GetRectCount() override { return kind == kRect ? 1 : 0; }
  void ConvertPathPoints() override {}
  bool ReplayPath(HDC) override { return false; }
  CApiObjPath* GetPath() override { return nullptr; }
  // Keeps the bounds and drops the rectangle list. The region becomes a rectangle whatever it was
  // before, which is how a path ends up as its clipped box.
  bool SetRects(const RECT* bounds, uint32_t, const RECT*) override {
    ++setRects;
    kind = kRect;
    rect = *bounds;
    return true;
  }
  bool SetPath(uint32_t, uint32_t, uint32_t, const void*) override { return false; }
  void ApplyPageTransform(const PageTransform*) override {}
  void DeleteHandle() override {}
  void Rotate(int32_t) override {}
  SpanNode* GetSpans(int32_t) override { return nullptr; }
  bool ContainsPoint(int32_t, int32_t) override { return false; }
};

// The poster member on its fixed tile; rectangles meet as a plain intersection, empty when
// they do not overlap.
class PosterDouble : public fsdouble::PosterDouble {
 public:
  bool IntersectRects(RECT* out, const RECT* a, const RECT* b) override {
    *out = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch have no area and count as empty too. The reset to zeros gives
    // the "(0,0)-(0,0)" that the tests expect and makes the return value below false.
    if (out->left >= out->right || out->top >= out->bottom) *out = {};
    return out->right != 0;
  }
};

// Halves the frame, as a security package printing at a reduced size would.
using fsdouble::SecurityDouble;

TEST_F(CellPlacement, PosterTileClip) {
  PosterDouble poster;
  fs.poster = &poster;

  RegionDouble rect;
  rect.kind = RegionDouble::kRect;
  // The fixed tile reaches from (1000,1000) to (3000,4000). The left edge is raised from 500 to
  // 1000 and the bottom lowered from 5000 to 4000; top and right already lie inside.
  rect.rect = {500, 2000, 2000, 5000};
  fs.ClipToPosterTile(&rect);
  EXPECT_EQ(Rect(rect.rect), "(1000,2000)-(2000,4000)");
  EXPECT_EQ(rect.setRects, 1);
  EXPECT_EQ(rect.handles, 1);

  RegionDouble apart;
  apart.kind = RegionDouble::kRect;
  // Ends at 500, before the tile begins at 1000, so nothing is left of it.
  apart.rect = {0, 0, 500, 500};
  fs.ClipToPosterTile(&apart);
  EXPECT_EQ(Rect(apart.rect), "(0,0)-(0,0)") << "emptied in place";
  EXPECT_EQ(apart.setRects, 0) << "an empty result is not set again";

  RegionDouble path;
  path.kind = RegionDouble::kPath;
  // A path is clipped by its bounding box, not by its outline: 3500 is cut to 3000 across and 4500
  // to 4000 down, and the result replaces the path as a plain rectangle.
  path.pathBox = {2500, 3500, 3500, 4500};
  fs.ClipToPosterTile(&path);
  EXPECT_TRUE(path.IsRectangle());
  EXPECT_EQ(Rect(path.rect), "(2500,3500)-(3000,4000)");
  EXPECT_EQ(path.handles, 1);

  RegionDouble list;
  // One rectangle crosses the tile's corner, one lies inside and one is to the right of it. Each
  // is clipped where it stands in the list. The one that misses the tile stays as an empty entry,
  // so the count remains 3, and the bounds keep their old value.
  list.MakeList({{0, 0, 1500, 1500}, {2000, 2000, 2500, 2500}, {3500, 0, 4000, 500}}, {0, 0, 4000, 2500});
  fs.ClipToPosterTile(&list);
  EXPECT_EQ(Rect(list.ListRect(0)), "(1000,1000)-(1500,1500)");
  EXPECT_EQ(Rect(list.ListRect(1)), "(2000,2000)-(2500,2500)");
  EXPECT_EQ(Rect(list.ListRect(2)), "(0,0)-(0,0)");
  EXPECT_EQ(Rect(reinterpret_cast<RGNDATA*>(list.list.data())->rdh.rcBound), "(0,0)-(4000,2500)");
  EXPECT_EQ(reinterpret_cast<RGNDATA*>(list.list.data())->rdh.nCount, 3u);

  SecurityDouble security;
  fs.securityPkg = &security;
  RegionDouble scaled;
  scaled.kind = RegionDouble::kRect;
  // Larger than the tile on the right and bottom, so the result is the frame itself: half of
  // (1000,1000)-(3000,4000).
  scaled.rect = {0, 0, 4000, 4000};
  fs.ClipToPosterTile(&scaled);
  EXPECT_EQ(Rect(scaled.rect), "(500,500)-(1500,2000)") << "the frame scaled by the security package";

  RegionDouble none;
  fs.ClipToPosterTile(&none);
  EXPECT_EQ(none.setRects, 0);
  fs.poster = nullptr;
  // With no poster there is no tile to clip against; the check is that the call returns.
  fs.ClipToPosterTile(&scaled);
}

// Turned pages get their orientation and GridTurned back.
TEST_F(CellPlacement, TurnedPageRestoresOrientationAndGridFlag) {
  Set(field::Pages, 4);
  devMode.dmOrientation = 1;  // the engine laid the landscape page out in the sheet's portrait
  job.transform = {};
  job.transform.scale = 1.0f;
  job.transform.flags = kPageTransformQuarterTurn;
  // The orientation argument is 2 while the DEVMODE says 1, and the call has to write the 2 back.
  // The turned-grid bit is clear before the call, since the record starts as zeros, so finding it
  // set proves that PlaceCell put it there.
  fs.PlaceCell({4960, 7016}, true, true, true, 0, 0, 2, &job.transform, {4760, 6816}, 2, 2, &fs.cellRect);
  EXPECT_EQ(devMode.dmOrientation, 2);
  EXPECT_EQ(Get(field::NupFlags) & SettingsBit::CellsTurned, SettingsBit::CellsTurned);
}

// The golden layouts: every section is produced from the settings it names.
class CellLayouts : public CellPlacement {
 protected:
  // Collects the sections in the order in which they are produced. MatchGolden compares line by
  // line, so moving or adding a section shifts every line after it.
  std::ostringstream out;

  void Grids() {
    out << "[grid] pages per sheet: columns x rows for portrait, landscape, portrait turned, landscape turned\n";
    for (uint16_t pages : kPagesPerSheet) {
      Set(field::Pages, pages);
      char text[80];
      std::snprintf(text, sizeof text, "pages %2u:", pages);
      out << text;
      for (auto [orientation, turned] : {std::pair<short, bool>{1, false}, {2, false}, {1, true}, {2, true}}) {
        devMode.dmOrientation = orientation;
        job.transform.flags = turned ? uint32_t{kPageTransformQuarterTurn} : 0u;
        out << "  " << fs.GetGridColumns() << "x" << fs.GetGridRows();
      }
      out << "\n";
    }
    // The later sections rely on an unturned portrait page, so the last case of the loop must not
    // remain set.
    job.transform.flags = 0;
    devMode.dmOrientation = 1;
  }

  void Orders() {
    out << "\n[order] page numbers in the cells, rows separated by /\n";
    for (uint16_t pages : {4, 6, 12}) {
      Set(field::Pages, pages);
      // Goes one past the last order code, 12, so the golden also shows what a code outside the
      // range does.
      for (uint16_t code = 0; code <= 13; ++code) {
        char text[40];
        std::snprintf(text, sizeof text, "code %2u on %dx%d:", code, fs.GetGridColumns(), fs.GetGridRows());
        out << text << OrderPicture(code) << "\n";
      }
    }
    Set(field::Order, 0);
  }

  // Places every page of one sheet and writes a line for each. Only the page count and orientation
  // are set here; spacing, order, flags and paper come from what the caller set before. The page
  // count is still set on return, while cell index and orientation go back to their base values.
  void Sheet(const char* title, uint16_t pages, short orientation, SIZE sheet, SIZE printable, int32_t gx = 0,
             int32_t gy = 0) {
    out << title << "\n";
    Set(field::Pages, pages);
    devMode.dmOrientation = orientation;
    for (int32_t i = 0; i < pages; ++i) {
      fs.cellIndex = i;
      // Cleared for each cell, so a start or end flag in the text belongs to this cell and is not
      // left from the one before. The flag texts are equally wide to keep the columns aligned.
      job.sheetFlags = 0;
      Place(sheet, printable, gx, gy);
      const char* flags = (job.sheetFlags & kSheetStarts) ? "starts" : (job.sheetFlags & kSheetEnds) ? "ends  " : "      ";
      char text[40];
      std::snprintf(text, sizeof text, "  cell %2d (%d,%d) %s ", i, fs.GetCellColumn(), fs.GetCellRow(), flags);
      out << text << Placement() << "\n";
    }
    fs.cellIndex = 0;
    devMode.dmOrientation = 1;
  }
};

std::string GoldenPath() { return std::string(ZO_CELLS_GOLDEN_DIR) + "/cell_layouts.txt"; }

TEST_F(CellLayouts, MatchGolden) {
  Grids();
  Orders();

  out << "\n[cells] A4 sheet 4960x7016, printable 4760x6816 at (100,100); zoom 1; output paper = document paper\n";
  Sheet("4 pages, portrait, spacing 0:", 4, 1, {4960, 7016}, {4760, 6816});
  // Every setting that differs from the base state is put back after its section. A forgotten
  // reset would carry over into all the layouts below.
  Set(field::Spacing, 100);
  Sheet("4 pages, portrait, spacing 100:", 4, 1, {4960, 7016}, {4760, 6816});
  Set(field::Spacing, 0);
  Sheet("4 pages, printable 4800x6800 (the 25-pixel pitch):", 4, 1, {4960, 7016}, {4800, 6800});
  Set(field::NupFlags, SettingsBit::CellsTurned);
  Sheet("6 pages, portrait pages on the turned sheet 7016x4960 (GridTurned):", 6, 1, {7016, 4960}, {6816, 4760});
  Set(field::Order, 4);
  Sheet("6 pages, the same, order 4 (down, then right):", 6, 1, {7016, 4960}, {6816, 4760});
  Set(field::Order, 0);
  Set(field::NupFlags, 0);
  Sheet("9 pages, landscape sheet 7016x4960, printable 6816x4760:", 9, 2, {7016, 4960}, {6816, 4760});
  Set(field::NupFlags, SettingsBit::CellsTurned);
  Sheet("2 pages, portrait pages on the turned sheet 7016x4960 (GridTurned):", 2, 1, {7016, 4960}, {6816, 4760});
  Set(field::NupFlags, 0);
  Sheet("4 pages, reduce mode, gutter (300,0), simplex:", 4, 1, {4960, 7016}, {4760, 6816}, 300, 0);
  Set(field::Flags, SettingsBit::GutterNoReduce);
  Sheet("4 pages, shift mode, gutter (300,0), simplex:", 4, 1, {4960, 7016}, {4760, 6816}, 300, 0);
  Set(field::Flags, 0);
  Set(field::PrintSize, 0);
  // The document is wider in proportion than the sheet, 4900 / 6400 = 0.766 against 4760 / 6816 =
  // 0.698. Its width therefore limits the fit instead of its height.
  data.SetPaper(2159, 2794, 4900, 6400);
  Sheet("4 pages, a wider document (printable 4900x6400) fitted to the sheet (print-size bit 31 clear):", 4, 1,
        {4960, 7016}, {4760, 6816});
  data.SetPaper(2100, 2970, 4760, 6816);
  Set(field::PrintSize, SettingsBit::PrintSizeIsPaper);

  out << "\n[turned] 4 pages, a landscape page in a portrait sheet, cell 1\n";
  Set(field::Pages, 4);
  fs.cellIndex = 1;
  devMode.dmOrientation = 1;
  job.transform = {};
  job.transform.scale = 1.0f;
  job.transform.flags = kPageTransformQuarterTurn;
  fs.PlaceCell({4960, 7016}, true, true, false, 0, 0, 2, &job.transform, {4760, 6816}, 2, 2, &fs.cellRect);
  out << "  " << Placement() << " orientation " << devMode.dmOrientation << "\n";
  fs.cellIndex = 0;
  // The call above may have changed the orientation to that of the page, so it is set back before
  // the next section.
  devMode.dmOrientation = 1;

  out << "\n[booklet] 2 pages, A4 document (printable 4760x6816), its pages in the sheet's orientation: 7016x4960\n"
         "(printable 6816x4760) for orientation 1, 4960x7016 (printable 4760x6816) for orientation 2\n";
  // Called directly instead of through Place, because the two orientations have to differ: the
  // sheet's is carried in the job's sheet flags and in the DEVMODE, while the page's orientation
  // argument stays 1 for both sheets.
  Set(field::Booklet, 1);
  Set(field::Order, 12);
  Set(field::NupFlags, SettingsBit::CellsTurned);
  for (uint32_t sheetOrientation : {1u, 2u}) {
    Set(field::Pages, 2);
    devMode.dmOrientation = static_cast<short>(sheetOrientation);
    for (int32_t i = 0; i < 2; ++i) {
      fs.cellIndex = i;
      job.transform = {};
      job.transform.scale = 1.0f;
      job.sheetFlags = sheetOrientation << kSheetOrientationShift;
      const SIZE sheet = sheetOrientation == 1 ? SIZE{7016, 4960} : SIZE{4960, 7016};
      const SIZE printable = sheetOrientation == 1 ? SIZE{6816, 4760} : SIZE{4760, 6816};
      fs.PlaceCell(sheet, true, false, false, 0, 0, 1, &job.transform, printable, fs.GetGridColumns(),
                   fs.GetGridRows(), &fs.cellRect);
      out << "  sheet orientation " << sheetOrientation << " cell " << i << " (" << fs.GetCellColumn() << ","
          << fs.GetCellRow() << ") " << Placement() << "\n";
    }
  }
  Set(field::Booklet, 0);
  Set(field::NupFlags, 0);
  Set(field::Order, 0);
  fs.cellIndex = 0;
  devMode.dmOrientation = 1;

  out << "\n[single] one page per sheet, engine offsets (30,40)\n";
  Set(field::Pages, 1);
  Set(field::DocumentPaper, 2);
  Set(field::OutputPaper, 2);
  Place({4960, 7016}, {4760, 6816}, 0, 0, 30, 40);
  out << "  same paper, 100 %:          " << Placement() << "\n";
  Set(field::Percent, 50);
  // Percent and zoom are separate fields and both have to say 50 percent; Place copies the zoom
  // into the transform and does not work it out from the percentage.
  Set(field::Zoom, 0.5f);
  Place({4960, 7016}, {4760, 6816}, 0, 0, 30, 40);
  out << "  same paper, 50 %:           " << Placement() << "\n";
  Set(field::Percent, 100);
  Set(field::Zoom, 1.0f);
  Set(field::PrintSize, 0);
  Set(field::OutputPaper, 3);
  // Fitted by height, the document is 9721 x 4760 / 6816 = 6788 dots wide. That is less than 6816,
  // so a small rest is left across to centre it in.
  Place({7016, 9921}, {6816, 9721}, 0, 0, 0, 0);
  out << "  A4 document centred on A3:  " << Placement() << "\n";
  // The gutter is given twice: in inches in the settings, from which the reduction factor is
  // computed, and as 0.5 x 600 = 300 dots in the call, for the shift. The two values have to
  // agree.
  Set(field::GutterX, 0.5);
  Set(field::OutputPaper, 2);
  Set(field::PrintSize, SettingsBit::PrintSizeIsPaper);
  Place({4960, 7016}, {4760, 6816}, 300, 0, 0, 0);
  out << "  reduce mode, gutter 0.5 in: " << Placement() << "\n";

  const std::string actual = out.str();
  // Only the exact value "1" rewrites the file. The temporary stream is closed at the end of its
  // statement, so the text is on disk before the test leaves as skipped, not as passed.
  if (const char* update = std::getenv("ZO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(GoldenPath()) << actual;
    GTEST_SKIP() << "golden rewritten";
  }
  std::ifstream file(GoldenPath());
  ASSERT_TRUE(file) << GoldenPath();
  std::stringstream golden;
  golden << file.rdbuf();
  std::istringstream a(actual), g(golden.str());
  std::string lineA, lineG;
  for (int n = 1; std::getline(g, lineG); ++n) {
    std::getline(a, lineA);
    // Stops at the first difference, since one changed line often shifts or alters those below it.
    ASSERT_EQ(lineA, lineG) << "line " << n << " of " << GoldenPath();
  }
  // The loop ends with the golden, so extra lines in the output would go unnoticed without this
  // check.
  EXPECT_FALSE(std::getline(a, lineA)) << "output beyond the golden: " << lineA;
}

// The sample A4 printer's own paper data: the document sizes agree with what the printer data
// computes for the same DEVMODE, and every N-up layout keeps each page's printable area inside
// the sheet's printable area, apart from every other page of the sheet.
class SamplePrinterData : public CPrinterData {
 public:
  // Only the DEVMODE, settings and setup data are supplied here; paper records and sizes come from
  // the base class once the fixture has initialised it from the model file.
  SamplePrinterData() {
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmOrientation = 1;
    devmode.dmPaperSize = DMPAPER_A4;
    devmode.dmPrintQuality = 600;
    devmode.dmYResolution = 600;
  }
  DEVMODEW* GetDevMode() override { return &devmode; }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  SetupData* GetSetupData() override { return &setup; }

  DEVMODEW devmode = {};
  DriverSettingsRecord settings = {};
  SetupData setup = {};
};

class SamplePrinterCells : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    // A fatal check in SetUp keeps the test body from running on printer data that was not loaded.
    ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
    // Finds the position of A4 among the paper records, because the settings select a paper by
    // this index and not by its paper code. The loop ends at the first index without a record.
    for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(modelrec::kCatPaper, i); ++i)
      if (ReadField(p, modelrec::Paper::Code) == DMPAPER_A4) a4 = i;
    // Output and document paper are the same, so no fitting between papers enters into the
    // layouts.
    WriteField(&pd.settings, field::OutputPaper, a4);
    WriteField(&pd.settings, field::DocumentPaper, a4);
    WriteField(&pd.settings, SETTINGS_FIELD(ModelResolutionCode), 1);  // 600 dpi
    WriteField(&pd.settings, field::Percent, 100);
    WriteField(&pd.settings, field::Zoom, 1.0f);
    WriteField(&pd.settings, field::PrintSize, SettingsBit::PrintSizeIsPaper);
    job.printerData = &pd;
    fs.job = &job;
    fs.settings = &pd.settings;
    // The feature set and the printer data read the same DEVMODE and settings, so a test changes
    // both sides with one write.
    fs.devMode = &pd.devmode;
  }
  // Takes the size query as a member pointer, so physical and printable size share one check. A
  // query that fails is reported and gives a size of 0 x 0.
  SIZE Query(bool (CPrinterData::*query)(int32_t*, int32_t)) {
    int32_t out[2] = {0, 0};
    EXPECT_TRUE((pd.*query)(out, 0));
    return {out[0], out[1]};
  }

  SamplePrinterData pd;
  uint16_t a4 = 0;
  JobDouble job;
  CMainFeatureSet fs;
};

TEST_F(SamplePrinterCells, DocumentSizesAgreeWithThePrinterData) {
  for (short orientation : {1, 2}) {
    pd.devmode.dmOrientation = orientation;
    SIZE paper, printable;
    fs.GetDocumentPaperSizes(&paper, &printable);
    const SIZE physical = Query(&CPrinterData::GetPhysicalPaperSize);
    const SIZE area = Query(&CPrinterData::GetPrintableSize);
    EXPECT_EQ(paper.cx, physical.cx) << "orientation " << orientation;
    EXPECT_EQ(paper.cy, physical.cy) << "orientation " << orientation;
    EXPECT_EQ(printable.cx, area.cx) << "orientation " << orientation;
    EXPECT_EQ(printable.cy, area.cy) << "orientation " << orientation;
  }
}

TEST_F(SamplePrinterCells, PagesStayInsideThePrintableAreaApart) {
  // 3 is left out because it has no grid of its own, and the loop below places as many pages as
  // the setting says.
  for (uint16_t pages : {2, 4, 6, 9, 12, 16, 25}) {
    for (short orientation : {1, 2}) {
      for (uint16_t spacing : {0, 100}) {
        WriteField(&pd.settings, field::Pages, pages);
        // The counts whose grids are not square, 2 x 1, 3 x 2 and 4 x 3, are laid out with turned
        // cells; the square ones keep the sheet's orientation.
        WriteField(&pd.settings, field::NupFlags, (pages == 2 || pages == 6 || pages == 12) ? SettingsBit::CellsTurned : 0u);
        WriteField(&pd.settings, field::Spacing, spacing);
        pd.devmode.dmOrientation = orientation;
        const SIZE sheet = Query(&CPrinterData::GetPhysicalPaperSize);
        const SIZE area = Query(&CPrinterData::GetPrintableSize);
        SIZE paper, page;
        fs.GetDocumentPaperSizes(&paper, &page);
        std::vector<RECT> drawn;
        for (int32_t i = 0; i < pages; ++i) {
          fs.cellIndex = i;
          job.transform = {};
          job.transform.scale = 1.0f;
          fs.PlaceCell(sheet, true, false, false, 0, 0, orientation, &job.transform, area, fs.GetGridColumns(),
                       fs.GetGridRows(), &fs.cellRect);
          const PageTransform& t = job.transform;
          // The area the page really prints on: its printable size times the final scale, at the
          // final offset. Fractions are cut off, so a page may end up to one dot later than the
          // value tested here.
          const RECT r = {t.offsetX, t.offsetY, t.offsetX + static_cast<LONG>(page.cx * t.scale),
                          t.offsetY + static_cast<LONG>(page.cy * t.scale)};
          const std::string where = std::to_string(pages) + " pages, orientation " + std::to_string(orientation) +
                                    ", spacing " + std::to_string(spacing) + ", cell " + std::to_string(i) + " " +
                                    Rect(r) + " in " + std::to_string(area.cx) + "x" + std::to_string(area.cy);
          // Offsets count from the corner of the printable area, so 0 is the smallest allowed
          // value and the area's size the largest.
          EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= area.cx && r.bottom <= area.cy) << where;
          EXPECT_TRUE(fs.cellRect.left >= 0 && fs.cellRect.top >= 0 && fs.cellRect.right <= area.cx &&
                      fs.cellRect.bottom <= area.cy)
              << where << " cell " << Rect(fs.cellRect);
          // Two rectangles are apart when one lies wholly left of, right of, above or below the
          // other; a shared edge is allowed. Comparing each page with the earlier ones covers
          // every pair on the sheet.
          for (const RECT& other : drawn)
            EXPECT_TRUE(r.left >= other.right || other.left >= r.right || r.top >= other.bottom ||
                        other.top >= r.bottom)
                << where << " meets " << Rect(other);
          drawn.push_back(r);
        }
      }
    }
  }
}

}  // namespace
