// A test-only stand-in of one package module: it serves the module protocol (GetClass and
// RunQVModuleCmd 601, 602, 604, 605) with the record values given at build time, and a
// control-set collection that counts the calls the printer data makes on it.
#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "fsmain/CtrlSetCollectionBase.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ModuleEntry.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/DataTypes.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Calls seen by the collections of this module (read by the tests through TestModuleCalls).
struct Calls {
  int created, prepared, refreshed, deleted, moduleIndex;
};
Calls g_calls = {};

class Collection : public CCtrlSetCollectionBase {
 public:
  Collection() { ++g_calls.created; }
  ~Collection() override { ++g_calls.deleted; }
  void SetModuleIndex(int index) override { g_calls.moduleIndex = index; }
  int GetModuleIndex() override { return g_calls.moduleIndex; }
  void* PreparePrivateBlock(CApiPrinterData* printerData) override {
    ++g_calls.prepared;
    return printerData;
  }
  int RefreshFromPrinterData(CApiPrinterData*) override { return ++g_calls.refreshed; }
};

// The package's own plug-in description object: interface version 0, no private block of
// its own (the host asks command 605).
class PlugInModule : public CApiPlugInModule_110 {
 public:
  int GetInterfaceVersion() override { return 0; }
  FreeRoutine GetFreeRoutine() override { return [](CApiPlugInModule_110* o) { delete o; }; }
  int GetInfo(int, void*) override { return 0; }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetHostObject(int, void*) override {}
  int Execute(PlugInRunBlock*) override { return 0; }
  bool GetPrivateDataSize(PlugInPrivateDataSize*) override { return false; }
  HBITMAP LoadPngBitmap(int, int) override { return nullptr; }
};

std::string RecordName(uint32_t n) { return std::string(MODULE_FAMILY) + std::to_string(n); }

void OwnPath(WCHAR* path) {
  GetModuleFileNameW(THIS_MODULE_FROM_ADDRESS(&OwnPath), path, MAX_PATH);
}

bool PdlMissing(CApiModuleMgr* host) { return MODULE_PDL >= 0 && !host->IsPdlSupportedByModel(MODULE_PDL); }

// The number of this module's record: the first absent one or the one of its kind.
uint32_t FindRecord(CApiModuleMgr* host, bool stopAtAbsent, ModuleEntryRecord* record) {
  for (uint32_t n = 1;; ++n) {
    if (!host->GetModuleRecord(RecordName(n).c_str(), record)) return stopAtAbsent ? n : 0;
    if (record->dwKind == MODULE_KIND) return n;
  }
}

uint32_t Install(CApiModuleMgr* host) {
  if (!host->IsPlugInSupportOn()) return ModuleResultPlugInsOff;
  if (PdlMissing(host)) return ModuleResultPdlNotSupported;
  ModuleEntryRecord record;
  uint32_t n = FindRecord(host, true, &record);
  std::memset(&record, 0, sizeof record);
  record.dwSize = sizeof record;
  std::strcpy(record.szRenderFile, MODULE_RECORD_FILE);
  std::strcpy(record.szRenderClass, MODULE_RENDER_CLASS);
  std::strcpy(record.szUIFile, MODULE_RECORD_FILE);
  std::strcpy(record.szUIClass, MODULE_UI_CLASS);
  record.dwKind = MODULE_KIND;
  record.dwFlags = MODULE_FLAGS;
  WCHAR path[MAX_PATH] = {};
  OwnPath(path);
  record.qwFileVersion = host->GetFileVersion(path);
  record.wPrivateRecordId = MODULE_PRIVATE_ID;
  return host->SetModuleRecord(RecordName(n).c_str(), &record) ? ModuleResultOk : ModuleResultWriteFailed;
}

uint32_t Query(CApiModuleMgr* host, ModuleQueryRecord* answer) {
  if (!answer) return ModuleResultNoAnswer;
  if (PdlMissing(host)) return ModuleResultPdlNotSupported;
  std::memset(answer, 0, sizeof *answer);
  answer->dwState = ModuleStateNotInstalled;
  answer->dwAutoInstall = MODULE_AUTO_INSTALL;
  OwnPath(answer->szModulePath);
  answer->qwFileVersion = host->GetFileVersion(answer->szModulePath);
  ModuleEntryRecord record;
  if (FindRecord(host, false, &record)) {
    answer->dwState = (record.dwFlags & ModuleActive) ? ModuleStateActive : ModuleStateInactive;
    answer->qwRecordVersion = record.qwFileVersion;
  }
  return ModuleResultOk;
}

}  // namespace

EXPORT void* GetClass(const char* className, unsigned version) {
  try {
    if (version != static_cast<unsigned>(kModuleHostVersion) || !className) return nullptr;
    if (lstrcmpiA(className, MODULE_UI_CLASS) == 0) return static_cast<CApiCtrlSetCollection*>(new Collection);
    if (MODULE_PLUGIN_OBJECT && lstrcmpiA(className, "CApiPlugInModule") == 0)
      return static_cast<CApiPlugInModule_110*>(new PlugInModule);
    return nullptr;
  } catch (...) {
    debugmsg::CurrentException("TestPackageModule::GetClass");
    return nullptr;
  }
}

EXPORT int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...) {
  try {
    va_list rest;
    va_start(rest, argument);
    uint32_t result = ModuleResultUnknownCommand;
    if (command == ModuleCmdInstall) {
      result = Install(host);
    } else if (command == ModuleCmdUninstall) {
      ModuleEntryRecord record;
      uint32_t n = FindRecord(host, false, &record);
      result = n ? (host->RemoveModuleRecordAt(MODULE_FAMILY, n), ModuleResultOk) : ModuleResultNotRegistered;
    } else if (command == ModuleCmdQuery) {
      result = Query(host, va_arg(rest, ModuleQueryRecord*));
    } else if (command == ModuleCmdPrivateSize && MODULE_PRIVATE_SIZE) {
      uint32_t* size = va_arg(rest, uint32_t*);
      if (size) *size = MODULE_PRIVATE_SIZE;
      result = ModuleResultOk;
    }
    va_end(rest);
    return result;
  } catch (...) {
    debugmsg::CurrentException("TestPackageModule::RunQVModuleCmd");
    return ModuleResultUnknownCommand;
  }
}

EXPORT const int* TestModuleCalls() { return &g_calls.created; }
