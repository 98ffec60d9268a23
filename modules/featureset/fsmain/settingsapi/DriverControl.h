// The control object of the driver settings API: one printer opened by an outside program,
// its document settings (a copy of the printer's default DEVMODE), its setup data (a copy of
// the printer value "Setup") and its model data, read and changed by data id and saved as the
// printer's defaults on request. Closing without saving discards the changes.
//
// The plug-in services open the same object over a host's printer data instead (the sheet's or
// the job's): it then reads and changes the host's current DEVMODE and setup data in place,
// and saving is the host's own business (SaveSettingsAsDefault refuses with code 3).
//
// The object is reached only through the exports (SettingsApiExports.cpp): a handle is the
// object's address, and every export first checks that the handle names an object that is
// open, so a null, closed or foreign handle is refused instead of followed.
//
// Errors: every failing operation records its own name and a code (settingsapi::err); success
// records nothing, so the last error stays what an earlier failure left. Document settings are
// changed through the settings model's named operations, as the tabs change them.
#pragma once

#include <windows.h>

#include "win/devmode.h"
#include "win/spooler.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "settingsapi/CompiledModelReader.h"
#include "settingsapi/SettingsApiLayout.h"

class CApiPrinterData;
class CPrinterData;
class CResourceManager;

namespace settingsapi {

class CDriverControl;

// One data id's operations: set and get take the caller's record; set answers success, get
// answers the export's result (1 or 0, or the value itself for the count ids). A null
// operation is a direction the id does not have (the export answers 0 and records nothing).
struct DataOperation {
  int32_t id;
  bool (*set)(CDriverControl&, void* record);
  uint32_t (*get)(CDriverControl&, void* record);
};

// The operations of each group of data ids; the dispatcher looks an id up in these lists.
std::span<const DataOperation> PaperOperations();
std::span<const DataOperation> ImagingOperations();
std::span<const DataOperation> FinishingOperations();
std::span<const DataOperation> JobOperations();
std::span<const DataOperation> ModelTableOperations();
std::span<const DataOperation> DeviceOperations();
std::span<const DataOperation> LockOperations();
std::span<const DataOperation> AccountingOperations();
std::span<const DataOperation> BoxListOperations();
std::span<const DataOperation> LoginOperations();
std::span<const DataOperation> AccountListOperations();
std::span<const DataOperation> UserListOperations();
std::span<const DataOperation> SnmpOperations();
std::span<const DataOperation> OptionOperations();
std::span<const DataOperation> PolicyOperations();

class CDriverControl {
 public:
  // Opens the control object over a printer handle. ownsHandle: the object closes it when it is
  // destroyed (the handle it opened by name). name: the printer's name as opened, or empty to
  // take it from the printer's information. Null when the printer's driver information, its
  // DEVMODE with the driver's settings record or its model data cannot be read.
  static CDriverControl* Create(HANDLE printer, bool ownsHandle, const std::u16string& name);
  // Opens the control object of the plug-in services over a host's printer data: it works in
  // place on the host's current DEVMODE (the one given, which must be the printer data's
  // current one) and on the host's setup data, so the host sees every change at once. The
  // handle is the host's and stays open. Null when the host, its DEVMODE with the driver's
  // settings record, the driver information or the model data cannot be had.
  static CDriverControl* CreateForHost(HANDLE printer, DEVMODEW* devmode, CApiPrinterData* host);
  // Destroys an open control object: 1, or 0 for one that is not open.
  static int Destroy(CDriverControl* control);
  // Whether the pointer names a control object that is open.
  static bool IsOpen(const CDriverControl* control);

  ~CDriverControl();
  CDriverControl(const CDriverControl&) = delete;
  CDriverControl& operator=(const CDriverControl&) = delete;

  uint32_t SetData(int32_t id, void* record);
  uint32_t GetData(int32_t id, void* record);
  // Writes the DEVMODE as the printer's default DEVMODE and the setup data as its "Setup"
  // value: 1 when both were stored, else 0 with the failure recorded.
  uint32_t SaveSettingsAsDefault();
  uint32_t LastError() const { return lastCode_; }
  const std::string& LastOperation() const { return lastName_; }

  // The error recorder: records the operation's name and the code; answers false.
  bool Fail(const char* operation, uint32_t code);

  // What the operations work on. The settings record and the DEVMODE are always there once
  // the object is open; the setup data may be absent (SetupData() null).
  DEVMODEW* DevMode() { return hostDevmode_ ? hostDevmode_ : reinterpret_cast<DEVMODEW*>(devmode_.data()); }
  uint8_t* Settings() { return settings_; }
  // The plug-in record of that id (sub-id 0) when it holds at least `need` bytes, else null.
  uint8_t* PrivateRecord(uint16_t id, size_t need);
  SetupData* Setup();
  // The host's printer data of a control object of the plug-in services; null for the exports'.
  CApiPrinterData* Host() const { return host_; }
  const CCompiledModelReader& Model() const { return reader_; }
  const ModelCapabilityRecord* ModelCaps() const { return reader_.ModelCaps(); }
  bool ColourModel() const { return (caps_.flags & devicecap::kColour) != 0; }
  int32_t CustomPaperCount() const { return customPapers_; }
  const std::vector<OutputBinTableEntry>& OutputBins() const { return outputBins_; }
  const std::vector<OutputBinTableEntryExt>& OutputBinsExt() const { return outputBinsExt_; }
  const std::vector<InputBinTableEntry>& InputBins() const { return inputBins_; }
  const DeviceCapsRecord& DeviceCaps() const { return caps_; }
  bool GdiModeAtOpen() const { return gdiMode_; }
  HANDLE Printer() const { return printer_; }
  // A printer value's bytes as stored, empty when it is absent; a value of the expected size is
  // read in one call.
  std::vector<uint8_t> PrinterValue(const char* name, size_t expected = 0) const;
  const std::u16string& PrinterName() const { return name_; }

  // The locks the setters obey (LockSettings.cpp). The administrator lock: a password is set
  // (or its value cannot be read) and this object was not unlocked with it; no printer handle
  // records code 5 and answers false. A GUI lock: every group of the mask (lockgroup bits) is
  // locked, and this object was not unlocked with the GUI-lock password; no setup data
  // records code 5 and answers false.
  bool IsAdminSettingsLocked();
  bool IsSettingGUILocked(uint32_t groups);
  void SetAdminUnlocked() { adminUnlocked_ = true; }
  bool AdminUnlocked() const { return adminUnlocked_; }
  bool GuiUnlocked() const { return guiUnlocked_; }
  void SetGuiUnlocked(bool on) { guiUnlocked_ = on; }
  // Counts a wrong password; false once too many were given (the caller refuses from then on).
  bool PasswordTriesLeft() const { return wrongPasswords_ < kPasswordTries; }
  void WrongPassword() { ++wrongPasswords_; }
  // The printer data over this object's printer, through which the password stores read and
  // write (made on first use, so opening reads nothing twice); null when it cannot be bound.
  CApiPrinterData* PasswordStore();
  // The same printer data, whose resource module gives the texts of data id 1008; null when it
  // cannot be bound.
  CPrinterData* TextSource();
  // Forgets the printer data after a store wrote the setup data through it, so that a later
  // store starts from what is stored then, not from a copy this object's own save overtook.
  void DropPasswordStore();
  // Takes bytes of the stored "Setup" value into the setup data (after a store wrote them); a
  // host's setup data takes them as a printer data reading the stored value now holds them.
  bool TakeStoredSetup(size_t offset, size_t bytes);
  static constexpr int kPasswordTries = 5;

  // The per-user store (UserStore.cpp). Whether this user's values go to the per-user key
  // instead of the printer data: the write test of the printer data (its marker value) fails
  // for this object's handle. Tested once per object; a test that cannot be made redirects
  // (nothing proves the printer data writable).
  bool UsePerUserSettings();
  // A value of HKCU "SOFTWARE\Zembria Orlo\<printer>[\<subKey>]", the printer's name as the
  // printer data forms the user's key of it (a connection resolved, backslashes as commas):
  // read into `data` of *size bytes (*size the value's size after), or written (the key made
  // when it is missing). The registry status; nothing is recorded.
  LSTATUS ReadUserPrinterValue(const char16_t* name, void* data, DWORD* size, const char16_t* subKey);
  LSTATUS WriteUserPrinterValue(const char16_t* name, DWORD type, const void* data, DWORD size,
                                const char16_t* subKey);
  // Whether the module of the driver's family whose file name is given (the third and fourth
  // characters of its name take the place of the driver file's) lies beside the driver file.
  bool IsDriverModulePresent(const char16_t* module);

  // Deletes a printer value: true when it was there and is deleted; an absent value or a
  // refused deletion answers false and records nothing; a null handle or name records code 4.
  bool RemoveRegData(HANDLE printer, const char* name);

  // The language resources (ResourceLibraries.cpp). Loads the resource-strings library beside
  // the driver file (the third and fourth characters of the driver file's name become "Rc")
  // and, for a model of the second family, the second strings library ("EM"); each stays
  // loaded until this object is destroyed, and one that cannot be loaded is tried again at
  // the next call. Code 5 without model data or driver information, 124 for a library that
  // cannot be loaded. Ends with English selected.
  bool LoadResourceDlls();
  // Selects the language of the texts: a LANGID, kResourceUserLanguage (-1, the user's
  // interface language) or kResourceOverrideLanguage (-2, the setup data's language override;
  // English without one). A language whose table has no section for it ends on English.
  // Code 5 without the resource-strings library or setup data.
  static constexpr int32_t kResourceUserLanguage = -1, kResourceOverrideLanguage = -2;
  bool LoadLangIDResource(int32_t language);
  // The language the texts are read in (9 until one is selected), and the libraries loaded.
  uint16_t TextLanguage() const { return textLanguage_; }
  bool ResourcesLoaded() const { return resourcesLoaded_; }
  HMODULE ResourceStringsLibrary() const { return resourceStrings_; }
  HMODULE SecondStringsLibrary() const { return secondStrings_; }

 private:
  CDriverControl() = default;
  bool Initialize(HANDLE printer, bool ownsHandle, const std::u16string& name);
  bool InitializeForHost(HANDLE printer, DEVMODEW* devmode, CApiPrinterData* host);
  // What both openings share once the DEVMODE and the setup data are there.
  bool ReadModel();
  bool ReadDriverInfo();
  bool ReadPrinterInfo();
  void ReadSetup();
  void ReadCustomPaperCount();
  const DataOperation* Find(int32_t id) const;

  HANDLE printer_ = nullptr;
  bool ownsHandle_ = false;
  std::u16string name_;
  std::u16string driverName_, dataFile_, driverPath_;
  std::vector<uint8_t> devmode_;
  // The host's (plug-in services): worked on in place, not owned.
  DEVMODEW* hostDevmode_ = nullptr;
  CApiPrinterData* host_ = nullptr;
  uint8_t* settings_ = nullptr;
  std::vector<uint8_t> setup_;
  bool gdiMode_ = false;
  int32_t customPapers_ = 0;
  CCompiledModelReader reader_;
  std::vector<OutputBinTableEntry> outputBins_;
  std::vector<OutputBinTableEntryExt> outputBinsExt_;
  std::vector<InputBinTableEntry> inputBins_;
  DeviceCapsRecord caps_{};
  std::unique_ptr<CPrinterData> store_;
  bool adminUnlocked_ = false, guiUnlocked_ = false;
  int perUser_ = -1;  // the write test's answer once made
  int wrongPasswords_ = 0;
  HMODULE resourceStrings_ = nullptr, secondStrings_ = nullptr;
  std::unique_ptr<CResourceManager> texts_;
  uint16_t textLanguage_ = 9;
  bool resourcesLoaded_ = false;
  // COM for the opening thread: 1 not yet initialised; 0 initialised here (undone when the
  // object is destroyed); anything else: not ours to undo.
  HRESULT comState_ = 1;
  void InitializeCom();
  std::string lastName_ = "CDriverControl";
  uint32_t lastCode_ = err::kNone;
};

// Copies a caller record in and out: caller blocks need not be aligned.
template <class T>
T In(const void* record) {
  T value;
  std::memcpy(&value, record, sizeof value);
  return value;
}
template <class T>
void Out(void* record, const T& value) {
  std::memcpy(record, &value, sizeof value);
}

}  // namespace settingsapi
