// The sample conversions of CImage: GDI bitmap rows (padded to 4 bytes, blue-green-red
// pixels) into PDF image samples (unpadded rows, red-green-blue pixels), and the 1-bit mask
// of an image's white pixels. Rows keep their order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ByteBuffer.h"

namespace pdfimage {

// The bitmap as the drawing operations hand it: header, rows and colour table (or null).
struct Bitmap {
  const BITMAPINFOHEADER* header;
  const uint8_t* bits;
  const RGBQUAD* palette;
  // 24-bit pixels already in red-green-blue order (the job's bitmaps hold them so).
  bool rgbPixels = false;
};

// Bytes of one source row: width x bits rounded up to 4 bytes. 0 when that exceeds 2 GiB.
uint32_t SourceStride(uint32_t width, uint32_t bitsPerPixel);

// The 0.3 / 0.59 / 0.11 grey of a colour, truncated; computed in integers so white stays 255.
uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue);

// The samples are written straight into the end of the buffer given (an image's stream data),
// which a failed conversion may leave longer.
struct Samples {
  explicit Samples(CByteBuffer* into) : buffer(into) {}
  CByteBuffer* buffer;
  uint64_t size = 0;   // the bytes written
  bool color = false;  // some pixel's channels differ (never set by the grey conversion)
};

// 1, 2, 4 and 8 bits: the rows without their padding.
bool ConvertIndexed(const Bitmap& source, uint32_t width, uint32_t height, Samples* out);
// 24 bits: red, green, blue per pixel, each channel ORed with the option colour's.
bool Convert24(const Bitmap& source, uint32_t width, uint32_t height, COLORREF orColor, bool grey, Samples* out);
// 16 and 32 bits through channel masks: with BI_BITFIELDS the three masks (red, green, blue)
// in the colour table when one is given, else 5-5-5 for 16 bits and 8-8-8 for 32 bits.
bool ConvertMasked(const Bitmap& source, uint32_t width, uint32_t height, bool grey, Samples* out);

// The 1-bit mask of the white pixels of an 8- or 24-bit bitmap: a bit is 1 where the pixel
// is white (24 bits: all three bytes 255; 8 bits: the index of the first white entry of the
// colour table). Rows are padded to 4 bytes, the header says 1 bit and 2 colours, the palette
// is black and white. False (and nothing changed) for other depths, without a white entry,
// or without memory.
struct WhiteMask {
  BITMAPINFOHEADER header;
  std::vector<uint8_t> bits;
  RGBQUAD palette[2];
};
bool MakeWhiteMask(const Bitmap& source, uint32_t width, uint32_t height, WhiteMask* out);

}  // namespace pdfimage
