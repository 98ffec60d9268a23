#include "jobcontrol/MachineSettings.h"

#include <windows.h>

#include <bitset>
#include <cctype>

namespace jobsettings {

namespace {

constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Zembria Orlo\\Settings";
constexpr uint32_t kDefaultLockKey = 7263815;
constexpr uint32_t kLargestLockKey = 9999999;
constexpr size_t kAlphabetSize = 94;

// Printable ASCII without the quotation mark: digits, letters, the other marks, then the space.
std::string DefaultAlphabet() {
  std::string alphabet;
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
  for (char c = 'a'; c <= 'z'; ++c) alphabet += c;
  for (int c = 0x21; c <= 0x7E; ++c)
    if (c != '"' && !std::isalnum(c)) alphabet += static_cast<char>(c);
  alphabet += ' ';
  return alphabet;
}

bool IsUsableAlphabet(const std::string& alphabet) {
  if (alphabet.size() != kAlphabetSize) return false;
  std::bitset<256> seen;
  for (char ch : alphabet) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '"' || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

bool ReadSetting(const char16_t* name, DWORD* type, void* data, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool read = RegQueryValueExW(key, name, nullptr, type, static_cast<BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read;
}

}  // namespace

uint32_t StatusLockKey() {
  DWORD value = 0, size = sizeof value, type = 0;
  if (!ReadSetting(u"StatusLockKey", &type, &value, &size) || type != REG_DWORD || size != sizeof value ||
      value > kLargestLockKey)
    return kDefaultLockKey;
  return value;
}

std::string JobCodeAlphabet() {
  char16_t text[kAlphabetSize + 2] = {};
  DWORD size = sizeof text - sizeof(char16_t), type = 0;
  if (ReadSetting(u"JobCodeAlphabet", &type, text, &size) && type == REG_SZ) {
    std::string alphabet;
    for (size_t i = 0; i < size / sizeof(char16_t) && text[i]; ++i)
      alphabet += text[i] < 0x80 ? static_cast<char>(text[i]) : '\0';
    if (IsUsableAlphabet(alphabet)) return alphabet;
  }
  return DefaultAlphabet();
}

}  // namespace jobsettings
