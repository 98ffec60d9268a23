// The entry layer every module library shares: the three exports of the module protocol
// (GetClass, InstallModule, RunQVModuleCmd) run from one table that each module fills with
// what is its own: its record, the classes it serves, the preconditions of its installation
// and the commands it answers beyond the common ones.
//
// A module's entry file fills its table and names it once with ZO_MODULE_ENTRY_EXPORTS (at the
// end of this header): DllMain keeps the module handle, and the three exports declared below
// call moduleentry::GetClass, Install and RunCommand with the table. The protocol they speak:
//   GetClass: another host version than 14 shows the "Driver version mismatch!" box and
//     answers null; otherwise the class named (compared without regard to case) is created,
//     any other name answers null. Nothing is thrown out of the library.
//   601 install: plug-in support and the model's language checked when the table asks;
//     the record written over the module's own record or at the first free number of its
//     family (0, 1 plug-ins off, 9 language not offered, 5 not written).
//   602 uninstall: the module's own record removed (0), or 11 without one.
//   604 query: the answer record filled (0), 9 when the model lacks the module's language
//     and the table asks for that check, 0xFFFF without an answer record.
//   605 private block size: answered only by a module whose table names one; 10 otherwise.
//   Any other command: 10.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <span>

#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ModuleEntryTypes.h"

// The exports as a module library defines them: a definition of another type does not compile.
extern "C" {
DRVEXPORT ModuleGetClassFn GetClass;
DRVEXPORT ModuleInstallFn InstallModule;
DRVEXPORT ModuleCommandFn RunQVModuleCmd;
}

namespace moduleentry {

// A class a module serves: its name and how it is made. create answers the new object as the
// interface its host reads it through (the caller deletes it through its virtual destructor),
// or null when it cannot be made.
struct ClassEntry {
  const char* name;
  void* (*create)(HMODULE module);
};

// What a module library is, for the protocol.
struct ModuleTable {
  // The text of the debug line written when GetClass meets an exception, followed by the cause.
  const char* exceptionText;
  // The record: its family ("FeatureSet", "PDL", "Render"), module kind, flags, file and
  // classes, and the feature number (the private record id).
  const char* family;
  uint32_t kind;
  uint32_t flags;
  const char* file;
  const char* renderClass;
  const char* uiClass;
  uint16_t privateRecordId;
  // Installation is refused (1) when the printer's plug-in support is off.
  bool needsPlugInSupport;
  // The PDL language id the printer model must offer for install and query (9 otherwise);
  // kNoLanguageCheck for a module that installs on any model.
  int languageCheck;
  // The word after the path in the query answer: 1 when the driver directory scan installs
  // the module on its own, 0 when it is installed only on request.
  uint32_t autoInstall;
  // The size of the module's private DEVMODE block that command 605 answers; 0 when the
  // module does not answer 605.
  uint32_t privateBlockSize;
  std::span<const ClassEntry> classes;
  // Run after the record was written; its failures do not change the answer. May be null.
  void (*afterInstall)(CApiModuleMgr* host);
};

constexpr int kNoLanguageCheck = -1;

void* GetClass(const ModuleTable& table, HMODULE module, const char* className, unsigned hostVersion);
int Install(const ModuleTable& table, HMODULE module, CApiModuleMgr* host);
// rest holds the command's variable arguments (the answer pointer of 604 and 605 first).
int RunCommand(const ModuleTable& table, HMODULE module, int command, CApiModuleMgr* host, int argument,
               va_list rest);

// The pieces the table-driven entry is made of, for entries that need one alone.

// "PDL" and 3 give "PDL3" (at most 31 characters; longer family names are cut).
struct RecordName {
  RecordName(const char* family, uint32_t n);
  const char* c_str() const { return text; }
  char text[32];
};

// The number of the family's record of this kind; with stopAtFree the first free number when
// there is none, else 0 when there is none.
uint32_t FindOwnRecord(CApiModuleMgr* host, const char* family, uint32_t kind, bool stopAtFree);

// The module file's full path (MAX_PATH characters), read through the manager's conversion on
// a 9x platform.
void OwnPath(CApiModuleMgr* host, HMODULE module, WCHAR* path);

// Fills the query answer: the module's path and file version, the state of its record (not
// installed, active or inactive) and the version the record holds. ModuleResultNoAnswer
// without an answer record.
uint32_t Query(CApiModuleMgr* host, HMODULE module, const char* family, uint32_t kind, bool autoInstall,
               ModuleQueryRecord* answer);

// True for the host version this module was built for; otherwise shows the "Driver version
// mismatch!" box with both versions and answers false.
bool CheckHostVersion(unsigned hostVersion);

}  // namespace moduleentry

namespace moduleentry {
inline void NoProcessStep() {}
}  // namespace moduleentry

// The four exports of a module library, run from its table: DllMain keeps the module's handle
// for the three protocol exports. Used once, at file scope, in the module's entry file.
#define ZO_MODULE_ENTRY_EXPORTS(table) \
  ZO_MODULE_ENTRY_EXPORTS_WITH(table, moduleentry::NoProcessStep, moduleentry::NoProcessStep)
// The same, with the library's own steps at process attach and detach (a library that makes
// printer data objects readies its cache of loaded libraries: InitLibraryCacheLock and
// DeleteLibraryCacheLock of printerdata/LoadedLibraryCache.h).
#define ZO_MODULE_ENTRY_EXPORTS_WITH(table, attach, detach)                                        \
  namespace {                                                                                      \
  HMODULE g_moduleEntryHandle = nullptr;                                                           \
  }                                                                                                \
  extern "C" DRVEXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {               \
    if (reason == DLL_PROCESS_ATTACH) {                                                            \
      g_moduleEntryHandle = module;                                                                \
      attach();                                                                                    \
    } else if (reason == DLL_PROCESS_DETACH) {                                                     \
      detach();                                                                                    \
    }                                                                                              \
    return TRUE;                                                                                   \
  }                                                                                                \
  void* GetClass(const char* className, unsigned hostVersion) {                                    \
    return moduleentry::GetClass(table, g_moduleEntryHandle, className, hostVersion);              \
  }                                                                                                \
  int InstallModule(CApiModuleMgr* host, int) { return moduleentry::Install(table, g_moduleEntryHandle, host); } \
  int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...) {                        \
    va_list rest;                                                                                  \
    va_start(rest, argument);                                                                      \
    const int result = moduleentry::RunCommand(table, g_moduleEntryHandle, command, host, argument, rest); \
    va_end(rest);                                                                                  \
    return result;                                                                                 \
  }
