#include "DrawTarget.h"

#include <algorithm>

namespace drawing {

Rop3 Rop3::FromMix(uint32_t mix) {
  mix &= 0xFF;
  constexpr uint32_t kCopyPen = 13;
  if (mix == 0 || mix > 16) mix = kCopyPen;
  // Bit (2 x pen + destination) of mix - 1 is the result for those two bits.
  uint32_t index = 0;
  for (int i = 0; i < 8; ++i) {
    const int pen = (i >> 2) & 1, destination = i & 1;
    if (((mix - 1) >> (2 * pen + destination)) & 1) index |= 1u << i;
  }
  return Rop3(index << 16);
}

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

Paint BrushPaint(CApiObjBrush* brush, const BitmapPixels& target) {
  if (!brush) return Paint(target, RGB(0, 0, 0));
  brush->GetHandle();
  const LOGBRUSH* log = brush->GetLogBrush();
  if (log && log->lbStyle == BS_SOLID) return Paint(target, log->lbColor & 0xFFFFFF);
  if (log && log->lbStyle == BS_DIBPATTERNPT)
    if (auto pattern = BitmapPixels::OfPackedDib(reinterpret_cast<const void*>(log->lbHatch))) {
      const POINT* origin = brush->GetOrigin();
      return Paint(target, *pattern, origin ? *origin : POINT{0, 0});
    }
  return Paint(target, brush->GetForeColor() & 0xFFFFFF);
}

void Paint::Span(LONG x, LONG y, size_t n, uint32_t* out) {
  if (!pattern_) {
    std::fill_n(out, n, solid_);
    return;
  }
  const LONG w = pattern_->Width(), h = pattern_->Height();
  // A large pattern is converted where it is used: its whole tile could cost more than a blit.
  constexpr LONG kLargestTile = 4096;
  if (static_cast<int64_t>(w) * h > kLargestTile) {
    for (size_t i = 0; i < n; ++i) out[i] = At(x + static_cast<LONG>(i), y);
    return;
  }
  if (tile_.empty()) {
    tile_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (LONG ty = 0; ty < h; ++ty)
      for (LONG tx = 0; tx < w; ++tx)
        tile_[static_cast<size_t>(ty * w + tx)] = target_->FromColor(pattern_->ToColor(pattern_->Get(tx, ty)));
  }
  const uint32_t* row = &tile_[static_cast<size_t>((((y - origin_.y) % h) + h) % h * w)];
  // The row's tail from the first column, then whole tile rows.
  size_t tx = static_cast<size_t>((((x - origin_.x) % w) + w) % w);
  for (size_t i = 0; i < n; tx = 0) {
    const size_t run = std::min(static_cast<size_t>(w) - tx, n - i);
    std::copy_n(row + tx, run, out + i);
    i += run;
  }
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace drawing

namespace drawing {

RECT BoundsOr(const RECTL& bounds, const BitmapPixels& target) {
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return RECT{0, 0, target.Width(), target.Height()};
  return RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
}

}  // namespace drawing
