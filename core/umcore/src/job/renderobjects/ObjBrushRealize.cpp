// Palette test and realisation of a brush into GDI brushes for its target bitmap.
#include <cstring>

#include "job/BrushTables.h"
#include "job/ObjBrush.h"
#include "umcore/ApiObjBitmap.h"

namespace {

uint32_t TargetDepth(BITMAPINFOHEADER& header) { return uint32_t{header.biBitCount} * header.biPlanes; }

// The entry of a colour table nearest to a grey level (the first of equals); without a table
// the indices are levels from black (0) to white (the last index).
uint32_t NearestEntry(const RGBQUAD* table, uint32_t count, int level) {
  if (!table) return level ? count - 1 : 0;
  uint32_t best = 0;
  int bestDistance = 3 * 255 * 255 + 1;
  for (uint32_t i = 0; i < count; ++i) {
    const int r = table[i].rgbRed - level, g = table[i].rgbGreen - level, b = table[i].rgbBlue - level;
    const int distance = r * r + g * g + b * b;
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

}  // namespace

bool CObjBrush::IsColorInPalette() {
  if (m_flags & kPaletteTested) return (m_flags & kInPalette) != 0;
  if (!m_target) return true;  // nothing to test against: the brush is taken as it is
  m_flags |= kPaletteTested;
  BITMAPINFOHEADER* header = m_target->GetInfoHeader();
  if (IsSolid() && header && header->biBitCount <= 8) {
    uint32_t count = header->biClrUsed ? header->biClrUsed : (1u << header->biBitCount);
    if (count > 256) count = 256;
    const RGBQUAD* table = m_target->GetColorTable();
    COLORREF color = m_logBrush.lbColor;
    bool found = false;
    for (uint32_t i = 0; table && i < count && !found; ++i)
      found = table[i].rgbRed == GetRValue(color) && table[i].rgbGreen == GetGValue(color) &&
              table[i].rgbBlue == GetBValue(color);
    if (!found) {
      m_flags &= ~kInPalette;
      return false;
    }
  }
  m_flags |= kInPalette;
  return true;
}

HBRUSH CObjBrush::GetHandle() {
  if (m_hBrush) return m_hBrush;
  if (m_hPatternBrush) return m_hPatternBrush;
  if (!m_target) return nullptr;
  if (!IsSolid() || IsColorInPalette()) return RealizeIndirect();
  return RealizeDithered();
}

HBRUSH CObjBrush::RealizeIndirect() {
  switch (m_logBrush.lbStyle) {
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN8X8:
      if (!m_patternDib) return nullptr;
      m_logBrush.lbHatch = reinterpret_cast<ULONG_PTR>(m_patternDib);
      break;
    case BS_HATCHED:
      BuildHatchPattern(m_patternWidth, m_patternHeight, true, 1, 1);
      break;
    default:
      break;
  }
  m_hBrush = CreateBrushIndirect(&m_logBrush);
  if (!m_hBrush) return nullptr;
  m_flags |= kRealized;
  return m_hBrush;
}

HBRUSH CObjBrush::RealizeDithered() {
  BITMAPINFOHEADER* target = m_target->GetInfoHeader();
  if (!target) return nullptr;
  uint32_t depth = TargetDepth(*target);
  if (depth >= 9 || depth == 0) {
    HBRUSH brush = RealizeIndirect();
    m_hPatternBrush = m_hBrush;
    m_hBrush = nullptr;
    return brush;
  }
  if (m_patternWidth <= 0 || m_patternHeight <= 0) return nullptr;
  FreePatternDib();
  uint32_t colors = 1u << depth;
  uint32_t stride = ((depth * static_cast<uint32_t>(m_patternWidth) + 31) / 32) * 4;
  uint32_t image = stride * static_cast<uint32_t>(m_patternHeight);
  auto* dib = static_cast<BITMAPINFOHEADER*>(
      GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + image));
  if (!dib) return nullptr;
  *dib = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), m_patternWidth, m_patternHeight, target->biPlanes,
                          target->biBitCount, BI_RGB, image, 0, 0, colors, 0};
  m_patternDib = dib;
  m_patternUsage = DIB_RGB_COLORS;
  if (const RGBQUAD* table = m_target->GetColorTable())
    std::memcpy(dib + 1, table, colors * sizeof(RGBQUAD));
  BYTE* bits = reinterpret_cast<BYTE*>(dib + 1) + colors * sizeof(RGBQUAD);

  // One bit a pixel into the first byte of each of the 8 rows; a cell lower than 8 rows
  // gets only the rows it has.
  uint32_t grey = brushtables::Grey(m_logBrush.lbColor);
  int32_t rows = m_patternHeight < 8 ? m_patternHeight : 8;
  if (depth == 1) {
    for (int32_t r = 0; r < rows; ++r) {
      BYTE row = 0;
      for (int j = 0; j < 8; ++j)
        if (grey >= brushtables::kDither[r][j]) row |= static_cast<BYTE>(1u << j);
      bits[r * stride] = row;
    }
  } else {
    // A target of 2, 4 or 8 bits a pixel gets the same 8 x 8 cell in its own pixels: where
    // the one-bit cell has a 1 (the light dot) the entry nearest white, else the entry
    // nearest black. Its one-bit bits would read there as a few dark-grey columns.
    const uint32_t light = NearestEntry(m_target->GetColorTable(), colors, 255);
    const uint32_t dark = NearestEntry(m_target->GetColorTable(), colors, 0);
    const int32_t columns = m_patternWidth < 8 ? m_patternWidth : 8;
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t x = 0; x < columns; ++x) {
        const uint32_t value = grey >= brushtables::kDither[r][7 - x] ? light : dark;
        const uint32_t bit = static_cast<uint32_t>(x) * depth;
        bits[static_cast<uint32_t>(r) * stride + bit / 8] |= static_cast<BYTE>(value << (8 - depth - bit % 8));
      }
  }

  m_hPatternBrush = CreateDIBPatternBrushPt(dib, m_target->GetColorUsage());
  if (!m_hPatternBrush) return nullptr;
  m_flags |= kRealized;
  m_logBrush = LOGBRUSH{BS_DIBPATTERNPT, 0, reinterpret_cast<ULONG_PTR>(dib)};
  return m_hPatternBrush;
}
