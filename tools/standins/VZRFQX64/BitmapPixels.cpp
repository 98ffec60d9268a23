#include "BitmapPixels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

constexpr uint32_t kPixelsBitFields = 3;

// A channel of a masked pixel scaled to 8 bits (shift and width: the mask's lowest bit and
// its number of bits).
uint32_t Channel(uint32_t raw, uint32_t mask, int shift, int width) {
  if (!mask) return 0;
  const uint32_t v = (raw & mask) >> shift;
  if (width >= 8) return v >> (width - 8);
  // Repeats the high bits into the low ones, so that full scale stays 255.
  uint32_t out = 0;
  for (int filled = 0; filled < 8; filled += width) out = (out << width) | v;
  return (out >> (((8 + width - 1) / width) * width - 8)) & 0xFF;
}

uint32_t Unchannel(uint32_t value, uint32_t mask, int shift, int width) {
  if (!mask) return 0;
  const uint32_t v = width >= 8 ? value << (width - 8) : value >> (8 - width);
  return (v << shift) & mask;
}

}  // namespace

std::optional<BitmapPixels> BitmapPixels::Of(CApiObjBitmap* bitmap) {
  if (!bitmap || !bitmap->GetBits()) return std::nullopt;
  return Make(*bitmap->GetInfoHeader(), bitmap->GetColorTable(), bitmap->GetBits(), true);
}

std::optional<BitmapPixels> BitmapPixels::OfPackedDib(const void* dib) {
  if (!dib) return std::nullopt;
  const auto& h = *static_cast<const BITMAPINFOHEADER*>(dib);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount == 0) return std::nullopt;
  const auto* table = static_cast<const BYTE*>(dib) + h.biSize;
  size_t tableBytes = 0;
  if (h.biBitCount <= 8) {
    const uint32_t all = 1u << std::min<uint32_t>(h.biBitCount, 8);
    tableBytes = (h.biClrUsed && h.biClrUsed < all ? h.biClrUsed : all) * sizeof(RGBQUAD);
  } else if (h.biCompression == kPixelsBitFields) {
    tableBytes = 3 * sizeof(DWORD);
  }
  return Make(h, table, const_cast<BYTE*>(table + tableBytes), false);
}

std::optional<BitmapPixels> BitmapPixels::Make(const BITMAPINFOHEADER& h, const void* table, BYTE* bits,
                                               bool redFirst24) {
  const int bpp = h.biBitCount;
  if (!bits || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) return std::nullopt;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return std::nullopt;
  if (h.biCompression != BI_RGB && !(h.biCompression == kPixelsBitFields && (bpp == 16 || bpp == 32)))
    return std::nullopt;
  BitmapPixels p;
  p.width_ = h.biWidth;
  p.height_ = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  p.bpp_ = bpp;
  p.topDown_ = h.biHeight < 0;
  const uint64_t stride = (static_cast<uint64_t>(p.width_) * bpp + 31) / 32 * 4;
  // A header that describes more rows than the pixel memory holds (biSizeImage, when given)
  // is not read.
  if (h.biSizeImage && stride * static_cast<uint64_t>(p.height_) > h.biSizeImage) return std::nullopt;
  if (stride * static_cast<uint64_t>(p.height_) > (uint64_t{1} << 32)) return std::nullopt;
  p.stride_ = static_cast<uint32_t>(stride);
  p.bits_ = bits;
  if (bpp <= 8) {
    p.table_ = static_cast<const RGBQUAD*>(table);
    const uint32_t all = 1u << bpp;
    p.tableSize_ = h.biClrUsed && h.biClrUsed < all ? h.biClrUsed : all;
  } else if (h.biCompression == kPixelsBitFields) {
    std::memcpy(p.masks_, table, sizeof p.masks_);
  } else if (bpp == 16) {
    p.masks_[0] = 0x7C00, p.masks_[1] = 0x03E0, p.masks_[2] = 0x001F;
  } else if (bpp == 24 && redFirst24) {
    // The job's 24-bit bitmaps hold red first: the record stream turns GDI's blue, green, red
    // rows around, and every page description module reads them so.
    p.masks_[0] = 0x0000FF, p.masks_[1] = 0x00FF00, p.masks_[2] = 0xFF0000;
  } else {
    p.masks_[0] = 0xFF0000, p.masks_[1] = 0x00FF00, p.masks_[2] = 0x0000FF;
  }
  for (int i = 0; i < 3; ++i) {
    p.shifts_[i] = p.masks_[i] ? std::countr_zero(p.masks_[i]) : 0;
    p.widths_[i] = std::popcount(p.masks_[i]);
  }
  return p;
}

BYTE* BitmapPixels::Row(int y) const {
  return bits_ + static_cast<size_t>(stride_) * static_cast<size_t>(topDown_ ? y : height_ - 1 - y);
}

uint32_t BitmapPixels::Get(int x, int y) const {
  const BYTE* row = Row(y);
  switch (bpp_) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
      return v;
    }
  }
}

void BitmapPixels::Set(int x, int y, uint32_t raw) {
  BYTE* row = Row(y);
  switch (bpp_) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((raw & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      BYTE& b = row[x >> 1];
      b = static_cast<BYTE>((x & 1) ? (b & 0xF0) | (raw & 0x0F) : (b & 0x0F) | ((raw & 0x0F) << 4));
      break;
    }
    case 8: row[x] = static_cast<BYTE>(raw); break;
    case 16:
      row[2 * x] = static_cast<BYTE>(raw);
      row[2 * x + 1] = static_cast<BYTE>(raw >> 8);
      break;
    case 24:
      row[3 * x] = static_cast<BYTE>(raw);
      row[3 * x + 1] = static_cast<BYTE>(raw >> 8);
      row[3 * x + 2] = static_cast<BYTE>(raw >> 16);
      break;
    default: std::memcpy(row + 4 * static_cast<size_t>(x), &raw, 4); break;
  }
}

namespace {

template <int Bpp>
uint32_t Load(const BYTE* row, int x) {
  if constexpr (Bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  if constexpr (Bpp == 4) return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
  if constexpr (Bpp == 8) return row[x];
  if constexpr (Bpp == 16) return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
  if constexpr (Bpp == 24) {
    const BYTE* p = row + 3 * static_cast<size_t>(x);
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
  }
  if constexpr (Bpp == 32) {
    uint32_t v;
    std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
    return v;
  }
}

template <int Bpp>
void GatherAt(const BYTE* row, const int* xs, size_t n, uint32_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = Load<Bpp>(row, xs[i]);
}

template <int Bpp>
void ReadAt(const BYTE* row, int x, size_t n, uint32_t* out) {
  if constexpr (Bpp == 8) {
    for (size_t i = 0; i < n; ++i) out[i] = row[static_cast<size_t>(x) + i];
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = Load<Bpp>(row, x + static_cast<int>(i));
  }
}

template <int Bpp>
void WriteAt(BYTE* row, int x, size_t n, const uint32_t* in) {
  if constexpr (Bpp == 1) {
    for (size_t i = 0; i < n; ++i) {
      const int c = x + static_cast<int>(i);
      const BYTE bit = static_cast<BYTE>(0x80u >> (c & 7));
      row[c >> 3] = static_cast<BYTE>((in[i] & 1) ? row[c >> 3] | bit : row[c >> 3] & ~bit);
    }
  } else if constexpr (Bpp == 4) {
    for (size_t i = 0; i < n; ++i) {
      const int c = x + static_cast<int>(i);
      BYTE& b = row[c >> 1];
      b = static_cast<BYTE>((c & 1) ? (b & 0xF0) | (in[i] & 0x0F) : (b & 0x0F) | ((in[i] & 0x0F) << 4));
    }
  } else {
    BYTE* p = row + static_cast<size_t>(x) * (Bpp / 8);
    for (size_t i = 0; i < n; ++i, p += Bpp / 8) {
      p[0] = static_cast<BYTE>(in[i]);
      if constexpr (Bpp >= 16) p[1] = static_cast<BYTE>(in[i] >> 8);
      if constexpr (Bpp >= 24) p[2] = static_cast<BYTE>(in[i] >> 16);
      if constexpr (Bpp == 32) p[3] = static_cast<BYTE>(in[i] >> 24);
    }
  }
}

// Calls f with the depth as a compile-time constant.
template <class F>
void ByDepth(int bpp, F f) {
  switch (bpp) {
    case 1: f(std::integral_constant<int, 1>{}); break;
    case 4: f(std::integral_constant<int, 4>{}); break;
    case 8: f(std::integral_constant<int, 8>{}); break;
    case 16: f(std::integral_constant<int, 16>{}); break;
    case 24: f(std::integral_constant<int, 24>{}); break;
    default: f(std::integral_constant<int, 32>{}); break;
  }
}

}  // namespace

void BitmapPixels::Gather(int y, const int* xs, size_t n, uint32_t* out) const {
  const BYTE* row = Row(y);
  ByDepth(bpp_, [&](auto depth) { GatherAt<decltype(depth)::value>(row, xs, n, out); });
}

void BitmapPixels::ReadSpan(int x, int y, size_t n, uint32_t* out) const {
  const BYTE* row = Row(y);
  ByDepth(bpp_, [&](auto depth) { ReadAt<decltype(depth)::value>(row, x, n, out); });
}

void BitmapPixels::WriteSpan(int x, int y, size_t n, const uint32_t* in) {
  BYTE* row = Row(y);
  ByDepth(bpp_, [&](auto depth) { WriteAt<decltype(depth)::value>(row, x, n, in); });
}

COLORREF BitmapPixels::ToColor(uint32_t raw) const {
  if (bpp_ <= 8) {
    if (raw >= tableSize_) return RGB(0, 0, 0);
    const RGBQUAD& q = table_[raw];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return RGB(Channel(raw, masks_[0], shifts_[0], widths_[0]), Channel(raw, masks_[1], shifts_[1], widths_[1]),
             Channel(raw, masks_[2], shifts_[2], widths_[2]));
}

uint32_t BitmapPixels::FromColor(COLORREF color) const {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (bpp_ > 8)
    return Unchannel(r, masks_[0], shifts_[0], widths_[0]) | Unchannel(g, masks_[1], shifts_[1], widths_[1]) |
           Unchannel(b, masks_[2], shifts_[2], widths_[2]);
  uint32_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (uint32_t i = 0; i < tableSize_; ++i) {
    const int dr = table_[i].rgbRed - r, dg = table_[i].rgbGreen - g, db = table_[i].rgbBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

bool BitmapPixels::SameFormat(const BitmapPixels& other) const {
  if (bpp_ != other.bpp_) return false;
  if (bpp_ > 8) return std::memcmp(masks_, other.masks_, sizeof masks_) == 0;
  return tableSize_ == other.tableSize_ && std::memcmp(table_, other.table_, tableSize_ * sizeof(RGBQUAD)) == 0;
}
