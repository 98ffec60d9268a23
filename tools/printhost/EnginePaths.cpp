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

// A figure as a polyline; each Bézier becomes 16 straight segments, enough for the sizes a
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

PATHOBJ* BuildStrokeOutline(const std::vector<Figure>& figures, float width, const std::vector<float>& dashes) {
  PATHOBJ* path = EngCreatePath();
  if (!path) return nullptr;
  const double half = std::max(1.0, double(width)) / 2;
  double pattern = 0;
  for (float d : dashes) pattern += std::max(0.0f, d);
  const bool dashed = pattern > 0;
  // One four-cornered subpath of the segment from a to b.
  auto quad = [&](PointD a, PointD b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return true;
    const double nx = -dy / len * half, ny = dx / len * half;
    POINTFIX rest[3] = {Fix(b.x + nx, b.y + ny), Fix(b.x - nx, b.y - ny), Fix(a.x - nx, a.y - ny)};
    return PATHOBJ_bMoveTo(path, Fix(a.x + nx, a.y + ny)) && PATHOBJ_bPolyLineTo(path, rest, 3) &&
           PATHOBJ_bCloseFigure(path);
  };
  for (const Figure& f : figures) {
    const std::vector<PointD> line = Flatten(f);
    // The dash pattern runs on along the figure, starting with a dash at its first point;
    // dashes and gaps alternate, so a pattern of an odd count exchanges them each round.
    size_t taken = 0;
    double left = dashed ? std::max(0.0f, dashes[0]) : 0;
    for (size_t i = 1; i < line.size(); ++i) {
      PointD a = line[i - 1];
      const PointD b = line[i];
      double len = std::hypot(b.x - a.x, b.y - a.y);
      bool ok = true;
      if (!dashed) {
        ok = quad(a, b);
      } else {
        while (ok && len > 0) {
          const double step = std::min(left, len);
          const PointD m{a.x + (b.x - a.x) * step / len, a.y + (b.y - a.y) * step / len};
          if (taken % 2 == 0) ok = quad(a, m);
          a = m;
          len -= step;
          left -= step;
          if (left <= 0) left = std::max(0.0f, dashes[++taken % dashes.size()]);
        }
      }
      if (!ok) {
        EngDeletePath(path);
        return nullptr;
      }
    }
  }
  return path;
}

}  // namespace printhost
