// The advanced colour dialog's graphs (ColorAdvGraphs.h).
#include "colour/ColorAdvGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "printerdata/DebugMessage.h"
#include "win/gdi.h"
#include "win/window.h"

namespace advgraphs {

namespace {

// Turns the positions of dialog placeholders into pixel geometry and paints the hue bar and the
// colour-balance rows from it. Build has to run first, because the marker functions, the hit test
// and the painters take their coordinates from its Geometry. For the hue bar, HueBoundaries places
// six colour tables by rotation and sector markers; PaintHueBar fills a memory bitmap from them,
// copies it to the dialog and adds the brackets. For a balance row, RowMarker turns a value into
// an x and RowValueAt turns a dragged x back into a value.
constexpr COLORREF kBracketColour = RGB(40, 40, 40);

// Entry k of colour table t (0 magenta to red ... 5 blue to magenta).
COLORREF TableColour(int t, int k) {
  // Each table moves one channel and ends on the colour where the next begins: table 0 at k = 255
  // and table 1 at k = 0 are both pure red. k must stay within 0 to 255.
  switch (t) {
    case 0: return RGB(255, 0, 255 - k);
    case 1: return RGB(255, k, 0);
    case 2: return RGB(255 - k, 255, 0);
    case 3: return RGB(0, 255, k);
    case 4: return RGB(0, 255 - k, 255);
    default: return RGB(k, 0, 255);
  }
}

// Folds a position back onto a bar whose last pixel is e, so that the bar acts as a ring: with e =
// 185, 186 becomes 0 and -1 becomes 185. One turn at most is folded, so callers may overshoot by
// no more than a bar width.
float Wrap(float x, float e) {
  if (x > e) return x - e - 1;
  if (x < 0) return e + 1 + x;
  return x;
}

// LineTo leaves out its end pixel, which is why bracket ends are given one pixel beyond the last
// one wanted.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

Geometry Build(int32_t l1, int32_t t1, int32_t l2, int32_t t2, int32_t w2, int32_t redTop, int32_t greenTop,
               bool rightToLeft) {
  Geometry g;
  g.L1 = l1;
  g.T1 = t1;
  const int32_t designLeft = rightToLeft ? 33 : 252;
  if (l1 == designLeft) {
    g.sx = 1;
    g.W = rightToLeft ? 201 : 190;
  } else {
    // Away from the design position the left edge alone gives the scale: l1 = 378 against 252
    // makes sx 1.5 and W 285.
    g.sx = static_cast<float>(l1) / static_cast<float>(designLeft);
    g.W = static_cast<int32_t>(190 * g.sx);
  }
  if (t1 == 152) {
    g.sy = 1, g.R = 25, g.C = 2;
  } else {
    g.sy = static_cast<float>(t1) / 152;
    g.R = static_cast<int32_t>(25 * g.sy);
    g.C = static_cast<int32_t>(2 * g.sy);
  }
  g.X0 = static_cast<float>(l1 + 2);
  // At the design position, left to right, B is 186, X0 254, X1 439 and M 347.
  g.B = static_cast<float>(g.W) - 4 * g.sx;
  g.X1 = g.X0 + g.B - 1;
  g.M = g.X0 + g.B / 2;

  g.L2 = l2;
  g.T2 = t2;
  g.W2 = w2;
  if (l2 == (rightToLeft ? 53 : 252)) {
    g.bx = 1;
    g.W2 = 185;
  } else {
    g.bx = static_cast<float>(w2) / 185;
  }
  if (t2 == 110) {
    g.by = 1, g.G = 22, g.H = 6, g.D = 2;
  } else {
    g.by = static_cast<float>(t2) / 110;
    // Makes the row pitch R + G equal the distance between the red and green fields. It needs R
    // from the hue bar's block above.
    g.G = (greenTop - redTop) - g.R;
    g.H = static_cast<int32_t>(6 * g.by);
    g.D = static_cast<int32_t>(2 * g.by);
  }
  g.Y0b = static_cast<float>(l2 + 6 + 2);
  g.Bb = static_cast<float>(g.W2 - g.H) - 6 * g.bx - 4 * g.bx;
  g.Y1b = g.Y0b + g.Bb - 1;
  g.Mb = g.Y0b + g.Bb / 2;
  g.K = 20 / g.Bb;
  g.HH = static_cast<float>(g.R - g.C - g.H - 6);
  g.HB = static_cast<float>(g.R - g.D - g.H - 6);
  return g;
}

// Half the bar stands for 180 degrees, so on a bar 186 wide a rotation of 90 gives 46.5. The sign
// is left to the caller.
float RotationOffset(const Geometry& g, int32_t rotation) {
  if (rotation >= 180 || rotation <= -180) return g.B / 2;
  return static_cast<float>(std::abs(rotation)) / 180 * g.B / 2;
}

int32_t RotationMarker(const Geometry& g, int32_t rotation) {
  if (rotation >= 180) return static_cast<int32_t>(g.X1);
  if (rotation <= -180) return static_cast<int32_t>(g.X0);
  const float offset = RotationOffset(g, rotation);
  if (rotation > 0) return static_cast<int32_t>(g.M + offset);
  if (rotation < 0) return static_cast<int32_t>(g.M - offset);
  return static_cast<int32_t>(g.M);
}

// Runs against the value: 10 lies at the left end and -10 at the right. With X0 = 254 and B = 186,
// a value of 5 gives 300.
int32_t SectorMarker(const Geometry& g, float v) {
  if (v >= 10) return static_cast<int32_t>(g.X0);
  if (v <= -10) return static_cast<int32_t>(g.X1);
  return static_cast<int32_t>(g.X0 + (10 - v) / 20 * g.B);
}

int32_t RowMarker(const Geometry& g, float v) {
  const auto x = static_cast<int32_t>(g.Y0b + (v + 10) / 20 * g.Bb);
  // The clamp keeps the marker on the bar: with Y0b = 260 and Bb = 169, a value of 10 comes out at
  // 429, one pixel past Y1b.
  return std::clamp(x, static_cast<int32_t>(g.Y0b), static_cast<int32_t>(g.Y1b));
}

int32_t RowMarkerTop(const Geometry& g, int row) {
  return static_cast<int32_t>(static_cast<float>((g.R + g.G) * row + g.T2) + (static_cast<float>(g.R - g.H) - g.by));
}

float RowValueAt(const Geometry& g, int32_t x) {
  // The ends are answered separately because the linear formula stops short of 10 on the last
  // pixel: 83.5 * 20 / 169 is about 9.88.
  if (x <= static_cast<int32_t>(g.Y0b)) return -10;
  if (x >= static_cast<int32_t>(g.Y1b)) return 10;
  return (static_cast<float>(x) - g.Mb) * g.K;
}

bool OnRowMarker(const Geometry& g, int32_t markerX, int32_t markerTop, int32_t x, int32_t y) {
  // At depth d the triangle reaches d pixels to each side, the same shape PaintRowMarker fills.
  // Above the apex the depth is negative and the test fails.
  return y - markerTop >= std::abs(x - markerX) && y <= markerTop + g.H;
}

void PaintRowMarker(HDC dc, const Geometry& g, int row, int32_t x) {
  // The triangle line by line: at depth d below the apex it spans x - d .. x + d.
  const int32_t top = RowMarkerTop(g, row);
  HBRUSH brush = CreateSolidBrush(RGB(40, 40, 40));
  for (int32_t d = 0; d <= g.H; ++d) {
    const RECT line{x - d, top + d, x + d + 1, top + d + 1};
    FillRect(dc, &line, brush);
  }
  DeleteObject(brush);
}

Boundaries HueBoundaries(const Geometry& g, int32_t rotation, int32_t target, const int32_t (&markers)[7]) {
  Boundaries b;
  const float e = std::trunc(g.B - 1);
  const float sixth = g.B / 6;
  const float offset = RotationOffset(g, rotation);
  const bool rightOfCentre = static_cast<float>(RotationMarker(g, rotation)) >= g.M;
  // A positive rotation moves the spectrum left: 90 degrees on a 186 pixel bar starts table 0 at
  // -46.5, folded to 139.5.
  b.even[0] = Wrap(rightOfCentre ? -offset : offset, e);
  for (int k = 1; k < 6; ++k) b.even[k] = Wrap(b.even[k - 1] + sixth, e);
  float width[6];
  for (int k = 0; k < 6; ++k) b.shifted[k] = b.even[k], width[k] = sixth;
  const float c = 6 / (1.1796f * g.sx);
  if (target >= 1 && target <= 6) {
    for (int k = 0; k < 6; ++k) {
      const int before = k == 0 ? 5 : k - 1;
      // Boundary 0 belongs to sector 6, the others to the sector of their own number. A marker
      // left of the centre gives a positive d and pulls its boundary left.
      const float d = g.M - static_cast<float>(markers[k == 0 ? 6 : k]);
      if (d > 0) {
        // A boundary moves by a third of its marker's distance, limited so that the table giving
        // way keeps some width; the step calculation divides by that width. Widths carry over from
        // one boundary to the next, so the loop order affects the result.
        const float f = std::min(d / 3, width[before] - 1);
        b.shifted[k] = Wrap(std::trunc(b.shifted[k] - f - 0.5f), e);
        width[before] -= f - 0.5f;
        width[k] += f + 0.5f;
      } else if (d < 0) {
        const float f = std::min(-d / 3, width[k] - 1);
        b.shifted[k] = Wrap(std::trunc(b.shifted[k] + f + 0.5f), e);
        width[before] += f + 0.5f;
        width[k] -= f - 0.5f;
      }
    }
    // The step is inverse to the width: a table twice as wide advances half as fast through its
    // colours.
    for (int k = 0; k < 6; ++k) b.step[k] = width[k] == sixth ? c : c * sixth / width[k];
  } else {
    for (float& s : b.step) s = c;
  }
  return b;
}

void PaintHueBar(HDC dc, const Geometry& g, int32_t rotation, int32_t target, const int32_t (&markers)[7],
                 Boundaries* out) {
  if (target == -1) target = 0;
  RECT frame{g.L1, g.T1, static_cast<LONG>(g.X1 + 2), static_cast<LONG>(g.T1 + g.HH + 4)};
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  const Boundaries b = HueBoundaries(g, rotation, target, markers);
  if (out) *out = b;
  const int width = static_cast<int>(g.B), height = static_cast<int>(g.HH);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bar = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  if (!bar) {
    debugmsg::Failure("advgraphs::PaintHueBar", "the bar bitmap cannot be made");
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, bar);
  const int e = static_cast<int>(g.B - 1);
  for (int t = 0; t < 6; ++t) {
    int x = static_cast<int>(b.shifted[t]);
    // One colour step is one pixel to the right, going on at 0 after the last pixel, so a table
    // may cross the bar's end. Columns are two pixels wide and overlap, and later tables paint
    // over earlier ones.
    for (float s = 0; static_cast<int>(s) <= 255; s += b.step[t]) {
      const RECT column{x, 0, std::min(x + 2, e + 1), height};
      HBRUSH brush = CreateSolidBrush(TableColour(t, static_cast<int>(s)));
      FillRect(memory, &column, brush);
      DeleteObject(brush);
      x = x + 1 > e ? 0 : x + 1;
    }
  }
  BitBlt(dc, static_cast<int>(g.X0), g.T1 + 2, width, height, memory, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before it is deleted.
  SelectObject(memory, old);
  DeleteObject(bar);
  DeleteDC(memory);

  // Brackets.
  HPEN pen = CreatePen(PS_SOLID, 1, kBracketColour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int T = g.T1, U = T - 6, V = T - 2, P = static_cast<int>(T + g.HH + 5), Q = static_cast<int>(T + g.HH + 8);
  const int left = static_cast<int>(g.X0), right = static_cast<int>(g.X1);
  if (target == 0) {
    Line(dc, g.L1 + 1, T - 3, g.L1 + 1, U);
    Line(dc, g.L1 + 1, U, right, U);
    Line(dc, right, U, right, V);
    Line(dc, g.L1 + 1, P, g.L1 + 1, Q);
    Line(dc, g.L1 + 1, Q, right, Q);
    Line(dc, right, Q, right, P - 1);
  } else {
    // The bracket runs from the boundary before the target's own to the one after it: target 2
    // takes boundaries 1 and 3, target 6 takes 5 and 1.
    const int k1 = (target + 5) % 6, k2 = (target + 1) % 6;
    const auto& E = b.even;
    const auto& S = b.shifted;
    const int k1p = (k1 + 5) % 6, k2n = (k2 + 1) % 6;
    // Picks the inner of the even and the shifted boundary, so a neighbour shifted outwards does
    // not widen the bracket. The second half covers a previous boundary that lies across the bar's
    // end: E 0, S 171 and previous E 155 give the even one.
    const bool startEven = (E[k1] > S[k1] && S[k1] > E[k1p] && E[k1] > E[k1p]) ||
                           ((E[k1] > S[k1] || S[k1] > E[k1p]) && E[k1] < E[k1p]);
    const bool endEven = (S[k2] > E[k2] && S[k2] < E[k2n] && E[k2] < E[k2n]) ||
                         ((S[k2] > E[k2] || S[k2] < E[k2n]) && E[k2] > E[k2n]);
    int x0 = static_cast<int>(g.X0 + (startEven ? E[k1] : S[k1]));
    int x1 = static_cast<int>(g.X0 + (endEven ? E[k2] : S[k2]));
    // Both ends of the bar are the same point of the ring. An end on the left edge therefore means
    // the right edge, and a start on the right edge means the left.
    if (x1 == left) x1 = right;
    if (x0 == right) x0 = left;
    if (x1 > x0) {
      Line(dc, x0, V - 1, x0, U);
      Line(dc, x0, U, x1, U);
      Line(dc, x1, U, x1, V);
      Line(dc, x0, P, x0, Q);
      Line(dc, x0, Q, x1, Q);
      Line(dc, x1, Q, x1, P - 1);
    } else {
      // The span crosses the bar's end, so it is drawn in two pieces: unrotated, target 6 starts
      // near 409 and ends near 285.
      Line(dc, left, U, x1, U);
      Line(dc, x1, U, x1, V);
      Line(dc, left, Q, x1, Q);
      Line(dc, x1, Q, x1, P - 1);
      Line(dc, x0, V - 1, x0, U);
      Line(dc, x0, U, right, U);
      Line(dc, x0, P, x0, Q);
      Line(dc, x0, Q, right, Q);
    }
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void PaintBalanceRow(HDC dc, const Geometry& g, int row) {
  const int x = g.L2 + 6, y = g.T2 + g.D + row * (g.R + g.G);
  RECT frame{x, y, static_cast<LONG>(g.Y1b + 2), static_cast<LONG>(y + g.HB + 4)};
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  const int width = static_cast<int>(g.Bb), height = static_cast<int>(g.HB);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bar = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  if (!bar) {
    debugmsg::Failure("advgraphs::PaintBalanceRow", "the bar bitmap cannot be made");
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, bar);
  float t = 0;
  for (int sx = 0; sx <= width; sx += 2) {
    const int v = std::clamp(static_cast<int>(t), 0, 255);
    const COLORREF colour = row == 0 ? RGB(v, 255 - v, 255 - v) : row == 1 ? RGB(255 - v, v, 255 - v) : RGB(255 - v, 255 - v, v);
    const RECT stripe{sx, 0, sx + 2, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(memory, &stripe, brush);
    DeleteObject(brush);
    // Stripes are two pixels wide, so Bb / 2 of them take t from 0 to 255 across the bar.
    t = std::min(255.0f, t + 255 / (g.Bb / 2));
  }
  BitBlt(dc, static_cast<int>(g.Y0b), y + 2, static_cast<int>(g.Bb - 1), height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bar);
  DeleteDC(memory);
}

}  // namespace advgraphs
