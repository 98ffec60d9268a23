// The control object's language resources: the resource-strings library beside the driver
// file and, for a model of the second family, the second strings library, each kept loaded
// while the object lives, and the language of the texts chosen over their tables.
#include <windows.h>

#include <string>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ResourceStrings.h"
#include "printerdata/SetupDataLayout.h"
#include "win/library.h"

#include "settingsapi/DriverControl.h"

namespace settingsapi {
namespace resourcelibs {

// The library of the driver's family whose file name differs from the driver file's in its
// third and fourth characters; empty when the driver path has no such name.
std::u16string Beside(const std::u16string& driverPath, char16_t third, char16_t fourth) {
  const size_t slash = driverPath.find_last_of(u"\\/");
  const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  if (driverPath.size() < start + 4) return {};
  std::u16string path = driverPath;
  path[start + 2] = third;
  path[start + 3] = fourth;
  return path;
}

// Only the "Strings" tables are read: the library is mapped as a data file.
HMODULE LoadStrings(const std::u16string& path) {
  if (path.empty()) return nullptr;
  return LoadLibraryExW(reinterpret_cast<LPCWSTR>(path.c_str()), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

}  // namespace resourcelibs
using namespace resourcelibs;

bool CDriverControl::LoadResourceDlls() {
  const ModelCapabilityRecord* model = ModelCaps();
  if (!model || driverPath_.empty()) return Fail("LoadResourceDlls", err::kState);
  if (!resourceStrings_) {
    resourceStrings_ = LoadStrings(Beside(driverPath_, u'R', u'c'));
    if (!resourceStrings_) return Fail("LoadResourceDlls", err::kResourceLibrary);
  }
  if (!texts_) texts_ = std::make_unique<CResourceManager>();
  texts_->LoadBaseStringTable(resourceStrings_, resource_strings::kBaseTextTable);
  texts_->LoadStringTable(resourceStrings_, resource_strings::kEnglishTable);
  texts_->KeepEnglishTable();
  texts_->LoadStringTable(resourceStrings_, resource_strings::kEnglishTable);
  texts_->SelectLanguage(kLanguageEnglish);
  textLanguage_ = kLanguageEnglish;
  resourcesLoaded_ = true;
  if (!(modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::FamilyInForce)) return true;
  if (!secondStrings_) {
    secondStrings_ = LoadStrings(Beside(driverPath_, u'E', u'M'));
    if (!secondStrings_) {
      resourcesLoaded_ = false;
      return Fail("LoadResourceDlls", err::kResourceLibrary);
    }
  }
  for (uint16_t table : resource_strings::kSecondTables) texts_->LoadStringTable2(secondStrings_, table);
  return true;
}

bool CDriverControl::LoadLangIDResource(int32_t language) {
  const SetupData* setup = Setup();
  if (!resourceStrings_ || !texts_ || !setup) return Fail("LoadLangIDResource", err::kState);
  if (language == kResourceUserLanguage) language = texts_->GetUILanguage();
  if (language == kResourceOverrideLanguage && ReadField(setup, SetupField::LanguageOverrideOn) == 1)
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  // -2 without an override names no table and no section: it ends on English below.
  const auto id = static_cast<uint16_t>(language);
  const uint16_t table = resource_strings::LanguageTable(id);
  // A table the library lacks is no section for the language either (the table loaded before
  // must not answer for it).
  if (texts_->LoadStringTable(resourceStrings_, table ? table : resource_strings::kEnglishTable) &&
      texts_->SelectLanguage(id)) {
    textLanguage_ = id;
    return true;
  }
  texts_->LoadStringTable(resourceStrings_, resource_strings::kEnglishTable);
  texts_->SelectLanguage(kLanguageEnglish);
  textLanguage_ = kLanguageEnglish;
  return true;
}

}  // namespace settingsapi
