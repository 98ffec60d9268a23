// The box filter that shrinks a page bitmap into the preview picture: every target pixel is
// the average of the page pixels its box covers. Pages of 1, 4, 8, 24 and 32 bits per pixel
// with their colour tables are read (a table of black entries only counts as none: the
// indices are then levels of grey, 1 white at 1 bit); the target is 8-bit grey (the picture's grey ramp) or
// 24-bit colour. Rows keep their order (bottom-up DIBs stay bottom-up).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace previewshrink {

struct Source {
  const BITMAPINFOHEADER* header = nullptr;
  const RGBQUAD* colours = nullptr;  // for 1 to 8 bits per pixel
  const uint8_t* bits = nullptr;
  uint32_t stride = 0;
};

// Row length of a DIB row, padded to four bytes.
uint32_t RowBytes(int32_t width, int bitsPerPixel);
// The target's pixel rows (width x height at targetBits 8 or 24); false when the target is
// empty or larger than the page, or the source is incomplete.
bool Shrink(const Source& page, int32_t width, int32_t height, int targetBits, std::vector<uint8_t>* out);

}  // namespace previewshrink
