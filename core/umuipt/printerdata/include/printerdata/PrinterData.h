// CPrinterData: the in-memory model of one printer as the driver sees it (spooler handle
// and names, driver directory, DEVMODE, setup data, model records, bound modules, registry
// access). Every library builds its own objects; modules reach them only through
// CApiPrinterData. An object is used by one thread at a time and takes no lock.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SwapInt.h"
#include <memory>
#include <string>
#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ObjArray.h"
#include "printerdata/ResourceStrings.h"

// EnvironmentKind: which spooler and registry calls and which driver folder apply.
enum EnvironmentKind : int {
  kEnvironmentNT32 = 1,   // 32-bit Windows NT: "\spool\drivers\w32x86\2\"
  kEnvironmentX64 = 2,    // x64 Windows: "\spool\drivers\x64\3\"
  kEnvironmentWin9x = 3,  // ANSI spooler and registry calls
};

// PrinterStateFlags: the object's 32-bit state word.
enum PrinterStateFlags : uint32_t {
  kStateModified = 0x1,
  kStateModulesBound = 0x2,
  kStatePrivateRecordsEditable = 0x4,
  kStateStringsUnavailable = 0x8,
  kStateAllAccess = 0x10,
  kStateWriteAllowed = 0x20,
  kStateHandleOwned = 0x80,
  kStateReadOnly = 0x100,
};

// Length of the text buffers of the object, terminator included.
constexpr int kNameLength = 260;

struct PrivatePart;
struct SetupPasswordField;

class CPrinterData : public CApiPrinterData {
 public:
  CPrinterData();
  ~CPrinterData() override;
  CPrinterData(const CPrinterData&) = delete;
  CPrinterData& operator=(const CPrinterData&) = delete;

  // Binds the object to one printer (a handle, a name, or both). False when neither is
  // given, the environment kind is unknown, the name does not fit, or the spooler cannot
  // report the printer; the object may then be initialised again.
  bool Initialize(HANDLE printer, const WCHAR* printerName, int environmentKind, bool allAccess,
                  bool writeAllowed, void* ownerData);
  // The lighter binding of the DEVMODE conversion entry point (PRINTER_INFO_5 only).
  bool InitializeForConversion(HANDLE printer, const WCHAR* printerName, int environmentKind,
                               bool allAccess, bool writeAllowed, void* ownerData);

  // Writes a value under HKLM\<keyPath>, creating the key; true on success.
  bool SetMachineValue(const char* keyPath, const char* name, DWORD type, const void* data, DWORD size);
  // Empties the printer values "<prefix>1", "<prefix>2", ... up to the first absent or empty
  // one; false (and the write-failure member set) when a value cannot be emptied.
  bool ClearValueFamily(const char* prefix);
  // Opens or creates HKCU's print-settings policy key and copies its path into out.
  void GetPolicyKeyPath(WCHAR* out);
  // Reads one value of key path under root; true on success.
  bool ReadPolicyValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, void* data, DWORD* size);

  uint32_t GetStateFlags() const { return m_dwState; }
  void SetWriteAllowed(bool on) { SetFlag(kStateWriteAllowed, on); }
  bool HasPrinterDataWriteFailed() const { return m_bPrinterDataWriteFailed; }

  // Rendering library only: selects an object into the memory DC (release false) or selects
  // back the object it displaced (release true); answers the DC, or null on release and on
  // failure.
  HDC SelectObjectIntoDC(HGDIOBJ object, bool release);
  // Rendering library only: gives the memory DC back the first object SelectObjectIntoDC
  // displaced from it and forgets the selection, so the objects selected since can be deleted.
  void RestoreSelectedObject();
  // The memory DC made at construction (null when it could not be made).
  HDC GetMemoryDC() const { return m_hMemoryDC; }

  bool IsReadOnly() override;
  bool IsWriteAllowed() override;
  const WCHAR* GetHelpFileName() override;
  const WCHAR* GetDriverDirectory() override;
  bool SelectHelpFile(uint16_t language) override;
  const WCHAR* GetDriverName() override;
  HANDLE GetPrinterHandle() override;
  const WCHAR* GetPrinterName() override;
  const WCHAR* GetRegistryPrinterName() override;
  const WCHAR* GetConnectionName() override;
  int GetEnvironmentKind() override;
  DEVMODEW* GetDevMode() override;
  DEVMODEA* GetDevModeA() override;
  int GetDevModeSize() override;
  int GetDevModeASize() override;
  DevmodePrivateRecord* LookupRecordInDevMode(const DEVMODEW* devmode, uint16_t id, uint16_t subId) override;
  DevmodePrivateRecord* FindDevModeRecord(uint16_t id, uint16_t subId) override;
  bool AddDevModeRecord(const DevmodePrivateRecord* record) override;
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override;
  int CountCapabilities(uint16_t category) override;
  bool DeleteDevModeRecord(uint16_t id, uint16_t subId) override;
  bool SaveUserDefault(bool saveDefault) override;
  bool SaveSetupData() override;
  void RefreshModules() override;
  void MarkModifiedAndRefreshModules() override;
  bool IsModified() override;
  bool OpenPrinterHandle() override;
  void SetPrinterHandle(HANDLE printer) override;
  void ClosePrinterHandle() override;
  DEVMODEW* GetPrinterDefaultDevMode() override;
  DEVMODEA* GetPrinterDefaultDevModeA() override;
  DevmodePrivateRecord* FindDevModeARecordIn(DEVMODEA* devmode, uint16_t id, uint16_t subId) override;
  DevmodePrivateRecord* FindDevModeWRecordIn(DEVMODEW* devmode, uint16_t id, uint16_t subId) override;
  bool GetPrinterDataValue(const char* name, void* data, uint32_t* size) override;
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override;
  bool GetUserPrinterDataValue(const char* name, void* data, uint32_t* size) override;
  bool SetUserPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size, bool create) override;
  bool DeleteRegistryTree(HKEY root, const char* subKey) override;
  bool DeleteUserPrinterKey() override;
  bool SetPrinterDataEx(const WCHAR* key, const char* valueName, uint32_t type, const void* data, uint32_t size) override;
  bool SetPrinterInfoAlt(uint32_t level, void* buffer, uint32_t command) override;
  bool SetPrinterInfo(uint32_t level, void* buffer, uint32_t command) override;
  bool RegSetDriverDataKey(HKEY root, const char* subKey, const char* name, uint32_t type, const void* data, uint32_t size, bool create) override;
  bool RegGetDriverDataKey(HKEY root, const char* subKey, const char* name, uint32_t ignored, void* data, uint32_t* size) override;
  bool RegDeleteDriverDataKey(HKEY root, const char* tag, bool flat) override;
  bool SaveDriverDataSnapshot(HKEY root, const char* tag, bool flat) override;
  bool RestoreDriverDataSnapshot(HKEY root, const char* tag, bool flat) override;
  bool DumpDriverSettings(HKEY root, const char* subKey, uint32_t number, const char* text, const char* filePath) override;
  bool SaveDefaultDevModeSnapshot(HKEY root, const char* tag) override;
  bool LoadDevModeSnapshot(HKEY root, const char* tag, bool flat) override;
  bool IsPrinterDataWriteProtected() override;
  // Mode 1 rebuilds the default DEVMODE into the block of the current one (a DEVMODE of a
  // smaller, older form is replaced) and leaves it current; modes 0 and 2 free the DEVMODE at
  // the end, so the next use loads it again.
  bool UpgradeDefaultDevModes(int mode) override;
  bool CopyDevModeA(void* out) override;
  bool CopyDevModeW(void* out) override;
  bool StoreDevModeA(const DEVMODEA* devmode) override;
  bool StoreDevModeW(const DEVMODEW* devmode) override;
  bool GetModuleRecord(const char* valueName, ModuleEntryRecord* out) override;
  bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) override;
  bool GetPrinterInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) override;
  bool GetPrinterDriverInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) override;
  void* GetOwnerData() override;
  SetupData* GetSetupData() override;
  bool PrepareModulePrivateBlocks() override;
  bool GetPrintableSize(int32_t out[2], int32_t orientation) override;
  bool GetPhysicalPaperSize(int32_t out[2], int32_t orientation) override;
  bool GetPrintableOffset(int32_t out[2], int32_t orientation) override;
  int32_t GetOrientation(int32_t orientation) override;
  DriverSettingsRecord* GetDriverSettingsIn(const DEVMODEW* devmode) override;
  DriverSettingsRecord* GetDriverSettings() override;
  ModelRecord* GetModelInfo() override;
  ModelCapabilityRecord* GetCurrentPaperSize() override;
  ModelCapabilityRecord* GetCurrentPageSize() override;
  ModelCapabilityRecord* GetCurrentMediaType() override;
  ModelCapabilityRecord* FindMediaTypeByValue(uint16_t value) override;
  ModelCapabilityRecord* GetCurrentInputBin() override;
  int16_t GetBinReassignment(int16_t bin) override;
  ModelCapabilityRecord* GetCurrentOutputBin() override;
  ModelCapabilityRecord* GetCurrentResolution() override;
  ModelCapabilityRecord* GetMemorySizes() override;
  ModelCapabilityRecord* GetMaxRamSizes() override;
  ModelCapabilityRecord* GetCommandOrder() override;
  CDeviceFonts* GetDeviceFonts() override;
  int FindPdlCommand(uint16_t pdl, uint16_t kind, int32_t command, uint32_t* number, char* text) override;
  bool SelectStringLanguage(uint16_t language) override;
  uint16_t GetStringLanguage() override;
  uint16_t GetUILanguage() override;
  int32_t LoadString(uint32_t id, WCHAR* out, uint32_t capacity, uint8_t* form, bool english) override;
  // The text of id in the section of language, as LoadString finds it (the second strings
  // module first where the model has one, English where the language lacks the text), the
  // language's table loaded in place of another one loaded before: the characters written
  // (at most capacity - 1, terminated), -1 (text empty) when no table has the text, or
  // kNoStringsModule when the resource module cannot be loaded.
  static constexpr int32_t kNoStringsModule = -2;
  int32_t LoadStringOfLanguage(uint16_t language, uint32_t id, WCHAR* out, uint32_t capacity);
  void SetUIManager(CApiUIManager* owner) override;
  CApiUIManager* GetUIManager() override;
  DevmodePrivateRecord* LookupDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId) override;
  DevmodePrivateRecord* LookupDevModeRecordById(const DEVMODEW* devmode, uint16_t id) override;
  SystemInfoRecord* CollectSystemInfo() override;
  DEVMODEW* CreateDefaultDevMode() override;
  void FreeDevMode() override;
  void FreeDevModeA() override;
  uint8_t GetDefaultPdl(uint8_t* moduleNumber) override;
  char* ToPrinterKeyName(char* name) override;
  char* CopyTextA(char* dst, const char* src) override;
  WCHAR* CopyTextW(WCHAR* dst, const WCHAR* src) override;
  WCHAR* ToWide(WCHAR* out, const char* text, bool useCodePage) override;
  char* ToNarrow(char* out, const WCHAR* text, bool useCodePage) override;
  bool IsSpoolViewPort() override;
  bool SetUserValue(const char* name, const void* data, uint32_t type, uint32_t size) override;
  bool GetUserValue(const char* name, void* data, uint32_t* size) override;
  uint32_t GetCodePage() override;
  uint32_t FindPdlModuleNumber(uint16_t pdl) override;
  bool SetSetupData(const SetupData* source) override;
  void* CreateModuleObject(PFN_GetClass getClass, const char* className) override;
  HMODULE GetResourceModule() override;
  bool IsCoverInsidePrinted() override;
  bool IsBookletStapled() override;
  bool IsClusterPrinter() override;
  const WCHAR* GetClusterResourceId() override;
  HANDLE GetAdminPrinterHandle() override;
  bool SetPrinterDataOn(const char* name, uint32_t type, const void* data, uint32_t size, HANDLE printer) override;
  bool CanWritePrinterDataOn(HANDLE printer) override;
  CPrinterData* SetSharedStorageMode(bool on) override;
  bool IsSharedStorageMode() override;
  bool UserKeyExists(const char* name) override;
  bool DeleteUserValue(const char* name) override;
  uint16_t GetSystemLanguage() override;
  uint32_t GetUsedPrivateLength(const DEVMODEW* devmode) override;
  bool HasMemoryDC() override;
  uint32_t GetResourceLanguage() override;
  bool IsLocalPrinterPort() override;
  void SetUniversalFlag(bool on) override;
  bool GetUniversalFlag() override;
  bool BindUniversalModel(const char* model) override;
  bool IsUniversalDriverInstalled() override;
  CPrinterData* SetUniversalDriverInstalled(int flag) override;
  bool IsNotLocalPrinterPort() override;
  bool IsDocumentSheet() override;
  void SetDocumentSheet(bool on) override;
  void SetSpareFlag(bool on) override;
  bool GetSpareFlag() override;
  bool IsRemotePrinter() override;
  bool SetLastKnownPrinterName(const char* name) override;
  bool SetLastKnownPrinterPort(const char* port) override;
  char* GetLastKnownPrinterName(char* out) override;
  char* GetLastKnownPrinterPort(char* out) override;
  bool IsCalledOnceByApp() override;
  bool SetCalledOnceByApp(int value) override;
  bool IsCalledOnceByPrintProp() override;
  bool SetCalledOnceByPrintProp(int value) override;
  bool SetDeviceConfigOnce(int value) override;
  bool IsDeviceConfigOnce() override;
  bool IsOptionsPromptOff() override;
  bool SetUniversalColorMode(int value) override;
  bool GetUniversalColorMode() override;
  bool SetUniversalZembriaDevice(int value) override;
  bool IsUniversalZembriaDevice() override;
  bool DetectDuplexer(char* address) override;
  bool DetectHardDisk(char* address) override;
  bool DetectRAMDisk(char* address) override;
  bool SetDuplexerDetected(int value) override;
  bool IsDuplexerDetected() override;
  bool SetHardDiskDetected(int value) override;
  bool IsHardDiskDetected() override;
  bool SetRAMDiskDetected(int value) override;
  bool IsRAMDiskDetected() override;
  bool IsModelFileUsable() override;
  bool IsUniversalDriverOff() override;
  bool IsValidIPv4Address(const char* text) override;
  char* ReadUniversalModelName(char* out) override;
  bool IsVistaOrLater() override;
  bool IsClusterCapableOS() override;
  const char* FindModelInList(const char* model) override;
  const char* StripModelMakerPrefix(const char* model) override;
  bool SetUniversalOEMID(int id) override;
  int GetUniversalOEMID() override;
  const WCHAR* SetDefaultUniversalModelFile() override;
  const WCHAR* GetUniversalModelName() override;
  bool IsAppDefaultDevMode() override;
  bool WritePrinterNameToUserKey(const char* keyPath, const char* valueName) override;
  uint32_t SaveDevModeCopy() override;
  const DEVMODEW* GetDevModeCopy() override;
  bool SetUniversalSupportedDevice(int value) override;
  bool IsUniversalSupportedDevice() override;
  void ApplyDeviceRules(DEVMODEW* devmode) override;
  void PrepareDeviceRules(DEVMODEW* devmode) override;
  void ApplyMonochromeRule(DEVMODEW* devmode) override;
  void ApplyPhotoPaperRule(DEVMODEW* devmode) override;
  void ApplyPagesPerSheetRule(DEVMODEW* devmode) override;
  void ApplyColorModeRule(DEVMODEW* devmode) override;
  void ApplyDuplexRule(DEVMODEW* devmode) override;
  bool IsGenericDriver() override;
  bool IsMonochromeForced(DEVMODEW* devmode) override;

 private:
  void SetFlag(uint32_t flag, bool on) { m_dwState = on ? (m_dwState | flag) : (m_dwState & ~flag); }
  bool BindArguments(HANDLE printer, const WCHAR* printerName, int environmentKind, bool allAccess,
                     bool writeAllowed, void* ownerData);
  bool EnsurePrinterHandle();
  HANDLE OpenByName(bool* useOnly);
  // The local machine's ports (PORT_INFO_2W records in buffer); false when they cannot be read.
  bool EnumLocalPorts(std::unique_ptr<BYTE[]>& buffer, DWORD* count);
  bool BuildDriverDirectory(bool clusterFirst);
  void BuildConnectionName(const PRINTER_INFO_2W* info);
  void ProbeCluster();
  void FindClusterSpoolerResource();
  void BuildClusterDriversRoot();
  // Registry helpers
  std::u16string PrinterKeyName(const WCHAR* printerName);
  std::u16string UserKeyPath(const WCHAR* printerName);
  std::u16string MirrorKeyPath();
  std::u16string SnapshotKeyPath(const char* subKey);
  HKEY OpenOrCreate(HKEY root, const std::u16string& path, REGSAM access, bool create);
  bool SetInKey(HKEY root, const std::u16string& path, const char* name, DWORD type, const void* data, DWORD size,
                bool create);
  bool GetFromKey(HKEY root, const std::u16string& path, REGSAM access, const char* name, void* data, DWORD* size);
  bool WriteTestValue(HANDLE printer);
  void DevModeChanged();
  // Converts a DEVMODE of another size or version into target (the current layout).
  bool ConvertDevMode(const DEVMODEW* source, DEVMODEW* target);

  CObjArray<CApiCtrlSetCollection> m_boundModules;  // bound modules' collections, owned
  // Calls into the bound collections under way. A collection may reach back into this object
  // (its PreparePrivateBlock reads the setup data, which may run the first-installation step
  // and the setup data check); while a call runs the collections stay bound, and the release
  // is left to the outermost caller, so no module is freed inside its own call.
  int m_moduleCallDepth = 0;
  struct ModuleCallScope {
    explicit ModuleCallScope(CPrinterData& pd) : m_pd(pd) { ++m_pd.m_moduleCallDepth; }
    ~ModuleCallScope() { --m_pd.m_moduleCallDepth; }
    ModuleCallScope(const ModuleCallScope&) = delete;
    ModuleCallScope& operator=(const ModuleCallScope&) = delete;
    CPrinterData& m_pd;
  };
  // Frees the bound collections and clears the bound state, unless a call into them is under
  // way (then the outermost caller's release does it).
  void ReleaseBoundModules();
  // Binds the modules that the DEVMODE work (preparing the private records, refreshing from
  // the printer data) needs: as BindModules, without the "PDL%d" modules that own no private
  // record. Such a module's collection has no record to prepare, and what its refresh reads
  // leaves with the collection when the call releases it, so loading the module (every
  // language the printer offers, in every job) changes nothing. A BindModules call while they
  // are bound, from inside one of those calls, binds the skipped modules after the others.
  bool BindModulesForDevMode();
  // Binds the active "PDL%d" modules; with skipOwnerless, not those that own no private record
  // (and notes that some were skipped).
  void BindPdlModules(const std::string& directory, bool skipOwnerless);
  bool m_bindingForDevMode = false;  // BindModules binds for the DEVMODE work only
  bool m_pdlModulesSkipped = false;  // bound without some "PDL%d" modules
  CObjArray<HMODULE> m_libraryHandles;        // cells with the handles of libraries this object loaded

  HANDLE m_hPrinter = nullptr;
  WCHAR m_szPrinterName[kNameLength] = {};
  WCHAR m_szRegistryPrinterName[kNameLength] = {};
  WCHAR m_szConnectionName[kNameLength] = {};

  BYTE* m_pModelChain = nullptr;
  int32_t m_nModelChainLength = 0;

  HGLOBAL m_hDevMode = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  DEVMODEA* m_pDevModeA = nullptr;

  CApiUIManager* m_pUIManager = nullptr;
  CDeviceFonts* m_pDeviceFonts = nullptr;
  void* m_pOwnerData = nullptr;
  int m_nEnvironmentKind = 0;

  DriverSettingsRecord* m_pDriverSettings = nullptr;
  SetupData* m_pSetupData = nullptr;
  HDC m_hMemoryDC = nullptr;
  HGDIOBJ m_hSelectedObject = nullptr;
  HGDIOBJ m_hDisplacedObject = nullptr;
  HGDIOBJ m_hInitialObject = nullptr;

  uint32_t m_dwPrintRate = 0;
  uint8_t m_bColorDevice = 0;
  uint8_t m_bStapleCapable = 0;

  uint32_t m_dwState = 0;

  WCHAR m_szDriverDirectory[kNameLength] = {};
  WCHAR m_szDriverName[kNameLength] = {};
  WCHAR m_szHelpFileName[kNameLength] = {};
  char m_szHelpFileNameA[kNameLength] = {};

  HANDLE m_hAdminPrinter = nullptr;
  DEVMODEW* m_pDevModeCopy = nullptr;
  DEVMODEW* m_pPrinterDefaultDevMode = nullptr;
  DEVMODEA* m_pPrinterDefaultDevModeA = nullptr;

  uint16_t m_wResourceLanguageCode = 9;
  bool m_bSharedStorage = false;
  // The resource module as code, loaded when a caller first asks for it (its dialogs and
  // entry points); the strings are read from its data-file load, kept apart.
  HMODULE m_hResourceModule = nullptr;
  HMODULE m_hResourceStrings = nullptr;
  char m_szResourceModulePath[MAX_PATH] = {};

  bool m_bUniversal = false;
  WCHAR m_szModelFileName[kNameLength] = {};
  WCHAR m_szUniversalModelName[kNameLength] = {};
  bool m_bUniversalDriverInstalled = false;
  bool m_bDocumentSheet = false;
  bool m_bSpareFlag = false;

  WCHAR m_szClusterDriversRoot[kNameLength] = {};
  bool m_bClusterNode = false;
  WCHAR m_szClusterResourceId[kNameLength] = {};
  HMODULE m_hClusterApi = nullptr;
  bool m_bClusterCapable = false;
  bool m_bClusterAccessDenied = false;
  WCHAR m_szDriverFilePath[kNameLength] = {};

  bool m_bPrinterDataWriteFailed = false;
  WCHAR m_szFirstModuleCode[6] = {};
  uint32_t m_dwResourceLanguage = 9;
  bool m_bAppDefaultDevMode = false;

  // Held reads: one piece of work (a sheet's opening, one load of the stored DEVMODE) asks
  // the spooler for each of the printer's PRINTER_INFO_2 and its module records
  // ("FeatureSet%d", "PDL%d", "Render%d"), tab-layout values ("QvTabOptions",
  // "QvQPDefault") and the universal driver's binding state ("UniversalDriverOFF",
  // "UniversalDeviceConfigOnce", which the printer prompt and its auto-configuration ask
  // several times as a sheet opens) once: while a HeldReads scope of this object lives, the first answer is
  // kept and every later read of the same value is answered from it. A write through this
  // object drops what it writes (a PRINTER_INFO write the held PRINTER_INFO_2, a write into
  // the printer's registry key everything); while the module records are rebuilt through a
  // module manager nothing is held. The last scope's end drops everything, so that the next
  // piece of work (a user's next action) sees what another process or another object may
  // have written in between.
 public:
  class HeldReads {
   public:
    explicit HeldReads(CPrinterData& pd) : m_pd(pd) { ++m_pd.m_heldReadDepth; }
    ~HeldReads() {
      if (--m_pd.m_heldReadDepth == 0) m_pd.DropHeldReads();
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

   private:
    CPrinterData& m_pd;
  };
  // Nothing is held while it lives (the module records change around this object while a
  // module manager rebuilds them); what was held before is dropped.
  class HeldReadsSuspended {
   public:
    explicit HeldReadsSuspended(CPrinterData& pd) : m_pd(pd), m_depth(pd.m_heldReadDepth) {
      m_pd.DropHeldReads();
      m_pd.m_heldReadDepth = 0;
    }
    ~HeldReadsSuspended() { m_pd.m_heldReadDepth = m_depth; }
    HeldReadsSuspended(const HeldReadsSuspended&) = delete;
    HeldReadsSuspended& operator=(const HeldReadsSuspended&) = delete;

   private:
    CPrinterData& m_pd;
    int m_depth;
  };
  bool HoldsReads() const { return m_heldReadDepth > 0; }
  void DropHeldReads();
  // The printer's PRINTER_INFO_2 in a buffer of size bytes inside which its strings and its
  // DEVMODE lie.
  struct PrinterInfo2Copy {
    std::unique_ptr<BYTE[]> bytes;
    uint32_t size = 0;
    const PRINTER_INFO_2W* Info() const { return reinterpret_cast<const PRINTER_INFO_2W*>(bytes.get()); }
  };
  // Read in one spooler call (a buffer of a likely size first; the size the spooler asks for
  // when that is too small); the held copy while reads are held. Null when it cannot be read.
  std::shared_ptr<const PrinterInfo2Copy> ReadPrinterInfo2();

 private:
  struct HeldValue {
    DWORD status = ERROR_SUCCESS;  // the spooler's answer to the read
    std::vector<BYTE> bytes;       // the value, when it was read
  };
  // Whether name is one of the values held (module records and tab-layout values).
  static bool IsHeldValueName(const char* name);
  // The held answer for name, read now when reads are held and it is not held yet. Null when
  // reads are not held, name is not held, or the value is longer than a held value may be.
  const HeldValue* HeldValueFor(const char* name);
  // Answers a read of a held value as GetPrinterDataValue answers the spooler's.
  static bool AnswerHeld(const HeldValue& held, void* data, uint32_t* size);
  void DropHeldValue(const char* name);
  int m_heldReadDepth = 0;
  std::vector<std::pair<std::string, HeldValue>> m_heldValues;
  std::shared_ptr<const PrinterInfo2Copy> m_heldPrinterInfo2;

  // Model data: the compiled model chain's lookups and caches.
 public:
  // Loads the chain of the printer's compiled model file: the driver's data file, compiled
  // first into the same name ending in "x" when that name ends in "s"; the name ending in
  // "f" when the "x" file is missing. False when the driver cannot be read, no file opens,
  // the file is shorter than its heads, or the chain holds a bad record (the records before
  // it stay loaded). Every record, cached record and last hit handed out before is invalid.
  bool LoadModelData();
  // The load steps after the file is read, over the bytes of a compiled model file.
  bool LoadModelImage(const BYTE* file, uint32_t size);
  // Paper record (category 3) of a paper item as the lists count them (the regional papers,
  // string id 1995, are one paper in the languages that use them and hidden in the others).
  ModelCapabilityRecord* FindPaperRecord(uint16_t item);
  // Taken from the model record when the chain loads: pages per minute, colour device,
  // staple-capable.
  uint32_t GetPrintRate() const { return m_dwPrintRate; }
  bool IsColorDevice() const { return m_bColorDevice != 0; }
  bool IsStapleCapable() const { return m_bStapleCapable != 0; }

 private:
  void ResetModelState();
  // A model file name as a path: a bare name is taken from the driver directory.
  std::string InDriverDirectory(const std::string& file);
  std::string UniversalModelPath();
  ModelCapabilityRecord* CurrentRecord(uint16_t category, size_t settingsOffset, ModelCapabilityRecord** cache,
                                       uint16_t* cachedItem);
  void CountRegionalPapers();
  // Creates the device font database of this printer; null when it cannot be made.
  CDeviceFonts* CreateDeviceFonts();

  ModelCapabilityRecord* m_apModelStart[23] = {};  // item-0 record of each category 0-22
  ModelCapabilityRecord* m_pModelLastHit = nullptr;
  int32_t m_nFirstRegionalItem = -1;  // -1 until computed
  int32_t m_nRegionalCount = 0;
  bool m_bRegionalCounted = false;    // both computed over the loaded chain
  ModelRecord* m_pModelRecord = nullptr;
  // Items for which the cached current records were resolved (the paper items by the
  // current paper sizes), and those records: pointers into the chain, or for the papers
  // to one of the two custom paper records (50 bytes each).
  uint16_t m_wPrintSizeItem = 0;
  uint16_t m_wPageSizeItem = 0;
  uint16_t m_wMediaTypeItem = 0;
  uint16_t m_wInputBinItem = 0;
  uint16_t m_wOutputBinItem = 0;
  uint16_t m_wResolutionItem = 0;
  ModelCapabilityRecord* m_pPrintSizePaper = nullptr;
  ModelCapabilityRecord* m_pPageSizePaper = nullptr;
  ModelCapabilityRecord* m_pCurrentMediaType = nullptr;
  ModelCapabilityRecord* m_pCurrentInputBin = nullptr;
  ModelCapabilityRecord* m_pCurrentOutputBin = nullptr;
  ModelCapabilityRecord* m_pCurrentResolution = nullptr;
  ModelCapabilityRecord* m_pMemorySizes = nullptr;
  ModelCapabilityRecord* m_pRamSizes = nullptr;
  ModelCapabilityRecord* m_pCommandOrder = nullptr;
  std::unique_ptr<BYTE[]> m_pCustomPrintPaper;
  std::unique_ptr<BYTE[]> m_pCustomPagePaper;

  // Current paper sizes: the page size and the print size of the current DEVMODE.
 public:
  // Item of the first paper record whose paper code equals the code in the u16 at offset 26
  // of record (0 when none).
  uint16_t FindPaperIndex(const ModelCapabilityRecord* record);

 private:
  struct PaperFields;
  PaperFields DevModePaperFields();
  // Letter for the English (US, Canada) and French (Canada) user interfaces, else A4; 0.1 mm.
  void DefaultPaperSize(uint16_t* width, uint16_t* length);
  uint8_t PaperGeometryVariant();
  // Copies the matching paper extras of the variant over the paper record's words 28-43.
  void ApplyPaperExtras(ModelCapabilityRecord* paper, uint16_t code);
  // A PCL variant's paper geometry cut to the PCL5 logical page (printerdata/PclLogicalPage.h).
  void KeepPclGeometry(ModelCapabilityRecord* paper, uint16_t code, uint8_t variant);
  ModelCapabilityRecord* BuildCustomPaperRecord(bool printSize, uint16_t width, uint16_t length, int32_t index);
  bool FillCustomPaperRecord(std::unique_ptr<BYTE[]>& record, uint16_t width, uint16_t length, uint8_t variant);

  // Device rules (the operations of the table are ApplyDeviceRules ... IsMonochromeForced).
 public:
  // Fit zoom between the current document paper and a target paper index: horizontal and
  // vertical percent (from the landscape sizes when the current DEVMODE is landscape); the
  // smaller one. plainSizes: take the paper records' own sizes.
  int ComputeFitZoom(uint16_t target, int* horizontal, int* vertical, bool plainSizes);
  void ResetLayoutForPagesPerSheet(DEVMODEW* devmode);

 private:
  // Clears the poster flag and makes the current DEVMODE's poster one column by one row.
  void SetPosterToOnePage(BYTE* settings);

  // Page geometry of the current DEVMODE.
  struct Geometry {
    DEVMODEW* devmode = nullptr;
    ModelRecord* model = nullptr;
    DriverSettingsRecord* settings = nullptr;
    ModelCapabilityRecord* paper = nullptr;
    int32_t orientation = 1;      // effective: the override when pages per sheet is above 1
    bool turned = false;          // the settings' feed word exchanges portrait and landscape
    bool landscapeWords = false;  // the paper record's landscape geometry applies
  };
  Geometry CurrentGeometry(int32_t orientation);

  // Resource strings and the user-interface language.
  // Loads the resource module and its tables on the first LoadString of language L;
  // false when LoadString must answer 0 with an empty text.
  bool LoadResourceStrings(uint16_t language);
  // LoadString's lookup once the tables are loaded; *found (when given) tells whether a table
  // had the text, the English one included.
  int32_t FindText(uint16_t language, bool english, uint32_t id, WCHAR* out, uint32_t capacity, uint8_t* form,
                   bool* found);
  // Loads the second strings module and selects its section; failures are ignored.
  void LoadSecondStringsModule();
  // The 8-bit path of fileName in the driver folder of the printer's environment (the
  // cluster's drivers folder on a cluster node); false when it cannot be built.
  bool DriverFilePathA(const char* fileName, char* path, size_t size);
  // A flag word of the model record, 0 without a model record long enough.
  uint32_t ModelFlags(TypedField<uint32_t> field);
  CResourceManager m_resourceManager;

  // Universal driver state values (printer values "Universal...").
 private:
  // A REG_DWORD printer value; absent or longer than 4 bytes: 0.
  uint32_t ReadUniversalDword(const char* name);
  bool WriteUniversalDword(const char* name, int value);
  // A REG_SZ printer value narrowed into out (264 bytes); empty when unreadable.
  char* ReadUniversalText(const char* name, char* out);
  bool WriteUniversalText(const char* name, const char* text);
  bool DetectBySnmp(const char* address, const char* const* oids, int count, bool (*rule)(const unsigned char*),
                    bool (CPrinterData::*store)(int));

  // Universal driver: model lists and model selection.
 public:
  // Name or path (8-bit) of the compiled model file for `model` (compared exactly with the
  // model list's model names): the model's file made from the universal model files in the
  // driver directory, or the family's generic model file when the model is not listed, the
  // driver cannot be read or the conversion fails. A bare name when the file did not exist
  // before (or exists and could not be made again), the full path when it was made over an
  // existing one. The text lives in a per-thread buffer that the next call on the thread
  // overwrites.
  const char* SelectUniversalModelFile(const char* model);
  // Makes `model`'s compiled model file in the temporary folder, under a new name created
  // exclusively ("<file stem>-<unique>.<extension>"), and answers its full path; the caller
  // owns that file and deletes it when it is loaded. The family and generic model file follow
  // the OEM id. The generic model file's bare name when the model list cannot be read; null
  // when the model is not listed, the file cannot be created or the conversion fails. Per-
  // thread buffer as above.
  const char* BuildTemporaryModelFile(const char* model);
  // Whether `model` is a selectable ("S") line of the model list; writes the answer as
  // "UniversalSupportedDevice" (and "UniversalZembriaDevice" = 0 when the driver cannot be
  // read).
  bool IsModelInList(const WCHAR* model);

 private:
  // The model family of the model record (bits 0-4 of flags B when bit 27 of flags A is set).
  int UniversalModelFamily();
  // The driver directory, 8-bit; empty when it cannot be converted.
  std::string DriverDirectoryA();
  // Size of the level-2 driver information; 0 when it cannot be read.
  uint32_t DriverInfoSize();
  // The model list line of `model` for the selection: kind "S", exactly that model name, with
  // the model key and file name for `language` (fields 7 and 8 for a Japanese interface
  // when the line has them). False when the list cannot be read or has no such line.
  bool FindSelectableLine(const std::string& listPath, const char* model, uint16_t language, std::string* key,
                          std::string* file, bool* listRead);

  // Setup data and DEVMODE private records.
 public:
  // Frees the cached setup data and builds the default from the model record; the new record
  // is cached, not saved. Null without a model record or when memory runs out.
  SetupData* CreateDefaultSetupData();
  // Brings the setup data up to date and binds the modules, then lets every bound module
  // collection apply its PDL capabilities to it and releases the collections. False when
  // there is no setup data or the modules cannot be bound.
  bool CheckSetupData();
  // Frees the cached setup data, reads it again and saves it; false when none results or the
  // save fails.
  bool ReloadSetupData();
  // Rebuilds the setup data from the stored value of an older version over the default and
  // saves it; false when no record results or the save fails.
  bool UpgradeSetupData();
  // Reads the stored "Setup" value as it is stored (password fields scrambled). With a null
  // buffer or a capacity below the stored size: sets *capacity to the stored size (0 without
  // a value) and fails; otherwise reads it and sets *capacity to the bytes read.
  bool ReadStoredSetupData(uint8_t* buffer, uint32_t* capacity);
  // The same size protocol for a "Setup" value in the earlier package's layout, rearranged
  // into the current layout (at most *capacity bytes written; *capacity becomes the bytes
  // of the current layout filled).
  bool ConvertEarlierSetupData(uint8_t* buffer, uint32_t* capacity);
  // The per-version field upgrades of a record whose stored version was previousVersion.
  void ApplySetupDataUpgrades(SetupData* record, uint32_t previousVersion);
  // n of the first active "PDL%d" record of that PDL language; 0 when none.
  int FindPdlRecordNumber(uint8_t pdl);
  // The printer value "IDTPassword" holds a non-empty settings-lock password.
  bool HasPasswordForSettingsLock();
  // The printer value "Installed" reads as non-zero.
  bool IsInstalledMarked();
  // First-installation step: plug-in support, "Installed" = 1, setup data check and save,
  // upgrade of the default-DEVMODE snapshots. Answers true; does not run again while it runs.
  bool MarkInstalled();

  // Gives the current DEVMODE the full size (220-byte public part, 9216-byte private part),
  // keeping its public part and its record chain. False when memory runs out.
  bool ExpandPrivatePart();
  // Deletes every record of the current DEVMODE whose id pair no registered module claims.
  // False when no module claims any pair or there is no DEVMODE.
  bool PurgeUnclaimedRecords();
  // Removes every record of the current DEVMODE that is shorter than its kind's layout, so
  // that the owner's preparation adds its default record in its place. Answers how many went.
  uint32_t RemoveShortDevModeRecords();
  // The editable state: private records may be added or deleted.
  void SetPrivateRecordsEditable(bool on) { SetFlag(kStatePrivateRecordsEditable, on); }

 public:
  // Switches plug-in support on (the first step of the user-mode driver registration).
  virtual bool EnablePlugInSupport();

 protected:
  // Supplied by the module binding: binds every active module's user-interface side into the
  // bound collections (true at once when bound); reports the claimed private record ids
  // ((id << 16) | sub-id) with the module manager's size protocol (null ids: *count becomes
  // the number; else at most *count are written).
  virtual bool BindModules();
  virtual bool GetClaimedRecordIds(uint32_t* ids, uint32_t* count);
  // Supplied by the DEVMODE store: frees the current DEVMODE and makes a zeroed one of size
  // bytes the current one; rebuilds the ANSI copy from the wide DEVMODE.
  virtual DEVMODEW* AllocDevMode(int size);
  virtual DEVMODEA* DevModeWToA();
  // The four characters after the prefix of the first module record's file name, kept from
  // before the last rebuild of the module records.
  virtual const WCHAR* EarlierPackageSuffix() { return m_szFirstModuleCode; }
  CObjArray<CApiCtrlSetCollection>& BoundModules() { return m_boundModules; }

 private:
  // Brings the secret fields that lie wholly within the first storedSize bytes of a record
  // read from storage to their plain texts (a sealed text opened from its value, an older
  // scrambled or clear text taken as it is); a field cut by storedSize is emptied. True when
  // an older form was met, which a save replaces.
  bool DecodeStoredSetup(SetupData* record, uint32_t storedSize);
  // The field's text from its sealed value; an empty field when the value does not open.
  void OpenSealedSecret(uint8_t* field, const SetupPasswordField& f);
  // Turns the secret fields of a copy of the record into their stored form, writing each
  // sealed text printer-wide or into the user's own values (and clearing one whose text is
  // gone). False when a secret cannot be sealed or written.
  bool SealSetupSecrets(SetupData* copy, bool printerWide);
  // Job storage flags (offset 368) and tab layout bits as the default sets them.
  void SetDefaultJobStorage(SetupData* record);
  void SetTabOptionsFromPrinter(SetupData* record);
  bool m_bMarkingInstalled = false;

  // Module records and module binding.
 public:
  // Empties the three module record families and registers the modules again: the driver
  // directory's automatic modules, then the optional modules of the old records with their
  // former active state. False when the list cannot be allocated or a family cannot be
  // emptied.
  bool RebuildModuleRecords();
  // Writes the driver directory as the bidirectional tool's "InstallPath" when "zact.exe"
  // is in it; true when there is nothing to write.
  bool RegisterZactInstallPath();
  // Mark the predefined watermark lists of the older order once (see the module binding).
  void FlagWatermarkListOrder();
  void FlagSecurityWatermarkListOrder();
  // File version of the version resource of path; 0 when missing.
  uint64_t GetFileVersion(const char* path);

 private:
  // Loads the module at path (a file of the driver directory) and appends its collection of
  // className, told its module number n, to the bound collections.
  void BindModuleLibrary(const std::string& directory, const std::string& file, const char* className, int n);
  void FlagListOrder(const char* reverseName, const char* countName, const char* dataName, uint32_t entrySize,
                     uint32_t minimumCount, uint32_t idOffset, uint32_t id);

  // Stores of the printer: fonts, substitution, watermarks, system information, help.
 public:
  // Writes into path (kNameLength bytes) the full ANSI path of the policy and job-prompt
  // help file for the user-interface language: the driver directory followed by the family
  // ("VZGO" when bit 27 of the model's flags word at 190 is set, else "VZGK"), the
  // language's two-letter code and "29.CHM"; when that file does not open for reading, the
  // family's English file ("VZGOEN29.CHM", "VZGKEN29.CHM"), not tested.
  void SelectHelpFiles(char* path);
  // Whether the device font database takes the first of the model's two font files: false
  // only when the model record names two font files (flag word 194, bit 20) and the
  // user-interface language is not Japanese (low byte 0x11); true otherwise; false without
  // a model record.
  bool UsesFirstFontFile();
 private:
  // The record CollectSystemInfo built last; freed by the next call and by destruction.
  struct SystemInfoDeleter {
    void operator()(SystemInfoRecord* record) const;
  };
  std::unique_ptr<SystemInfoRecord, SystemInfoDeleter> m_pSystemInfo;

  // DEVMODE: the current DEVMODE and its ANSI copy, the default, validity, rebuild, merge and
  // conversion. A DEVMODE that comes from outside is read only within the bytes its caller
  // supplies: a private part longer than those bytes is cut to them, and a public part that
  // does not fit (or is too short to hold dmFields) is not read at all.
 public:
  // Merges input (inputSize bytes readable; null for none) into the current DEVMODE as mode
  // asks (DM_IN_BUFFER merge, DM_OUT_BUFFER copy out) and copies the result into output,
  // writing at most outputSize bytes. False without a current DEVMODE, when the input cannot
  // be read, or when output is too small to hold dmSize and dmDriverExtra.
  bool ConvertDevMode(const DEVMODEW* input, uint32_t inputSize, DEVMODEW* output, int outputSize, uint32_t mode,
                      bool mergeRecords);
  // Brings input (inputSize bytes readable; never written) up to the driver's current form in
  // output, which must already hold a DEVMODE of that form in *size bytes. Answers a Win32
  // error: ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER (*size set to the size needed),
  // ERROR_NOT_ENOUGH_MEMORY or 0.
  DWORD MergeDevMode(const DEVMODEW* input, uint32_t inputSize, DEVMODEW* output, int* size);
  // dmSize + dmDriverExtra of the default DEVMODE; 0 when none can be built.
  int GetDefaultDevModeSize();
  // Replaces the current DEVMODE with a copy of devmode (size bytes readable), or leaves none.
  void SetDevModeFrom(const DEVMODEW* devmode, uint32_t size);
  // The document's user-box fields survive a new DEVMODE of the same job while this is set.
  bool GetHoldFlag() const { return m_bHoldFlag; }
  void SetHoldFlag(bool on) { m_bHoldFlag = on; }
  bool IsDevModeValid();
  // Loads the printer's stored DEVMODE; true when the current DEVMODE is valid afterwards
  // (rebuilt over the default when the stored one is not).
  bool LoadDevMode();
  // Keeps the user's settings of the current DEVMODE over a fresh default; false on failure.
  bool RebuildDevMode();
  // Lets every bound module take its own record from source into the current DEVMODE.
  bool ApplyPrivateRecords(const DEVMODEW* source);
  bool ConvertModuleBlocks(const DEVMODEW* source, DEVMODEW* target);
  // Reconciles dmPrintQuality and dmYResolution with the model's resolution records and the
  // settings record's resolution item; false (fields 300 by 300) when a record is missing.
  bool SyncResolution();
  // Rebuilds the wide DEVMODE from the ANSI copy; null when memory runs out.
  DEVMODEW* DevModeAToW();
  DEVMODEA* AllocDevModeA(int size);
  // The printer was bound through an application's profile snapshot.
  bool IsBoundToProfile() const { return m_bBoundProfile; }

 private:
  enum class TrueTypeRules { kStored, kProfile, kInput };
  // The TrueType-option rules over a DEVMODE of dmSize + dmDriverExtra bytes.
  template <class DM>
  void ApplyTrueTypeRules(DM* devmode, TrueTypeRules which);
  // The model's kind and sub-kind ask for the colour-model rule (model code not checked).
  bool IsFastColourModel();
  uint32_t ModelCode() { return modelrec::Code(GetModelInfo()); }
  // Copies the current DEVMODE into output as far as outputSize bytes allow; the public and
  // private lengths are cut to those of the input when given.
  bool CopyDevModeOut(const DEVMODEW* input, DEVMODEW* output, int outputSize);
  void SetResolutionFields(int16_t x, int16_t y);
  // For the universal driver: a source DEVMODE whose marker byte is set passes it to the
  // output (of outputSize bytes at most).
  void KeepUniversalMarker(const DEVMODEW* source, DEVMODEW* output, uint32_t outputSize);
  // Writes the ANSI form of a 220-byte wide DEVMODE with extra private bytes into ansi
  // (156 + extra bytes).
  void FillAnsiForm(const DEVMODEW* wide, uint32_t extra, DEVMODEA* ansi);
  bool LoadStoredDevMode(bool ansi);
  // The private part of a DEVMODE for a walk of its chain: cut to the block when it is the
  // current DEVMODE or its ANSI copy, whose block sizes are known; else as its head says.
  PrivatePart PartOf(const DEVMODEW* devmode) const;
  PrivatePart PartOf(const DEVMODEA* devmode) const;
  // After an edit of the wide DEVMODE: an existing ANSI copy is made again from it. After an
  // edit of the ANSI copy: an existing wide DEVMODE is made again from it.
  void RefreshAnsiCopy();
  void RefreshWideForm();
  // Copies count bytes of a DEVMODE (ANSI or wide form) over the current one's block, which
  // holds at least count bytes; the copy's dmDriverExtra is cut to the bytes copied. False,
  // and nothing copied, when the bytes hold a dmSize larger than themselves.
  bool CopyOverCurrent(void* current, bool ansi, const uint8_t* bytes, uint32_t count);
  uint32_t m_nDevModeBytes = 0;   // bytes of the current DEVMODE's block
  uint32_t m_nDevModeABytes = 0;  // bytes of the ANSI copy's block
  bool m_bBoundProfile = false;
  bool m_bHoldFlag = false;

  // Application profile bindings and the default-DEVMODE snapshots.
 public:
  // Looks the process path (8-bit, lower-cased) up in the printer's application bindings
  // ("QvProfileAppCount", "QvProfileAppData"); on a match keeps the binding's profile number
  // and name and sets bit 12 of the setup data's u32 at 16 to the binding's flag bit 0.
  bool FindAppBinding(const char* processPath);
  // Loads the printer value valueName (a profile's DEVMODE snapshot) laid over a fresh
  // default DEVMODE as the current DEVMODE; false when it cannot be read or no DEVMODE results.
  bool LoadBoundSnapshot(const char* valueName);
  // Turns the settings record's stored output bin (1000 plus the bin value) of devmode back
  // into an output-bin item; the output-bin table it builds stays until FreeOutputBinTable.
  void RestoreOutputBin(DEVMODEW* devmode);
  void FreeOutputBinTable();
  // The first valid private record of devmode with that id, whatever its sub-id; null when none.
  DevmodePrivateRecord* FindRecordById(DEVMODEW* devmode, uint16_t id);
  // Copies into each record of target's chain the record of source with the same id, cut to
  // the target record's length; the target keeps its own lengths and its bytes past a shorter
  // source record.
  void CopyRecordsById(DEVMODEW* target, DEVMODEW* source);
  uint32_t GetBoundProfileNumber() const { return m_nBoundProfileNumber; }
  const char* GetBoundProfileName() const { return m_szBoundProfileName; }
  // Brings the spooler's stored DEVMODEs (PRINTER_INFO_8 and PRINTER_INFO_2) that do not have
  // the driver's size to the current layout; false when a DEVMODE, a buffer or a handle
  // cannot be had, the merge fails or the spooler refuses the write.
  bool UpgradeFromSpooler();
  // Deletes the driver directory's bitmaps "<code>*.bmp", code being the six characters of
  // the driver name from position 8; nothing when the name has no such six characters.
  void DeleteDriverBitmaps();
  // Windows 6.1 or later.
  bool IsWindows7OrLater();

 private:
  // Lays snapshot (snapshotBytes readable and writable) over a fresh default DEVMODE; the
  // result (the default's size) is written back into snapshot. False when no default exists.
  bool BlendSnapshot(DEVMODEW* snapshot, uint32_t snapshotBytes);
  void BuildOutputBinTable();
  void MarkInstalledOutputBins();
  ModelCapabilityRecord* FindBinSetRecord();
  int FindInstalledOutputBin(uint16_t binValue);
  // Brings an older profile snapshot (bytes of the current DEVMODE's size) to the current
  // layout and writes it as the profile's snapshot value.
  void UpgradeProfileSnapshot(DEVMODEW* old, uint32_t number);
  // The default DEVMODE built into the block of the current DEVMODE (or built anew when there
  // is none), so pointers into it stay good. False, the DEVMODE left as it was, when no
  // default can be built.
  bool RebuildDefaultInHeldDevMode();
  bool StoresPrinterWide();
  // The process's binding and its snapshot as the current DEVMODE (LoadDevMode, bindings on).
  bool LoadApplicationProfile();
  struct OutputBinEntry {
    ModelCapabilityRecord* record;
    bool installed;
  };
  std::vector<OutputBinEntry> m_outputBins;
  ModelCapabilityRecord* m_pBinSetRecord = nullptr;
  uint32_t m_nBoundProfileNumber = 0;
  char m_szBoundProfileName[32] = {};
};
