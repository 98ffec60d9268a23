// The threshold tables brushes draw their patterns with.
#pragma once

#include <cstdint>

namespace brushtables {

// 8 x 8 dither thresholds: a pixel is set when the colour's grey is at least its entry.
extern const uint8_t kDither[8][8];
// 256 halftone thresholds read row by row with the pattern width as the row length.
extern const uint8_t kHalftone[256];
// Tone curve from grey (0-255) to halftone level.
extern const uint8_t kToneCurve[256];

// (5 x red + 9 x green + 2 x blue) / 16 of a COLORREF, 0-255.
inline uint32_t Grey(uint32_t color) {
  return (5 * (color & 0xFF) + 9 * ((color >> 8) & 0xFF) + 2 * ((color >> 16) & 0xFF)) / 16;
}

}  // namespace brushtables
