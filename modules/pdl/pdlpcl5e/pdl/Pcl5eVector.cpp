// Lines and areas of the PCL5e output as HP-GL/2 vectors: polylines, filled and stroked paths
// (polygons with their holes, Béziers, ellipses, pies, arcs and chords), pens with their
// widths, ends, joins and dashes. A path under a clip of more than one rectangle, or one the
// render filter asks to rasterise, is drawn as a one-bit mask sent as one-pixel-high
// rectangle fills with the operation's brush.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPcl5e.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DrawingKit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PathBlockWalk.h"

namespace {

// Longest block CachePath remembers. A longer one empties the cache instead, so the next use of
// that path sends its points again.
constexpr uint32_t kMaxCachedPoints = 256;
// Line type for an undashed line. It lies outside the 1 to 7 that SetLineType hands out to dashed
// pens, so the two never collide.
constexpr uint8_t kSolidLineType = 9;
constexpr uint32_t kPenNull = 5;
constexpr uint32_t kPenUserStyle = 7;
constexpr uint32_t kMixCopyPen = 13;

// A subpath block as the writer takes it: its flags, count and points as x, y pairs (the walk
// keeps them within the path's length).
struct Block {
  uint32_t flags;
  uint32_t count;
  const int32_t* points;
};

Block Of(const pathwalk::Block& b) { return Block{b.flags, b.count, b.Coordinates()}; }

// Rounds halves outwards on both sides of zero, so mirrored coordinates stay mirrored: 2.5 gives 3
// and -2.5 gives -3. A plain floor(v + 0.5) would give -2 for the second.
int32_t HalfAwayFromZero(double v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The first column from `from` on, before `to`, whose bit of the one-bit row (most
// significant bit first) is `value`; `to` when there is none. Whole bytes without it are
// passed over at once, and past the first byte whole words of eight such bytes before `to`:
// a mask's rows are mostly long runs of one colour.
int32_t FindBit(const uint8_t* row, int32_t from, int32_t to, bool value) {
  // Eight bytes that hold no wanted bit: all zeros when a set bit is sought, all ones when a clear
  // one is. Both patterns read the same in either byte order.
  const uint64_t without = value ? 0 : ~uint64_t{0};
  for (int32_t c = from; c < to;) {
    // The byte is inverted when a clear bit is sought, so from here on the wanted bit is always a
    // 1.
    auto byte = static_cast<uint8_t>(value ? row[c / 8] : ~row[c / 8]);
    // Drops the columns before c: for c = 11 the mask is 0x1F, which leaves columns 11 to 15 of
    // the byte.
    byte = static_cast<uint8_t>(byte & (0xFFu >> (c % 8)));
    // The leading zeros give the column within the byte. The hit may lie in the bits after the
    // row's last wanted column, so the result is capped at `to`.
    if (byte) return std::min(to, (c & ~7) + std::countl_zero(byte));
    c = (c & ~7) + 8;
    // c is a multiple of 8 here, and the bound keeps all eight bytes read before `to`. A word with
    // a hit ends the loop without moving c, and the outer loop then finds the exact column byte by
    // byte.
    for (uint64_t word = 0; c + 64 <= to; c += 64) {
      std::memcpy(&word, row + c / 8, 8);
      if (word != without) break;
    }
  }
  return to;
}

}  // namespace

// --- Settings ------------------------------------------------------------------------------

void CPdlPcl5e::SetVectorMix(uint32_t mix) {
  printer->SetTransparencyMode(0);
  printer->SetMergeControl(MixToRop3(mix));
}

void CPdlPcl5e::SetFillType(uint32_t options) {
  switch (brushKind) {
    case kShading: printer->SetFillType(10, brushValue, 0); break;
    case kUserPattern: printer->SetFillType(22, brushValue, 0); break;
    case kCrossHatch:
      // Bit 11 of the options, which callers pass in from the operation's fill mode, selects
      // transparency mode 0; without it a hatch is drawn with mode 1.
      printer->SetTransparencyMode((options & (1u << 11)) ? 0 : 1);
      // Only the six hatch styles 0 to 5 are mapped; a higher value falls back to pattern 0.
      printer->SetFillType(21, brushValue < 6 ? CrossHatchNumber(brushValue) : 0, 0);
      break;
    default: printer->SetFillType(1, 0, 0); break;
  }
}

// The counterpart of SetFillType for lines, chosen from the same brushKind. The numbering differs
// for shading (1 here, 10 there) and for solid (0 here, 1 there), so the two tables can't be
// shared.
void CPdlPcl5e::SetScreenedVectors() {
  switch (brushKind) {
    case kShading: printer->SetScreenedVectors(1, brushValue); break;
    case kUserPattern: printer->SetScreenedVectors(22, brushValue); break;
    case kCrossHatch: printer->SetScreenedVectors(21, brushValue < 6 ? CrossHatchNumber(brushValue) : 0); break;
    default: printer->SetScreenedVectors(0, 0); break;
  }
}

// Dots per inch of the job. dmPrintQuality can also hold one of the negative DMRES_ constants,
// which are not resolutions, so these, zero and a missing DEVMODE all give 600. The result is
// always above zero, and callers divide by it.
static int Resolution(CApiPrintJob* job) {
  jobview::JobView view(job);
  const DEVMODEW* dm = view.DevMode();
  return dm && dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600;
}

void CPdlPcl5e::SetPenWidth(uint32_t width) {
  // Widths beyond this limit are sent as 0 rather than as a huge pen.
  if (width > 65530) width = 0;
  printer->SetPenWidthUnit(0);
  // From pixels to millimetres: 10 pixels at 600 dpi are 25.4 / 600 * 10, about 0.42 mm.
  printer->SetPenWidth(static_cast<float>(25.4 / Resolution(job) * width), 1);
}

// PS_ENDCAP_ROUND and PS_JOIN_ROUND are both zero in the pen style, so a style without cap or join
// bits gets round ends and round joins. Flat caps and mitred joins are what remains after the
// tests.
void CPdlPcl5e::SetLineAttributes(uint32_t style, float miterLimit) {
  const uint32_t cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
  const uint8_t ends = cap == PS_ENDCAP_ROUND ? 4 : cap == PS_ENDCAP_SQUARE ? 2 : 1;
  const uint8_t joins = join == PS_JOIN_ROUND ? 4 : join == PS_JOIN_BEVEL ? 5 : 1;
  // Clamped before the cast, because converting a float outside the integer's range is undefined;
  // NaN and infinity become 0. The fraction is cut off, so 2.9 is sent as 2.
  const float limit = std::isfinite(miterLimit) ? std::clamp(miterLimit, 0.0f, 32767.0f) : 0.0f;
  printer->SetLineAttributes(ends, joins, static_cast<uint16_t>(limit));
}

// Builds the dash lengths in pixels, defines them as a user line type and then selects that type.
// A null pen, and every style without a case below, gives a solid line.
void CPdlPcl5e::SetLineType(CApiObjPen* pen) {
  const uint32_t style = pen ? pen->GetStyle() & PS_STYLE_MASK : 0;
  // A fortieth of an inch in pixels, the unit of the stock patterns. At 600 dpi it is 15, so the
  // pattern {4, 2} becomes 60 pixels drawn and 30 left out.
  const double u = Resolution(job) / 40.0;
  std::vector<float> dashes;
  switch (style) {
    case 1: dashes = {4, 2}; break;
    case 2:
    case 8: dashes = {1, 2}; break;
    case 3: dashes = {4, 2, 1, 2}; break;
    case 4: dashes = {4, 2, 1, 2, 1, 2}; break;
    case kPenUserStyle: break;
    default:
      printer->SetLineType(kSolidLineType, 0, 0);
      return;
  }
  if (style == kPenUserStyle) {
    // The pen's own dashes, scaled on a copy: the pen itself is never changed, so a pen used
    // again is not scaled again.
    const uint32_t count = pen->GetDashCount();
    const int32_t* values = pen->GetDashes();
    // A pen without usable dashes, or with more than 20 of them, is drawn solid.
    if (!values || count == 0 || count > 20) {
      printer->SetLineType(kSolidLineType, 0, 0);
      return;
    }
    std::vector<double> copy(values, values + count);
    double width = pen->GetWidth();
    jobview::JobView view(job);
    const ModelCapabilityRecord* resolution = view.Data() ? view.Data()->GetCurrentResolution() : nullptr;
    // Zero stays zero, since it is treated separately below, and any other length stays at least
    // one pixel, so rounding can't make a dash or gap vanish.
    auto scaled = [](double v, double factor) { return v == 0 ? 0.0 : std::max(1.0, std::round(v * factor)); };
    if (!(pen->GetStyle() & PS_GEOMETRIC)) {
      // A cosmetic pen's dashes count in style units, as in every language.
      for (double& d : copy)
        d = pdlkit::CosmeticDashPixels(static_cast<int32_t>(d), static_cast<uint32_t>(Resolution(job)));
    } else if (resolution && !pen->HasHandle() &&
               width * 299 < modelrec::Value(resolution, modelrec::Resolution::DpiX)) {
      // Reached only for very thin geometric pens: with a DpiX of 600, width 2 gives 598 and
      // qualifies, width 3 gives 897 and does not. One dash of 1 to 5 is enough to scale the whole
      // pattern, which keeps its proportions: {5, 10} becomes {12, 24}.
      bool shortDash = false;
      for (double d : copy) shortDash = shortDash || (d >= 1 && d <= 5);
      if (shortDash)
        for (double& d : copy) d = scaled(d, 2.4);
    }
    // A zero entry becomes 4 pixels for pens up to 8 wide and stays 0 for wider ones. Negative
    // lengths are raised to 0.
    for (double d : copy) dashes.push_back(static_cast<float>(d == 0 && width <= 8 ? 4 : std::max(d, 0.0)));
  } else {
    for (float& d : dashes) d = static_cast<float>(d * u);
  }
  float sum = 0;
  for (float d : dashes) sum += d;
  // A pattern of zeros only has no length to repeat over, so the line is solid.
  if (sum <= 0) {
    printer->SetLineType(kSolidLineType, 0, 0);
    return;
  }
  // Steps through 1 to 7 and back to 1, skipping 0. The index lives in the object, so consecutive
  // dashed pens get different numbers.
  lineTypeIndex = static_cast<uint8_t>((lineTypeIndex + 1) % 8);
  if (lineTypeIndex == 0) lineTypeIndex = 1;
  // The definition has to go out before the line type that refers to it.
  printer->SetUserLineType(lineTypeIndex, static_cast<uint8_t>(dashes.size()), dashes.data());
  // The length of one whole pattern in millimetres: 60 + 30 pixels at 600 dpi give 3.81 mm.
  printer->SetLineType(lineTypeIndex, static_cast<float>(sum * 25.4 / Resolution(job)), 1);
}

// With a clip, bounds must already be narrowed to it, which DrawnByMaskOrHidden does before the
// vector route. Without one the window is reset, or the window of an earlier operation would still
// cut this one.
void CPdlPcl5e::SetInputWindow(CApiObjRegion* clip, const RECTL& bounds) {
  if (clip)
    printer->SetInputWindow(static_cast<int16_t>(bounds.left), static_cast<int16_t>(bounds.top),
                            static_cast<int16_t>(bounds.right), static_cast<int16_t>(bounds.bottom));
  else
    printer->ResetInputWindow();
}

// --- Polylines -----------------------------------------------------------------------------

void CPdlPcl5e::DrawPolyline(const POINTL* points, uint32_t count) {
  if (count < 2 || !points) return;
  const auto* xy = reinterpret_cast<const int32_t*>(points);
  // The first point is only a move. The remaining count - 1 points, which start two integers
  // further on, are drawn, and the last call lifts the pen without moving it.
  printer->PenUp(1, xy);
  printer->PenDown(count - 1, xy + 2);
  printer->PenUp(0, nullptr);
}

int CPdlPcl5e::Polyline(int, PolylineOp* op) {
  if (!op || !printer || !renderFilter) return Outcome();
  printer->SetPixelPlacement(1);
  SelectBrush(op->brush);
  SetVectorMix(op->mix);
  SetScreenedVectors();
  SetPenWidth(1);
  const LOGBRUSH* log = op->brush ? op->brush->GetLogBrush() : nullptr;
  if (log && log->lbStyle == BS_SOLID && (log->lbColor & 0xFFFFFF) == 0) printer->SetLineType(kSolidLineType, 0, 0);
  printer->SetLineAttributes(1, 1, 5);
  renderFilter->BeginOperation(op->clip, op->target);
  RECT* rects = nullptr;
  // Zero, or a count without a list, means no clipping; a negative count draws nothing. All three
  // cases go on to EndOperation, which pairs with the BeginOperation above.
  const int n = renderFilter->GetClipRects(op->clip, &rects);
  const uint32_t count = op->points ? op->pointCount : 0;
  if (n == 0 || (n > 0 && !rects)) {
    printer->ResetInputWindow();
    DrawPolyline(op->points, count);
  } else if (n > 0) {
    const std::vector<RECT> copy(rects, rects + n);
    // The whole polyline is sent once for each clip rectangle, and the input window cuts it to
    // that rectangle.
    for (const RECT& r : copy) {
      // The window starts one unit left of and above the rectangle: left 10 and right 20 give 9 to
      // 20.
      printer->SetInputWindow(r.left - 1, r.top - 1, r.right, r.bottom);
      DrawPolyline(op->points, count);
    }
  }
  renderFilter->EndOperation();
  return Outcome();
}

// --- Figures -------------------------------------------------------------------------------

bool CPdlPcl5e::SendEllipse(const int32_t* p, uint32_t count) {
  if (count != 2 || p[2] <= p[0]) return false;
  const int32_t cx = (p[0] + p[2]) / 2, cy = (p[1] + p[3]) / 2;
  const int32_t w = p[2] - p[0], h = p[3] - p[1];
  // HP-GL/2 has 1016 plotter units to the inch, so this is units per dot, about 1.69 at 600 dpi.
  const float k = 1016.0f / static_cast<float>(Resolution(job));
  const int32_t centre[2] = {cx, cy};
  // The centre is in ordinary coordinates, so the pen has to move there before the scale changes.
  printer->PenUp(1, centre);
  const bool scaled = h != w;
  // A circle of radius w / 2 is drawn under a stretched y scale. A box 200 wide and 100 high gets
  // radius 100 and half the y factor, so it reaches 50 up and down. The y factor is negative
  // because y grows downwards on the page.
  if (scaled) printer->SetScale(0, k, 0, -k * static_cast<float>(h) / static_cast<float>(w), 2);
  printer->SetPolygonMode(0);
  printer->Circle(static_cast<uint16_t>(w / 2));
  printer->SetPolygonMode(1);
  printer->SetPolygonMode(2);
  // Puts the ordinary scale back; otherwise all later coordinates would be stretched too.
  if (scaled) printer->SetScale(0, k, 0, -k, 2);
  printer->PenUp(0, nullptr);
  return true;
}

namespace {

// The scaled circle of a pie, arc or chord box: the scale factors and the scaled centre.
struct Round {
  bool scaled = false;
  float sx = 0, sy = 0;
  double fx = 1, fy = 1;
  int32_t cx = 0, cy = 0;  // the box's centre
  double scx = 0, scy = 0;
  double radius = 0;
};

// False for a box without width or height: no circle can be scaled to it.
bool RoundOf(const int32_t* p, float k, Round* r) {
  const int32_t w = p[2] - p[0], h = p[3] - p[1];
  if (w == 0 || h == 0) return false;
  r->cx = (p[0] + p[2]) / 2;
  r->cy = (p[1] + p[3]) / 2;
  r->sx = k, r->sy = k;
  if (w != h) {
    r->scaled = true;
    if (std::abs(w) < std::abs(h)) {
      r->sy = k * static_cast<float>(h) / static_cast<float>(w);
      r->fy = static_cast<double>(w) / h;
    } else {
      r->sx = k * static_cast<float>(w) / static_cast<float>(h);
      r->fx = static_cast<double>(h) / w;
    }
  }
  // The corners may come in either order, which makes w negative; the radius must not be.
  r->radius = std::fabs(w * r->fx / 2);
  r->scx = HalfAwayFromZero(r->cx * r->fx);
  r->scy = HalfAwayFromZero(r->cy * r->fy);
  return true;
}

}  // namespace

// Draws the wedge at once, not into the polygon buffer. The points are the two corners of the box
// and then the start and end points of the rays; the fifth isn't read.
bool CPdlPcl5e::SendPie(const int32_t* p, uint32_t count, bool edge, bool fill) {
  Round r;
  const float k = 1016.0f / static_cast<float>(Resolution(job));
  if (count != 5 || !RoundOf(p, k, &r)) return false;
  const int32_t centre[2] = {r.cx, r.cy};
  printer->PenUp(1, centre);
  if (r.scaled) printer->SetScale(0, r.sx, 0, -r.sy, 2);
  // The ray points are brought into the circle's space first, because in the unscaled ellipse the
  // angles would be different.
  float aStart = pdlkit::VectorAngleDegrees(p[4] * r.fx - r.scx, p[5] * r.fy - r.scy);
  float aEnd = pdlkit::VectorAngleDegrees(p[6] * r.fx - r.scx, p[7] * r.fy - r.scy);
  const int32_t w = p[2] - p[0], h = p[3] - p[1];
  // A box mirrored along just one axis reverses the direction of travel, so start and end change
  // places.
  if ((h < 0) != (w < 0)) std::swap(aStart, aEnd);
  // An arc through zero degrees: from 350 to 20 gives 20 + 360 - 350 = 30. Equal angles give the
  // full 360.
  const float sweep = aStart >= aEnd ? aEnd + 360 - aStart : aEnd - aStart;
  const auto radius = static_cast<uint16_t>(r.radius);
  // Angles are negated because the y axis is flipped, so the wedge starts at the end angle and
  // sweeps back to the start. For 0 to 90 it begins at -90 and sweeps 90, up to 0.
  if (fill) printer->FillWedge(radius, -aEnd, sweep);
  if (edge) printer->EdgeWedge(radius, -aEnd, sweep);
  if (r.scaled) printer->SetScale(0, k, 0, -k, 2);
  printer->PenUp(0, nullptr);
  return true;
}

// A plain arc is drawn directly with the pen down. A chord is collected as a polygon, which the
// caller must then fill or edge.
bool CPdlPcl5e::SendArc(const int32_t* p, uint32_t count, bool chord) {
  Round r;
  const float k = 1016.0f / static_cast<float>(Resolution(job));
  if (count != 5 || !RoundOf(p, k, &r)) return false;
  // Unlike in SendPie, the scale comes before the first move, since that point is calculated in
  // the scaled space.
  if (r.scaled) printer->SetScale(0, r.sx, 0, -r.sy, 2);
  const float aStart = pdlkit::VectorAngleDegrees(p[4] * r.fx - r.scx, p[5] * r.fy - r.scy);
  const double radius = static_cast<uint16_t>(r.radius);
  // The arc's start on the circle, with y subtracted because it grows downwards: centre (100,
  // 100), radius 50 and 90 degrees give (100, 50).
  const int32_t first[2] = {HalfAwayFromZero(r.scx + radius * std::cos(aStart * 0.017453)),
                            HalfAwayFromZero(r.scy - radius * std::sin(aStart * 0.017453))};
  printer->PenUp(1, first);
  // Polygon mode begins after the move, so the pen's position becomes the polygon's first point.
  if (chord) printer->SetPolygonMode(0);
  const float aEnd = pdlkit::VectorAngleDegrees(p[6] * r.fx - r.scx, p[7] * r.fy - r.scy);
  const float sweep = aStart >= aEnd ? aEnd + 360 - aStart : aEnd - aStart;
  printer->PenDown(0, nullptr);
  printer->ArcAbsolute(static_cast<int32_t>(r.scx), static_cast<int32_t>(r.scy), -sweep);
  if (chord) printer->SetPolygonMode(2);
  printer->PenUp(0, nullptr);
  if (r.scaled) printer->SetScale(0, k, 0, -k, 2);
  return true;
}

// --- Paths ---------------------------------------------------------------------------------

bool CPdlPcl5e::IsCachedPath(uint32_t flags, uint32_t count, const int32_t* points) const {
  if (cachedPathCount != 1 || cachedPath.size() < 2) return false;
  const Block b{flags, count, points};
  return static_cast<uint32_t>(cachedPath[0]) == b.flags && static_cast<uint32_t>(cachedPath[1]) == b.count &&
         cachedPath.size() == 2 + 2 * size_t{b.count} &&
         std::memcmp(cachedPath.data() + 2, b.points, 8 * size_t{b.count}) == 0;
}

void CPdlPcl5e::CachePath(uint32_t flags, uint32_t count, const int32_t* points) {
  const Block b{flags, count, points};
  // Only a path that consists of a single block can be remembered. Any other empties the cache,
  // because the polygon it sends replaces the one the cache stood for.
  if (!(b.flags & kPathBlockLast) || b.count > kMaxCachedPoints) {
    cachedPathCount = 0;
    return;
  }
  // Layout: flags, count, then the x, y pairs, so 3 points take 8 integers. IsCachedPath relies on
  // it.
  cachedPath.assign(2 + 2 * size_t{b.count}, 0);
  cachedPath[0] = static_cast<int32_t>(b.flags);
  cachedPath[1] = static_cast<int32_t>(b.count);
  std::memcpy(cachedPath.data() + 2, b.points, 8 * size_t{b.count});
  cachedPathCount = 1;
}

namespace {

// Béziers of a block after its start point: one BZ a curve, nothing when the points are not
// whole curves.
void SendBeziers(CPcl5ePrinter* printer, const Block& b, uint32_t start) {
  const uint32_t remaining = b.count - start;
  printer->PenDown(0, nullptr);
  if (remaining % 3 != 0) return;
  for (uint32_t i = start; i + 2 < b.count; i += 3) printer->BezierAbsolute(3, b.points + 2 * size_t{i});
}

}  // namespace

// Builds the path as a polygon in the printer's buffer; the caller sets the fill type and fills
// it. Pies are the exception, as SendPie draws them itself.
void CPdlPcl5e::FillPathShapes(CApiObjPath* path, bool edge, bool fill) {
  pathwalk::Reader reader = pathwalk::DeviceBlocks(path);
  pathwalk::Block walked;
  if (!reader.Next(&walked)) return;
  const Block head = Of(walked);
  // An ellipse or other polygon sent just before is still in the buffer, so the caller's fill can
  // use it without sending the points again.
  if (IsCachedPath(head.flags, head.count, head.points)) return;
  CachePath(head.flags, head.count, head.points);
  if (head.flags & kPathBlockEllipse) {
    SendEllipse(head.points, head.count);
    return;
  }
  if (head.flags & kPathBlockPie) {
    SendPie(head.points, head.count, edge, fill);
    return;
  }
  if (head.flags & (kPathBlockArc | kPathBlockChord)) {
    SendArc(head.points, head.count, (head.flags & kPathBlockChord) != 0);
    return;
  }
  bool open = false;
  // The first block was already read for the tests above, so the loop handles it before asking for
  // the next.
  for (bool more = true; more; more = reader.Next(&walked)) {
    const Block b = Of(walked);
    uint32_t start = 0;
    if ((b.flags & kPathBlockBeginFigure) && b.count > 0) {
      // The first figure's move comes before polygon mode opens, and later ones inside it, where
      // each starts a further subpolygon. That keeps holes in the same polygon as their outline.
      printer->PenUp(1, b.points);
      if (!open) printer->SetPolygonMode(0);
      open = true;
      start = 1;
    } else if (!open) {
      printer->SetPolygonMode(0);
      open = true;
    }
    if (b.flags & kPathBlockBeziers) SendBeziers(printer, b, start);
    else if (b.count > start) printer->PenDown(b.count - start, b.points + 2 * size_t{start});
    // Closes this subpolygon but stays in polygon mode, so more figures can follow; mode 2 after
    // the loop ends the whole polygon.
    if (b.flags & kPathBlockCloseFigure) printer->SetPolygonMode(1);
  }
  printer->SetPolygonMode(2);
  printer->PenUp(0, nullptr);
}

// Draws ordinary figures directly with the pen, outside polygon mode. They leave the polygon
// buffer alone, so the cache isn't touched for them.
void CPdlPcl5e::StrokePathShapes(CApiObjPath* path, bool edge, bool fill) {
  pathwalk::Reader reader = pathwalk::DeviceBlocks(path);
  pathwalk::Block walked;
  if (!reader.Next(&walked)) return;
  const Block head = Of(walked);
  if (head.flags & (kPathBlockEllipse | kPathBlockPie | kPathBlockArc)) {
    if (IsCachedPath(head.flags, head.count, head.points)) {
      // When the same ellipse was filled just before, its polygon is still in the buffer and only
      // its edge has to be drawn.
      printer->EdgePolygon();
      return;
    }
    CachePath(head.flags, head.count, head.points);
  }
  if (head.flags & kPathBlockEllipse) {
    if (SendEllipse(head.points, head.count)) printer->EdgePolygon();
    return;
  }
  if (head.flags & kPathBlockPie) {
    SendPie(head.points, head.count, edge, fill);
    return;
  }
  if (head.flags & (kPathBlockArc | kPathBlockChord)) {
    const bool chord = (head.flags & kPathBlockChord) != 0;
    // The arc already left its line on the page; the chord exists only as a polygon and still
    // needs its edge.
    if (SendArc(head.points, head.count, chord) && chord) printer->EdgePolygon();
    return;
  }
  // Kept outside the loop because a figure can span several blocks, with the begin flag on the
  // first and the close flag on the last.
  int32_t figureStart[2] = {0, 0};
  for (bool more = true; more; more = reader.Next(&walked)) {
    const Block b = Of(walked);
    uint32_t start = 0;
    if ((b.flags & kPathBlockBeginFigure) && b.count > 0) {
      printer->PenUp(1, b.points);
      figureStart[0] = b.points[0];
      figureStart[1] = b.points[1];
      start = 1;
    }
    if (b.flags & kPathBlockBeziers) SendBeziers(printer, b, start);
    else if (b.count > start) printer->PenDown(b.count - start, b.points + 2 * size_t{start});
    if (b.flags & kPathBlockCloseFigure) {
      // Outside polygon mode nothing closes a figure by itself, so the closing line is drawn back
      // to its first point.
      printer->PenDown(1, figureStart);
      printer->PenUp(0, nullptr);
    }
  }
  printer->PenUp(0, nullptr);
}

// --- The mask route ------------------------------------------------------------------------

void CPdlPcl5e::SendMaskAsRects(CApiObjBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, CApiObjRegion* clip,
                                uint32_t ropWord, bool takeSetBits) {
  if (!bitmap || w <= 0 || h <= 0 || !bitmap->GetBits() || !bitmap->GetInfoHeader()) return;
  RECT* rects = nullptr;
  const int n = renderFilter->GetClipRects(clip, &rects);
  if (n < 0) return;
  // Without clip rectangles the whole area of the mask counts as one.
  std::vector<RECT> list = n == 0 || !rects ? std::vector<RECT>{RECT{x, y, x + w, y + h}} : std::vector<RECT>(rects, rects + n);
  SetRopFromRopWord(ropWord);
  const int32_t height = std::abs(bitmap->GetInfoHeader()->biHeight);
  const int32_t width = bitmap->GetInfoHeader()->biWidth;
  const auto stride = static_cast<int32_t>(bitmap->GetStride());
  const uint8_t* bits = bitmap->GetBits();
  for (const RECT& c : list) {
    // Cut to the clip, to the area asked for and to the bitmap itself, whose size need not equal w
    // and h.
    const int32_t left = std::max<int32_t>(c.left, x), right = std::min<int32_t>({c.right, x + w, x + width});
    const int32_t top = std::max<int32_t>(c.top, y), bottom = std::min<int32_t>({c.bottom, y + h, y + height});
    for (int32_t i = top; i < bottom; ++i) {
      // The bitmap's rows run bottom up: with a height of 100 the top line of the mask is row 99.
      const uint8_t* row = bits + static_cast<size_t>(height - 1 - (i - y)) * static_cast<size_t>(stride);
      // Runs of the mask row from the left, each filled as one rectangle one pixel high.
      const int32_t end = right - x;
      int32_t m = FindBit(row, left - x, end, takeSetBits);
      while (m < end) {
        const int32_t stop = FindBit(row, m, end, !takeSetBits);
        // The right and bottom edges are inclusive here, while stop is the first column after the
        // run. With x = 100, m = 3 and stop = 8 the rectangle runs from 103 to 107. No clip is
        // passed because the run is already cut.
        FillClippedRect(RECT{m + x, i, stop + x - 1, i}, nullptr);
        m = FindBit(row, stop, end, takeSetBits);
      }
    }
  }
}

// kind 0 fill, 1 stroke, 2 stroke and fill; op the record of that kind.
int CPdlPcl5e::FillOrStrokeByMask(int kind, void* record) {
  auto* fillOp = kind == 0 ? static_cast<FillPathOp*>(record) : nullptr;
  auto* strokeOp = kind == 1 ? static_cast<StrokePathOp*>(record) : nullptr;
  auto* bothOp = kind == 2 ? static_cast<StrokeAndFillPathOp*>(record) : nullptr;
  // References into the record, since the render filter gets the record itself: target, clip,
  // bounds and mix are swapped for the rendering and put back afterwards.
  CApiObjBitmap*& target = fillOp ? fillOp->target : strokeOp ? strokeOp->target : bothOp->target;
  CApiObjRegion*& clip = fillOp ? fillOp->clip : strokeOp ? strokeOp->clip : bothOp->clip;
  CApiObjPath* path = fillOp ? fillOp->path : strokeOp ? strokeOp->path : bothOp->path;
  RECTL& b = fillOp ? fillOp->bounds : strokeOp ? strokeOp->bounds : bothOp->bounds;
  CApiObjBrush* brush = fillOp ? fillOp->brush : bothOp ? bothOp->fillBrush : nullptr;
  CApiObjPen* pen = strokeOp ? strokeOp->pen : bothOp ? bothOp->pen : nullptr;
  uint32_t& mix = fillOp ? fillOp->foregroundMix : strokeOp ? strokeOp->foregroundMix : bothOp->foregroundMix;
  const int32_t l = b.left, t = b.top, W = b.right - b.left, H = b.bottom - b.top;
  if (W <= 0 || H <= 0 || !path) return Outcome();
  path->ConvertFixedPoints();
  void* points = path->GetPoints();
  // The render filter offsets the blocks by walking them to the block flagged last: the job
  // holds only paths whose chain ends within their length.
  if (!points) return Outcome();
  // Moves the path's own points so that the bounds start at (0, 0). The path belongs to the
  // caller, so each exit from here on must move them back.
  renderFilter->OffsetPoints(points, -l, -t);
  CApiObjBitmap* surface = target;
  CApiObjBitmap* work = renderFilter->AcquireWorkBitmap(surface, W, H);
  if (!work) {
    renderFilter->OffsetPoints(points, l, t);
    return Outcome();
  }
  target = work;
  CApiObjRegion* savedClip = clip;
  clip = nullptr;
  const uint32_t savedMix = mix;
  LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  const LOGBRUSH savedBrush = log ? *log : LOGBRUSH{};
  // The rasterisation draws in solid black; the fill as a copy.
  auto blackBrush = [&] {
    if (log) log->lbStyle = BS_SOLID, log->lbColor = 0;
  };
  auto restoreBrush = [&] {
    if (log) *log = savedBrush;
  };
  // Renders one layer into the work bitmap, 0 for the fill and 1 for the stroke, and reports
  // whether it was drawn; a layer that fails is not sent. Each pass begins by wiping the bitmap to
  // white, so it destroys the mask before it.
  auto pass = [&](int which) -> bool {
    renderFilter->FillWorkBitmap(work, 255, W, H);
    blackBrush();
    int drawn = 0;
    if (which == 0 && fillOp) {
      // The mask must not depend on the operation's mix; the real one is applied when the
      // rectangles are sent.
      mix = kMixCopyPen;
      drawn = renderFilter->RenderFillPath(fillOp);
    } else if (which == 0 && bothOp) {
      // The filter's fill call takes a fill record, so one is made from the combined record, with
      // no clip and with bounds at the origin.
      FillPathOp f{work, bothOp->fillBrush, nullptr, path, RECTL{0, 0, W, H}, kMixCopyPen, kMixCopyPen, bothOp->fillMode};
      drawn = renderFilter->RenderFillPath(&f);
    } else {
      // The stroke's mask is drawn in black: a light pen drawn in its own colour would leave
      // no mark on the white work bitmap. The pen takes its colour again for the surface. (A
      // pattern pen keeps its brush: recolouring would release it.)
      const LOGBRUSH* penBrush = pen->GetLogBrush();
      const COLORREF colour = pen->GetColor();
      const bool recolour = colour != 0 && (!penBrush || penBrush->lbStyle == BS_SOLID);
      if (recolour) pen->SetColor(0, work);
      if (strokeOp) {
        drawn = renderFilter->RenderStrokePath(strokeOp);
      } else if (bothOp) {
        StrokePathOp s{work, nullptr, path, bothOp->pen, RECTL{0, 0, W, H}, bothOp->miterLimit, bothOp->foregroundMix,
                       bothOp->backgroundMix, 0};
        drawn = renderFilter->RenderStrokePath(&s);
      }
      if (recolour) pen->SetColor(colour, surface);
    }
    mix = savedMix;
    restoreBrush();
    return drawn == 1;
  };
  // The path is drawn at the work bitmap's origin, inside its bounds.
  const RECTL savedBounds = b;
  b = RECTL{0, 0, W, H};
  const bool filled = (fillOp || bothOp) && brush ? pass(0) : false;
  std::vector<uint8_t> fillMask;
  // The stroke pass reuses the same bitmap, so the fill's mask is saved first.
  if (filled) fillMask.assign(work->GetBits(), work->GetBits() + size_t{work->GetStride()} * static_cast<size_t>(H));
  const bool stroked = (strokeOp || bothOp) && pen ? pass(1) : false;
  b = savedBounds;
  // Points, clip and target are put back before anything is sent, because the rectangles are
  // placed and clipped in page coordinates.
  renderFilter->OffsetPoints(points, l, t);
  clip = savedClip;
  target = surface;
  const uint32_t rop = renderFilter->MixToRop(mix);
  if (filled) {
    // The brush has its own colour again by now; pass() restores it after each rendering.
    SelectBrush(brush);
    SetAreaFillKey();
    SelectPatternType();
    if (stroked) {
      // The stroke's mask comes second: the fill's mask is sent from its own copy.
      std::vector<uint8_t> strokeMask(work->GetBits(), work->GetBits() + fillMask.size());
      // SendMaskAsRects reads from the bitmap, so the fill's mask is put in for the sending and
      // the stroke's mask put back after it. The fill goes first, so the stroke lies on top.
      std::memcpy(work->GetBits(), fillMask.data(), fillMask.size());
      SendMaskAsRects(work, l, t, W, H, clip, rop, false);
      std::memcpy(work->GetBits(), strokeMask.data(), strokeMask.size());
    } else {
      SendMaskAsRects(work, l, t, W, H, clip, rop, false);
    }
  }
  if (stroked) {
    SelectPenBrush(pen);
    SetAreaFillKey();
    SelectPatternType();
    // Drawn pixels are black, so here as for the fill the clear bits are the ones taken.
    SendMaskAsRects(work, l, t, W, H, clip, rop, false);
  }
  renderFilter->ReleaseWorkBitmap(work);
  return Outcome();
}

// --- The operations ------------------------------------------------------------------------

bool CPdlPcl5e::DrawnByMaskOrHidden(int kind, void* record, CApiObjRegion* clip, CApiObjPath* path,
                                    CApiObjBitmap* target, RECTL* opBounds) {
  RECT bounds{opBounds->left, opBounds->top, opBounds->right, opBounds->bottom};
  const int rc = renderFilter->GetClipBounds(clip, &bounds);
  // A negative result means nothing is visible, so nothing is sent at all.
  if (rc < 0) return true;
  // The narrowed bounds are stored before the mask is made, because FillOrStrokeByMask takes the
  // size of its work bitmap from the record.
  if (rc > 1 || renderFilter->NeedsRasterPath(clip, path)) {
    *opBounds = RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom};
    renderFilter->BeginOperation(clip, target);
    printer->SetPixelPlacement(0);
    FillOrStrokeByMask(kind, record);
    renderFilter->EndOperation();
    return true;
  }
  // SetInputWindow later reads these bounds, but only when there is a clip, so they are left alone
  // otherwise.
  if (clip) *opBounds = RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom};
  printer->SetPixelPlacement(1);
  return false;
}

int CPdlPcl5e::FillPath(int, FillPathOp* op) {
  if (!op || !printer || !renderFilter) return Outcome();
  if (DrawnByMaskOrHidden(0, op, op->clip, op->path, op->target, &op->bounds)) return Outcome();
  SelectBrush(op->brush);
  SetVectorMix(op->foregroundMix);
  SetInputWindow(op->clip, op->bounds);
  // This only collects the polygon; the fill type and FillPolygon that follow put it on the page.
  FillPathShapes(op->path, false, op->brush != nullptr);
  SetFillType(op->fillMode);
  printer->FillPolygon((op->fillMode & 1) ? 1 : 0);
  return Outcome();
}

// A pen that leaves nothing to draw: none at all, the null style, or white with width 0. A white
// pen with a real width still counts as visible, since it can cover what lies below.
static bool InvisiblePen(CApiObjPen* pen) {
  return !pen || (pen->GetStyle() & PS_STYLE_MASK) == kPenNull ||
         ((pen->GetColor() & 0xFFFFFF) == 0xFFFFFF && pen->GetWidth() == 0);
}

int CPdlPcl5e::StrokePath(int, StrokePathOp* op) {
  if (!op || !printer || !renderFilter || InvisiblePen(op->pen)) return Outcome();
  if (DrawnByMaskOrHidden(1, op, op->clip, op->path, op->target, &op->bounds)) return Outcome();
  SelectPenBrush(op->pen);
  SetVectorMix(op->foregroundMix);
  SetScreenedVectors();
  SetLineAttributes(op->pen->GetStyle(), op->miterLimit);
  SetPenWidth(op->pen->GetWidth());
  SetInputWindow(op->clip, op->bounds);
  SetLineType(op->pen);
  StrokePathShapes(op->path, true, false);
  return Outcome();
}

// The fill goes first and the outline over it. One input window serves both, and an ellipse filled
// here is only edged by StrokePathShapes, which finds it in the cache.
int CPdlPcl5e::StrokeAndFillPath(int, StrokeAndFillPathOp* op) {
  if (!op || !printer || !renderFilter) return Outcome();
  if (DrawnByMaskOrHidden(2, op, op->clip, op->path, op->target, &op->bounds)) return Outcome();
  SetInputWindow(op->clip, op->bounds);
  SelectBrush(op->fillBrush);
  SetVectorMix(op->foregroundMix);
  FillPathShapes(op->path, false, op->fillBrush != nullptr);
  SetFillType(op->fillMode);
  printer->FillPolygon((op->fillMode & 1) ? 1 : 0);
  // Tested only after the fill, so an invisible pen drops the outline but not the area.
  if (InvisiblePen(op->pen)) return Outcome();
  SelectPenBrush(op->pen);
  SetPenWidth(op->pen->GetWidth());
  SetLineAttributes(op->pen->GetStyle(), op->miterLimit);
  SetLineType(op->pen);
  SetScreenedVectors();
  StrokePathShapes(op->path, op->pen != nullptr, false);
  return Outcome();
}
