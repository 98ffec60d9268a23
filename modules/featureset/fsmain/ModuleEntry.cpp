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
#include "MainControlSets.h"
#include "MainFeatureSet.h"

#define FSEXPORT extern "C" DRVEXPORT

namespace {

HMODULE g_hModule = nullptr;
constexpr uint32_t kOwnKind = 1;
constexpr char kOwnFile[] = "VZFsQX64.dll";

std::string RecordName(uint32_t n) { return "FeatureSet" + std::to_string(n); }

// The number of this module's record; with stopAtFree the first free number when it has none,
// else 0 when it has none.
uint32_t FindOwnRecord(CApiModuleMgr* host, bool stopAtFree) {
  for (uint32_t n = 1;; ++n) {
    ModuleEntryRecord record = {};
    if (!host->GetModuleRecord(RecordName(n).c_str(), &record)) return stopAtFree ? n : 0;
    if (record.dwKind == kOwnKind) return n;
  }
}

void OwnPath(CApiModuleMgr* host, WCHAR* path) {
  path[0] = 0;
  if (host->IsWindows9x()) {
    char narrow[MAX_PATH] = {};
    GetModuleFileNameA(g_hModule, narrow, MAX_PATH);
    host->NarrowToWide(path, narrow, true);
  } else {
    GetModuleFileNameW(g_hModule, path, MAX_PATH);
  }
}

uint32_t Query(CApiModuleMgr* host, ModuleQueryRecord* answer) {
  if (!answer) return ModuleResultNoAnswer;
  std::memset(answer, 0, sizeof *answer);
  answer->dwState = ModuleStateNotInstalled;
  answer->dwAutoInstall = 1;
  OwnPath(host, answer->szModulePath);
  answer->qwFileVersion = host->GetFileVersion(answer->szModulePath);
  if (uint32_t n = FindOwnRecord(host, false)) {
    ModuleEntryRecord record = {};
    host->GetModuleRecord(RecordName(n).c_str(), &record);
    answer->dwState = (record.dwFlags & ModuleActive) ? ModuleStateActive : ModuleStateInactive;
    answer->qwRecordVersion = record.qwFileVersion;
  }
  return ModuleResultOk;
}

}  // namespace

FSEXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_hModule = module;
  return TRUE;
}

FSEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  try {
    if (hostVersion != static_cast<unsigned>(kModuleHostVersion)) {
      char text[128];
      std::snprintf(text, sizeof text, "Driver Version:\t%.2f\nModule Version:\t%.2f", hostVersion / 100.0, 0.14);
      MessageBoxA(nullptr, text, "Driver version mismatch!", MB_ICONERROR);
      return nullptr;
    }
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
  OwnPath(host, path);
  record.qwFileVersion = host->GetFileVersion(path);
  record.wPrivateRecordId = 1;
  if (!host->SetModuleRecord(RecordName(n).c_str(), &record)) return ModuleResultWriteFailed;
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
      result = n ? (host->RemoveModuleRecordAt("FeatureSet", n), ModuleResultOk) : ModuleResultNotRegistered;
    } else if (command == ModuleCmdQuery) {
      result = static_cast<int>(Query(host, va_arg(rest, ModuleQueryRecord*)));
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
