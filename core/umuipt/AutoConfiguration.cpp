/*
 * Decides whether automatic configuration of a printer is due and, if so, calls the start function
 * the caller supplied. CheckAutoConfiguration tests write protection and the setup flag first,
 * then a recorded model name for models that ask for it, and last a time stamp kept for each
 * printer under HKEY_CURRENT_USER. Passing the timer renews that stamp before the start function
 * runs, so the check has a side effect. StartAutoConfiguration takes a CZSACT through Init,
 * ApplyBidiResults and Commit, and saves only if a change was reported.
 */
#include "AutoConfiguration.h"

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char kTimerKey[] = "Software\\Zembria Orlo\\ZACTimer";
constexpr char kBidiKey[] = "Software\\Zembria Orlo\\BIDI Support\\";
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
  if (RegOpenKeyExW(HKEY_CURRENT_USER, PlainWiden(kBidiKey + printerKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  BYTE name[260] = {};
  DWORD size = sizeof name;
  LONG status = RegQueryValueExW(key, u"ModelName", nullptr, nullptr, name, &size);
  RegCloseKey(key);
  // The size is in bytes, so 2 is one UTF-16 unit, and that unit must not be zero. A value longer
  // than the buffer fails with ERROR_MORE_DATA and counts as no name.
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
  // A difference of 150000000 (15 seconds) is refused under the default interval, and so is
  // exactly 200000000. A printer without a stamp has last 0 and passes. A stamp later than now, as
  // after the clock was set back, also passes and is replaced.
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

bool CZSACT::Init() { return m_pPrinterData->GetSetupData() && m_pPrinterData->GetModelInfo(); }

bool CZSACT::ApplyBidiResults(bool) { return m_bChanged; }

bool CZSACT::Commit(bool save) {
  if (m_bChanged || save) m_pPrinterData->SaveSetupData();
  m_bChanged = false;
  return true;
}

void StartAutoConfiguration(CPrinterData* printerData) {
  CZSACT configuration(printerData);
  if (configuration.Init() && configuration.ApplyBidiResults(false)) configuration.Commit(true);
}

std::string AutoConfigurationKeyName(CPrinterData* printerData) {
  std::string narrow = PlainNarrow(printerData->GetRegistryPrinterName());
  std::vector<char> buffer(narrow.begin(), narrow.end());
  // ToPrinterKeyName gets a writable buffer; the added zeros end the text and leave room behind
  // it.
  buffer.resize(buffer.size() + kNameLength, 0);
  return printerData->ToPrinterKeyName(buffer.data());
}

bool CheckAutoConfiguration(CPrinterData* printerData, const AutoConfigurationStart& start) {
  if (printerData->IsPrinterDataWriteProtected()) return false;
  const SetupData* setup = printerData->GetSetupData();
  if (!setup || !(ReadField(setup->bytes, SetupField::Flags) & SetupFlag::AutoConfiguration)) return false;

  const std::string printerKey = AutoConfigurationKeyName(printerData);
  // A model with the check bit but no recorded name starts at once, and its stamp is neither read
  // nor renewed.
  bool timerDecides = true;
  if (modelrec::Value(printerData->GetModelInfo(), modelrec::Model::FlagsF) & modelrec::ModelBit::BidiModelCheck)
    timerDecides = HasRecordedModelName(printerKey);
  if (timerDecides && !TimerAllowsStart(printerKey)) return false;
  start(printerData);
  return true;
}
