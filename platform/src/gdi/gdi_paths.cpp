// Path brackets of a DC and their conversion to regions.
#include <algorithm>
#include <cmath>
#include <utility>

#include "ddi/ddi_scan.h"
#include "gdi/gdi_lines.h"
#include "gdi/gdi_objects.h"

namespace plat::gdi {

// The figures are in device coordinates, with curves already cut into lines. figures and closed
// run in parallel, so figures must be appended through Add, which leaves figureOpen for the caller
// to set.
struct DcPath {
  bool open = true;  // between BeginPath and EndPath
  std::vector<ddi::Polygon> figures;
  std::vector<bool> closed;  // per figure: CloseFigure ended it
  bool figureOpen = false;  // the last figure takes further lines
  void Add(ddi::Polygon figure) {
    figures.push_back(std::move(figure));
    closed.push_back(false);
  }
};

namespace {

constexpr double kPi = 3.14159265358979323846;
// Largest distance, in pixels, between a flattened curve and its chords.
constexpr double kFlatness = 0.1;
// The cap is reached at an extent of about 104858 pixels (1024 * 1024 * 0.1); beyond that
// kFlatness no longer holds.
constexpr int kMaxCurveSegments = 1024;

// Unlike PathIsOpen it sets the last error, so it suits calls that fail without an open path.
std::shared_ptr<DcPath> OpenPath(DeviceContext& dc) {
  if (!dc.path || !dc.path->open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  return dc.path;
}

std::pair<double, double> Device(const DeviceContext& dc, int x, int y) {
  const POINT p = dc.ToDevice(x, y);
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The figure that lines drawn now extend, started at the current position when needed.
ddi::Polygon& CurrentFigure(DeviceContext& dc, DcPath& path) {
  if (!path.figureOpen) {
    // The start is dc.position as it stands now, so callers must move the position only after this
    // call. The reference returned lasts until the next Add.
    path.Add({Device(dc, dc.position.x, dc.position.y)});
    path.figureOpen = true;
  }
  return path.figures.back();
}

// The extent is the deviation of a single chord. Deviation falls with the square of the number of
// chords, hence the root: an extent of 10 gives sqrt(10 / 0.1) = 10 segments, and 0 still gives 1.
int Segments(double extent) {
  const double n = std::ceil(std::sqrt(std::max(extent, 0.0) / kFlatness));
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(kMaxCurveSegments)));
}

}  // namespace

bool PathIsOpen(const DeviceContext& dc) { return dc.path && dc.path->open; }

bool AddClosedFigures(DeviceContext& dc, std::vector<ddi::Polygon> figures) {
  if (!PathIsOpen(dc)) return false;
  for (ddi::Polygon& f : figures) {
    // Empty figures are dropped because CloseFigure reads the first point of the last figure.
    if (f.empty()) continue;
    dc.path->Add(std::move(f));
    dc.path->closed.back() = true;
  }
  dc.path->figureOpen = false;
  return true;
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

// Zero can mean failure because ALTERNATE is 1 and WINDING is 2.
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  auto dc = FindDc(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->state.polyFillMode, mode);
}

int WINAPI GetPolyFillMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.polyFillMode : 0;
}

BOOL WINAPI BeginPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Replaces any earlier path, open or ended; the current position is kept.
  dc->path = std::make_shared<DcPath>();
  return TRUE;
}

BOOL WINAPI EndPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto path = OpenPath(*dc);
  if (!path) return FALSE;
  // The path stays on the DC, where StrokePath, GetPath and PathToRegion require it to be ended.
  path->open = false;
  return TRUE;
}

BOOL WINAPI AbortPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  dc->path.reset();
  return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  // No point is added yet; the next line starts the figure. Several moves in a row therefore leave
  // no one-point figures behind.
  if (dc->path && dc->path->open) dc->path->figureOpen = false;
  return TRUE;
}

BOOL WINAPI PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (count && !points) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Returns before points[count - 1] is read below, which needs at least one point.
  if (count == 0) return TRUE;
  auto path = dc->path && dc->path->open ? dc->path : nullptr;
  if (!path) {
    // The stroke starts at the current position, which moves to the last point only afterwards.
    std::vector<POINT> line{dc->position};
    line.insert(line.end(), points, points + count);
    StrokeLines(*dc, line.data(), line.size());
    dc->position = points[count - 1];
    return TRUE;
  }
  plat::ddi::Polygon& figure = CurrentFigure(*dc, *path);
  for (DWORD i = 0; i < count; ++i) figure.push_back(Device(*dc, points[i].x, points[i].y));
  dc->position = points[count - 1];
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (count < 0 || (count && !points)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (count < 2) return TRUE;
  if (!dc->path || !dc->path->open) {
    StrokeLines(*dc, points, static_cast<size_t>(count));
    return TRUE;
  }
  plat::ddi::Polygon figure;
  for (int i = 0; i < count; ++i) figure.push_back(Device(*dc, points[i].x, points[i].y));
  dc->path->Add(std::move(figure));
  // The polyline stands alone and leaves the current position as it was, so a following LineTo
  // starts a new figure there and not at the polyline's end.
  dc->path->figureOpen = false;
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  const POINT p{x, y};
  return PolylineTo(hdc, &p, 1);
}

BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto path = OpenPath(*dc);
  if (!path || (count && !points) || count % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (count == 0) return TRUE;
  plat::ddi::Polygon& figure = CurrentFigure(*dc, *path);
  for (DWORD i = 0; i < count; i += 3) {
    // A copy, not a reference: the emplace_back calls below may reallocate the figure. After the
    // first triple this is the end point of the curve before.
    const auto p0 = figure.back();
    const auto p1 = Device(*dc, points[i].x, points[i].y);
    const auto p2 = Device(*dc, points[i + 1].x, points[i + 1].y);
    const auto p3 = Device(*dc, points[i + 2].x, points[i + 2].y);
    // The second differences bound how far the curve strays from its chords.
    const double dd = std::max(std::hypot(p0.first - 2 * p1.first + p2.first, p0.second - 2 * p1.second + p2.second),
                               std::hypot(p1.first - 2 * p2.first + p3.first, p1.second - 2 * p2.second + p3.second));
    // The second derivative is at most 6 * dd, and a chord strays by at most an eighth of that
    // over n squared, hence 0.75. With dd = 40 the extent is 30 and n = ceil(sqrt(300)) = 18.
    const int n = Segments(0.75 * dd);
    // Starts at 1 because p0 is already in the figure. At k = n, t is exactly 1, so the curve ends
    // on p3 itself.
    for (int k = 1; k <= n; ++k) {
      const double t = static_cast<double>(k) / n, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      figure.emplace_back(a * p0.first + b * p1.first + c * p2.first + d * p3.first,
                          a * p0.second + b * p1.second + c * p2.second + d * p3.second);
    }
  }
  dc->position = points[count - 1];
  return TRUE;
}

BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto path = OpenPath(*dc);
  if (!path) return FALSE;
  const auto [l, t] = Device(*dc, left, top);
  const auto [r, b] = Device(*dc, right, bottom);
  const auto [sx, sy] = Device(*dc, xStart, yStart);
  const auto [ex, ey] = Device(*dc, xEnd, yEnd);
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
  // A flat box adds nothing and still succeeds; the divisions by rx and ry below depend on this
  // exit.
  if (rx == 0 || ry == 0) return TRUE;
  // Angles on the screen (y down): counter-clockwise as seen is increasing angle here.
  const double a0 = std::atan2(-(sy - cy) / ry, (sx - cx) / rx);
  // The end angle is raised until it exceeds the start: from the top (pi/2) to the right (0)
  // becomes 2 * pi, a sweep of three quarters. Equal angles give the whole ellipse.
  double a1 = std::atan2(-(ey - cy) / ry, (ex - cx) / rx);
  while (a1 <= a0) a1 += 2 * kPi;
  // A chord over the angle s strays by about r * s * s / 8. A full circle of radius 100 gives
  // about 493.5, so 71 segments.
  const int n = Segments(std::max(rx, ry) * (a1 - a0) * (a1 - a0) / 8);
  plat::ddi::Polygon figure;
  for (int k = 0; k <= n; ++k) {
    const double a = a0 + (a1 - a0) * k / n;
    figure.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
  }
  path->Add(std::move(figure));
  // The arc is a figure of its own, not joined to the current position, which it does not move.
  path->figureOpen = false;
  return TRUE;
}

BOOL WINAPI CloseFigure(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto path = OpenPath(*dc);
  if (!path || path->figures.empty()) return FALSE;
  // Filling closes every figure; what closing changes is where the next line starts.
  const auto start = path->figures.back().front();
  // Only the flag is set and no point is repeated; StrokePath passes it on and GetPath turns it
  // into PT_CLOSEFIGURE.
  path->closed.back() = true;
  path->figureOpen = false;
  // Figures hold device coordinates but the position is logical, so the start is converted back.
  dc->position = dc->ToLogical(POINT{static_cast<LONG>(start.first), static_cast<LONG>(start.second)});
  return TRUE;
}

BOOL WINAPI StrokePath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (!dc->path || dc->path->open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  // Moving the pointer out uses the path up: a second StrokePath fails with
  // ERROR_CAN_NOT_COMPLETE.
  const auto path = std::move(dc->path);
  for (size_t i = 0; i < path->figures.size(); ++i) StrokeDeviceLines(*dc, path->figures[i], path->closed[i]);
  return TRUE;
}

BOOL WINAPI FlattenPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (!dc->path || dc->path->open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  return TRUE;  // curves enter a path as lines already
}

int WINAPI GetPath(HDC hdc, LPPOINT points, LPBYTE types, int count) {
  auto dc = FindDc(hdc);
  if (!dc) return -1;
  if (!dc->path || dc->path->open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return -1;
  }
  size_t total = 0;
  for (const auto& f : dc->path->figures) total += f.size();
  // A count of 0 asks for the number of points, so the buffers may be null.
  if (count == 0) return static_cast<int>(total);
  if (!points || !types || static_cast<size_t>(count) < total) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  size_t k = 0;
  for (size_t i = 0; i < dc->path->figures.size(); ++i) {
    const auto& f = dc->path->figures[i];
    for (size_t j = 0; j < f.size(); ++j, ++k) {
      points[k] = dc->ToLogical(
          POINT{static_cast<LONG>(std::lround(f[j].first)), static_cast<LONG>(std::lround(f[j].second))});
      types[k] = static_cast<BYTE>(j == 0 ? PT_MOVETO : PT_LINETO);
      // A one-point figure is only a move and takes no close flag. A closed triangle yields
      // PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE.
      if (j + 1 == f.size() && dc->path->closed[i] && j > 0) types[k] |= PT_CLOSEFIGURE;
    }
  }
  return static_cast<int>(total);
}

HRGN WINAPI PathToRegion(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  if (!dc->path || dc->path->open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  const auto figures = std::move(dc->path->figures);
  // The path is gone from here on, even if the conversion below fails. The fill mode is the one
  // set at this moment, not at BeginPath.
  dc->path.reset();
  const auto rects = plat::ddi::ScanConvert(figures, dc->state.polyFillMode == WINDING);
  // Only a missing result is a failure; an empty list of rectangles still goes on to AddRegion.
  if (!rects) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> out;
  out.reserve(rects->size());
  for (const RECTL& r : *rects) out.push_back(RECT{r.left, r.top, r.right, r.bottom});
  return AddRegion(out);
}

}  // extern "C"
