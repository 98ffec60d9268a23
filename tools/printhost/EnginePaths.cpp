#include "EnginePaths.h"

#include <cmath>

namespace printhost {
namespace {

POINTFIX Fix(POINTL p) { return {p.x * 16, p.y * 16}; }

POINTFIX Fix(double x, double y) {
  return {static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
}

struct PointD {
  double x, y;
};

// A figure as a polyline; each Bézier becomes 16 straight pieces, enough for the sizes a
// page holds when the result is only a fallback's outline.
std::vector<PointD> Flatten(const Figure& f) {
  std::vector<PointD> out{{double(f.start.x), double(f.start.y)}};
  for (const Figure::Segment& s : f.segments) {
    if (!s.bezier) {
      out.push_back({double(s.points[0].x), double(s.points[0].y)});
      continue;
    }
    const PointD p0 = out.back();
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
      const double t = double(i) / kSteps, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      out.push_back({a * p0.x + b * s.points[0].x + c * s.points[1].x + d * s.points[2].x,
                     a * p0.y + b * s.points[0].y + c * s.points[1].y + d * s.points[2].y});
    }
  }
  if (f.closed) out.push_back(out.front());
  return out;
}

}  // namespace

PATHOBJ* BuildPath(const std::vector<Figure>& figures) {
  PATHOBJ* path = EngCreatePath();
  if (!path) return nullptr;
  for (const Figure& f : figures) {
    bool ok = PATHOBJ_bMoveTo(path, Fix(f.start));
    for (const Figure::Segment& s : f.segments) {
      if (!ok) break;
      if (s.bezier) {
        POINTFIX p[3] = {Fix(s.points[0]), Fix(s.points[1]), Fix(s.points[2])};
        ok = PATHOBJ_bPolyBezierTo(path, p, 3);
      } else {
        POINTFIX p = Fix(s.points[0]);
        ok = PATHOBJ_bPolyLineTo(path, &p, 1);
      }
    }
    if (ok && f.closed) ok = PATHOBJ_bCloseFigure(path);
    if (!ok) {
      EngDeletePath(path);
      return nullptr;
    }
  }
  return path;
}

PATHOBJ* BuildStrokeOutline(const std::vector<Figure>& figures, float width) {
  PATHOBJ* path = EngCreatePath();
  if (!path) return nullptr;
  const double half = std::max(1.0, double(width)) / 2;
  for (const Figure& f : figures) {
    const std::vector<PointD> line = Flatten(f);
    for (size_t i = 1; i < line.size(); ++i) {
      const PointD a = line[i - 1], b = line[i];
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len == 0) continue;
      const double nx = -dy / len * half, ny = dx / len * half;
      POINTFIX rest[3] = {Fix(b.x + nx, b.y + ny), Fix(b.x - nx, b.y - ny), Fix(a.x - nx, a.y - ny)};
      if (!PATHOBJ_bMoveTo(path, Fix(a.x + nx, a.y + ny)) || !PATHOBJ_bPolyLineTo(path, rest, 3) ||
          !PATHOBJ_bCloseFigure(path)) {
        EngDeletePath(path);
        return nullptr;
      }
    }
  }
  return path;
}

}  // namespace printhost
