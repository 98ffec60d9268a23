// Data ids 1000-1014: what the model offers and the texts of its resource module, read-only.
// The count ids answer the count itself (also written to the record's first field), so a
// caller asks the count first and then passes a block of that many entries; the counts record
// no error.
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

#include "settingsapi/OperationSupport.h"
#include "win/system.h"

namespace settingsapi {
namespace tableops {

template <class Entry>
uint32_t CopyTable(CDriverControl& c, void* record, const std::vector<Entry>& table, const char* operation) {
  if (table.empty()) return c.Fail(operation, err::kState);
  if (!record) return c.Fail(operation, err::kArgument);
  std::memcpy(record, table.data(), table.size() * sizeof(Entry));
  return 1;
}

uint32_t Count(void* record, int count) {
  if (!record) return 0;
  const auto n = static_cast<int32_t>(count);
  Out(record, ValueRecord{n});
  return static_cast<uint32_t>(n);
}

uint32_t GetDeviceCaps(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetDeviceCaps", err::kArgument);
  Out(record, c.DeviceCaps());
  return 1;
}
uint32_t GetMediaCount(CDriverControl& c, void* record) { return Count(record, c.Model().PaperCount()); }
uint32_t GetMediaTable(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetMediaTable", err::kArgument);
  const std::vector<PaperTableEntry> table = c.Model().MediaTable();
  std::memcpy(record, table.data(), table.size() * sizeof(PaperTableEntry));
  return 1;
}
uint32_t GetMediaTableExt(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetMediaTableExt", err::kArgument);
  const std::vector<PaperTableEntryExt> table = c.Model().MediaTableExt();
  std::memcpy(record, table.data(), table.size() * sizeof(PaperTableEntryExt));
  return 1;
}
uint32_t GetOutputBinCount(CDriverControl& c, void* record) {
  return Count(record, static_cast<int>(c.OutputBins().size()));
}
uint32_t GetOutputBinTable(CDriverControl& c, void* record) {
  return CopyTable(c, record, c.OutputBins(), "GetOutputBinTable");
}
uint32_t GetOutputBinTableExt(CDriverControl& c, void* record) {
  return CopyTable(c, record, c.OutputBinsExt(), "GetOutputBinTableExt");
}
uint32_t GetInputBinCount(CDriverControl& c, void* record) {
  return Count(record, static_cast<int>(c.InputBins().size()));
}
uint32_t GetInputBinTable(CDriverControl& c, void* record) {
  return CopyTable(c, record, c.InputBins(), "GetInputBinTable");
}
// The document's printer language, and the GDI mode as it was when the printer was opened.
uint32_t GetImageModeValue(CDriverControl& c, void* record) {
  if (!record) return 0;
  Out(record, ImageModeRecord{ReadField(c.Settings(), SETTINGS_FIELD(PdlCode)), c.GdiModeAtOpen() ? 1u : 0u});
  return 1;
}
uint32_t GetModelCapsSize(CDriverControl& c, void* record) {
  return Count(record, c.ModelCaps() ? static_cast<int>(kModelCapsSize) : 0);
}
uint32_t GetModelCaps(CDriverControl& c, void* record) {
  if (!record) return 0;
  return c.Model().CopyModelCaps(static_cast<uint8_t*>(record)) ? 1 : 0;
}

// The PDL modules the printer has active, in the order of the model's PDLs: the printer value
// "PDL<n>" (a module record) for n from 1 to the model's PDL count.
uint32_t GetPdlList(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetPdlList", err::kArgument);
  const uint16_t pdls = ReadField(c.ModelCaps(), modelrec::Model::PdlIdCount);
  const uint32_t capacity = In<ListHead>(record).count;
  Out(record, ListHead{pdls});
  if (capacity < pdls) return c.Fail("GetPdlList", err::kArgument);
  std::vector<PdlListEntry> entries;
  for (uint32_t n = 1; n <= pdls; ++n) {
    const std::vector<uint8_t> value = c.PrinterValue(("PDL" + std::to_string(n)).c_str(), sizeof(ModuleEntryRecord));
    if (value.size() < sizeof(ModuleEntryRecord)) continue;
    ModuleEntryRecord entry;
    std::memcpy(&entry, value.data(), sizeof entry);
    if (entry.dwFlags & ModuleActive) entries.push_back({entry.dwKind, entry.dwFlags & ModulePdlLanguageMask});
  }
  Out(record, ListHead{static_cast<uint32_t>(entries.size())});
  std::memcpy(static_cast<uint8_t*>(record) + sizeof(ListHead), entries.data(), entries.size() * sizeof(PdlListEntry));
  return 1;
}

// The user-interface languages the system has installed, in this order, each with the string
// of its name.
constexpr LANGID kLanguages[] = {1033, 1031, 1036, 1040, 1034, 1043, 1046, 2070, 1053, 1030, 1044, 1035, 1049,
                                 1055, 1029, 1038, 1045, 1025, 1065, 1026, 1048, 1054, 1032, 1037, 1063};
uint32_t LanguageNameId(LANGID language) {
  switch (language & 0xFF) {
    case 5: return 728;
    case 6: return 721;
    case 7: return 712;
    case 9: return 711;
    case 10: return 716;
    case 11: return 727;
    case 12: return 713;
    case 14: return 733;
    case 16: return 715;
    case 17: return 731;
    case 18: return 732;
    case 19: return 718;
    case 20: return 722;
    case 21: return 723;
    case 22: return language == 2070 ? 739 : 719;
    case 24: return 737;
    case 29: return 720;
    case 31: return 734;
    default: return 0;
  }
}
uint32_t GetLanguageList(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetLanguageList", err::kArgument);
  std::vector<LanguageListEntry> entries;
  for (LANGID language : kLanguages)
    if (LanguageNameId(language) && IsValidLocale(language, LCID_INSTALLED))
      entries.push_back({language, LanguageNameId(language)});
  const uint32_t capacity = In<ListHead>(record).count;
  Out(record, ListHead{static_cast<uint32_t>(entries.size())});
  if (capacity < entries.size()) return c.Fail("GetLanguageList", err::kArgument);
  std::memcpy(static_cast<uint8_t*>(record) + sizeof(ListHead), entries.data(),
              entries.size() * sizeof(LanguageListEntry));
  return 1;
}

// A text of the resource module, in the language asked for, through the printer data's one
// lookup (the second strings module first where the model has one, English where the language
// lacks the text). A text no table has answers 0 and records nothing.
uint32_t GetLocalizedString(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetLocalizedString", err::kState);
  if (!record) return c.Fail("GetLocalizedString", err::kArgument);
  if (!c.ModelCaps()) return 0;
  const auto head = In<LocalizedStringHead>(record);
  if (head.capacity == 0) return c.Fail("GetLocalizedString", err::kArgument);
  CPrinterData* texts = c.TextSource();
  if (!texts) return c.Fail("GetLocalizedString", err::kNoResources);
  // The language: chosen over the control object's own resource libraries (loaded at the
  // first text), the user's and the override's resolved there; the text is then looked up as
  // the printer data looks up every text of that language.
  if (!c.ResourcesLoaded() && !c.LoadResourceDlls()) return c.Fail("GetLocalizedString", err::kNoResources);
  if (head.language != c.TextLanguage()) {
    const int32_t language = head.language == kUserLanguage       ? CDriverControl::kResourceUserLanguage
                             : head.language == kOverrideLanguage ? CDriverControl::kResourceOverrideLanguage
                                                                  : head.language;
    if (!c.LoadLangIDResource(language)) return c.Fail("GetLocalizedString", err::kState);
  }
  std::vector<WCHAR> text(head.capacity, 0);
  const int32_t got = texts->LoadStringOfLanguage(c.TextLanguage(), head.stringId, text.data(), head.capacity);
  if (got == CPrinterData::kNoStringsModule) return c.Fail("GetLocalizedString", err::kNoResources);
  if (got < 0) return 0;
  std::memcpy(static_cast<uint8_t*>(record) + sizeof(LocalizedStringHead), text.data(), text.size() * sizeof(WCHAR));
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kDeviceCaps, nullptr, GetDeviceCaps},
    {id::kMediaCount, nullptr, GetMediaCount},
    {id::kMediaTable, nullptr, GetMediaTable},
    {id::kOutputBinCount, nullptr, GetOutputBinCount},
    {id::kOutputBinTable, nullptr, GetOutputBinTable},
    {id::kImageModeValue, nullptr, GetImageModeValue},
    {id::kModelCapsSize, nullptr, GetModelCapsSize},
    {id::kModelCaps, nullptr, GetModelCaps},
    {id::kLocalizedString, nullptr, GetLocalizedString},
    {id::kOutputBinTableExt, nullptr, GetOutputBinTableExt},
    {id::kMediaTableExt, nullptr, GetMediaTableExt},
    {id::kPdlList, nullptr, GetPdlList},
    {id::kLanguageList, nullptr, GetLanguageList},
    {id::kInputBinCount, nullptr, GetInputBinCount},
    {id::kInputBinTable, nullptr, GetInputBinTable},
};

}  // namespace tableops

std::span<const DataOperation> ModelTableOperations() { return tableops::kOperations; }

}  // namespace settingsapi
