// Tiling of a brush pattern: a pattern repeated side by side and below itself, bit-exactly,
// into a tile bitmap's rows before the tile is stretched to device resolution.
#pragma once

#include <windows.h>

#include <cstdint>

namespace patterntile {

// Bytes of one DIB row: ((width x bits + 31) / 32) x 4.
inline uint32_t Stride(uint32_t width, uint32_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Fills tile (repeatX x width by repeatY x height pixels, rows Stride(repeatX x width, bits)
// apart) from the pattern (width x height, rows Stride(width, bits) apart): each pattern
// row's width x bits bits repeatX times side by side, most significant bit first, then that
// band of rows copied below itself. The tile's padding bits stay as they were.
void Fill(const BYTE* pattern, uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t repeatX,
          uint32_t repeatY, BYTE* tile);

}  // namespace patterntile
