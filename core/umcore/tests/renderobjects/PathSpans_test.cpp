// The span table, the polygon scan converter and the path object.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>

#include "PathFixtures.h"
#include "job/ObjPath.h"
#include "job/PolygonFill.h"
#include "job/RangeBucketTable.h"

namespace {

using pathfix::Blocks;
using pathfix::Pixels;
using pathfix::Polygon;
using Runs = std::vector<std::pair<int32_t, int32_t>>;  // (start, length) in list order

// Copies the list from front to back without sorting, so a comparison with a Runs literal also
// checks the order in which spans were added. A null list gives an empty result.
Runs RunsOf(const SpanNode* node) {
  Runs runs;
  for (; node; node = node->next) runs.emplace_back(node->start, node->length);
  return runs;
}

// RECT has no comparison of its own. GoogleTest's templates look operators up by argument type and
// would not find this one in the unnamed namespace, which is why the caller writes EXPECT_TRUE(a
// == b) instead of EXPECT_EQ.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Turns spans into a set of pixels, so overlapping or split runs compare equal when they cover the
// same area. A row gets an entry when its first pixel is inserted; rows without pixels stay absent
// and do not disturb the comparison.
Pixels PixelsOf(const CRangeBucketTable& table) {
  Pixels out;
  // The counter is 64 bits wide so that the inclusive bound cannot overflow it, even with High()
  // at the largest int32_t. An empty table has Low 0 and High -1 and skips the loop.
  for (int64_t y = table.Low(); y <= table.High(); ++y)
    for (const SpanNode* n = table.Get(static_cast<int32_t>(y)); n; n = n->next)
      for (int32_t x = n->start; x < n->start + n->length; ++x) out[static_cast<int32_t>(y)].insert(x);
  return out;
}

// Flattens the polygons into the form the converter takes: all points in one array and one size
// per polygon. Two squares become 8 points with sizes {4, 4}. The table starts without a range, so
// the converter has to set the rows itself.
CRangeBucketTable Fill(const std::vector<Polygon>& polygons, uint32_t mode) {
  std::vector<POINT> points;
  std::vector<int32_t> sizes;
  for (const Polygon& poly : polygons) {
    for (const auto& [x, y] : poly) points.push_back(POINT{x, y});
    sizes.push_back(static_cast<int32_t>(poly.size()));
  }
  CRangeBucketTable table;
  FillPolygonSpans(static_cast<int32_t>(points.size()), points.data(), sizes.data(),
                   static_cast<int32_t>(sizes.size()), table, mode);
  return table;
}

const Polygon kStar{{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};  // a pentagram drawn in one stroke

TEST(RangeBucketTable, AddKeepsOrderAndIgnoresEmptyAndOutsideSpans) {
  CRangeBucketTable table;
  table.Add(0, 1, 1);  // no heads yet
  EXPECT_EQ(table.Get(0), nullptr);
  // Both ends of the range are inclusive: rows 3, 4 and 5 exist, so the additions to rows 2 and 6
  // further down are dropped without effect.
  table.Reset(3, 5);
  // The span starting at 7 goes in before the one starting at 1, and the list must keep that
  // order: spans are appended, not sorted by start.
  table.Add(4, 7, 2);
  table.Add(4, 1, 3);
  table.Add(4, 20, 0);
  table.Add(4, 20, -1);
  table.Add(2, 0, 5);
  table.Add(6, 0, 5);
  EXPECT_EQ(RunsOf(table.Get(4)), (Runs{{7, 2}, {1, 3}}));
  EXPECT_EQ(table.Get(3), nullptr);
  EXPECT_EQ(table.Get(2), nullptr);
  EXPECT_EQ(table.Get(6), nullptr);

  // The copy is made before Clear and read after it, which proves that it owns its nodes and does
  // not share them with the source.
  CRangeBucketTable copy(table);
  table.Clear();
  EXPECT_EQ(table.Low(), 0);
  EXPECT_EQ(table.High(), -1);
  EXPECT_EQ(RunsOf(copy.Get(4)), (Runs{{7, 2}, {1, 3}}));
}

TEST(RangeBucketTable, ResizeKeepsTheListsOfSharedIndexes) {
  CRangeBucketTable table;
  table.Reset(0, 9);
  for (int32_t y = 0; y <= 9; ++y) {
    table.Add(y, y, 1);
    table.Add(y, 100 + y, 2);
  }
  // The old range 0 to 9 and the new one 5 to 14 share rows 5 to 9. Those keep their lists in
  // order, rows 0 to 4 lose theirs, and rows 10 to 14 start empty but accept spans.
  table.Resize(5, 14);
  EXPECT_EQ(table.Low(), 5);
  EXPECT_EQ(table.High(), 14);
  for (int32_t y = 0; y <= 4; ++y) EXPECT_EQ(table.Get(y), nullptr) << y;
  for (int32_t y = 5; y <= 9; ++y) EXPECT_EQ(RunsOf(table.Get(y)), (Runs{{y, 1}, {100 + y, 2}})) << y;
  for (int32_t y = 10; y <= 14; ++y) EXPECT_EQ(table.Get(y), nullptr) << y;
  table.Add(14, 3, 3);
  EXPECT_EQ(RunsOf(table.Get(14)), (Runs{{3, 3}}));

  // Nothing is shared between 5 to 14 and 20 to 30, so no list survives, including the span just
  // added to row 14.
  table.Resize(20, 30);
  for (int32_t y = 5; y <= 30; ++y) EXPECT_EQ(table.Get(y), nullptr) << y;
  table.Resize(25, 24);  // an empty range changes nothing
  EXPECT_EQ(table.Low(), 20);
}

TEST(FillPolygonSpans, RectangleCoversItsRowsUnderBothRules) {
  for (uint32_t mode : {kPathFillAlternate, kPathFillWinding}) {
    // A row is covered when its centre line lies inside. Row 4 is sampled at y = 4.5 and is
    // filled; row 5, at 5.5, is already below the bottom edge at 5. The same holds across: x from
    // 0 to 10 gives ten pixels, not eleven.
    CRangeBucketTable table = Fill({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}}, mode);
    for (int32_t y = 0; y <= 4; ++y) EXPECT_EQ(RunsOf(table.Get(y)), (Runs{{0, 10}})) << y;
    EXPECT_EQ(table.Get(5), nullptr);
    EXPECT_EQ(table.Get(-1), nullptr);
  }
}

TEST(FillPolygonSpans, TriangleGivesExactSpans) {
  // The hypotenuse crosses row y's centre line at x = 7.5 - y: the run ends at 8 - y.
  CRangeBucketTable table = Fill({{{0, 0}, {8, 0}, {0, 8}}}, kPathFillAlternate);
  // The pixel whose centre lies exactly on the hypotenuse is included. In row 7 the crossing is at
  // x = 0.5, the centre of pixel 0, and the run is still one pixel long.
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(RunsOf(table.Get(y)), (Runs{{0, 8 - y}})) << y;
  EXPECT_EQ(table.Get(8), nullptr);
}

TEST(FillPolygonSpans, StarCentreIsFilledOnlyUnderWinding) {
  CRangeBucketTable alternate = Fill({kStar}, kPathFillAlternate);
  CRangeBucketTable winding = Fill({kStar}, kPathFillWinding);
  // Row 10 passes through the pentagon in the middle: two arms apart, or one run across.
  EXPECT_EQ(RunsOf(alternate.Get(10)).size(), 2u);
  // The stroke winds around the middle pentagon twice. Two is even, so the alternate rule leaves a
  // hole there, but it is not zero, so the winding rule fills it and joins the arms.
  EXPECT_EQ(RunsOf(winding.Get(10)).size(), 1u);
  // The reference window from -2 to 24 is wider than the star, which spans 0 to 20, so a pixel
  // filled just outside the outline would also show up as a difference.
  EXPECT_EQ(PixelsOf(alternate), pathfix::Reference({kStar}, false, -2, 24, -2, 24));
  EXPECT_EQ(PixelsOf(winding), pathfix::Reference({kStar}, true, -2, 24, -2, 24));
}

// Inside the inner square the winding number is 1 + 1 = 2 when both squares run the same way,
// which is filled, and 1 - 1 = 0 when they run opposite ways, which is a hole. The alternate rule
// counts crossings, so direction makes no difference to it.
TEST(FillPolygonSpans, NestedSquaresFollowTheRuleAndTheDirection) {
  const Polygon outer{{0, 0}, {12, 0}, {12, 12}, {0, 12}};
  const Polygon innerSame{{4, 4}, {8, 4}, {8, 8}, {4, 8}};
  const Polygon innerOpposite{{4, 4}, {4, 8}, {8, 8}, {8, 4}};
  struct Case {
    const Polygon* inner;
    uint32_t mode;
    Runs row6;
  } cases[] = {
      {&innerSame, kPathFillWinding, {{0, 12}}},
      {&innerSame, kPathFillAlternate, {{0, 4}, {8, 4}}},
      {&innerOpposite, kPathFillWinding, {{0, 4}, {8, 4}}},
      {&innerOpposite, kPathFillAlternate, {{0, 4}, {8, 4}}},
  };
  for (const Case& c : cases) {
    CRangeBucketTable table = Fill({outer, *c.inner}, c.mode);
    EXPECT_EQ(RunsOf(table.Get(6)), c.row6) << c.mode;
    // Row 2 lies above the inner square, which starts at y = 4, so the result is one full run
    // whatever the rule or direction.
    EXPECT_EQ(RunsOf(table.Get(2)), (Runs{{0, 12}}));
  }
}

TEST(FillPolygonSpans, MatchesThePixelCentreReferenceOnRandomPolygons) {
  // The fixed seed repeats the same shapes on each run with the same library, so the round number
  // in a failure message is enough to find the polygon again.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int32_t> coordinate(-5, 40), points(3, 9), polygons(1, 3);
  for (int round = 0; round < 300; ++round) {
    std::vector<Polygon> shape(static_cast<size_t>(polygons(random)));
    for (Polygon& poly : shape) {
      poly.resize(static_cast<size_t>(points(random)));
      // Elements of a braced list are evaluated left to right, so x is drawn before y. Two calls
      // as function arguments would have no fixed order and could change the shapes between
      // compilers.
      for (auto& p : poly) p = {coordinate(random), coordinate(random)};
    }
    for (uint32_t mode : {kPathFillAlternate, kPathFillWinding}) {
      // Coordinates run from -5 to 40 and the window from -6 to 42, so it holds the whole shape
      // with a margin. The polygons may cross themselves, overlap or repeat points, which
      // handwritten cases hardly reach.
      ASSERT_EQ(PixelsOf(Fill(shape, mode)), pathfix::Reference(shape, mode == kPathFillWinding, -6, 42, -6, 42))
          << "round " << round << " mode " << mode;
    }
  }
}

TEST(FillPolygonSpans, FillModeWordsSelectTheRuleByTheirWindingBit) {
  // The record words carry 0x200 with the rule in the low bits: 0x201 winding, 0x202 alternate.
  EXPECT_EQ(RunsOf(Fill({kStar}, 0x201).Get(10)).size(), 1u);
  EXPECT_EQ(RunsOf(Fill({kStar}, 0x202).Get(10)).size(), 2u);
  // Zero names neither rule. Its winding bit is clear, so it fills alternately, just as 0x202
  // does.
  EXPECT_EQ(RunsOf(Fill({kStar}, 0).Get(10)).size(), 2u);
}

TEST(FillPolygonSpans, WidensATableThatAlreadyHoldsSpans) {
  CRangeBucketTable table;
  table.Reset(0, 1);
  table.Add(0, 50, 2);
  std::vector<POINT> points{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  int32_t size = 4;
  // The polygon reaches y = 4, so the range grows from 0..1 to 0..4 while the span already in row
  // 0 stays. The new run is appended behind it, which gives {50, 2} before {0, 4}.
  FillPolygonSpans(4, points.data(), &size, 1, table, kPathFillAlternate);
  EXPECT_EQ(table.High(), 4);
  EXPECT_EQ(RunsOf(table.Get(0)), (Runs{{50, 2}, {0, 4}}));
  EXPECT_EQ(RunsOf(table.Get(3)), (Runs{{0, 4}}));
}

// Path object.

TEST(ObjPath, ConstructionAndEmptyPath) {
  CObjPath path;
  EXPECT_EQ(path.GetPoints(), nullptr);
  EXPECT_EQ(path.GetFillMode(), kPathFillAlternate);
  // Without points there is nothing to replay, so the call fails before a device context matters.
  // The conversion and the band offset below must likewise leave an empty path untouched.
  EXPECT_FALSE(path.Replay(nullptr));
  EXPECT_EQ(path.GetSpans(0), nullptr);
  path.ConvertFixedPoints();
  path.SetBandOffset(10);
  EXPECT_EQ(path.GetPoints(), nullptr);
}

TEST(ObjPath, SetPointsBorrowsOrCopies) {
  Blocks blocks = Blocks::Polygons({{{1, 2}, {3, 4}, {5, 6}}});
  CObjPath path;
  // Seven bytes are fewer than the 8 of a block head, flags and count, so the data are refused.
  EXPECT_FALSE(path.SetPoints(7, 1, 0, blocks.Bytes().data(), false));

  // With the last argument false the path keeps the caller's pointer and reports capacity 0, the
  // mark of a buffer it does not own. The caller's bytes must outlive that use.
  ASSERT_TRUE(path.SetPoints(blocks.Length(), 3, 0x12, blocks.Bytes().data(), false));
  EXPECT_EQ(path.GetPoints(), blocks.Bytes().data());
  EXPECT_EQ(path.GetCapacity(), 0u);
  EXPECT_EQ(path.GetPathFlags(), 0x12u);
  path.Offset(1, 1);  // borrowed data are changed in place
  EXPECT_EQ(pathfix::PointAt(blocks.Bytes().data(), 0, 0), (pathfix::Pt{2, 3}));

  // The source was already moved to (2, 3) by the borrowed offset, so the copy starts there. The
  // next Offset takes the copy to (3, 4) and must leave the source at (2, 3).
  ASSERT_TRUE(path.SetPoints(blocks.Length(), 3, 0, blocks.Bytes().data(), true));
  EXPECT_NE(path.GetPoints(), blocks.Bytes().data());
  EXPECT_EQ(path.GetCapacity(), blocks.Length());
  path.Offset(1, 1);
  EXPECT_EQ(pathfix::PointAt(blocks.Bytes().data(), 0, 0), (pathfix::Pt{2, 3}));
  EXPECT_EQ(pathfix::PointAt(path.GetPoints(), 0, 0), (pathfix::Pt{3, 4}));

  ASSERT_TRUE(path.SetPoints(16, 1, 0, nullptr, true));  // an owned buffer large enough is reused, zeroed
  EXPECT_EQ(pathfix::PointAt(path.GetPoints(), 0, 0), (pathfix::Pt{0, 0}));
}

TEST(ObjPath, AppendPointsGrowsByAtLeast1024Bytes) {
  CObjPath path;
  ASSERT_TRUE(path.AppendPoints(16, 1));
  EXPECT_EQ(path.GetCapacity(), 1024u);
  EXPECT_EQ(path.GetAppendArea(), path.GetPoints());
  EXPECT_EQ(path.GetLength(), 16u);
  EXPECT_FALSE(path.AppendPoints(4, 0));

  Blocks blocks = Blocks::Polygons({{{7, 8}}});
  ASSERT_TRUE(path.SetPoints(blocks.Length(), 1, 0, blocks.Bytes().data(), false));
  ASSERT_TRUE(path.AppendPoints(24, 2));  // borrowed data are copied into an owned buffer
  EXPECT_NE(path.GetPoints(), blocks.Bytes().data());
  // The buffer grows by 1024 beyond the old length although 24 bytes were asked for, which leaves
  // room for further appends. The append area starts right behind the old data, and the caller
  // fills it.
  EXPECT_EQ(path.GetCapacity(), 1024u + blocks.Length());
  EXPECT_EQ(static_cast<uint8_t*>(path.GetAppendArea()), static_cast<uint8_t*>(path.GetPoints()) + blocks.Length());
  EXPECT_EQ(pathfix::PointAt(path.GetPoints(), 0, 0), (pathfix::Pt{7, 8}));
  EXPECT_EQ(path.GetPointCount(), 3u);
  EXPECT_EQ(path.GetLength(), blocks.Length() + 24);
}

TEST(ObjPath, CoordinateTransforms) {
  // Halves round up, towards positive infinity, and not away from zero. In 28.4 fixed point 24 is
  // 1.5 and becomes 2, while -24 is -1.5 and becomes -1. Scaling 3 and -3 by 0.5 rounds the same
  // way.
  struct Case {
    const char* name;
    bool fixed;
    void (*apply)(CObjPath&);
    // Whole-pixel offsets are multiplied by 16 on a fixed-point path, so a band offset of 2 takes
    // y from 1 to 33. A band offset replaces the previous one: -100 set twice gives 1 - 100 = -99,
    // not -199.
    pathfix::Pt in, out;
  } cases[] = {
      {"fixed 1.5 rounds up", true, [](CObjPath& p) { p.ConvertFixedPoints(); }, {24, -24}, {2, -1}},
      {"integers stay", false, [](CObjPath& p) { p.ConvertFixedPoints(); }, {24, -24}, {24, -24}},
      {"scale", false, [](CObjPath& p) { p.Scale(0.5f); }, {3, -3}, {2, -1}},
      {"offset", false, [](CObjPath& p) { p.Offset(5, -7); }, {1, 1}, {6, -6}},
      {"offset in fixed point", true, [](CObjPath& p) { p.Offset(1, 2); }, {0, 0}, {16, 32}},
      {"rotate landscape", false, [](CObjPath& p) { p.Rotate(2); }, {3, 4}, {4, -3}},
      {"rotate other", false, [](CObjPath& p) { p.Rotate(1); }, {3, 4}, {-4, 3}},
      {"band offset", false, [](CObjPath& p) { p.SetBandOffset(-100); p.SetBandOffset(-100); }, {1, 1}, {1, -99}},
      {"band offset fixed", true, [](CObjPath& p) { p.SetBandOffset(2); }, {1, 1}, {1, 33}},
  };
  for (const Case& c : cases) {
    Blocks blocks = Blocks::Polygons({{c.in, {0, 0}}});
    CObjPath path;
    path.SetPoints(blocks.Length(), 2, c.fixed ? kPathFixedPoint : 0, blocks.Bytes().data(), true);
    c.apply(path);
    EXPECT_EQ(pathfix::PointAt(path.GetPoints(), 0, 0), c.out) << c.name;
  }
}

TEST(ObjPath, SpansFollowFixedPointFillModeAndBandOffset) {
  // Outer square and inner square in the same direction, in 28.4 fixed point.
  Blocks blocks;
  blocks.Add(kPathBlockBeginFigure | kPathBlockCloseFigure, {{0, 0}, {192, 0}, {192, 192}, {0, 192}});
  // The inner square is split over two blocks: one without the begin flag continues the open
  // figure. Divided by 16, the squares run from 0 to 12 and from 4 to 8.
  blocks.Add(kPathBlockBeginFigure, {{64, 64}, {128, 64}});
  blocks.Add(kPathBlockCloseFigure | kPathBlockLast, {{128, 128}, {64, 128}});
  CObjPath path;
  path.SetPoints(blocks.Length(), blocks.Count(), kPathFixedPoint | 0x2, blocks.Bytes().data(), true);
  EXPECT_EQ(RunsOf(path.GetSpans(6)), (Runs{{0, 4}, {8, 4}}));
  // Asking for spans converted the points to whole pixels and cleared the fixed-point flag. If the
  // flag stayed, a later call would divide the coordinates by 16 again.
  EXPECT_EQ(path.GetPathFlags(), 0x2u);  // converted
  // The spans were already built once, so the new fill mode has to lead to a fresh table. The same
  // is true of the band offset: moved by -4, old row 6 is found at row 2, and row 8 falls below
  // the figure.
  path.SetFillMode(kPathFillWinding);
  EXPECT_EQ(RunsOf(path.GetSpans(6)), (Runs{{0, 12}}));
  path.SetBandOffset(-4);
  EXPECT_EQ(RunsOf(path.GetSpans(2)), (Runs{{0, 12}}));
  EXPECT_EQ(path.GetSpans(8), nullptr);
}

TEST(ObjPath, HorizontalLineAndPointlessClosingBlocksGiveNoSpans) {
  // All three points share y = 3, so no edge crosses the centre line of a row and no run arises.
  Blocks line = Blocks::Polygons({{{0, 3}, {10, 3}, {5, 3}}});
  CObjPath path;
  path.SetPoints(line.Length(), line.Count(), 0, line.Bytes().data(), true);
  EXPECT_EQ(path.GetSpans(3), nullptr);

  Blocks blocks;
  // A closing block without points arrives before any figure has begun. It must not add an empty
  // polygon or upset the rectangle that follows.
  blocks.Add(kPathBlockCloseFigure, {});
  blocks.Add(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  path.SetPoints(blocks.Length(), blocks.Count(), 0, blocks.Bytes().data(), true);
  EXPECT_EQ(RunsOf(path.GetSpans(1)), (Runs{{0, 4}}));
}

TEST(ObjPath, WalkStaysWithinTheLengthWithoutALastBlock) {
  Blocks blocks;
  blocks.Add(kPathBlockBeginFigure | kPathBlockCloseFigure, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  blocks.Add(0, {{100, 100}});  // its count claims more than the length holds
  std::vector<uint8_t> bytes = blocks.Bytes();
  const uint32_t huge = 0x10000000;
  std::memcpy(bytes.data() + blocks.Length() - 12, &huge, 4);
  CObjPath path;
  path.SetPoints(static_cast<uint32_t>(bytes.size()), 5, 0, bytes.data(), true);
  path.Offset(1, 0);
  EXPECT_EQ(RunsOf(path.GetSpans(1)), (Runs{{1, 4}}));
}

// A circle of four Bézier quarters (as applications and the platform give one) fills the
// circle to the pixel, not the polygon of its control points (an octagon, 10 % wider at its
// diagonals), whether the curves follow their start point in one block or come in blocks of
// their own.
TEST(ObjPath, BezierCurvesFillByTheirChords) {
  constexpr int32_t r = 200;
  // Distance of the control points along the tangents: 0.5523 x 200 = 110.46, rounded to 110. Each
  // quarter then takes three entries, two control points and an end, and starts where the previous
  // one ended.
  const auto k = static_cast<int32_t>(std::lround(0.5523 * r));
  const std::vector<std::pair<int32_t, int32_t>> quarters = {
      {r, k}, {k, r}, {0, r}, {-k, r}, {-r, k}, {-r, 0}, {-r, -k}, {-k, -r}, {0, -r}, {k, -r}, {r, -k}, {r, 0}};
  Blocks together;
  std::vector<std::pair<int32_t, int32_t>> all = {{r, 0}};
  all.insert(all.end(), quarters.begin(), quarters.end());
  together.Add(kPathBlockBeginFigure | kPathBlockBeziers | kPathBlockCloseFigure | kPathBlockLast, all);
  Blocks apart;
  // The start point stands alone in its block, so each curve block that follows must take its
  // start from the last point of the block before it.
  apart.Add(kPathBlockBeginFigure, {{r, 0}});
  for (size_t q = 0; q < 4; ++q)
    apart.Add(kPathBlockBeziers | (q == 3 ? kPathBlockCloseFigure | kPathBlockLast : 0u),
              {quarters[3 * q], quarters[3 * q + 1], quarters[3 * q + 2]});
  for (Blocks* blocks : {&together, &apart}) {
    CObjPath path;
    path.SetPoints(blocks->Length(), blocks->Count(), 0, blocks->Bytes().data(), true);
    // The outermost rows are left out because the rim runs almost flat there, and a small
    // difference in height would move the ends of a run by many pixels.
    for (int32_t y = -r + 2; y < r - 2; y += 3) {
      SCOPED_TRACE("row " + std::to_string(y));
      const Runs runs = RunsOf(path.GetSpans(y));
      ASSERT_EQ(runs.size(), 1u);
      // Half the width of the circle at the row's centre line, by Pythagoras. For row 140 this is
      // the root of 40000 - 140.5 squared, about 142.3, so the run should go from about -142 to
      // 142.
      const double half = std::sqrt(double(r) * r - (y + 0.5) * (y + 0.5));
      // Chords within half a pixel, corners rounded to whole pixels, runs from pixel centres:
      // within 3 pixels where the rim runs steep, against the octagon's 20 at its diagonals.
      EXPECT_NEAR(runs[0].first, -half, 3);
      EXPECT_NEAR(runs[0].first + runs[0].second, half, 3);
    }
  }
}

TEST(ObjPath, ReplayDrawsTheFiguresAsAGdiPath) {
  Blocks blocks;
  blocks.Add(kPathBlockBeginFigure | kPathBlockCloseFigure, {{0, 0}, {12, 0}, {12, 12}, {0, 12}});
  blocks.Add(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{4, 4}, {8, 4}, {8, 8}, {4, 8}});
  CObjPath path;
  path.SetPoints(blocks.Length(), blocks.Count(), 0, blocks.Bytes().data(), true);
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(path.Replay(dc));
  // PathToRegion needs a finished path in the DC, so Replay must have closed the bracket. The call
  // also discards that path, which leaves the DC free for the second replay.
  HRGN region = PathToRegion(dc);
  ASSERT_NE(region, nullptr);
  // The DC fills alternately, as the path does by default: the same pixels.
  Pixels fromRegion;
  // The probed window is larger than the outer square on all sides, so a pixel too many at an edge
  // would be noticed.
  for (int32_t y = -1; y < 14; ++y)
    for (int32_t x = -1; x < 14; ++x)
      if (PtInRegion(region, x, y)) fromRegion[y].insert(x);
  CRangeBucketTable table = Fill({{{0, 0}, {12, 0}, {12, 12}, {0, 12}}, {{4, 4}, {8, 4}, {8, 8}, {4, 8}}},
                                 kPathFillAlternate);
  EXPECT_EQ(fromRegion, PixelsOf(table));
  DeleteObject(region);

  // Béziers go to PolyBezierTo: a lens between two curves stays inside its control hull.
  Blocks curve;
  curve.Add(kPathBlockBeginFigure | kPathBlockBeziers, {{0, 0}, {10, -10}, {30, -10}, {40, 0}});
  curve.Add(kPathBlockBeziers | kPathBlockCloseFigure | kPathBlockLast, {{30, 10}, {10, 10}, {0, 0}});
  path.SetPoints(curve.Length(), curve.Count(), 0, curve.Bytes().data(), true);
  ASSERT_TRUE(path.Replay(dc));
  region = PathToRegion(dc);
  RECT box{};
  // COMPLEXREGION means more than one rectangle, as a curved outline must give. The right and
  // bottom of the box are exclusive: the last row is 6, whose centre at 6.5 lies inside the lower
  // peak at 7.5.
  EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  // The curves peak at y = -7.5 and 7.5, three quarters of the control height: row -8's
  // centre only touches the top; the thin tips at x 0 and 40 hold no pixel centre.
  EXPECT_TRUE(box == (RECT{1, -7, 39, 7}));
  DeleteObject(region);
  DeleteDC(dc);
}

}  // namespace
