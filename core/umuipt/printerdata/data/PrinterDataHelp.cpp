// Help file names: the HTML Help (CHM) file the model data names for the user-interface
// language when it is present in the driver directory, else a WinHelp (HLP) file of a
// fixed name; and the path of the policy and job-prompt help file.
#include <cstring>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr uint16_t kHelpFileCategory = modelrec::kCatHelpFile;
constexpr size_t kHelpNameUnits = modelrec::HelpFile::kNameUnits;

constexpr uint16_t kLangJapanese = 1041;
constexpr uint16_t kLangEnglish = 1033;

uint32_t ModelField(const ModelRecord* model, TypedField<uint32_t> field) { return modelrec::Value(model, field); }

// The LANGID of the help-file record for the low byte of a language.
uint16_t HelpLanguageId(uint8_t code) {
  switch (code) {
    case 7: return 1031;
    case 10: return 3082;
    case 12: return 1036;
    case 16: return 1040;
    case 17: return 1041;
    case 18: return 1042;
    case 19: return 1043;
    case 22: return 2070;
    case 25: return 1049;
    case 0xC0: return 2052;
    case 0xC1: return 1028;
    default: return kLangEnglish;
  }
}

// The two-letter code of the policy and prompt help files for the low byte of a language.
const char* FamilyLanguageCode(uint8_t code) {
  switch (code) {
    case 1: return "AR";
    case 5: return "CZ";
    case 6: return "DA";
    case 7: return "DE";
    case 8: return "GR";
    case 10: return "ES";
    case 11: return "FI";
    case 12: return "FR";
    case 13: return "HE";
    case 14: return "HU";
    case 16: return "IT";
    case 17: return "JP";
    case 18: return "KO";
    case 19: return "NL";
    case 20: return "NO";
    case 21: return "PO";
    case 22: return "PT";
    case 24: return "RO";
    case 25: return "RU";
    case 29: return "SW";
    case 31: return "TU";
    case 0xC0: return "CS";
    case 0xC1: return "CT";
    default: return "EN";
  }
}

// One help-file record as read from the model data.
struct HelpRecord {
  WCHAR name[kHelpNameUnits + 1] = {};
  uint16_t language = 0;
};

// A name joined to the driver directory must stay inside it.
bool IsPlainFileName(const WCHAR* name) {
  if (!name[0]) return false;
  for (const WCHAR* c = name; *c; ++c) {
    if (*c == u'\\' || *c == u'/' || *c == u':') return false;
    if (c[0] == u'.' && c[1] == u'.') return false;
  }
  return true;
}

// Reads a help-file record; false when the record is too short to hold its fields or its
// name is not a plain file name.
bool ReadHelpRecord(const ModelCapabilityRecord* record, HelpRecord* out) {
  if (record->dwLength < modelrec::HelpFile::Language.end()) return false;
  for (size_t i = 0; i < kHelpNameUnits; ++i) {
    out->name[i] = ReadField(record, FieldElement(modelrec::HelpFile::Name, i));
    if (!out->name[i]) break;
  }
  out->language = ReadField(record, modelrec::HelpFile::Language);
  return IsPlainFileName(out->name);
}

// Replaces the two-character version code before the extension and the extension with
// "29.CHM" ("<stem>xx.chm" becomes "<stem>29.CHM"; applying it again changes nothing). The
// first ".chm" counts, else the first ".CHM"; false when neither occurs or fewer than two
// characters precede it.
bool RewriteVersionCode(WCHAR* name) {
  auto find = [name](const char16_t* extension) -> WCHAR* {
    for (WCHAR* c = name; *c; ++c) {
      size_t i = 0;
      while (i < 4 && c[i] == extension[i]) ++i;
      if (i == 4) return c;
    }
    return nullptr;
  };
  WCHAR* extension = find(u".chm");
  if (!extension) extension = find(u".CHM");
  if (!extension || extension - name < 2) return false;
  const char16_t kTail[] = u"29.CHM";
  std::memcpy(extension - 2, kTail, sizeof(kTail));
  return true;
}

// Joins the driver directory (ANSI code page) and name into out (kNameLength bytes); false
// when the path does not fit (out then holds as much as fits).
bool JoinDriverPath(const WCHAR* directory, const char* name, char* out) {
  out[0] = 0;
  if (!WideCharToMultiByte(CP_ACP, 0, directory, -1, out, kNameLength, nullptr, nullptr)) {
    out[0] = 0;
    return false;
  }
  return StringCchCatA(out, kNameLength, name) == S_OK;
}

bool OpensForReading(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

const WCHAR* CPrinterData::GetHelpFileName() {
  const SetupData* setup = m_pSetupData;
  uint16_t language = (setup && ReadField(setup, SetupField::LanguageOverrideOn) == 1)
                          ? static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride))
                          : GetUILanguage();
  SelectHelpFile(language);
  return m_szHelpFileName;
}

bool CPrinterData::SelectHelpFile(uint16_t language) {
  auto setName = [this](const WCHAR* name) {
    size_t i = 0;
    for (; name[i] && i < kNameLength - 1; ++i) {
      m_szHelpFileName[i] = name[i];
      m_szHelpFileNameA[i] = static_cast<char>(name[i] & 0xFF);
    }
    m_szHelpFileName[i] = 0;
    m_szHelpFileNameA[i] = 0;
  };

  ModelRecord* model = GetModelInfo();
  if (!model) {
    setName(u"VZJWGEN.HLP");
    return false;
  }

  if (ModelField(model, modelrec::Model::FlagsC) & modelrec::ModelBit::ListsHelpFiles) {
    const uint16_t wanted = HelpLanguageId(static_cast<uint8_t>(language & 0xFF));
    const int count = CountCapabilities(kHelpFileCategory);
    HelpRecord help;

    // The file of the language, when it is installed.
    for (int item = 0; item < count; ++item) {
      ModelCapabilityRecord* record = FindCapability(kHelpFileCategory, static_cast<uint16_t>(item));
      if (!record) break;
      if (!ReadHelpRecord(record, &help) || help.language != wanted) continue;
      if (wanted == kLangJapanese && !RewriteVersionCode(help.name)) return false;
      setName(help.name);
      char path[kNameLength];
      if (JoinDriverPath(m_szDriverDirectory, m_szHelpFileNameA, path) && OpensForReading(path)) return true;
      break;
    }

    // The English file, taken without a presence test.
    for (int item = 0; item < count; ++item) {
      ModelCapabilityRecord* record = FindCapability(kHelpFileCategory, static_cast<uint16_t>(item));
      if (!record) break;
      if (!ReadHelpRecord(record, &help) || help.language != kLangEnglish) continue;
      if (!RewriteVersionCode(help.name)) return false;
      setName(help.name);
      return true;
    }
  }

  const uint32_t kind = (ModelField(model, modelrec::Model::FlagsB) >> 5) & 0xF;
  setName(kind == 1 ? u"VZJWGEN.HLP" : u"VZGEN.HLP");
  return false;
}

void CPrinterData::SelectHelpFiles(char* path) {
  ModelRecord* model = GetModelInfo();
  const char* family = (model && (ModelField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::FamilyInForce)) ? "VZGO" : "VZGK";
  const uint8_t code = static_cast<uint8_t>(GetUILanguage() & 0xFF);

  char name[16];
  StringCchPrintfA(name, sizeof(name), "%s%s29.CHM", family, FamilyLanguageCode(code));
  if (JoinDriverPath(m_szDriverDirectory, name, path) && OpensForReading(path)) return;
  StringCchPrintfA(name, sizeof(name), "%sEN29.CHM", family);
  JoinDriverPath(m_szDriverDirectory, name, path);
}
