// Module entry layer of the profile module: the class factory and the module commands the
// module manager sends, run by the shared entry from this module's table, and the profile
// exports the sheets and the Quick Print tab call. The record is a "FeatureSet%d" record of
// kind 1232 with feature number 40000; the module has no private DEVMODE record of its own,
// so it answers no block size.
#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "featureset/Profil.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleEntry.h"
#include "qvp/ExportFile.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "store/ProfileList.h"

namespace {

constexpr uint32_t kProfileModuleKind = 1232;
constexpr uint16_t kProfileFeatureNumber = 40000;

void* NewFeatureSet(HMODULE) { return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CProfil()); }
void* NewCollection(HMODULE module) {
  return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CControlSetProfil(module));
}
void* NewList(HMODULE) { return static_cast<CApiProfilLinkFromToReg*>(new (std::nothrow) CProfilLinkFromToReg()); }
void* NewStore(HMODULE) { return static_cast<CApiJWPROFQVP*>(new (std::nothrow) JWPROFQVP()); }

constexpr moduleentry::ClassEntry kClasses[] = {
    {"CProfil", NewFeatureSet},
    {"CControlSetProfil", NewCollection},
    {"CProfilLinkFromToReg", NewList},
    {"JWPROFQVP", NewStore},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "VZPFQX64.dll Caught any exception!",
    .family = "FeatureSet",
    .kind = kProfileModuleKind,
    .flags = ModuleActive | ModuleRequired,
    .file = "VZPFQX64.dll",
    .renderClass = "CProfil",
    .uiClass = "CControlSetProfil",
    .privateRecordId = kProfileFeatureNumber,
    .needsPlugInSupport = true,
    .languageCheck = moduleentry::kNoLanguageCheck,
    .autoInstall = 1,
    .privateBlockSize = 0,
    .classes = kClasses,
    .afterInstall = nullptr,
};

// The printer data a profile export works on: the collection's.
CApiPrinterData* PrinterDataOf(CApiCtrlSetCollection* collection) {
  return collection ? collection->GetPrinterData() : nullptr;
}

// Whether the store's list holds a profile of exactly that name.
bool HasProfile(const JWPROFQVP& store, const char* name) {
  for (const auto& record : store.ReadProfileRecords())
    if (std::strncmp(reinterpret_cast<const char*>(FieldBytes(record.data(), profilerecord::Name)), name,
                     sizeof(decltype(profilerecord::Name)::type)) == 0)
      return true;
  return false;
}

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)

extern "C" {
DRVEXPORT int RunProfile(HWND owner, CApiCtrlSetCollection* collection, HMODULE module);
DRVEXPORT int RestoreProfilePrinterReg(CApiCtrlSetCollection* collection, HKEY root, const char* profileName);
DRVEXPORT int RestoreDevModeFromProfile(CApiCtrlSetCollection* collection, HKEY root, const char* profileName);
DRVEXPORT int EditProfileDialog(HWND owner, CApiCtrlSetCollection* collection, CApiProfilLinkFromToReg* list,
                                const char* profileName, char* replacedName, int replacedSize);
}

// The Profile page is not built yet: the dialog opens nothing, and says so.
int RunProfile(HWND, CApiCtrlSetCollection*, HMODULE) {
  debugmsg::Failure("RunProfile", "the Profile page is not available");
  return 0;
}

int EditProfileDialog(HWND, CApiCtrlSetCollection*, CApiProfilLinkFromToReg*, const char*, char* replacedName,
                      int replacedSize) {
  if (replacedName && replacedSize > 0) replacedName[0] = 0;
  debugmsg::Failure("EditProfileDialog", "the profile dialog is not available");
  return 0;
}

// Writes the printer values saved with the profile back to the printer: the profile values
// only, never a list of the administrator's. 0 when every value was written.
int RestoreProfilePrinterReg(CApiCtrlSetCollection* collection, HKEY, const char* profileName) {
  CApiPrinterData* pd = PrinterDataOf(collection);
  if (!pd || !profileName) return -1;
  JWPROFQVP store;
  store.Init(nullptr, pd->GetPrinterName(), INVALID_HANDLE_VALUE, collection);
  if (!HasProfile(store, profileName)) return -1;
  int failures = 0;
  for (const std::string& item : store.EnumProfileItems(profileName, -1)) {
    if (!qvpfile::IsPortableItem(item.c_str())) continue;
    const std::vector<uint8_t> data = store.ReadWholeItem(profileName, -1, item.c_str());
    const uint32_t type = store.ItemType(store.GetProfileNumber(profileName), item.c_str());
    if (!pd->SetPrinterDataValue(item.c_str(), type, data.data(), static_cast<uint32_t>(data.size()))) ++failures;
  }
  return failures ? -1 : 0;
}

// Applies the profile's settings, converted to this driver's current form, to the printer
// data's DEVMODE. 0 when they were applied; the DEVMODE stays as it was otherwise.
int RestoreDevModeFromProfile(CApiCtrlSetCollection* collection, HKEY, const char* profileName) {
  CApiPrinterData* pd = PrinterDataOf(collection);
  if (!pd || !profileName) return -1;
  JWPROFQVP store;
  store.Init(nullptr, pd->GetPrinterName(), INVALID_HANDLE_VALUE, collection);
  if (!HasProfile(store, profileName)) return -1;
  const std::vector<uint8_t> devmode = profiledevmode::Load(store, profileName, -1);
  if (devmode.empty()) return -1;
  return pd->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(devmode.data())) ? 0 : -1;
}
