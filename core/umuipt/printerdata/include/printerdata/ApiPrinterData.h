// CApiPrinterData: one printer's data as every module and library of the driver sees it.
//
// The order of the operations is a binary contract between separately built libraries and
// outside plug-ins: it never changes, and new operations are only appended. Numbers in the
// comments are the 0-based slots (the destructor is slot 0). Texts passed in are 8-bit unless
// typed WCHAR; registry value names are widened byte by byte. Answered pointers point into
// storage the printer data owns: callers neither free them nor keep them across an operation
// that reloads the same data. bool results are false on every failure.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/ModuleEntryTypes.h"

class CApiUIManager;
class CDeviceFonts;
class CPrinterData;


class CApiPrinterData {
 public:
  // 0: destroys the object; deleting through the interface frees it
  virtual ~CApiPrinterData() = default;
  // 1: state flag 0x100
  virtual bool IsReadOnly() = 0;
  // 2: state flag 0x20
  virtual bool IsWriteAllowed() = 0;
  // 3: chooses and answers the help file name for the user-interface language
  virtual const WCHAR* GetHelpFileName() = 0;
  // 4: driver directory, ending in a backslash
  virtual const WCHAR* GetDriverDirectory() = 0;
  // 5: sets the help file name for a language; true when a CHM file was chosen
  virtual bool SelectHelpFile(uint16_t language) = 0;
  // 6: driver name from PRINTER_INFO_2
  virtual const WCHAR* GetDriverName() = 0;
  // 7: spooler handle of the printer (may be null)
  virtual HANDLE GetPrinterHandle() = 0;
  // 8: printer name
  virtual const WCHAR* GetPrinterName() = 0;
  // 9: printer name as the spooler reports it
  virtual const WCHAR* GetRegistryPrinterName() = 0;
  // 10: connection name of a client-side or server-side rendering connection, else the registry printer name
  virtual const WCHAR* GetConnectionName() = 0;
  // 11: 1, 2 or 3 (EnvironmentKind)
  virtual int GetEnvironmentKind() = 0;
  // 12: current DriverDevMode, loaded or built on first use
  virtual DEVMODEW* GetDevMode() = 0;
  // 13: ANSI copy of the current DEVMODE, made on demand
  virtual DEVMODEA* GetDevModeA() = 0;
  // 14: dmSize + dmDriverExtra of the current DEVMODE; 0 when none
  virtual int GetDevModeSize() = 0;
  // 15: the same for the ANSI copy
  virtual int GetDevModeASize() = 0;
  // The lookups of private records below hand out a record only when it is as long as its
  // kind's layout (PrivateRecordLayoutSize): null when the first record of the id pair is
  // shorter, so that no field of the layout is read or written past the record.
  // 16: private record of a given DEVMODE; null when absent
  virtual DevmodePrivateRecord* LookupRecordInDevMode(const DEVMODEW* devmode, uint16_t id, uint16_t subId) = 0;
  // 17: private record of the current DEVMODE; null when absent
  virtual DevmodePrivateRecord* FindDevModeRecord(uint16_t id, uint16_t subId) = 0;
  // 18: appends a private record to the current DEVMODE
  virtual bool AddDevModeRecord(const DevmodePrivateRecord* record) = 0;
  // 19: model record of a category and item; null when absent
  virtual ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) = 0;
  // 20: number of model records of a category
  virtual int CountCapabilities(uint16_t category) = 0;
  // 21: removes a private record from the current DEVMODE (the first of the id pair, short or not)
  virtual bool DeleteDevModeRecord(uint16_t id, uint16_t subId) = 0;
  // 22: answers true and does nothing
  virtual bool SaveUserDefault(bool saveDefault) = 0;
  // 23: writes the cached SetupData to the printer data or the per-user store
  virtual bool SaveSetupData() = 0;
  // 24: bound control-set collections re-read the printer data, then are released
  virtual void RefreshModules() = 0;
  // 25: sets flag 0x1, then as RefreshModules
  virtual void MarkModifiedAndRefreshModules() = 0;
  // 26: state flag 0x1
  virtual bool IsModified() = 0;
  // 27: opens the printer by name into the printer handle
  virtual bool OpenPrinterHandle() = 0;
  // 28: replaces the printer handle
  virtual void SetPrinterHandle(HANDLE printer) = 0;
  // 29: closes and clears the printer handle
  virtual void ClosePrinterHandle() = 0;
  // 30: copy of the DEVMODE stored with the printer
  virtual DEVMODEW* GetPrinterDefaultDevMode() = 0;
  // 31: its ANSI form
  virtual DEVMODEA* GetPrinterDefaultDevModeA() = 0;
  // 32: private record of a given ANSI DEVMODE
  virtual DevmodePrivateRecord* FindDevModeARecordIn(DEVMODEA* devmode, uint16_t id, uint16_t subId) = 0;
  // 33: private record of a given DEVMODE
  virtual DevmodePrivateRecord* FindDevModeWRecordIn(DEVMODEW* devmode, uint16_t id, uint16_t subId) = 0;
  // 34: reads a printer value (size query with a null buffer)
  virtual bool GetPrinterDataValue(const char* name, void* data, uint32_t* size) = 0;
  // 35: writes a printer value
  virtual bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) = 0;
  // 36: reads a value of the per-user mirror key
  virtual bool GetUserPrinterDataValue(const char* name, void* data, uint32_t* size) = 0;
  // 37: writes a value of the per-user mirror key
  virtual bool SetUserPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size, bool create) = 0;
  // 38: deletes a key with all its sub-keys
  virtual bool DeleteRegistryTree(HKEY root, const char* subKey) = 0;
  // 39: deletes the printer's per-user mirror key
  virtual bool DeleteUserPrinterKey() = 0;
  // 40: SetPrinterDataExW in the rendering library; false in the user-interface library
  virtual bool SetPrinterDataEx(const WCHAR* key, const char* valueName, uint32_t type, const void* data, uint32_t size) = 0;
  // 41: as SetPrinterInfo in the rendering library; false in the user-interface library
  virtual bool SetPrinterInfoAlt(uint32_t level, void* buffer, uint32_t command) = 0;
  // 42: SetPrinterW
  virtual bool SetPrinterInfo(uint32_t level, void* buffer, uint32_t command) = 0;
  // 43: writes a value into a snapshot key
  virtual bool RegSetDriverDataKey(HKEY root, const char* subKey, const char* name, uint32_t type, const void* data, uint32_t size, bool create) = 0;
  // 44: reads a value from a snapshot key
  virtual bool RegGetDriverDataKey(HKEY root, const char* subKey, const char* name, uint32_t ignored, void* data, uint32_t* size) = 0;
  // 45: deletes a snapshot
  virtual bool RegDeleteDriverDataKey(HKEY root, const char* tag, bool flat) = 0;
  // 46: saves the printer's "Jw" values as a snapshot
  virtual bool SaveDriverDataSnapshot(HKEY root, const char* tag, bool flat) = 0;
  // 47: restores a snapshot
  virtual bool RestoreDriverDataSnapshot(HKEY root, const char* tag, bool flat) = 0;
  // 48: writes the printer's values as a text file
  virtual bool DumpDriverSettings(HKEY root, const char* subKey, uint32_t number, const char* text, const char* filePath) = 0;
  // 49: saves the printer's "Default DevMode" value
  virtual bool SaveDefaultDevModeSnapshot(HKEY root, const char* tag) = 0;
  // 50: loads a saved DEVMODE into the object
  virtual bool LoadDevModeSnapshot(HKEY root, const char* tag, bool flat) = 0;
  // 51: true when the write test fails
  virtual bool IsPrinterDataWriteProtected() = 0;
  // 52: upgrades the default-DEVMODE snapshots
  virtual bool UpgradeDefaultDevModes(int mode) = 0;
  // 53: copies the current ANSI DEVMODE out
  virtual bool CopyDevModeA(void* out) = 0;
  // 54: copies the current DEVMODE out
  virtual bool CopyDevModeW(void* out) = 0;
  // 55: replaces the current ANSI DEVMODE
  virtual bool StoreDevModeA(const DEVMODEA* devmode) = 0;
  // 56: replaces the current DEVMODE
  virtual bool StoreDevModeW(const DEVMODEW* devmode) = 0;
  // 57: reads a 160-byte module record
  virtual bool GetModuleRecord(const char* valueName, ModuleEntryRecord* out) = 0;
  // 58: writes a 160-byte module record
  virtual bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) = 0;
  // 59: GetPrinterW
  virtual bool GetPrinterInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) = 0;
  // 60: GetPrinterDriverW, environment "Windows x64"
  virtual bool GetPrinterDriverInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) = 0;
  // 61: the owner pointer given to Initialize
  virtual void* GetOwnerData() = 0;
  // 62: the cached SetupData, read or built on first use
  virtual SetupData* GetSetupData() = 0;
  // 63: purges unclaimed private records; the modules prepare their records
  virtual bool PrepareModulePrivateBlocks() = 0;
  // 64: printable width and length in dots
  virtual bool GetPrintableSize(int32_t out[2], int32_t orientation) = 0;
  // 65: paper width and length in dots
  virtual bool GetPhysicalPaperSize(int32_t out[2], int32_t orientation) = 0;
  // 66: left and top margins of the printable area in dots
  virtual bool GetPrintableOffset(int32_t out[2], int32_t orientation) = 0;
  // 67: 1 portrait or 2 landscape
  virtual int32_t GetOrientation(int32_t orientation) = 0;
  // 68: record (1, 0) of a given DEVMODE
  virtual DriverSettingsRecord* GetDriverSettingsIn(const DEVMODEW* devmode) = 0;
  // 69: record (1, 0) of the current DEVMODE, cached
  virtual DriverSettingsRecord* GetDriverSettings() = 0;
  // 70: model record (category 1, item 0), cached
  virtual ModelRecord* GetModelInfo() = 0;
  // 71: print-size paper of the current DEVMODE
  virtual ModelCapabilityRecord* GetCurrentPaperSize() = 0;
  // 72: page-size paper of the current DEVMODE
  virtual ModelCapabilityRecord* GetCurrentPageSize() = 0;
  // 73: current media type
  virtual ModelCapabilityRecord* GetCurrentMediaType() = 0;
  // 74: media type with that value
  virtual ModelCapabilityRecord* FindMediaTypeByValue(uint16_t value) = 0;
  // 75: current input bin
  virtual ModelCapabilityRecord* GetCurrentInputBin() = 0;
  // 76: maps a bin through "BinReassign"; -1 without a table
  virtual int16_t GetBinReassignment(int16_t bin) = 0;
  // 77: current output bin
  virtual ModelCapabilityRecord* GetCurrentOutputBin() = 0;
  // 78: current resolution
  virtual ModelCapabilityRecord* GetCurrentResolution() = 0;
  // 79: memory sizes (category 15), cached
  virtual ModelCapabilityRecord* GetMemorySizes() = 0;
  // 80: RAM sizes (category 22), cached
  virtual ModelCapabilityRecord* GetMaxRamSizes() = 0;
  // 81: command order (category 14), cached
  virtual ModelCapabilityRecord* GetCommandOrder() = 0;
  // 82: device font database, created on first use
  virtual CDeviceFonts* GetDeviceFonts() = 0;
  // 83: looks a PDL command up: 0 none, 1 number, 2 text
  virtual int FindPdlCommand(uint16_t pdl, uint16_t kind, int32_t command, uint32_t* number, char* text) = 0;
  // 84: selects a language of the string table
  virtual bool SelectStringLanguage(uint16_t language) = 0;
  // 85: language of the selected string table
  virtual uint16_t GetStringLanguage() = 0;
  // 86: user-interface language
  virtual uint16_t GetUILanguage() = 0;
  // 87: string by id from the resource-strings library
  virtual int32_t LoadString(uint32_t id, WCHAR* out, uint32_t capacity, uint8_t* form, bool english) = 0;
  // 88: remembers the sheet owner
  virtual void SetUIManager(CApiUIManager* owner) = 0;
  // 89: the sheet owner or null
  virtual CApiUIManager* GetUIManager() = 0;
  // 90: private record of a given DEVMODE
  virtual DevmodePrivateRecord* LookupDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId) = 0;
  // 91: first private record with that id
  virtual DevmodePrivateRecord* LookupDevModeRecordById(const DEVMODEW* devmode, uint16_t id) = 0;
  // 92: builds the system information record
  virtual SystemInfoRecord* CollectSystemInfo() = 0;
  // 93: builds the default DEVMODE (or answers the current one)
  virtual DEVMODEW* CreateDefaultDevMode() = 0;
  // 94: frees the current DEVMODE
  virtual void FreeDevMode() = 0;
  // 95: frees the ANSI copy
  virtual void FreeDevModeA() = 0;
  // 96: PDL language id of the first active PDL module; 11 when none
  virtual uint8_t GetDefaultPdl(uint8_t* moduleNumber) = 0;
  // 97: printer name in registry-key form
  virtual char* ToPrinterKeyName(char* name) = 0;
  // 98: copies a text
  virtual char* CopyTextA(char* dst, const char* src) = 0;
  // 99: copies a wide text
  virtual WCHAR* CopyTextW(WCHAR* dst, const WCHAR* src) = 0;
  // 100: 8-bit to UTF-16
  virtual WCHAR* ToWide(WCHAR* out, const char* text, bool useCodePage) = 0;
  // 101: UTF-16 to 8-bit
  virtual char* ToNarrow(char* out, const WCHAR* text, bool useCodePage) = 0;
  // 102: the printer's port belongs to the monitor "SpoolView VPort"
  virtual bool IsSpoolViewPort() = 0;
  // 103: writes a per-user value
  virtual bool SetUserValue(const char* name, const void* data, uint32_t type, uint32_t size) = 0;
  // 104: reads a per-user value
  virtual bool GetUserValue(const char* name, void* data, uint32_t* size) = 0;
  // 105: code page of the user-interface language
  virtual uint32_t GetCodePage() = 0;
  // 106: number of the first active PDL module record of that language; 0 when none
  virtual uint32_t FindPdlModuleNumber(uint16_t pdl) = 0;
  // 107: copies over the cached SetupData
  virtual bool SetSetupData(const SetupData* source) = 0;
  // 108: creates a module object through its GetClass
  virtual void* CreateModuleObject(PFN_GetClass getClass, const char* className) = 0;
  // 109: the resource-strings library
  virtual HMODULE GetResourceModule() = 0;
  // 110: a cover is printed on its inner side
  virtual bool IsCoverInsidePrinted() = 0;
  // 111: booklet stapled at position 1 into the output bin of code 69, on models that allow it
  virtual bool IsBookletStapled() = 0;
  // 112: the machine is a cluster node
  virtual bool IsClusterPrinter() = 0;
  // 113: id of the cluster spooler resource
  virtual const WCHAR* GetClusterResourceId() = 0;
  // 114: second printer handle, opened on first request
  virtual HANDLE GetAdminPrinterHandle() = 0;
  // 115: writes a printer value through a given handle
  virtual bool SetPrinterDataOn(const char* name, uint32_t type, const void* data, uint32_t size, HANDLE printer) = 0;
  // 116: write test through a given handle
  virtual bool CanWritePrinterDataOn(HANDLE printer) = 0;
  // 117: sets the shared-storage flag
  virtual CPrinterData* SetSharedStorageMode(bool on) = 0;
  // 118: the shared-storage flag
  virtual bool IsSharedStorageMode() = 0;
  // 119: the per-user key exists
  virtual bool UserKeyExists(const char* name) = 0;
  // 120: deletes a per-user value
  virtual bool DeleteUserValue(const char* name) = 0;
  // 121: language of the system default locale
  virtual uint16_t GetSystemLanguage() = 0;
  // 122: bytes of the private part taken by valid records
  virtual uint32_t GetUsedPrivateLength(const DEVMODEW* devmode) = 0;
  // 123: the memory device context exists
  virtual bool HasMemoryDC() = 0;
  // 124: language of the loaded resource strings
  virtual uint32_t GetResourceLanguage() = 0;
  // 125: the printer's port is a local port
  virtual bool IsLocalPrinterPort() = 0;
  // 126: sets the universal-driver flag
  virtual void SetUniversalFlag(bool on) = 0;
  // 127: the universal-driver flag
  virtual bool GetUniversalFlag() = 0;
  // 128: selects the universal model and reloads the model records
  virtual bool BindUniversalModel(const char* model) = 0;
  // 129: printer value "UniversalDriverInstalled" not 0
  virtual bool IsUniversalDriverInstalled() = 0;
  // 130: writes "UniversalDriverInstalled"
  virtual CPrinterData* SetUniversalDriverInstalled(int flag) = 0;
  // 131: not IsLocalPrinterPort
  virtual bool IsNotLocalPrinterPort() = 0;
  // 132: document-sheet flag
  virtual bool IsDocumentSheet() = 0;
  // 133: sets the document-sheet flag
  virtual void SetDocumentSheet(bool on) = 0;
  // 134: sets the spare flag
  virtual void SetSpareFlag(bool on) = 0;
  // 135: the spare flag
  virtual bool GetSpareFlag() = 0;
  // 136: PRINTER_INFO_2 names a server
  virtual bool IsRemotePrinter() = 0;
  // 137: writes "UniversalLastKnownPrinterName"
  virtual bool SetLastKnownPrinterName(const char* name) = 0;
  // 138: writes "UniversalLastKnownPrinterPort"
  virtual bool SetLastKnownPrinterPort(const char* port) = 0;
  // 139: reads "UniversalLastKnownPrinterName"
  virtual char* GetLastKnownPrinterName(char* out) = 0;
  // 140: reads "UniversalLastKnownPrinterPort"
  virtual char* GetLastKnownPrinterPort(char* out) = 0;
  // 141: "UniversalCalledOnceByApp" not 0
  virtual bool IsCalledOnceByApp() = 0;
  // 142: writes "UniversalCalledOnceByApp"
  virtual bool SetCalledOnceByApp(int value) = 0;
  // 143: "UniversalCalledOnceByPrintProp" not 0
  virtual bool IsCalledOnceByPrintProp() = 0;
  // 144: writes "UniversalCalledOnceByPrintProp"
  virtual bool SetCalledOnceByPrintProp(int value) = 0;
  // 145: writes "UniversalDeviceConfigOnce"
  virtual bool SetDeviceConfigOnce(int value) = 0;
  // 146: "UniversalDeviceConfigOnce" not 0
  virtual bool IsDeviceConfigOnce() = 0;
  // 147: "QvUpdOptionsPrompt" is 0 or absent
  virtual bool IsOptionsPromptOff() = 0;
  // 148: writes "UniversalDriverColorMode"
  virtual bool SetUniversalColorMode(int value) = 0;
  // 149: "UniversalDriverColorMode" not 0
  virtual bool GetUniversalColorMode() = 0;
  // 150: writes "UniversalZembriaDevice"
  virtual bool SetUniversalZembriaDevice(int value) = 0;
  // 151: "UniversalZembriaDevice" not 0
  virtual bool IsUniversalZembriaDevice() = 0;
  // 152: asks the device for a duplexer; stores the answer
  virtual bool DetectDuplexer(char* address) = 0;
  // 153: asks the device for a hard disk; stores the answer
  virtual bool DetectHardDisk(char* address) = 0;
  // 154: asks the device for a RAM disk; stores the answer
  virtual bool DetectRAMDisk(char* address) = 0;
  // 155: writes "UniversalDuplexerDetected"
  virtual bool SetDuplexerDetected(int value) = 0;
  // 156: "UniversalDuplexerDetected" not 0
  virtual bool IsDuplexerDetected() = 0;
  // 157: writes "UniversalHardDiskDetected"
  virtual bool SetHardDiskDetected(int value) = 0;
  // 158: "UniversalHardDiskDetected" not 0
  virtual bool IsHardDiskDetected() = 0;
  // 159: writes "UniversalRAMDiskDetected"
  virtual bool SetRAMDiskDetected(int value) = 0;
  // 160: "UniversalRAMDiskDetected" not 0
  virtual bool IsRAMDiskDetected() = 0;
  // 161: the stored universal model file fits the bound model
  virtual bool IsModelFileUsable() = 0;
  // 162: "UniversalDriverOFF" not 0
  virtual bool IsUniversalDriverOff() = 0;
  // 163: the text is a usable IPv4 address
  virtual bool IsValidIPv4Address(const char* text) = 0;
  // 164: reads "UniversalModelName"
  virtual char* ReadUniversalModelName(char* out) = 0;
  // 165: Windows major version above 5
  virtual bool IsVistaOrLater() = 0;
  // 166: Windows NT 5.2 or later
  virtual bool IsClusterCapableOS() = 0;
  // 167: maker-name prefix of a model from the universal model list
  virtual const char* FindModelInList(const char* model) = 0;
  // 168: model name without its maker-name prefix
  virtual const char* StripModelMakerPrefix(const char* model) = 0;
  // 169: writes "UniversalOEMID"
  virtual bool SetUniversalOEMID(int id) = 0;
  // 170: "UniversalOEMID", derived and written when absent
  virtual int GetUniversalOEMID() = 0;
  // 171: sets the generic universal model file
  virtual const WCHAR* SetDefaultUniversalModelFile() = 0;
  // 172: model name chosen for the universal driver
  virtual const WCHAR* GetUniversalModelName() = 0;
  // 173: the DEVMODE came from an application-bound default
  virtual bool IsAppDefaultDevMode() = 0;
  // 174: writes the printer name under a per-user key
  virtual bool WritePrinterNameToUserKey(const char* keyPath, const char* valueName) = 0;
  // 175: keeps a copy of the current DEVMODE; 0 or an error code
  virtual uint32_t SaveDevModeCopy() = 0;
  // 176: that copy or null
  virtual const DEVMODEW* GetDevModeCopy() = 0;
  // 177: writes "UniversalSupportedDevice"
  virtual bool SetUniversalSupportedDevice(int value) = 0;
  // 178: the bound device is supported by the universal driver
  virtual bool IsUniversalSupportedDevice() = 0;
  // 179: runs the device rules
  virtual void ApplyDeviceRules(DEVMODEW* devmode) = 0;
  // 180: sets the rule flags, then runs the rules
  virtual void PrepareDeviceRules(DEVMODEW* devmode) = 0;
  // 181: black-and-white rule
  virtual void ApplyMonochromeRule(DEVMODEW* devmode) = 0;
  // 182: substitute-paper rule
  virtual void ApplyPhotoPaperRule(DEVMODEW* devmode) = 0;
  // 183: pages-per-sheet rule
  virtual void ApplyPagesPerSheetRule(DEVMODEW* devmode) = 0;
  // 184: colour-mode rule
  virtual void ApplyColorModeRule(DEVMODEW* devmode) = 0;
  // 185: duplex rule
  virtual void ApplyDuplexRule(DEVMODEW* devmode) = 0;
  // 186: the driver name contains "Generic"
  virtual bool IsGenericDriver() = 0;
  // 187: output must be black and white
  virtual bool IsMonochromeForced(DEVMODEW* devmode) = 0;
};
