#include "autoconfig/AutoConfiguration.h"

#include <winspool.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "autoconfig/AutoConfigurationLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char kTimerKey[] = "Software\\Zembria Orlo\\ZACTimer";

constexpr uint64_t kDefaultInterval = 200000000;  // 20 seconds

bool ReadUserDword(const std::string& path, const char16_t* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, PlainWiden(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *value;
  DWORD type = 0;
  LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && size == sizeof *value;
}

// The recorded model name is non-empty (at most 260 bytes read).
bool HasRecordedModelName(const std::string& printerKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, PlainWiden(autoconfig::kResultKey + printerKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  BYTE name[260] = {};
  DWORD size = sizeof name;
  LONG status = RegQueryValueExW(key, u"ModelName", nullptr, nullptr, name, &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && size >= 2 && (name[0] || name[1]);
}

uint64_t LocalNow() {
  FILETIME utc = {};
  FILETIME local = {};
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  return (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
}

bool TimerAllowsStart(const std::string& printerKey) {
  const uint64_t now = LocalNow();
  const std::string printerTimerKey = std::string(kTimerKey) + "\\" + printerKey;
  DWORD high = 0;
  DWORD low = 0;
  ReadUserDword(printerTimerKey, u"TimeH", &high);
  ReadUserDword(printerTimerKey, u"TimeL", &low);
  const uint64_t last = (static_cast<uint64_t>(high) << 32) | low;
  DWORD stored = 0;
  const uint64_t interval = ReadUserDword(kTimerKey, u"QvInterval", &stored) ? stored : kDefaultInterval;
  if (now >= last && now - last <= interval) return false;

  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, PlainWiden(printerTimerKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const DWORD newHigh = static_cast<DWORD>(now >> 32);
    const DWORD newLow = static_cast<DWORD>(now);
    RegSetValueExW(key, u"TimeH", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&newHigh), sizeof newHigh);
    RegSetValueExW(key, u"TimeL", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&newLow), sizeof newLow);
    RegCloseKey(key);
  }
  return true;
}

}  // namespace

namespace {

// 3 not Windows NT, 2 Windows NT 5.0, 1 any other Windows NT.
uint32_t OsKind() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT) return 3;
  return version.dwMajorVersion >= 5 && version.dwMinorVersion == 0 ? 2 : 1;
}

bool IsWindows2000() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5 &&
         version.dwMinorVersion == 0;
}

// A tag no other run of this or another process carries: the process, a count of the
// process's runs and the time.
std::u16string MakeRunTag() {
  static std::atomic<uint32_t> runs{0};
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  const uint64_t time = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs) + "-" +
                          std::to_string(time) + "-" + std::to_string(GetTickCount64());
  return std::u16string(tag.begin(), tag.end());
}

// The server name of PRINTER_INFO_2 is not empty: the printer is a connection to another
// computer's printer. A printer whose information cannot be read counts as one.
bool IsPrinterConnection(CApiPrinterData* printerData) {
  uint32_t needed = 0;
  printerData->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return true;
  std::vector<uint8_t> buffer(needed);
  if (!printerData->GetPrinterInfo(2, buffer.data(), needed, &needed)) return true;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pServerName && info->pServerName[0];
}

}  // namespace

CZSACT::CZSACT(CApiPrinterData* printerData, AutoConfigurationDevice* device)
    : m_pPrinterData(printerData), m_pDevice(device ? device : &DefaultAutoConfigurationDevice()),
      m_runTag(MakeRunTag()) {}

CZSACT::~CZSACT() = default;

bool CZSACT::ComputeToolUsable() {
  bool capable = modelrec::Value(m_pModelRecord, modelrec::Model::FlagsC) & modelrec::ModelBit::AutoConfigOffered;
  if (m_pPrinterData->GetUniversalFlag())
    capable = capable || (modelrec::Value(m_pModelRecord, modelrec::Model::FlagsF) & modelrec::ModelBit::NewerAutoConfig);
  m_bToolUsable = capable && m_pDevice->CanReachTool(*this);
  return m_bToolUsable;
}

bool CZSACT::Init() {
  m_memorySizes.clear();
  m_osKind = OsKind();
  m_optionCount = m_pPrinterData->CountCapabilities(modelrec::kCatOption);
  m_pSetupData = m_pPrinterData->GetSetupData();
  m_pModelRecord = m_pPrinterData->GetModelInfo();
  m_pDriverSettings = m_pPrinterData->GetDriverSettings();
  if (!m_pSetupData || !m_pModelRecord || !m_pDriverSettings) {
    debugmsg::Failure("CZSACT::Init", "the printer has no setup data, model record or driver settings");
    return false;
  }
  m_ramDiskValue = ReadField(m_pSetupData->bytes, SetupField::RamDiskSize);
  if (!ComputeToolUsable()) return false;

  const uint32_t flagsB = modelrec::Value(m_pModelRecord, modelrec::Model::FlagsB);
  m_modelFamily = (flagsB >> modelrec::ModelBit::KindShift) & modelrec::ModelBit::KindMask;
  if (modelrec::Value(m_pModelRecord, modelrec::Model::FlagsC) & modelrec::ModelBit::SubKindAt250)
    m_modelVariant = modelrec::Value(m_pModelRecord, modelrec::Model::SubKind);
  else
    m_modelVariant = (flagsB >> modelrec::ModelBit::SubKindShift) & modelrec::ModelBit::SubKindMask;

  if (m_optionCount > 0) {
    if (!LoadOptions()) {
      debugmsg::Failure("CZSACT::Init", "an installable option's model record is missing");
      return false;
    }
  } else {
    m_options.clear();
    m_stateTable.clear();
  }
  LoadMemorySizes();
  SnapshotOptionStates();
  for (int i = 0; i < OptionCount(); ++i) {
    CheckPrerequisites(OptionPrerequisites(i), i);
    const OptionState state = m_options[i].state;
    if (state == OptionState::Installed || state == OptionState::Fixed) ExcludeOptions(OptionExclusions(i));
  }
  return true;
}

bool CZSACT::ApplyBidiResults(bool fromPrompt) {
  if (!m_pSetupData || !m_pModelRecord) return false;
  if (m_pPrinterData->GetUniversalFlag()) {
    if (!m_pDevice->IdentifyUniversalDevice(*this) || !m_bToolUsable) return false;
  }
  if (!fromPrompt) {
    if (!(ReadField(m_pSetupData->bytes, SetupField::Flags) & SetupFlag::AutoConfiguration)) return false;
    if (IsPrinterConnection(m_pPrinterData)) return false;
  }
  if (IsWindows2000() && !m_pPrinterData->IsUniversalDriverOff()) {
    std::string name = ResultKeyName();
    for (char& c : name)
      if (c == '\\') c = ',';
    const WCHAR* driver = m_pPrinterData->GetDriverName();
    if (driver && !name.empty() && PlainWiden(name) == std::u16string(driver)) {
      m_pPrinterData->DeleteRegistryTree(HKEY_CURRENT_USER, ("SOFTWARE\\Zembria Orlo\\" + name).c_str());
      m_pPrinterData->DeleteRegistryTree(HKEY_CURRENT_USER, ("SOFTWARE\\Zembria Orlo\\BIDI Support\\" + name).c_str());
    }
  }
  if (!m_pDevice->RunAutoConfigTool(*this)) {
    debugmsg::Failure("CZSACT::ApplyBidiResults", "the configuration tool gave no answers");
    return false;
  }
  return ReadAndMapAnswers();
}

bool CZSACT::Commit(bool forceSave) {
  if (m_pPrinterData->GetUniversalFlag() && !m_bToolUsable) return true;
  const uint32_t mask = GetInstalledMask();
  bool changed = false;
  if (m_pSetupData) {
    if (mask != ReadField(m_pSetupData->bytes, SetupField::InstalledOptions)) {
      WriteField(m_pSetupData->bytes, SetupField::InstalledOptions, mask);
      changed = true;
    }
    WriteField(m_pSetupData->bytes, SetupField::RamDiskSize, m_ramDiskValue);
    if (modelrec::Value(m_pModelRecord, modelrec::Model::FlagsA) & modelrec::ModelBit::DuplexBuiltIn)
      SetSetupFlags(SetupFlags() | SetupFlag::DeviceFlag);
  }
  // A save that fails reaches the caller: the printer keeps its old configuration.
  if (changed || forceSave) {
    if (m_pPrinterData->SaveSetupData()) return true;
    debugmsg::Failure("CZSACT::Commit", "the setup data cannot be saved");
    return false;
  }
  return true;
}

std::string CZSACT::ResultKeyName() { return AutoConfigurationKeyName(m_pPrinterData); }

void StartAutoConfiguration(CPrinterData* printerData) {
  CZSACT configuration(printerData);
  if (configuration.Init() && configuration.ApplyBidiResults(false)) configuration.Commit(true);
}

std::string AutoConfigurationKeyName(CApiPrinterData* printerData) {
  std::string narrow = PlainNarrow(printerData->GetRegistryPrinterName());
  std::vector<char> buffer(narrow.begin(), narrow.end());
  buffer.resize(buffer.size() + kNameLength, 0);
  return printerData->ToPrinterKeyName(buffer.data());
}

bool CheckAutoConfiguration(CPrinterData* printerData, const AutoConfigurationStart& start) {
  if (printerData->IsPrinterDataWriteProtected()) return false;
  const SetupData* setup = printerData->GetSetupData();
  if (!setup || !(ReadField(setup->bytes, SetupField::Flags) & SetupFlag::AutoConfiguration)) return false;

  const std::string printerKey = AutoConfigurationKeyName(printerData);
  bool timerDecides = true;
  if (modelrec::Value(printerData->GetModelInfo(), modelrec::Model::FlagsF) & modelrec::ModelBit::BidiModelCheck)
    timerDecides = HasRecordedModelName(printerKey);
  if (timerDecides && !TimerAllowsStart(printerKey)) return false;
  start(printerData);
  return true;
}
