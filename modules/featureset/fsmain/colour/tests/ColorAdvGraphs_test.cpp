// The advanced colour dialog's graphs: the geometry at the design positions and scaled, the
// markers of values, the sector boundaries the rotation and the sector hues move, and the
// bars' colours drawn into a canvas.
#include "colour/ColorAdvGraphs.h"

#include <gtest/gtest.h>

#include "PreviewCanvas.h"

using namespace advgraphs;

namespace {

// The design positions: the hue bar at (252, 152), the colour-balance bars at (252, 110),
// 185 wide, the green field 47 below the red one.
Geometry Design() { return Build(252, 152, 252, 110, 185, 200, 247, false); }

}  // namespace

TEST(AdvancedColourGraphs, GeometryAtTheDesignPositionsAndScaled) {
  const Geometry g = Design();
  EXPECT_EQ(g.W, 190);
  EXPECT_EQ(g.B, 186.0f);
  EXPECT_EQ(g.X0, 254.0f);
  EXPECT_EQ(g.X1, 439.0f);
  EXPECT_EQ(g.M, 347.0f);
  EXPECT_EQ(g.HH, 11.0f);
  EXPECT_EQ(g.HB, 11.0f);
  EXPECT_EQ(g.Bb, 169.0f);
  EXPECT_EQ(g.Y0b, 260.0f);
  EXPECT_EQ(Build(33, 152, 53, 110, 185, 0, 47, true).W, 201) << "right to left";
  // Twice the design size: every scale 2, the row gap from the fields.
  const Geometry big = Build(504, 304, 504, 220, 370, 400, 500, false);
  EXPECT_EQ(big.W, 380);
  EXPECT_EQ(big.R, 50);
  EXPECT_EQ(big.C, 4);
  EXPECT_EQ(big.H, 12);
  EXPECT_EQ(big.G, 50);
  EXPECT_EQ(big.HH, 50.0f - 4 - 12 - 6);
}

TEST(AdvancedColourGraphs, MarkersOfValues) {
  const Geometry g = Design();
  struct Row {
    int32_t rotation, marker;
  } rotations[] = {{0, 347}, {90, 393}, {-90, 300}, {180, 439}, {-180, 254}};
  for (const Row& r : rotations) EXPECT_EQ(RotationMarker(g, r.rotation), r.marker) << r.rotation;
  EXPECT_FLOAT_EQ(RotationOffset(g, 90), 46.5f);
  EXPECT_EQ(SectorMarker(g, 10), 254) << "a positive stored hue left of the centre";
  EXPECT_EQ(SectorMarker(g, -10), 439);
  EXPECT_EQ(SectorMarker(g, 0), 347);
  EXPECT_EQ(RowMarker(g, -10), 260);
  EXPECT_EQ(RowMarker(g, 10), 428) << "limited to the bar's right end";
  EXPECT_EQ(RowMarker(g, 0), 344);
}

TEST(AdvancedColourGraphs, BoundariesFollowTheRotationAndTheSectorHues) {
  const Geometry g = Design();
  int32_t centred[7];
  for (int32_t& m : centred) m = static_cast<int32_t>(g.M);
  const Boundaries plain = HueBoundaries(g, 0, 0, centred);
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(plain.even[k], 31.0f * k) << k;
  // Rotation 90 shifts the spectrum 46.5 pixels to the left, wrapping past the left edge.
  const Boundaries turned = HueBoundaries(g, 90, 0, centred);
  EXPECT_FLOAT_EQ(turned.even[0], 186 - 46.5f);
  EXPECT_FLOAT_EQ(turned.even[2], 62 - 46.5f);
  // Target red with every sector at 0: nothing moves.
  const Boundaries still = HueBoundaries(g, 0, 1, centred);
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(still.shifted[k], still.even[k]) << k;
  // Red's stored hue 10 puts its marker 93 pixels left of the centre: its boundary moves by
  // min(93 / 3, 31 - 1) = 30, to trunc(31 - 30.5) = 0.
  int32_t redLeft[7];
  for (int32_t& m : redLeft) m = static_cast<int32_t>(g.M);
  redLeft[1] = SectorMarker(g, 10);
  const Boundaries shifted = HueBoundaries(g, 0, 1, redLeft);
  EXPECT_FLOAT_EQ(shifted.shifted[1], 0.0f);
  EXPECT_FLOAT_EQ(shifted.shifted[2], 62.0f);
}

// The bars' colours: the hue bar starts magenta, its red at boundary 1; the balance rows run
// cyan to red and yellow to blue.
TEST(AdvancedColourGraphs, BarsDrawTheirColourTables) {
  const Geometry g = Design();
  PreviewCanvas canvas(460, 260);
  int32_t centred[7];
  for (int32_t& m : centred) m = static_cast<int32_t>(g.M);
  PaintHueBar(canvas.Dc(), g, 0, 0, centred, nullptr);
  const int y = g.T1 + 2 + 5;
  const int x0 = static_cast<int>(g.X0);
  // Table 5 (blue to magenta) wraps over the first 20 pixels; table 0 shows after it, a
  // column 5.086 entries on from the one before.
  EXPECT_EQ(canvas.At(x0, y), RGB(157, 0, 255));
  EXPECT_EQ(canvas.At(x0 + 25, y), RGB(255, 0, 128));
  EXPECT_EQ(canvas.At(x0 + 31, y), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(x0 + 93, y), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(static_cast<int>(g.X1), g.T1 - 6), RGB(40, 40, 40)) << "the upper bracket's right end";

  PreviewCanvas rows(460, 260);
  PaintBalanceRow(rows.Dc(), g, 0);
  PaintBalanceRow(rows.Dc(), g, 2);
  const int row0 = g.T2 + g.D + 2 + 5, row2 = g.T2 + g.D + 2 * (g.R + g.G) + 2 + 5;
  const int left = static_cast<int>(g.Y0b), right = static_cast<int>(g.Y0b + g.Bb - 3);
  EXPECT_EQ(rows.At(left, row0), RGB(0, 255, 255));
  EXPECT_EQ(rows.At(left, row2), RGB(255, 255, 0));
  // The last stripes are 3 levels a stripe short of the end colours.
  EXPECT_EQ(rows.At(right, row0), RGB(250, 5, 5));
  EXPECT_EQ(rows.At(right, row2), RGB(5, 5, 250));
}
