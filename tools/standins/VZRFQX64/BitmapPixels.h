// Pixel access to a job bitmap's memory in any of its formats: 1, 4 and 8 bits per pixel
// through the colour table, 16 and 32 bits through their masks (BI_BITFIELDS) or the
// default layouts (5-5-5; B, G, R, x), 24 bits R, G, B as the job's 24-bit bitmaps hold them
// and B, G, R in a brush's pattern DIB, as GDI reads it (a colour table's entries are RGBQUADs,
// blue first). Rows are counted from the top
// whatever the row order in memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "umcore/ApiObjBitmap.h"

class BitmapPixels {
 public:
  // Null for a bitmap without pixels, without a size, compressed other than BI_RGB and
  // BI_BITFIELDS, of another bit count, or whose rows need more than its biSizeImage.
  static std::optional<BitmapPixels> Of(CApiObjBitmap* bitmap);
  // A packed DIB (header, colour table or masks, bits) as a brush pattern holds it; its
  // colour table in RGBQUADs.
  static std::optional<BitmapPixels> OfPackedDib(const void* dib);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Bpp() const { return bpp_; }
  // The bits of a raw value that belong to the pixel.
  uint32_t ValueMask() const { return bpp_ >= 32 ? 0xFFFFFFFFu : (1u << bpp_) - 1; }

  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t raw);
  // Row-wise access with the depth chosen once per row. Gather reads the raw values at
  // columns xs[0..n) of row y (each inside the row); ReadSpan and WriteSpan read and write
  // n pixels of row y from column x, leaving the bits of other pixels as they are.
  void Gather(int y, const int* xs, size_t n, uint32_t* out) const;
  void ReadSpan(int x, int y, size_t n, uint32_t* out) const;
  void WriteSpan(int x, int y, size_t n, const uint32_t* in);
  COLORREF ToColor(uint32_t raw) const;
  // The raw value of the nearest colour the format holds (for a palette the entry nearest
  // in RGB distance, the first of equals).
  uint32_t FromColor(COLORREF color) const;
  // Whether raw values mean the same colours in both formats, so they copy unchanged.
  bool SameFormat(const BitmapPixels& other) const;
  size_t ByteSize() const { return static_cast<size_t>(stride_) * static_cast<size_t>(height_); }
  BYTE* Bits() const { return bits_; }
  // The same format over other pixel memory of ByteSize() bytes.
  BitmapPixels Over(BYTE* bits) const {
    BitmapPixels p = *this;
    p.bits_ = bits;
    return p;
  }
  // The first byte of pixel (x, y) of a format of whole bytes (8 bits per pixel or more).
  BYTE* Address(int x, int y) const { return Row(y) + static_cast<size_t>(x) * (bpp_ / 8); }

 private:
  BitmapPixels() = default;
  // redFirst24: 24-bit pixels red first (a job bitmap), else blue first (a pattern DIB).
  static std::optional<BitmapPixels> Make(const BITMAPINFOHEADER& h, const void* table, BYTE* bits, bool redFirst24);
  BYTE* Row(int y) const;

  int width_ = 0, height_ = 0, bpp_ = 0;
  bool topDown_ = false;
  uint32_t stride_ = 0;
  BYTE* bits_ = nullptr;
  const RGBQUAD* table_ = nullptr;
  uint32_t tableSize_ = 0;
  uint32_t masks_[3] = {};  // red, green, blue for 16 and 32 bits
  int shifts_[3] = {}, widths_[3] = {};  // each mask's lowest bit and number of bits
};

// Answers the raw value of colours in one format, remembering the last one asked for.
class ColorConverter {
 public:
  ColorConverter(const BitmapPixels& from, const BitmapPixels& to) : from_(from), to_(to), same_(from.SameFormat(to)) {}
  uint32_t operator()(uint32_t raw) {
    if (same_) return raw;
    if (!cached_ || raw != in_) {
      in_ = raw;
      out_ = to_.FromColor(from_.ToColor(raw));
      cached_ = true;
    }
    return out_;
  }

 private:
  const BitmapPixels& from_;
  const BitmapPixels& to_;
  bool same_;
  bool cached_ = false;
  uint32_t in_ = 0, out_ = 0;
};
