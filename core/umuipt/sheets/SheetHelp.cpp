// Help of the sheet: the page help for PSN_HELP, the topic help of the "Profile..." button
// and the context help of the sheet-wide buttons; the small model and language tests of the
// sheet owner.
#include <cstdio>
#include <cstring>
#include <string>

#include "SheetHelp.h"
#include "UIManager.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/help.h"

namespace sheethelp {

// Expects the low byte of a language id, which the callers cut out with & 0xFF, so regional
// variants share one code. A language outside the table, English (9) among them, gives "EN"; the
// result is never null and can be joined straight into a file name.
const char* TopicLanguageCode(uint8_t language) {
  static const struct {
    uint8_t id;
    const char* code;
  } kCodes[] = {{1, "AR"},  {5, "CZ"},  {6, "DA"},  {7, "DE"},  {8, "GR"},  {10, "ES"}, {11, "FI"}, {12, "FR"},
                {13, "HE"}, {14, "HU"}, {16, "IT"}, {17, "JP"}, {18, "KO"}, {19, "NL"}, {20, "NO"}, {21, "PO"},
                {22, "PT"}, {24, "RO"}, {25, "RU"}, {29, "SW"}, {31, "TU"}, {0xC0, "CS"}, {0xC1, "CT"}};
  for (const auto& c : kCodes)
    if (c.id == language) return c.code;
  return "EN";
}

// Keep this table apart from the topic table: some codes differ (10 is "SP" here but "ES" there,
// 21 is "PL" but "PO" there). Null means there is no context help in that language, and
// ContextHelpFile then goes to its fallback.
const char* ContextLanguageCode(uint8_t language) {
  static const struct {
    uint8_t id;
    const char* code;
  } kCodes[] = {{5, "CZ"},  {7, "DE"},  {9, "EN"},  {10, "SP"}, {12, "FR"},   {16, "IT"},
                {17, "JP"}, {21, "PL"}, {22, "PT"}, {25, "RU"}, {0xC0, "CS"}, {0xC1, "CT"}};
  for (const auto& c : kCodes)
    if (c.id == language) return c.code;
  return nullptr;
}

uint32_t PageHelpTopic(uint32_t titleId, const char* helpFileName) {
  switch (titleId) {
    case 1: return 2;
    case 2: return 10;
    case 3: return 14;
    case 4: return 300;
    case 5: return 18;
    case 8: return 5;
    case 9: return 343;
    case 11: return 513;
    case 14:
      return helpFileName && std::strstr(helpFileName, "EN") && std::strstr(helpFileName, "En") ? 576 : 39;
    case 15: return 40;
    case 19: return 39;
    default: return 1;
  }
}

// Tests by really opening the file, so one that exists but is denied to the user, or is held open
// for writing, counts as missing and the callers take their fallback.
bool Readable(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// The directory must already end in a separator, since the name is appended as it is. Language 7
// in the first family gives "DIVADE29.CHM"; if that cannot be opened, "VZGKEN29.CHM" is returned
// without being tested itself.
std::string TopicHelpFile(const std::string& directory, bool alternateFamily, uint8_t language) {
  const char* family = alternateFamily ? "RUVE" : "DIVA";
  std::string name = std::string(family) + TopicLanguageCode(language) + "29.CHM";
  if (!Readable(directory + name)) name = alternateFamily ? "VZGOEN29.CHM" : "VZGKEN29.CHM";
  return directory + name;
}

// Unlike TopicHelpFile this tests its fallback too and returns an empty string when neither file
// opens; ShowButtonContextHelp relies on that to report failure.
std::string ContextHelpFile(const std::string& directory, uint8_t language) {
  if (const char* code = ContextLanguageCode(language)) {
    const std::string own = directory + "RIZA" + code + "29.HLP";
    if (Readable(own)) return own;
  }
  const std::string fallback = directory + "DUDADU29.ZOR";
  return Readable(fallback) ? fallback : std::string();
}

}  // namespace sheethelp

namespace {

std::string DriverDirectoryA(CPrinterData* pd) {
  char directory[MAX_PATH] = {};
  pd->ToNarrow(directory, pd->GetDriverDirectory(), false);
  return directory;
}

// Null printer data or a missing model record counts as the first family, so help still gets a
// file name.
bool AlternateFamily(CPrinterData* pd) {
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  return model && ReadBit(model, modelrec::ModelBit::FamilyInForce);
}

}  // namespace

int CUIManager::OnHelp(int pageIndex) {
  const PageWindowRecord* record = PageRecord(pageIndex);
  if (!m_printerData || !record) return 0;
  const std::string directory = DriverDirectoryA(m_printerData);
  char name[32] = {};
  m_printerData->ToNarrow(name, m_printerData->GetHelpFileName(), false);
  name[31] = 0;
  uint32_t topic = sheethelp::PageHelpTopic(record->titleID, name);
  const size_t length = std::strlen(name);
  // The length test comes first because length - 3 would wrap for a shorter name. Names not ending
  // in exactly "CHM" or "chm" go to WinHelp, by name alone without the driver directory.
  if (length < 3 || (std::strcmp(name + length - 3, "CHM") != 0 && std::strcmp(name + length - 3, "chm") != 0)) {
    WinHelpA(nullptr, name, HELP_CONTEXT, topic);
    return 0;
  }
  std::string path = directory + name;
  if (m_liteModel) {
    path = directory;
    if ((m_printerData->GetUILanguage() & 0xFF) == 17 && !std::strstr(name, "EN") && !std::strstr(name, "En")) {
      std::string variant = name;
      // Index 2 exists because names under three characters have already left. "ABCJP.CHM" becomes
      // "ABiJP.CHM".
      variant[2] = 'i';
      path += variant;
      topic = 576;
    } else {
      path += "VZLHEN29.CHM";  // the light help family; no model of the light-help list is known
    }
  }
  HtmlHelpA(nullptr, path.c_str(), HH_HELP_CONTEXT, topic);
  return 0;
}

bool CUIManager::ShowTopicHelp(const char* topic) {
  if (!m_printerData || !topic) return false;
  const std::string file =
      sheethelp::TopicHelpFile(DriverDirectoryA(m_printerData), AlternateFamily(m_printerData), EffectiveLanguage() & 0xFF);
  HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
  return true;
}

bool CUIManager::ShowButtonContextHelp(int controlId) {
  if (!m_printerData) return false;
  const std::string file = sheethelp::ContextHelpFile(DriverDirectoryA(m_printerData), EffectiveLanguage() & 0xFF);
  if (file.empty()) return false;
  // WinHelp reads this as pairs of control id and help context number up to the closing pair of
  // zeros, so a new button needs both values before that pair.
  static const DWORD kIds[] = {sheetui::kAboutControlId, 122, sheetui::kProfileButtonId, 123,
                               sheetui::kPanelToggleId, 119, 0, 0};
  HWND window = nullptr;
  for (auto& page : m_pageWindows)
    if (page && page->aboutControl) {
      window = controlId == sheetui::kAboutControlId     ? page->aboutControl
               : controlId == sheetui::kProfileButtonId ? page->profileButton
                                                          : page->panelButton;
      break;
    }
  WinHelpA(window, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kIds));
  return true;
}

// CreateSheetControls asks this before it makes the panel toggle. The match is case-sensitive and
// may lie anywhere in the driver name.
bool CUIManager::IsGenericModel() {
  if (!m_printerData) return false;
  char name[260] = {};
  m_printerData->ToNarrow(name, m_printerData->GetDriverName(), false);
  return std::strstr(name, "Generic") != nullptr;
}

// CreatePageFonts uses this to choose the font face. The full id matters for two languages: 3084
// is 0x0C0C, French of Canada, and 2070 is 0x0816, Portuguese of Portugal; both are refused
// although their low bytes, 12 and 22, are listed.
bool CUIManager::UsesNewWesternLayout(uint16_t language) {
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 3084;
    case 22: return language != 2070;
    default: return false;
  }
}
