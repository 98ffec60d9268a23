// Area fills with the record's brush (its pattern or colour): rectangles (copied), and under
// the record's mix the clip region itself (paint), a region, and a path by its scan-line
// runs. Fills are limited to the record's bounds (the whole target without them) and clip.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "DrawTarget.h"
#include "RenderFilter.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ChainOpRecords.h"

namespace {

using drawing::Clip;
using drawing::Rop3;


}  // namespace

int CRenderFilter::RenderFillRects(FillRectsOp* op) {
  if (!op || (op->count && !op->rects)) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  const Clip clip(op->clip);
  drawing::Paint paint = drawing::BrushPaint(op->brush, *target);
  for (uint32_t i = 0; i < op->count; ++i) {
    const RECTL& r = op->rects[i];
    drawing::Fill(*target, clip, RECT{r.left, r.top, r.right, r.bottom}, Rop3(PATCOPY), paint,
                  [](LONG, LONG) { return true; });
  }
  return 1;
}

int CRenderFilter::RenderPaint(PaintOp* op) {
  if (!op) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  drawing::Paint paint = drawing::BrushPaint(op->brush, *target);
  drawing::Fill(*target, Clip(op->clip), drawing::BoundsOr(op->bounds, *target), Rop3::FromMix(op->foregroundMix),
                paint, [](LONG, LONG) { return true; });
  return 1;
}

int CRenderFilter::RenderFillRegion(FillRegionOp* op) {
  if (!op || !op->region) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  CApiObjRegion* region = op->region;
  drawing::Paint paint = drawing::BrushPaint(op->brush, *target);
  drawing::Fill(*target, Clip(op->clip), drawing::BoundsOr(op->bounds, *target), Rop3::FromMix(op->foregroundMix),
                paint,
                [region](LONG x, LONG y) { return region->ContainsPoint(x, y); });
  return 1;
}

// The path object's runs under the record's fill rule.
int CRenderFilter::RenderFillPath(FillPathOp* op) {
  if (!op || !op->path) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  FillPath(*target, op->path, op->fillMode, op->brush, op->clip, op->bounds, op->foregroundMix);
  return 1;
}

void CRenderFilter::FillPath(BitmapPixels& target, CApiObjPath* path, uint32_t fillMode, CApiObjBrush* brush,
                             CApiObjRegion* clip, const RECTL& bounds, uint32_t mix) {
  path->SetFillMode(IsWindingFill(fillMode) ? kPathFillWinding : kPathFillAlternate);
  drawing::Paint paint = drawing::BrushPaint(brush, target);
  drawing::FillRuns(target, Clip(clip), drawing::BoundsOr(bounds, target), Rop3::FromMix(mix), paint,
                    [&](LONG y, std::vector<std::pair<LONG, LONG>>& runs) {
                      for (const SpanNode* span = path->GetSpans(y); span; span = span->next) {
                        const int64_t end = int64_t{span->start} + span->length;
                        if (span->length > 0) runs.emplace_back(span->start, static_cast<LONG>(std::min<int64_t>(end, INT32_MAX)));
                      }
                    });
}
