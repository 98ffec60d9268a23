// What every drawing operation of the filter needs: the target's pixels, the clip test and
// the raster operation applied to raw pixel values.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "BitmapPixels.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjRegion.h"

namespace drawing {

// A ternary raster operation (index in bits 16-23 of the code): bit i of the index is the
// result for pattern bit i & 4, source bit i & 2 and destination bit i & 1.
struct Rop3 {
  explicit Rop3(uint32_t code) : index(static_cast<uint8_t>(code >> 16)) {}
  // The operation of a mix byte (a ROP2 code 1-16: R2_BLACK .. R2_WHITE) between the pen or
  // brush and the destination; 0 and values above 16 copy (R2_COPYPEN).
  static Rop3 FromMix(uint32_t mix);
  bool UsesPattern() const { return ((index >> 4) ^ index) & 0x0F; }
  bool UsesSource() const { return ((index >> 2) ^ index) & 0x33; }
  bool UsesDestination() const { return ((index >> 1) ^ index) & 0x55; }
  uint32_t Apply(uint32_t p, uint32_t s, uint32_t d) const {
    if (index == 0xCC) return s;
    if (index == 0xF0) return p;
    return Select(Entries(), p, s, d);
  }
  // out[i] = Apply(p[i], s[i], d[i]) & mask over a span, the entries taken once; d may be out.
  void ApplySpan(const uint32_t* p, const uint32_t* s, const uint32_t* d, size_t n, uint32_t mask,
                 uint32_t* out) const {
    const auto e = Entries();
    for (size_t i = 0; i < n; ++i) out[i] = Select(e, p[i], s[i], d[i]) & mask;
  }
  uint8_t index;

 private:
  // Entry i of the truth table as all ones or all zeros.
  struct TableMasks {
    uint32_t bit[8];
  };
  TableMasks Entries() const {
    TableMasks e{};
    for (int i = 0; i < 8; ++i) e.bit[i] = 0u - ((static_cast<uint32_t>(index) >> i) & 1u);
    return e;
  }
  // The truth table as a select tree, bit by bit: the destination picks between pairs of
  // entries, then the source, then the pattern.
  static uint32_t Select(const TableMasks& e, uint32_t p, uint32_t s, uint32_t d) {
    auto pick = [](uint32_t c, uint32_t one, uint32_t zero) { return (c & one) | (~c & zero); };
    const uint32_t p0 = pick(s, pick(d, e.bit[3], e.bit[2]), pick(d, e.bit[1], e.bit[0]));
    const uint32_t p1 = pick(s, pick(d, e.bit[7], e.bit[6]), pick(d, e.bit[5], e.bit[4]));
    return pick(p, p1, p0);
  }
};

// Intersection of two rectangles (right and bottom excluded); may come out empty.
RECT Intersect(const RECT& a, const RECT& b);

// The pixels a clip region lets through: all without a region, its rectangle, or the runs
// of its scan lines.
class Clip {
 public:
  explicit Clip(CApiObjRegion* region);
  bool Contains(int x, int y) const;
  // Everything, or one rectangle: Limit then leaves only visible pixels.
  bool IsRectangular() const { return !region_ || rectangle_; }
  // The part of the rectangle {left, top, right, bottom} that can hold visible pixels.
  RECT Limit(RECT r) const;

 private:
  CApiObjRegion* region_ = nullptr;
  bool rectangle_ = false;
  RECT rect_{};
};

// What a brush or pen lays on the target at each pixel, as a raw value of the target: one
// colour, or a pattern tiled from an origin, each of its pixels taken as the target's
// nearest colour.
class Paint {
 public:
  Paint(const BitmapPixels& target, COLORREF color) : target_(&target), solid_(target.FromColor(color)) {}
  Paint(const BitmapPixels& target, const BitmapPixels& pattern, POINT origin)
      : target_(&target), pattern_(pattern), origin_(origin) {}
  // The same value at every pixel.
  bool IsSolid() const { return !pattern_; }
  // At(x + i, y) for i in [0, n), a small pattern's tile converted once for all its uses.
  void Span(LONG x, LONG y, size_t n, uint32_t* out);
  uint32_t At(LONG x, LONG y) {
    if (!pattern_) return solid_;
    const LONG w = pattern_->Width(), h = pattern_->Height();
    const uint32_t raw = pattern_->Get(static_cast<int>((((x - origin_.x) % w) + w) % w),
                                       static_cast<int>((((y - origin_.y) % h) + h) % h));
    if (!cached_ || raw != in_) {
      in_ = raw;
      out_ = target_->FromColor(pattern_->ToColor(raw));
      cached_ = true;
    }
    return out_;
  }

 private:
  const BitmapPixels* target_;
  uint32_t solid_ = 0;
  std::optional<BitmapPixels> pattern_;
  POINT origin_{};
  bool cached_ = false;
  uint32_t in_ = 0, out_ = 0;
  std::vector<uint32_t> tile_;  // the pattern in the target's values, row by row
};

// A brush's paint once it is realised for its target: the pattern of a BS_DIBPATTERNPT
// brush (dithered colours, hatches and patterns alike) from the brush's origin, else its
// colour (the logical brush's when BS_SOLID, otherwise its fore colour). Black without a
// brush.
Paint BrushPaint(CApiObjBrush* brush, const BitmapPixels& target);

// Applies the operation with the paint as its pattern to the n pixels of row y from column
// x, a row at a time: the paint's and (when the operation reads it) the target's values of
// the span, then the span written back. buffer is scratch room the caller keeps.
inline void ApplySpan(BitmapPixels& target, Rop3 rop, Paint& paint, LONG x, LONG y, size_t n,
                      std::vector<uint32_t>& buffer) {
  if (n == 0) return;
  buffer.assign(3 * n, 0);
  uint32_t* pattern = buffer.data();
  const uint32_t* source = pattern + n;  // a fill has no source: zeros
  uint32_t* destination = pattern + 2 * n;
  paint.Span(x, y, n, pattern);
  if (rop.UsesDestination()) target.ReadSpan(x, y, n, destination);
  rop.ApplySpan(pattern, source, destination, n, target.ValueMask(), destination);
  target.WriteSpan(x, y, n, destination);
}

// Applies the operation with the paint as its pattern to every pixel of the area that the
// clip lets through and inside(x, y) accepts, each row's accepted runs as spans.
template <class Inside>
void Fill(BitmapPixels& target, const Clip& clip, RECT area, Rop3 rop, Paint& paint, Inside inside) {
  area = clip.Limit(Intersect(area, RECT{0, 0, target.Width(), target.Height()}));
  std::vector<uint32_t> buffer;
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right;) {
      if (!(inside(x, y) && clip.Contains(x, y))) {
        ++x;
        continue;
      }
      LONG end = x + 1;
      while (end < area.right && inside(end, y) && clip.Contains(end, y)) ++end;
      ApplySpan(target, rop, paint, x, y, static_cast<size_t>(end - x), buffer);
      x = end;
    }
}

// Fill over rows given as runs: rowRuns(y, runs) fills runs with the row's [left, right)
// pieces, in any order and possibly overlapping; each pixel of their union that lies in the
// area and the clip gets the operation once. Only the runs' pixels are visited.
template <class RowRuns>
void FillRuns(BitmapPixels& target, const Clip& clip, RECT area, Rop3 rop, Paint& paint, RowRuns rowRuns) {
  area = clip.Limit(Intersect(area, RECT{0, 0, target.Width(), target.Height()}));
  std::vector<std::pair<LONG, LONG>> runs;
  std::vector<uint32_t> buffer;
  for (LONG y = area.top; y < area.bottom; ++y) {
    runs.clear();
    rowRuns(y, runs);
    std::sort(runs.begin(), runs.end());
    LONG done = area.left;  // pixels left of this are filled or outside
    for (const auto& [start, end] : runs) {
      const LONG to = std::min(end, area.right);
      for (LONG x = std::max(start, done); x < to;) {
        if (!clip.Contains(x, y)) {
          ++x;
          continue;
        }
        LONG stop = x + 1;
        while (stop < to && clip.Contains(stop, y)) ++stop;
        ApplySpan(target, rop, paint, x, y, static_cast<size_t>(stop - x), buffer);
        x = stop;
      }
      done = std::max(done, to);
    }
  }
}

// A record's bounds as a RECT; the whole target when they are empty.
RECT BoundsOr(const RECTL& bounds, const BitmapPixels& target);

}  // namespace drawing
