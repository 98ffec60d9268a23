// Device option auto-configuration: CZSACT asks a printer, through the outside configuration
// tool, which installable options it has and how much memory, and writes the answer into the
// printer's setup data. It shows nothing; one object serves one run: construct, Init,
// ApplyBidiResults, Commit only after ApplyBidiResults answered true, destroy.
//
// The printer events start it through CheckAutoConfiguration, which decides, per user and
// printer, whether a configuration update starts it: at most once per interval.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/OptionStates.h"
#include "printerdata/PrinterData.h"

class CZSACT;

// The steps of a run that talk to the device or bind the universal driver to a device. A run
// calls them through this interface; the default asks the real device, a test answers in
// its place.
class AutoConfigurationDevice {
 public:
  virtual ~AutoConfigurationDevice() = default;
  // Whether the printer can be asked through the tool at all: the tool is installed and the
  // printer's port is a network port.
  virtual bool CanReachTool(CZSACT& run) = 0;
  // The universal driver's identification of the device before the tool runs (it may bind
  // another model, run Init again and set the tool-usable flag anew); false ends the run.
  virtual bool IdentifyUniversalDevice(CZSACT& run) = 0;
  // Clears the answers of any earlier run, starts the tool with run.RunTag() and waits for its
  // answers; false when the tool could not be started or did not finish.
  virtual bool RunAutoConfigTool(CZSACT& run) = 0;
  // The universal driver's steps on the model name the tool answered (possibly empty; it may
  // empty it); false ends the run.
  virtual bool ApplyUniversalModelName(CZSACT& run, std::string* modelName) = 0;
  // The universal driver's steps on the result record before the mapping, with the model name
  // as it was compared; false ends the run.
  virtual bool ApplyUniversalResult(CZSACT& run, const std::string& modelName, const uint8_t* result, size_t size) = 0;
  // A device that is not the maker's own, or a generic model file while the universal driver
  // is switched on: its configuration is installed mask 1.
  virtual bool IsForeignOrGenericDevice(CZSACT& run) = 0;
};

// The device asking of the build: the tool, SNMP and the printer's port.
AutoConfigurationDevice& DefaultAutoConfigurationDevice();

class CZSACT {
 public:
  // One installable option: its model record (owned by the printer data) and its state.
  struct OptionEntry {
    ModelCapabilityRecord* record = nullptr;
    OptionState state = OptionState::NotInstalled;
  };
  // The masks of the model data address options by bit: at most this many options take part.
  static constexpr int kMaxOptions = 32;

  explicit CZSACT(CApiPrinterData* printerData, AutoConfigurationDevice* device = nullptr);
  virtual ~CZSACT();
  CZSACT(const CZSACT&) = delete;
  CZSACT& operator=(const CZSACT&) = delete;

  // Loads the option table and the model's configuration; false without setup data, model
  // record or driver settings, with a missing option record, or when the device cannot be
  // asked through the tool.
  bool Init();
  // Asks the device and maps its answers onto the option states and the setup data in
  // memory; true only when this run's answers were applied. fromPrompt lifts the conditions
  // on the auto-configuration flag and on printer connections.
  bool ApplyBidiResults(bool fromPrompt);
  // Stores the installed options and the RAM disk value in the setup data and saves it when
  // the installed options changed or forceSave is set; true.
  bool Commit(bool forceSave);

  // The option state machine.
  bool LoadOptions();
  void SnapshotOptionStates();
  bool LoadMemorySizes();
  uint32_t SnapToMemoryList(uint32_t memoryMb) const;
  void SnapMemorySize();
  bool SetOptionState(int index, OptionAction action);
  void ExcludeOptions(uint32_t mask);
  void ReleaseExcludedOptions(uint32_t mask, int index);
  void CheckPrerequisites(uint32_t mask, int index);
  uint32_t GetInstalledMask();
  bool IsFirstOptionFixed() const;
  void UpdateKind4Options();
  void ForceKind4Options();

  // What the steps and their tests read.
  CApiPrinterData* PrinterData() const { return m_pPrinterData; }
  SetupData* Setup() const { return m_pSetupData; }
  ModelRecord* Model() const { return m_pModelRecord; }
  int OptionCount() const { return static_cast<int>(m_options.size()); }
  const OptionEntry& Option(int index) const { return m_options[index]; }
  OptionState StateOf(int index) const { return static_cast<OptionState>(m_stateTable[index]); }
  uint32_t ModelFamily() const { return m_modelFamily; }
  uint32_t ModelVariant() const { return m_modelVariant; }
  bool ToolUsable() const { return m_bToolUsable; }
  void SetToolUsable(bool usable) { m_bToolUsable = usable; }
  uint32_t RamDiskValue() const { return m_ramDiskValue; }
  // The tag of this run, given to the tool; only answers that carry it are read.
  const std::u16string& RunTag() const { return m_runTag; }
  // The printer's name in the per-user result key.
  std::string ResultKeyName();

 private:
  // The options as the shared mapping of the tool's answers moves them.
  class Target;
  friend class Target;
  bool ComputeToolUsable();
  bool ReadAndMapAnswers();
  void SetKindFlag(uint16_t kind, bool on);
  void WriteDuplexValue(uint8_t value);
  uint32_t SetupFlags() const;
  void SetSetupFlags(uint32_t flags);
  uint32_t MemoryMb() const;
  uint32_t RamDiskMinimum() const;
  uint16_t OptionKind(int index) const;
  uint32_t OptionExclusions(int index) const;
  uint32_t OptionPrerequisites(int index) const;
  bool IsInstalledState(int index) const;

  SetupData* m_pSetupData = nullptr;
  std::vector<OptionEntry> m_options;
  std::vector<uint16_t> m_memorySizes;
  int m_optionCount = 0;
  ModelRecord* m_pModelRecord = nullptr;
  DriverSettingsRecord* m_pDriverSettings = nullptr;
  CApiPrinterData* m_pPrinterData;
  uint32_t m_modelFamily = 0;
  uint32_t m_modelVariant = 0;
  // The state of option i, one entry per option of the table.
  std::vector<uint16_t> m_stateTable;
  uint32_t m_ramDiskValue = 0;
  uint32_t m_osKind = 0;
  bool m_bToolUsable = false;
  AutoConfigurationDevice* m_pDevice;
  std::u16string m_runTag;

  // Asking the device: the port's kind and address, the outside tool's start and wait, the
  // universal driver's SNMP identification and settings, and a WSD port's device address.
 public:
  // A port as the spooler lists it at level 2 (ANSI code page).
  struct PortEntry {
    std::string name;
    std::string description;
  };
  // One property of a device instance of Function Discovery: its key and, for a text or a
  // vector of texts, the texts (other value types have none).
  struct WsdProperty {
    GUID format = {};
    DWORD id = 0;
    bool isText = false;
    std::vector<std::u16string> texts;
  };
  using WsdInstance = std::vector<WsdProperty>;
  // What asking the device needs of the machine beyond the registry and the program start. The
  // default asks the spooler and the clock; a test puts its own in place with SetDeviceAccess.
  class DeviceAccess {
   public:
    virtual ~DeviceAccess() = default;
    // The printer's port and server names (PRINTER_INFO_2); false when they cannot be read.
    virtual bool PrinterPort(CApiPrinterData* printer, std::string* port, std::string* server);
    // The ports of a server (empty: this computer); false when they cannot be listed.
    virtual bool Ports(const std::string& server, std::vector<PortEntry>* ports);
    // XcvData request ("IPAddress", "HostAddress") of the port of another computer's spooler:
    // false when the call fails; status is the monitor's answer, text its address.
    virtual bool PortAddress(const std::string& server, const std::string& port, const char16_t* request,
                             std::string* text, DWORD* status);
    // The device instances of the PnP-X provider, properties in store order; false when the
    // query cannot be made.
    virtual bool WsdInstances(std::vector<WsdInstance>* instances);
    // Milliseconds of a steady clock.
    virtual uint64_t NowMs();
    // Waits about ms while the thread's messages are handled; false ends the wait at once.
    virtual bool Pause(DWORD ms);
  };
  // How the last start of the tool ended.
  enum class ToolRun {
    NotRun,
    Answered,       // "Status" 0 from the tool of this run
    NoPort,         // no port, no printer key, or no address where the port needs one
    UnsafeArgument, // a port, printer, host or address that could be read as another option
    NotInstalled,   // the tool's folder is unknown
    StartFailed,
    NoAnswerKey,
    StillBusy,      // "Status" still busy when the wait ended
    ToolFailed,     // the tool answered a status other than 0
    OtherRun,       // the answers are not this run's
    Cancelled,
  };
  // The resource string of the message a user is shown for a run that did not answer (0 for
  // Answered and NotRun).
  static uint16_t ToolRunMessageId(ToolRun run);

  void SetDeviceAccess(DeviceAccess* access) { m_pDeviceAccess = access; }
  // Ends a wait for the tool from any thread; the run then answers false with Cancelled.
  void CancelToolRun() { m_bToolCancelled = true; }
  ToolRun GetLastToolRun() const { return m_lastToolRun; }
  // The command line of the last start (empty when nothing was started).
  const std::u16string& GetLastToolCommandLine() const { return m_toolCommandLine; }
  // The per-user key under HKEY_CURRENT_USER the last start's answers go to (empty when
  // nothing was started).
  const std::u16string& GetLastToolResultKey() const { return m_toolResultKey; }

  bool IsLocalPort();
  bool IsNetworkPort();
  bool GetToolInstallPath();
  // Finds the device address, clears the answers of earlier runs, starts the tool and waits
  // until it has answered; true only when the tool of this run answered status 0.
  bool RunAutoConfigTool();
  // The address of the device on the WSD port (at most 259 characters and a NUL into address,
  // left as the caller set it when none is found, also when Function Discovery cannot be
  // asked); false only without an address buffer or port name.
  bool GetWsdDeviceAddress(WCHAR* address, const char* portName);
  // The communities of the printer's "SNMPSetting" (empty when it names none).
  void ReadSnmpSetting();
  bool QueryModelName();
  bool QueryColorByOid();
  // The universal driver's first step of a run: asks the device's model over SNMP and, unless
  // the printer is locked to its model, binds the driver to it (reloading the model data) and
  // records its colour and class. True when a model was bound.
  bool IdentifyUniversalDevice();
  // Writes "UniversalOEMID": the driver model's class when the model record says it has one.
  void UpdateUniversalOemId();
  // The universal driver after the identification: whether the tool can configure the model
  // now bound. When it cannot, the printer is bound to the model its name lists and false ends
  // the run.
  bool CheckUniversalToolUsable();
  // The universal driver's steps on the model name the tool answered. A printer locked to its
  // model takes only that model; a name that binds a generic model file counts as none. No
  // name, in every language, binds the model the printer's name lists, resets the
  // configuration of a printer renamed since the last run and answers false.
  bool ApplyUniversalModelName(std::string* modelName);
  // The universal driver's steps on the result record: the device's colour, the bound model and
  // its name, the maker's-device flag and the model data again; false when the record is
  // missing or the model data cannot be loaded.
  bool ApplyUniversalResult(const std::string& modelName, const uint8_t* result, size_t size);
  // A device that is not the maker's own, or a generic model file while the universal driver
  // is switched on.
  bool IsForeignOrGenericDevice();
  // Whether the model is listed as supported in the list of the driver model's class; the
  // answer is recorded in the printer data.
  bool CheckSupportedModel(const WCHAR* model);
  // Removes the photo printing wizard's cached print settings of the driver; false when it
  // has none.
  bool ClearPhotoWizardCache();
  // One line of the file with its CR LF and a terminating zero into buffer; the bytes read, 0
  // at the end of the file, on a read error, a line of more than size - 1 bytes or a last line
  // without CR LF.
  static int ReadTextLine(HANDLE file, char* buffer, int size);
  const char* GetReadCommunity() const { return m_szReadCommunity; }
  const char* GetWriteCommunity() const { return m_szWriteCommunity; }
  const WCHAR* GetReadCommunityW() const { return m_wszReadCommunity; }
  const WCHAR* GetWriteCommunityW() const { return m_wszWriteCommunity; }
  const char* GetDeviceModelName() const { return m_szDeviceModelName; }
  bool IsStatusAnswered() const { return m_bStatusAnswered; }

 private:
  DeviceAccess* Access();
  bool IsIPv6Address(const WCHAR* text);
  std::string ToolPrinterName();
  bool WaitForToolAnswers(const std::u16string& resultKey, const std::u16string& runTag);
  // The SNMP answer of the device behind the port as text (empty when it did not answer).
  std::string SnmpRequest(const std::string& host, const std::string& oid, int valueType);
  // The model a universal-driver printer is bound to when its device names none: the model the
  // printer's name lists (the driver's name when it lists none), or with storedWhenOff the
  // stored model of a printer whose universal behaviour is off.
  std::string ListedModelName(bool storedWhenOff);
  // The installed options of the setup data in memory.
  void SetInstalledMask(uint32_t mask);

  DeviceAccess* m_pDeviceAccess = nullptr;
  std::atomic<bool> m_bToolCancelled{false};
  ToolRun m_lastToolRun = ToolRun::NotRun;
  std::u16string m_toolCommandLine;
  std::u16string m_toolResultKey;
  char m_szDeviceModelName[267] = {};
  char m_szReadCommunity[260] = {};
  char m_szWriteCommunity[260] = {};
  WCHAR m_wszReadCommunity[260] = {};
  WCHAR m_wszWriteCommunity[260] = {};
  bool m_bStatusAnswered = true;
};

// What a start does: Init, then ApplyBidiResults(false) and, when that maps something,
// Commit(true).
void StartAutoConfiguration(CPrinterData* printerData);

// The check of a configuration update: only for a writable printer whose setup data has the
// auto-configuration bit. A model that checks its recorded bidirectional model name starts
// without asking the timer while no name is recorded. The timer ("TimeH", "TimeL" under the
// per-user key "Software\Zembria Orlo\ZACTimer\<printer>", local FILETIME) starts when the
// clock went back or more than "QvInterval" (100 ns units, default 20 s) has passed, and then
// stores the current time. True when start was called.
using AutoConfigurationStart = std::function<void(CPrinterData*)>;
bool CheckAutoConfiguration(CPrinterData* printerData, const AutoConfigurationStart& start = StartAutoConfiguration);

// The printer's name in the per-user auto-configuration keys: its registry name, one byte
// per character, resolved to the local name. Empty when the printer has none.
std::string AutoConfigurationKeyName(CApiPrinterData* printerData);
