// The user-interface language of the driver: the user's locale, mapped to the driver's
// language numbers, with the Catalan and font checks.
#include <atomic>
#include <string_view>

#include "printerdata/ResourceStrings.h"

namespace {

int CALLBACK CountFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// True when the system has a TrueType font of that face (any face for an empty one) in the
// character set.
bool SystemHasFont(const WCHAR* face, uint8_t charset) {
  LOGFONTW query = {};
  query.lfCharSet = charset;
  for (size_t i = 0; face[i] && i < LF_FACESIZE - 1; ++i) query.lfFaceName[i] = face[i];
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &query, CountFont, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

std::atomic<CResourceManager::FontProbe> g_fontProbe{SystemHasFont};

// The four hexadecimal digits of a locale's LOCALE_IDEFAULTLANGUAGE; false when it cannot
// be read.
bool LocaleLanguage(LCID locale, LCTYPE type, uint16_t* language) {
  char text[16] = {};
  if (GetLocaleInfoA(locale, type, text, sizeof text) <= 0) return false;
  uint16_t value = 0;
  for (int i = 0; i < 4 && text[i]; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    value = static_cast<uint16_t>(value << 4 | digit);
  }
  *language = value;
  return true;
}

}  // namespace

void CResourceManager::SetFontProbe(FontProbe probe) { g_fontProbe = probe ? probe : SystemHasFont; }

void CResourceManager::GetLanguageNumber(uint16_t* language) {
  switch (*language) {
    case 0x0804: *language = kLanguageSimplifiedChinese; break;
    case 0x0404: case 0x0C04: case 0x1404: *language = kLanguageTraditionalChinese; break;
    case 0x1004: *language = kLanguageEnglish; break;
    default: break;
  }
}

uint16_t CResourceManager::CheckCatalanLocale(uint16_t language) {
  char text[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, text, sizeof text) > 0 && std::string_view(text) == "0403")
    return kLanguageCatalan;
  return language;
}

uint16_t CResourceManager::SelectUIFont(uint16_t language) {
  struct FontChoice {
    uint8_t primary;
    const WCHAR* face;
    uint8_t charset;
  };
  static const FontChoice kFonts[] = {
      {0x11, u"Ms UI Gothic", 128},
      {0x12, u"Gulim", 129},
      {kLanguageSimplifiedChinese, u"Simsun", 134},
      {kLanguageTraditionalChinese, u"PMingliu", 136},
  };
  for (const FontChoice& f : kFonts) {
    if (f.primary != (language & 0xFF)) continue;
    FontProbe probe = g_fontProbe;
    return probe(f.face, f.charset) || probe(u"", f.charset) ? language : kLanguageEnglish;
  }
  return language;
}

uint16_t CResourceManager::GetUserLanguage() {
  uint16_t language = 0;
  if (!LocaleLanguage(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, &language)) return kLanguageUSEnglish;
  GetLanguageNumber(&language);
  language = CheckCatalanLocale(language);
  switch (language & 0xFF) {
    case 0x11: case 0x12: case kLanguageSimplifiedChinese: case kLanguageTraditionalChinese:
      language = SelectUIFont(language);
      break;
    default: break;
  }
  return language;
}

uint16_t CResourceManager::GetSystemLanguage() {
  uint16_t language = 0;
  if (!LocaleLanguage(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTLANGUAGE, &language)) return kLanguageUSEnglish;
  GetLanguageNumber(&language);
  return language;
}
