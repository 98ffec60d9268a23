#include <algorithm>
#include <cstring>

#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/RecordField.h"

namespace settingsmodel {
namespace {

constexpr auto kStorageWord = SETTINGS_FIELD(JobStorage);
constexpr auto kSecondStorageWord = SETTINGS_FIELD(JobStorageAlt);
constexpr auto kSecondStorageText = SETTINGS_FIELD(SecondAccessCode);
constexpr auto kJobNameTextField = SETTINGS_FIELD(JobNameText);
// The storage modes these rules name.
constexpr uint32_t kStoredMode = 5, kPermanentMode = 6, kVirtualMailboxMode = 7;
constexpr uint32_t kAccessCodeKind = 2, kPrivateKind = 3;
// The access code's digits in the storage text.
constexpr size_t kAccessCodeDigits = 5;
constexpr uint32_t kFirstSecondMode = 5;
// The job process's first box: the text and its terminator.
constexpr char kFirstStorageCode[] = "4716";
constexpr size_t kClearedStorageCodeBytes = 5;

template <class T>
void PutStorageBit(void* settings, FieldBit<T> bit, bool on) {
  if (!settings) return;
  const T value = ReadField(settings, bit.field);
  WriteField(settings, bit.field, static_cast<T>(on ? (value | bit.mask) : (value & ~bit.mask)));
}

template <class T>
void PutStorageBits(void* settings, TypedField<T> field, T value, T mask) {
  if (!settings) return;
  WriteField(settings, field, static_cast<T>((ReadField(settings, field) & ~mask) | (value & mask)));
}

}  // namespace

uint32_t JobStorageMode(const void* settings) {
  return settings ? ReadField(settings, kStorageWord) & SettingsBit::JobStorageModeMask : 0;
}

bool JobStorageOn(const void* settings) { return settings && ReadBit(settings, SettingsBit::JobStorageOn); }

void SetJobStorageMode(void* settings, uint32_t mode) { PutStorageBits(settings, kStorageWord, mode, SettingsBit::JobStorageModeMask); }
void SetJobStorageOn(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobStorageOn, on); }
void SetJobStorageAltOn(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobStorageAltOn, on); }
void SetJobStorageAltMode(void* settings, uint32_t mode) {
  PutStorageBits(settings, kSecondStorageWord, mode, SettingsBit::JobStorageAltModeMask);
}
void SetJobStoragePrivate(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobStoragePrivate, on); }
void SetJobStorageAltUser(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobStorageAltUser, on); }
void SetJobProcessOn(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobProcessOn, on); }
void SetTandemPrint(void* settings, bool on) { PutStorageBit(settings, SettingsBit::TandemPrint, on); }
void SetJobReserveOff(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobReserveOff, on); }

void StopJobStorage(void* settings) {
  SetJobStorageOn(settings, false);
  SetJobStorageAltOn(settings, false);
}

void RestoreJobStorage(void* settings, bool on, bool altOn, uint32_t mode) {
  SetJobStorageOn(settings, on);
  SetJobStorageAltOn(settings, altOn);
  SetJobStorageMode(settings, mode);
}

void ResetJobStorage(void* settings, uint32_t mode) {
  if (!settings) return;
  WriteField(settings, kStorageWord, mode);
  // No access code comes with the record: a stored or private job takes the code its user types.
  std::memset(FieldBytes(settings, kSettingsStorageText), 0, kClearedStorageCodeBytes);
  WriteField(settings, kSecondStorageWord, kFirstSecondMode);
  std::memcpy(FieldBytes(settings, kSecondStorageText), kFirstStorageCode, sizeof kFirstStorageCode);
}

void MoveStorageOffVirtualMailbox(void* settings) {
  if (!settings) return;
  const uint32_t second = ReadField(settings, kSecondStorageWord);
  if ((second & SettingsBit::JobStorageAltOn) && (second & SettingsBit::JobStorageAltModeMask) == kVirtualMailboxMode)
    PutStorageBits(settings, kSecondStorageWord, kStoredMode, SettingsBit::JobStorageAltModeMask);
  const uint32_t storage = ReadField(settings, kStorageWord);
  if ((storage & SettingsBit::JobStorageOn) && (storage & SettingsBit::JobStorageModeMask) == kVirtualMailboxMode)
    SetJobStorageMode(settings, kStoredMode);
}

void TakeRenderedStorage(void* settings, uint32_t mode, bool on) {
  SetJobStorageMode(settings, mode);
  SetJobStorageOn(settings, on);
}

void ChooseStorageMode(void* settings, uint32_t mode) {
  if (!settings) return;
  SetJobStorageMode(settings, mode);
  if (mode == kStoredMode || mode == kPermanentMode || mode == kVirtualMailboxMode)
    PutStorageBits(settings, kSecondStorageWord, mode, SettingsBit::JobStorageAltModeMask);
}

void ChooseJobStorageKind(void* settings, uint32_t kind) {
  if (!settings) return;
  SetJobStorageMode(settings, kind);
  if (kind == kAccessCodeKind) SetJobStoragePrivate(settings, false);
  if (kind == kStoredMode || kind == kPermanentMode || kind == kVirtualMailboxMode)
    PutStorageBits(settings, kSecondStorageWord, kind, SettingsBit::JobStorageAltModeMask);
}

void SwitchJobStorage(void* settings, bool on, bool primary) {
  SetJobStorageOn(settings, primary && on);
  SetJobStorageAltOn(settings, !primary && on);
}

void SetJobStorageText(void* settings, const void* bytes, size_t size) {
  if (!settings) return;
  uint8_t* field = FieldBytes(settings, kSettingsStorageText);
  constexpr size_t kBytes = sizeof(decltype(kSettingsStorageText)::type);
  std::memset(field, 0, kBytes);
  if (bytes) std::memcpy(field, bytes, std::min(size, kBytes));
}

void ClearJobStorageCode(void* settings) {
  if (settings) std::memset(FieldBytes(settings, kSettingsStorageText), 0, kClearedStorageCodeBytes);
}

void ClearStorageCodes(void* settings) {
  if (!settings) return;
  std::memset(FieldBytes(settings, kSettingsStorageText), 0, sizeof(decltype(kSettingsStorageText)::type));
  std::memset(FieldBytes(settings, kSettingsJobProcessBox), 0, sizeof(decltype(kSettingsJobProcessBox)::type));
}

void SetAccessCode(void* settings, const uint8_t* values, size_t count) {
  if (!settings) return;
  uint8_t* field = FieldBytes(settings, kSettingsStorageText);
  std::memset(field, 0, kClearedStorageCodeBytes);
  if (values) std::memcpy(field, values, std::min(count, kClearedStorageCodeBytes - 1));
}

void SetUserBoxMode(void* settings, uint16_t mode) {
  if (settings) WriteField(settings, SETTINGS_FIELD(UserBoxMode), mode);
}

void SetUserBoxNumber(void* settings, uint16_t number) {
  if (settings) WriteField(settings, SETTINGS_FIELD(UserBoxNumber), number);
}

void SetCustomJobName(void* settings, bool on) { PutStorageBit(settings, SettingsBit::CustomJobName, on); }
void SetJobNameFromApplication(void* settings, bool on) { PutStorageBit(settings, SettingsBit::JobNameFromApplication, on); }

void SetJobNameOverwrite(void* settings, bool allow) {
  if (settings) WriteField(settings, SETTINGS_FIELD(JobNameOverwrite), static_cast<uint8_t>(allow ? 1 : 0));
}

void SetJobNameText(void* settings, const char* text, size_t size) {
  if (!settings) return;
  constexpr size_t kBytes = sizeof(decltype(kJobNameTextField)::type);
  char* field = FieldText(settings, kJobNameTextField);
  std::memset(field, 0, kBytes);
  if (text) std::memcpy(field, text, std::min(size, kBytes - 1));
}

void ApplyCustomJobName(void* settings) {
  if (settings && ReadBit(settings, SettingsBit::CustomJobName)) SetJobNameFromApplication(settings, false);
}

void ResetJobName(void* settings, bool fromApplication, bool overwrite) {
  if (!settings) return;
  WriteField(settings, SETTINGS_FIELD(JobNameAppFlags),
             static_cast<uint16_t>(fromApplication ? SettingsBit::JobNameFromApplication.mask : 0));
  SetJobNameOverwrite(settings, overwrite);
}

void UpgradeAccessCodeToDigitValues(void* settings) {
  const uint32_t mode = JobStorageMode(settings);
  if (mode != kAccessCodeKind && mode != kPrivateKind) return;
  uint8_t* code = FieldBytes(settings, kSettingsStorageText);
  uint8_t digits[kAccessCodeDigits] = {};
  for (size_t i = 0; i < kAccessCodeDigits && code[i] != 0; ++i) {
    const uint8_t c = code[i];
    digits[i] = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : c <= 9 ? c : 0;
  }
  std::memcpy(code, digits, kAccessCodeDigits);
}

void TerminateJobStorageTexts(void* settings) {
  if (!settings) return;
  FieldText(settings, kJobNameTextField)[sizeof(decltype(kJobNameTextField)::type) - 1] = 0;
  const uint32_t mode = JobStorageMode(settings);
  FieldText(settings, kSettingsStorageText)[(mode == kAccessCodeKind || mode == kPrivateKind) ? kAccessCodeDigits
                                                                                                : kAccessCodeDigits - 1] = 0;
  FieldText(settings, kSecondStorageText)[sizeof(decltype(kSecondStorageText)::type) - 1] = 0;
}

void TerminateUserBoxPassword(void* settings) {
  if (settings) FieldText(settings, SETTINGS_FIELD(UserBoxPassword))[sizeof(DriverSettingsFields::UserBoxPassword) - 1] = 0;
}

void SetUserBoxPassword(void* settings, const void* password, size_t bytes) {
  if (!settings || !password) return;
  std::memcpy(FieldBytes(settings, SETTINGS_FIELD(UserBoxPassword)), password,
              std::min(bytes, sizeof(DriverSettingsFields::UserBoxPassword)));
}

void ClearUserBoxPassword(void* settings) {
  if (settings) std::memset(FieldBytes(settings, SETTINGS_FIELD(UserBoxPassword)), 0, sizeof(DriverSettingsFields::UserBoxPassword));
}

}  // namespace settingsmodel
