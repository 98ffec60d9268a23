// Module entry layer of the PDF module: the class factory and the module commands the module
// manager sends (install, uninstall, query). The module's record is a "PDL%d" record of kind
// 1216 for the language PDF; installing it checks no precondition of the printer.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "PdlPdf.h"
#include "PdlPdfControlSet.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/DebugMessage.h"

#define PDFEXPORT extern "C" DRVEXPORT

namespace {

HMODULE g_hModule = nullptr;
constexpr uint32_t kOwnKind = 1216;
constexpr uint32_t kOwnFlags = ModuleActive | kPdlPdf;
constexpr char kOwnFile[] = "VZPDQX64.dll";
constexpr char kFamily[] = "PDL";

std::string RecordName(uint32_t n) { return kFamily + std::to_string(n); }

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

// The module is not installed by the driver directory scan on its own: the byte after the
// path (dwAutoInstall) stays 0.
uint32_t Query(CApiModuleMgr* host, ModuleQueryRecord* answer) {
  if (!answer) return ModuleResultNoAnswer;
  std::memset(answer, 0, sizeof *answer);
  answer->dwState = ModuleStateNotInstalled;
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

PDFEXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_hModule = module;
  return TRUE;
}

PDFEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  try {
    if (hostVersion != static_cast<unsigned>(kModuleHostVersion)) {
      char text[128];
      std::snprintf(text, sizeof text, "Driver Version:\t%.2f\nModule Version:\t%.2f", hostVersion / 100.0, 0.14);
      MessageBoxA(nullptr, text, "Driver version mismatch!", MB_ICONERROR);
      return nullptr;
    }
    // The options dialog "PDLDLG" has no class in this library yet; it is answered like any
    // unknown class. Each object is handed out as the interface its host reads it through.
    if (!className) return nullptr;
    if (lstrcmpiA(className, "CPdlPdf") == 0) return static_cast<CApiPDL*>(new (std::nothrow) CPdlPdf());
    if (lstrcmpiA(className, "CPdlPdfControlSet") == 0)
      return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CPdlPdfControlSet());
    return nullptr;
  } catch (...) {
    debugmsg::CurrentException("VZPDQX64::GetClass");
    return nullptr;
  }
}

PDFEXPORT int InstallModule(CApiModuleMgr* host, int) {
  const uint32_t n = FindOwnRecord(host, true);
  ModuleEntryRecord record = {};
  record.dwSize = sizeof record;
  std::strcpy(record.szRenderFile, kOwnFile);
  std::strcpy(record.szRenderClass, "CPdlPdf");
  std::strcpy(record.szUIFile, kOwnFile);
  std::strcpy(record.szUIClass, "CPdlPdfControlSet");
  record.dwKind = kOwnKind;
  record.dwFlags = kOwnFlags;
  WCHAR path[MAX_PATH];
  OwnPath(host, path);
  record.qwFileVersion = host->GetFileVersion(path);
  if (!host->SetModuleRecord(RecordName(n).c_str(), &record)) return ModuleResultWriteFailed;
  return ModuleResultOk;
}

// Variadic: the answer pointer of 604 is the first variable argument.
PDFEXPORT int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...) {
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
      result = static_cast<int>(Query(host, va_arg(rest, ModuleQueryRecord*)));
    }
    va_end(rest);
    return result;
  } catch (...) {
    debugmsg::CurrentException("VZPDQX64::RunQVModuleCmd");
    return ModuleResultUnknownCommand;
  }
}
