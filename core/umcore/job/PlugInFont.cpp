/*
 * Makes a GDI font for a named face and selects it into a device context in two rounds. Create
 * first selects a probe font with the default charset and reads the code page from its cmap table,
 * then replaces the probe with a font of the matching charset. GetLogFont fills the description
 * both rounds start from. ReleaseFont puts the context's previous font back, so the context must
 * still be valid when it runs.
 */
#include "job/PlugInFont.h"

#include <cstring>
#include <vector>

#include "umcore/ApiPlugInFSHelper.h"

namespace {

constexpr LONG kTurnedEscapement = 2700;  // the text runs down: turned back by the glyph matrix
constexpr uint16_t kWindowsPlatform = 3;
constexpr uint16_t kSegmentMappingFormat = 4;
// The 'cmap' tag as its characters lie in memory.
constexpr DWORD kCmapTag = 0x70616d63;

uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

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
  // Johab (1361) is not in the list below, so under that code page a bold face is probed as bold.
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
  // A negative height asks for the character height without internal leading. 10.5 points at 300
  // dpi give 43.75, rounded to -44. Without a DEVMODE the height is 0, GDI's default size.
  font->lfHeight = -static_cast<LONG>(m_pointSize * resolution / 72.0 + 0.5);
  font->lfEscapement = font->lfOrientation = kTurnedEscapement;
  font->lfWeight = (m_style & kPlugInTextBold) ? FW_BOLD : FW_NORMAL;
  font->lfItalic = (m_style & kPlugInTextItalic) ? 1 : 0;
  font->lfCharSet = DEFAULT_CHARSET;
  font->lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // The face name comes from the plug-in: cut to the field, always terminated.
  if (m_faceName) std::strncpy(font->lfFaceName, m_faceName, sizeof font->lfFaceName - 1);
}

uint32_t CPlugInFont::CodePageOfCmap(const uint8_t* table, size_t size) {
  if (!table || size < 4) return 0;
  const uint16_t count = Big16(table + 2);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 4 + size_t{i} * 8;
    // Record i needs 8 bytes from 4 + 8 * i; a count that runs past the table ends the search with
    // 0.
    if (at + 8 > size) return 0;
    // The first Windows record settles the answer: if its subtable is out of range or not format
    // 4, the result is 0 and later records are not read.
    if (Big16(table + at) != kWindowsPlatform) continue;
    const uint32_t offset = Big32(table + at + 4);
    // Testing offset > size first keeps size - offset from wrapping.
    if (offset > size || size - offset < 2 || Big16(table + offset) != kSegmentMappingFormat) return 0;
    switch (Big16(table + at + 2)) {
      case 2: return 932;
      case 3: return 936;
      case 4: return 950;
      case 5: return 949;
      case 6: return 1361;
      default: return 0;
    }
  }
  return 0;
}

bool CPlugInFont::Create(HDC dc) {
  // Releasing first restores the old context's font before m_dc is overwritten.
  ReleaseFont();
  m_dc = dc;
  LOGFONTA font;
  GetLogFont(&font);
  const bool weightCapped = font.lfWeight > FW_NORMAL && IsEastAsianAnsiCodePage();
  if (weightCapped) font.lfWeight = FW_NORMAL;
  m_font = CreateFontIndirectA(&font);
  if (!m_font) return false;
  m_previous = SelectObject(dc, m_font);

  uint32_t codePage = 0;
  const DWORD size = GetFontData(dc, kCmapTag, 0, nullptr, 0);
  if (size != GDI_ERROR && size != 0) {
    std::vector<uint8_t> table(size);
    // Only a complete read is parsed; otherwise the code page stays 0 and the charset becomes
    // DEFAULT_CHARSET.
    if (GetFontData(dc, kCmapTag, 0, table.data(), size) == size) codePage = CodePageOfCmap(table.data(), size);
  }
  font.lfCharSet = CharsetOfCodePage(codePage);
  // The lowered weight served the probe alone; the final font gets its bold back.
  if (weightCapped) font.lfWeight = FW_BOLD;

  // The probe has to be deselected before the final font is selected, or m_previous would record
  // the probe instead of the context's own font.
  ReleaseFont();
  m_dc = dc;
  m_font = CreateFontIndirectA(&font);
  if (!m_font) return false;
  m_previous = SelectObject(dc, m_font);
  return true;
}

void CPlugInFont::ReleaseFont() {
  // The old font goes back first, as GDI does not delete a font that is still selected. Clearing
  // both handles afterwards makes a second call harmless.
  if (m_dc && m_previous) SelectObject(m_dc, m_previous);
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
  m_previous = nullptr;
}
