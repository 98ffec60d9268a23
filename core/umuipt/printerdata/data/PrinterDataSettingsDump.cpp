// The text dump of a saved settings sub-key of the printer data, for diagnosis. The file is
// one the user chooses, so the passwords the printer keeps never go into it: the
// settings-lock password's values and the sealed secrets of the setup data are left out, and
// the secret fields of the setup data and
// the access codes and passwords of the settings record of a saved DEVMODE are written as
// zeros. The stored values themselves are not changed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/SetupDataLayout.h"

namespace {

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return nullptr;
  }
}

bool SameName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) &&
         std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                                       std::tolower(static_cast<unsigned char>(y)); });
}

// Zeroes every password field of a setup data image, as far as the image reaches.
void BlankSetupPasswords(std::vector<uint8_t>& data) {
  for (const SetupPasswordField& f : kSetupPasswordFields) {
    if (f.offset >= data.size()) continue;
    const size_t end = std::min(data.size(), f.offset + static_cast<size_t>(f.width));
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(f.offset), data.begin() + static_cast<std::ptrdiff_t>(end), 0);
  }
}

// The values that hold nothing but a secret.
bool IsSecretValue(const std::string& name) {
  if (SameName(name, lockpassword::kValue) || SameName(name, kLockPasswordCopyValue)) return true;
  for (const SetupPasswordField& f : kSetupPasswordFields)
    if (f.sealedValue && SameName(name, f.sealedValue)) return true;
  return false;
}

struct SecretField {
  size_t offset;
  size_t width;
};
#define ZO_SECRET_FIELD(name) {offsetof(DriverSettingsFields, name), sizeof(DriverSettingsFields::name)}
// The access codes and passwords of the settings record.
constexpr SecretField kSettingsSecretFields[] = {
    ZO_SECRET_FIELD(JobStorageCode),
    ZO_SECRET_FIELD(SecondAccessCode),
    ZO_SECRET_FIELD(UserBoxPassword),
    ZO_SECRET_FIELD(PolicyPassword),
};
#undef ZO_SECRET_FIELD

// Zeroes the secret fields of the settings record (1, 0) of a DEVMODE image whose size
// fields stand at sizeOffset (68 wide, 36 ANSI), as far as the record reaches; false when
// the image holds no whole DEVMODE with such a record.
bool BlankSettingsSecretsAt(std::vector<uint8_t>& data, size_t sizeOffset) {
  const size_t head = sizeOffset + 2 * sizeof(uint16_t);
  if (data.size() < head) return false;
  const uint16_t publicSize = FieldAt<uint16_t>(data.data(), sizeOffset);
  const uint16_t privateSize = FieldAt<uint16_t>(data.data(), sizeOffset + sizeof(uint16_t));
  if (publicSize < head || size_t{publicSize} + privateSize > data.size()) return false;
  const PrivatePart part = {data.data() + publicSize, privateSize};
  auto* record = reinterpret_cast<uint8_t*>(FindPrivateRecord(part, kDriverSettingsId, kDriverSettingsSubId).record);
  if (!record) return false;
  const size_t length = ReadField(record, PrivateHead::Length);
  for (const SecretField& f : kSettingsSecretFields) {
    if (f.offset >= length) continue;
    std::fill(record + f.offset, record + std::min(length, f.offset + f.width), uint8_t{0});
  }
  return true;
}

// A saved DEVMODE may be wide, or ANSI when it was saved in the ANSI environment kind.
void BlankSettingsSecrets(std::vector<uint8_t>& data) {
  if (!BlankSettingsSecretsAt(data, offsetof(DEVMODEW, dmSize)))
    BlankSettingsSecretsAt(data, offsetof(DEVMODEA, dmSize));
}

class DumpFile {
 public:
  explicit DumpFile(HANDLE file) : m_file(file) {}
  ~DumpFile() { CloseHandle(m_file); }
  bool Write(const std::string& text) {
    DWORD written = 0;
    return WriteFile(m_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
  bool Line(const std::string& text) { return Write(text + "\r\n"); }

 private:
  HANDLE m_file;
};

}  // namespace

bool CPrinterData::DumpDriverSettings(HKEY root, const char* subKey, uint32_t number, const char* text,
                                      const char* filePath) {
  if (!filePath) return false;
  HANDLE handle = CreateFileA(filePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    MessageBoxA(nullptr, "Error Opening File for Writing", filePath, MB_OK);
    return false;
  }
  DumpFile file(handle);
  if (!file.Line("QVDriver") || !file.Line(subKey ? subKey : "") || !file.Line(std::to_string(number)) ||
      !file.Write(std::string(text ? text : "") + "\r\n\f"))
    return false;

  HKEY key = nullptr;
  if (RegOpenKeyExW(root, SnapshotKeyPath(subKey).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return true;
  bool ok = true;
  for (DWORD index = 0;; ++index) {
    WCHAR wideName[261] = {};
    DWORD nameLength = 261;
    DWORD type = 0;
    DWORD size = 0;
    const LSTATUS status = RegEnumValueW(key, index, wideName, &nameLength, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) break;
    char narrow[kNameLength * 3] = {};
    ToNarrow(narrow, wideName, false);
    const std::string name = narrow;
    if (IsSecretValue(name)) continue;
    if (!file.Line(name)) {
      ok = false;
      break;
    }
    std::vector<uint8_t> data(size, 0);
    DWORD got = size;
    const LSTATUS read = RegQueryValueExW(key, wideName, nullptr, &type, data.empty() ? nullptr : data.data(), &got);
    if (read != ERROR_SUCCESS) {
      if (read == ERROR_MORE_DATA) continue;
      break;
    }
    data.resize(std::min<size_t>(got, data.size()));
    if (SameName(name, "Setup")) BlankSetupPasswords(data);
    else if (type == REG_BINARY) BlankSettingsSecrets(data);
    std::string hex;
    hex.reserve(data.size() * 2);
    for (uint8_t b : data) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", b);
      hex += digits;
    }
    const char* typeName = TypeName(type);
    if ((typeName && !file.Line(typeName)) || !file.Line(hex)) {
      ok = false;
      break;
    }
  }
  RegCloseKey(key);
  return ok;
}
