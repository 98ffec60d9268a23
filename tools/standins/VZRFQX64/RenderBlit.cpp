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
  // With positive extents the source columns and rows grow with the target's, so the
  // columns that have a source pixel are one run [first, last).
  const size_t width = static_cast<size_t>(visible.right - visible.left);
  size_t first = 0, last = width;
  if (source) {
    while (first < last && xs[first] < 0) ++first;
    while (last > first && xs[last - 1] < 0) --last;
    if (first == last) return 1;
  }
  const size_t n = last - first;
  const int x0 = visible.left + static_cast<int>(first);
  const std::vector<int> columns = source ? std::vector<int>(xs.begin() + static_cast<std::ptrdiff_t>(first),
                                                             xs.begin() + static_cast<std::ptrdiff_t>(last))
                                          : std::vector<int>{};
  // Source values in the target's format: a table for a palette source, else the converter
  // that remembers the last colour.
  std::vector<uint32_t> lookup;
  std::optional<ColorConverter> convert;
  if (source && !source->SameFormat(*target)) {
    if (source->Bpp() <= 8) {
      lookup.resize(size_t{1} << source->Bpp());
      for (uint32_t i = 0; i < lookup.size(); ++i) lookup[i] = target->FromColor(source->ToColor(i));
    } else {
      convert.emplace(*source, *target);
    }
  }
  const bool rectangular = clip.IsRectangular();
  const bool readsDestination = rop.UsesDestination();
  const bool solid = !pattern || pattern->IsSolid();
  const uint32_t solidPaint = pattern && solid ? pattern->At(0, 0) : 0;
  // Without a source its values are 0; a solid paint is laid once; a destination not read is 0.
  std::vector<uint32_t> s(n), out(n), paint(n, solidPaint), unread(readsDestination ? 0 : n);
  // A row drawn the same as the one above it is copied from it when its pixels are whole bytes.
  const size_t rowBytes = target->Bpp() >= 8 ? n * static_cast<size_t>(target->Bpp() / 8) : 0;
  int previousSy = -1, gatheredSy = -1, writtenY = -1;
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int sy = source ? ys[static_cast<size_t>(y - visible.top)] : 0;
    if (sy < 0) continue;
    // A row made of the same source row, without the destination or a tiled pattern, comes
    // out as the one before it.
    const bool repeat = sy == previousSy && rectangular && !readsDestination && solid;
    previousSy = sy;
    if (repeat && rowBytes && writtenY == y - 1) {
      std::memcpy(target->Address(x0, y), target->Address(x0, writtenY), rowBytes);
      writtenY = y;
      continue;
    }
    if (!repeat) {
      if (readsDestination || !rectangular) target->ReadSpan(x0, y, n, out.data());
      if (source && sy != gatheredSy) {
        source->Gather(sy, columns.data(), n, s.data());
        if (!lookup.empty())
          for (uint32_t& v : s) v = lookup[v];
        else if (convert)
          for (uint32_t& v : s) v = (*convert)(v);
        gatheredSy = sy;
      }
      if (!solid) pattern->Span(x0, y, n, paint.data());
      if (rectangular) {
        rop.ApplySpan(paint.data(), s.data(), readsDestination ? out.data() : unread.data(), n, mask, out.data());
      } else {
        for (size_t i = 0; i < n; ++i) {
          if (!clip.Contains(x0 + static_cast<int>(i), y)) continue;
          out[i] = rop.Apply(paint[i], s[i], readsDestination ? out[i] : 0) & mask;
        }
      }
    }
    target->WriteSpan(x0, y, n, out.data());
    writtenY = y;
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
