// Drawing arithmetic the page description modules share: the settings' grey adjustment, the
// grey level of a colour, one-bit rows shifted by a bit offset, and the direction of a vector
// on the page, and the length of a cosmetic pen's dash.
#pragma once

#include <cstdint>

namespace pdlkit {

// The grey level 0-255 of 8-bit red, green and blue components: (5 R + 9 G + 2 B) / 16.
inline uint8_t GreyOf(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<uint8_t>((5 * red + 9 * green + 2 * blue) >> 4);
}

// A grey level after the settings' contrast (first, around the middle grey) and brightness
// (-100 to 100 each; 0 leaves the level as it is), clamped to 0-255 and truncated.
uint8_t AdjustGrey(uint8_t level, int32_t brightness, int32_t contrast);

// n bytes of a one-bit row moved left by offset bits (0-7) into out: every byte takes its low
// bits from the next source byte; the last of the n bytes is written only when m >= n.
void CopyBitsShifted(int offset, uint32_t n, uint32_t m, const uint8_t* source, uint8_t* out);

// The angle of the vector (dx, dy) in degrees 0-360, counted anticlockwise from the x axis on
// a page whose y grows downwards.
float VectorAngleDegrees(double dx, double dy);

// A cosmetic pen's style-array entry (style units) in device pixels at dpi dots per inch, as
// GDI draws it on this driver's surface: one unit is the style step of the driver's GDIINFO
// (StyleUnitPixels, umcore/ApiObjPen.h). Every language scales cosmetic dashes with it; the
// result is held to the int32 range.
int32_t CosmeticDashPixels(int32_t units, uint32_t dpi);

}  // namespace pdlkit
