// The pen's colour test against its target and its realisation into GDI pens.
#include "job/ObjPen.h"
#include "job/RenderObjectJob.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"

namespace {

// Whether the colour is one of the entries of a palette target's colour table; true for
// a deeper target or none.
bool ColorInTable(COLORREF color, CApiObjBitmap* target) {
  if (!target) return true;
  const BITMAPINFOHEADER* header = target->GetInfoHeader();
  if (header->biBitCount > 8) return true;
  uint32_t count = header->biClrUsed ? header->biClrUsed : 1u << header->biBitCount;
  if (count > 256) count = 256;
  const RGBQUAD* table = target->GetColorTable();
  for (uint32_t i = 0; i < count; ++i) {
    if (GetRValue(color) == table[i].rgbRed && GetGValue(color) == table[i].rgbGreen &&
        GetBValue(color) == table[i].rgbBlue)
      return true;
  }
  return false;
}

// A brush that stands for a colour (not a realised-brush id) and is not realised yet is
// made a solid brush of that colour that failed the palette test, so that it dithers the
// colour for its target. A brush realised from a brush record keeps its pattern: other
// records of the page still paint with it.
void PrepareColorBrush(CApiObjBrush* brush, COLORREF color) {
  if (brush->IsRealized() || brush->IsPattern()) return;
  brush->SetPaletteMatch(false);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, color, 0};
}

}  // namespace

void CObjPen::SetColor(COLORREF color, CApiObjBitmap* target) {
  if (color == m_color && target == m_target) return;
  m_color = color;
  m_target = target;
  ReleaseBrush();
  DeleteHandle();
  m_flags &= ~kPlainColor;
  m_logBrush.lbColor = color;
  if (ColorInTable(color, target)) m_flags |= kPlainColor;
}

bool CObjPen::IsColorInPalette() {
  if (m_flags & kPaletteTested) return (m_flags & kPlainColor) != 0;
  if (!m_target || m_brush) return false;
  m_flags |= kPaletteTested;
  if (ColorInTable(m_color, m_target))
    m_flags |= kPlainColor;
  else
    m_flags &= ~kPlainColor;
  return (m_flags & kPlainColor) != 0;
}

HPEN CObjPen::Realize() {
  if (m_flags & kBlackPen) DeleteHandle();
  if (!m_hPen) MakeHandle();
  m_flags &= ~kBlackPen;
  return m_hPen;
}

void CObjPen::MakeHandle() {
  DeleteHandle();
  const int32_t* dashes = m_dashCount ? GetDashes() : nullptr;
  const DWORD dashCount = dashes ? m_dashCount : 0;
  if (!m_brush && (m_flags & kPlainColor)) {
    if (dashes || (m_style & PS_GEOMETRIC)) {
      if (m_width > 1) m_style |= PS_GEOMETRIC;
      m_hPen = ExtCreatePen(m_style & ~kRecordStyleBits, m_width, &m_logBrush, dashCount,
                            reinterpret_cast<const DWORD*>(dashes));
    } else {
      m_hPen = CreatePen(static_cast<int>(m_style & ~kRecordStyleBits), static_cast<int>(m_width), m_color);
    }
    return;
  }
  if (!m_brush) {
    CApiObjBrush* pooled = renderjob::FindBrushObject(m_owner, m_color, m_target);
    if (!pooled) return;
    SetBrush(pooled, false);
  }
  PrepareColorBrush(m_brush, m_color);
  m_brush->GetHandle();
  const LOGBRUSH brush = *m_brush->GetLogBrush();
  m_style |= PS_GEOMETRIC;
  m_hPen = ExtCreatePen(m_style & ~kRecordStyleBits, m_width, &brush, 0, nullptr);
}

HPEN CObjPen::GetBlackPen() {
  if (m_hPen && !(m_flags & kBlackPen)) DeleteHandle();
  if (!m_hPen) {
    const int32_t* dashes = m_dashCount ? GetDashes() : nullptr;
    if (dashes || m_style != 0) {
      m_style |= PS_GEOMETRIC;
      const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
      m_hPen = ExtCreatePen(m_style & ~kRecordStyleBits, m_width, &black, dashes ? m_dashCount : 0,
                            reinterpret_cast<const DWORD*>(dashes));
    } else {
      m_hPen = CreatePen(static_cast<int>(m_style), static_cast<int>(m_width), RGB(0, 0, 0));
    }
  }
  m_flags |= kBlackPen;
  return m_hPen;
}

CApiObjBrush* CObjPen::GetSolidBrush() {
  if ((m_flags & kPlainColor) || !m_owner) return nullptr;
  CApiObjBrush* pooled = renderjob::FindBrushObject(m_owner, m_color, m_target);
  if (!pooled) return nullptr;
  SetBrush(pooled, false);
  if (!pooled->IsPattern()) *pooled->GetLogBrush() = LOGBRUSH{BS_SOLID, m_color, 0};
  return pooled;
}
