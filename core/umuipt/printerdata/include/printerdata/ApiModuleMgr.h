// The module protocol between the driver and its module libraries, and the module manager
// interface that the host lends to a module while it runs one of its commands.
//
// Every module exports the entries of printerdata/ModuleEntryTypes.h, found by name after
// loading; their answers to the commands below are ModuleResult values.
// The order of the operations of each interface is the contract between separately built
// libraries: never reorder, never add in the middle.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/ModuleEntryTypes.h"

// The host interface version every GetClass call passes.
constexpr int kModuleHostVersion = 14;

enum ModuleCommand : int {
  ModuleCmdInstall = 601,      // write the module's record
  ModuleCmdUninstall = 602,    // remove it
  ModuleCmdQuery = 604,        // fill the ModuleQueryRecord* given as variable argument
  ModuleCmdPrivateSize = 605,  // write the private DEVMODE block size into the uint32_t*
};

enum ModuleResult : uint32_t {
  ModuleResultOk = 0,
  ModuleResultPlugInsOff = 1,        // "QvPluginSupport" is zero or absent
  ModuleResultNotLoadable = 2,       // refused, not loadable, or no command entry
  ModuleResultWriteFailed = 5,
  ModuleResultPrinterNotOpened = 8,
  ModuleResultPdlNotSupported = 9,   // the model's PDL list lacks the module's language
  ModuleResultUnknownCommand = 10,
  ModuleResultNotRegistered = 11,    // the module has no record
  ModuleResultNoAnswer = 0xFFFF,     // no answer record given, or no state change made
};

class CApiModuleMgr;

// Exported by user plug-ins built on the plug-in SDK; versions from 123 are refused.
typedef int (*PFN_GetQvpSDKVersion)();
constexpr int kPlugInSdkVersionLimit = 123;

// What a user plug-in hands the installer about itself (little-endian).
struct PlugInInstallInfo {
  uint16_t wPrivateSubId;
  uint16_t wReserved;  // not read
  uint32_t dwKind;
};
static_assert(sizeof(PlugInInstallInfo) == 8);

// Interface ids of CApiUserPlugInMgr::GetInterface.
constexpr int kUserPlugInInstallerInterface = 1;

class CApiUserPlugInMgr {
 public:
  // 0: id 1 gives the user plug-in installer (CApiUserPlugInInstaller_110*); others null.
  virtual void* GetInterface(int id) = 0;
};

class CApiModuleMgr : public CApiUserPlugInMgr {
 public:
  // 1: closes a printer handle the manager opened itself, frees the model chain
  virtual ~CApiModuleMgr() = default;
  // 2, 3: load the module at the full path and send it 601 (602); the module's result, or
  // ModuleResultNotLoadable / ModuleResultPrinterNotOpened.
  virtual uint32_t InstallModule(const WCHAR* path, int argument) = 0;
  virtual uint32_t UninstallModule(const WCHAR* path, int argument) = 0;
  // 4: always 0
  virtual uint32_t ReservedModuleOperation(const WCHAR* path, int argument) = 0;
  // 5: the file version of the version resource, most significant part first; 0 without
  virtual uint64_t GetFileVersion(const WCHAR* path) = 0;
  // 6: false on every supported system
  virtual bool IsWindows9x() = 0;
  // 7: clears 160 bytes and reads the printer value; true only for a non-zero length
  virtual bool GetModuleRecord(const char* valueName, ModuleEntryRecord* record) = 0;
  // 8: writes 160 bytes as REG_BINARY
  virtual bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) = 0;
  // 9: removes record n of the family and moves the later ones down
  virtual bool RemoveModuleRecordAt(const char* family, uint32_t n) = 0;
  // 10: always true
  virtual bool ReservedPathOperation(const WCHAR* first, const WCHAR* second, int argument) = 0;
  // 11
  virtual const WCHAR* GetPrinterName() = 0;
  // 12: SetPrinterDataW on the printer
  virtual bool SetPrinterDataValue(const char* valueName, uint32_t type, const void* data, uint32_t size) = 0;
  // 13: the id is in the model record's PDL list; false without a model record
  virtual bool IsPdlSupportedByModel(uint16_t pdl) = 0;
  // 14: the printer value "QvPluginSupport" (REG_DWORD) exists and is non-zero
  virtual bool IsPlugInSupportOn() = 0;
  // 15, 16: plain copies; answer dst
  virtual char* CopyNarrow(char* dst, const char* src) = 0;
  virtual WCHAR* CopyWide(WCHAR* dst, const WCHAR* src) = 0;
  // 17, 18: code-page conversions (ansi: the ANSI code page, at most 16384 units; else the
  // manager's code page, at most 4092 units, or at code page -1 each unit as it is)
  virtual char* WideToNarrow(char* dst, const WCHAR* src, bool ansi) = 0;
  virtual WCHAR* NarrowToWide(WCHAR* dst, const char* src, bool ansi) = 0;
};

class CApiUserPlugInInstaller_110 {
 public:
  // 0: runs a module command for a user plug-in: host and argument as the plug-in received
  // them, its description, its own library, and its remaining command arguments (for 604
  // the first of them is the ModuleQueryRecord*).
  virtual uint32_t RunCommand(int command, CApiModuleMgr* host, const PlugInInstallInfo* info, HMODULE plugIn,
                              int argument, va_list rest) = 0;
};
