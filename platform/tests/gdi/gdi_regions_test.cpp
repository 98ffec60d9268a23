// Regions and path brackets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "windows.h"

namespace {

// Checks regions and path brackets by turning them into lists of rectangles or by asking for boxes
// and single points. The region reader calls GetRegionData twice, first for the size and then for
// the data, so it also works when the number of rectangles is not known beforehand. The path tests
// follow the order BeginPath, drawing, EndPath, PathToRegion; the last step consumes the path, so
// each figure needs a bracket of its own.
std::vector<RECT> Rects(HRGN region) {
  const DWORD bytes = GetRegionData(region, 0, nullptr);
  std::vector<uint8_t> buffer(bytes);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  EXPECT_EQ(GetRegionData(region, bytes, data), bytes);
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(rects, rects + data->rdh.nCount);
}

using Quad = std::vector<std::vector<LONG>>;
// RECT has no equality operator, while nested vectors compare with == and are printed by gtest
// when they differ.
Quad AsQuads(const std::vector<RECT>& rects) {
  Quad out;
  for (const RECT& r : rects) out.push_back({r.left, r.top, r.right, r.bottom});
  return out;
}

TEST(GdiRegions, RectanglesAreBandedUnions) {
  HRGN empty = CreateRectRgn(5, 5, 5, 10);
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  // The box started as all ones, so a zero here shows that it is written for an empty region too.
  EXPECT_EQ(box.right, 0);
  HRGN swapped = CreateRectRgn(10, 20, 0, 0);
  EXPECT_EQ(AsQuads(Rects(swapped)), (Quad{{0, 0, 10, 20}}));

  // Two overlapping rectangles and one touching on the right.
  std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 3, 3 * sizeof(RECT), RECT{0, 0, 0, 0}};
  const RECT rects[] = {{0, 0, 10, 10}, {5, 5, 15, 20}, {10, 0, 12, 5}};
  std::memcpy(data->Buffer, rects, sizeof rects);
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
  ASSERT_NE(region, nullptr);
  // Rows 0 to 5 join 0..10 with the touching 10..12, rows 5 to 10 join 0..10 with 5..15, and rows
  // 10 to 20 have only 5..15 left.
  EXPECT_EQ(AsQuads(Rects(region)), (Quad{{0, 0, 12, 5}, {0, 5, 15, 10}, {5, 10, 15, 20}}));
  EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  EXPECT_EQ(AsQuads({box}), (Quad{{0, 0, 15, 20}}));
  EXPECT_EQ(OffsetRgn(region, -1, 2), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(region, -1, 2));
  // After the move the second band covers columns -1 to 13 from row 7, so column 14 is its
  // excluded right edge.
  EXPECT_FALSE(PtInRegion(region, 14, 7));
  EXPECT_EQ(GetObjectType(region), static_cast<DWORD>(OBJ_REGION));

  // Header and rectangles take 32 + 48 = 80 bytes; announcing 79 cuts into the last rectangle.
  EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()) - 1, data), nullptr);
  data->rdh.iType = 2;
  EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data), nullptr);
  EXPECT_EQ(GetRgnBox(nullptr, &box), RGN_ERROR);
  for (HRGN r : {empty, swapped, region}) EXPECT_TRUE(DeleteObject(r));
}

TEST(GdiPaths, PolygonsFillUnderTheDcFillMode) {
  HDC dc = CreateCompatibleDC(nullptr);
  // With the start at (10, 0) these points make a five-pointed star whose middle is wound round
  // twice, so only WINDING counts it as inside.
  const POINT star[] = {{16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    SetPolyFillMode(dc, mode);
    ASSERT_TRUE(BeginPath(dc));
    MoveToEx(dc, 10, 0, nullptr);
    ASSERT_TRUE(PolylineTo(dc, star, 4));
    ASSERT_TRUE(CloseFigure(dc));
    ASSERT_TRUE(EndPath(dc));
    HRGN region = PathToRegion(dc);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(PtInRegion(region, 10, 10) != FALSE, mode == WINDING) << mode;  // the middle pentagon
    EXPECT_TRUE(PtInRegion(region, 10, 3));                                     // the top arm
    EXPECT_EQ(PathToRegion(dc), nullptr);                                       // the path is used up
    DeleteObject(region);
  }
  EXPECT_EQ(GetPolyFillMode(dc), WINDING);
  DeleteDC(dc);
}

TEST(GdiPaths, CurvesAndArcsAreFlattened) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A whole ellipse: start and end rays coincide. Its area is pi a b within a row's worth.
  BeginPath(dc);
  ASSERT_TRUE(Arc(dc, 0, 0, 200, 100, 200, 50, 200, 50));
  EndPath(dc);
  HRGN ellipse = PathToRegion(dc);
  RECT box{};
  EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
  EXPECT_EQ(AsQuads({box}), (Quad{{0, 0, 200, 100}}));
  double area = 0;
  for (const RECT& r : Rects(ellipse)) area += double(r.right - r.left) * (r.bottom - r.top);
  // The exact area is about 15708, and 200 is one full row of the ellipse's width.
  EXPECT_NEAR(area, M_PI * 100 * 50, 200);
  // Counter-clockwise from the rightmost point to the leftmost: the upper half.
  BeginPath(dc);
  Arc(dc, 0, 0, 200, 100, 200, 50, 0, 50);
  EndPath(dc);
  HRGN upper = PathToRegion(dc);
  EXPECT_EQ(GetRgnBox(upper, &box), COMPLEXREGION);
  EXPECT_EQ(AsQuads({box}), (Quad{{0, 0, 200, 50}}));

  // A cubic from (0,0) over controls (0,-40) (40,-40) to (40,0), closed: it peaks at y = -30.
  BeginPath(dc);
  MoveToEx(dc, 0, 0, nullptr);
  const POINT curve[] = {{0, -40}, {40, -40}, {40, 0}};
  ASSERT_TRUE(PolyBezierTo(dc, curve, 3));
  // Curve points come in threes. The refused call adds nothing to the path, as the box below still
  // fits the first curve alone.
  EXPECT_FALSE(PolyBezierTo(dc, curve, 2));
  CloseFigure(dc);
  EndPath(dc);
  HRGN cubic = PathToRegion(dc);
  EXPECT_EQ(GetRgnBox(cubic, &box), COMPLEXREGION);
  // Halfway along the curve the two controls weigh 3/8 each, so y = -40 * 3/4 = -30.
  EXPECT_EQ(AsQuads({box}), (Quad{{0, -30, 40, 0}}));
  for (HRGN r : {ellipse, upper, cubic}) DeleteObject(r);
  DeleteDC(dc);
}

TEST(GdiPaths, PathCallsOutsideABracketFail) {
  HDC dc = CreateCompatibleDC(nullptr);
  const POINT curve[3] = {{1, 1}, {2, 2}, {3, 3}};
  POINT previous{-1, -1};
  EXPECT_TRUE(MoveToEx(dc, 3, 4, nullptr));
  EXPECT_TRUE(MoveToEx(dc, 1, 1, &previous));
  // MoveToEx needs no bracket: it moves the current position and hands back the old one.
  EXPECT_EQ(previous.x, 3);
  EXPECT_FALSE(PolyBezierTo(dc, curve, 3));
  EXPECT_FALSE(CloseFigure(dc));
  EXPECT_FALSE(EndPath(dc));
  EXPECT_EQ(PathToRegion(dc), nullptr);
  BeginPath(dc);
  EXPECT_EQ(PathToRegion(dc), nullptr);  // not ended
  EXPECT_TRUE(AbortPath(dc));
  EXPECT_FALSE(EndPath(dc));
  DeleteDC(dc);
}

}  // namespace
