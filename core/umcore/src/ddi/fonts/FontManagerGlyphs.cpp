// The font manager's glyphs: buffer size estimates, glyphs from GetGlyphOutline with their
// fallbacks, and glyphs or whole texts drawn through a 1-bit bitmap section and cropped to
// their ink.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ddi/FontManager.h"

namespace {

constexpr uint32_t kGdiError = static_cast<uint32_t>(GDI_ERROR);
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
constexpr uint32_t kSpareBytes = 100;
constexpr uint8_t kBackground = 0xFF;
constexpr float kPi = 3.1415926535f;

// Bytes of a 1-bit row of `width` pixels padded to 4 bytes.
uint32_t RowBytes(uint32_t width) { return ((width + 31) >> 5) << 2; }

// An angle in tenths of a degree, in radians.
float Radians(int32_t tenths) { return static_cast<float>(tenths) * kPi / 1800.0f; }

// GDI may size a bitmap for one pixel less than the black box it reports; the box is then
// narrowed to the bitmap.
void CheckBlackBox(uint32_t answer, GLYPHMETRICS& gm) {
  uint32_t width = gm.gmBlackBoxX;
  uint64_t full = static_cast<uint64_t>(RowBytes(width)) * gm.gmBlackBoxY;
  uint64_t narrower = static_cast<uint64_t>(((width + 30) >> 5) << 2) * gm.gmBlackBoxY;
  if (answer != full && answer == narrower && width > 0) gm.gmBlackBoxX = width - 1;
}

uint32_t Clamp(uint64_t size) { return size >= kGdiError ? kGdiError - 1 : static_cast<uint32_t>(size); }

}  // namespace

// What DrawThroughSection draws: the codes, the box measures and how to draw them.
struct CFontManager::SectionJob {
  const WCHAR* text;
  uint32_t count;
  int32_t maxWidth;     // d: the width the box is made for
  int32_t ascent;       // a
  int32_t height;       // g
  int32_t advance;      // w: the cell increment before the escapement turn
  float rotatedMargin;  // the factor of the half diagonal in a turned box
  uint32_t options;     // ExtTextOutW options
  bool overstrike;      // three more draws one pixel right and down
};

bool CFontManager::EstimatedBox(const WCHAR* codes, int32_t count, bool terminated, int32_t& dx, int32_t& dy) {
  int32_t width = 0;
  for (int32_t i = 0; terminated ? codes[i] != 0 : i < count; ++i) {
    int32_t w = 0;
    if (GetAdvanceWidths(codes[i], codes[i], &w)) width = std::max(width, w);
  }
  int32_t maxWidth = 0, ascent = 0, height = 0;
  if (!CellMetrics(maxWidth, ascent, height)) return false;
  HDC dc = SelectFont();
  if (!dc) return false;
  POINT corners[2] = {{0, 0}, {width, height}};
  if (!LPtoDP(dc, corners, 2)) return false;
  dx = std::abs(corners[1].x - corners[0].x);
  dy = std::abs(corners[1].y - corners[0].y);
  return true;
}

uint32_t CFontManager::LargestOutline(HDC dc, const WCHAR* codes, int32_t count, uint32_t format, const MAT2& matrix) {
  uint32_t largest = 0;
  for (int32_t i = 0; count < 0 ? codes[i] != 0 : i < count; ++i) {
    GLYPHMETRICS gm{};
    uint32_t size = GetGlyphOutlineW(dc, codes[i], format, &gm, 0, nullptr, &matrix);
    if (size != kGdiError) largest = std::max(largest, size);
  }
  return largest;
}

uint32_t CFontManager::GetMaxGlyphBufferSize(const WCHAR* codes, int32_t count, int32_t format) {
  if (count <= 0 || !codes) return 0;
  HDC dc = SelectFont();
  if (!dc) return 0;
  bool bold = HasFlag(kFontInfoSimulatedBold);
  uint32_t size = 0;
  if (!IsTrueType() || (format == GGO_BITMAP && bold)) {
    int32_t dx = 0, dy = 0;
    if (!EstimatedBox(codes, count, false, dx, dy)) return 0;
    uint64_t estimate = static_cast<uint64_t>(dy) * RowBytes(static_cast<uint32_t>(dx)) * 2;
    if (bold) estimate *= 3;
    size = Clamp(estimate);
  } else {
    uint32_t gdiFormat = static_cast<uint32_t>(format) | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
    size = LargestOutline(dc, codes, count, gdiFormat, kIdentity);
  }
  return size != 0 && size != kGdiError ? Clamp(static_cast<uint64_t>(size) + kSpareBytes) : 0;
}

uint32_t CFontManager::GetMaxGlyphBufferSizeForText(const WCHAR* codes, const MAT2* matrix, int32_t format) {
  if (!codes) return 0;
  HDC dc = SelectFont();
  if (!dc) return 0;
  static const WCHAR kGlyphZero[2] = {0, 0};
  int32_t count = -1;
  if (codes[0] == 0) {
    // An empty run of glyph indices stands for glyph 0.
    if (!IsGlyphIndexText()) return 0;
    codes = kGlyphZero;
    count = 1;
  }
  uint32_t size = 0;
  if (IsTrueType()) {
    uint32_t gdiFormat = static_cast<uint32_t>(format) | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
    size = LargestOutline(dc, codes, count, gdiFormat, matrix ? *matrix : kIdentity);
  } else {
    int32_t dx = 0, dy = 0;
    if (!EstimatedBox(codes, count < 0 ? 0 : count, count < 0, dx, dy)) return 0;
    size = Clamp(static_cast<uint64_t>(dy) * RowBytes(static_cast<uint32_t>(dx)));
  }
  return size == kGdiError ? 0 : size;
}

uint32_t CFontManager::GetGlyph(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics, int32_t format) {
  if (!IsTrueType()) return RenderGlyphBitmap(code, buffer, size, metrics);
  HDC dc = SelectFont();
  if (!dc) return 0;
  GLYPHMETRICS local{};
  GLYPHMETRICS& gm = metrics ? *metrics : local;
  uint32_t gdiFormat = static_cast<uint32_t>(format) | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
  uint32_t answer = GetGlyphOutlineW(dc, code, gdiFormat, &gm, size, buffer, &kIdentity);
  if (answer == kGdiError) return kGdiError;
  // On a Traditional Chinese system the end-user-defined characters of a text font come
  // from the bitmap section, never from the outline.
  const FontInfo* info = m_pFont->GetFontInfo();
  if (GetACP() == 950 && info && info->charset != SYMBOL_CHARSET && code >= 0xE000 && code <= 0xF8FF)
    answer = kGdiError;
  if (answer != 0 && answer != kGdiError) {
    CheckBlackBox(answer, gm);
    return answer;
  }
  if (code != 0x20 && code != 3) return RenderGlyphBitmap(code, buffer, size, metrics);
  return answer;
}

uint32_t CFontManager::GetGlyphTransformed(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics,
                                           const MAT2* matrix, int32_t format) {
  if (!IsTrueType()) return RenderGlyphBitmap(code, buffer, size, metrics);
  HDC dc = SelectFont();
  if (!dc) return 0;
  GLYPHMETRICS local{};
  GLYPHMETRICS& gm = metrics ? *metrics : local;
  uint32_t gdiFormat = static_cast<uint32_t>(format) | (IsGlyphIndexText() ? GGO_GLYPH_INDEX : 0);
  uint32_t answer = GetGlyphOutlineW(dc, code, gdiFormat, &gm, size, buffer, matrix ? matrix : &kIdentity);
  if (answer != kGdiError) CheckBlackBox(answer, gm);
  return answer;
}

uint32_t CFontManager::RenderGlyphBitmap(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics) {
  int32_t maxWidth = 0, ascent = 0, height = 0;
  if (!CellMetrics(maxWidth, ascent, height)) return 0;
  if (!SelectFont()) return 0;
  int32_t advance = 0;
  GetAdvanceWidths(code, code, &advance);
  const DEVMODEW* devmode = m_pPrinterData->GetDevMode();
  WCHAR unit = code;
  SectionJob job{&unit,
                 1,
                 maxWidth,
                 ascent,
                 height,
                 advance,
                 1.2f,
                 IsGlyphIndexText() ? static_cast<uint32_t>(ETO_GLYPH_INDEX) : 0u,
                 devmode && devmode->dmYResolution > 1000 && !HasFlag(kFontInfoSimulatedBold)};
  return DrawThroughSection(job, buffer, size, metrics);
}

uint32_t CFontManager::RenderTextBitmap(const WCHAR* text, uint16_t count, void* buffer, uint32_t size,
                                        GLYPHMETRICS* metrics) {
  HDC dc = SelectFont();
  if (!dc || !text) return 0;
  SIZE extent{};
  if (!GetTextExtentPointW(dc, text, count, &extent)) return 0;
  const TEXTMETRICW* tm = GetTextMetricsWide();
  if (!tm) return 0;
  SectionJob job{text, count, extent.cx, tm->tmAscent, extent.cy, extent.cx, 1.05f, ETO_RTLREADING, false};
  return DrawThroughSection(job, buffer, size, metrics);
}

uint32_t CFontManager::DrawThroughSection(const SectionJob& job, void* buffer, uint32_t size, GLYPHMETRICS* metrics) {
  const FontInfo* info = m_pFont ? m_pFont->GetFontInfo() : nullptr;
  int32_t orientation = info ? info->orientation : 0;
  int32_t escapement = info ? info->escapement : 0;
  const int32_t d = job.maxWidth, a = job.ascent, g = job.height;
  int32_t x0 = 0, y0 = 0, width = 0, height = 0;
  POINT origin{};
  if (orientation != 0 && g != 0) {
    // A square big enough for the cell at any angle, the cell's top-left corner placed so
    // that the turned cell's centre is near the square's.
    float turn = Radians(orientation + 900);
    float t = std::atan(static_cast<float>(d) / static_cast<float>(g));
    float s = t + turn;
    float r =
        std::sqrt(static_cast<float>(d) * static_cast<float>(d) + static_cast<float>(g) * static_cast<float>(g)) / 2;
    auto radius = static_cast<int32_t>(r * job.rotatedMargin + 10);
    width = height = radius * 2 + 1;
    x0 = static_cast<int32_t>(static_cast<float>(radius) * (std::cos(s) + 1));
    y0 = static_cast<int32_t>(static_cast<float>(radius) * (1 - std::sin(s)));
    origin.x = static_cast<LONG>(static_cast<float>(a) * std::cos(turn) - static_cast<float>(x0));
    origin.y = static_cast<LONG>(static_cast<float>(y0) + static_cast<float>(a) * std::sin(turn));
  } else {
    int32_t margin = (d >> 2) + 1;
    x0 = margin;
    width = d + 2 * margin;
    height = g;
    origin = POINT{-margin, a};
  }
  if (width <= 0 || height <= 0) return 0;
  uint32_t rowBytes = RowBytes(static_cast<uint32_t>(width));
  uint64_t bytes = static_cast<uint64_t>(rowBytes) * static_cast<uint32_t>(height);
  if (bytes >= kGdiError) return 0;
  if (!buffer) return static_cast<uint32_t>(bytes);
  if (size < bytes) {
    rowBytes = (size / static_cast<uint32_t>(height)) & ~3u;
    width = static_cast<int32_t>(8 * rowBytes);
    bytes = static_cast<uint64_t>(rowBytes) * static_cast<uint32_t>(height);
  }
  // Less than one 4-byte row per bitmap row: nothing can be drawn.
  if (rowBytes == 0) return 0;

  GLYPHMETRICS gm{};
  gm.gmBlackBoxX = static_cast<UINT>(width);
  gm.gmBlackBoxY = static_cast<UINT>(height);
  gm.gmptGlyphOrigin = origin;
  if (escapement != 0) {
    float e = Radians(escapement);
    gm.gmCellIncX = static_cast<SHORT>(static_cast<int32_t>(static_cast<float>(job.advance) * std::cos(e)));
    gm.gmCellIncY = static_cast<SHORT>(static_cast<int32_t>(static_cast<float>(job.advance) * std::sin(e)));
  } else {
    gm.gmCellIncX = static_cast<SHORT>(job.advance);
  }

  HDC dc = SelectFont();
  if (!dc) return 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info1{{sizeof(BITMAPINFOHEADER), static_cast<LONG>(8 * rowBytes), -height, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
          {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}}};
  void* bits = nullptr;
  HBITMAP section =
      CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info1), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return 0;
  }
  HDC draw = CreateCompatibleDC(dc);
  if (!draw) {
    DeleteObject(section);
    return 0;
  }
  std::memset(bits, kBackground, bytes);
  HGDIOBJ oldBitmap = SelectObject(draw, section);
  HGDIOBJ oldFont = SelectObject(draw, m_hFont);
  ExtTextOutW(draw, x0, y0, job.options, nullptr, job.text, job.count, nullptr);
  if (job.overstrike) {
    // At high resolution a glyph drawn once comes out too thin: it is drawn three more
    // times one pixel right, down, and both.
    SetBkMode(draw, TRANSPARENT);
    ExtTextOutW(draw, x0, y0 + 1, job.options, nullptr, job.text, job.count, nullptr);
    ExtTextOutW(draw, x0 + 1, y0, job.options, nullptr, job.text, job.count, nullptr);
    ExtTextOutW(draw, x0 + 1, y0 + 1, job.options, nullptr, job.text, job.count, nullptr);
  }
  auto* out = static_cast<uint8_t*>(buffer);
  std::memcpy(out, bits, bytes);
  uint32_t cropped = GetInkBounds(out, rowBytes, static_cast<uint32_t>(height), &gm);
  for (uint32_t i = 0; i < cropped; ++i) out[i] = static_cast<uint8_t>(~out[i]);
  SelectObject(draw, oldFont);
  SelectObject(draw, oldBitmap);
  DeleteDC(draw);
  DeleteObject(section);
  if (metrics) *metrics = gm;
  return cropped;
}

uint32_t CFontManager::GetInkBounds(uint8_t* buffer, uint32_t rowBytes, uint32_t rows, GLYPHMETRICS* metrics) {
  if (!buffer || rows == 0 || rowBytes < 4 || rowBytes % 4 != 0) return 0;
  auto inkAt = [&](uint32_t row, uint32_t column) { return buffer[row * rowBytes + column] != kBackground; };
  auto rowHasInk = [&](uint32_t row) {
    for (uint32_t c = 0; c < rowBytes; ++c)
      if (inkAt(row, c)) return true;
    return false;
  };
  uint32_t r0 = 0;
  while (r0 < rows && !rowHasInk(r0)) ++r0;
  uint32_t r1 = 0, c0 = 0, c1 = 3;
  if (r0 == rows) {
    r0 = 0;
  } else {
    r1 = rows - 1;
    while (r1 > r0 && !rowHasInk(r1)) --r1;
    c0 = rowBytes - 1;
    c1 = 0;
    for (uint32_t r = r0; r <= r1; ++r)
      for (uint32_t c = 0; c < rowBytes; ++c)
        if (inkAt(r, c)) {
          c0 = std::min(c0, c);
          c1 = std::max(c1, c);
        }
  }
  uint32_t croppedRows = r1 - r0 + 1;
  uint32_t croppedBytes = (c1 - c0 + 4) & ~3u;
  // Every cropped byte lands at or before the byte it comes from, so the copy runs forwards
  // in place.
  for (uint32_t i = 0; i < croppedRows; ++i)
    for (uint32_t j = 0; j < croppedBytes; ++j) {
      uint32_t column = c0 + j;
      buffer[i * croppedBytes + j] = column < rowBytes ? buffer[(r0 + i) * rowBytes + column] : kBackground;
    }
  if (metrics) {
    metrics->gmBlackBoxX = 8 * (c1 - c0 + 1);
    metrics->gmBlackBoxY = croppedRows;
    metrics->gmptGlyphOrigin.x += static_cast<LONG>(8 * c0);
    metrics->gmptGlyphOrigin.y -= static_cast<LONG>(r0);
  }
  return croppedRows * croppedBytes;
}
