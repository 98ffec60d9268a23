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

#include "apply/ProfileApply.h"
#include "featureset/Profil.h"
#include "fskit/PlugInDescription.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleEntry.h"
#include "qvp/ExportFile.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "store/ProfileList.h"
#include "tab/ProfileTab.h"
#include "umuipt/ApiUIManager.h"

namespace {

constexpr uint32_t kProfileModuleKind = 1232;
constexpr uint16_t kProfileFeatureNumber = 40000;

void* NewFeatureSet(HMODULE) { return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CProfil()); }
void* NewCollection(HMODULE module) {
  return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CControlSetProfil(module));
}
void* NewList(HMODULE) { return static_cast<CApiProfilLinkFromToReg*>(new (std::nothrow) CProfilLinkFromToReg()); }
void* NewStore(HMODULE) { return static_cast<CApiJWPROFQVP*>(new (std::nothrow) JWPROFQVP()); }

// The Plug-ins tab's description of the module: a plug-in without a page of its own, whose
// button opens the Profile dialog on the sheet's settings (the printer data the tab hands the
// description). Its texts and picture are the host's resource module's.
constexpr char kPlugInName[] = "Profile";
constexpr uint32_t kPlugInTitle = 1938;  // "Profile"
constexpr uint32_t kPlugInPicture = 50204;

class CProfilePlugIn : public CPlugInModuleV3 {
 public:
  explicit CProfilePlugIn(HMODULE module)
      : CPlugInModuleV3(module, kPlugInName, kPlugInTitle, kPlugInTitle, kPlugInPicture) {}
  // The Profile dialog over the Plug-ins page; its answer (1 after OK). Nothing without the
  // host's printer data.
  int Execute(PlugInRunBlock* block) override {
    if (!block || !HostPrinterData()) return 0;
    CControlSetProfil collection(Module());
    collection.SetPrinterData(HostPrinterData());
    ApiControlSetProfil tab(&collection, Module());
    return tab.RunModal(block->page);
  }
};

void* NewDescription(HMODULE module) {
  return static_cast<CApiPlugInModule_110*>(new (std::nothrow) CProfilePlugIn(module));
}

constexpr moduleentry::ClassEntry kClasses[] = {
    {"CProfil", NewFeatureSet},
    {"CApiPlugInModule", NewDescription},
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

// This module, whose resources hold the dialogs.
HMODULE ModuleOf() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleOf), &self);
  return self;
}

// The printer data a profile export works on: the collection's.
CApiPrinterData* PrinterDataOf(CApiCtrlSetCollection* collection) {
  return collection ? collection->GetPrinterData() : nullptr;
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

// The Profile dialog of the sheet's "Profile..." button, on the sheet's settings: nothing
// while the sheet host is busy with a dialog of its own, or without the sheet's settings.
int RunProfile(HWND owner, CApiCtrlSetCollection* collection, HMODULE module) {
  if (!collection || !collection->GetPrinterData()) return 0;
  if (CApiUIManager* host = collection->GetUIManager(); host && (host->GetSheetFlag() & 0xFF)) return 0;
  ApiControlSetProfil tab(collection, module);
  return tab.RunModal(owner);
}

int EditProfileDialog(HWND owner, CApiCtrlSetCollection* collection, CApiProfilLinkFromToReg* list,
                      const char* profileName, char* replacedName, int replacedSize) {
  if (replacedName && replacedSize > 0) replacedName[0] = 0;
  if (!collection || !profileName) return 0;
  ApiControlSetProfil tab(collection, ModuleOf());
  if (!tab.LoadPageData(dynamic_cast<CProfilLinkFromToReg*>(list))) return 0;
  return tab.EditProfile(owner, profileName, replacedName, replacedSize);
}

// The printer values saved with the profile put back as far as its settings refer to them
// (profileapply::RestoreProfilePrinterValues: its custom paper joined to the printer's list);
// no printer-wide list is written (the printer's watermarks, colour lists, user boxes, codes,
// user IDs and security lists stay as they are). 0 for a profile the printer holds.
int RestoreProfilePrinterReg(CApiCtrlSetCollection* collection, HKEY, const char* profileName) {
  CApiPrinterData* pd = PrinterDataOf(collection);
  if (!pd || !profileName) return -1;
  JWPROFQVP store;
  store.Init(nullptr, pd->GetPrinterName(), INVALID_HANDLE_VALUE, collection);
  return profileapply::RestoreProfilePrinterValues(store, pd, profileName) ? 0 : -1;
}

// Applies the named profile to the printer data's current settings, as the Profile dialog's
// Apply does (profileapply::ApplyProfile). 0 when it was applied; the settings stay as they
// were otherwise.
int RestoreDevModeFromProfile(CApiCtrlSetCollection* collection, HKEY, const char* profileName) {
  CApiPrinterData* pd = PrinterDataOf(collection);
  if (!pd || !profileName) return -1;
  JWPROFQVP store;
  store.Init(nullptr, pd->GetPrinterName(), INVALID_HANDLE_VALUE, collection);
  return profileapply::ApplyProfile(store, pd, profileName, collection->GetUIManager()) ? 0 : -1;
}
