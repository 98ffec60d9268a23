// The page preview's geometry over a settings record and a model record in memory: which
// painter a sheet gets, how the sheet turns against its pages, how the pages of a sheet are
// numbered, which edge is bound and at which side a duplex sheet turns.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "panel/PagePreview.h"
#include "panel/PreviewGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/devmode.h"

namespace {

using preview::Edge;

// The fixture keeps the settings and model records as zeroed byte buffers, and `in` holds raw
// pointers into them and into `paper`. A test can therefore change a field between calls and the
// next call sees it, but the vectors must not be resized, or those pointers would dangle.
// GoogleTest builds a new fixture for each test, so fields a test leaves alone are zero.
class PreviewGeometry : public ::testing::Test {
 protected:
  PreviewGeometry() : record(sizeof(DriverSettingsRecord), 0), model(512, 0) {
    // The sizes are in tenths of a millimetre: 2100 by 2970 is A4 upright. The gutter test below
    // relies on this unit.
    WriteField(paper.paperRecord, modelrec::Paper::Width, 2100);
    WriteField(paper.paperRecord, modelrec::Paper::Length, 2970);
    // The output paper starts as a byte copy of the chosen paper, so no test meets a size
    // difference it did not ask for.
    std::memcpy(paper.outputPaperRecord, paper.paperRecord, sizeof paper.paperRecord);
    paper.paperCount = 1;
    in.settings = record.data();
    in.model = model.data();
    in.paper = &paper;
  }
  DriverSettingsFields* s() { return reinterpret_cast<DriverSettingsFields*>(record.data()); }
  // Packs the binding word from the in-force flag, the edge code in the low bits, and one
  // automatic edge each for portrait and landscape sheets. The automatic edges matter for code 4,
  // as the binding-edge cases show.
  void Binding(uint16_t code, uint16_t portraitAuto, uint16_t landscapeAuto) {
    s()->BindingEdge = static_cast<uint16_t>(SettingsBit::BindingInForce | code |
                                             portraitAuto << SettingsBit::BindingClass1EdgeShift |
                                             landscapeAuto << SettingsBit::BindingClass2EdgeShift);
  }
  // Replaces the whole flag word, so binding support is the only flag left in it.
  void SupportBinding() {
    WriteField(model.data(), modelrec::Model::FlagsF, modelrec::ModelBit::BindingEdges.mask);
  }
  std::vector<uint8_t> record;
  std::vector<uint8_t> model;
  PanelPaperData paper;
  PreviewInputs in;
};

TEST_F(PreviewGeometry, TheBookletWinsOverDuplexOverThePosterOverOnePage) {
  struct Case {
    bool booklet, duplex, manualDuplex, poster;
    CPagePreview::Form form;
  };
  // Each row but the last leaves a lower-ranking form switched on, so a wrong order of tests in
  // Choose would show. The third row has manual duplex alone, which must count as duplex and still
  // beat the poster.
  const Case cases[] = {{true, true, false, true, CPagePreview::Form::Booklet},
                        {false, true, false, true, CPagePreview::Form::Duplex},
                        {false, false, true, true, CPagePreview::Form::Duplex},
                        {false, false, false, true, CPagePreview::Form::Poster},
                        {false, false, false, false, CPagePreview::Form::Page}};
  for (const Case& c : cases) {
    s()->BookletFlags = c.booklet ? SettingsBit::BookletOn : 0;
    s()->DuplexFlags = static_cast<uint16_t>((c.duplex ? SettingsBit::DuplexOn.mask : 0) |
                                             (c.manualDuplex ? SettingsBit::ManualDuplex.mask : 0));
    in.posterPreview = c.poster;
    EXPECT_EQ(CPagePreview::Choose(in), c.form) << c.booklet << c.duplex << c.manualDuplex << c.poster;
  }
}

TEST_F(PreviewGeometry, TwoSixAndTwelvePagesTurnTheSheetAndMarkTheCellsTurned) {
  struct Case {
    short orientation;
    uint16_t pages;
    int sheet;
    bool turned;
  };
  // Sheet 1 is portrait and 2 is landscape. Two pages on a portrait page give a landscape sheet,
  // and six on a landscape page give a portrait one, while 4 and 9 keep the page's orientation.
  // Zero pages must behave like an unturned sheet.
  const Case cases[] = {{DMORIENT_PORTRAIT, 2, 2, true},  {DMORIENT_PORTRAIT, 4, 1, false}, {DMORIENT_PORTRAIT, 12, 2, true},
                        {DMORIENT_LANDSCAPE, 6, 1, true}, {DMORIENT_LANDSCAPE, 9, 2, false}, {DMORIENT_PORTRAIT, 0, 1, false}};
  for (const Case& c : cases) {
    in.pageOrientation = c.orientation;
    s()->NupPages = c.pages;
    // The flag starts as the opposite of what is expected, so the check below passes only if
    // SheetOrientation itself sets or clears it.
    s()->NupFlags = c.turned ? 0 : SettingsBit::CellsTurned.mask;
    EXPECT_EQ(preview::SheetOrientation(in, true), c.sheet) << c.orientation << " " << c.pages;
    EXPECT_EQ((s()->NupFlags & SettingsBit::CellsTurned) != 0, c.turned) << c.orientation << " " << c.pages;
  }
}

TEST_F(PreviewGeometry, PageOrdersNumberTheCells) {
  s()->NupPages = 4;
  struct Case {
    uint16_t order;
    std::vector<int> indexes;  // of the cells left to right, then down
  };
  // A list gives the page shown in each cell, read along the rows. In the two by two grid, order 2
  // gives {0, 2, 1, 3}: pages 0 and 1 run down the left column, then 2 and 3 down the right. Order
  // 6 climbs the columns from the bottom left, and order 9 fills the bottom row first. Orders 8
  // and 12 must number like order 0.
  const Case cases[] = {{0, {0, 1, 2, 3}},  {8, {0, 1, 2, 3}},  {12, {0, 1, 2, 3}}, {1, {1, 0, 3, 2}}, {2, {0, 2, 1, 3}},
                        {5, {2, 0, 3, 1}},  {6, {1, 3, 0, 2}},  {9, {2, 3, 0, 1}},  {11, {3, 2, 1, 0}}, {7, {3, 1, 2, 0}}};
  for (const Case& c : cases) {
    s()->NupOrder = c.order;
    const preview::NupGrid grid = preview::GetNupGrid(in);
    const std::vector<preview::NupCell> cells = preview::LayoutNupCells(in, {0, 0, 200, 280}, grid.columns, grid.rows, 4);
    std::vector<int> indexes;
    for (const preview::NupCell& cell : cells) indexes.push_back(cell.pageIndex);
    EXPECT_EQ(indexes, c.indexes) << "order " << c.order;
  }
}

TEST_F(PreviewGeometry, TheBindingEdgeFollowsTheCodeAndTheSheet) {
  struct Case {
    uint16_t code, portraitAuto, landscapeAuto;
    int sheet;
    Edge edge;
  };
  // Codes 0 and 7 give the left edge on a portrait sheet (1) and the top on a landscape one (2).
  // Code 4 takes the automatic edge of the sheet's orientation: portrait value 2 gives Top,
  // landscape value 3 gives Right.
  const Case cases[] = {{0, 0, 0, 1, Edge::Left},   {0, 0, 0, 2, Edge::Top},   {1, 0, 0, 1, Edge::Right},
                        {3, 0, 0, 2, Edge::Right},  {4, 2, 0, 1, Edge::Top},   {4, 0, 3, 2, Edge::Right},
                        {7, 0, 0, 1, Edge::Left},   {7, 0, 0, 2, Edge::Top}};
  for (const Case& c : cases) {
    Binding(c.code, c.portraitAuto, c.landscapeAuto);
    EXPECT_EQ(preview::BindingEdge(in, c.sheet), c.edge) << c.code << " sheet " << c.sheet;
  }
}

TEST_F(PreviewGeometry, TheDuplexSideFollowsBindingFlipEdgeAndStaple) {
  struct Case {
    bool supported;
    uint16_t code;
    uint16_t mode;
    uint16_t staple;
    int sheet;
    Edge side;
  };
  const Case cases[] = {
      // Without binding support: the staple rule.
      {false, 0, settingsbit::BindingLongEdge, 2, 1, Edge::Left},
      {false, 0, settingsbit::BindingLongEdge, 4, 1, Edge::Right},
      {false, 0, settingsbit::BindingShortEdge, 4, 1, Edge::Top},
      // Portrait, long edge, binding at the top.
      {true, 2, settingsbit::BindingLongEdge, 3, 1, Edge::Right},
      {true, 2, settingsbit::BindingLongEdge, 4, 1, Edge::Right},
      {true, 2, settingsbit::BindingLongEdge, 2, 1, Edge::Left},
      // Binding codes above automatic ignore the staple.
      {true, 7, settingsbit::BindingLongEdge, 4, 1, Edge::Left},
      {true, 7, settingsbit::BindingShortEdge, 4, 1, Edge::Top},
      // Right binding on a horizontal flip edge.
      {true, 1, settingsbit::BindingShortEdge, 2, 1, Edge::Top},
      {true, 1, settingsbit::BindingShortEdge, 3, 1, Edge::Bottom},
  };
  for (const Case& c : cases) {
    // Written for both outcomes because the model record lives through the whole loop; a row
    // without support must not inherit the flag from an earlier one.
    WriteField(model.data(), modelrec::Model::FlagsF, c.supported ? modelrec::ModelBit::BindingEdges.mask : 0u);
    // The automatic edges can stay 0, since no row uses code 4.
    Binding(c.code, 0, 0);
    s()->DuplexBinding = c.mode;
    s()->Staple = static_cast<uint16_t>(SettingsBit::StapleOn | c.staple);
    EXPECT_EQ(preview::DuplexBindingSide(in, c.sheet), c.side)
        << "supported " << c.supported << " code " << c.code << " mode " << c.mode << " staple " << c.staple;
  }
}

TEST_F(PreviewGeometry, ThePageOnOtherPaperFillsItsBoxAndTheLayoutPercentIsClamped) {
  // The two paper indexes differ, so this call takes the path for a page printed on other paper.
  // The box loses 85 percent of each side: 100 by 200 becomes 15 by 30.
  s()->CentringWord = SettingsBit::Centred.mask;
  s()->PaperSizeIndex = 0;
  s()->PrintSizeIndex = 1;
  s()->ZoomPercent = 200;
  const preview::Extent scaled = preview::FitToAspect(in, 100, 200, 1, false);
  EXPECT_EQ(s()->ZoomPercent, preview::kLayoutPercentMost) << "written back";
  EXPECT_DOUBLE_EQ(scaled.width, 100 - 100 * 0.85);
  EXPECT_DOUBLE_EQ(scaled.height, 200 - 200 * 0.85);
  // With equal indexes the sheet keeps its own proportions. Width is the limit here: 100 wide
  // needs a height of about 141.4, which fits in 200.
  s()->PrintSizeIndex = 0;
  const preview::Extent sheet = preview::FitToAspect(in, 100, 200, 1, true);
  EXPECT_DOUBLE_EQ(sheet.width, 100);
  EXPECT_NEAR(sheet.height, 100 * 2970.0 / 2100, 1e-9) << "A4 portrait fits the box's width";
}

TEST_F(PreviewGeometry, RightAndBottomBindingShiftTheContentBack) {
  SupportBinding();
  for (uint16_t code : {0, 1, 2, 3}) {
    Binding(code, 0, 0);
    EXPECT_EQ(preview::GutterShiftsBack(in), code == 1 || code == 3) << code;
  }
  // Code 3 from the loop's last round is still in force. The gutter is in inches: 0.5 times 254 is
  // 127 tenths of a millimetre, and 127 / 2100 is about 0.06 of the paper's width.
  s()->GutterA = 0.5;
  const preview::GutterShift g = preview::ComputeGutterShift(in);
  EXPECT_NEAR(g.fx, 0.5 * 254 / 2100, 1e-12);
  EXPECT_EQ(g.fy, 0);
}

}  // namespace
