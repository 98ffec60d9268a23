#include "DrawTarget.h"

#include <algorithm>

namespace drawing {

Clip::Clip(CApiObjRegion* region) : region_(region) {
  if (region_ && region_->IsRectangle() && region_->GetRectangle()) {
    rectangle_ = true;
    rect_ = *region_->GetRectangle();
  }
}

bool Clip::Contains(int x, int y) const {
  if (!region_) return true;
  if (rectangle_) return x >= rect_.left && x < rect_.right && y >= rect_.top && y < rect_.bottom;
  return region_->ContainsPoint(x, y);
}

RECT Clip::Limit(RECT r) const {
  if (rectangle_) return Intersect(r, rect_);
  RECT box{};
  if (region_ && !region_->IsPath() && region_->GetBox(&box) != 0) return Intersect(r, box);
  return r;
}

COLORREF BrushColor(CApiObjBrush* brush) {
  if (!brush) return RGB(0, 0, 0);
  const LOGBRUSH* log = brush->GetLogBrush();
  if (log && log->lbStyle == BS_SOLID) return log->lbColor & 0xFFFFFF;
  return brush->GetForeColor() & 0xFFFFFF;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace drawing
