// The universal driver's model lists: the brand prefix of a listed model, the model name
// without it, the selection of a model's compiled model file (made from the universal model
// files) and the supported-device test.
//
// Texts handed back live in per-thread buffers of the sizes callers rely on (32 bytes for
// the prefix, 40 for the name, 272 for file names and paths); the next call of the same
// operation on the same thread overwrites them.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModelListFile.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/UniversalModelConverter.h"

namespace {

constexpr uint8_t kJapanese = 0x11;

// The maker's own brand code in the model list (the other codes are "VZ" and "OEM").
constexpr char kOwnBrandCode[] = "Z";

constexpr size_t kPrefixBuffer = 32;
constexpr size_t kNameBuffer = 40;
constexpr size_t kFileBuffer = 272;

// The files of a model family (or OEM id) in the driver directory.
struct FamilyFiles {
  const char* list;
  const char* pool;
  const char* index;
  const char* genericMonochrome;
  const char* genericColour;
};

const FamilyFiles& FilesOf(int family) {
  static const FamilyFiles family1 = {"ZEZUR50QX64.DAT", "ZEZUR50QX64.MDU", "ZEZUR50QX64.BIN", "ZEZUR50.MDX",
                                      "ZEZUR60.MDX"};
  static const FamilyFiles family2 = {"ZEZUR30QX64.DAT", "ZEZUR30QX64.MDU", "ZEZUR30QX64.BIN", "ZEZUR30.MDX",
                                      "ZEZUR40.MDX"};
  static const FamilyFiles base = {"VZUPDQX64.DAT", "VZUPDQX64.MDU", "VZUPDQX64.BIN", "ZEZUR10.MDX",
                                   "ZEZUR20.MDX"};
  return family == 1 ? family1 : family == 2 ? family2 : base;
}

// Copies text into a result buffer, cut to fit; answers the buffer.
const char* Keep(char* buffer, size_t capacity, const std::string& text) {
  const size_t n = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return buffer;
}

// A file name from the list is a plain name inside the driver or temporary folder.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}


// Converts the model named by the part of key before its first "." into target; false for a
// key without ".", a converter that cannot be made or any result but success.
bool ConvertModel(const std::string& folder, const FamilyFiles& files, const std::string& key,
                  const std::string& target) {
  const size_t dot = key.find('.');
  if (dot == std::string::npos) return false;
  std::unique_ptr<CUniversalModelConverter> converter(new (std::nothrow) CUniversalModelConverter(
      (folder + files.pool).c_str(), (folder + files.index).c_str()));
  if (!converter) return false;
  const int result = converter->Convert(key.substr(0, dot).c_str(), target.c_str());
  if (result != kConvertOk) debugmsg::Failure("CPrinterData::ConvertModel", ("the conversion failed with " + std::to_string(result)).c_str());
  return result == kConvertOk;
}

// Creates a new, empty file in folder named "<stem>-<unique>.<extension>" after fileName,
// exclusively (never an existing file); answers its path, empty when none can be created.
std::string CreateUniqueFile(const std::string& folder, const std::string& fileName) {
  static std::atomic<uint32_t> counter{0};
  const size_t dot = fileName.rfind('.');
  const std::string stem = fileName.substr(0, dot), extension = dot == std::string::npos ? "" : fileName.substr(dot);
  for (int attempt = 0; attempt < 64; ++attempt) {
    char unique[32];
    std::snprintf(unique, sizeof unique, "-%lx-%lx", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(counter.fetch_add(1) ^ (GetTickCount() << 12)));
    const std::string path = folder + stem + unique + extension;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return {};
}

}  // namespace

int CPrinterData::UniversalModelFamily() {
  return static_cast<int>(modelrec::Family(GetModelInfo()));
}

std::string CPrinterData::DriverDirectoryA() {
  char folder[kNameLength * 3] = {};
  if (!WideCharToMultiByte(CP_ACP, 0, GetDriverDirectory(), -1, folder, sizeof folder, nullptr, nullptr)) return {};
  return folder;
}

uint32_t CPrinterData::DriverInfoSize() {
  uint32_t needed = 0;
  GetPrinterDriverInfo(2, nullptr, 0, &needed);
  return needed;
}

const char* CPrinterData::FindModelInList(const char* model) {
  thread_local char result[kPrefixBuffer];
  result[0] = 0;
  const std::string list = DriverDirectoryA() + FilesOf(UniversalModelFamily()).list;
  if (!DriverInfoSize() || !model) return result;
  CModelListFile file;
  if (!file.Open(list.c_str())) return result;
  ModelListLine line;
  while (file.NextLine(&line)) {
    const std::string* name = line.Field(2);
    if (!name || *name != model) continue;
    const std::string* brand = line.Field(4);
    if (!brand) return result;
    if (*brand == "VZ") return Keep(result, sizeof result, "Zembria Orlo ");
    if (*brand == kOwnBrandCode) return Keep(result, sizeof result, "Zembria ");
    if (*brand == "OEM") return Keep(result, sizeof result, "OEM ");
    return result;
  }
  return result;
}

const char* CPrinterData::StripModelMakerPrefix(const char* model) {
  thread_local char result[kNameBuffer];
  char driver[kNameLength * 3] = {};
  WideCharToMultiByte(CP_ACP, 0, GetDriverName(), -1, driver, sizeof driver, nullptr, nullptr);
  Keep(result, sizeof result, driver);
  const std::string list = DriverDirectoryA() + FilesOf(UniversalModelFamily()).list;
  if (!DriverInfoSize() || !model) return result;
  CModelListFile file;
  if (!file.Open(list.c_str())) return result;
  const std::string full = model;
  ModelListLine line;
  while (file.NextLine(&line)) {
    const std::string* name = line.Field(2);
    if (!name || full.find(*name) == std::string::npos) continue;
    const std::string* brand = line.Field(4);
    // The prefix that FindModelInList gives for the brand is removed; every other code
    // removes the maker's own prefix length. Never more than the name holds.
    size_t cut = 8;
    if (brand && *brand == "VZ") cut = 13;
    else if (brand && *brand == "OEM") cut = 4;
    return Keep(result, sizeof result, full.substr(cut < full.size() ? cut : full.size()));
  }
  return result;
}

bool CPrinterData::FindSelectableLine(const std::string& listPath, const char* model, uint16_t language,
                                      std::string* key, std::string* file, bool* listRead) {
  CModelListFile list;
  *listRead = list.Open(listPath.c_str());
  if (!*listRead) return false;
  ModelListLine line;
  while (list.NextLine(&line)) {
    const std::string* kind = line.Field(1);
    const std::string* name = line.Field(2);
    if (!kind || *kind != "S" || !name || *name != model) continue;
    if ((language & 0xFF) == kJapanese && line.Field(7)) {
      // A Japanese key without its file name is no usable line.
      if (!line.Field(8)) continue;
      *key = *line.Field(7);
      *file = line.FieldWithoutLineEnd(8);
    } else {
      if (!line.Field(6)) continue;
      *key = *line.Field(5);
      *file = line.FieldWithoutLineEnd(6);
    }
    if (!IsPlainFileName(*file)) {
      debugmsg::Failure("CPrinterData::FindSelectableLine", "the listed file name is not a plain name");
      continue;
    }
    return true;
  }
  return false;
}

const char* CPrinterData::SelectUniversalModelFile(const char* model) {
  thread_local char result[kFileBuffer];
  const FamilyFiles& files = FilesOf(UniversalModelFamily());
  const std::string folder = DriverDirectoryA();
  Keep(result, sizeof result, files.genericMonochrome);
  if (!DriverInfoSize() || !model) return result;
  const char* generic = GetUniversalColorMode() ? files.genericColour : files.genericMonochrome;
  Keep(result, sizeof result, generic);

  uint16_t language = GetUILanguage();
  if (SetupData* setup = GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn) == 1)
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  std::string key, fileName;
  bool listRead = false;
  if (!FindSelectableLine(folder + files.list, model, language, &key, &fileName, &listRead)) return result;

  const std::string target = folder + fileName;
  if (target.size() >= sizeof result) {
    debugmsg::Failure("CPrinterData::SelectUniversalModelFile", "the model file path is too long");
    return result;
  }
  const bool existed = GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool converted = ConvertModel(folder, files, key, target);
  if (existed) return Keep(result, sizeof result, converted ? target : fileName);
  return converted ? Keep(result, sizeof result, fileName) : result;
}

const char* CPrinterData::BuildTemporaryModelFile(const char* model) {
  thread_local char result[kFileBuffer];
  const FamilyFiles& files = FilesOf(GetUniversalOEMID());
  const std::string folder = DriverDirectoryA();
  Keep(result, sizeof result, GetUniversalColorMode() ? files.genericColour : files.genericMonochrome);
  if (!model) return nullptr;
  std::string key, fileName;
  bool listRead = false;
  if (!FindSelectableLine(folder + files.list, model, GetUILanguage(), &key, &fileName, &listRead))
    return listRead ? nullptr : result;

  char temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof temp, temp);
  if (!length || length >= sizeof temp) return nullptr;
  // A fixed name in the shared temporary folder could be planted by another user: the file
  // is created new under a unique name, and the conversion replaces only that file.
  const std::string target = CreateUniqueFile(temp, fileName);
  if (target.empty()) {
    debugmsg::Failure("CPrinterData::BuildTemporaryModelFile", "no temporary file can be created");
    return nullptr;
  }
  if (target.size() >= sizeof result || !ConvertModel(folder, files, key, target)) {
    DeleteFileA(target.c_str());
    return nullptr;
  }
  return Keep(result, sizeof result, target);
}

bool CPrinterData::IsModelInList(const WCHAR* model) {
  char name[kNameLength * 3] = {};
  if (model) WideCharToMultiByte(CP_ACP, 0, model, -1, name, sizeof name, nullptr, nullptr);
  const std::string list = DriverDirectoryA() + FilesOf(UniversalModelFamily()).list;
  if (!DriverInfoSize()) {
    SetUniversalZembriaDevice(0);
    return false;
  }
  CModelListFile file;
  if (file.Open(list.c_str())) {
    ModelListLine line;
    while (file.NextLine(&line)) {
      const std::string* kind = line.Field(1);
      const std::string* listed = line.Field(2);
      if (kind && *kind == "S" && listed && *listed == name) {
        SetUniversalSupportedDevice(1);
        return true;
      }
    }
  }
  SetUniversalSupportedDevice(0);
  return false;
}

bool CPrinterData::IsUniversalSupportedDevice() {
  DWORD value = 0;
  uint32_t size = sizeof value;
  // A stored answer is a whole 32-bit value; one of another size is no answer.
  if (GetPrinterDataValue("UniversalSupportedDevice", &value, &size) && size == sizeof value) return value != 0;
  WCHAR name[264] = {};
  size = sizeof name;
  // A stored name too long for the buffer is refused (the read fails); one without its
  // terminator inside the buffer as well.
  if (!GetPrinterDataValue("UniversalModelName", name, &size)) return false;
  if (size > sizeof name || std::char_traits<WCHAR>::find(name, 264, 0) == nullptr) return false;
  if (!name[0]) return false;
  return IsModelInList(name);
}
