// Module entry layer of the basic feature set: the class factory and the module commands
// the module manager sends (install, uninstall, query, private block size).
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "printerdata/ApiModuleMgr.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleEntryCommon.h"
#include "MainControlSets.h"
#include "MainFeatureSet.h"

#define FSEXPORT extern "C" DRVEXPORT

namespace {

HMODULE g_hModule = nullptr;
constexpr uint32_t kOwnKind = 1;
constexpr char kOwnFile[] = "VZFsQX64.dll";
constexpr char kFamily[] = "FeatureSet";

uint32_t FindOwnRecord(CApiModuleMgr* host, bool stopAtFree) {
  return moduleentry::FindOwnRecord(host, kFamily, kOwnKind, stopAtFree);
}

}  // namespace

FSEXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_hModule = module;
  return TRUE;
}

FSEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  try {
    if (!moduleentry::CheckHostVersion(hostVersion)) return nullptr;
    // The about box "CAboutDlg" has no class in this library yet; it is answered like any
    // unknown class. Each object is handed out as the interface its host reads it through.
    if (!className) return nullptr;
    if (lstrcmpiA(className, "CMainFeatureSet") == 0)
      return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CMainFeatureSet());
    if (lstrcmpiA(className, "CMainControlSets") == 0)
      return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CMainControlSets(g_hModule));
    return nullptr;
  } catch (...) {
    debugmsg::CurrentException("VZFSQX64::GetClass");
    return nullptr;
  }
}

FSEXPORT int InstallModule(CApiModuleMgr* host, int) {
  if (!host->IsPlugInSupportOn()) return ModuleResultPlugInsOff;
  const uint32_t n = FindOwnRecord(host, true);
  ModuleEntryRecord record = {};
  record.dwSize = sizeof record;
  std::strcpy(record.szRenderFile, kOwnFile);
  std::strcpy(record.szRenderClass, "CMainFeatureSet");
  std::strcpy(record.szUIFile, kOwnFile);
  std::strcpy(record.szUIClass, "CMainControlSets");
  record.dwKind = kOwnKind;
  record.dwFlags = ModuleActive | ModuleRequired;
  WCHAR path[MAX_PATH];
  moduleentry::OwnPath(host, g_hModule, path);
  record.qwFileVersion = host->GetFileVersion(path);
  record.wPrivateRecordId = 1;
  if (!host->SetModuleRecord(moduleentry::RecordName(kFamily, n).c_str(), &record)) return ModuleResultWriteFailed;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    std::string printer;
    if (const WCHAR* name = host->GetPrinterName())
      for (; *name; ++name) printer += static_cast<char>(*name & 0xFF);
    RegSetValueExA(key, "Install Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(printer.data()),
                   static_cast<DWORD>(printer.size()));
    RegCloseKey(key);
  }
  return ModuleResultOk;
}

// Variadic: the answer pointer of 604 and 605 is the first variable argument.
FSEXPORT int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...) {
  try {
    va_list rest;
    va_start(rest, argument);
    int result = ModuleResultUnknownCommand;
    if (command == ModuleCmdInstall) {
      result = InstallModule(host, argument);
    } else if (command == ModuleCmdUninstall) {
      const uint32_t n = FindOwnRecord(host, false);
      result = n ? (host->RemoveModuleRecordAt(kFamily, n), ModuleResultOk) : ModuleResultNotRegistered;
    } else if (command == ModuleCmdQuery) {
      result = static_cast<int>(
          moduleentry::Query(host, g_hModule, kFamily, kOwnKind, true, va_arg(rest, ModuleQueryRecord*)));
    } else if (command == ModuleCmdPrivateSize) {
      if (uint32_t* size = va_arg(rest, uint32_t*)) *size = kDriverSettingsSize;
      result = ModuleResultOk;
    }
    va_end(rest);
    return result;
  } catch (...) {
    debugmsg::CurrentException("VZFSQX64::RunQVModuleCmd");
    return ModuleResultUnknownCommand;
  }
}
