#include "printerdata/ModuleEntry.h"

#include <cstdio>
#include <cstring>

#include "printerdata/DebugMessage.h"

namespace moduleentry {

namespace {

// The names are the module's own constants; each is cut to its 32-byte field, NUL included.
void CopyName(char (&field)[32], const char* name) {
  if (name) std::snprintf(field, sizeof field, "%s", name);
}

bool LanguageOffered(const ModuleTable& table, CApiModuleMgr* host) {
  return table.languageCheck == kNoLanguageCheck ||
         host->IsPdlSupportedByModel(static_cast<uint16_t>(table.languageCheck));
}

int Uninstall(const ModuleTable& table, CApiModuleMgr* host) {
  const uint32_t n = FindOwnRecord(host, table.family, table.kind, false);
  if (!n) return ModuleResultNotRegistered;
  host->RemoveModuleRecordAt(table.family, n);
  return ModuleResultOk;
}

}  // namespace

RecordName::RecordName(const char* family, uint32_t n) {
  std::snprintf(text, sizeof text, "%s%u", family ? family : "", static_cast<unsigned>(n));
}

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

void* GetClass(const ModuleTable& table, HMODULE module, const char* className, unsigned hostVersion) {
  try {
    if (!CheckHostVersion(hostVersion)) return nullptr;
    if (!className) return nullptr;
    for (const ClassEntry& entry : table.classes)
      if (lstrcmpiA(className, entry.name) == 0) return entry.create(module);
    return nullptr;
  } catch (...) {
    debugmsg::CurrentException(table.exceptionText);
    return nullptr;
  }
}

int Install(const ModuleTable& table, HMODULE module, CApiModuleMgr* host) {
  if (table.needsPlugInSupport && !host->IsPlugInSupportOn()) return ModuleResultPlugInsOff;
  if (!LanguageOffered(table, host)) return ModuleResultPdlNotSupported;
  const uint32_t n = FindOwnRecord(host, table.family, table.kind, true);
  ModuleEntryRecord record = {};
  record.dwSize = sizeof record;
  CopyName(record.szRenderFile, table.file);
  CopyName(record.szRenderClass, table.renderClass);
  CopyName(record.szUIFile, table.file);
  CopyName(record.szUIClass, table.uiClass);
  record.dwKind = table.kind;
  record.dwFlags = table.flags;
  WCHAR path[MAX_PATH];
  OwnPath(host, module, path);
  record.qwFileVersion = host->GetFileVersion(path);
  record.wPrivateRecordId = table.privateRecordId;
  if (!host->SetModuleRecord(RecordName(table.family, n).c_str(), &record)) return ModuleResultWriteFailed;
  if (table.afterInstall) table.afterInstall(host);
  return ModuleResultOk;
}

// The command entry keeps a boundary like GetClass's: an exception from the manager's
// operations would otherwise unwind through the manager's load-run-free sequence and leave the
// module loaded and the printer open. A command that met one was not carried out (10).
int RunCommand(const ModuleTable& table, HMODULE module, int command, CApiModuleMgr* host, int argument,
               va_list rest) {
  (void)argument;
  try {
    switch (command) {
      case ModuleCmdInstall:
        return Install(table, module, host);
      case ModuleCmdUninstall:
        return Uninstall(table, host);
      case ModuleCmdQuery: {
        if (!LanguageOffered(table, host)) return ModuleResultPdlNotSupported;
        auto* answer = va_arg(rest, ModuleQueryRecord*);
        return static_cast<int>(Query(host, module, table.family, table.kind, table.autoInstall != 0, answer));
      }
      case ModuleCmdPrivateSize:
        if (!table.privateBlockSize) return ModuleResultUnknownCommand;
        if (uint32_t* size = va_arg(rest, uint32_t*)) *size = table.privateBlockSize;
        return ModuleResultOk;
      default:
        return ModuleResultUnknownCommand;
    }
  } catch (...) {
    debugmsg::CurrentException(table.exceptionText);
    return ModuleResultUnknownCommand;
  }
}

}  // namespace moduleentry
