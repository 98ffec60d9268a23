// Clip objects: rectangle enumeration in batches and directions, the clip path, and the
// scan conversion of path clips, which is checked against FreeType's monochrome
// rasteriser filling the same outline.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ddi_engine.h"
#include "windows.h"

// RECTL is a global type: its comparison and printing are found beside it.
static bool operator==(const RECTL& a, const RECTL& b) {
  // std::vector's comparison and the gtest macros find this through the namespace of RECTL, which
  // is the global one; inside the anonymous namespace below it would not be found for them.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static void PrintTo(const RECTL& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// All rectangles, asked in batches of `batch` rectangles.
std::vector<RECTL> EnumerateRects(CLIPOBJ* clip, ULONG direction, ULONG batch, ULONG* count = nullptr) {
  // The last argument limits the count, with 0 for no limit. Starting also rewinds the clip, so
  // each call of this helper sees the whole list.
  ULONG n = CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, direction, 0);
  if (count) *count = n;
  // One ULONG for the count and four for each rectangle: a batch of 3 needs 13, or 52 bytes.
  std::vector<ULONG> buffer(1 + 4 * batch);
  std::vector<RECTL> out;
  BOOL more;
  // The call that answers FALSE may still deliver the last rectangles, so the buffer is read
  // before the answer is tested.
  do {
    more = CLIPOBJ_bEnum(clip, static_cast<ULONG>(buffer.size() * sizeof(ULONG)), buffer.data());
    EXPECT_LE(buffer[0], batch);
    for (ULONG i = 0; i < buffer[0]; ++i) {
      RECTL r;
      // The buffer is an array of ULONG, so the rectangle is copied out bytewise. With a 4-byte
      // count in front, rectangle 1 starts at byte 4 + 16 = 20.
      std::memcpy(&r, reinterpret_cast<BYTE*>(buffer.data()) + offsetof(ENUMRECTS, arcl) + i * sizeof(RECTL), sizeof r);
      out.push_back(r);
    }
  } while (more);
  return out;
}

// The complexity depends on the rectangles left once empty ones are dropped: one gives DC_RECT,
// several give DC_COMPLEX, none gives no clip.
TEST(DdiClip, ComplexityOfTheKinds) {
  CLIPOBJ* trivial = ddi::CreateTrivialClip(RECTL{0, 0, 100, 200});
  EXPECT_EQ(trivial->iDComplexity, DC_TRIVIAL);
  EXPECT_EQ(trivial->rclBounds, (RECTL{0, 0, 100, 200}));

  RECTL one{5, 6, 7, 8};
  CLIPOBJ* rect = ddi::CreateRectClip(&one, 1, 42);
  EXPECT_EQ(rect->iDComplexity, DC_RECT);
  EXPECT_EQ(rect->iFComplexity, FC_RECT);
  EXPECT_EQ(rect->iMode, TC_RECTANGLES);
  EXPECT_EQ(rect->iUniq, 42u);
  EXPECT_EQ(rect->rclBounds, one);

  // The middle rectangle has left equal to right, 3, so it covers no pixel although its height is
  // 6.
  RECTL two[] = {{0, 0, 10, 10}, {3, 3, 3, 9}, {20, 5, 30, 15}};  // the middle one is empty
  CLIPOBJ* complex = ddi::CreateRectClip(two, 3, 0);
  EXPECT_EQ(complex->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(complex->iFComplexity, FC_COMPLEX);
  EXPECT_EQ(complex->iMode, TC_RECTANGLES);
  EXPECT_EQ(complex->iUniq, 0u);
  // The union of the first and the last: right 30 and bottom 15 come from the last, left 0 and top
  // 0 from the first.
  EXPECT_EQ(complex->rclBounds, (RECTL{0, 0, 30, 15}));
  EXPECT_EQ(EnumerateRects(complex, CD_ANY, 8), (std::vector<RECTL>{two[0], two[2]}));

  RECTL empty{4, 4, 4, 9};
  // Without a rectangle that covers something there is no clip object to create, so the answer is
  // null, not an empty clip.
  EXPECT_EQ(ddi::CreateRectClip(&empty, 1, 0), nullptr);
  EXPECT_EQ(ddi::CreateRectClip(nullptr, 0, 0), nullptr);
  ddi::DeleteClip(trivial);
  ddi::DeleteClip(rect);
  ddi::DeleteClip(complex);
}

TEST(DdiClip, EnumerationDirectionsBatchesAndLimit) {
  //   a b
  //   c d
  const RECTL a{0, 0, 1, 1}, b{2, 0, 3, 1}, c{0, 2, 1, 3}, d{2, 2, 3, 3};
  // Given in an order that matches none of the four sorted ones, so CD_ANY, which keeps the given
  // order, can be told apart from them.
  RECTL given[] = {d, a, c, b};
  CLIPOBJ* clip = ddi::CreateRectClip(given, 4, 7);
  // The vertical direction decides first and the horizontal one orders within a row: CD_LEFTDOWN
  // takes the top row from the right, b then a, and then the bottom row, d then c.
  struct Case {
    ULONG direction;
    std::vector<RECTL> order;
  } cases[] = {{CD_ANY, {d, a, c, b}},       {CD_RIGHTDOWN, {a, b, c, d}}, {CD_LEFTDOWN, {b, a, d, c}},
               {CD_RIGHTUP, {c, d, a, b}},   {CD_LEFTUP, {d, c, b, a}}};
  for (const Case& cs : cases) {
    // With four rectangles, 1 needs several calls, 3 leaves a remainder of one, 4 fits exactly and
    // 10 leaves room to spare. The order and the count must not depend on it.
    for (ULONG batch : {1u, 3u, 4u, 10u}) {
      SCOPED_TRACE(testing::Message() << "direction " << cs.direction << " batch " << batch);
      ULONG count = 0;
      EXPECT_EQ(EnumerateRects(clip, cs.direction, batch, &count), cs.order);
      EXPECT_EQ(count, 4u);
    }
  }
  // Four rectangles exceed a limit of 3, which is reported as 0xFFFFFFFF; a limit of exactly 4
  // still gives the true count.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 3), 0xFFFFFFFFu);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 4), 4u);

  // A buffer too small for one rectangle gets a zero count and the enumeration stays.
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  // 16 bytes hold the count and 12 bytes more, while a rectangle takes 16. The 99 shows that the
  // count is really written.
  ULONG small[4] = {99};
  EXPECT_TRUE(CLIPOBJ_bEnum(clip, sizeof small, small));
  EXPECT_EQ(small[0], 0u);
  // Two bytes cannot even hold the count, so this call fails instead of reporting that more is to
  // come.
  EXPECT_FALSE(CLIPOBJ_bEnum(clip, 2, small));
  // EnumerateRects starts over, so this shows that the refused calls did not lose any rectangle.
  EXPECT_EQ(EnumerateRects(clip, CD_ANY, 4).size(), 4u);
  ddi::DeleteClip(clip);
}

// Turns a path into comparable data: each record becomes a list whose first pair is its flags and
// point count, followed by the points. Two paths are then compared with a plain ==.
std::vector<std::vector<std::pair<FIX, FIX>>> PathRecords(PATHOBJ* path) {
  std::vector<std::vector<std::pair<FIX, FIX>>> out;
  PATHOBJ_vEnumStart(path);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(path, &pd);
    std::vector<std::pair<FIX, FIX>> r;
    r.emplace_back(static_cast<FIX>(pd.flags), static_cast<FIX>(pd.count));
    // The points are copied at once because the next enumeration call overwrites pd.
    for (ULONG i = 0; i < pd.count; ++i) r.emplace_back(pd.pptfx[i].x, pd.pptfx[i].y);
    out.push_back(r);
  } while (more);
  return out;
}

TEST(DdiClip, RectangleClipPathIsTheOutlineOfEachRectangle) {
  RECTL rects[] = {{1, 2, 3, 4}, {10, 10, 20, 30}};
  CLIPOBJ* clip = ddi::CreateRectClip(rects, 2, 0);
  PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
  ASSERT_NE(path, nullptr);
  // Two rectangles of four edges each.
  EXPECT_EQ(path->cCurves, 8u);
  // Each rectangle has to arrive as a single record that begins, ends and closes its figure, so
  // the fourth edge is implied by the closing and not listed as a point.
  const FIX f = static_cast<FIX>(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  // Path coordinates are 28.4 fixed point, so pixel 1 is 16 and pixel 30 is 480. The corners run
  // from the top left to the right and then down.
  std::vector<std::vector<std::pair<FIX, FIX>>> expected = {
      {{f, 4}, {16, 32}, {48, 32}, {48, 64}, {16, 64}},
      {{f, 4}, {160, 160}, {320, 160}, {320, 480}, {160, 480}}};
  EXPECT_EQ(PathRecords(path), expected);
  // The path returned by the clip is the caller's to delete, separately from the clip.
  EngDeletePath(path);
  ddi::DeleteClip(clip);
}

TEST(DdiClip, PathClipKeepsACopyOfThePath) {
  PATHOBJ* path = EngCreatePath();
  // Together with the start at (0, 0) these make a square of 160 / 16 = 10 pixels a side.
  POINTFIX pts[] = {{160, 0}, {160, 160}, {0, 160}};
  PATHOBJ_bMoveTo(path, POINTFIX{0, 0});
  PATHOBJ_bPolyLineTo(path, pts, 3);
  PATHOBJ_bCloseFigure(path);
  auto original = PathRecords(path);
  CLIPOBJ* clip = ddi::CreatePathClip(path, true, 9);
  // The source path is deleted before the clip is examined, so whatever the clip answers from here
  // on cannot depend on it.
  EngDeletePath(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip->iFComplexity, FC_COMPLEX);
  EXPECT_EQ(clip->iMode, TC_PATHOBJ);
  EXPECT_EQ(clip->iUniq, 9u);
  EXPECT_EQ(clip->rclBounds, (RECTL{0, 0, 10, 10}));
  ULONG count = 0;
  // Rectangles can be enumerated from a path clip too. The edges lie on whole pixels, so the
  // square comes out as one rectangle.
  EXPECT_EQ(EnumerateRects(clip, CD_RIGHTDOWN, 4, &count), (std::vector<RECTL>{{0, 0, 10, 10}}));
  EXPECT_EQ(count, 1u);
  // Asked twice, with the first answer deleted in between: each answer is a separate copy, and
  // deleting it leaves the clip's path intact.
  for (int i = 0; i < 2; ++i) {
    PATHOBJ* copy = CLIPOBJ_ppoGetPath(clip);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PathRecords(copy), original);
    EngDeletePath(copy);
  }
  ddi::DeleteClip(clip);
  // A zeroed structure that EngCreatePath did not make is refused.
  PATHOBJ unknown{};
  EXPECT_EQ(ddi::CreatePathClip(&unknown, true, 0), nullptr);
}

// ---- Scan conversion against FreeType ----

constexpr int kW = 96, kH = 96;

// One closed figure; the edge back to the start is implied. tags has one entry fewer than points,
// and 'B' entries come in threes: two control points and an end point.
struct Contour {
  std::vector<POINTFIX> points;  // start, then segments
  std::vector<char> tags;        // per point after the start: 'L' line end, 'B' Bézier point
};

// Paints the clip's rectangles into a kW x kH bitmap, row by row from the top. Right and bottom
// edges are exclusive, and parts outside the bitmap are cut off by the clamping.
std::vector<bool> RasterOfClip(CLIPOBJ* clip) {
  std::vector<bool> pixels(kW * kH, false);
  for (const RECTL& r : EnumerateRects(clip, CD_ANY, 16))
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, kH); ++y)
      for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, kW); ++x) pixels[y * kW + x] = true;
  return pixels;
}

// FreeType fills the same outline (26.6 units, y up from the bitmap's bottom edge).
std::vector<bool> RasterOfFreeType(const std::vector<Contour>& contours, bool winding) {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
  for (const Contour& c : contours) {
    for (size_t i = 0; i < c.points.size(); ++i) {
      // 28.4 becomes 26.6 by a factor of 4, and y is mirrored. The vertex 10.3 is stored as 165,
      // so its x becomes 660 and its y (1536 - 165) * 4 = 5484.
      points.push_back(FT_Vector{c.points[i].x * 4, (kH * 16 - c.points[i].y) * 4});
      // In a contour made of Béziers alone, points 0, 3, 6 and so on lie on the curve and the two
      // between are cubic control points. The test by i % 3 would not hold for a contour that
      // mixes lines and curves.
      tags.push_back(i == 0 || c.tags[i - 1] == 'L' ? FT_CURVE_TAG_ON
                     : (i % 3 == 0)                 ? FT_CURVE_TAG_ON
                                                    : FT_CURVE_TAG_CUBIC);
    }
    // FreeType wants the index of the last point of each contour, counted over the whole outline:
    // two squares give 3 and 7.
    ends.push_back(static_cast<short>(points.size() - 1));
  }
  FT_Outline outline{};
  outline.n_contours = static_cast<short>(ends.size());
  outline.n_points = static_cast<short>(points.size());
  // The outline borrows the vectors' storage, so the pointers are taken after the last push_back,
  // which might have moved it.
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  outline.flags = winding ? FT_OUTLINE_NONE : FT_OUTLINE_EVEN_ODD_FILL;
  FT_Library lib;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  std::vector<unsigned char> buffer(kH * (kW / 8));
  FT_Bitmap bitmap{};
  bitmap.rows = kH;
  bitmap.width = kW;
  // 96 / 8 = 12 bytes a row without padding, which needs kW to be a multiple of 8. A positive
  // pitch puts the top row first, as in RasterOfClip.
  bitmap.pitch = kW / 8;
  bitmap.buffer = buffer.data();
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  EXPECT_EQ(FT_Outline_Get_Bitmap(lib, &outline, &bitmap), 0);
  FT_Done_FreeType(lib);
  std::vector<bool> pixels(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) pixels[y * kW + x] = (buffer[y * (kW / 8) + x / 8] >> (7 - x % 8)) & 1;
  return pixels;
}

// Builds a path from the contours and makes a clip of it. The result is null when the engine
// refuses the path; otherwise the caller deletes it.
CLIPOBJ* ClipOf(const std::vector<Contour>& contours, bool winding) {
  PATHOBJ* path = EngCreatePath();
  for (const Contour& c : contours) {
    PATHOBJ_bMoveTo(path, c.points[0]);
    // The step depends on the segment: a Bézier consumes three points, a line one.
    for (size_t i = 1; i < c.points.size();) {
      if (c.tags[i - 1] == 'B') {
        PATHOBJ_bPolyBezierTo(path, const_cast<POINTFIX*>(&c.points[i]), 3);
        i += 3;
      } else {
        PATHOBJ_bPolyLineTo(path, const_cast<POINTFIX*>(&c.points[i]), 1);
        ++i;
      }
    }
    PATHOBJ_bCloseFigure(path);
  }
  CLIPOBJ* clip = ddi::CreatePathClip(path, winding, 0);
  EngDeletePath(path);
  return clip;
}

// A polygon of whole-pixel-and-a-fraction vertices (28.4).
Contour Polygon(std::initializer_list<std::pair<double, double>> pts) {
  // Coordinates are rounded to the nearest sixteenth: 10.3 becomes 165, or 10.3125, and 80.7
  // becomes 1291, or 80.6875.
  Contour c;
  for (auto [x, y] : pts) c.points.push_back(POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))});
  // One tag for each point after the start, so at least one vertex is required; with none the
  // subtraction would wrap around.
  c.tags.assign(c.points.size() - 1, 'L');
  return c;
}

// A circle of four Béziers.
Contour Circle(double cx, double cy, double r) {
  // The usual distance of the control points for a quarter circle drawn as one cubic Bézier.
  const double k = 0.5522847498 * r;
  auto p = [](double x, double y) { return POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))}; };
  Contour c;
  // One start and four times three points make 13. The last repeats the first, so the closing edge
  // has no length.
  c.points = {p(cx + r, cy),     p(cx + r, cy + k), p(cx + k, cy + r), p(cx, cy + r),  p(cx - k, cy + r),
              p(cx - r, cy + k), p(cx - r, cy),     p(cx - r, cy - k), p(cx - k, cy - r), p(cx, cy - r),
              p(cx + k, cy - r), p(cx + r, cy - k), p(cx + r, cy)};
  c.tags.assign(12, 'B');
  return c;
}

// FreeType's monochrome rasteriser fills by the winding rule only, and it rounds crossings
// to 1/64 pixel: pixels whose centre lies that close to an edge may differ. The alternate
// rule is checked, for outlines of simple contours, against the exclusive or of FreeType's
// fill of each contour.
TEST(DdiClip, ScanConversionMatchesFreeType) {
  Contour outer = Polygon({{10.3, 10.3}, {80.7, 10.3}, {80.7, 80.7}, {10.3, 80.7}});
  Contour innerSame = Polygon({{30.3, 30.3}, {60.7, 30.3}, {60.7, 60.7}, {30.3, 60.7}});
  // The same square walked the other way round. Under the winding rule its turns cancel the outer
  // square's, 1 - 1 = 0, and leave a hole, while innerSame adds up to 2 and stays filled. Under
  // the alternate rule both leave a hole.
  Contour innerReversed = Polygon({{30.3, 30.3}, {30.3, 60.7}, {60.7, 60.7}, {60.7, 30.3}});
  Contour slanted = Polygon({{3.1, 90.2}, {40.6, 2.3}, {93.3, 70.4}});
  struct Case {
    std::string name;
    std::vector<Contour> contours;
    // How many pixels may differ. The nested squares get 0: their rounded edges lie at .3125 or
    // .6875, well away from the pixel centres at .5.
    size_t tolerance;
  } cases[] = {
      {"nested squares, same direction", {outer, innerSame}, 0},
      {"nested squares, opposite directions", {outer, innerReversed}, 0},
      {"triangle", {slanted}, 2},
      {"circle", {Circle(47.3, 46.6, 38.2)}, 8},
      {"overlapping circles", {Circle(35.3, 40.6, 25.2), Circle(58.1, 52.4, 27.7)}, 12},
  };
  for (const Case& c : cases) {
    for (bool winding : {true, false}) {
      SCOPED_TRACE(c.name + (winding ? ", winding" : ", alternate"));
      CLIPOBJ* clip = ClipOf(c.contours, winding);
      ASSERT_NE(clip, nullptr);
      std::vector<bool> ours = RasterOfClip(clip), theirs(kW * kH, false);
      if (winding) {
        theirs = RasterOfFreeType(c.contours, true);
      } else {
        for (const Contour& contour : c.contours) {
          std::vector<bool> one = RasterOfFreeType({contour}, true);
          // Exclusive or counts overlaps modulo 2: a pixel inside both circles flips twice and
          // ends up empty, as the alternate rule demands.
          for (size_t i = 0; i < theirs.size(); ++i) theirs[i] = theirs[i] != one[i];
        }
      }
      size_t differ = 0, filled = 0;
      for (size_t i = 0; i < ours.size(); ++i) {
        differ += ours[i] != theirs[i];
        filled += theirs[i];
      }
      // Guards against two blank bitmaps agreeing with each other.
      EXPECT_GT(filled, 500u);
      EXPECT_LE(differ, c.tolerance);
      // The rectangles are y-x banded and never overlap.
      auto rects = EnumerateRects(clip, CD_ANY, 64);
      for (size_t i = 1; i < rects.size(); ++i) {
        const RECTL& p = rects[i - 1];
        const RECTL& r = rects[i];
        // Neighbours in the list either move down or share the band's top and bottom and lie
        // further right. The strict comparison also demands a gap, so touching rectangles in one
        // band have to be merged.
        EXPECT_TRUE(p.top < r.top || (p.top == r.top && p.bottom == r.bottom && p.right < r.left));
      }
      ddi::DeleteClip(clip);
    }
  }
}

// A pentagram: the winding rule fills its centre, the alternate rule leaves it empty and
// fills nothing the winding rule does not.
TEST(DdiClip, PentagramCentreFollowsTheFillRule) {
  // The vertices are joined in an order that skips one each time, so the edges cross and the
  // centre is surrounded twice.
  Contour star = Polygon({{48.3, 5.2}, {74.1, 85.3}, {6.2, 35.7}, {90.4, 35.9}, {22.6, 85.1}});
  CLIPOBJ* winding = ClipOf({star}, true);
  CLIPOBJ* alternate = ClipOf({star}, false);
  std::vector<bool> w = RasterOfClip(winding), a = RasterOfClip(alternate);
  std::vector<bool> ft = RasterOfFreeType({star}, true);
  size_t differ = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    differ += w[i] != ft[i];
    // An odd winding number is never zero, so what the alternate rule fills must also be filled by
    // the winding rule.
    EXPECT_FALSE(a[i] && !w[i]) << i;
  }
  EXPECT_LE(differ, 8u);
  // Column 48, row 50 lies in the central pentagon, where the winding number is 2 or -2: not zero,
  // but even.
  EXPECT_TRUE(w[50 * kW + 48]);
  EXPECT_FALSE(a[50 * kW + 48]);
  EXPECT_TRUE(a[20 * kW + 48]);  // a point of the star
  ddi::DeleteClip(winding);
  ddi::DeleteClip(alternate);
}

// Self-intersecting polygons of random vertices (a fixed seed): every pixel of the clip
// agrees with the winding number of its centre, computed point by point.
TEST(DdiClip, RandomPolygonsAgreeWithPointSampling) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // A small generator of its own gives the same polygons on any platform. The unsigned product
    // wraps by design, and the shift drops the low bits, which repeat after short cycles.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  const int size = 48;
  size_t filled = 0;
  for (int round = 0; round < 150; ++round) {
    // Between 3 and 12 vertices, with coordinates from 0 to 767 sixteenths, so below 48 pixels.
    std::vector<POINTFIX> pts(3 + next(10));
    for (POINTFIX& p : pts) p = POINTFIX{static_cast<FIX>(next(size * 16)), static_cast<FIX>(next(size * 16))};
    for (bool winding : {true, false}) {
      SCOPED_TRACE(testing::Message() << "round " << round << (winding ? " winding" : " alternate"));
      Contour c;
      c.points = pts;
      c.tags.assign(pts.size() - 1, 'L');
      CLIPOBJ* clip = ClipOf({c}, winding);
      ASSERT_NE(clip, nullptr);
      std::vector<bool> ours = RasterOfClip(clip);
      size_t differ = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          // Winding number of the centre: edges crossing its row at or left of it.
          double cx = x + 0.5, cy = y + 0.5;
          int wn = 0;
          for (size_t i = 0; i < pts.size(); ++i) {
            double x0 = pts[i].x / 16.0, y0 = pts[i].y / 16.0;
            double x1 = pts[(i + 1) % pts.size()].x / 16.0, y1 = pts[(i + 1) % pts.size()].y / 16.0;
            // Each edge includes its upper end and excludes its lower one, so a vertex exactly on
            // the row is not counted twice. A horizontal edge is neither down nor up and is
            // skipped, which keeps the division below from dividing by zero.
            bool down = y0 <= cy && cy < y1, up = y1 <= cy && cy < y0;
            if (!down && !up) continue;
            // A crossing exactly at the centre counts as left of it, so a centre on a left edge is
            // inside and one on a right edge is outside.
            if (x0 + (cy - y0) / (y1 - y0) * (x1 - x0) <= cx) wn += down ? 1 : -1;
          }
          bool inside = winding ? wn != 0 : (wn & 1) != 0;
          // The sampled area is 48 pixels wide, but ours is stored in rows of kW = 96.
          differ += inside != ours[y * kW + x];
          filled += inside;
        }
      }
      // No tolerance here: both sides work from the same fixed-point vertices, without FreeType's
      // rounding.
      EXPECT_EQ(differ, 0u);
      ddi::DeleteClip(clip);
    }
  }
  // At least a tenth of one full round over the 150 polygons, 34560 pixels, so that the agreement
  // is not one of empty pictures.
  EXPECT_GT(filled, size_t{150 * size * size / 10});
}

TEST(DdiClip, HugePathClipsAreRefused) {
  // 3e6 pixels are 48 million sixteenths, which still fit a 32-bit FIX. The refusal is therefore
  // about the size of the clip, not a coordinate that wrapped.
  CLIPOBJ* clip = ClipOf({Polygon({{0, 0}, {10, 0}, {10, 3e6}})}, true);
  EXPECT_EQ(clip, nullptr);
}

}  // namespace
