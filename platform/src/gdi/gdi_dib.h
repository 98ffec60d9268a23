// Device-independent bitmaps handed in or out by callers: reading a BITMAPINFO and
// copying pixels between surfaces of any two formats through their colours.
#pragma once

#include <memory>
#include <vector>

#include "gdi/gdi_surface.h"

namespace plat::gdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // absolute
  int bpp = 0;
  bool topDown = false;
  std::vector<RGBQUAD> table;  // entries for 1, 4 and 8 bits per pixel
  ColorMasks masks;            // BI_BITFIELDS: the three masks
  size_t stride = 0;           // rows aligned to 4 bytes
  // Bytes of the description before the pixels of a packed DIB: the header, the masks that
  // follow a BITMAPINFOHEADER and the colour table.
  size_t headerBytes = 0;
};

// Reads an uncompressed DIB description with an RGB colour table: BI_RGB, or BI_BITFIELDS
// of 16 or 32 bits with its red, green and blue masks (after a BITMAPINFOHEADER, inside a
// longer header; at byte 40 either way) where ValidColorMasks holds. False with
// ERROR_INVALID_PARAMETER for anything else.
bool ReadDibFormat(const BITMAPINFO* info, UINT usage, DibFormat& out);

// Copies `count` pixels of row sy from column sx to row dy from column dx, converting
// through RGB (a palette format takes its nearest entry). The caller clips.
void CopyRow(const Surface& src, int sx, int sy, Surface& dst, int dx, int dy, int count);

}  // namespace plat::gdi
