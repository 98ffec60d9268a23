// Engine paths: building (EngCreatePath, PATHOBJ_b*To, PATHOBJ_bCloseFigure) and
// enumeration as GDI hands paths to the drawing hooks: one PATHDATA a run of lines or
// Béziers, PD_BEGINSUBPATH on the first of a subpath (which then starts with the subpath's
// start point), PD_ENDSUBPATH (and PD_CLOSEFIGURE when closed) on its last. Later records
// of a subpath continue from the last point of the one before. Subpaths without segments
// are not enumerated; PD_RESETSTYLE is never set. cCurves counts every line and every
// Bézier, and the closing line of a closed subpath.
#include <algorithm>
#include <cmath>
#include <memory>

#include "ddi/ddi_path.h"
#include "ddi/ddi_state.h"
#include "win/error.h"

namespace plat::ddi {

namespace {

LiveTable<EngPath>& Paths() {
  static auto* table = new LiveTable<EngPath>;
  return *table;
}

void UpdateFlags(EngPath& path) {
  path.pub.fl = (path.beziers ? PO_BEZIERS : 0) | (!path.figures.empty() && path.allIntegers ? PO_ALL_INTEGERS : 0);
}

void NotePoints(EngPath& path, const POINTFIX* points, ULONG count) {
  for (ULONG i = 0; i < count; ++i)
    if ((points[i].x & 15) || (points[i].y & 15)) path.allIntegers = false;
}

// The figure new segments extend: after a closed figure, a new one from its start point.
PathFigure* CurrentFigure(EngPath& path) {
  if (path.figures.empty()) return nullptr;
  if (path.figures.back().closed) {
    PathFigure next;
    next.points.push_back(path.figures.back().points.front());
    path.figures.push_back(std::move(next));
  }
  return &path.figures.back();
}

BOOL AddSegments(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx, bool bezier) {
  EngPath* path = FindPath(ppo);
  if (!path || (cptfx && !pptfx) || (bezier && cptfx % 3 != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PathFigure* figure = CurrentFigure(*path);
  if (!figure) {
    SetLastError(ERROR_INVALID_PARAMETER);  // no current position: the path needs a MoveTo first
    return FALSE;
  }
  if (cptfx == 0) return TRUE;
  if (figure->runs.empty() || figure->runs.back().bezier != bezier)
    figure->runs.push_back(PathRun{figure->points.size() - 1, figure->points.size() - 1, bezier});
  figure->points.insert(figure->points.end(), pptfx, pptfx + cptfx);
  figure->runs.back().last = figure->points.size() - 1;
  path->pub.cCurves += bezier ? cptfx / 3 : cptfx;
  path->beziers = path->beziers || bezier;
  NotePoints(*path, pptfx, cptfx);
  UpdateFlags(*path);
  return TRUE;
}

void FlattenBezier(Polygon& out, double x0, double y0, const POINTFIX* c) {
  double x1 = c[0].x / 16.0, y1 = c[0].y / 16.0, x2 = c[1].x / 16.0, y2 = c[1].y / 16.0;
  double x3 = c[2].x / 16.0, y3 = c[2].y / 16.0;
  double length = std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2);
  // Enough steps that each chord stays well within a pixel of the curve.
  int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(length) * 3)), 1, 1024);
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
    out.emplace_back(a * x0 + b * x1 + cc * x2 + d * x3, a * y0 + b * y1 + cc * y2 + d * y3);
  }
}

}  // namespace

EngPath* FindPath(const PATHOBJ* ppo) { return Paths().Find(ppo); }

PATHOBJ* AddPath(std::unique_ptr<EngPath> path) {
  UpdateFlags(*path);
  return AddByAddress(Paths(), std::move(path));
}

std::unique_ptr<EngPath> CopyPath(const EngPath& path) {
  auto copy = std::make_unique<EngPath>();
  copy->pub = path.pub;
  copy->figures = path.figures;
  copy->allIntegers = path.allIntegers;
  copy->beziers = path.beziers;
  return copy;
}

std::vector<Polygon> FlattenForFill(const EngPath& path) {
  std::vector<Polygon> out;
  for (const PathFigure& f : path.figures) {
    if (f.runs.empty()) continue;
    Polygon poly;
    poly.emplace_back(f.points[0].x / 16.0, f.points[0].y / 16.0);
    for (const PathRun& r : f.runs) {
      for (size_t i = r.first + 1; i <= r.last;) {
        if (r.bezier) {
          FlattenBezier(poly, f.points[i - 1].x / 16.0, f.points[i - 1].y / 16.0, &f.points[i]);
          i += 3;
        } else {
          poly.emplace_back(f.points[i].x / 16.0, f.points[i].y / 16.0);
          ++i;
        }
      }
    }
    out.push_back(std::move(poly));
  }
  return out;
}

}  // namespace plat::ddi

using namespace plat::ddi;

PATHOBJ* WINAPI EngCreatePath() { return AddPath(std::make_unique<EngPath>()); }

void WINAPI EngDeletePath(PATHOBJ* ppo) { Paths().Remove(ppo); }

BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  EngPath* path = FindPath(ppo);
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A MoveTo after a MoveTo only moves the pending start point.
  if (path->figures.empty() || !path->figures.back().runs.empty() || path->figures.back().closed)
    path->figures.emplace_back();
  path->figures.back().points.assign(1, ptfx);
  NotePoints(*path, &ptfx, 1);
  UpdateFlags(*path);
  return TRUE;
}

BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  return AddSegments(ppo, pptfx, cptfx, false);
}

BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  return AddSegments(ppo, pptfx, cptfx, true);
}

BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  EngPath* path = FindPath(ppo);
  if (!path || path->figures.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PathFigure& f = path->figures.back();
  if (!f.closed && !f.runs.empty()) {
    f.closed = true;
    ++path->pub.cCurves;
  }
  return TRUE;
}

void WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (EngPath* path = FindPath(ppo)) path->enumFigure = path->enumRun = 0;
}

BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  EngPath* path = FindPath(ppo);
  if (!ppd) return FALSE;
  *ppd = PATHDATA{};
  if (!path) return FALSE;
  auto& figures = path->figures;
  while (path->enumFigure < figures.size() && path->enumRun >= figures[path->enumFigure].runs.size()) {
    ++path->enumFigure;
    path->enumRun = 0;
  }
  if (path->enumFigure >= figures.size()) return FALSE;
  PathFigure& f = figures[path->enumFigure];
  const PathRun& run = f.runs[path->enumRun];
  const bool first = path->enumRun == 0, last = path->enumRun + 1 == f.runs.size();
  size_t from = first ? run.first : run.first + 1;
  ppd->flags = (first ? PD_BEGINSUBPATH : 0) | (last ? PD_ENDSUBPATH : 0) | (last && f.closed ? PD_CLOSEFIGURE : 0) |
               (run.bezier ? PD_BEZIERS : 0);
  ppd->count = static_cast<ULONG>(run.last + 1 - from);
  ppd->pptfx = &f.points[from];
  ++path->enumRun;
  // More to come when a later run or a later figure with segments follows.
  size_t fi = path->enumFigure, ri = path->enumRun;
  while (fi < figures.size() && ri >= figures[fi].runs.size()) {
    ++fi;
    ri = 0;
  }
  return fi < figures.size() ? TRUE : FALSE;
}
