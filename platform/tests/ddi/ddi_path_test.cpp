// Engine paths: what PATHOBJ_bEnum hands a drawing hook for paths built with the
// PATHOBJ_b* calls, record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ddi_engine.h"
#include "windows.h"

namespace {

// Points in whole device units, as 28.4 fixed point.
POINTFIX P(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// One building call. Build reads only points[0] for M, so that list must not be empty; B needs
// three points for each curve, and C ignores its list.
struct Op {
  char kind;  // M move, L lines, B Béziers, C close
  std::vector<POINTFIX> points;
};

// One enumerated record held by value, so it can be compared after the path is deleted. The
// defaulted comparison needs flags, point count and point order all to match; std::pair supplies
// the == for points.
struct Record {
  FLONG flags;
  std::vector<std::pair<FIX, FIX>> points;
  bool operator==(const Record&) const = default;
};

std::vector<std::pair<FIX, FIX>> Pts(std::initializer_list<POINTFIX> list) {
  std::vector<std::pair<FIX, FIX>> out;
  for (const POINTFIX& p : list) out.emplace_back(p.x, p.y);
  return out;
}

// Replays the ops in order on a new path, which the caller must hand to EngDeletePath. A failed
// call is reported with its kind letter, and building carries on.
PATHOBJ* Build(const std::vector<Op>& ops) {
  PATHOBJ* path = EngCreatePath();
  for (const Op& op : ops) {
    // The copy gives the calls a writable array, as ops is const.
    std::vector<POINTFIX> pts = op.points;
    BOOL ok = TRUE;
    switch (op.kind) {
      case 'M': ok = PATHOBJ_bMoveTo(path, pts[0]); break;
      case 'L': ok = PATHOBJ_bPolyLineTo(path, pts.data(), static_cast<ULONG>(pts.size())); break;
      case 'B': ok = PATHOBJ_bPolyBezierTo(path, pts.data(), static_cast<ULONG>(pts.size())); break;
      case 'C': ok = PATHOBJ_bCloseFigure(path); break;
    }
    EXPECT_TRUE(ok) << op.kind;
  }
  return path;
}

// Every record; bEnum answers TRUE before each record but the last, FALSE with the last.
std::vector<Record> Enumerate(PATHOBJ* path) {
  std::vector<Record> out;
  // Rewinds the path, so the same one can be enumerated again from its first record.
  PATHOBJ_vEnumStart(path);
  for (;;) {
    PATHDATA pd{};
    BOOL more = PATHOBJ_bEnum(path, &pd);
    // An empty path answers FALSE with no points; leaving here keeps a blank record out of the
    // result.
    if (pd.count == 0) {
      EXPECT_FALSE(more);
      break;
    }
    Record r{pd.flags, {}};
    for (ULONG i = 0; i < pd.count; ++i) r.points.emplace_back(pd.pptfx[i].x, pd.pptfx[i].y);
    out.push_back(r);
    // Tested after the push, because the last record arrives together with FALSE.
    if (!more) break;
  }
  return out;
}

TEST(DdiPath, EnumerationRecordsAndCurveCounts) {
  // B here is the begin flag, unlike the 'B' op kind, which adds Béziers; their flag is Z.
  const FLONG B = PD_BEGINSUBPATH, E = PD_ENDSUBPATH, C = PD_CLOSEFIGURE, Z = PD_BEZIERS;
  struct Case {
    std::string name;
    std::vector<Op> ops;
    std::vector<Record> records;
    // A line, a Bézier of three points and a closing line count one each: the closed triangle has
    // 2 + 1 = 3, and one line with six Bézier points gives 1 + 2 = 3.
    ULONG curves;
    // PO_ALL_INTEGERS needs every coordinate to be a multiple of 16; x = 8 is half a unit, so the
    // fractional case expects 0.
    FLONG fl;
  } cases[] = {
      {"closed triangle",
       {{'M', {P(0, 0)}}, {'L', {P(10, 0), P(10, 10)}}, {'C', {}}},
       {{B | E | C, Pts({P(0, 0), P(10, 0), P(10, 10)})}},
       3, PO_ALL_INTEGERS},
      {"line runs joined, Bézier run apart",
       {{'M', {P(0, 0)}}, {'L', {P(1, 0)}}, {'L', {P(2, 0)}}, {'B', {P(3, 1), P(4, 1), P(5, 0)}}, {'L', {P(6, 0)}}},
       {{B, Pts({P(0, 0), P(1, 0), P(2, 0)})}, {Z, Pts({P(3, 1), P(4, 1), P(5, 0)})}, {E, Pts({P(6, 0)})}},
       4, PO_BEZIERS | PO_ALL_INTEGERS},
      {"two subpaths, the second of Béziers",
       {{'M', {P(0, 0)}}, {'L', {P(5, 5)}}, {'M', {P(9, 9)}}, {'B', {P(9, 0), P(0, 9), P(0, 0), P(1, 1), P(2, 2), P(3, 3)}}},
       {{B | E, Pts({P(0, 0), P(5, 5)})}, {B | E | Z, Pts({P(9, 9), P(9, 0), P(0, 9), P(0, 0), P(1, 1), P(2, 2), P(3, 3)})}},
       3, PO_BEZIERS | PO_ALL_INTEGERS},
      {"a second MoveTo moves the start",
       {{'M', {P(0, 0)}}, {'M', {P(4, 4)}}, {'L', {P(5, 4)}}},
       {{B | E, Pts({P(4, 4), P(5, 4)})}},
       1, PO_ALL_INTEGERS},
      {"lines after a close start at the closed figure's start",
       {{'M', {P(1, 1)}}, {'L', {P(3, 1), P(3, 3)}}, {'C', {}}, {'L', {P(0, 5)}}},
       {{B | E | C, Pts({P(1, 1), P(3, 1), P(3, 3)})}, {B | E, Pts({P(1, 1), P(0, 5)})}},
       4, PO_ALL_INTEGERS},
      {"a trailing MoveTo draws nothing",
       {{'M', {P(0, 0)}}, {'L', {P(1, 0)}}, {'M', {P(7, 7)}}},
       {{B | E, Pts({P(0, 0), P(1, 0)})}},
       1, PO_ALL_INTEGERS},
      {"fractional points",
       {{'M', {POINTFIX{8, 0}}}, {'L', {P(1, 1)}}},
       {{B | E, Pts({POINTFIX{8, 0}, P(1, 1)})}},
       1, 0},
      {"empty", {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PATHOBJ* path = Build(c.ops);
    EXPECT_EQ(path->cCurves, c.curves);
    EXPECT_EQ(path->fl, c.fl);
    EXPECT_EQ(Enumerate(path), c.records);
    EXPECT_EQ(Enumerate(path), c.records) << "a second enumeration after vEnumStart";
    EngDeletePath(path);
  }
}

TEST(DdiPath, BadBuildingCallsFail) {
  PATHOBJ* path = EngCreatePath();
  POINTFIX pts[2] = {P(1, 1), P(2, 2)};
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(path, pts, 2)) << "no current position";
  EXPECT_FALSE(PATHOBJ_bCloseFigure(path));
  // With a current position set, the refusals below can only come from their own arguments.
  ASSERT_TRUE(PATHOBJ_bMoveTo(path, P(0, 0)));
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(path, pts, 2)) << "not three points a curve";
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(path, nullptr, 2));
  EXPECT_TRUE(PATHOBJ_bPolyLineTo(path, pts, 0));
  // Neither the refused calls nor the accepted one of zero points added a curve.
  EXPECT_EQ(path->cCurves, 0u);
  EngDeletePath(path);

  PATHOBJ unknown{};
  EXPECT_FALSE(PATHOBJ_bMoveTo(&unknown, P(0, 0)));
  // The count starts at 1, so the 0 checked below must have been written by the failing bEnum.
  PATHDATA pd{1, 1, nullptr};
  EXPECT_FALSE(PATHOBJ_bEnum(&unknown, &pd));
  EXPECT_EQ(pd.count, 0u);
  EngDeletePath(&unknown);  // not the engine's: ignored
}

}  // namespace
