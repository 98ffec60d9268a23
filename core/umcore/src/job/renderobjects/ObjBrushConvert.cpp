// Conversion of a brush pattern to its target's format: tiled, stretched and made into the
// pattern brush.
#include <cstddef>
#include <cstring>

#include "job/ObjBrush.h"
#include "job/PatternTile.h"
#include "umcore/ApiObjBitmap.h"

namespace {

// Colour-table entries of a DIB of 8 bits or fewer: biClrUsed, or all of the format when 0.
uint32_t TableEntries(const BITMAPINFOHEADER& header) {
  uint32_t bits = header.biBitCount;
  if (bits > 8) return 0;
  uint32_t all = 1u << bits;
  return header.biClrUsed && header.biClrUsed < all ? header.biClrUsed : all;
}

// Exchanges the first and third byte of every pixel of 24-bit rows: a brush's pattern DIB holds
// its pixels blue first, as GDI reads it, the job's 24-bit bitmaps (which the stretch draws
// between) red first.
void ExchangeRedBlue24(BYTE* bits, uint32_t width, uint32_t rows) {
  const uint32_t stride = patterntile::Stride(width, 24);
  for (uint32_t y = 0; y < rows; ++y)
    for (BYTE* p = bits + size_t{y} * stride; p < bits + size_t{y} * stride + 3 * size_t{width}; p += 3) {
      const BYTE first = p[0];
      p[0] = p[2];
      p[2] = first;
    }
}

}  // namespace

bool CObjBrush::ConvertPattern(CApiObjBitmap* tile, CApiObjBitmap* result, int32_t scaleX, int32_t scaleY,
                               int32_t repeatX, int32_t repeatY, const StretchFn& stretch) {
  if (!m_patternDib || !m_target || !tile || !result || !stretch) return false;
  if (scaleX < 1 || scaleY < 1 || repeatX < 1 || repeatY < 1) return false;
  BITMAPINFOHEADER* target = m_target->GetInfoHeader();
  const BITMAPINFOHEADER pattern = *m_patternDib;
  if (!target || pattern.biWidth <= 0 || pattern.biHeight <= 0) return false;
  uint64_t tileWidth = uint64_t(repeatX) * pattern.biWidth, tileHeight = uint64_t(repeatY) * pattern.biHeight;
  uint64_t resultWidth = tileWidth * scaleX, resultHeight = tileHeight * scaleY;
  // A brush cell stays a cell: sizes that would not fit a bitmap are refused.
  if (resultWidth > 0x10000 || resultHeight > 0x10000 || uint64_t(pattern.biBitCount) * tileWidth > 0x100000)
    return false;

  tile->Reset(uint32_t(tileWidth), uint32_t(tileHeight), pattern.biBitCount, 1);
  result->Reset(uint32_t(resultWidth), uint32_t(resultHeight), target->biBitCount, 1);
  if (pattern.biBitCount <= 8)
    if (const RGBQUAD* table = GetPatternColorTable()) {
      uint32_t entries = PatternTableBytes() / sizeof(RGBQUAD);
      if (entries > 256) entries = 256;
      std::memcpy(tile->GetColorTable(), table, entries * sizeof(RGBQUAD));
      tile->GetInfoHeader()->biClrUsed = entries;
    }
  uint32_t targetColors = TableEntries(*target);
  if (targetColors) {
    std::memcpy(result->GetColorTable(), m_target->GetColorTable(), targetColors * sizeof(RGBQUAD));
    result->GetInfoHeader()->biClrUsed = targetColors;
  }
  tile->CreateDib(nullptr);
  result->CreateDib(nullptr);
  BYTE* tileBits = tile->GetBits();
  if (!tileBits || !result->GetBits()) return false;

  uint32_t patternImage = patterntile::Stride(pattern.biWidth, pattern.biBitCount) * uint32_t(pattern.biHeight);
  if (repeatX == 1 && repeatY == 1)
    std::memcpy(tileBits, GetPatternBits(), patternImage);
  else
    patterntile::Fill(GetPatternBits(), pattern.biWidth, pattern.biHeight, pattern.biBitCount, repeatX, repeatY,
                      tileBits);
  if (pattern.biBitCount == 24) ExchangeRedBlue24(tileBits, uint32_t(tileWidth), uint32_t(tileHeight));
  if (!stretch(tile, result)) return false;

  const BITMAPINFOHEADER& out = *result->GetInfoHeader();
  uint32_t outImage = patterntile::Stride(uint32_t(out.biWidth), out.biBitCount) *
                      uint32_t(out.biHeight < 0 ? -out.biHeight : out.biHeight);
  // The target's colour table, or its three colour masks when it is BI_BITFIELDS.
  uint32_t tableBytes = out.biBitCount <= 8 ? targetColors * sizeof(RGBQUAD)
                        : target->biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD)
                                                                : 0;
  auto* dib = static_cast<BITMAPINFOHEADER*>(
      GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + tableBytes + outImage));
  if (!dib) return false;
  *dib = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), out.biWidth, out.biHeight, out.biPlanes, out.biBitCount,
                          target->biCompression, outImage, 0, 0, targetColors, 0};
  if (tableBytes) std::memcpy(dib + 1, m_target->GetColorTable(), tableBytes);
  BYTE* patternBits = reinterpret_cast<BYTE*>(dib + 1) + tableBytes;
  std::memcpy(patternBits, result->GetBits(), outImage);
  if (out.biBitCount == 24)
    ExchangeRedBlue24(patternBits, uint32_t(out.biWidth), uint32_t(out.biHeight < 0 ? -out.biHeight : out.biHeight));

  HBRUSH brush = CreateDIBPatternBrushPt(dib, m_target->GetColorUsage());
  if (!brush) {
    GlobalFree(dib);
    return false;
  }
  FreePatternDib();
  m_patternDib = dib;
  m_patternUsage = DIB_RGB_COLORS;
  m_hPatternBrush = brush;
  m_logBrush = LOGBRUSH{BS_DIBPATTERNPT, 0, reinterpret_cast<ULONG_PTR>(dib)};
  m_flags |= kRealized | kScaled;
  return true;
}
