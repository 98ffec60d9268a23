// Drawing steps of the page preview (PreviewDrawing.h).
#include "panel/PreviewDrawing.h"

#include <algorithm>
#include <cmath>

#include "win/drawing.h"
#include "win/fonts.h"
#include "win/gdi.h"
#include "win/regions.h"
#include "win/window.h"

namespace preview {

// Issues the GDI calls for fills, outlines, polygons, ellipses and text, and clips shapes to a
// triangle. Each drawing function that makes a pen or brush selects it, draws, puts the old object
// back and then deletes it, so the DC leaves with the objects it came with. The polygon and
// ellipse fills go through a GDI path, which filling or stroking uses up. The clippers work on
// points alone, in doubles, and round to pixels at the end.
void FillColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Outline(HDC dc, const RECT& r) {
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

void DottedRect(HDC dc, const RECT& r, COLORREF color) {
  // GDI honours a dotted style at width 1; a wider pen would come out solid.
  HPEN pen = CreatePen(PS_DOT, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  Outline(dc, r);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Line(HDC dc, POINT a, POINT b, int style, int width, COLORREF color) {
  HPEN pen = CreatePen(style, width, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Polyline(HDC dc, const std::vector<POINT>& points) {
  // Guards points[0] below. A single point moves the position and draws nothing.
  if (points.empty()) return;
  MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (size_t i = 1; i < points.size(); ++i) LineTo(dc, points[i].x, points[i].y);
}

namespace {
// Records the points as the DC's current path and needs at least one point; the callers have
// already refused fewer than three. CloseFigure supplies the edge from the last point to the
// first, so a later stroke has no gap.
void PolygonPath(HDC dc, const std::vector<POINT>& points) {
  BeginPath(dc);
  MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (size_t i = 1; i < points.size(); ++i) LineTo(dc, points[i].x, points[i].y);
  CloseFigure(dc);
  EndPath(dc);
}
void FillPathIn(HDC dc, const std::vector<POINT>& points, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // FillPath obeys the DC's fill mode; WINDING keeps overlapping parts of a polygon filled, where
  // the alternate mode could leave holes.
  const int oldMode = SetPolyFillMode(dc, WINDING);
  PolygonPath(dc, points);
  FillPath(dc);
  SetPolyFillMode(dc, oldMode);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}
}  // namespace

void FillPolygon(HDC dc, const std::vector<POINT>& points, COLORREF color, bool outline) {
  // Clipping can leave no points or a sliver of one or two, and those enclose no area.
  if (points.size() < 3) return;
  FillPathIn(dc, points, color);
  if (!outline) return;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  // FillPath has consumed the first path, so the stroke needs it recorded again.
  PolygonPath(dc, points);
  StrokePath(dc);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void FillPolygonOutlined(HDC dc, const std::vector<POINT>& points, COLORREF color) {
  if (points.size() < 3) return;
  FillPathIn(dc, points, color);
  PolygonPath(dc, points);
  StrokePath(dc);
}

void Ellipse(HDC dc, const RECT& box, COLORREF fill, HPEN pen) {
  const int cy = (box.top + box.bottom) / 2;
  auto path = [&] {
    BeginPath(dc);
    // Equal start and end points make Arc run the full ellipse.
    Arc(dc, box.left, box.top, box.right, box.bottom, box.right, cy, box.right, cy);
    CloseFigure(dc);
    EndPath(dc);
  };
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  path();
  FillPath(dc);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  path();
  StrokePath(dc);
  if (pen) SelectObject(dc, oldPen);
}

HFONT MenuFont(HDC dc, const WCHAR* face, int height, int weight, int fallbackHeight, BYTE charSet) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMenuFont;
    // A zero height keeps the menu font's own, as zero stands for "not given" here.
    if (height) font.lfHeight = height;
  } else {
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = height ? height : fallbackHeight;
    (void)dc;
  }
  font.lfWeight = weight;
  if (charSet != DEFAULT_CHARSET) font.lfCharSet = charSet;
  if (face) {
    size_t i = 0;
    // Copies at most LF_FACESIZE - 1 characters, so the terminator below still fits.
    for (; face[i] && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = face[i];
    font.lfFaceName[i] = 0;
  }
  return CreateFontIndirectW(&font);
}

void Text(HDC dc, int x, int y, const WCHAR* text, COLORREF color, HFONT font) {
  // A null font leaves the DC's current one in use, and nothing is restored at the end.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const COLORREF oldColor = SetTextColor(dc, color);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  int length = 0;
  while (text[length]) ++length;
  TextOutW(dc, x, y, text, length);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  if (font) SelectObject(dc, old);
}

namespace {
struct DPoint {
  double x, y;
};
// The signed area's sign of the triangle decides which side of each edge is inside.
double Cross(DPoint a, DPoint b, DPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
POINT Rounded(DPoint p) { return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))}; }
}  // namespace

// Cuts the polygon by one triangle edge after another, each pass working on what the previous one
// left. A polygon wholly outside gives an empty result.
std::vector<POINT> ClipToTriangle(const std::vector<POINT>& polygon, const POINT (&triangle)[3]) {
  std::vector<DPoint> out;
  for (const POINT& p : polygon) out.push_back({double(p.x), double(p.y)});
  DPoint t[3];
  for (int i = 0; i < 3; ++i) t[i] = {double(triangle[i].x), double(triangle[i].y)};
  // Makes inside positive for both turns. Corners (0,0), (10,0), (10,10) give a cross product of
  // 100 and turn 1; listed backwards they give -1.
  const double turn = Cross(t[0], t[1], t[2]) >= 0 ? 1 : -1;
  for (int e = 0; e < 3 && !out.empty(); ++e) {
    const DPoint a = t[e], b = t[(e + 1) % 3];
    std::vector<DPoint> in = std::move(out);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      const DPoint p = in[i], q = in[(i + 1) % in.size()];
      const double dp = Cross(a, b, p) * turn, dq = Cross(a, b, q) * turn;
      if (dp >= 0) out.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        // The signs differ here, so the divisor cannot be zero. With dp = 30 and dq = -10, k is
        // 0.75: the crossing lies three quarters of the way from p to q.
        const double k = dp / (dp - dq);
        out.push_back({p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k});
      }
    }
  }
  std::vector<POINT> result;
  for (const DPoint& p : out) result.push_back(Rounded(p));
  return result;
}

bool ClipLineToTriangle(POINT* a, POINT* b, const POINT (&triangle)[3]) {
  DPoint p{double(a->x), double(a->y)}, q{double(b->x), double(b->y)};
  DPoint t[3];
  for (int i = 0; i < 3; ++i) t[i] = {double(triangle[i].x), double(triangle[i].y)};
  const double turn = Cross(t[0], t[1], t[2]) >= 0 ? 1 : -1;
  // The surviving part of the segment as fractions from a to b; each edge can raise t0 or lower
  // t1. With dp = -5 and dq = 15 the segment enters at 0.25.
  double t0 = 0, t1 = 1;
  for (int e = 0; e < 3; ++e) {
    const double dp = Cross(t[e], t[(e + 1) % 3], p) * turn, dq = Cross(t[e], t[(e + 1) % 3], q) * turn;
    if (dp < 0 && dq < 0) return false;
    if (dp < 0) t0 = std::max(t0, dp / (dp - dq));
    if (dq < 0) t1 = std::min(t1, dp / (dp - dq));
  }
  // The segment leaves by one edge before it enters by another, so it misses the triangle. a and b
  // are still untouched.
  if (t0 > t1) return false;
  const DPoint from{p.x + (q.x - p.x) * t0, p.y + (q.y - p.y) * t0};
  const DPoint to{p.x + (q.x - p.x) * t1, p.y + (q.y - p.y) * t1};
  *a = Rounded(from);
  *b = Rounded(to);
  return true;
}

}  // namespace preview
