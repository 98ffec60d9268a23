#include "QuarterTurn.h"

#include <cstring>

namespace rastercodec {
namespace {

constexpr int kLandscape = 2;

unsigned GetPixel(const std::uint8_t* row, std::uint32_t x, unsigned bitCount) {
  if (bitCount == 1) return (row[x / 8] >> (7 - x % 8)) & 1u;
  return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;  // 4 bits, high nibble first
}

void SetPixel(std::uint8_t* row, std::uint32_t x, unsigned bitCount, unsigned value) {
  if (bitCount == 1) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    row[x / 8] = static_cast<std::uint8_t>(value ? row[x / 8] | mask : row[x / 8] & ~mask);
    return;
  }
  const unsigned shift = x % 2 ? 0 : 4;
  row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0xFu << shift)) | (value << shift));
}

}  // namespace

bool TurnQuarter(const std::uint8_t* src, std::uint32_t* width, std::uint32_t* height, unsigned bitCount,
                 std::uint8_t* dst, int orientation) {
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;
  const std::uint32_t w = *width;
  const std::uint32_t h = *height;
  const std::size_t srcStride = DibStride(w, bitCount);
  const std::size_t dstStride = DibStride(h, bitCount);  // the turned bitmap is h pixels wide
  const bool landscape = orientation == kLandscape;
  // Destination pixel (dx, dy), top-down, comes from source (w - 1 - dy, dx) in landscape and
  // from (dy, h - 1 - dx) otherwise. Rows are stored bottom-up in both bitmaps.
  for (std::uint32_t dy = 0; dy < w; ++dy) {
    std::uint8_t* dstRow = dst + (w - 1 - dy) * dstStride;
    const std::uint32_t sx = landscape ? w - 1 - dy : dy;
    if (bitCount >= 8) {
      const unsigned bytes = bitCount / 8;
      const std::uint8_t* column = src + std::size_t{sx} * bytes;
      for (std::uint32_t dx = 0; dx < h; ++dx) {
        const std::uint32_t sy = landscape ? dx : h - 1 - dx;
        std::memcpy(dstRow + std::size_t{dx} * bytes, column + (h - 1 - sy) * srcStride, bytes);
      }
    } else {
      for (std::uint32_t dx = 0; dx < h; ++dx) {
        const std::uint32_t sy = landscape ? dx : h - 1 - dx;
        SetPixel(dstRow, dx, bitCount, GetPixel(src + (h - 1 - sy) * srcStride, sx, bitCount));
      }
    }
  }
  *width = h;
  *height = w;
  return true;
}

}  // namespace rastercodec
