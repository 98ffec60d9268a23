// Module entry layer of the basic feature set: the class factory and the module commands the
// module manager sends (install, uninstall, query, private block size), run by the shared
// entry from this module's table, whose DllMain also readies the library's cache of loaded
// libraries. Installing needs the printer's plug-in support and then
// records the printer's name as the driver's install path.
#include <windows.h>

#include <cstdarg>
#include <new>
#include <string>

#include "about/AboutDlg.h"
#include "controlsets/MainControlSets.h"
#include "engine/MainFeatureSet.h"
#include "panel/PanelDlg.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleEntry.h"

namespace {

// HKLM "SOFTWARE\Zembria Orlo\Shared Files" "Install Path" = the printer's name, each UTF-16
// unit narrowed to its low byte. Failures are not reported: the record is what counts.
void RecordInstallPath(CApiModuleMgr* host) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  std::string printer;
  if (const WCHAR* name = host->GetPrinterName())
    for (; *name; ++name) printer += static_cast<char>(*name & 0xFF);
  RegSetValueExA(key, "Install Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(printer.data()),
                 static_cast<DWORD>(printer.size()));
  RegCloseKey(key);
}

// Each object is handed out as the interface its host reads it through; the About box is run
// through its DoModal and deleted through its virtual destructor.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"CMainFeatureSet",
     [](HMODULE) -> void* { return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CMainFeatureSet()); }},
    {"CMainControlSets",
     [](HMODULE module) -> void* {
       return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CMainControlSets(module));
     }},
    {"CAboutDlg", [](HMODULE) -> void* { return new (std::nothrow) CAboutDlg(); }},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "FsMain.dll Caught any exception!",
    .family = "FeatureSet",
    .kind = 1,
    .flags = ModuleActive | ModuleRequired,
    .file = "VZFsQX64.dll",
    .renderClass = "CMainFeatureSet",
    .uiClass = "CMainControlSets",
    .privateRecordId = 1,
    .needsPlugInSupport = true,
    .languageCheck = moduleentry::kNoLanguageCheck,
    .autoInstall = 1,
    .privateBlockSize = kDriverSettingsSize,
    .classes = kClasses,
    .afterInstall = RecordInstallPath,
};

}  // namespace

// The printer data objects of this library (the settings API's, the sheets') load the resource
// module through this library's own cache of loaded libraries, ready while it is in the process.
ZO_MODULE_ENTRY_EXPORTS_WITH(kTable, InitLibraryCacheLock, DeleteLibraryCacheLock)

// The About button of a sheet page: the About box over the page window with the page's
// settings record and the collection the sheet owner made for it. The module handle is not
// used; the answer is 0 whatever the box answered.
extern "C" DRVEXPORT int RunAbout(HWND page, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection,
                                  HMODULE) {
  try {
    return RunAboutBox(page, privateRecord, collection);
  } catch (...) {
    return 0;
  }
}

// The sheet owner's panel button: shows or hides the panel kept in the page window's "pPanel"
// property, making its window first with the page's settings record and collection. The
// module handle is not used; the answer is always 0.
extern "C" DRVEXPORT int SwitchPanel(HWND page, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection,
                                     HMODULE) {
  try {
    CPanelDlg::SwitchPanel(page, privateRecord, collection);
  } catch (...) {
  }
  return 0;
}
