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
#include "printerdata/ModuleEntryCommon.h"

#define PDFEXPORT extern "C" DRVEXPORT

namespace {

HMODULE g_hModule = nullptr;
constexpr uint32_t kOwnKind = 1216;
constexpr uint32_t kOwnFlags = ModuleActive | kPdlPdf;
constexpr char kOwnFile[] = "VZPDQX64.dll";
constexpr char kFamily[] = "PDL";

uint32_t FindOwnRecord(CApiModuleMgr* host, bool stopAtFree) {
  return moduleentry::FindOwnRecord(host, kFamily, kOwnKind, stopAtFree);
}

}  // namespace

PDFEXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_hModule = module;
  return TRUE;
}

PDFEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  try {
    if (!moduleentry::CheckHostVersion(hostVersion)) return nullptr;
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
  moduleentry::OwnPath(host, g_hModule, path);
  record.qwFileVersion = host->GetFileVersion(path);
  if (!host->SetModuleRecord(moduleentry::RecordName(kFamily, n).c_str(), &record)) return ModuleResultWriteFailed;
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
      // Not installed by the driver directory scan on its own: only on request.
      result = static_cast<int>(
          moduleentry::Query(host, g_hModule, kFamily, kOwnKind, false, va_arg(rest, ModuleQueryRecord*)));
    }
    va_end(rest);
    return result;
  } catch (...) {
    debugmsg::CurrentException("VZPDQX64::RunQVModuleCmd");
    return ModuleResultUnknownCommand;
  }
}
