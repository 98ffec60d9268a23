// The page transform of record coordinates and the area-averaging reduction of 24-bit
// images that the stretch blit uses to send no more pixels than are drawn.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "userdriver/DrawingSupport.h"
#include "userdriver/UserDriver.h"

namespace {

float ScaleOf(const PageTransform* t, float factor) {
  return (t->flags & kPageTransformScale) ? t->scale * factor : 1.0f;
}

// Keeps one pixel of a side that collapsed, in the direction the side had before.
void KeepSide(int32_t before0, int32_t before1, int32_t after0, int32_t* after1) {
  if (after0 == *after1) *after1 = before0 < before1 ? after0 + 1 : after0 - 1;
}

}  // namespace

void CUserDriver::TransformPoints(POINTL* points, uint32_t count, const PageTransform* transform, float factor) {
  if (!points || !transform) return;
  const float s = ScaleOf(transform, factor);
  const int32_t dx = drawing::Near(static_cast<float>(transform->offsetX));
  const int32_t dy = drawing::Near(static_cast<float>(transform->offsetY));
  for (uint32_t i = 0; i < count; ++i) {
    points[i].x = dx + drawing::Near(static_cast<float>(points[i].x) * s);
    points[i].y = dy + drawing::Near(static_cast<float>(points[i].y) * s);
  }
}

void CUserDriver::TransformRects(RECTL* rects, uint32_t count, const PageTransform* transform, bool keepNonEmpty,
                                 float factor) {
  if (!rects || !transform) return;
  for (uint32_t i = 0; i < count; ++i) {
    const RECTL before = rects[i];
    POINTL corners[2] = {{before.left, before.top}, {before.right, before.bottom}};
    TransformPoints(corners, 2, transform, factor);
    RECTL after{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (keepNonEmpty) {
      KeepSide(before.left, before.right, after.left, &after.right);
      KeepSide(before.top, before.bottom, after.top, &after.bottom);
    }
    rects[i] = after;
  }
}

int CUserDriver::ShrinkBitmap24(const BitmapSpan& source, const BitmapSpan& destination, uint32_t bitCount) {
  if (bitCount != 24) {
    if (bitCount == 32) std::printf("bpp == 32 not yet supported\n");
    else std::printf("invalid bpp %d\n", static_cast<int>(bitCount));
    return -1;
  }
  const int32_t sw = source.width, sh = source.height;
  const int32_t dw = destination.width, dh = destination.height;
  if (!source.bits || !destination.bits || dw <= 0 || dh <= 0 || dw >= sw || dh >= sh) return -1;

  // A destination pixel is kUnit x kUnit; a source pixel cx x cy of those units.
  constexpr int64_t kUnit = 7200;
  const int64_t cx = (int64_t{dw} * kUnit + sw / 2) / sw;
  const int64_t cy = (int64_t{dh} * kUnit + sh / 2) / sh;
  const size_t sourceStride = ((size_t(sw) * 3 + 3) / 4) * 4;
  const size_t destStride = ((size_t(dw) * 3 + 3) / 4) * 4;

  // Double rather than single precision: an exact mean must not truncate to one below.
  std::unique_ptr<double[]> acc(new (std::nothrow) double[size_t(dw) * 3 + 3]());
  if (!acc) return -1;

  int32_t row = 0;         // the destination row being collected
  int64_t collected = 0;   // its height collected so far, in units
  auto emit = [&](double divisor) {
    uint8_t* out = destination.bits + size_t(row) * destStride;
    for (size_t i = 0; i < size_t(dw) * 3; ++i) {
      const double v = divisor > 0 ? acc[i] / divisor : 0.0;
      out[i] = v >= 255.0 ? 255 : static_cast<uint8_t>(v);
      acc[i] = 0;
    }
    ++row;
    collected = 0;
  };

  for (int32_t y = 0; y < sh && row < dh; ++y) {
    const uint8_t* in = source.bits + size_t(y) * sourceStride;
    int64_t y0 = int64_t{y} * cy;
    const int64_t y1 = y0 + cy;
    while (y0 < y1 && row < dh) {
      const int64_t rowEnd = int64_t{row + 1} * kUnit;
      const int64_t end = y1 < rowEnd ? y1 : rowEnd;
      const int64_t oy = end - y0;
      for (int32_t x = 0; x < sw; ++x) {
        int64_t x0 = int64_t{x} * cx;
        const int64_t x1 = x0 + cx;
        while (x0 < x1) {
          const int64_t column = x0 / kUnit;
          if (column >= dw) break;
          const int64_t columnEnd = (column + 1) * kUnit;
          const int64_t xe = x1 < columnEnd ? x1 : columnEnd;
          const double weight = static_cast<double>((xe - x0) * oy);
          double* a = &acc[size_t(column) * 3];
          a[0] += in[size_t(x) * 3] * weight;
          a[1] += in[size_t(x) * 3 + 1] * weight;
          a[2] += in[size_t(x) * 3 + 2] * weight;
          x0 = xe;
        }
      }
      collected += oy;
      y0 = end;
      if (end == rowEnd) emit(static_cast<double>(kUnit * kUnit));
    }
  }
  // Rounding of cy may leave the last rows short of source rows.
  // The first takes what was collected; any after it repeat the row above.
  while (row < dh) {
    if (collected > 0 || row == 0) {
      emit(static_cast<double>(collected * kUnit));
    } else {
      std::memcpy(destination.bits + size_t(row) * destStride, destination.bits + size_t(row - 1) * destStride,
                  destStride);
      ++row;
    }
  }
  return 0;
}
