#include "job/PlugInFont.h"

#include <cstring>
#include <vector>

#include "sfnt/SfntCmap.h"
#include "sfnt/SfntTables.h"
#include "umcore/ApiPlugInFSHelper.h"

namespace {

constexpr LONG kTurnedEscapement = 2700;  // the text runs down: turned back by the glyph matrix
constexpr uint16_t kSegmentMappingFormat = 4;

BYTE CharsetOfCodePage(uint32_t codePage) {
  switch (codePage) {
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 949: return HANGEUL_CHARSET;
    case 1361: return JOHAB_CHARSET;
    default: return DEFAULT_CHARSET;
  }
}

// The ANSI code page is one whose bold faces are probed at regular weight.
bool IsEastAsianAnsiCodePage() {
  const BYTE charset = CharsetOfCodePage(GetACP());
  return charset == SHIFTJIS_CHARSET || charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET ||
         charset == HANGEUL_CHARSET;
}

}  // namespace

CPlugInFont::CPlugInFont(const DEVMODEW* devmode, const char* faceName, double pointSize, uint32_t style)
    : m_devmode(devmode), m_faceName(faceName), m_pointSize(pointSize), m_style(style) {}

void CPlugInFont::GetLogFont(LOGFONTA* font) const {
  std::memset(font, 0, sizeof *font);
  const double resolution = m_devmode ? m_devmode->dmPrintQuality : 0;
  font->lfHeight = -static_cast<LONG>(m_pointSize * resolution / 72.0 + 0.5);
  font->lfEscapement = font->lfOrientation = kTurnedEscapement;
  font->lfWeight = (m_style & kPlugInTextBold) ? FW_BOLD : FW_NORMAL;
  font->lfItalic = (m_style & kPlugInTextItalic) ? 1 : 0;
  font->lfCharSet = DEFAULT_CHARSET;
  font->lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // The face name comes from the plug-in: cut to the field, always terminated.
  if (m_faceName) std::strncpy(font->lfFaceName, m_faceName, sizeof font->lfFaceName - 1);
}

// The first Windows encoding record decides; only a segment-mapping subtable names a code page.
uint32_t CPlugInFont::CodePageOfCmap(const uint8_t* table, size_t size) {
  if (!table) return 0;
  const auto first = sfnt::FirstWindowsEncoding(sfnt::View(table, size));
  if (!first || first->format != kSegmentMappingFormat) return 0;
  switch (first->encoding) {
    case 2: return 932;
    case 3: return 936;
    case 4: return 950;
    case 5: return 949;
    case 6: return 1361;
    default: return 0;
  }
}

bool CPlugInFont::Create(HDC dc) {
  ReleaseFont();
  m_dc = dc;
  LOGFONTA font;
  GetLogFont(&font);
  const bool weightCapped = font.lfWeight > FW_NORMAL && IsEastAsianAnsiCodePage();
  if (weightCapped) font.lfWeight = FW_NORMAL;
  m_font = CreateFontIndirectA(&font);
  if (!m_font) return false;
  m_previous = SelectObject(dc, m_font);

  const sfnt::Bytes cmap = sfnt::ReadFontTable(dc, sfnt::MakeTag("cmap"));
  const uint32_t codePage = CodePageOfCmap(cmap.data(), cmap.size());
  font.lfCharSet = CharsetOfCodePage(codePage);
  if (weightCapped) font.lfWeight = FW_BOLD;

  ReleaseFont();
  m_dc = dc;
  m_font = CreateFontIndirectA(&font);
  if (!m_font) return false;
  m_previous = SelectObject(dc, m_font);
  return true;
}

void CPlugInFont::ReleaseFont() {
  if (m_dc && m_previous) SelectObject(m_dc, m_previous);
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
  m_previous = nullptr;
}
