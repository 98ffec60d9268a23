/*
 * Answers questions about printer models from the list file in the driver's directory: whether a
 * model is supported, which models there are, their colour class and the model file to use. The
 * printer's model class picks the file names, OpenList opens the list, and each search reads it
 * from the start and considers lines of kind "S" only. Nothing is kept between calls, so every
 * lookup opens the file anew.
 */
#include "chooser/ModelLists.h"

#include <windows.h>

#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelListFile.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/spooler.h"

namespace modellists {
namespace {

constexpr uint8_t kJapanese = 0x11;

// Field numbers of a list line as this header names them (ModelListLine counts from 1).
constexpr size_t kKind = 1, kName = 2, kColour = 3, kBrand = 4, kFile = 6, kJapaneseKey = 7, kJapaneseFile = 8;

// Converts to the ANSI code page, matching the CreateFileA that later opens the path; null gives
// an empty string.
std::string Narrow(const WCHAR* text) {
  char out[1024] = {};
  if (text) WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

std::string DriverDirectory(CApiPrinterData* printer) { return Narrow(printer->GetDriverDirectory()); }

// The driver's level-2 information (empty when there is none).
std::vector<uint64_t> DriverInfo(CApiPrinterData* printer) {
  // The first call only asks for the size. The buffer is made of 64-bit words so that the
  // structure's pointers are aligned: 100 bytes needed gives 13 words and one spare.
  uint32_t needed = 0;
  printer->GetPrinterDriverInfo(2, nullptr, 0, &needed);
  if (!needed) return {};
  std::vector<uint64_t> info((needed + 7) / 8 + 1, 0);
  if (!printer->GetPrinterDriverInfo(2, info.data(), needed, &needed)) return {};
  return info;
}

bool OpenList(CApiPrinterData* printer, CModelListFile* file) {
  // Joined without a separator, so the directory has to end in one.
  const std::string path = DriverDirectory(printer) + FilesOf(ModelClass(printer)).list;
  return file->Open(path.c_str());
}

uint16_t Language(CApiPrinterData* printer) {
  if (SetupData* setup = printer->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn) == 1)
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return printer->GetUILanguage();
}

// A name with a separator or a colon could lead out of the driver's directory it is appended to.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

// Opens the file rather than testing that it exists, so one that may not be read counts as absent.
bool Readable(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

int ModelClass(CApiPrinterData* printer) { return static_cast<int>(modelrec::Family(printer->GetModelInfo())); }

const ClassFiles& FilesOf(int modelClass) {
  static const ClassFiles one = {"ZEZUR50QX64.DAT", "ZEZUR50.MDX", "ZEZUR60.MDX"};
  static const ClassFiles two = {"ZEZUR30QX64.DAT", "ZEZUR30.MDX", "ZEZUR40.MDX"};
  static const ClassFiles base = {"VZUPDQX64.DAT", "ZEZUR10.MDX", "ZEZUR20.MDX"};
  // Every class other than 1 and 2 gets the base files.
  return modelClass == 1 ? one : modelClass == 2 ? two : base;
}

std::string DefaultModelFile(int modelClass, bool colour) {
  const ClassFiles& files = FilesOf(modelClass);
  return colour ? files.colour : files.monochrome;
}

bool IsModelSupported(CApiPrinterData* printer, const std::string& model) {
  if (DriverInfo(printer).empty()) return false;
  CModelListFile file;
  if (!OpenList(printer, &file)) return false;
  ModelListLine line;
  while (file.NextLine(&line)) {
    // Field gives null when the line has no such field, hence the test before the comparison.
    const std::string* kind = line.Field(kKind);
    if (kind && *kind == "S" && line.FieldWithoutLineEnd(kName) == model) return true;
  }
  return false;
}

std::vector<ListedModel> LoadListedModels(CApiPrinterData* printer) {
  std::vector<ListedModel> list;
  CModelListFile file;
  if (!OpenList(printer, &file)) return list;
  ModelListLine line;
  while (file.NextLine(&line)) {
    const std::string* kind = line.Field(kKind);
    // Lines without a colour field are left out here but still count in IsModelSupported.
    if (!kind || *kind != "S" || !line.Field(kColour)) continue;
    list.push_back({line.FieldWithoutLineEnd(kName), line.FieldWithoutLineEnd(kBrand),
                    line.FieldWithoutLineEnd(kColour)});
  }
  return list;
}

// 0 means not listed, 1 "Color", 2 "Mono" and 3 any other text; the first line for the model
// decides.
int ColourClassOf(const std::vector<ListedModel>& list, const std::string& model) {
  for (const ListedModel& m : list) {
    if (m.model != model) continue;
    return m.colour == "Color" ? 1 : m.colour == "Mono" ? 2 : 3;
  }
  return 0;
}

// The first line matching the model decides alone: if its file is not a plain, readable name, the
// class's monochrome file is returned and no later line is tried. Without a model or a list the
// driver's data file is returned unchecked.
std::string ModelFileFor(CApiPrinterData* printer, const std::string& model) {
  const int modelClass = ModelClass(printer);
  const std::string fallback = DefaultModelFile(modelClass, false);
  const std::vector<uint64_t> info = DriverInfo(printer);
  if (info.empty()) return fallback;
  // The structure's strings lie in the same buffer, so info has to outlive every use of driver.
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  const std::string dataFile = Narrow(driver->pDataFile);
  CModelListFile file;
  if (model.empty() || !OpenList(printer, &file)) return dataFile;
  // The low byte holds the primary language: 0x0411 gives 0x11.
  const bool japanese = (Language(printer) & 0xFF) == kJapanese;
  ModelListLine line;
  while (file.NextLine(&line)) {
    const std::string* kind = line.Field(kKind);
    if (!kind || *kind != "S" || line.FieldWithoutLineEnd(kName) != model) continue;
    // The Japanese file counts only when the line has both fields 7 and 8; a shorter line falls
    // back to field 6.
    const size_t field = japanese && line.Field(kJapaneseKey) && line.Field(kJapaneseFile) ? kJapaneseFile : kFile;
    const std::string answer = line.FieldWithoutLineEnd(field);
    if (IsPlainFileName(answer) && Readable(DriverDirectory(printer) + answer)) return answer;
    return fallback;
  }
  return Readable(DriverDirectory(printer) + dataFile) ? dataFile : fallback;
}

}  // namespace modellists
