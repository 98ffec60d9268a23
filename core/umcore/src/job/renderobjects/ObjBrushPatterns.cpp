// The brush's pattern DIB: allocation, hatch and halftone drawing, and the conversion of
// a pattern to the target's format.
#include <cstring>

#include "job/BrushTables.h"
#include "job/ObjBrush.h"
#include "job/PatternStretchOp.h"
#include "job/RenderObjectJob.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiRenderFilter.h"

namespace {

void ClearPixel(BYTE* bits, uint32_t stride, int32_t x, int32_t y) {
  bits[static_cast<uint32_t>(y) * stride + static_cast<uint32_t>(x) / 8] &= static_cast<BYTE>(~(0x80u >> (x % 8)));
}

bool OnHatch(uint32_t style, int32_t size, int32_t x, int32_t y) {
  int32_t t = size * 3 / 16;
  int32_t h = t / 2;
  int32_t m = size / 2;
  switch (style) {
    case HS_HORIZONTAL: return y >= m - h && y <= m + h;
    case HS_VERTICAL: return x >= m - h && x <= m + h;
    case HS_FDIAGONAL: return (x - h + size + y) % size > size - t - 1;
    case HS_BDIAGONAL: return (x + h + size - y) % size < t;
    case HS_CROSS: return OnHatch(HS_HORIZONTAL, size, x, y) || OnHatch(HS_VERTICAL, size, x, y);
    default: return OnHatch(HS_FDIAGONAL, size, x, y) || OnHatch(HS_BDIAGONAL, size, x, y);
  }
}

void WriteTableEntry(void* at, COLORREF color, bool rgbQuad) {
  uint32_t value = rgbQuad ? (GetBValue(color) | GetGValue(color) << 8 | GetRValue(color) << 16) : color;
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

BITMAPINFO* CObjBrush::AllocPatternDib(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                                       uint32_t colorUsage) {
  if (m_patternDib) return GetPatternDib();
  if (bitsPerPixel <= 0 || planes <= 0) return nullptr;
  uint64_t depth = uint64_t(bitsPerPixel) * uint64_t(planes);
  // A pattern is a brush cell: refuse sizes and depths no DIB pattern has, so the sums
  // below cannot wrap.
  if (width <= 0 || height <= 0 || width > 0x10000 || height > 0x10000 || depth == 0 || depth > 32) return nullptr;
  uint32_t colors = depth <= 8 ? 1u << depth : 0;
  uint64_t stride = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
  uint64_t image = stride * static_cast<uint64_t>(height);
  if (image > (uint64_t{1} << 28)) return nullptr;
  uint32_t entry = colorUsage == DIB_PAL_COLORS ? 2 : 4;
  auto* dib = static_cast<BITMAPINFOHEADER*>(
      GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + colors * entry + static_cast<size_t>(image)));
  if (!dib) return nullptr;
  *dib = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, static_cast<WORD>(planes),
                          static_cast<WORD>(bitsPerPixel), BI_RGB, static_cast<DWORD>(image), 0, 0, colors, 0};
  m_patternDib = dib;
  m_patternUsage = colorUsage;
  m_logBrush = LOGBRUSH{BS_DIBPATTERNPT, colorUsage, reinterpret_cast<ULONG_PTR>(dib)};
  return GetPatternDib();
}

bool CObjBrush::BuildHatchPattern(int32_t size, int32_t height, bool convert, int32_t repeatX, int32_t repeatY) {
  uint32_t style = static_cast<uint32_t>(m_logBrush.lbHatch);
  if (m_logBrush.lbStyle != BS_HATCHED || m_logBrush.lbHatch > HS_DIAGCROSS || (m_flags & kRealized)) return false;
  COLORREF hatchColor = m_logBrush.lbColor;
  m_flags = (m_flags & ~kHatchStyleMask) | kHatchBuilt | (style << kHatchStyleShift);
  if (!AllocPatternDib(size, height, 1, 1, DIB_RGB_COLORS)) return false;
  BITMAPINFOHEADER* dib = m_patternDib;
  BYTE* table = reinterpret_cast<BYTE*>(dib + 1);
  bool rgbQuad = (m_flags & kRgbQuadOrder) != 0;
  if (PatternTableBytes() >= 8) {
    WriteTableEntry(table, hatchColor, rgbQuad);
    WriteTableEntry(table + 4, m_backColor, rgbQuad);
  }
  m_patternWidth = dib->biWidth;
  m_patternHeight = dib->biHeight;
  BYTE* bits = GetPatternBits();
  std::memset(bits, 0xFF, dib->biSizeImage);
  // The hatch is drawn on a size x size square; a DIB of fewer rows or columns (a shorter
  // height, or a DIB made before) gets only the pixels it has.
  uint32_t stride = dib->biSizeImage / static_cast<uint32_t>(dib->biHeight);
  int32_t rows = dib->biHeight < size ? dib->biHeight : size;
  int32_t columns = dib->biWidth < size ? dib->biWidth : size;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x)
      if (OnHatch(style, size, x, y)) ClearPixel(bits, stride, x, y);
  if (convert) CreatePatternBrush(1, 1, repeatX, repeatY);
  m_flags |= kRealized;
  return true;
}

bool CObjBrush::BuildHalftonePattern(int32_t width, int32_t height, int32_t planes, int32_t bitsPerPixel,
                                     uint32_t colorUsage) {
  if (!IsSolid() || (m_flags & kRealized)) return false;
  // The matrix has 256 cells: a larger pattern would read past it.
  if (width <= 0 || height <= 0 || width * height > 256) return false;
  COLORREF fore = m_logBrush.lbColor;
  if (!AllocPatternDib(width, height, bitsPerPixel, planes, colorUsage)) return false;
  BITMAPINFOHEADER* dib = m_patternDib;
  uint32_t entries[2] = {fore, m_backColor};
  if (fore < m_backColor) {
    entries[0] = 0xFFFFFF;
    entries[1] = 0;
  } else if (fore > m_backColor) {
    entries[0] = 0;
    entries[1] = 0xFFFFFF;
  }
  // Only as much as the table holds: two 2-byte palette indexes of a DIB_PAL_COLORS table,
  // nothing for a format deeper than 8 bits.
  uint32_t tableBytes = PatternTableBytes();
  std::memcpy(dib + 1, entries, tableBytes < 8 ? tableBytes : 8);
  m_patternWidth = width;
  m_patternHeight = height;
  uint32_t level = brushtables::kToneCurve[brushtables::Grey(fore)];
  uint32_t rowBytes = (static_cast<uint32_t>(width) + 7) / 8;
  uint32_t stride = (rowBytes + 3) / 4 * 4;
  BYTE* bits = GetPatternBits();
  for (int32_t y = 0; y < height; ++y) {
    BYTE* row = bits + static_cast<uint32_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x)
      if (level >= brushtables::kHalftone[y * width + x]) row[x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
  }
  m_flags |= kRealized;
  return true;
}

void CObjBrush::CreatePatternBrush(int32_t scaleX, int32_t scaleY, int32_t repeatX, int32_t repeatY) {
  if (!IsPattern() || !m_patternDib || scaleX < 1 || scaleY < 1 || repeatX < 1 || repeatY < 1) return;
  DeleteHandles();
  // Without a render filter or a target the pattern stays unchanged, and the next
  // GetHandle makes an indirect brush of it.
  CApiRenderFilter* filter = renderjob::GetRenderFilter(m_owner);
  if (!filter || !m_target) return;
  CApiObjBitmap* tile = renderjob::CreateUnpooledBitmap(m_owner);
  CApiObjBitmap* result = renderjob::CreateUnpooledBitmap(m_owner);
  if (tile && result)
    ConvertPattern(tile, result, scaleX, scaleY, repeatX, repeatY, [filter](CApiObjBitmap* from, CApiObjBitmap* to) {
      StretchBltOp op = PatternStretchOp(from, to);
      // A stretch the filter did not draw would leave an empty result: keep the pattern.
      return filter->RenderStretchBlt(&op, 0) == 1;
    });
  delete tile;
  delete result;
}
