// Lines: a polyline one pixel wide painted with its brush, and paths stroked with the pen
// object's geometry (its black pen, drawn by GDI into a mask) painted as the pen object's
// own pen paints (its brush's pattern or its colour); both under the record's mix, bounds
// and clip.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "DrawMask.h"
#include "DrawTarget.h"
#include "RenderFilter.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ChainOpRecords.h"

namespace {

using drawing::Clip;
using drawing::Rop3;

// Paints the target where the mask took ink.
void PaintInk(BitmapPixels& target, const DrawMask& mask, const Clip& clip, Rop3 rop, drawing::Paint& paint) {
  const uint32_t valueMask = target.ValueMask();
  mask.ForEachInk([&](int x, int y) {
    if (!clip.Contains(x, y)) return;
    target.Set(x, y, rop.Apply(paint.At(x, y), 0, rop.UsesDestination() ? target.Get(x, y) : 0) & valueMask);
  });
}

// What the pen object's own GDI pen paints: the pattern of its brush (a dithered colour or
// a realised brush, tiled from the device origin as GDI tiles it), else the pen's colour; a
// pen whose value is a brush id and that has no pattern paints black.
drawing::Paint PenPaint(CApiObjPen* pen, const BitmapPixels& target) {
  if (HPEN own = pen->Realize()) {
    std::vector<BYTE> description(static_cast<size_t>(std::max(GetObject(own, 0, nullptr), 0)));
    if (description.size() >= offsetof(EXTLOGPEN, elpNumEntries) &&
        GetObject(own, static_cast<int>(description.size()), description.data()) > 0) {
      EXTLOGPEN head{};
      std::memcpy(&head, description.data(), std::min(description.size(), sizeof head));
      if (head.elpBrushStyle == BS_DIBPATTERNPT)
        if (auto pattern = BitmapPixels::OfPackedDib(reinterpret_cast<const void*>(head.elpHatch)))
          return drawing::Paint(target, *pattern, POINT{0, 0});
    }
  }
  const COLORREF color = pen->GetColor();
  return drawing::Paint(target, color > 0xFFFFFF ? RGB(0, 0, 0) : color);
}

}  // namespace

int CRenderFilter::RenderPolyline(PolylineOp* op) {
  if (!op || (op->pointCount && !op->points)) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  const Clip clip(op->clip);
  const RECT area = clip.Limit(
      drawing::Intersect(drawing::BoundsOr(op->bounds, *target), RECT{0, 0, target->Width(), target->Height()}));
  if (area.left >= area.right || area.top >= area.bottom || op->pointCount < 2) return 1;
  DrawMask mask(area, true);
  if (!mask.Ready()) return 0;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ saved = SelectObject(mask.Dc(), pen);
  std::vector<POINT> points(op->pointCount);
  for (uint32_t i = 0; i < op->pointCount; ++i) points[i] = POINT{op->points[i].x, op->points[i].y};
  Polyline(mask.Dc(), points.data(), static_cast<int>(points.size()));
  SelectObject(mask.Dc(), saved);
  DeleteObject(pen);
  drawing::Paint paint = drawing::BrushPaint(op->brush, *target);
  PaintInk(*target, mask, clip, Rop3::FromMix(op->mix), paint);
  return 1;
}

int CRenderFilter::RenderStrokePath(StrokePathOp* op) {
  if (!op || !op->path || !op->pen) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  return StrokePath(*target, op->path, op->pen, op->clip, op->bounds, op->foregroundMix) ? 1 : 0;
}

int CRenderFilter::RenderStrokeAndFillPath(StrokeAndFillPathOp* op) {
  if (!op || !op->path || !op->pen) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  FillPath(*target, op->path, op->fillMode, op->fillBrush, op->clip, op->bounds, op->foregroundMix);
  return StrokePath(*target, op->path, op->pen, op->clip, op->bounds, op->foregroundMix) ? 1 : 0;
}

// The path's points are taken in whole pixels (28.4 coordinates are converted in the path
// object first, as the path object asks of its callers).
bool CRenderFilter::StrokePath(BitmapPixels& target, CApiObjPath* path, CApiObjPen* pen, CApiObjRegion* clipRegion,
                               const RECTL& bounds, uint32_t mix) {
  const Clip clip(clipRegion);
  const RECT area = clip.Limit(
      drawing::Intersect(drawing::BoundsOr(bounds, target), RECT{0, 0, target.Width(), target.Height()}));
  if (area.left >= area.right || area.top >= area.bottom) return true;
  DrawMask mask(area, true);
  if (!mask.Ready()) return false;
  path->ConvertFixedPoints();
  drawing::Paint paint = PenPaint(pen, target);
  HPEN black = pen->GetBlackPen();
  if (!black) return false;
  HGDIOBJ saved = SelectObject(mask.Dc(), black);
  const bool drawn = path->Replay(mask.Dc()) && ::StrokePath(mask.Dc());
  SelectObject(mask.Dc(), saved);
  if (!drawn) return false;
  PaintInk(target, mask, clip, Rop3::FromMix(mix), paint);
  return true;
}
