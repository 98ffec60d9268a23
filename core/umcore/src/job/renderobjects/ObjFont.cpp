#include "job/ObjFont.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ddi/FontManager.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951;
constexpr int32_t kSimulatedBoldWeight = 600;
// The narrow face name buffer of the CreateFontA path, terminator included.
constexpr size_t kNarrowFaceBytes = 64;

// Sizes come from transforms in font records: an extreme or broken matrix must not turn
// into an out-of-range conversion, so the values saturate (NaN gives 0 as an integer).
int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

float ToFloat(double value) {
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

// Rounds to the nearest integer, halves away from zero.
int32_t RoundHalfAway(double value) { return ToInt32(value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5)); }

void ReplaceName(WCHAR*& slot, const WCHAR* name) {
  delete[] slot;
  slot = nullptr;
  if (!name) return;
  size_t length = 0;
  while (name[length]) ++length;
  slot = new WCHAR[length + 1];
  std::memcpy(slot, name, (length + 1) * sizeof(WCHAR));
}

}  // namespace

CObjFont::CObjFont(CApiPrinterData* printerData) : m_printerData(printerData) {}

CObjFont::~CObjFont() {
  if (m_hFont) {
    // Every CApiPrinterData of this library is a CPrinterData; its memory DC may still hold
    // the font selected by a font manager.
    if (m_printerData) static_cast<CPrinterData*>(m_printerData)->SelectObjectIntoDC(m_hFont, true);
    DeleteObject(m_hFont);
  }
  delete m_fontManager;
  ReplaceName(m_info.faceName, nullptr);
  ReplaceName(m_info.familyName, nullptr);
  ReplaceName(m_info.styleName, nullptr);
  ReplaceName(m_info.uniqueName, nullptr);
}

HFONT CObjFont::GetHandle() {
  if (m_hFont || m_info.height == 0 || (m_info.flags & kFontInfoDevice)) return m_hFont;
  if (m_info.flags & kFontInfoSimulatedItalic) m_info.flags |= kFontInfoItalic;
  const int32_t weight = (m_info.flags & kFontInfoSimulatedBold) ? kSimulatedBoldWeight : m_info.weight;
  const int32_t height = (m_info.flags & kFontInfoCellHeight) ? m_info.height : -m_info.height;
  const DWORD italic = (m_info.flags & kFontInfoItalic) ? 1 : 0;
  const DWORD underline = (m_info.flags & kFontInfoUnderline) ? 1 : 0;
  const DWORD strikeOut = (m_info.flags & kFontInfoStrikeOut) ? 1 : 0;
  if (m_info.flags & kFontInfoWideCreate) {
    m_hFont = CreateFontW(height, m_info.width, m_info.escapement, m_info.orientation, weight, italic, underline,
                          strikeOut, m_info.charset, OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY,
                          m_info.pitchAndFamily, m_info.faceName);
    return m_hFont;
  }
  // The narrow path cannot name these character sets' faces; the font info keeps the change.
  if (m_info.charset == RUSSIAN_CHARSET || m_info.charset == OEM_CHARSET) m_info.charset = ANSI_CHARSET;
  // The low byte of each UTF-16 unit; a longer name is cut to fit with its terminator.
  char face[kNarrowFaceBytes]{};
  if (m_info.faceName)
    for (size_t i = 0; i + 1 < kNarrowFaceBytes && m_info.faceName[i]; ++i)
      face[i] = static_cast<char>(m_info.faceName[i] & 0xFF);
  m_hFont = CreateFontA(height, m_info.width, m_info.escapement, m_info.orientation, weight, italic, underline,
                        strikeOut, m_info.charset, OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, m_info.pitchAndFamily,
                        face);
  return m_hFont;
}

void CObjFont::Scale(int32_t resolution, float factor, bool rotate, int32_t orientation) {
  float* m = m_info.transform;
  uint32_t& flags = m_info.flags;
  if (factor != 1.0f || rotate) {
    for (int i = 0; i < 6; ++i) m[i] *= factor;
    if (rotate && (orientation == 1 || orientation == 2)) {
      const float m11 = m[0], m12 = m[1], m21 = m[2], m22 = m[3];
      if (orientation == 2) {
        m[0] = m12, m[1] = -m11, m[2] = m22, m[3] = -m21;
      } else {
        m[0] = -m12, m[1] = m11, m[2] = -m22, m[3] = m21;
      }
    }
    if (flags & kFontInfoOtherTransform)
      flags &= ~kFontInfoOtherTransform;
    else if (flags & (kFontInfoTranslateOnly | kFontInfoSizesFromMatrix))
      flags |= kFontInfoGeneralTransform;
    flags |= kFontInfoScales;
  }
  if (flags & (kFontInfoSizesFromMatrix | kFontInfoGeneralTransform)) {
    const double m11 = m[0], m12 = m[1], m21 = m[2], m22 = m[3];
    const double e = std::sqrt(m11 * m11 + m12 * m12);
    const double h = std::sqrt(m21 * m21 + m22 * m22);
    double angle = 0;
    if (e != 0 && h != 0) angle = std::atan2(m21 / h, m22 / h) * kDegreesPerRadian;
    const int32_t tenths = RoundHalfAway(angle * 10);
    m_info.escapement += tenths;
    m_info.orientation += tenths;
    const double height = h * m_info.emHeight;
    m_info.height = ToInt32(std::trunc(height + 0.5));
    m_info.pointSize = ToFloat(height * 72 / resolution);
    m_info.width = ToInt32(std::trunc(e * m_info.width + 0.5));
    return;
  }
  if (m_info.height == 0) {
    m_info.height = m_info.emHeight;
    m_info.width = 0;
    m_info.escapement = 0;
    m_info.orientation = 0;
  }
  m_info.pointSize = static_cast<float>(m_info.height) / static_cast<float>(resolution) * 72.0f;
}

CApiFontManager* CObjFont::GetFontManager() {
  if (!m_fontManager) m_fontManager = new CFontManager(static_cast<CPrinterData*>(m_printerData));
  m_fontManager->SetFont(this);
  return m_fontManager;
}

void CObjFont::SetFaceName(const WCHAR* name) { ReplaceName(m_info.faceName, name); }
void CObjFont::SetFamilyName(const WCHAR* name) { ReplaceName(m_info.familyName, name); }
void CObjFont::SetStyleName(const WCHAR* name) { ReplaceName(m_info.styleName, name); }
void CObjFont::SetUniqueName(const WCHAR* name) { ReplaceName(m_info.uniqueName, name); }
