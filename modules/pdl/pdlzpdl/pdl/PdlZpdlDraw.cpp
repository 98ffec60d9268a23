// The vector drawing of CPdlZpdl: clip selection, path and rectangle output, solid fills, the
// pen state and colours, for Polyline, FillRects, FillPath, StrokePath and StrokeAndFillPath.
//
// Every count and pointer of an operation record is checked before it is read: a record
// without its points, rectangles or path data draws nothing, a path block whose points do not
// fit its kind (Bézier points not in triples, an ellipse or arc without its box) ends the path
// there, and a dash array that PostScript would refuse (all zero, negative entries) draws the
// line solid instead of stopping the job with an error.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "PdlZpdl.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DrawingKit.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PathBlockWalk.h"

namespace {

// Path block kinds that hold a box instead of line points.
constexpr uint32_t kPathBlockBoxKinds = kPathBlockEllipse | kPathBlockArc | kPathBlockChord | kPathBlockPie;
// The mix that draws nothing (R2_NOP).
constexpr uint32_t kMixNop = 11;
// A line is written once it grows past this many characters.
constexpr size_t kLineBreak = 80;

uint32_t BrushStyle(CApiObjBrush* brush) {
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  return log ? log->lbStyle : BS_NULL;
}

bool Draws(uint32_t mix) { return (mix & 0xFF) != kMixNop; }

POINT ReadPoint(const uint8_t* p) {
  int32_t xy[2];
  std::memcpy(xy, p, sizeof(xy));
  return POINT{xy[0], xy[1]};
}

// The box of a path (length bytes of blocks) that is one closed rectangle, from its four
// corners; false for any other path.
bool RectangleBox(const uint8_t* records, uint32_t length, RECT* box) {
  if (!CPdlZpdl::IsRectanglePath(records, length)) return false;
  POINT c[4];
  for (int i = 0; i < 4; ++i) c[i] = ReadPoint(records + sizeof(PathBlockHead) + i * 8);
  *box = RECT{std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
              std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
  return true;
}

}  // namespace

void CPdlZpdl::AddPageBounds(const RECTL& r) {
  m_pageContent.MarkUnknown(RECT{r.left, r.top, r.right, r.bottom});
  if (r.right <= r.left || r.bottom <= r.top) return;
  RECT& b = m_pageBounds;
  if (b.right <= b.left || b.bottom <= b.top) {
    b = RECT{r.left, r.top, r.right, r.bottom};
    return;
  }
  if (r.left < b.left) b.left = r.left;
  if (r.top < b.top) b.top = r.top;
  if (r.right > b.right) b.right = r.right;
  if (r.bottom > b.bottom) b.bottom = r.bottom;
}

std::string CPdlZpdl::FormatColor(COLORREF colour, bool newline) {
  const double r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  // Each level with two decimals, as printf's "%.2f" writes it (to_chars promises the same
  // digits, without the format's parsing and the locale).
  char text[64];
  char* at = text;
  auto level = [&at, &text](double v, const char* after) {
    at = std::to_chars(at, text + sizeof text, v, std::chars_format::fixed, 2).ptr;
    for (; *after; ++after) *at++ = *after;
  };
  if (m_colorMode == kColour) {
    level(r / 256, " ");
    level(g / 256, " ");
    level(b / 256, " setrgbcolor");
    if (IsColorValue(colour)) MarkColorPage();
  } else {
    level((0.3 * r + 0.59 * g + 0.11 * b) / 256, " setgray");
  }
  if (newline) *at++ = '\n';
  return std::string(text, at);
}

int CPdlZpdl::VectorAngle(int dx, int dy) {
  if (dx == 0) return dy < 0 ? 270 : dy > 0 ? 90 : 0;
  double degrees = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 57.29578;
  if (degrees < 0) degrees += 360;
  return static_cast<int>(degrees);
}

void CPdlZpdl::SelectClip(CApiObjRegion* clip) {
  if (m_state & kApplicationPage) return;
  if (clip)
    SetClip(clip);
  else
    ReleaseClip();
}

// The reset of the generator's clip is a grestore to the page's level, which would also take
// back the application's clip and the save it was set in.
void CPdlZpdl::ReleaseClip() {
  if (!(m_state & kApplicationPathPending)) m_printer->ResetClip();
}

// The application's clip (its own "newpath ... clip" data, or a clip to the path it built) is
// in effect and no application page is being collected: the operation's clip is set inside
// the saved state, intersected with the application's, and its grestore takes it back, so
// that the next operation's clip does not narrow this one's.
bool CPdlZpdl::OpenDrawingLevel() {
  if ((m_state & (kApplicationPathPending | kApplicationPage)) != kApplicationPathPending) return false;
  Put("G\n");
  return true;
}

void CPdlZpdl::CloseDrawingLevel(bool opened) {
  if (!opened) return;
  Put("H\n");
  // The grestore took back the clip, the current point and the font the operation set.
  m_printer->ResetState();
}

// A region that cannot be read answers -1: the operation goes on unclipped, not under the
// clip of the operation before.
int CPdlZpdl::SetClip(CApiObjRegion* clip) {
  const auto unreadable = [this] {
    ReleaseClip();
    return -1;
  };
  if (clip->IsPath()) {
    CApiObjPath* path = clip->GetPath();
    if (!path) return unreadable();
    // Regions carry no identity of their own: a path clip is set again for each operation.
    ReleaseClip();
    WritePath(path, false, RGB(255, 255, 255), false);
    m_printer->SetEoClip(0);
    return 0;
  }
  if (clip->IsRectangle()) {
    const RECT* r = clip->GetRectangle();
    if (!r) return unreadable();
    if (m_printer->IsSameRectClip(*r) == 2) return 0;
    ReleaseClip();
    // EPS data that ask for their rectangle clip get it once, through the procset's even-odd
    // rectangle clip of a rectangle a dot wider than the region.
    if ((m_state & (kEpsData | kEpsRectClip)) == (kEpsData | kEpsRectClip)) {
      PutF("%d %d %d %d CB\n", r->right - r->left + 2, r->top - r->bottom - 2, r->left - 1, r->bottom);
      m_state &= ~kEpsRectClip;
      return 0;
    }
    m_printer->SetRectClip(*r);
    return 0;
  }
  const RGNDATA* data = clip->GetRegionData();
  if (!data) return unreadable();
  const RGNDATAHEADER& head = data->rdh;
  if (head.dwSize < sizeof(RGNDATAHEADER)) return unreadable();
  // Only the rectangles inside the stated region size are read.
  uint32_t count = head.nCount;
  if (count > head.nRgnSize / sizeof(RECT)) count = head.nRgnSize / sizeof(RECT);
  std::vector<RECT> rects(count);
  const uint8_t* first = reinterpret_cast<const uint8_t*>(data) + head.dwSize;
  if (count) std::memcpy(rects.data(), first, count * sizeof(RECT));
  ReleaseClip();
  if (count == 0) {
    // An empty list covers nothing: clip everything away.
    const RECT none{0, 0, 0, 0};
    m_printer->SetRectClip(none);
    return 0;
  }
  m_printer->SetRectListClip(0, static_cast<int>(count), rects.data());
  return 0;
}

void CPdlZpdl::WritePath(CApiObjPath* path, bool noFill, COLORREF background, bool fillBackground) {
  path->ConvertFixedPoints();
  const uint8_t* records = static_cast<const uint8_t*>(path->GetPoints());
  if (!records) return;
  const uint32_t length = path->GetPointsLength();
  RECT box{};
  const bool rectangle = RectangleBox(records, length, &box);
  // A rectangle's background is filled as its bounds by the caller.
  if (fillBackground && rectangle) return;
  // (White too: an opaque hatch's white background covers what was drawn before.)
  const bool paintBackground = fillBackground;
  if (paintBackground) Put(FormatColor(background, true));
  // While the application collects a clip path, the paths of its drawing add up to one.
  if (!(m_state & kClipPathBuilt)) m_printer->NewPath();
  if (m_state & kClipPathOpen) m_state |= kClipPathBuilt;
  if (rectangle) {
    const int32_t w = box.right - box.left, h = box.bottom - box.top;
    // Drawn from the left edge for an outline (and in EPS data), else from the right.
    if (noFill || (m_state & kEpsData))
      PutF("%d %d %d %d B\n", w, h, box.left, box.top);
    else
      PutF("%d %d %d %d BR\n", w, h, box.right, box.top);
    // A rectangle path is closed (IsRectanglePath asks for it).
    m_printer->ClosePath();
    m_printer->InvalidatePoint();
    m_printer->Flush();
    if (paintBackground) Put("fill\n");
    return;
  }
  pathwalk::Block head;
  for (pathwalk::Reader reader(records, length); reader.Next(&head);) {
    const uint8_t* points = head.points;
    const uint32_t kind = head.flags & kPathBlockBoxKinds;
    if (kind) {
      const uint32_t needed = kind == kPathBlockEllipse ? 2 : 4;
      if (head.count < needed) break;
      const POINT a = ReadPoint(points), b = ReadPoint(points + 8);
      const int32_t left = a.x < b.x ? a.x : b.x, top = a.y < b.y ? a.y : b.y;
      const int32_t w = (a.x < b.x ? b.x - a.x : a.x - b.x), h = (a.y < b.y ? b.y - a.y : a.y - b.y);
      if (kind == kPathBlockEllipse) {
        // Each ellipse is a figure of its own: its start point (angle 0) is moved to first so
        // that no line joins it to an earlier figure.
        m_printer->MoveTo(left + w, top + h / 2);
        if (w == h)
          PutF("%d %d %0.2f 360 0 arcn\n", left + w / 2, top + h / 2, w / 2.0);
        else
          PutF("%d %d %d %d elps\n", w, h, left + w / 2, top + h / 2);
      } else if (w > 0 && h > 0) {
        const double aspect = w == h ? 1.0 : static_cast<double>(w) / h;
        const POINT s = ReadPoint(points + 16), e = ReadPoint(points + 24);
        const int32_t cx = left + w / 2;
        const int32_t cy = static_cast<int32_t>((2 * top + h) / 2.0 * aspect);
        int start = VectorAngle(s.x - cx, static_cast<int>(s.y * aspect) - cy);
        const int end = VectorAngle(e.x - cx, static_cast<int>(e.y * aspect) - cy);
        if (start == end) start += 360;
        const char* name = kind == kPathBlockArc ? "ARC" : kind == kPathBlockChord ? "CHORD" : "PIE";
        PutF("%d %d %d %d %d %d %s\n", start, end, w, h, left + w / 2, top + h / 2, name);
      }
      m_printer->InvalidatePoint();
    } else {
      uint32_t firstPoint = 0;
      if ((head.flags & kPathBlockBeginFigure) && head.count > 0) {
        const POINT p = ReadPoint(points);
        m_printer->MoveTo(p.x, p.y);
        firstPoint = 1;
      }
      const uint32_t rest = head.count - firstPoint;
      if (head.flags & kPathBlockBeziers) {
        if (rest % 3 != 0) break;
        for (uint32_t i = firstPoint; i < head.count; i += 3) {
          const POINT p1 = ReadPoint(points + i * 8), p2 = ReadPoint(points + (i + 1) * 8),
                      p3 = ReadPoint(points + (i + 2) * 8);
          m_printer->CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        }
      } else {
        for (uint32_t i = firstPoint; i < head.count; ++i) {
          const POINT p = ReadPoint(points + i * 8);
          m_printer->LineTo(p.x, p.y);
        }
      }
    }
    if (head.flags & kPathBlockCloseFigure) m_printer->ClosePath();
  }
  m_printer->Flush();
  if (paintBackground) Put("fill\n");
}

void CPdlZpdl::WriteRects(const RECTL* rects, uint32_t count) {
  std::string line = "N ";
  char item[64];
  for (uint32_t i = 0; i < count; ++i) {
    const RECTL& r = rects[i];
    std::snprintf(item, sizeof item, "%d %d %d %d RP ", r.right, r.bottom, r.left, r.top);
    line += item;
    if (line.size() > kLineBreak) {
      Put(line + "\n");
      line = " ";
    }
  }
  if (line.size() > 1) Put(line + "\n");
  m_printer->InvalidatePoint();
}

void CPdlZpdl::FillSolid(bool evenOdd, COLORREF colour) {
  Put(FormatColor(colour, false) + (evenOdd ? " O\n" : " F\n"));
  m_printer->InvalidatePoint();
}

void CPdlZpdl::WritePen(CApiObjPen* pen, float miterLimit) {
  const uint32_t style = pen->GetStyle();
  const uint32_t kind = style & PS_STYLE_MASK;
  const int unit = m_resolutionX / 24;
  const int dash = 3 * unit, gap = 2 * unit, dot = static_cast<int>(0.4 * unit);
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  PutF("%%%% PEN STYLE = %#08X\n", kind);
  char pattern[128];
  std::string dashes;
  switch (kind) {
    case PS_DASH:
      std::snprintf(pattern, sizeof pattern, "[%d %d]0", dash, gap);
      dashes = pattern;
      break;
    case PS_DOT:
      std::snprintf(pattern, sizeof pattern, "[%d %d]0", dot, gap);
      dashes = pattern;
      break;
    case PS_DASHDOT:
      std::snprintf(pattern, sizeof pattern, "[%d %d %d %d]0", dash, gap, dot, gap);
      dashes = pattern;
      break;
    case PS_DASHDOTDOT:
      std::snprintf(pattern, sizeof pattern, "[%d %d %d %d %d %d]0", dash, gap, dot, gap, dot, gap);
      dashes = pattern;
      break;
    case PS_USERSTYLE: {
      const uint32_t count = pen->GetDashCount();
      const int32_t* values = count ? pen->GetDashes() : nullptr;
      // A geometric pen's dashes are device pixels already; a cosmetic pen's count in style units.
      const auto pixels = [&](int32_t d) {
        return geometric ? d : pdlkit::CosmeticDashPixels(d, static_cast<uint32_t>(std::max(0, m_resolutionX)));
      };
      int64_t sum = 0;
      std::string list = "[";
      for (uint32_t i = 0; values && i < count; ++i) {
        // A damaged length is held to the page's coordinate range.
        const int32_t v = values[i] < 0 ? 0 : std::min(pixels(values[i]), CZpdlPrinter::kCoordinateLimit);
        sum += v;
        list += std::to_string(v) + " ";
      }
      // PostScript refuses a dash array without any length: such a pen draws solid.
      dashes = sum > 0 ? list + "]0" : "[]0";
      break;
    }
    default:
      dashes = "[]0";
      break;
  }
  int join = 0, cap = 0;
  if (geometric) {
    const uint32_t j = style & PS_JOIN_MASK, c = style & PS_ENDCAP_MASK;
    join = j == PS_JOIN_ROUND ? 1 : j == PS_JOIN_BEVEL ? 2 : 0;
    cap = c == PS_ENDCAP_ROUND ? 1 : c == PS_ENDCAP_SQUARE ? 2 : 0;
  }
  // setmiterlimit refuses values below 1.
  const float miter = miterLimit < 1.0f ? 10.0f : miterLimit;
  PutF("%d sJ %s sD %u sW %d sC %.0f sM\n", join, dashes.c_str(), pen->GetWidth(), cap, miter);
  COLORREF colour = pen->GetColor();
  if (CApiObjBrush* brush = pen->GetSolidBrush()) {
    const uint32_t brushStyle = BrushStyle(brush);
    if (brushStyle == BS_SOLID) {
      colour = brush->GetForeColor();
    } else if (IsPatternBrush(brush)) {
      // A hatched or pattern pen strokes with its pattern, defined at the resolution's scale.
      FillWithPattern(DefinePattern(brush, 1.0f, false, true), 2, brush);
      m_printer->InvalidatePoint();
      return;
    } else {
      return;
    }
  }
  Put(FormatColor(colour, false) + " K\n");
  m_printer->InvalidatePoint();
}

int CPdlZpdl::Polyline(int, PolylineOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  DrawHeldPatInvert();
  FlushTransform();
  if (!op->points || op->pointCount == 0 || !Draws(op->mix)) return Outcome();
  AddPageBounds(op->bounds);
  const bool level = OpenDrawingLevel();
  SelectClip(op->clip);
  if (op->brush) Put(FormatColor(op->brush->GetForeColor(), true));
  char item[48];
  std::snprintf(item, sizeof item, "N %d %d M ", op->points[0].x, op->points[0].y);
  std::string line = item;
  for (uint32_t i = 1; i < op->pointCount; ++i) {
    std::snprintf(item, sizeof item, "%d %d - ", op->points[i].x, op->points[i].y);
    line += item;
    if (line.size() > kLineBreak) {
      Put(line + "\n");
      line = " ";
    }
  }
  if (line.size() > 1) Put(line + "\n");
  Put("0 sJ []0 sD 1 sW 0 sC 10 sM K\n");
  m_printer->InvalidatePoint();
  CloseDrawingLevel(level);
  return Outcome();
}

int CPdlZpdl::FillRects(int, FillRectsOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  DrawHeldPatInvert();
  FlushTransform();
  if (!op->rects || op->count == 0) return Outcome();
  Put("%% FILL_RECT \n");
  AddPageBounds(op->bounds);
  const bool level = OpenDrawingLevel();
  SelectClip(op->clip);
  const int kind = IsPatternBrush(op->brush) ? DefinePattern(op->brush, 1.0f, false, true) : 0;
  WriteRects(op->rects, op->count);
  FillBrush(op->brush, kind, false, 0, false);
  if (BrushStyle(op->brush) == BS_SOLID)
    for (uint32_t i = 0; i < op->count; ++i) {
      const RECTL& r = op->rects[i];
      MarkSolidFill(op->clip, RECT{r.left, r.top, r.right, r.bottom}, op->brush->GetForeColor());
    }
  CloseDrawingLevel(level);
  return Outcome();
}

bool CPdlZpdl::IsPatternBrush(CApiObjBrush* brush) {
  const uint32_t style = BrushStyle(brush);
  return style == BS_HATCHED || style == BS_DIBPATTERN || style == BS_DIBPATTERNPT || style == BS_PATTERN;
}

// Fills the current path with the brush: its colour, or its pattern (defined before the path
// was written) over the hatch's background colour unless the hatch is transparent. Rectangle
// fills leave a white background to the page; a path's fill paints it too, so that nothing
// drawn before shows between the hatch lines.
void CPdlZpdl::FillBrush(CApiObjBrush* brush, int patternKind, bool evenOdd, uint32_t options, bool whiteBackground) {
  const uint32_t style = BrushStyle(brush);
  if (style == BS_SOLID) {
    FillSolid(evenOdd, brush->GetForeColor());
    return;
  }
  if (patternKind == 0) return;
  const COLORREF back = brush->GetBackColor() & 0xFFFFFF;
  if (style == BS_HATCHED && (whiteBackground || back != 0xFFFFFF) && !(options & kFillModeTransparentHatch)) {
    Put("G\n");
    FillSolid(evenOdd, back);
    Put("H\n");
  }
  FillWithPattern(patternKind, evenOdd ? 1 : 0, brush);
}

int CPdlZpdl::FillPath(int phase, FillPathOp* op) {
  if (!op) return Outcome();
  StrokeAndFillPathOp both{op->target, op->brush, op->clip,          op->path,          nullptr,
                           op->bounds, 0.0f,      op->foregroundMix, op->backgroundMix, op->fillMode};
  return StrokeAndFillPath(phase, &both);
}

int CPdlZpdl::StrokePath(int phase, StrokePathOp* op) {
  if (!op) return Outcome();
  StrokeAndFillPathOp both{op->target, nullptr,        op->clip,          op->path,          op->pen,
                           op->bounds, op->miterLimit, op->foregroundMix, op->backgroundMix, kFillModeAlternate};
  return StrokeAndFillPath(phase, &both);
}

// The path is filled and stroked in a saved state of its own, so that the fill's colour or
// pattern stays with it; with both, the fill is saved once more so that the path survives for
// the stroke.
int CPdlZpdl::StrokeAndFillPath(int, StrokeAndFillPathOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  DrawHeldPatInvert();
  FlushTransform();
  if (!op->path || !op->path->GetPoints() || !Draws(op->foregroundMix)) return Outcome();
  AddPageBounds(op->bounds);
  const uint32_t brushStyle = BrushStyle(op->fillBrush);
  const bool fills = op->fillBrush && brushStyle != BS_NULL && brushStyle != BS_HOLLOW;
  const bool strokes = op->pen && (op->pen->GetStyle() & PS_STYLE_MASK) != PS_NULL;
  if (!fills && !strokes) return Outcome();
  const bool level = OpenDrawingLevel();
  SelectClip(op->clip);
  const bool fillLevel = fills && !(m_state & kApplicationPage);
  if (fillLevel) Put("G\n");
  const int kind = fills && IsPatternBrush(op->fillBrush)
                       ? DefinePattern(op->fillBrush, 1.0f, (op->fillMode & kFillModeTransparentHatch) != 0, true)
                       : 0;
  // On colour models an opaque hatch in colour output paints its background first: under the
  // path itself, or for a rectangle under its bounds.
  const jobview::JobView view(m_job);
  const bool colourBackground = kind != 0 && brushStyle == BS_HATCHED && m_colorMode == kColour &&
                                Draws(op->backgroundMix) && !(op->fillMode & kFillModeTransparentHatch) &&
                                view.ModelBit(modelrec::ModelBit::ColourDevice);
  const COLORREF back = fills ? op->fillBrush->GetBackColor() & 0xFFFFFF : 0xFFFFFF;
  if (colourBackground) WritePath(op->path, false, back, true);
  WritePath(op->path, !Draws(op->foregroundMix), RGB(255, 255, 255), false);
  if (fills) {
    const bool evenOdd = !IsWindingFill(op->fillMode);
    if (strokes) Put("G\n");
    if (colourBackground) {
      // The rectangle the path wrote nothing for: the operation's bounds can be the whole
      // surface, so its box comes from the path.
      RECT box{};
      if (RectangleBox(static_cast<const uint8_t*>(op->path->GetPoints()), op->path->GetPointsLength(), &box)) {
        Put(FormatColor(back, true));
        PutF("%d %d %d %d rectfill\n", box.left, box.top, box.right - box.left, box.bottom - box.top);
      }
      FillWithPattern(kind, evenOdd ? 1 : 0, op->fillBrush);
    } else {
      FillBrush(op->fillBrush, kind, evenOdd, op->fillMode, true);
    }
    if (strokes) Put("H\n");
  }
  if (strokes) WritePen(op->pen, op->miterLimit);
  if (fillLevel) {
    Put("H\n");
    m_printer->InvalidatePoint();
  }
  CloseDrawingLevel(level);
  // A rectangle filled in one colour replaces the page inside its outline's pen.
  RECT box{};
  if (fills && brushStyle == BS_SOLID && (op->foregroundMix & 0xFF) == kMixCopyPen &&
      RectangleBox(static_cast<const uint8_t*>(op->path->GetPoints()), op->path->GetPointsLength(), &box)) {
    const LONG inset = strokes ? static_cast<LONG>(op->pen->GetWidth() / 2 + 2) : 0;
    if (box.right - box.left > 2 * inset && box.bottom - box.top > 2 * inset)
      MarkSolidFill(op->clip, RECT{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset},
                    op->fillBrush->GetForeColor());
  }
  return Outcome();
}
