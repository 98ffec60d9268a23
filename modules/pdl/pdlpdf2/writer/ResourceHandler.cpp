// Localized texts from the library's own "Strings" resources, with English as the fallback.
#include "ResourceHandler.h"

#include <cstdint>

namespace {

constexpr uint16_t kBaseResource = 10000;
constexpr uint16_t kPortugal = 0x0816;

// The texts of a library hold no length limit of their own: only the caller's capacity cuts.
constexpr uint32_t kNoLengthLimit = UINT32_MAX;

struct LanguageResource {
  uint8_t primary;
  uint16_t resource;
};

const LanguageResource kLanguageResources[] = {
    {1, 10026},  {3, 10032},  {5, 10014},  {6, 10010},  {7, 10003},  {8, 10020},  {10, 10006},
    {11, 10011}, {12, 10002}, {13, 10031}, {14, 10027}, {16, 10004}, {17, 10013}, {18, 10015},
    {19, 10001}, {20, 10012}, {21, 10030}, {22, 10005}, {24, 10023}, {25, 10025}, {29, 10028},
    {30, 10019}, {31, 10018}, {42, 10033}, {kLanguageSimplifiedChinese, 10016},
    {kLanguageTraditionalChinese, 10017},
};

}  // namespace

uint16_t LanguageStringsResource(uint16_t language) {
  if (language == kPortugal) return 10007;
  for (const LanguageResource& r : kLanguageResources)
    if (r.primary == (language & 0xFF)) return r.resource;
  return kBaseResource;
}

CResourceHandler::CResourceHandler(const WCHAR* moduleName, bool fixedLanguage, uint16_t language)
    : m_bFixedLanguage(fixedLanguage), m_wFixedLanguage(language) {
  for (size_t i = 0; moduleName && moduleName[i] && i < 255; ++i) m_szModuleName[i] = moduleName[i];
}

CResourceHandler::~CResourceHandler() = default;

void CResourceHandler::LoadTables() {
  if (!m_hModule) m_hModule = GetModuleHandleW(m_szModuleName);
  if (!m_hModule) return;
  // The base text stays the 8-bit table in use unless an 8-bit language text replaces it; a
  // UTF-16 language text goes beside it.
  m_manager.LoadStringTable(m_hModule, kBaseResource);
  m_manager.KeepEnglishTable();
  m_manager.LoadStringTable(m_hModule, LanguageStringsResource(GetLanguage()));
}

int CResourceHandler::Lookup(uint16_t language, uint16_t id, WCHAR* out, uint32_t capacity, bool* wideTable) {
  // A failed selection keeps the previous one, which may point into another table: without a
  // section of its own the lookup finds nothing.
  bool selected = m_manager.SelectLanguage(language) ||
                  (language != kLanguageEnglish && m_manager.SelectLanguage(kLanguageEnglish));
  if (!selected) {
    out[0] = 0;
    return -1;
  }
  uint8_t form = 0;
  int32_t result = m_manager.FindString(id, out, capacity, &form, kNoLengthLimit);
  if (result >= 0 && wideTable) *wideTable = form != 0;
  return result;
}

int CResourceHandler::LoadString(uint16_t id, WCHAR* out, uint32_t capacity, bool* wideTable, bool english) {
  if (!out || capacity == 0) return 0;
  if (!m_manager.HasMainTable()) LoadTables();
  int result = -1;
  if (!english) {
    result = Lookup(GetLanguage(), id, out, capacity, wideTable);
    if (result > 0) return result;
  }
  m_manager.UseEnglishTable();
  int englishResult = Lookup(kLanguageEnglish, id, out, capacity, wideTable);
  m_manager.RestoreLanguageTable();
  return english ? englishResult : result;
}

char* CResourceHandler::ToMultiByte(char* out, const WCHAR* in) {
  if (!out) return out;
  if (!in || WideCharToMultiByte(CP_ACP, 0, in, -1, out, kConversionCapacity, nullptr, nullptr) <= 0) out[0] = 0;
  return out;
}

WCHAR* CResourceHandler::ToWide(WCHAR* out, const char* in) {
  if (!out) return out;
  if (!in || MultiByteToWideChar(CP_ACP, 0, in, -1, out, kConversionCapacity) <= 0) out[0] = 0;
  return out;
}
