// The pixel buffer behind every bitmap: width, height, bits per pixel, row stride,
// row order and colour table, with access to pixels as raw values of the format.
//
// Raw pixel values: the palette index for 1, 4 and 8 bits per pixel; the 16-bit word for
// 16 (5-5-5); blue | green << 8 | red << 16 for 24 and 32 (the byte order in memory read
// as a little-endian number; the fourth byte of a 32-bit pixel is not part of the value).
// A 16- or 32-bit surface with colour masks (a BI_BITFIELDS DIB) has the whole little-endian
// word of its pixel as the raw value, and its colours where the masks say.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win/gdi.h"

namespace plat::gdi {

enum class RowAlign { Word = 2, Dword = 4 };

// Bytes of one row of `width` pixels of `bpp` bits, aligned as given; 0 when it overflows.
size_t RowBytes(int width, int bpp, RowAlign align);

// Where the red, green and blue bits of a 16- or 32-bit pixel are (BI_BITFIELDS). All zero:
// the format's own layout (5-5-5 for 16 bits, 8-8-8 for 32).
struct ColorMasks {
  uint32_t red = 0, green = 0, blue = 0;
  bool Given() const { return red || green || blue; }
  bool operator==(const ColorMasks&) const = default;
};

// Whether the masks are ones Windows accepts for a BI_BITFIELDS DIB of bpp bits: 16 or 32
// bits, each mask one contiguous run of set bits inside the pixel, no two masks sharing a bit.
bool ValidColorMasks(int bpp, const ColorMasks& masks);

class Surface {
 public:
  // Allocates zeroed pixel memory owned by the surface; null when the format is not one
  // of 1, 4, 8, 16, 24, 32 bits, a size is not positive, or memory runs out. A palette
  // format without a table gets black and white (1 bit) or a zeroed table.
  // Masks are kept for 16 and 32 bits when ValidColorMasks holds for them; a surface of
  // other masks is not made (null).
  static std::unique_ptr<Surface> Create(int width, int height, int bpp, RowAlign align, bool topDown,
                                         std::vector<RGBQUAD> table = {}, ColorMasks masks = {});
  // Describes pixel memory owned by the caller (a DIB passed in for drawing or copying).
  static std::unique_ptr<Surface> Wrap(BYTE* bits, int width, int height, int bpp, RowAlign align, bool topDown,
                                       std::vector<RGBQUAD> table, ColorMasks masks = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Bpp() const { return bpp_; }
  size_t Stride() const { return stride_; }
  bool TopDown() const { return topDown_; }
  bool IsMonochrome() const { return bpp_ == 1; }
  // First byte of pixel memory (the bottom row for a bottom-up surface).
  BYTE* Bits() const { return bits_; }
  size_t ByteSize() const { return stride_ * static_cast<size_t>(height_); }
  // Row y counted from the top.
  BYTE* Row(int y) const { return bits_ + stride_ * static_cast<size_t>(topDown_ ? y : height_ - 1 - y); }
  const std::vector<RGBQUAD>& Table() const { return table_; }
  // The colour masks; all zero for the format's own layout.
  const ColorMasks& Masks() const { return masks_; }

  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t raw);
  // The bits of a raw value that a raster operation may change.
  uint32_t ValueMask() const;
  COLORREF ToColor(uint32_t raw) const;
  // The raw value of the nearest colour the format holds.
  uint32_t FromColor(COLORREF color) const;

 private:
  Surface() = default;
  int width_ = 0, height_ = 0, bpp_ = 0;
  size_t stride_ = 0;
  bool topDown_ = true;
  std::vector<RGBQUAD> table_;
  ColorMasks masks_;
  std::unique_ptr<BYTE[]> owned_;
  BYTE* bits_ = nullptr;
};

// Whether a format is one the surfaces hold.
bool ValidBpp(int bpp);

}  // namespace plat::gdi
