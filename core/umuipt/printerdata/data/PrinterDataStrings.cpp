// The printer data's texts: the resource module's "Strings" tables, loaded on the first
// LoadString, and the user-interface language (CResourceManager, ResourceStrings.h).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"

namespace {

// Turns text ids into strings in a chosen language. The first lookup loads the resource module
// and, for models flagged for it, a second strings module; every lookup then ends in FindText,
// which tries the second table, the main table and finally English. The loaded tables and the
// selected language live in m_resourceManager and are shared by all calls, so each lookup selects
// its language anew. Once the module fails to load, a state flag makes later lookups give up at
// once.
constexpr char kResourceModule[] = "VZRcQX64.dll";
constexpr char kSecondStringsModule[] = "VZEMQX64.dll";
using resource_strings::kBaseTextTable;
using resource_strings::kEnglishTable;
using resource_strings::kSecondTables;
// This one id is answered from the base table first; other ids go to the main table.
constexpr uint32_t kBaseTextId = 2050;

// Model record flags: the second strings module (at 190) and its id redirection (at 210).
constexpr auto kModelFlagsA = modelrec::Model::FlagsA;
constexpr uint32_t kSecondStringsModuleFlag = modelrec::ModelBit::FamilyInForce;
constexpr auto kModelFlagsF = modelrec::Model::FlagsF;
constexpr uint32_t kSecondStringsRedirectFlag = modelrec::ModelBit::StringIdRules;


// With a capacity of 0 there is no room even for the terminator, so out is not touched.
void EmptyText(WCHAR* out, uint32_t capacity) {
  if (capacity) out[0] = 0;
}

}  // namespace

// Chooses by the low byte, so regional variants share a table: 0x0407 and 0x0807 both give 172.
// English has no case of its own; 0 tells the callers to use the English table.
uint16_t resource_strings::LanguageTable(uint16_t language) {
  switch (language & 0xFF) {
    case 0x01: return 152;
    case 0x03: return 197;
    case 0x05: return 183;
    case 0x06: return 180;
    case 0x07: return 172;
    case 0x08: return 190;
    case 0x0A: return 173;
    case 0x0B: return 181;
    case 0x0C: return 171;
    case 0x0D: return 179;
    case 0x0E: return 153;
    case 0x10: return 175;
    case 0x11: return 184;
    case 0x12: return 185;
    case 0x13: return 176;
    case 0x14: return 182;
    case 0x15: return 156;
    // Portuguese is the one language split by region: 0x0816 (Portugal) has its own table, while
    // others such as 0x0416 (Brazil) use 174.
    case 0x16: return language == 0x0816 ? 194 : 174;
    case 0x18: return 195;
    case 0x19: return 151;
    case 0x1D: return 154;
    case 0x1E: return 189;
    case 0x1F: return 188;
    case 0x2A: return 198;
    case kLanguageSimplifiedChinese: return 186;
    case kLanguageTraditionalChinese: return 187;
    default: return 0;
  }
}

using resource_strings::LanguageTable;

bool CPrinterData::SelectStringLanguage(uint16_t language) { return m_resourceManager.SelectLanguage(language); }
uint16_t CPrinterData::GetStringLanguage() { return m_resourceManager.GetSelectedLanguage(); }
uint16_t CPrinterData::GetUILanguage() { return m_resourceManager.GetUILanguage(); }
uint16_t CPrinterData::GetSystemLanguage() { return CResourceManager::GetSystemLanguage(); }

uint32_t CPrinterData::ModelFlags(TypedField<uint32_t> field) {
  return modelrec::Value(GetModelInfo(), field);
}

// A cluster node gets its folder from the cluster drivers root, other machines from the system
// directory and the environment kind. On false, path has not been written.
bool CPrinterData::DriverFilePathA(const char* fileName, char* path, size_t size) {
  std::string folder;
  if (m_bClusterNode) {
    uint32_t needed = 0;
    GetPrinterDriverInfo(3, nullptr, 0, &needed);
    if (!needed) return false;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer || !GetPrinterDriverInfo(3, buffer.get(), needed, &needed)) return false;
    const WCHAR* driverPath = reinterpret_cast<DRIVER_INFO_3W*>(buffer.get())->pDriverPath;
    std::u16string kept(driverPath ? driverPath : u"");
    // Cut so that the text and its terminator take at most kNameLength units in the member.
    kept.resize(std::min<size_t>(kept.size(), kNameLength - 1));
    std::memcpy(m_szDriverFilePath, kept.c_str(), (kept.size() + 1) * sizeof(WCHAR));
    FindClusterSpoolerResource();
    BuildClusterDriversRoot();
    char root[MAX_PATH] = {};
    // A root that does not fit makes the conversion return 0, so the call fails instead of going
    // on with a cut path.
    if (!WideCharToMultiByte(CP_ACP, 0, m_szClusterDriversRoot, -1, root, MAX_PATH, nullptr, nullptr)) return false;
    folder = std::string(root) + "\\x64\\3\\";
  } else {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    switch (m_nEnvironmentKind) {
      case kEnvironmentNT32: folder = std::string(system) + "\\spool\\drivers\\w32x86\\2\\"; break;
      case kEnvironmentX64: folder = std::string(system) + "\\spool\\drivers\\x64\\3\\"; break;
      case kEnvironmentWin9x: folder = std::string(system) + "\\"; break;
      default: return false;
    }
  }
  std::string full = folder + fileName;
  // Equality is refused too, because the terminator needs a byte: a 260-byte buffer takes 259
  // characters.
  if (full.size() >= size) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

// Has no result because the second module is optional: if it cannot be loaded, LoadResourceStrings
// goes on with the main one.
void CPrinterData::LoadSecondStringsModule() {
  char path[MAX_PATH];
  if (!DriverFilePathA(kSecondStringsModule, path, sizeof path) ||
      !modulefolder::IsInItsFolder(path, "CPrinterData::LoadSecondStringsModule"))
    return;
  HMODULE module = LoadLibraryCached(path);
  if (!module) return;
  // The tables are loaded even when no cell is available to record the handle, whereas
  // LoadResourceStrings fails in that case.
  if (HMODULE* cell = m_libraryHandles.InsertNew(1, 0, -1, true, false)) *cell = module;
  for (uint16_t table : kSecondTables) m_resourceManager.LoadStringTable2(module, table);
  if (!m_resourceManager.SelectLanguage2(GetUILanguage())) m_resourceManager.SelectLanguage2(kLanguageEnglish);
}

// Loads the tables in a fixed order and records which language they hold. A failure to build the
// path sets no flag, so the next lookup tries again.
bool CPrinterData::LoadResourceStrings(uint16_t language) {
  if (ModelFlags(kModelFlagsA) & kSecondStringsModuleFlag) LoadSecondStringsModule();
  char path[MAX_PATH];
  if (!DriverFilePathA(kResourceModule, path, sizeof path)) return false;
  // Only the "Strings" tables are read here (a print job wants a paper name): the module is
  // loaded as a data file, which maps its resource section alone; GetResourceModule loads it
  // as a library for those who want its dialogs and entry points.
  HMODULE module =
      modulefolder::IsInItsFolder(path, "CPrinterData::LoadResourceStrings") ? LoadDataLibraryCached(path) : nullptr;
  if (!module) {
    // Makes this failure lasting: both lookup methods test the flag first and do not try the
    // module again.
    SetFlag(kStateStringsUnavailable, true);
    return false;
  }
  m_hResourceStrings = module;
  std::memcpy(m_szResourceModulePath, path, sizeof path);
  HMODULE* cell = m_libraryHandles.InsertNew(1, 0, -1, true, false);
  if (!cell) return false;
  *cell = module;
  m_resourceManager.LoadBaseStringTable(module, kBaseTextTable);
  // English goes in first and is set aside by KeepEnglishTable before the language's own table is
  // loaded; FindText falls back on that kept copy.
  m_resourceManager.LoadStringTable(module, kEnglishTable);
  m_resourceManager.KeepEnglishTable();
  m_wResourceLanguageCode = language & 0xFF;
  m_dwResourceLanguage = language;
  if (uint16_t table = LanguageTable(language)) {
    m_resourceManager.LoadStringTable(module, table);
  } else {
    m_resourceManager.LoadStringTable(module, kEnglishTable);
    // Names the table really loaded, which LoadStringOfLanguage compares with the language asked
    // for. m_wResourceLanguageCode keeps the requested code.
    m_dwResourceLanguage = kLanguageEnglish;
  }
  return true;
}

// When the module cannot be loaded, the call that finds this out returns 0 and later ones return
// -1; out is emptied in both cases. A null out gives 0.
int32_t CPrinterData::LoadString(uint32_t id, WCHAR* out, uint32_t capacity, uint8_t* form, bool english) {
  uint16_t language = english ? kLanguageUSEnglish : GetUILanguage();
  // The setup's override also replaces the US English chosen above, but FindText still receives
  // the english flag and then selects English itself.
  if (SetupData* setup = GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn) == 1)
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  if (!out) return 0;
  if (m_dwState & kStateStringsUnavailable) {
    EmptyText(out, capacity);
    return -1;
  }
  if (!m_resourceManager.HasMainTable() && !LoadResourceStrings(language)) {
    EmptyText(out, capacity);
    return 0;
  }
  return FindText(language, english, id, out, capacity, form, nullptr);
}

// kNoStringsModule stands for a null out or an unloadable module, -1 for a text that was not
// found; a found text gives 0 or more.
int32_t CPrinterData::LoadStringOfLanguage(uint16_t language, uint32_t id, WCHAR* out, uint32_t capacity) {
  if (!out) return kNoStringsModule;
  if (m_dwState & kStateStringsUnavailable) {
    EmptyText(out, capacity);
    return kNoStringsModule;
  }
  if (!m_resourceManager.HasMainTable()) {
    if (!LoadResourceStrings(language)) {
      EmptyText(out, capacity);
      return kNoStringsModule;
    }
  } else if (m_dwResourceLanguage != language && m_hResourceStrings) {
    // Another language's table is loaded: this one's replaces it.
    m_wResourceLanguageCode = language & 0xFF;
    m_dwResourceLanguage = language;
    const uint16_t table = LanguageTable(language);
    // A language without a table, or whose table fails to load, falls back to English, and the
    // recorded language is changed to match.
    if (!table || !m_resourceManager.LoadStringTable(m_hResourceStrings, table)) {
      m_resourceManager.LoadStringTable(m_hResourceStrings, kEnglishTable);
      m_dwResourceLanguage = kLanguageEnglish;
    }
  }
  // The second table answers in the language asked for too, then goes back to the
  // user-interface language the other texts are read in.
  const bool second = (ModelFlags(kModelFlagsA) & kSecondStringsModuleFlag) != 0;
  if (second && !m_resourceManager.SelectLanguage2(language)) m_resourceManager.SelectLanguage2(kLanguageEnglish);
  bool found = false;
  const int32_t result = FindText(language, false, id, out, capacity, nullptr, &found);
  if (second && !m_resourceManager.SelectLanguage2(GetUILanguage())) m_resourceManager.SelectLanguage2(kLanguageEnglish);
  // A found text never gives a negative result, so -1 keeps its one meaning of not found.
  return found ? std::max(result, 0) : -1;
}

// The optional found separates an empty text, which counts as found, from a missing one.
int32_t CPrinterData::FindText(uint16_t language, bool english, uint32_t id, WCHAR* out, uint32_t capacity,
                               uint8_t* form, bool* found) {
  if (found) *found = false;
  // Every call selects the section of its own language.
  if (english || !m_resourceManager.SelectLanguage(language)) m_resourceManager.SelectLanguage(kLanguageEnglish);
  // Checked before the cast to 16 bits, which would otherwise turn 65557 into 21 and return an
  // unrelated text.
  if (id > 0xFFFF) {
    EmptyText(out, capacity);
    return -1;
  }
  auto textId = static_cast<uint16_t>(id);

  if (!english && (ModelFlags(kModelFlagsA) & kSecondStringsModuleFlag)) {
    bool redirect = (ModelFlags(kModelFlagsF) & kSecondStringsRedirectFlag) != 0;
    // The changed id stays in force below: if the second table lacks text 50, the main table is
    // asked for 50 as well.
    if (redirect && textId == 21) textId = 50;
    // These three ids bypass the second table and are answered by the main one.
    bool skip = redirect && (textId == 5925 || textId == 6425 || textId == 8951);
    if (!skip) {
      int32_t second = m_resourceManager.FindString2(textId, out, capacity, form);
      // Only -1 means absent here; an empty text from the second table is returned as it is,
      // without trying the others.
      if (second != -1) {
        if (found) *found = true;
        return second;
      }
    }
  }

  int32_t result = textId == kBaseTextId ? m_resourceManager.GetBaseText(textId, out, capacity)
                                         : m_resourceManager.FindString(textId, out, capacity, form);
  if (found) *found = result >= 0;
  // Missing (-1) and empty (0) texts are both tried again in English, unless out has no room for a
  // result.
  if (result < 1 && capacity) {
    m_resourceManager.UseEnglishTable();
    m_resourceManager.SelectLanguage(kLanguageEnglish);
    const int32_t inEnglish = m_resourceManager.FindString(textId, out, capacity, form);
    // The English result counts only if it improves on the first: 12 replaces -1 or 0, and 0
    // replaces only a negative one. A caller that passes no found, such as LoadString, keeps the
    // first result even if out now holds the English text.
    if (found && inEnglish >= 0 && (result < 0 || inEnglish > 0)) {
      *found = true;
      result = inEnglish;
    }
    // Undoes the switch to the English table; without it later lookups would go on reading
    // English.
    m_resourceManager.RestoreLanguageTable();
    m_resourceManager.SelectLanguage(m_wResourceLanguageCode);
  }
  return result;
}
