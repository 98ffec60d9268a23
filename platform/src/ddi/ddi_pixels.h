// Raw pixel access to the scan lines a SURFOBJ describes (pvScan0, lDelta, format), for
// the engine services that draw into bitmap surfaces.
//
// Raw values are those of the format: the palette index for 1, 4 and 8 bits per pixel
// (1 and 4 bits packed most significant bits first), the 16-bit word for 16, and the
// little-endian reading of the pixel's bytes for 24 and 32.
#pragma once

#include <cstddef>

#include "win/winddi.h"

namespace plat::ddi {

// Bits per pixel of an uncompressed BMF_ format; 0 for any other.
int BitsPerPixel(ULONG format);

// Bytes of a DIB row of `width` pixels of `bpp` bits (rounded up to 4 bytes); 0 when it
// overflows or a value is not positive.
size_t DibStride(LONG width, int bpp);

struct PixelView {
  BYTE* scan0 = nullptr;
  LONG delta = 0;
  LONG width = 0;
  LONG height = 0;
  int bpp = 0;
  BYTE* Row(LONG y) const { return scan0 + static_cast<ptrdiff_t>(delta) * y; }
  ULONG Get(LONG x, LONG y) const;
  void Set(LONG x, LONG y, ULONG raw) const;
};

// Describes the scan lines of an uncompressed bitmap SURFOBJ; false when it has none
// (device surfaces, JPEG/PNG, no pvScan0) or its stride is shorter than a row.
bool ViewOf(const SURFOBJ& so, PixelView& view);

}  // namespace plat::ddi
