#include "printerdata/ModuleEntryCommon.h"

#include <cstdio>
#include <cstring>

namespace moduleentry {

std::string RecordName(const char* family, uint32_t n) { return family + std::to_string(n); }

uint32_t FindOwnRecord(CApiModuleMgr* host, const char* family, uint32_t kind, bool stopAtFree) {
  for (uint32_t n = 1;; ++n) {
    ModuleEntryRecord record = {};
    if (!host->GetModuleRecord(RecordName(family, n).c_str(), &record)) return stopAtFree ? n : 0;
    if (record.dwKind == kind) return n;
  }
}

void OwnPath(CApiModuleMgr* host, HMODULE module, WCHAR* path) {
  path[0] = 0;
  if (host->IsWindows9x()) {
    char narrow[MAX_PATH] = {};
    GetModuleFileNameA(module, narrow, MAX_PATH);
    host->NarrowToWide(path, narrow, true);
  } else {
    GetModuleFileNameW(module, path, MAX_PATH);
  }
}

uint32_t Query(CApiModuleMgr* host, HMODULE module, const char* family, uint32_t kind, bool autoInstall,
               ModuleQueryRecord* answer) {
  if (!answer) return ModuleResultNoAnswer;
  std::memset(answer, 0, sizeof *answer);
  answer->dwState = ModuleStateNotInstalled;
  answer->dwAutoInstall = autoInstall ? 1 : 0;
  OwnPath(host, module, answer->szModulePath);
  answer->qwFileVersion = host->GetFileVersion(answer->szModulePath);
  if (uint32_t n = FindOwnRecord(host, family, kind, false)) {
    ModuleEntryRecord record = {};
    host->GetModuleRecord(RecordName(family, n).c_str(), &record);
    answer->dwState = (record.dwFlags & ModuleActive) ? ModuleStateActive : ModuleStateInactive;
    answer->qwRecordVersion = record.qwFileVersion;
  }
  return ModuleResultOk;
}

bool CheckHostVersion(unsigned hostVersion) {
  if (hostVersion == static_cast<unsigned>(kModuleHostVersion)) return true;
  char text[128];
  std::snprintf(text, sizeof text, "Driver Version:\t%.2f\nModule Version:\t%.2f", hostVersion / 100.0,
                kModuleHostVersion / 100.0);
  MessageBoxA(nullptr, text, "Driver version mismatch!", MB_ICONERROR);
  return false;
}

}  // namespace moduleentry
