// The blits: a source rectangle onto a target rectangle (stretched by nearest sampling of
// the source pixel under each target pixel's centre), converted to the target's format
// through the colours, under the record's ternary raster operation and clip.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DrawTarget.h"
#include "RenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace {

using drawing::Clip;
using drawing::Rop3;

struct Rect {
  int x, y, width, height;
};

// Source coordinate under each target coordinate from first; -1 outside the source.
std::vector<int> MapAxis(int origin, int extent, int sorigin, int sextent, int slimit, int first, int end) {
  std::vector<int> out;
  out.reserve(static_cast<size_t>(std::max(end - first, 0)));
  for (int d = first; d < end; ++d) {
    const int64_t k = int64_t{d} - origin;
    const int64_t s = sorigin + (2 * k + 1) * sextent / (2 * static_cast<int64_t>(extent));
    out.push_back(s >= 0 && s < slimit ? static_cast<int>(s) : -1);
  }
  return out;
}

// An unscaled copy between bitmaps of one format: the part of each row that has source
// pixels is copied in one piece.
void CopyRows(const BitmapPixels& source, BitmapPixels& target, const RECT& visible, const std::vector<int>& xs,
              const std::vector<int>& ys) {
  size_t first = 0, last = xs.size();
  while (first < last && xs[first] < 0) ++first;
  while (last > first && xs[last - 1] < 0) --last;
  if (first == last) return;
  const size_t bytes = (last - first) * static_cast<size_t>(target.Bpp() / 8);
  for (LONG y = visible.top; y < visible.bottom; ++y) {
    const int sy = ys[static_cast<size_t>(y - visible.top)];
    if (sy < 0) continue;
    std::memmove(target.Address(visible.left + static_cast<int>(first), y), source.Address(xs[first], sy), bytes);
  }
}

// 1 = drawn. Extents must be positive; a source is needed only when the operation reads one.
int Blit(CApiObjBitmap* targetBitmap, CApiObjBitmap* sourceBitmap, Rect to, Rect from, uint32_t ropCode,
         CApiObjBrush* brush, CApiObjRegion* region) {
  const Rop3 rop(ropCode);
  auto target = BitmapPixels::Of(targetBitmap);
  if (!target || to.width <= 0 || to.height <= 0) return 0;
  std::optional<BitmapPixels> source;
  std::vector<BYTE> sourceCopy;
  if (rop.UsesSource()) {
    source = BitmapPixels::Of(sourceBitmap);
    if (!source || from.width <= 0 || from.height <= 0) return 0;
    // A bitmap drawn onto itself is read from a copy taken before the first pixel changes.
    if (source->Bits() == target->Bits()) {
      sourceCopy.assign(source->Bits(), source->Bits() + source->ByteSize());
      source = source->Over(sourceCopy.data());
    }
  }
  const Clip clip(region);
  auto end = [](int origin, int extent) {
    return static_cast<LONG>(std::min<int64_t>(int64_t{origin} + extent, INT32_MAX));
  };
  const RECT visible = clip.Limit(drawing::Intersect(RECT{to.x, to.y, end(to.x, to.width), end(to.y, to.height)},
                                                     RECT{0, 0, target->Width(), target->Height()}));
  if (visible.left >= visible.right || visible.top >= visible.bottom) return 1;
  std::vector<int> xs, ys;
  if (source) {
    xs = MapAxis(to.x, to.width, from.x, from.width, source->Width(), visible.left, visible.right);
    ys = MapAxis(to.y, to.height, from.y, from.height, source->Height(), visible.top, visible.bottom);
  }
  std::optional<drawing::Paint> pattern;
  if (rop.UsesPattern()) pattern.emplace(drawing::BrushPaint(brush, *target));
  const uint32_t mask = target->ValueMask();
  if (source && rop.index == 0xCC && from.width == to.width && from.height == to.height && target->Bpp() >= 8 &&
      source->SameFormat(*target) && clip.IsRectangular()) {
    CopyRows(*source, *target, visible, xs, ys);
    return 1;
  }
  std::optional<ColorConverter> convert;
  if (source) convert.emplace(*source, *target);
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int sy = source ? ys[static_cast<size_t>(y - visible.top)] : 0;
    if (sy < 0) continue;
    for (int x = visible.left; x < visible.right; ++x) {
      if (!clip.Contains(x, y)) continue;
      uint32_t s = 0;
      if (source) {
        const int sx = xs[static_cast<size_t>(x - visible.left)];
        if (sx < 0) continue;
        s = (*convert)(source->Get(sx, sy));
      }
      const uint32_t d = rop.UsesDestination() ? target->Get(x, y) : 0;
      target->Set(x, y, rop.Apply(pattern ? pattern->At(x, y) : 0, s, d) & mask);
    }
  }
  return 1;
}

}  // namespace

int CRenderFilter::RenderBitBlt(BitBltOp* op, int) {
  if (!op) return 0;
  return Blit(op->target, op->source, Rect{op->targetX, op->targetY, op->targetWidth, op->targetHeight},
              Rect{op->sourceX, op->sourceY, op->targetWidth, op->targetHeight}, op->foregroundRop, op->brush,
              op->clip);
}

// Mode 0 stretches the source rectangle onto the target rectangle; mode 1 draws it unscaled
// at the target rectangle's origin.
int CRenderFilter::RenderStretchBlt(StretchBltOp* op, int mode) {
  if (!op || (mode != 0 && mode != 1)) return 0;
  const Rect from{op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight};
  const Rect to = mode == 1 ? Rect{op->targetX, op->targetY, op->sourceWidth, op->sourceHeight}
                            : Rect{op->targetX, op->targetY, op->targetWidth, op->targetHeight};
  return Blit(op->target, op->source, to, from, op->foregroundRop, op->brush, op->clip);
}
