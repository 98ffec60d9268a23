/*
 * Turns the rows of a Windows bitmap into the packed samples of a PDF image, and can make a 1-bit
 * mask of a bitmap's white pixels. CImage::SetImageData picks one converter by bit count. That
 * converter works out the padded source stride, takes room in the stream's buffer through Take,
 * and fills it row by row without padding. The 16-, 24- and 32-bit converters write three bytes
 * per pixel, red first, and set the samples' color flag when they find colour. MakeWhiteMask runs
 * before them, and its result can replace the source bitmap. The callers must have checked width,
 * height and compression.
 */
#include "PdfImagePixels.h"

#include <bit>
#include <cstring>
#include <new>

#include "printerdata/DebugMessage.h"

namespace pdfimage {

namespace {

// The largest signed 32-bit value. Sizes are computed in 64 bits and compared with this before
// they are narrowed to uint32_t.
constexpr uint64_t kMaxBytes = 0x7FFFFFFFu;

// A channel mask as shift and scale: value = ((v & mask) >> shift) * 255 / max.
struct Channel {
  uint32_t mask, shift, max;
};

// For the mask 0x7C00 the shift is 10, five bits are set and max is 31. A zero mask gets max 1, so
// Scale divides by 1 and yields 0 for that channel. The shift by width is done in 64 bits because
// a full mask has width 32.
Channel MakeChannel(uint32_t mask) {
  if (mask == 0) return {0, 0, 1};
  uint32_t shift = static_cast<uint32_t>(std::countr_zero(mask));
  uint32_t width = static_cast<uint32_t>(std::popcount(mask));
  return {mask, shift, static_cast<uint32_t>((uint64_t{1} << width) - 1)};
}

// Stretches a channel to 0..255, rounding down: with max 31, a value of 16 gives 4080 / 31 = 131
// and 31 gives 255. The product is 64-bit because a wide channel times 255 would overflow 32 bits.
uint8_t Scale(uint32_t value, const Channel& c) {
  return static_cast<uint8_t>(uint64_t{(value & c.mask) >> c.shift} * 255 / c.max);
}

bool Reserve(std::vector<uint8_t>* data, uint64_t n) {
  if (n == 0 || n > kMaxBytes) return false;
  try {
    data->resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("CImage::SetImageData", "out of memory for the image's samples");
    return false;
  }
  return true;
}

// Room for the n bytes of the samples at the end of their buffer; null without it.
uint8_t* Take(Samples* out, uint64_t n) {
  // The size is set only once the room exists, because SetImageData takes it as the stream's
  // length.
  if (n == 0 || n > kMaxBytes || !out->buffer) return nullptr;
  uint8_t* room = out->buffer->Extend(static_cast<uint32_t>(n));
  if (!room) {
    debugmsg::Failure("CImage::SetImageData", "out of memory for the image's samples");
    return nullptr;
  }
  out->size = n;
  return room;
}

}  // namespace

// Bitmap rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, so (120 +
// 31) / 32 * 4 = 16 bytes. A result of 0 means the row is too large, and the callers must test for
// it.
uint32_t SourceStride(uint32_t width, uint32_t bitsPerPixel) {
  uint64_t stride = (uint64_t{width} * bitsPerPixel + 31) / 32 * 4;
  return stride > kMaxBytes ? 0 : static_cast<uint32_t>(stride);
}

// The weights add up to 100, so white stays 255 and equal components keep their value. Pure red
// gives 7650 / 100 = 76.
uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((30u * red + 59u * green + 11u * blue) / 100u);
}

// The indices stay packed as they are; only the row padding goes. A 1-bit row of 10 pixels has a
// stride of 4 bytes, of which 2 are kept.
bool ConvertIndexed(const Bitmap& source, uint32_t width, uint32_t height, Samples* out) {
  uint32_t bitsPerPixel = source.header->biBitCount;
  uint32_t stride = SourceStride(width, bitsPerPixel);
  uint64_t row = (uint64_t{width} * bitsPerPixel + 7) / 8;
  uint8_t* to = stride == 0 ? nullptr : Take(out, row * height);
  if (!to) return false;
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(to + y * row, source.bits + uint64_t{y} * stride, static_cast<size_t>(row));
  return true;
}

bool Convert24(const Bitmap& source, uint32_t width, uint32_t height, COLORREF orColor, bool grey, Samples* out) {
  uint32_t stride = SourceStride(width, 24);
  uint8_t* to = stride == 0 ? nullptr : Take(out, uint64_t{width} * height * 3);
  if (!to) return false;
  const uint8_t orRed = GetRValue(orColor), orGreen = GetGValue(orColor), orBlue = GetBValue(orColor);
  if (!grey && orColor != 0 && (orRed != orGreen || orGreen != orBlue)) out->color = true;
  // Red sits at offset 2 in a bitmap's usual blue-green-red order and at 0 when rgbPixels is set.
  // Blue is at 2 - redAt, the opposite end, so one loop serves both orders.
  const uint32_t redAt = source.rgbPixels ? 0 : 2;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = source.bits + uint64_t{y} * stride;
    for (uint32_t x = 0; x < width; ++x, from += 3, to += 3) {
      const uint8_t red = from[redAt] | orRed, green = from[1] | orGreen, blue = from[2 - redAt] | orBlue;
      if (grey) {
        // Grey is still written as three equal bytes, since SetImageData declares these images as
        // DeviceRGB whether or not they are grey.
        to[0] = to[1] = to[2] = GreyOf(red, green, blue);
        continue;
      }
      if (orColor == 0 && !out->color && (red != green || green != blue)) out->color = true;
      to[0] = red;
      to[1] = green;
      to[2] = blue;
    }
  }
  return true;
}

bool ConvertMasked(const Bitmap& source, uint32_t width, uint32_t height, bool grey, Samples* out) {
  const uint32_t bitsPerPixel = source.header->biBitCount;
  // The layout used when the bitmap brings no masks: five bits per channel in 16-bit pixels, eight
  // in 32-bit ones.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitsPerPixel == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  // With BI_BITFIELDS the palette pointer leads to three 32-bit masks for red, green and blue, not
  // to colours.
  if (source.header->biCompression == BI_BITFIELDS && source.palette) std::memcpy(masks, source.palette, sizeof masks);
  const Channel red = MakeChannel(masks[0]), green = MakeChannel(masks[1]), blue = MakeChannel(masks[2]);

  uint32_t stride = SourceStride(width, bitsPerPixel);
  uint8_t* to = stride == 0 ? nullptr : Take(out, uint64_t{width} * height * 3);
  if (!to) return false;
  const uint32_t step = bitsPerPixel / 8;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = source.bits + uint64_t{y} * stride;
    for (uint32_t x = 0; x < width; ++x, from += step, to += 3) {
      uint32_t v = from[0] | from[1] << 8;
      if (step == 4) v |= static_cast<uint32_t>(from[2]) << 16 | static_cast<uint32_t>(from[3]) << 24;
      uint8_t r = Scale(v, red), g = Scale(v, green), b = Scale(v, blue);
      if (grey) {
        to[0] = to[1] = to[2] = GreyOf(r, g, b);
        continue;
      }
      // A 16-bit pixel of zero has three zero components, so it can skip the comparison. Once
      // colour is found no further pixel is compared.
      if (!out->color && (step == 4 || v != 0) && (r != g || g != b)) out->color = true;
      to[0] = r;
      to[1] = g;
      to[2] = b;
    }
  }
  return true;
}

bool MakeWhiteMask(const Bitmap& source, uint32_t width, uint32_t height, WhiteMask* out) {
  const uint32_t bitsPerPixel = source.header->biBitCount;
  int whiteIndex = -1;
  if (bitsPerPixel == 8) {
    if (!source.palette) return false;
    uint32_t entries = source.header->biClrUsed == 0 || source.header->biClrUsed > 256 ? 256 : source.header->biClrUsed;
    for (uint32_t i = 0; i < entries && whiteIndex < 0; ++i) {
      const RGBQUAD& e = source.palette[i];
      if (e.rgbBlue == 255 && e.rgbGreen == 255 && e.rgbRed == 255) whiteIndex = static_cast<int>(i);
    }
    // Without a white entry there is nothing to mask, and SetImageData goes on with the original
    // bitmap.
    if (whiteIndex < 0) return false;
  } else if (bitsPerPixel != 24) {
    return false;
  }

  const uint32_t sourceStride = SourceStride(width, bitsPerPixel), maskStride = SourceStride(width, 1);
  std::vector<uint8_t> bits;
  if (sourceStride == 0 || maskStride == 0 || !Reserve(&bits, uint64_t{maskStride} * height)) return false;
  std::memset(bits.data(), 0, bits.size());
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = source.bits + uint64_t{y} * sourceStride;
    uint8_t* to = bits.data() + uint64_t{y} * maskStride;
    for (uint32_t x = 0; x < width; ++x) {
      bool white = bitsPerPixel == 24 ? from[3 * x] == 255 && from[3 * x + 1] == 255 && from[3 * x + 2] == 255
                                      : from[x] == whiteIndex;
      // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
      if (white) to[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  out->header = *source.header;
  out->header.biBitCount = 1;
  out->header.biCompression = BI_RGB;
  // Two colours used, not 0, makes SetImageData treat the mask as an indexed image with the
  // palette below; 0 would select DeviceGray.
  out->header.biClrUsed = 2;
  // The size must be read before the vector is moved away on the next line.
  out->header.biSizeImage = static_cast<DWORD>(bits.size());
  out->bits = std::move(bits);
  out->palette[0] = RGBQUAD{0, 0, 0, 0};
  out->palette[1] = RGBQUAD{255, 255, 255, 0};
  return true;
}

}  // namespace pdfimage
