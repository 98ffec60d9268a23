// The font manager's binding, used-character set, text metrics and the operations that
// hand a GDI answer through (widths, kerning pairs, outline metrics, names, language).
#include "ddi/FontManager.h"

#include <cstring>

namespace {

constexpr int32_t kBlockUnits = 64;

}  // namespace

CFontManager::CFontManager(CPrinterData* printerData) : m_pPrinterData(printerData) {}

CFontManager::~CFontManager() = default;

void CFontManager::SetFont(CApiObjFont* font) {
  m_pFont = font;
  m_hFont = font && !(Flags() & kFontInfoDevice) ? font->GetHandle() : nullptr;
  m_glyphTable = {};
}

uint32_t CFontManager::Flags() const {
  const FontInfo* info = m_pFont ? m_pFont->GetFontInfo() : nullptr;
  return info ? info->flags : 0;
}

HDC CFontManager::SelectFont() {
  if (!m_hFont || !m_pPrinterData) return nullptr;
  return m_pPrinterData->SelectObjectIntoDC(m_hFont, false);
}

void CFontManager::ResetUsedChars() {
  m_usedChars.RemoveAll();
  m_nLastBlockFill = 0;
}

int32_t CFontManager::FilterNewChars(WCHAR* text, int32_t length) {
  (void)length;
  if (!text) return 0;
  int32_t kept = 0;
  for (const WCHAR* p = text; *p; ++p) {
    WCHAR unit = *p;
    bool seen = false;
    int32_t blocks = m_usedChars.GetCount();
    for (int32_t b = 0; b < blocks && !seen; ++b) {
      const WCHAR* block = m_usedChars.GetAt(b);
      int32_t fill = b == blocks - 1 ? static_cast<int32_t>(m_nLastBlockFill) : kBlockUnits;
      for (int32_t i = 0; i < fill && !seen; ++i) seen = block[i] == unit;
    }
    if (seen) continue;
    if (blocks == 0 || m_nLastBlockFill == kBlockUnits) {
      if (m_usedChars.Add(1, kBlockUnits, -1, true, false)) m_nLastBlockFill = 0;
    }
    // Without room for it the unit is still new to this text; it is just not remembered.
    if (m_usedChars.GetCount() > 0 && m_nLastBlockFill < kBlockUnits)
      m_usedChars.GetAt(m_usedChars.GetCount() - 1)[m_nLastBlockFill++] = unit;
    text[kept++] = unit;
  }
  text[kept] = 0;
  return kept;
}

const TEXTMETRICW* CFontManager::GetTextMetricsWide() {
  if (m_pTextMetricsW) return m_pTextMetricsW.get();
  if (!m_pPrinterData || m_pPrinterData->GetEnvironmentKind() == kEnvironmentWin9x) return nullptr;
  HDC dc = SelectFont();
  if (!dc) return nullptr;
  auto metrics = std::make_unique<TEXTMETRICW>();
  if (!GetTextMetricsW(dc, metrics.get())) return nullptr;
  m_pTextMetricsW = std::move(metrics);
  return m_pTextMetricsW.get();
}

const TEXTMETRICA* CFontManager::GetTextMetricsNarrow() {
  if (m_pTextMetricsA) return m_pTextMetricsA.get();
  if (!m_pPrinterData || m_pPrinterData->GetEnvironmentKind() != kEnvironmentWin9x) return nullptr;
  HDC dc = SelectFont();
  if (!dc) return nullptr;
  auto metrics = std::make_unique<TEXTMETRICA>();
  if (!GetTextMetricsA(dc, metrics.get())) return nullptr;
  m_pTextMetricsA = std::move(metrics);
  return m_pTextMetricsA.get();
}

bool CFontManager::CellMetrics(int32_t& maxWidth, int32_t& ascent, int32_t& height) {
  if (const TEXTMETRICW* w = GetTextMetricsWide()) {
    maxWidth = w->tmMaxCharWidth;
    ascent = w->tmAscent;
    height = w->tmAscent + w->tmDescent;
    return true;
  }
  if (const TEXTMETRICA* a = GetTextMetricsNarrow()) {
    maxWidth = a->tmMaxCharWidth;
    ascent = a->tmAscent;
    height = a->tmAscent + a->tmDescent;
    return true;
  }
  return false;
}

uint32_t CFontManager::GetTextAlignment() {
  HDC dc = m_pPrinterData ? m_pPrinterData->GetMemoryDC() : nullptr;
  return dc ? GetTextAlign(dc) : TA_LEFT;
}

BOOL CFontManager::GetABCWidths(uint32_t first, uint32_t last, ABC* out) {
  HDC dc = SelectFont();
  if (!dc || !out) return FALSE;
  if (IsTrueType()) return GetCharABCWidthsW(dc, first, last, out);
  if (last < first) return FALSE;
  for (uint32_t code = first;; ++code) {
    int32_t width = 0;
    if (!GetAdvanceWidths(code, code, &width)) return FALSE;
    out[code - first] = ABC{0, static_cast<UINT>(width), 0};
    if (code == last) break;
  }
  return TRUE;
}

BOOL CFontManager::GetAdvanceWidths(uint32_t first, uint32_t last, int32_t* out) {
  HDC dc = SelectFont();
  if (!dc || !out) return FALSE;
  if (IsGlyphIndexText()) {
    if (last < first) return FALSE;
    return GetCharWidthI(dc, first, last - first + 1, nullptr, out);
  }
  return GetCharWidth32W(dc, first, last, out);
}

BOOL CFontManager::GetAdvanceWidthsFloat(uint32_t first, uint32_t last, float* out) {
  HDC dc = SelectFont();
  return dc ? GetCharWidthFloatW(dc, first, last, out) : FALSE;
}

uint32_t CFontManager::GetKernPairs(uint32_t count, KERNINGPAIR* out) {
  HDC dc = SelectFont();
  return dc ? GetKerningPairsW(dc, count, out) : 0;
}

uint32_t CFontManager::GetOutlineMetricsWide(uint32_t size, OUTLINETEXTMETRICW* out) {
  if (!IsTrueType()) return 0;
  HDC dc = SelectFont();
  return dc ? GetOutlineTextMetricsW(dc, size, out) : 0;
}

uint32_t CFontManager::GetOutlineMetricsNarrow(uint32_t size, OUTLINETEXTMETRICA* out) {
  if (!IsTrueType()) return 0;
  HDC dc = SelectFont();
  return dc ? GetOutlineTextMetricsA(dc, size, out) : 0;
}

uint32_t CFontManager::GetLanguageInfo() {
  HDC dc = SelectFont();
  return dc ? GetFontLanguageInfo(dc) : GCP_ERROR;
}

int32_t CFontManager::GetFaceNameWide(int32_t count, WCHAR* out) {
  if (out && count > 0) out[0] = 0;
  HDC dc = SelectFont();
  return dc ? GetTextFaceW(dc, count, out) : 0;
}

int32_t CFontManager::GetFaceNameNarrow(int32_t count, char* out) {
  if (out && count > 0) out[0] = 0;
  HDC dc = SelectFont();
  return dc ? GetTextFaceA(dc, count, out) : 0;
}

bool CFontManager::IsBoldSimulated() { return false; }

bool CFontManager::IsRotatedBoldSimulated() {
  const FontInfo* info = m_pFont ? m_pFont->GetFontInfo() : nullptr;
  return IsBoldSimulated() && info && info->orientation != 0;
}
