// Raster operations: BitBlt, StretchBlt, PatBlt, StretchDIBits and FillRect over the
// pixel buffers, with the colour conversions between monochrome and colour formats.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "gdi/gdi_dib.h"
#include "gdi/gdi_objects.h"

namespace plat::gdi {
namespace {

// Which operands a ROP3 index reads: each operand is a bit of the truth-table index
// (pattern 4, source 2, destination 1).
bool UsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }
bool UsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool UsesDest(uint8_t rop) { return ((rop >> 1) ^ rop) & 0x55; }

// Bit i of the ROP3 index is the result for pattern bit (i & 4), source bit (i & 2) and
// destination bit (i & 1), applied to every bit of the values at once.
uint32_t ApplyRop(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case 0x00:
      return 0;
    case 0x11:
      return ~(s | d);
    case 0x33:
      return ~s;
    case 0x44:
      return s & ~d;
    case 0x55:
      return ~d;
    case 0x5A:
      return p ^ d;
    case 0x66:
      return s ^ d;
    case 0x88:
      return s & d;
    case 0xBB:
      return ~s | d;
    case 0xC0:
      return p & s;
    case 0xCC:
      return s;
    case 0xEE:
      return s | d;
    case 0xF0:
      return p;
    case 0xFB:
      return p | ~s | d;
    case 0xFF:
      return ~0u;
    default: {
      uint32_t r = 0;
      for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      }
      return r;
    }
  }
}

// Turns source pixel values into destination pixel values by the rules of the blits. A DIB
// drawn from memory (byTable) carries its own colours: its pixels always go through RGB.
class Converter {
 public:
  Converter(const Surface& src, const DeviceContext& srcDc, const Surface& dst, const DeviceContext& dstDc,
            bool byTable)
      : src_(src), dst_(dst) {
    if (byTable) {
      mode_ = Mode::ByColor;
    } else if (src.IsMonochrome() && dst.IsMonochrome()) {
      mode_ = Mode::Same;
    } else if (src.IsMonochrome()) {
      mode_ = Mode::FromMono;
      zero_ = dst.FromColor(dstDc.state.textColor);
      one_ = dst.FromColor(dstDc.state.bkColor);
    } else if (dst.IsMonochrome()) {
      mode_ = Mode::ToMono;
      background_ = src.FromColor(srcDc.state.bkColor);
    } else if (src.Bpp() > 8 && src.Bpp() != 16 && dst.Bpp() > 8 && dst.Bpp() != 16) {
      mode_ = Mode::Same;  // 24 and 32 bits hold the same values
    } else {
      mode_ = Mode::ByColor;
    }
  }

  uint32_t operator()(uint32_t v) {
    switch (mode_) {
      case Mode::Same:
        return v;
      case Mode::FromMono:
        return v ? one_ : zero_;
      case Mode::ToMono:
        return v == background_ ? 1u : 0u;
      case Mode::ByColor:
        if (!cached_ || v != lastIn_) {
          lastIn_ = v;
          lastOut_ = dst_.FromColor(src_.ToColor(v));
          cached_ = true;
        }
        return lastOut_;
    }
    return v;
  }

 private:
  enum class Mode { Same, FromMono, ToMono, ByColor };
  const Surface& src_;
  const Surface& dst_;
  Mode mode_ = Mode::Same;
  uint32_t zero_ = 0, one_ = 0, background_ = 0;
  bool cached_ = false;
  uint32_t lastIn_ = 0, lastOut_ = 0;
};

// Source coordinate of each destination step along one axis: nearest sampling (the DDA
// k * sextent / extent) with a mirror when exactly one of the two extents is negative.
// `origin` and `extent` are the destination's, `sorigin` and `sextent` the source's (all
// device units); with clipSource, steps without a source pixel get -1.
struct Axis {
  int first = 0;            // first destination coordinate drawn
  std::vector<int> source;  // source coordinate of each destination coordinate from first
};

Axis MapAxis(int origin, int extent, int sorigin, int sextent, int limit, int slimit, bool clipSource) {
  Axis a;
  bool mirror = (extent < 0) != (sextent < 0);
  // A negative extent runs back from the origin, the origin's own pixel included.
  if (extent < 0) {
    origin += extent + 1;
    extent = -extent;
  }
  if (sextent < 0) {
    sorigin += sextent + 1;
    sextent = -sextent;
  }
  int begin = std::max(origin, 0);
  int end = std::min<int64_t>(static_cast<int64_t>(origin) + extent, limit);
  a.first = begin;
  for (int d = begin; d < end; ++d) {
    int64_t k = d - origin;
    int64_t m = k * sextent / extent;
    int s = static_cast<int>(sorigin + (mirror ? sextent - 1 - m : m));
    if (clipSource && (s < 0 || s >= slimit)) s = -1;
    a.source.push_back(s);
  }
  return a;
}

// Whether device pixel (x, y) lies on the lines of a hatch: one-pixel lines eight pixels
// apart, aligned to the device origin.
bool OnHatchLine(ULONG_PTR style, int x, int y) {
  const int u = x & 7, v = y & 7;
  switch (style) {
    case HS_HORIZONTAL: return v == 4;
    case HS_VERTICAL: return u == 4;
    case HS_FDIAGONAL: return u == v;            // down from left to right
    case HS_BDIAGONAL: return ((u + v) & 7) == 7;  // up from left to right
    case HS_CROSS: return u == 4 || v == 4;
    default: return u == v || ((u + v) & 7) == 7;  // HS_DIAGCROSS
  }
}

// The pattern of a blit as destination pixel values: a solid colour, a hatch in the brush's
// colour with the DC's background colour between its lines (left as they are in TRANSPARENT
// background mode), or the pixels of a DIB pattern brush tiled from the device origin in their
// own colours.
struct Pattern {
  bool hatched = false;
  bool opaque = true;
  ULONG_PTR style = 0;
  uint32_t fore = 0, back = 0;
  std::unique_ptr<Surface> tile;
  std::vector<uint32_t> tileValues;  // the tile's pixels as destination values, rows from the top
  // False where the pattern leaves the destination as it is.
  bool At(int x, int y, uint32_t& value) const {
    if (tile) {
      const int w = tile->Width(), h = tile->Height();
      value = tileValues[size_t(((y % h) + h) % h) * size_t(w) + size_t(((x % w) + w) % w)];
      return true;
    }
    if (!hatched || OnHatchLine(style, x, y)) {
      value = fore;
      return true;
    }
    value = back;
    return opaque;
  }
};

// The tile of a DIB pattern brush (its packed DIB) in the destination's values; false when the
// DIB does not read.
bool MakeTile(const Brush& brush, const Surface& dst, Pattern& pattern) {
  DibFormat f;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(brush.pattern.data());
  if (brush.pattern.size() < sizeof(BITMAPINFOHEADER) || !ReadDibFormat(info, DIB_RGB_COLORS, f)) return false;
  auto* bits = const_cast<BYTE*>(brush.pattern.data()) + f.headerBytes;
  if (f.headerBytes + f.stride * static_cast<size_t>(f.height) > brush.pattern.size()) return false;
  pattern.tile = Surface::Wrap(bits, f.width, f.height, f.bpp, RowAlign::Dword, f.topDown, f.table, f.masks);
  if (!pattern.tile) return false;
  pattern.tileValues.resize(size_t(f.width) * size_t(f.height));
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      pattern.tileValues[size_t(y) * size_t(f.width) + size_t(x)] = dst.FromColor(pattern.tile->ToColor(pattern.tile->Get(x, y)));
  return true;
}

// The brush as a pattern of the destination; false when it paints nothing.
bool MakePattern(const Brush& brush, const DeviceContext& dc, const Surface& dst, Pattern& pattern) {
  if (brush.log.lbStyle == BS_DIBPATTERNPT) return brush.log.lbColor == DIB_RGB_COLORS && MakeTile(brush, dst, pattern);
  if (brush.log.lbStyle != BS_SOLID && brush.log.lbStyle != BS_HATCHED) return false;
  pattern.hatched = brush.log.lbStyle == BS_HATCHED;
  pattern.style = brush.log.lbHatch;
  pattern.fore = dst.FromColor(brush.log.lbColor);
  pattern.back = dst.FromColor(dc.state.bkColor);
  pattern.opaque = dc.state.bkMode != TRANSPARENT;
  return true;
}

// The blit of all the entry points: device rectangles, source optional; `brush` replaces
// the DC's brush as the pattern when given; `byTable` as for Converter.
bool Blit(DeviceContext& dstDc, int x, int y, int w, int h, DeviceContext* srcDc, int sx, int sy, int sw, int sh,
          DWORD ropCode, const Brush* brush, bool byTable = false) {
  uint8_t rop = static_cast<uint8_t>((ropCode >> 16) & 0xFF);
  Surface& dst = dstDc.Target();
  bool needSource = UsesSource(rop);
  if (needSource && !srcDc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  Pattern pattern;
  const bool usesPattern = UsesPattern(rop);
  if (usesPattern && !MakePattern(brush ? *brush : *dstDc.state.brush, dstDc, dst, pattern)) return true;
  if (w == 0 || h == 0 || (needSource && (sw == 0 || sh == 0))) return true;
  const Surface* src = needSource ? &srcDc->Target() : nullptr;
  if (!needSource) {
    sw = w;
    sh = h;
  }
  Axis ax = MapAxis(x, w, sx, sw, dst.Width(), src ? src->Width() : 0, needSource);
  Axis ay = MapAxis(y, h, sy, sh, dst.Height(), src ? src->Height() : 0, needSource);
  if (ax.source.empty() || ay.source.empty()) return true;

  const uint32_t mask = dst.ValueMask();
  const bool readDest = UsesDest(rop);
  // One value for every pixel (a solid colour copied, BLACKNESS, WHITENESS: neither source
  // nor destination read, the pattern solid or unused) over whole bytes: the first row pixel
  // by pixel, each row after it a copy of that row's bytes (a pixel's bytes depend on its
  // value alone).
  if (!src && !readDest && !pattern.tile && !pattern.hatched && dst.Bpp() >= 8) {
    const uint32_t value = ApplyRop(rop, usesPattern ? pattern.fore : 0, 0, 0) & mask;
    const size_t bytes = static_cast<size_t>(dst.Bpp() / 8);
    const size_t from = static_cast<size_t>(ax.first) * bytes, length = ax.source.size() * bytes;
    for (size_t i = 0; i < ax.source.size(); ++i) dst.Set(ax.first + static_cast<int>(i), ay.first, value);
    const BYTE* first = dst.Row(ay.first) + from;
    for (size_t j = 1; j < ay.source.size(); ++j)
      std::memcpy(dst.Row(ay.first + static_cast<int>(j)) + from, first, length);
    return true;
  }
  std::vector<uint32_t> row(ax.source.size());
  std::vector<int> rows(ay.source.size());
  for (size_t j = 0; j < rows.size(); ++j) rows[j] = static_cast<int>(j);
  // Drawing a surface onto itself: read each source row before it is overwritten.
  if (src == &dst && !ay.source.empty() && ay.source.front() < ay.first) std::reverse(rows.begin(), rows.end());
  std::vector<std::vector<uint32_t>> copied;
  bool overlapStretch = src == &dst && (sw != w || sh != h);
  if (overlapStretch) {
    // A stretch onto itself reads the whole source first.
    copied.resize(ay.source.size());
    for (size_t j = 0; j < ay.source.size(); ++j) {
      copied[j].resize(ax.source.size());
      for (size_t i = 0; i < ax.source.size(); ++i)
        if (ay.source[j] >= 0 && ax.source[i] >= 0) copied[j][i] = src->Get(ax.source[i], ay.source[j]);
    }
  }
  std::optional<Converter> convert;
  if (src) convert.emplace(*src, *srcDc, dst, dstDc, byTable);
  // A copy (SRCCOPY) from another surface of the same 24 or 32-bit format without a stretch or
  // a mirror, every pixel of the row having its source: row by row as bytes, a 32-bit pixel's
  // top byte cleared as Set clears it.
  const bool plainCopy = src && src != &dst && rop == 0xCC && !byTable && sw == w && sh == h && w > 0 && h > 0 &&
                         src->Bpp() == dst.Bpp() && (dst.Bpp() == 24 || dst.Bpp() == 32) &&
                         !src->Masks().Given() && !dst.Masks().Given() && ax.source.front() >= 0 &&
                         ax.source.back() >= 0;
  std::vector<bool> have(ax.source.size());
  for (int j : rows) {
    int sy0 = ay.source[static_cast<size_t>(j)];
    if (needSource && sy0 < 0) continue;
    int dy = ay.first + j;
    if (plainCopy) {
      const size_t n = ax.source.size();
      const BYTE* from = src->Row(sy0) + static_cast<size_t>(ax.source.front()) * (dst.Bpp() / 8);
      BYTE* to = dst.Row(dy) + static_cast<size_t>(ax.first) * (dst.Bpp() / 8);
      std::memcpy(to, from, n * (dst.Bpp() / 8));
      if (dst.Bpp() == 32)
        for (size_t i = 0; i < n; ++i) to[4 * i + 3] = 0;
      continue;
    }
    if (src) {
      for (size_t i = 0; i < ax.source.size(); ++i) {
        have[i] = ax.source[i] >= 0;
        if (have[i])
          row[i] = (*convert)(overlapStretch ? copied[static_cast<size_t>(j)][i] : src->Get(ax.source[i], sy0));
      }
    }
    for (size_t i = 0; i < ax.source.size(); ++i) {
      if (src && !have[i]) continue;
      int dx = ax.first + static_cast<int>(i);
      uint32_t p = 0;
      if (usesPattern && !pattern.At(dx, dy, p)) continue;
      uint32_t d = readDest ? dst.Get(dx, dy) : 0;
      dst.Set(dx, dy, ApplyRop(rop, p, src ? row[i] : 0, d) & mask);
    }
  }
  return true;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// A blit into a mirrored DC: its logical rectangle runs to the left of the device origin
// pixel, and its source is mirrored with it unless the DC preserves bitmap orientation.
void MirrorDestination(const DeviceContext& dc, int& x, int& width) {
  if (!dc.Mirrored()) return;
  if (dc.layout & LAYOUT_BITMAPORIENTATIONPRESERVED) x -= width - 1;
  else width = -width;
}

}  // namespace

extern "C" {

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth,
                       int sheight, DWORD rop) {
  auto dst = FindDc(dest);
  if (!dst) return FALSE;
  std::shared_ptr<DeviceContext> src;
  if (source && !(src = FindDc(source))) return FALSE;
  POINT d = dst->ToDevice(x, y);
  POINT s = src ? src->ToDevice(sx, sy) : POINT{0, 0};
  MirrorDestination(*dst, d.x, width);
  if (src && src->Mirrored()) swidth = -swidth;
  return Blit(*dst, d.x, d.y, width, height, src.get(), s.x, s.y, swidth, sheight, rop, nullptr) ? TRUE : FALSE;
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (UsesSource(static_cast<uint8_t>((rop >> 16) & 0xFF))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StretchBlt(hdc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = Find<Brush>(brush);
  if (!dc || !rect || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  POINT d{dc->DeviceSpan(rect->left, rect->right).first, dc->ToDevice(rect->left, rect->top).y};
  Blit(*dc, d.x, d.y, rect->right - rect->left, rect->bottom - rect->top, nullptr, 0, 0, 0, 0, PATCOPY, b.get());
  return 1;
}

int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  DibFormat f;
  if (!bits || !ReadDibFormat(info, usage, f)) return 0;
  // The DIB becomes the source of a memory DC of its own.
  DeviceContext srcDc;
  srcDc.memory = true;
  srcDc.state.bitmap = std::make_shared<Bitmap>();
  srcDc.state.bitmap->surface = Surface::Wrap(static_cast<BYTE*>(const_cast<void*>(bits)), f.width, f.height, f.bpp,
                                              RowAlign::Dword, f.topDown, f.table, f.masks);
  srcDc.state.brush = std::static_pointer_cast<Brush>(Stock(WHITE_BRUSH));
  if (!srcDc.state.bitmap->surface) return 0;
  // The source rectangle of a bottom-up DIB is measured from its bottom row.
  if (!f.topDown) sy = f.height - sy - sheight;
  POINT d = dc->ToDevice(x, y);
  MirrorDestination(*dc, d.x, width);
  if (!Blit(*dc, d.x, d.y, width, height, &srcDc, sx, sy, swidth, sheight, rop, nullptr, true)) return 0;
  return sheight < 0 ? -sheight : sheight;
}

}  // extern "C"
