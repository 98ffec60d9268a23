// Device option auto-configuration as the printer events start it: CZSACT maps the results
// that the bidirectional tool recorded for a printer onto its setup data. The check decides,
// per user and printer, whether a configuration update starts it: at most once per interval.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printerdata/PrinterData.h"

class CZSACT {
 public:
  explicit CZSACT(CPrinterData* printerData) : m_pPrinterData(printerData) {}
  virtual ~CZSACT() = default;
  CZSACT(const CZSACT&) = delete;
  CZSACT& operator=(const CZSACT&) = delete;

  // Loads what the mapping needs from the printer data; false when the printer has no setup
  // data or model record.
  bool Init();
  // True when recorded results were mapped onto the setup data.
  bool ApplyBidiResults(bool force);
  // Stores the setup data when something changed or save is set; true.
  bool Commit(bool save);

 private:
  CPrinterData* m_pPrinterData;
  bool m_bChanged = false;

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
    virtual bool PrinterPort(CPrinterData* printer, std::string* port, std::string* server);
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
  // The message a user is shown for a run that did not answer (empty for Answered, NotRun).
  static const char16_t* ToolRunMessage(ToolRun run);

  void SetDeviceAccess(DeviceAccess* access) { m_pDeviceAccess = access; }
  // Ends a wait for the tool from any thread; the run then answers false with Cancelled.
  void CancelToolRun() { m_bToolCancelled = true; }
  ToolRun GetLastToolRun() const { return m_lastToolRun; }
  // The command line of the last start (empty when nothing was started).
  const std::u16string& GetLastToolCommandLine() const { return m_toolCommandLine; }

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

  DeviceAccess* m_pDeviceAccess = nullptr;
  std::atomic<bool> m_bToolCancelled{false};
  ToolRun m_lastToolRun = ToolRun::NotRun;
  std::u16string m_toolCommandLine;
  char m_szDeviceModelName[267] = {};
  char m_szReadCommunity[260] = {};
  char m_szWriteCommunity[260] = {};
  WCHAR m_wszReadCommunity[260] = {};
  WCHAR m_wszWriteCommunity[260] = {};
  bool m_bStatusAnswered = true;
};

// What a start does: Init, then ApplyBidiResults(0) and, when that maps something, Commit(1).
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
std::string AutoConfigurationKeyName(CPrinterData* printerData);
