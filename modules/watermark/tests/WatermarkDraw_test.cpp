// How a page's watermark is drawn: its angle, the places of its lines, the outline turned into
// the path data of one line (checked against the bytes the job holds), and the fill each
// language gets.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "featureset/WatermarkGeometry.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/winddi.h"

namespace wb = watermarkblock;

namespace {

using Block = std::array<uint8_t, wb::kSize>;

Block LineRecord(int16_t repeat, int16_t spacingMm, int16_t angle, bool diagonal = false, bool centred = true) {
  Block r{};
  WriteField(r.data(), wb::TextCount, repeat);
  WriteField(r.data(), wb::TextCountSize, spacingMm);
  WriteField(r.data(), wb::Angle, angle);
  WriteField(r.data(), wb::Diagonal, uint8_t(diagonal));
  WriteField(r.data(), wb::Centred, uint8_t(centred));
  return r;
}

wmgeometry::PageFrame Frame(bool turned = false, bool portrait = true) {
  wmgeometry::PageFrame f;
  f.cell = {0, 0, 4800, 6800};
  f.turned = turned;
  f.portrait = portrait;
  f.paperWidth = 2100;
  f.paperLength = 2970;
  f.yResolution = 600;
  return f;
}

std::vector<std::pair<LONG, LONG>> Places(const wmgeometry::PagePlan& plan) {
  std::vector<std::pair<LONG, LONG>> places;
  for (const POINT& p : plan.lines) places.emplace_back(p.x, p.y);
  return places;
}

TEST(WatermarkLines, RepeatedLinesStackAroundTheCentreInDrawingOrder) {
  using P = std::vector<std::pair<LONG, LONG>>;
  // 10 mm at 600 dpi are 236 dots; the centre of the 4800 x 6800 cell is (2400, 3400).
  struct {
    int16_t repeat, angle;
    P places;
  } rows[] = {
      {0, 0, {}},
      {1, 0, {{2400, 3400}}},
      {2, 0, {{2400, 3282}, {2400, 3518}}},
      {3, 0, {{2400, 3400}, {2400, 3164}, {2400, 3636}}},
      {4, 0, {{2400, 3282}, {2400, 3046}, {2400, 3518}, {2400, 3754}}},
      {2, 90, {{2282, 3400}, {2518, 3400}}},
      {2, 200, {{2400, 3282}, {2400, 3518}}},
      {2, 300, {{2282, 3400}, {2518, 3400}}},
  };
  for (const auto& row : rows) {
    const Block r = LineRecord(row.repeat, 10, row.angle);
    EXPECT_EQ(Places(wmgeometry::PlanPage(r.data(), Frame())), row.places) << row.repeat << " at " << row.angle;
  }
  // The cell's scale scales the spacing too.
  wmgeometry::PageFrame half = Frame();
  half.scale = 0.5f;
  const Block two = LineRecord(2, 10, 0);
  EXPECT_EQ(Places(wmgeometry::PlanPage(two.data(), half)), (P{{2400, 3341}, {2400, 3459}}));
}

TEST(WatermarkLines, TheOffsetsPlaceTheCentreInPercentOfTheCell) {
  Block r = LineRecord(1, 0, 0, false, false);
  WriteField(r.data(), wb::PositionX, int16_t(-25));
  WriteField(r.data(), wb::PositionY, int16_t(10));
  wmgeometry::PageFrame f = Frame();
  f.cell = {100, 200, 4900, 7000};
  EXPECT_EQ(Places(wmgeometry::PlanPage(r.data(), f)), (std::vector<std::pair<LONG, LONG>>{{1300, 4280}}));
}

TEST(WatermarkAngle, TheDiagonalAndTurnedSheetsGiveThePageItsAngle) {
  struct {
    const char* name;
    int16_t angle;
    bool diagonal, turned, portrait;
    int32_t drawn;
  } rows[] = {
      {"as set", 30, false, false, true, 30},
      {"A4 diagonal, portrait", 0, true, false, true, 55},
      {"A4 diagonal, landscape", 0, true, false, false, 35},
      {"turned portrait sheet", 30, false, true, true, 300},
      {"turned portrait sheet, 120", 120, false, true, true, 30},
      {"turned landscape sheet", 300, false, true, false, 30},
      {"turned landscape sheet, 30", 30, false, true, false, 120},
  };
  for (const auto& row : rows) {
    const Block r = LineRecord(1, 0, row.angle, row.diagonal);
    EXPECT_EQ(wmgeometry::PlanPage(r.data(), Frame(row.turned, row.portrait)).angle, row.drawn) << row.name;
  }
  // On a turned sheet the cell's height is the text's width: a portrait document's centre is
  // measured from the cell's right-top corner.
  const Block r = LineRecord(1, 0, 0);
  wmgeometry::PageFrame f = Frame(true, true);
  f.cell = {0, 0, 6800, 4800};
  EXPECT_EQ(Places(wmgeometry::PlanPage(r.data(), f)), (std::vector<std::pair<LONG, LONG>>{{3400, 2400}}));
}

TEST(WatermarkAngle, NearHorizontalAnglesStackAlongY) {
  for (int32_t a : {0, 44, 135, 224, 315, 360}) EXPECT_TRUE(wmgeometry::IsNearHorizontal(a)) << a;
  for (int32_t a : {-1, 45, 134, 225, 314, 361}) EXPECT_FALSE(wmgeometry::IsNearHorizontal(a)) << a;
  for (auto [x, rounded] : std::initializer_list<std::pair<double, int32_t>>{{2.5, 3}, {-2.5, -3}, {2.49, 2}, {0, 0}})
    EXPECT_EQ(wmgeometry::RoundToInt(x), rounded) << x;
}

// An outline as the job holds it: the count, the points, the types.
std::vector<uint8_t> OutlineBytes(const std::vector<std::pair<int32_t, int32_t>>& points, const std::vector<uint8_t>& types,
                             uint32_t count) {
  std::vector<uint8_t> data;
  auto put = [&data](uint32_t v) {
    uint8_t bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    data.insert(data.end(), std::begin(bytes), std::end(bytes));
  };
  put(count);
  for (auto [x, y] : points) put(uint32_t(x)), put(uint32_t(y));
  data.insert(data.end(), types.begin(), types.end());
  return data;
}

std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

TEST(WatermarkOutline, EachClosedFigureBecomesAFigureRecord) {
  // A triangle and a square; an open point after them is dropped.
  const std::vector<uint8_t> outline = OutlineBytes({{0, 0}, {100, 0}, {0, 50}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {5, 5}},
                                               {6, 2, 3, 6, 2, 2, 3, 2}, 8);
  const wmgeometry::OutlineView view = wmgeometry::ReadOutline(outline.data(), outline.size());
  ASSERT_TRUE(view.valid);
  // At 36 points and 600 dpi the outline's 500 units are 300 dots: k = 0.6; turned by 90
  // degrees counterclockwise on the y-down page, (x, y) goes to (y, -x), about (1000, 2000).
  const wmgeometry::Matrix3 m = wmgeometry::LineTransform(36, 600, 1.0f, 90, POINT{1000, 2000});
  const std::vector<uint32_t> words = Words(wmgeometry::BuildLinePath(view, m));
  const auto xy = [](int32_t x, int32_t y) { return std::vector<uint32_t>{uint32_t(x), uint32_t(y)}; };
  std::vector<uint32_t> expected = {0xB0, 3};
  for (auto p : {xy(1000, 2000), xy(1000, 1940), xy(1030, 2000)}) expected.insert(expected.end(), p.begin(), p.end());
  expected.insert(expected.end(), {0x1B0, 4});
  for (auto p : {xy(1006, 1994), xy(1006, 1988), xy(1012, 1988), xy(1012, 1994)})
    expected.insert(expected.end(), p.begin(), p.end());
  EXPECT_EQ(words, expected);
}

TEST(WatermarkOutline, AnOutlineShorterThanItsCountIsRefused) {
  const std::vector<uint8_t> square = OutlineBytes({{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {6, 2, 2, 3}, 4);
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool valid;
  } rows[] = {
      {"whole", square, true},
      {"one type byte short", std::vector<uint8_t>(square.begin(), square.end() - 1), false},
      {"a count beyond the bytes", OutlineBytes({{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {6, 2, 2, 3}, 5), false},
      {"a count whose size wraps 32 bits", OutlineBytes({{0, 0}}, {3}, 0x1C71C71D), false},
      {"no whole count", {4, 0}, false},
      {"no points", OutlineBytes({}, {}, 0), true},
  };
  const wmgeometry::Matrix3 identity = [] {
    wmgeometry::Matrix3 m;
    m.SetIdentity();
    return m;
  }();
  for (const auto& row : rows) {
    const wmgeometry::OutlineView view = wmgeometry::ReadOutline(row.bytes.data(), row.bytes.size());
    EXPECT_EQ(view.valid, row.valid) << row.name;
    if (!row.valid) {
      EXPECT_TRUE(wmgeometry::BuildLinePath(view, identity).empty()) << row.name;
    }
  }
}

TEST(WatermarkFill, EachLanguageGetsItsBrushAndMix) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kGrey = RGB(128, 128, 128);
  struct {
    const char* name;
    int pdl;
    COLORREF colour;
    bool raster, lock, lifted, fine;
    bool pattern;
    COLORREF drawn;
    uint32_t mix;
    bool wrapped;
  } rows[] = {
      {"ZPDL black: solid, as a feature", PdlLanguage::Zpdl, 0, false, false, false, false, false, 0, R2_MASKPEN, true},
      {"ZPDL colour: the screen", PdlLanguage::Zpdl, kRed, false, false, false, false, true, kRed, R2_COPYPEN, true},
      {"ZPDL in raster mode: solid", PdlLanguage::Zpdl, kRed, true, false, false, false, false, kRed, R2_MASKPEN, false},
      {"PDF black: the screen", PdlLanguage::Pdf, 0, false, false, false, false, true, 0, R2_COPYPEN, false},
      {"PCL XL colour: solid", PdlLanguage::PclXl, kRed, false, false, false, false, false, kRed, R2_MASKPEN, false},
      {"PCL XL red, locked to black and white", PdlLanguage::PclXl, kRed, false, true, false, false, false, 0xE6E6E6,
       R2_MASKPEN, false},
      {"PCL5e grey, locked: kept", PdlLanguage::Pcl5e, kGrey, false, true, false, false, false, kGrey, R2_MASKPEN, false},
      {"PCL5e red, the lock lifted", PdlLanguage::Pcl5e, kRed, false, true, true, false, false, kRed, R2_MASKPEN, false},
      {"ZPDL red, locked: the screen keeps it", PdlLanguage::Zpdl, kRed, false, true, false, false, true, kRed,
       R2_COPYPEN, true},
  };
  for (const auto& row : rows) {
    const wmgeometry::FillStyle s = wmgeometry::ChooseFill(row.pdl, row.colour, row.raster, row.lock, row.lifted, row.fine);
    EXPECT_EQ(s.pattern, row.pattern) << row.name;
    EXPECT_EQ(s.colour, row.drawn) << row.name;
    EXPECT_EQ(s.mix, row.mix) << row.name;
    EXPECT_EQ(s.wrapped, row.wrapped) << row.name;
  }
  const wmgeometry::FillStyle normal = wmgeometry::ChooseFill(PdlLanguage::Pdf, 0, false, false, false, false);
  const wmgeometry::FillStyle fine = wmgeometry::ChooseFill(PdlLanguage::Pdf, 0, false, false, false, true);
  EXPECT_EQ(std::vector<uint32_t>(normal.rows, normal.rows + 8),
            (std::vector<uint32_t>{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}));
  EXPECT_EQ(std::vector<uint32_t>(fine.rows, fine.rows + 8), std::vector<uint32_t>(8, 0xAA));
}

}  // namespace
