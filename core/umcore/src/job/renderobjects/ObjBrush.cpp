#include "job/ObjBrush.h"

#include "umcore/ApiObjBitmap.h"

CObjBrush::CObjBrush(CApiPrintJob* owner) : m_owner(owner) {}

CObjBrush::~CObjBrush() {
  DeleteHandles();
  FreePatternDib();
}

void CObjBrush::DeleteHandles() {
  if (m_hBrush) DeleteObject(m_hBrush);
  if (m_hPatternBrush) DeleteObject(m_hPatternBrush);
  m_hBrush = nullptr;
  m_hPatternBrush = nullptr;
}

void CObjBrush::FreePatternDib() {
  if (m_patternDib) GlobalFree(m_patternDib);
  m_patternDib = nullptr;
}

void CObjBrush::ResetForReuse() {
  DeleteHandles();
  FreePatternDib();
  m_brushValue = 0;
  m_foreColor = 0;
  m_backColor = 0;
  m_target = nullptr;
  m_bandOffset = 0;
  m_flags &= ~(kResetMask & ~kRgbQuadOrder);
  m_patternWidth = 8;
  m_patternHeight = 8;
  m_origin = POINT{0, 0};
}

void CObjBrush::SetPatternSize(int32_t width, int32_t height) {
  m_patternWidth = width;
  m_patternHeight = height;
}

void CObjBrush::SetOrigin(int32_t x, int32_t y) {
  m_origin = POINT{x, y};
  if (m_hBrush) UnrealizeObject(m_hBrush);
  if (m_hPatternBrush) UnrealizeObject(m_hPatternBrush);
}

void CObjBrush::SetBandOffset(int32_t offset) {
  m_origin.y += offset - m_bandOffset;
  m_bandOffset = offset;
  if (m_hBrush) UnrealizeObject(m_hBrush);
  if (m_hPatternBrush) UnrealizeObject(m_hPatternBrush);
}

CApiObjBrush* CObjBrush::CopyFrom(CApiObjBrush* source) {
  DeleteHandles();
  FreePatternDib();
  if (!source || source == this) return this;
  if (auto* brush = dynamic_cast<CObjBrush*>(source)) {
    m_brushValue = brush->m_brushValue;
    m_patternWidth = brush->m_patternWidth;
    m_patternHeight = brush->m_patternHeight;
  }
  m_backColor = source->GetBackColor();
  m_target = source->GetTargetBitmap();
  m_logBrush = *source->GetLogBrush();
  m_origin = *source->GetOrigin();
  m_bandOffset = 0;
  m_flags &= ~(kPaletteTested | kInPalette);
  return this;
}

void CObjBrush::SetRgbQuadOrder(bool rgbQuad) {
  m_flags = rgbQuad ? (m_flags | kRgbQuadOrder) : (m_flags & ~kRgbQuadOrder);
}

void CObjBrush::SetPaletteMatch(bool found) {
  m_flags |= kPaletteTested;
  m_flags = found ? (m_flags | kInPalette) : (m_flags & ~kInPalette);
}

uint32_t CObjBrush::PatternTableBytes() const {
  if (!m_patternDib) return 0;
  uint32_t masks = m_patternDib->biCompression == BI_BITFIELDS && m_patternDib->biClrUsed == 0 ? 12 : 0;
  return masks + m_patternDib->biClrUsed * (m_patternUsage == DIB_PAL_COLORS ? 2 : 4);
}

RGBQUAD* CObjBrush::GetPatternColorTable() {
  if (!m_patternDib || m_patternDib->biClrUsed == 0) return nullptr;
  return reinterpret_cast<RGBQUAD*>(m_patternDib + 1);
}

BYTE* CObjBrush::GetPatternBits() {
  if (!m_patternDib) return nullptr;
  return reinterpret_cast<BYTE*>(m_patternDib + 1) + PatternTableBytes();
}

RGBQUAD* CObjBrush::GetPatternColors() {
  if (!m_patternDib) return nullptr;
  if (m_patternDib->biCompression == BI_BITFIELDS) return GetPatternColorTable();
  const RGBQUAD* table = GetPatternColorTable();
  if (!table) return nullptr;
  // Two-byte palette indexes are not colours: only whole 4-byte entries inside the table
  // are read, so no read runs past it.
  uint32_t count = PatternTableBytes() / 4;
  if (count > 256) count = 256;
  for (uint32_t i = 0; i < count; ++i) m_colorList[i] = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
  return reinterpret_cast<RGBQUAD*>(m_colorList);
}
