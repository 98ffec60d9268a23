// Lines: the pen's shape (cosmetic or geometric, width, caps, joins, dashes), one-pixel
// lines stepped pixel by pixel and wide lines filled from their outline.
#include "gdi/gdi_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ddi/ddi_scan.h"
#include "gdi/gdi_dib.h"
#include "gdi/gdi_stroke.h"

namespace plat::gdi {
namespace {

// Built-in dash patterns: in pixels for cosmetic pens, in widths for geometric ones.
const std::vector<double>& CosmeticDashes(DWORD kind) {
  static const std::vector<double> kSolid, kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
      kDashDotDot{9, 3, 3, 3, 3, 3}, kAlternate{1, 1};
  switch (kind) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    case PS_ALTERNATE: return kAlternate;
    default: return kSolid;
  }
}

std::vector<double> GeometricDashes(DWORD kind, double width) {
  std::vector<double> units;
  switch (kind) {
    case PS_DASH: units = {3, 1}; break;
    case PS_DOT: units = {1, 1}; break;
    case PS_DASHDOT: units = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: units = {3, 1, 1, 1, 1, 1}; break;
    default: break;
  }
  for (double& u : units) u *= width;
  return units;
}

struct PenShape {
  bool draws = false;
  bool geometric = false;
  COLORREF color = 0;
  const std::vector<BYTE>* pattern = nullptr;  // a geometric pen's packed DIB, else null
  StrokeShape stroke;  // width, caps, joins; dashes in pixels for a cosmetic pen too
};

Cap CapOf(DWORD style) {
  switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return Cap::Square;
    case PS_ENDCAP_FLAT: return Cap::Flat;
    default: return Cap::Round;
  }
}

Join JoinOf(DWORD style) {
  switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Join::Bevel;
    case PS_JOIN_MITER: return Join::Miter;
    default: return Join::Round;
  }
}

// A pen of CreatePen wider than one pixel is geometric and draws its styles solid; one of
// ExtCreatePen keeps its styles. Pens with a brush other than a solid colour or a readable
// pattern draw nothing.
PenShape ShapeOf(const GdiObject& object) {
  PenShape shape;
  if (object.kind == Kind::Pen) {
    const LOGPEN& log = static_cast<const Pen&>(object).log;
    const DWORD kind = log.lopnStyle & PS_STYLE_MASK;
    if (kind == PS_NULL) return shape;
    shape.draws = true;
    shape.color = log.lopnColor;
    shape.geometric = log.lopnWidth.x > 1;
    shape.stroke.width = shape.geometric ? log.lopnWidth.x : 1;
    shape.stroke.cap = CapOf(log.lopnStyle);
    shape.stroke.join = JoinOf(log.lopnStyle);
    if (!shape.geometric) shape.stroke.dashes = CosmeticDashes(kind);
    return shape;
  }
  const auto& pen = static_cast<const ExtPen&>(object);
  const DWORD kind = pen.style & PS_STYLE_MASK;
  const bool patterned = pen.brush.lbStyle == BS_DIBPATTERNPT && !pen.pattern.empty();
  if (kind == PS_NULL || (pen.brush.lbStyle != BS_SOLID && !patterned)) return shape;
  shape.draws = true;
  if (patterned) shape.pattern = &pen.pattern;
  shape.color = pen.brush.lbColor;
  shape.geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
  shape.stroke.width = shape.geometric ? std::max<DWORD>(pen.width, 1) : 1;
  shape.stroke.cap = CapOf(pen.style);
  shape.stroke.join = JoinOf(pen.style);
  if (kind == PS_USERSTYLE)
    shape.stroke.dashes.assign(pen.styleEntries.begin(), pen.styleEntries.end());
  else
    shape.stroke.dashes = shape.geometric ? GeometricDashes(kind, shape.stroke.width) : CosmeticDashes(kind);
  return shape;
}

void Plot(Surface& s, int64_t x, int64_t y, uint32_t raw) {
  if (x >= 0 && y >= 0 && x < s.Width() && y < s.Height()) s.Set(static_cast<int>(x), static_cast<int>(y), raw);
}

// The pixels of a one-pixel line, each one style unit: on pixels take the pen's colour, the
// gaps the background colour when it is opaque.
class CosmeticLine {
 public:
  CosmeticLine(Surface& s, const PenShape& pen, const DcState& state)
      : s_(s), ink_(s.FromColor(pen.color)), paper_(s.FromColor(state.bkColor)),
        fillGaps_(state.bkMode == OPAQUE), dashes_(pen.stroke.dashes) {
    if (!dashes_.empty()) left_ = static_cast<long>(dashes_[0]);
    SkipEmpty();
    for (double d : dashes_) period_ += static_cast<int64_t>(d);
  }

  // Only the steps whose major coordinate lies on the surface are walked; the style moves on
  // over the others at once.
  void Segment(POINT a, POINT b) {
    const int64_t dx = std::llabs(int64_t{b.x} - a.x), dy = std::llabs(int64_t{b.y} - a.y);
    const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
    const int64_t steps = std::max(dx, dy);
    const bool xMajor = dx >= dy;
    const int64_t start = xMajor ? a.x : a.y, step = xMajor ? sx : sy, limit = xMajor ? s_.Width() : s_.Height();
    // i such that 0 <= start + step * i < limit.
    int64_t first = step > 0 ? -start : start - (limit - 1), last = step > 0 ? limit - start : start + 1;
    first = std::clamp<int64_t>(first, 0, steps);
    last = std::clamp<int64_t>(last, first, steps);
    Skip(first);
    for (int64_t i = first; i < last; ++i) {
      // The minor coordinate rounded to the nearest pixel, halves away from the start.
      const int64_t minor = (2 * i * std::min(dx, dy) + steps) / (2 * steps);
      const int64_t x = a.x + sx * (xMajor ? i : minor), y = a.y + sy * (xMajor ? minor : i);
      const bool on = Step();
      if (on)
        Plot(s_, x, y, ink_);
      else if (fillGaps_)
        Plot(s_, x, y, paper_);
    }
    Skip(steps - last);
  }

 private:
  // Whether the next pixel is on, and the pattern moved one unit on.
  bool Step() {
    if (dashes_.empty()) return true;
    const bool on = entry_ % 2 == 0;
    if (--left_ <= 0) {
      entry_ = (entry_ + 1) % dashes_.size();
      left_ = static_cast<long>(dashes_[entry_]);
      SkipEmpty();
    }
    return on;
  }

  // Moves the pattern on by n pixels: whole periods at once.
  void Skip(int64_t n) {
    if (dashes_.empty() || n <= 0) return;
    for (n %= period_; n > 0; --n) Step();
  }

  void SkipEmpty() {
    for (size_t tries = 0; !dashes_.empty() && left_ <= 0 && tries < dashes_.size(); ++tries) {
      entry_ = (entry_ + 1) % dashes_.size();
      left_ = static_cast<long>(dashes_[entry_]);
    }
    if (left_ <= 0) dashes_.clear();
  }

  Surface& s_;
  uint32_t ink_, paper_;
  bool fillGaps_;
  std::vector<double> dashes_;
  size_t entry_ = 0;
  long left_ = 0;
  int64_t period_ = 0;
};

// The value a wide pen paints at a device pixel: its colour, or the pixel of its pattern
// tiled from the device origin, converted to the surface's format through its colour.
class PenInk {
 public:
  PenInk(const PenShape& pen, const Surface& s) : s_(s), solid_(s.FromColor(pen.color)) {
    if (!pen.pattern) return;
    DibFormat f;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(pen.pattern->data());
    if (!ReadDibFormat(info, DIB_RGB_COLORS, f)) return;
    auto* bits = const_cast<BYTE*>(pen.pattern->data()) + f.headerBytes;
    if (bits + f.stride * static_cast<size_t>(f.height) > pen.pattern->data() + pen.pattern->size()) return;
    pattern_ = Surface::Wrap(bits, f.width, f.height, f.bpp, RowAlign::Dword, f.topDown, f.table, f.masks);
  }
  uint32_t operator()(LONG x, LONG y) {
    if (!pattern_) return solid_;
    const int w = pattern_->Width(), h = pattern_->Height();
    const uint32_t raw = pattern_->Get(static_cast<int>(((x % w) + w) % w), static_cast<int>(((y % h) + h) % h));
    if (!cached_ || raw != in_) {
      in_ = raw;
      out_ = s_.FromColor(pattern_->ToColor(raw));
      cached_ = true;
    }
    return out_;
  }

 private:
  const Surface& s_;
  uint32_t solid_;
  std::unique_ptr<Surface> pattern_;
  bool cached_ = false;
  uint32_t in_ = 0, out_ = 0;
};

void FillOutline(Surface& s, const std::vector<ddi::Polygon>& outline, PenInk& ink) {
  const auto rects = ddi::ScanConvert(outline, true);
  if (!rects) return;
  for (const RECTL& r : *rects) {
    const LONG top = std::max<LONG>(r.top, 0), bottom = std::min<LONG>(r.bottom, s.Height());
    const LONG left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, s.Width());
    for (LONG y = top; y < bottom; ++y)
      for (LONG x = left; x < right; ++x) s.Set(x, y, ink(x, y));
  }
}

}  // namespace

void StrokeDeviceLines(DeviceContext& dc, const std::vector<std::pair<double, double>>& points, bool closed) {
  if (points.size() < 2 || !dc.state.pen) return;
  const PenShape pen = ShapeOf(*dc.state.pen);
  if (!pen.draws) return;
  Surface& s = dc.Target();
  if (!pen.geometric) {
    CosmeticLine line(s, pen, dc.state);
    auto pixel = [](const std::pair<double, double>& p) {
      return POINT{static_cast<LONG>(std::lround(p.first)), static_cast<LONG>(std::lround(p.second))};
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) line.Segment(pixel(points[i]), pixel(points[i + 1]));
    if (closed) line.Segment(pixel(points.back()), pixel(points.front()));
    return;
  }
  ddi::Polygon centres;
  centres.reserve(points.size());
  for (const auto& p : points) centres.emplace_back(p.first + 0.5, p.second + 0.5);
  PenInk ink(pen, s);
  const StrokeBox visible{0, 0, static_cast<double>(s.Width()), static_cast<double>(s.Height())};
  FillOutline(s, StrokeOutline(centres, pen.stroke, visible, closed), ink);
}

void StrokeLines(DeviceContext& dc, const POINT* points, size_t count) {
  std::vector<std::pair<double, double>> device;
  device.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const POINT p = dc.ToDevice(points[i].x, points[i].y);
    device.emplace_back(p.x, p.y);
  }
  StrokeDeviceLines(dc, device, false);
}

}  // namespace plat::gdi
