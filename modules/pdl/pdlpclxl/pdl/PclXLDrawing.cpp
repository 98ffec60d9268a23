// The vector drawing operations of the PCL XL PDL object: paints, polylines, rectangle lists,
// path fills and strokes and region fills, each preceded by the graphics state it needs; the
// raster fallback of path fills in grey jobs; and the text output's background and clip
// helpers.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PclXLFormat.h"
#include "PdlPclXL.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PathBlockWalk.h"

namespace {

constexpr uint8_t kNonZero = 0;
constexpr uint8_t kEvenOdd = 1;
constexpr uint32_t kMixBlack = 1;
constexpr uint32_t kMixCopyPen = 13;
constexpr uint32_t kDrawingMixNoOp = 11;
constexpr uint32_t kMixWhite = 16;

uint8_t FillModeOf(uint32_t options) { return (options & 1) ? kNonZero : kEvenOdd; }

// The path's blocks in device units and their length; null without data.
void* PathPoints(CApiObjPath* path, uint32_t* length) {
  *length = 0;
  if (!path) return nullptr;
  path->ConvertFixedPoints();
  *length = path->GetPointsLength();
  return path->GetPoints();
}

}  // namespace

bool CPdlPclXL::IsTransparentHatch(CApiObjBrush* brush, uint32_t fore, uint32_t back, uint32_t options) {
  LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  if (!log || (log->lbStyle & 0xFF) != BS_HATCHED) return false;
  return ((fore & 0xFF) == kMixCopyPen && (back & 0xFF) == kDrawingMixNoOp) || (options & kFillModeTransparentHatch);
}

int CPdlPclXL::Paint(int, PaintOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  printer->WriteNewPath();
  RECTL box = op->bounds;
  if (op->clip) {
    RECT r;
    if (!op->clip->GetBox(&r)) return Outcome();
    box = {r.left, r.top, r.right, r.bottom};
  }
  if (!SetRopFromMix(op->foregroundMix)) return Outcome();
  printer->WriteSetNullPen();
  SelectBrush(op->brush);
  SetClip(op->clip, 0);
  EmitRectangles(&box, 1);
  return Outcome();
}

int CPdlPclXL::Polyline(int, PolylineOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  printer->WriteNewPath();
  if (!SetRopFromMix(op->mix)) return Outcome();
  SelectBrushAsPen(op->brush);
  printer->WriteSetNullBrush();
  printer->WriteSetLineCap(0);
  printer->WriteSetLineJoin(0);
  ApplyPenWidth(LineWidthMode() == 1 && IsAxisAlignedPolyline(op->points, op->pointCount) ? 0 : 1);
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(kNonZero);
  printer->WriteSetLineDash(0, nullptr, 0);
  EmitPolyline(op->points, op->pointCount);
  printer->WritePaintPath();
  return Outcome();
}

int CPdlPclXL::FillRects(int, FillRectsOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  printer->WriteNewPath();
  printer->WriteSetROP(0xFC);
  printer->WriteSetNullPen();
  SelectBrush(op->brush);
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(kNonZero);
  EmitRectangles(op->rects, op->count);
  return Outcome();
}

// Hatch lines in the brush colour over an untouched background: the pattern with lines black
// and background white ANDed in, then lines in colour and background black ORed in.
void CPdlPclXL::TransparentHatchFill(FillPathOp* op) {
  printer->WriteSetNullPen();
  LOGBRUSH* log = op->brush->GetLogBrush();
  if (!log || (!op->brush->IsHatchBuilt() && !op->brush->BuildHatchPattern(8, 8, false, 1, 1))) return;
  const BITMAPINFO* dib = op->brush->GetPatternDib();
  RGBQUAD* colours = op->brush->GetPatternColors();
  if (!dib || !colours) return;
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(FillModeOf(op->fillMode));
  const auto id = static_cast<uint16_t>(log->lbHatch + 0xC000);
  const RGBQUAD saved[2] = {colours[0], colours[1]};
  const RGBQUAD black = {0, 0, 0, 0}, white = {0xFF, 0xFF, 0xFF, 0};
  colours[0] = black;
  colours[1] = white;
  printer->WriteSetROP(0xA0);
  DownloadPattern(0, id, pclxl::kSessionPattern, op->brush, &dib->bmiHeader);
  printer->WriteNewPath();
  EmitPathObject(op->path);
  printer->WritePaintPath();
  colours[0] = saved[0];
  colours[1] = black;
  printer->WriteSetROP(0xFA);
  DownloadPattern(0, id, pclxl::kSessionPattern, op->brush, &dib->bmiHeader);
  printer->WriteNewPath();
  EmitPathObject(op->path);
  printer->WritePaintPath();
  colours[0] = saved[0];
  colours[1] = saved[1];
}

int CPdlPclXL::FillPath(int, FillPathOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  if (IsTransparentHatch(op->brush, op->foregroundMix, op->backgroundMix, op->fillMode)) {
    TransparentHatchFill(op);
    return Outcome();
  }
  printer->WriteNewPath();
  if (renderFilter && colorMode == kGrey && renderFilter->NeedsRasterPath(op->clip, op->path)) {
    FillPathByRaster(op);
    return Outcome();
  }
  const uint32_t mix = op->foregroundMix & 0xFF;
  if (mix == kMixBlack || mix == kMixWhite) {
    SetSolidSource(0, mix == kMixBlack ? 0x000000 : 0xFFFFFF);
    printer->WriteSetROP(0xF0);
  } else {
    if (!SetRopFromMix(op->foregroundMix)) return Outcome();
    SelectBrush(op->brush);
  }
  printer->WriteSetNullPen();
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(FillModeOf(op->fillMode));
  EmitPathObject(op->path);
  printer->WritePaintPath();
  return Outcome();
}

int CPdlPclXL::StrokePath(int, StrokePathOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  CApiObjPen* pen = op->pen;
  if (!pen || (pen->GetStyle() & 0xFFFF) == PS_NULL || (pen->GetColor() == 0xFFFFFF && pen->GetWidth() == 0))
    return Outcome();
  printer->WriteNewPath();
  if (!SetRopFromMix(op->foregroundMix)) return Outcome();
  printer->WriteSetNullBrush();
  SelectPen(pen);
  SetLineCapFromStyle(pen->GetStyle());
  SetLineJoinFromStyle(pen->GetStyle());
  uint32_t length = 0;
  void* first = PathPoints(op->path, &length);
  uint32_t width = pen->GetWidth();
  if (width == 1 && LineWidthMode() == 1 && IsAxisAlignedPath(first, length)) width = 0;
  ApplyPenWidth(width);
  SetMiterLimitFromFloat(op->miterLimit);
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(kNonZero);
  EmitPath(first, length);
  SetLineDashFromPen(pen);
  printer->WritePaintPath();
  return Outcome();
}

int CPdlPclXL::StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  if (IsTransparentHatch(op->fillBrush, op->foregroundMix, op->backgroundMix, op->fillMode)) {
    FillPathOp fill{op->target, op->fillBrush, op->clip, op->path, op->bounds, op->foregroundMix, op->backgroundMix,
                    op->fillMode};
    FillPath(phase, &fill);
    StrokePathOp stroke{op->target, op->clip, op->path, op->pen, op->bounds, op->miterLimit, op->foregroundMix,
                        op->backgroundMix, 0};
    StrokePath(phase, &stroke);
    return Outcome();
  }
  printer->WriteNewPath();
  if (!SetRopFromMix(op->foregroundMix)) return Outcome();
  SelectPen(op->pen);
  SelectBrush(op->fillBrush);
  uint32_t length = 0;
  void* first = PathPoints(op->path, &length);
  if (op->pen) {
    SetLineCapFromStyle(op->pen->GetStyle());
    SetLineJoinFromStyle(op->pen->GetStyle());
    uint32_t width = op->pen->GetWidth();
    if (width == 1 && LineWidthMode() == 1 && IsAxisAlignedPath(first, length)) width = 0;
    ApplyPenWidth(width);
  }
  SetMiterLimitFromFloat(op->miterLimit);
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(FillModeOf(op->fillMode));
  EmitPath(first, length);
  SetLineDashFromPen(op->pen);
  printer->WritePaintPath();
  return Outcome();
}

// A region fill: every figure of the region's path made of four points is one rectangle.
int CPdlPclXL::FillRegion(int, FillRegionOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  if (!SetRopFromMix(op->foregroundMix)) return Outcome();
  printer->WriteSetNullPen();
  SelectBrush(op->brush);
  SetClip(op->clip, 0);
  printer->WriteSetFillMode(FillModeOf(op->fillMode));
  pathwalk::Block block;
  for (pathwalk::Reader reader = pathwalk::DeviceBlocks(op->region ? op->region->GetPath() : nullptr);
       reader.Next(&block);) {
    if ((block.flags & kPathBlockBeginFigure) && block.count == 4) {
      const POINT first = block.Point(0), second = block.Point(1), third = block.Point(2);
      printer->WriteRectangle(static_cast<int16_t>(first.x), static_cast<int16_t>(first.y),
                              static_cast<int16_t>(second.x), static_cast<int16_t>(third.y));
    }
  }
  return Outcome();
}

void CPdlPclXL::FillPathByRaster(FillPathOp* op) {
  if (!renderFilter || !op->path || !op->brush) return;
  const int32_t left = op->bounds.left, top = op->bounds.top;
  const int32_t w = op->bounds.right - left, h = op->bounds.bottom - top;
  if (w <= 0 || h <= 0) return;
  uint32_t length = 0;
  void* first = PathPoints(op->path, &length);
  if (!first) return;
  renderFilter->OffsetPoints(first, -left, -top);
  CApiObjBitmap* surface = op->target;
  CApiObjBitmap* work = renderFilter->AcquireWorkBitmap(surface, w, h);
  if (work) op->target = work;
  renderFilter->FillWorkBitmap(op->target, 255, w, h);
  CApiObjRegion* clip = op->clip;
  op->clip = nullptr;
  LOGBRUSH* log = op->brush->GetLogBrush();
  const LOGBRUSH saved = log ? *log : LOGBRUSH{};
  if (log) {
    log->lbStyle = BS_SOLID;
    log->lbColor = 0;
  }
  const int drawn = renderFilter->RenderFillPath(op);
  if (log) *log = saved;
  renderFilter->OffsetPoints(first, left, top);
  op->clip = clip;
  printer->WriteSetClipToPage();
  printer->WriteSetNullPen();
  SelectBrush(op->brush);
  const uint32_t code = renderFilter->MixToRop(op->foregroundMix);
  if (drawn == 1) SendMaskAsRectangles(op->target, left, top, w, h, clip, code, 0);
  if (work) renderFilter->ReleaseWorkBitmap(work);
  op->target = surface;
}

void CPdlPclXL::SendMaskAsRectangles(CApiObjBitmap* bitmap, int32_t x0, int32_t y0, int32_t w, int32_t h,
                                     CApiObjRegion* region, uint32_t code, int invert) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  if (!header || !bitmap->GetBits() || w <= 0 || h <= 0 || !renderFilter) return;
  const uint32_t stride = bitmap->GetStride();
  const int32_t bh = std::abs(header->biHeight);
  std::vector<uint8_t> row;
  try {
    row.resize(stride + 1);
  } catch (const std::bad_alloc&) {
    return;
  }
  RECT* rects = nullptr;
  const int count = renderFilter->GetClipRects(region, &rects);
  if (count < 0) return;
  RECT whole = {x0, y0, x0 + w, y0 + h};
  if (count == 0) rects = &whole;
  SetRop3(code);
  printer->WriteSetFillMode(kNonZero);
  for (int i = 0; i < std::max(count, 1); ++i) {
    const int32_t l = std::max<int32_t>(rects[i].left, x0), r = std::min<int32_t>(rects[i].right, x0 + w);
    const int32_t t = std::max<int32_t>(rects[i].top, y0), b = std::min<int32_t>(rects[i].bottom, y0 + h);
    if (l >= r || t >= b) continue;
    for (int32_t y = t; y < b; ++y) {
      const int32_t memoryRow = bh + y0 - y - 1;
      if (memoryRow < 0 || memoryRow >= bh) continue;
      const uint8_t* bits = bitmap->GetBits() + size_t{stride} * static_cast<size_t>(memoryRow);
      if (l > x0) {
        std::memset(row.data(), 0, row.size());
        renderFilter->CopyBitsFromOffset(1, l - x0, r - l, bits, row.data(), static_cast<int>(stride));
        bits = row.data();
      }
      EmitMaskRow(l, y, r - l, bits, invert);
    }
  }
}

// Each run of counted pixels from column i to column j becomes the rectangle (x + i, y) to
// (x + j + 1, y + 1): the rectangle's right edge lies after its last pixel, so a run of four
// pixels covers four.
void CPdlPclXL::EmitMaskRow(int32_t x, int32_t y, int32_t count, const uint8_t* bits, int invert) {
  int32_t start = -1;
  for (int32_t i = 0; i <= count; ++i) {
    bool counted = false;
    if (i < count) {
      const bool bit = (bits[i / 8] >> (7 - i % 8)) & 1;
      counted = invert ? bit : !bit;
    }
    if (counted && start < 0) start = i;
    if (!counted && start >= 0) {
      const RECTL r = {x + start, y, x + i, y + 1};
      EmitRectangles(&r, 1);
      start = -1;
    }
  }
}

int CPdlPclXL::FillTextBackground(TextOutOp* op) {
  if (!op || !op->opaqueRect || !op->opaqueBrush) return 1;
  if (!SetRopFromMix(op->foregroundMix)) return 1;
  printer->WriteNewPath();
  SelectBrush(op->opaqueBrush);
  printer->WriteSetNullPen();
  printer->WriteSetFillMode(kNonZero);
  EmitRectangles(op->opaqueRect, 1);
  return 1;
}

bool CPdlPclXL::GetTextClipRect(TextOutOp* op, RECT* out) {
  if (!op || !out) return true;
  if (op->clip && op->clip->IsRectangle() && op->clip->GetRectangle()) {
    RECT* r = op->clip->GetRectangle();
    LimitToPrintableArea(r);
    *out = *r;
    return true;
  }
  RECT box = {op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
  if (!LimitToPrintableArea(&box)) return false;
  op->bounds = {box.left, box.top, box.right, box.bottom};
  *out = box;
  return true;
}
