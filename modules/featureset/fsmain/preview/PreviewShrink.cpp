/*
 * Averages blocks of page pixels into a smaller grey or colour picture. Shrink checks the source
 * and the target size first, then handles one target row at a time: it decodes the page pixels
 * through PixelOf, adds them up per box and divides by the box's area. RowBytes gives the padded
 * row length both for checking the source and for laying out the result.
 */
#include "preview/PreviewShrink.h"

#include <algorithm>
#include <cstdlib>

namespace previewshrink {

// Rounds the row's bits up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, so 8 words or
// 32 bytes. The width must not be negative, as it is converted to unsigned.
uint32_t RowBytes(int32_t width, int bitsPerPixel) {
  return static_cast<uint32_t>((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4);
}

namespace {

// The colour of pixel x of a page row.
RGBQUAD PixelOf(const Source& page, const uint8_t* row, int32_t x) {
  const int bits = page.header->biBitCount;
  auto indexed = [&](uint32_t index) {
    if (page.colours) return page.colours[index & 0xFF];
    // Without a table the index is spread over 0 to 255: at 4 bits, index 5 gives 5 * 255 / 15 =
    // 85.
    const uint8_t grey = static_cast<uint8_t>(bits == 1 ? (index ? 255 : 0) : index * 255 / ((1u << bits) - 1));
    return RGBQUAD{grey, grey, grey, 0};
  };
  switch (bits) {
    // The leftmost pixel sits in the highest bit: x = 10 is bit 5 of byte 1.
    case 1: return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return indexed((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return indexed(row[x]);
    case 24: return RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0};
    case 32: return RGBQUAD{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 0};
    default: return RGBQUAD{255, 255, 255, 0};
  }
}

}  // namespace

bool Shrink(const Source& given, int32_t width, int32_t height, int targetBits, std::vector<uint8_t>* out) {
  Source page = given;
  // A colour table of black entries only is no table: the indices are levels of grey.
  if (page.colours && page.header && page.header->biBitCount <= 8) {
    // Reads the full 2, 16 or 256 entries for the depth, so the caller's table must hold that
    // many.
    bool set = false;
    for (uint32_t i = 0; i < (1u << page.header->biBitCount) && !set; ++i)
      set = page.colours[i].rgbRed || page.colours[i].rgbGreen || page.colours[i].rgbBlue;
    if (!set) page.colours = nullptr;
  }
  if (!page.header || !page.bits || width <= 0 || height <= 0 || (targetBits != 8 && targetBits != 24)) return false;
  const int32_t pageWidth = page.header->biWidth;
  const int32_t pageHeight = std::abs(page.header->biHeight);
  const int bits = page.header->biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  if (width > pageWidth || height > pageHeight) return false;
  if (page.stride < RowBytes(pageWidth, bits)) return false;
  const uint32_t targetStride = RowBytes(width, targetBits);
  out->assign(static_cast<size_t>(targetStride) * static_cast<size_t>(height), 0);
  std::vector<uint64_t> sum(static_cast<size_t>(width) * 3);
  for (int32_t ty = 0; ty < height; ++ty) {
    // Boxes meet without gaps or overlap: 10 page rows into 4 give rows 0-1, 2-4, 5-6 and 7-9.
    const int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(ty) * pageHeight / height);
    const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(static_cast<int64_t>(ty + 1) * pageHeight / height));
    std::fill(sum.begin(), sum.end(), 0);
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t* row = page.bits + static_cast<size_t>(y) * page.stride;
      for (int32_t tx = 0; tx < width; ++tx) {
        const int32_t x0 = static_cast<int32_t>(static_cast<int64_t>(tx) * pageWidth / width);
        const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(static_cast<int64_t>(tx + 1) * pageWidth / width));
        for (int32_t x = x0; x < x1; ++x) {
          const RGBQUAD c = PixelOf(page, row, x);
          sum[static_cast<size_t>(tx) * 3] += c.rgbBlue;
          sum[static_cast<size_t>(tx) * 3 + 1] += c.rgbGreen;
          sum[static_cast<size_t>(tx) * 3 + 2] += c.rgbRed;
        }
      }
    }
    uint8_t* target = out->data() + static_cast<size_t>(ty) * targetStride;
    for (int32_t tx = 0; tx < width; ++tx) {
      // These bounds must match the ones used while summing, or `n` would not be the number of
      // pixels added.
      const int32_t x0 = static_cast<int32_t>(static_cast<int64_t>(tx) * pageWidth / width);
      const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(static_cast<int64_t>(tx + 1) * pageWidth / width));
      const uint64_t n = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
      const uint64_t b = sum[static_cast<size_t>(tx) * 3] / n, g = sum[static_cast<size_t>(tx) * 3 + 1] / n,
                     r = sum[static_cast<size_t>(tx) * 3 + 2] / n;
      if (targetBits == 8) {
        // The weights add up to 1000, so white stays 255; pure red becomes 76.
        target[tx] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
      } else {
        target[tx * 3] = static_cast<uint8_t>(b);
        target[tx * 3 + 1] = static_cast<uint8_t>(g);
        target[tx * 3 + 2] = static_cast<uint8_t>(r);
      }
    }
  }
  return true;
}

}  // namespace previewshrink
