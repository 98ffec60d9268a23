// CModuleMgr: the module registry of one printer. It finds module files in the driver
// directory, loads them for one command at a time, and lends them (as CApiModuleMgr) the
// operations with which they read and write their own ModuleEntryRecord values
// ("FeatureSet%d", "PDL%d", "Render%d", each family numbered from 1 up to the first absent
// or empty value; a record is removed by writing it with zero length).
//
// Module files are loaded only by full path. A file is probed without running its code
// (mapped as data, see ProbeModuleExport) and loaded only when it exports RunQVModuleCmd.
// A manager is used by one thread and lives for one task.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <functional>
#include <memory>
#include <string>

#include "printerdata/ApiModuleMgr.h"
#include "printerdata/DataTypes.h"

// One entry of GetModuleList: what the rebuild keeps of a record.
struct ModuleListEntry {
  WCHAR szModuleFile[32];   // the record's render module file, widened
  uint8_t bOptional;        // 1 when the record lacks ModuleRequired
  uint8_t bActive;          // 1 when the record has ModuleActive
  uint64_t qwFileVersion;   // the record's file version
};

class CUserPlugInInstaller : public CApiUserPlugInInstaller_110 {
 public:
  uint32_t RunCommand(int command, CApiModuleMgr* host, const PlugInInstallInfo* info, HMODULE plugIn, int argument,
                      va_list rest) override;

 private:
  uint32_t Install(CApiModuleMgr* host, const PlugInInstallInfo* info, HMODULE plugIn);
  uint32_t Uninstall(CApiModuleMgr* host, uint32_t kind);
  uint32_t Query(CApiModuleMgr* host, ModuleQueryRecord* record, uint32_t kind, HMODULE plugIn);
};

class CModuleMgr : public CApiModuleMgr {
 public:
  // The manager opens and owns its own printer handle when it needs one.
  explicit CModuleMgr(const WCHAR* printerName);
  explicit CModuleMgr(const char* printerName);
  // Uses printer without owning it; with a null handle it opens its own, with
  // PRINTER_ACCESS_USE only when useOnly is set.
  CModuleMgr(const WCHAR* printerName, HANDLE printer, bool useOnly);
  CModuleMgr(const char* printerName, HANDLE printer, bool useOnly);
  ~CModuleMgr() override;
  CModuleMgr(const CModuleMgr&) = delete;
  CModuleMgr& operator=(const CModuleMgr&) = delete;

  void* GetInterface(int id) override;
  uint32_t InstallModule(const WCHAR* path, int argument) override;
  uint32_t UninstallModule(const WCHAR* path, int argument) override;
  uint32_t ReservedModuleOperation(const WCHAR* path, int argument) override;
  uint64_t GetFileVersion(const WCHAR* path) override;
  bool IsWindows9x() override;
  bool GetModuleRecord(const char* valueName, ModuleEntryRecord* record) override;
  bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) override;
  bool RemoveModuleRecordAt(const char* family, uint32_t n) override;
  bool ReservedPathOperation(const WCHAR* first, const WCHAR* second, int argument) override;
  const WCHAR* GetPrinterName() override;
  bool SetPrinterDataValue(const char* valueName, uint32_t type, const void* data, uint32_t size) override;
  bool IsPdlSupportedByModel(uint16_t pdl) override;
  bool IsPlugInSupportOn() override;
  char* CopyNarrow(char* dst, const char* src) override;
  WCHAR* CopyWide(WCHAR* dst, const WCHAR* src) override;
  char* WideToNarrow(char* dst, const WCHAR* src, bool ansi) override;
  WCHAR* NarrowToWide(WCHAR* dst, const char* src, bool ansi) override;

  // Takes printer (not owned) when the manager holds no handle.
  void AttachPrinterHandle(HANDLE printer);
  // Code page of WideToNarrow and NarrowToWide without ansi; -1: each unit as it is.
  void SetCodePage(int codePage);
  // The directory of the driver file, ending in a backslash (buffer of MAX_PATH units).
  bool GetModuleDirectory(WCHAR* buffer);
  // Loads the module at path (a full path) and finds its command entry: 0 with *entry set,
  // ModuleResultNotLoadable, or ModuleResultNoAnswer for a null path. *module may be set
  // even on failure; the caller frees it with FreeModule.
  uint32_t LoadModule(const WCHAR* path, PFN_RunQVModuleCmd* entry, HMODULE* module);
  void FreeModule(HMODULE module);
  // The module's answer to 604 in *record, or the result of loading it, or
  // ModuleResultPrinterNotOpened (record untouched).
  uint32_t QueryModule(const WCHAR* path, ModuleQueryRecord* record);
  // Size of the module's private DEVMODE block (record head included); false when none.
  bool GetPrivateBlockSize(const WCHAR* path, uint32_t* size);
  // Iterates the files "VZ??QX64.dll" of a directory: a directory starts a new search, null
  // continues it; true with *record filled for the next module that answers 604 with 0,
  // false at the end. One search at a time per manager.
  bool FindModuleFiles(const WCHAR* directory, ModuleQueryRecord* record);
  // Size protocol of the two list readers: with a null list or a *count below the total,
  // *count becomes the total and the answer is false; else the entries (FeatureSet, then
  // PDL, then Render) are written, *count becomes their number and the answer is true.
  bool GetModuleList(ModuleListEntry* list, uint32_t* count);
  // Each entry is (private record id << 16) | sub-id of one record.
  bool GetClaimedRecordIds(uint32_t* ids, uint32_t* count);
  // ModuleActive of record n of family; false for a null family, n 0 or no record.
  bool IsModuleEnabled(const char* family, uint32_t n);
  // Sets (901) or clears (902) ModuleActive of the first record whose render module file is
  // moduleFile: 0 when written, 11 without a record, 0xFFFF when nothing changes or the
  // write fails.
  uint32_t SetModuleState(const WCHAR* moduleFile, int argument, uint32_t state);
  // Rewrites every record of the older, shorter layout when "FeatureSet1" is one.
  void CheckRecordLayout();

 private:
  void Init(const WCHAR* printerName, HANDLE printer, bool useOnly);
  bool OpenPrinterOnDemand();
  void ClosePrinterIfOwned();
  // DRIVER_INFO_3 of the printer; null when it cannot be read.
  std::unique_ptr<BYTE[]> ReadDriverInfo();
  void LoadModelChain();
  uint32_t RunCommand(const WCHAR* path, int command);
  // Counts (and with list non-null fills) the records of the three families.
  uint32_t WalkRecords(const std::function<void(const ModuleEntryRecord&)>& visit);
  void UpgradeModuleRecords(const char* family, const WCHAR* directory);

  WCHAR m_szPrinterName[MAX_PATH] = {};
  HANDLE m_hPrinter = nullptr;
  bool m_bOwned = false;
  bool m_bUseOnly = false;
  std::unique_ptr<BYTE[]> m_pModelChain;
  uint32_t m_nModelChainLength = 0;
  const BYTE* m_pModelRecord = nullptr;
  uint32_t m_nModelRecordLength = 0;
  int m_nCodePage = -1;
  CUserPlugInInstaller m_installer;
  HANDLE m_hSearch = INVALID_HANDLE_VALUE;
  std::u16string m_searchDirectory;
};

// File name of the outside 3D printer-view library: "VZ3DQX64.dll" when the machine value
// "Vis3D_DLL" is 1, else "VZ3MQX64.dll".
const char* GetVis3DLibraryPath();

// What a probe of a module file found: the file could not be mapped at all, or it was
// mapped and lacks or has the export.
enum class ModuleProbe { NotMapped, NoExport, Exported };
// Looks exportName up in the module file at path without running any of its code: the
// file is mapped as data (LoadLibraryExW with DONT_RESOLVE_DLL_REFERENCES) and released.
ModuleProbe ProbeModuleExport(const WCHAR* path, const char* exportName);

// A plain module file name: not empty, shorter than 32 bytes, no separator, drive or "..".
bool IsPlainModuleFileName(const char* name);
bool IsPlainModuleFileName(const WCHAR* name);

// The file version of the version resource of path, most significant part first; 0 when
// the file or its version resource is missing. Reads the file only.
uint64_t ReadFileVersion(const WCHAR* path);

// Makes a version number from its four parts.
constexpr uint64_t MakeFileVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return (uint64_t(a) << 48) | (uint64_t(b) << 32) | (uint64_t(c) << 16) | d;
}
