#include "job/PatternTile.h"

#include <cstring>

namespace patterntile {
namespace {

// Copies count bits from bit 0 of source to bit offset at of destination, MSB first.
void CopyBits(const BYTE* source, uint32_t count, BYTE* destination, uint32_t at) {
  if (at % 8 == 0 && count % 8 == 0) {
    std::memcpy(destination + at / 8, source, count / 8);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t to = at + i;
    BYTE mask = static_cast<BYTE>(0x80u >> (to % 8));
    if ((source[i / 8] >> (7 - i % 8)) & 1)
      destination[to / 8] |= mask;
    else
      destination[to / 8] &= static_cast<BYTE>(~mask);
  }
}

}  // namespace

void Fill(const BYTE* pattern, uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t repeatX,
          uint32_t repeatY, BYTE* tile) {
  uint32_t patternStride = Stride(width, bitsPerPixel);
  uint32_t tileStride = Stride(width * repeatX, bitsPerPixel);
  uint32_t rowBits = width * bitsPerPixel;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t k = 0; k < repeatX; ++k)
      CopyBits(pattern + y * patternStride, rowBits, tile + y * tileStride, k * rowBits);
  uint32_t band = tileStride * height;
  for (uint32_t b = 1; b < repeatY; ++b) std::memcpy(tile + b * band, tile, band);
}

}  // namespace patterntile
