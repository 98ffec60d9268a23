#include "RenderFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "umcore/ApiObjBitmap.h"

namespace {

constexpr uint32_t kBitFields = 3;  // BI_BITFIELDS: the colour table holds the R, G, B masks

bool HasMasks(uint32_t compression, const uint32_t* table, uint32_t red, uint32_t green, uint32_t blue) {
  return compression == kBitFields && table != nullptr && table[0] == red && table[1] == green && table[2] == blue;
}

}  // namespace

// 2: 5-6-5 pixels; 1: 5-5-5, the layout of 16-bit pixels without masks.
int CRenderFilter::GetPixelLayout16(uint32_t compression, const uint32_t* colourTable) {
  return HasMasks(compression, colourTable, 0xF800, 0x07E0, 0x001F) ? 2 : 1;
}

// 4: bytes R, G, B, x; 3: B, G, R, x, the layout of 32-bit pixels without masks.
int CRenderFilter::GetRgb32Layout(uint32_t compression, const uint32_t* colourTable) {
  return HasMasks(compression, colourTable, 0x000000FF, 0x0000FF00, 0x00FF0000) ? 4 : 3;
}

// The callers size the output for the encoder's bound (at least 1.5 x n bytes); a negative
// count is nothing to encode.
int CRenderFilter::EncodePackBits(const uint8_t* row, int n, uint8_t* out) {
  if (n <= 0 || row == nullptr || out == nullptr) return 0;
  const auto size = static_cast<std::size_t>(n);
  return static_cast<int>(rastercodec::EncodePackBits(row, size, out, rastercodec::PackBitsBound(size)).value_or(0));
}

int CRenderFilter::EncodeDeltaRow(const uint8_t* row, const uint8_t* seed, int n, uint8_t* out) {
  if (n <= 0 || row == nullptr || seed == nullptr || out == nullptr) return 0;
  const auto size = static_cast<std::size_t>(n);
  return static_cast<int>(
      rastercodec::EncodeDeltaRow(row, seed, size, out, rastercodec::DeltaRowBound(size)).value_or(0));
}

void CRenderFilter::Rotate(const uint8_t* source, uint32_t* width, uint32_t* height, uint32_t bitCount,
                           uint8_t* destination, int orientation) {
  if (source == nullptr || destination == nullptr || width == nullptr || height == nullptr) return;
  rastercodec::TurnQuarter(source, width, height, bitCount, destination, orientation);
}

// The factor is the share of quality given up: 0.2 asks for libjpeg quality 80.
void CRenderFilter::DctBegin(int width, int height, int components, const void*, const void*, const void*,
                             float factor, int, int, int) {
  dct_.width = width > 0 ? static_cast<uint32_t>(width) : 0;
  dct_.height = height > 0 ? static_cast<uint32_t>(height) : 0;
  dct_.components = components;
  const float quality = std::isfinite(factor) ? 100.0f * (1.0f - factor) : 80.0f;
  dct_.quality = static_cast<int>(std::lround(std::clamp(quality, 1.0f, 100.0f)));
}

// The output block holds 2 x length + 1280 bytes (the callers' contract); nothing is written
// past it, and 0 answers a failure or data that would not fit.
int CRenderFilter::DctEncode(const uint8_t* samples, int length, uint8_t* out) {
  if (length <= 0 || samples == nullptr || out == nullptr) return 0;
  const auto size = static_cast<std::size_t>(length);
  return static_cast<int>(rastercodec::EncodeDct(dct_, samples, size, out, 2 * size + 1280).value_or(0));
}

// A plain threshold: grey values from 128 up become white (bit 1). The grey-scale
// adjustments are not used by the stand-in.
int CRenderFilter::ConvertBand(BandConversion* block) {
  if (block == nullptr || block->source == nullptr || block->destination == nullptr || block->width <= 0 ||
      block->rows <= 0 || block->sourceBitsPerPixel != 8 || block->destinationBitsPerPixel != 1)
    return 0;
  const auto width = static_cast<std::size_t>(block->width);
  const std::size_t sourceStride = (width + 3) / 4 * 4;
  const std::size_t targetStride = (width + 31) / 32 * 4;
  for (std::size_t y = 0; y < static_cast<std::size_t>(block->rows); ++y) {
    const uint8_t* from = block->source + y * sourceStride;
    uint8_t* to = block->destination + y * targetStride;
    std::fill(to, to + targetStride, uint8_t{0});
    for (std::size_t x = 0; x < width; ++x)
      if (from[x] >= 128) to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80u >> (x % 8)));
  }
  return 1;
}

// The source rectangle in the bitmap's own depth, turned left to right for a negative
// destination width and upside down for a negative destination height; rows of
// ((width x bits + 31) / 32) x 4 bytes, bottom row first. Pixels outside the bitmap stay 0.
void CRenderFilter::MirrorCopy(int srcX, int srcY, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                               CApiObjBitmap* bitmap, uint8_t* out) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  const uint8_t* bits = bitmap ? bitmap->GetBits() : nullptr;
  if (!header || !bits || !out || srcWidth <= 0 || srcHeight <= 0 || header->biHeight <= 0) return;
  const int b = header->biBitCount;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return;
  const auto outStride = static_cast<size_t>((int64_t{srcWidth} * b + 31) / 32 * 4);
  const size_t stride = bitmap->GetStride();
  const int32_t bw = header->biWidth, bh = header->biHeight;
  std::memset(out, 0, outStride * static_cast<size_t>(srcHeight));
  auto getPixel = [&](const uint8_t* row, int x) -> uint32_t {
    if (b >= 8) {
      uint32_t v = 0;
      std::memcpy(&v, row + static_cast<size_t>(x) * static_cast<size_t>(b / 8), static_cast<size_t>(b / 8));
      return v;
    }
    const int perByte = 8 / b;
    return (row[x / perByte] >> (8 - b - (x % perByte) * b)) & ((1u << b) - 1);
  };
  auto putPixel = [&](uint8_t* row, int x, uint32_t v) {
    if (b >= 8) {
      std::memcpy(row + static_cast<size_t>(x) * static_cast<size_t>(b / 8), &v, static_cast<size_t>(b / 8));
      return;
    }
    const int perByte = 8 / b;
    row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (v << (8 - b - (x % perByte) * b)));
  };
  for (int i = 0; i < srcHeight; ++i) {
    const int sourceRow = srcY + (dstHeight < 0 ? srcHeight - 1 - i : i);  // image row from the top
    if (sourceRow < 0 || sourceRow >= bh) continue;
    const uint8_t* from = bits + stride * static_cast<size_t>(bh - 1 - sourceRow);
    uint8_t* to = out + outStride * static_cast<size_t>(srcHeight - 1 - i);
    for (int j = 0; j < srcWidth; ++j) {
      const int x = srcX + (dstWidth < 0 ? srcWidth - 1 - j : j);
      if (x >= 0 && x < bw) putPixel(to, j, getPixel(from, x));
    }
  }
}

// The GDI raster operation of a ROP2 mix: its ROP3 index in bits 16-23.
uint32_t CRenderFilter::MixToRop(uint32_t mix) {
  static constexpr uint8_t kRop3[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                        0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  const uint32_t m = mix & 0xFF;
  return uint32_t{m <= 16 ? kRop3[m] : uint8_t{0xF0}} << 16;
}

// One-bit rows only: target bit j is row bit offset + j for the count bits that lie inside the
// row's stride bytes.
void CRenderFilter::CopyBitsFromOffset(int bitCount, int offset, int count, const uint8_t* row, uint8_t* target,
                                       int stride) {
  if (bitCount != 1 || !row || !target || offset < 0 || count <= 0 || stride <= 0) return;
  const int64_t last = std::min<int64_t>(count, int64_t{stride} * 8 - offset);
  for (int64_t j = 0; j < last; ++j) {
    const int64_t bit = offset + j;
    const bool on = (row[bit / 8] >> (7 - bit % 8)) & 1;
    const auto mask = static_cast<uint8_t>(0x80u >> (j % 8));
    if (on)
      target[j / 8] = static_cast<uint8_t>(target[j / 8] | mask);
    else
      target[j / 8] = static_cast<uint8_t>(target[j / 8] & ~mask);
  }
}
