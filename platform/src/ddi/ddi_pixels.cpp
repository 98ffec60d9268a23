/*
 * Reads and writes single pixels in a bitmap surface's scan lines. ViewOf checks a SURFOBJ and
 * fills a PixelView, whose Get and Set then find the row and pick out the bits by depth. Neither
 * checks its coordinates, so x and y must lie inside the view's width and height.
 */
#include "ddi/ddi_pixels.h"

#include <cstdint>
#include <cstdlib>

namespace plat::ddi {

int BitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

size_t DibStride(LONG width, int bpp) {
  if (width <= 0 || bpp <= 0) return 0;
  // The 64-bit product cannot wrap, and adding 31 rounds up to whole 32-bit words: 5 pixels of 24
  // bits are 120 bits, so 4 words, 16 bytes.
  uint64_t bytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 31) / 32 * 4;
  return bytes > 0x7FFFFFFFu ? 0 : static_cast<size_t>(bytes);
}

bool ViewOf(const SURFOBJ& so, PixelView& view) {
  int bpp = BitsPerPixel(so.iBitmapFormat);
  if (so.iType != STYPE_BITMAP || bpp == 0 || !so.pvScan0 || so.sizlBitmap.cx <= 0 || so.sizlBitmap.cy <= 0)
    return false;
  uint64_t rowBits = static_cast<uint64_t>(so.sizlBitmap.cx) * static_cast<uint64_t>(bpp);
  // A negative lDelta means rows run upwards in memory, so its magnitude is compared, in bits: 10
  // pixels of 1 bit do not fit a 1-byte stride.
  if (static_cast<uint64_t>(std::llabs(so.lDelta)) * 8 < rowBits) return false;
  view.scan0 = static_cast<BYTE*>(so.pvScan0);
  view.delta = so.lDelta;
  view.width = so.sizlBitmap.cx;
  view.height = so.sizlBitmap.cy;
  view.bpp = bpp;
  return true;
}

ULONG PixelView::Get(LONG x, LONG y) const {
  const BYTE* row = Row(y);
  switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[x];
    case 16: return static_cast<ULONG>(row[2 * x] | row[2 * x + 1] << 8);
    case 24: return static_cast<ULONG>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    case 32:
      return static_cast<ULONG>(row[4 * x]) | static_cast<ULONG>(row[4 * x + 1]) << 8 |
             static_cast<ULONG>(row[4 * x + 2]) << 16 | static_cast<ULONG>(row[4 * x + 3]) << 24;
    default: return 0;
  }
}

void PixelView::Set(LONG x, LONG y, ULONG raw) const {
  BYTE* row = Row(y);
  switch (bpp) {
    case 1: {
      BYTE bit = static_cast<BYTE>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((raw & 1u) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case 4: {
      BYTE& b = row[x >> 1];
      // Two pixels share the byte, the even one in the high half; the other pixel's half is kept.
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (raw & 0xF)) : static_cast<BYTE>((b & 0x0F) | (raw & 0xF) << 4);
      break;
    }
    case 8: row[x] = static_cast<BYTE>(raw); break;
    // Stores just the fourth byte; the 24-bit case adds the lower three, with bpp / 8 giving a
    // step of 4.
    case 32: row[4 * x + 3] = static_cast<BYTE>(raw >> 24); [[fallthrough]];
    case 24:
      row[(bpp / 8) * x] = static_cast<BYTE>(raw);
      row[(bpp / 8) * x + 1] = static_cast<BYTE>(raw >> 8);
      row[(bpp / 8) * x + 2] = static_cast<BYTE>(raw >> 16);
      break;
    case 16:
      row[2 * x] = static_cast<BYTE>(raw);
      row[2 * x + 1] = static_cast<BYTE>(raw >> 8);
      break;
    default: break;
  }
}

}  // namespace plat::ddi
