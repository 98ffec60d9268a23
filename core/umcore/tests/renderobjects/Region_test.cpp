// The region object: rectangle, rectangle-list and path contents, their transforms and span
// queries, and the GDI region made from them.
#include <gtest/gtest.h>

#include <vector>

#include "PathFixtures.h"
#include "job/ObjRegion.h"

namespace {

using pathfix::Blocks;
using Runs = std::vector<std::pair<int32_t, int32_t>>;

Runs RunsOf(const SpanNode* node) {
  Runs runs;
  for (; node; node = node->next) runs.emplace_back(node->start, node->length);
  return runs;
}

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::vector<RECT> ListOf(CObjRegion& region) {
  RGNDATA* data = region.GetRegionData();
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  std::vector<RECT> out(rects, rects + data->rdh.nCount);
  out.push_back(data->rdh.rcBound);
  return out;
}

const RECT kBounds{0, 0, 100, 50};
const std::vector<RECT> kFive{{0, 0, 10, 10}, {20, 5, 30, 15}, {40, 0, 50, 50}, {60, 40, 70, 60}, {80, 10, 90, 20}};

TEST(ObjRegion, ConstructionAndEmptyRegion) {
  CObjRegion region;
  EXPECT_TRUE(region.IsRectangle());
  EXPECT_FALSE(region.IsPath());
  EXPECT_EQ(region.GetHandle(), nullptr);
  RECT box{};
  EXPECT_EQ(region.GetBox(&box), 0);
  EXPECT_EQ(region.GetRectCount(), 0u);
  EXPECT_EQ(region.GetSpans(0), nullptr);
  EXPECT_FALSE(region.ContainsPoint(0, 0));
  EXPECT_FALSE(region.ReplayPath(nullptr));
  region.Rotate(2);
  region.Scale(2.0f);
  EXPECT_EQ(region.GetRectangle(), nullptr);
  EXPECT_FALSE(region.SetRects(nullptr, 0, nullptr));
}

TEST(ObjRegion, SingleRectangleBoxHandleAndSpans) {
  CObjRegion region;
  const RECT wide{0, 0, 40000, 100};
  ASSERT_TRUE(region.SetRects(&wide, 0, nullptr));
  RECT box{};
  EXPECT_EQ(region.GetBox(&box), SIMPLEREGION);
  EXPECT_TRUE(box == wide);  // answered from the rectangle: no handle was made to lower it
  EXPECT_EQ(region.GetRectCount(), 1u);
  HRGN handle = region.GetHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GetRgnBox(handle, &box), SIMPLEREGION);
  EXPECT_TRUE(box == (RECT{0, 0, 32767, 100}));
  EXPECT_TRUE(*region.GetRectangle() == (RECT{0, 0, 32767, 100}));
  EXPECT_EQ(region.GetHandle(), handle);

  EXPECT_EQ(RunsOf(region.GetSpans(99)), (Runs{{0, 32767}}));
  EXPECT_EQ(region.GetSpans(100), nullptr);
  EXPECT_EQ(region.GetSpans(-1), nullptr);
  EXPECT_TRUE(region.ContainsPoint(32766, 0));
  EXPECT_FALSE(region.ContainsPoint(32767, 0));  // start + length is outside

  region.Offset(10, 20);  // the handle moves with the geometry
  EXPECT_EQ(region.GetHandle(), handle);
  EXPECT_EQ(GetRgnBox(handle, &box), SIMPLEREGION);
  EXPECT_TRUE(box == (RECT{10, 20, 32777, 120}));
}

TEST(ObjRegion, ScalingRounds) {
  CObjRegion region;
  const RECT unit{0, 0, 1, 1};
  region.SetRects(&unit, 0, nullptr);
  region.Scale(0.25f);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{0, 0, 1, 1}));  // stays one pixel
  const RECT reversed{1, 1, 0, 0};
  region.SetRects(&reversed, 0, nullptr);
  region.Scale(0.25f);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{1, 1, 0, 0}));
  const RECT plain{3, 5, 9, 11};
  region.SetRects(&plain, 0, nullptr);
  region.Scale(0.5f);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{2, 3, 5, 6}));  // halves up

  const RECT bounds{-3, -3, 5, 5};
  const RECT rects[] = {{-3, -3, 5, 1}, {-1, 1, 3, 5}};
  region.SetRects(&bounds, 2, rects);
  region.Scale(0.5f);
  const std::vector<RECT> expected{{-2, -2, 3, 1}, {-1, 1, 2, 3}, {-2, -2, 3, 3}};  // halves away from zero
  EXPECT_EQ(ListOf(region).size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(ListOf(region)[i] == expected[i]) << i;
}

TEST(ObjRegion, RotateAndPageTransformApplyOnce) {
  CObjRegion region;
  const RECT r{1, 2, 5, 10};
  region.SetRects(&r, 0, nullptr);
  region.Rotate(2);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{2, -5, 10, -1}));
  region.Rotate(2);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{2, -5, 10, -1}));

  region.SetRects(&r, 0, nullptr);  // new contents may be turned again
  region.Rotate(1);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{-10, 1, -2, 5}));

  PageTransform transform{kPageTransformScale | kPageTransformOffset, 2.0f, {0, 0}, 100, 200, {0, 0}};
  region.SetRects(&r, 0, nullptr);
  region.ApplyPageTransform(&transform);
  region.ApplyPageTransform(&transform);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{102, 204, 110, 220}));
  transform.flags = kPageTransformOffset;  // without the scale bit only the offsets
  region.SetRects(&r, 0, nullptr);
  region.ApplyPageTransform(&transform);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{101, 202, 105, 210}));
  region.ApplyPageTransform(nullptr);
}

TEST(ObjRegion, BandOffsetMovesByTheDifference) {
  CObjRegion region;
  const RECT r{0, 1000, 10, 1010};
  region.SetRects(&r, 0, nullptr);
  region.SetBandOffset(-500);
  region.SetBandOffset(-1000);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{0, 0, 10, 10}));
  region.SetBandOffset(-1000);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{0, 0, 10, 10}));
}

TEST(ObjRegion, ShortListsAnswerFromTheBufferInListOrder) {
  CObjRegion region;
  const RECT rects[] = {{50, 0, 60, 10}, {0, 5, 10, 20}, {20, 0, 20, 10}, {30, 8, 35, 9}};
  ASSERT_TRUE(region.SetRects(&kBounds, 4, rects));
  EXPECT_FALSE(region.IsRectangle());
  EXPECT_EQ(region.GetRectangle(), nullptr);
  EXPECT_EQ(region.GetRectCount(), 4u);
  EXPECT_EQ(RunsOf(region.GetSpans(8)), (Runs{{50, 10}, {0, 10}, {30, 5}}));  // the empty run is left out
  EXPECT_EQ(RunsOf(region.GetSpans(2)), (Runs{{50, 10}}));
  EXPECT_EQ(region.GetSpans(25), nullptr);
  RECT box{};
  EXPECT_EQ(region.GetBox(&box), COMPLEXREGION);
  EXPECT_TRUE(box == (RECT{0, 0, 60, 20}));
}

TEST(ObjRegion, LongListsUseTheSpanTableAndFollowTheBandOffset) {
  CObjRegion region;
  ASSERT_TRUE(region.SetRects(&kBounds, 5, kFive.data()));
  EXPECT_EQ(RunsOf(region.GetSpans(7)), (Runs{{0, 10}, {20, 10}, {40, 10}}));
  EXPECT_EQ(RunsOf(region.GetSpans(45)), (Runs{{40, 10}, {60, 10}}));  // cut at the bounds' bottom
  EXPECT_EQ(region.GetSpans(50), nullptr);
  EXPECT_FALSE(region.ContainsPoint(30, 7));
  EXPECT_TRUE(region.ContainsPoint(29, 7));

  region.SetBandOffset(-5);
  EXPECT_EQ(RunsOf(region.GetSpans(2)), (Runs{{0, 10}, {20, 10}, {40, 10}}));
  EXPECT_EQ(RunsOf(region.GetSpans(40)), (Runs{{40, 10}, {60, 10}}));
  EXPECT_EQ(region.GetSpans(45), nullptr);

  HRGN handle = region.GetHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(PtInRegion(handle, 85, 10));
  EXPECT_FALSE(PtInRegion(handle, 85, 15));
}

TEST(ObjRegion, PathContents) {
  // A triangle (0,0) (8,0) (0,6) in 28.4: no edge crosses a pixel centre, where the GDI
  // region and the span rule would break the tie differently.
  Blocks blocks = Blocks::Polygons({{{0, 0}, {128, 0}, {0, 96}}});
  CObjRegion region;
  EXPECT_FALSE(region.SetPath(4, 1, 0, blocks.Bytes().data()));
  EXPECT_FALSE(region.SetPath(blocks.Length(), 3, kPathFixedPoint, nullptr));
  ASSERT_TRUE(region.SetPath(blocks.Length(), 3, kPathFixedPoint, blocks.Bytes().data()));
  EXPECT_TRUE(region.IsPath());
  EXPECT_FALSE(region.IsRectangle());
  EXPECT_EQ(region.GetRectCount(), 0u);
  EXPECT_NE(region.GetPathPoints(), blocks.Bytes().data());  // a copy
  ASSERT_NE(region.GetPath(), nullptr);
  const int32_t rowEnds[] = {7, 6, 5, 3, 2, 1};
  for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(RunsOf(region.GetSpans(y)), (Runs{{0, rowEnds[y]}})) << y;
  EXPECT_EQ(region.GetSpans(6), nullptr);

  HRGN handle = region.GetHandle();
  ASSERT_NE(handle, nullptr);
  for (int32_t y = -1; y <= 8; ++y)
    for (int32_t x = -1; x <= 8; ++x) EXPECT_EQ(PtInRegion(handle, x, y) != FALSE, region.ContainsPoint(x, y)) << x << "," << y;

  region.SetBandOffset(-2);
  EXPECT_EQ(RunsOf(region.GetSpans(0)), (Runs{{0, 5}}));
  RECT box{};
  EXPECT_EQ(region.GetBox(&box), COMPLEXREGION);
  EXPECT_EQ(box.top, -2);
  region.Rotate(1);
  EXPECT_EQ(pathfix::PointAt(region.GetPathPoints(), 0, 1), (pathfix::Pt{2, 8}));
}

TEST(ObjRegion, NewPathStartsAtBandOffsetZero) {
  // A region reused at the band offset it last had: the new path must still be moved.
  CObjRegion region;
  const RECT r{0, 0, 4, 4};
  region.SetRects(&r, 0, nullptr);
  region.SetBandOffset(-10);
  Blocks blocks = Blocks::Polygons({{{0, 10}, {4, 10}, {4, 12}, {0, 12}}});
  region.SetPath(blocks.Length(), 4, 0, blocks.Bytes().data());
  region.SetBandOffset(-10);
  EXPECT_EQ(RunsOf(region.GetSpans(0)), (Runs{{0, 4}}));
  EXPECT_EQ(region.GetSpans(10), nullptr);
}

TEST(ObjRegion, SetRectsReplacesPathAndResetsState) {
  CObjRegion region;
  Blocks blocks = Blocks::Polygons({{{0, 0}, {4, 0}, {4, 4}}});
  region.SetPath(blocks.Length(), 3, 0, blocks.Bytes().data());
  region.Rotate(2);
  const RECT r{1, 1, 3, 3};
  ASSERT_TRUE(region.SetRects(&r, 0, nullptr));
  EXPECT_FALSE(region.IsPath());
  EXPECT_EQ(region.GetPath(), nullptr);
  region.Rotate(2);
  EXPECT_TRUE(*region.GetRectangle() == (RECT{1, -3, 3, -1}));
  region.Clear();
  EXPECT_EQ(region.GetRectangle(), nullptr);
  EXPECT_EQ(region.GetHandle(), nullptr);
}

}  // namespace
