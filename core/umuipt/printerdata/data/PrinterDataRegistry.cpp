// CPrinterData's value stores: the printer's own data through the spooler, the per-user
// mirror of its PrinterDriverData key and named snapshots of it, the per-user key
// HKCU "SOFTWARE\Zembria Orlo\<printer>", the write test, the policy key and whole-DEVMODE
// copies. Value names arrive as 8-bit text and are widened byte by byte.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PlainText.h"

namespace {

constexpr char16_t kPrintersKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr char16_t kDriverDataKey[] = u"PrinterDriverData";
constexpr char16_t kUserKeyBase[] = u"SOFTWARE\\Zembria Orlo\\";
constexpr char16_t kPolicyKey[] = u"SOFTWARE\\Policies\\Zembria Orlo\\Print Settings";
constexpr char kWriteTestName[] = "QVP_FLAG";

}  // namespace

std::u16string CPrinterData::PrinterKeyName(const WCHAR* printerName) {
  std::string narrow = PlainNarrow(printerName ? std::u16string(printerName) : std::u16string());
  std::vector<char> buffer(narrow.begin(), narrow.end());
  buffer.push_back(0);
  return PlainWiden(ToPrinterKeyName(buffer.data()));
}

std::u16string CPrinterData::UserKeyPath(const WCHAR* printerName) {
  std::u16string name = PrinterKeyName(printerName);
  for (auto& c : name)
    if (c == u'\\') c = u',';
  return kUserKeyBase + name;
}

std::u16string CPrinterData::MirrorKeyPath() {
  return kPrintersKey + PrinterKeyName(m_szPrinterName) + u"\\" + kDriverDataKey;
}

std::u16string CPrinterData::SnapshotKeyPath(const char* subKey) {
  std::u16string path = kPrintersKey + PrinterKeyName(m_szRegistryPrinterName) + u"\\" + kDriverDataKey;
  if (subKey && *subKey) path.append(u"\\").append(PlainWiden(subKey));
  return path;
}

HKEY CPrinterData::OpenOrCreate(HKEY root, const std::u16string& path, REGSAM access, bool create) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, access, &key) == ERROR_SUCCESS) return key;
  if (!create) return nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS)
    return key;
  return nullptr;
}

bool CPrinterData::SetInKey(HKEY root, const std::u16string& path, const char* name, DWORD type, const void* data,
                            DWORD size, bool create) {
  HKEY key = OpenOrCreate(root, path, create ? KEY_ALL_ACCESS : KEY_SET_VALUE, create);
  if (!key) return false;
  std::u16string wide = PlainWiden(name);
  LONG status = RegSetValueExW(key, name ? wide.c_str() : nullptr, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CPrinterData::GetFromKey(HKEY root, const std::u16string& path, REGSAM access, const char* name, void* data,
                              DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return false;
  std::u16string wide = PlainWiden(name);
  LONG status = RegQueryValueExW(key, name ? wide.c_str() : nullptr, nullptr, nullptr, static_cast<BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CPrinterData::GetPrinterDataValue(const char* name, void* data, uint32_t* size) {
  if (const HeldValue* held = HeldValueFor(name)) return AnswerHeld(*held, data, size);
  if (!EnsurePrinterHandle()) return false;
  std::u16string wide = PlainWiden(name);
  DWORD needed = 0;
  DWORD status = GetPrinterDataW(m_hPrinter, const_cast<WCHAR*>(wide.c_str()), nullptr, static_cast<BYTE*>(data),
                                 size ? *size : 0, &needed);
  if (size) *size = needed;
  return status == ERROR_SUCCESS;
}

bool CPrinterData::SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) {
  DropHeldValue(name);
  if (!EnsurePrinterHandle()) return false;
  HANDLE target = m_hPrinter;
  if (IsVistaOrLater()) target = GetAdminPrinterHandle();
  std::u16string wide = PlainWiden(name);
  DWORD status = target ? SetPrinterDataW(target, const_cast<WCHAR*>(wide.c_str()), type,
                                          static_cast<BYTE*>(const_cast<void*>(data)), size)
                        : ERROR_INVALID_HANDLE;
  // A write the spooler refuses is not made around it in the machine registry: callers
  // that may lack the right choose the per-user store through the write test.
  if (status == ERROR_ACCESS_DENIED) debugmsg::Failure("CPrinterData::SetPrinterDataValue", "access denied by the spooler");
  return status == ERROR_SUCCESS;
}

bool CPrinterData::WriteTestValue(HANDLE printer) {
  return SetPrinterDataW(printer, const_cast<WCHAR*>(u"QVP_FLAG"), REG_BINARY,
                         reinterpret_cast<BYTE*>(const_cast<char*>(kWriteTestName)), 8) == ERROR_SUCCESS;
}

bool CPrinterData::IsPrinterDataWriteProtected() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  bool xpOrLater = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
  if (xpOrLater) {
    // Without an administration handle nothing proves that the data can be written.
    HANDLE admin = GetAdminPrinterHandle();
    return !admin || !WriteTestValue(admin);
  }
  return !SetPrinterDataValue(kWriteTestName, REG_BINARY, kWriteTestName, 8);
}

bool CPrinterData::CanWritePrinterDataOn(HANDLE printer) { return printer && WriteTestValue(printer); }

bool CPrinterData::SetPrinterDataOn(const char* name, uint32_t type, const void* data, uint32_t size,
                                    HANDLE printer) {
  DropHeldValue(name);
  if (!printer) return false;
  std::u16string wide = PlainWiden(name);
  return SetPrinterDataW(printer, const_cast<WCHAR*>(wide.c_str()), type, static_cast<BYTE*>(const_cast<void*>(data)),
                         size) == ERROR_SUCCESS;
}

CPrinterData* CPrinterData::SetSharedStorageMode(bool on) {
  m_bSharedStorage = on;
  return this;
}

bool CPrinterData::IsSharedStorageMode() { return m_bSharedStorage; }

bool CPrinterData::SetUserValue(const char* name, const void* data, uint32_t type, uint32_t size) {
  return SetInKey(HKEY_CURRENT_USER, UserKeyPath(m_szRegistryPrinterName), name, type, data, size, true);
}

bool CPrinterData::GetUserValue(const char* name, void* data, uint32_t* size) {
  DWORD given = size ? *size : 0;
  DWORD got = given;
  if (GetFromKey(HKEY_CURRENT_USER, UserKeyPath(m_szRegistryPrinterName), KEY_READ, name, data, &got)) {
    if (size) *size = got;
    return true;
  }
  if (m_nEnvironmentKind == kEnvironmentWin9x || std::u16string(m_szRegistryPrinterName) == m_szConnectionName)
    return false;
  got = given;
  bool ok = GetFromKey(HKEY_CURRENT_USER, UserKeyPath(m_szConnectionName), KEY_READ, name, data, &got);
  if (ok && size) *size = got;
  return ok;
}

bool CPrinterData::DeleteUserValue(const char* name) {
  if (!name) return false;
  HKEY key = OpenOrCreate(HKEY_CURRENT_USER, UserKeyPath(m_szRegistryPrinterName), KEY_ALL_ACCESS, true);
  if (!key) return false;
  LONG status = RegDeleteValueW(key, PlainWiden(name).c_str());
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CPrinterData::UserKeyExists(const char* name) {
  if (!name) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, UserKeyPath(m_szRegistryPrinterName).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

bool CPrinterData::GetUserPrinterDataValue(const char* name, void* data, uint32_t* size) {
  DWORD got = size ? *size : 0;
  bool ok = GetFromKey(HKEY_CURRENT_USER, MirrorKeyPath(), KEY_READ, name, data, &got);
  if (size) *size = got;
  return ok;
}

bool CPrinterData::SetUserPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size,
                                           bool create) {
  return SetInKey(HKEY_CURRENT_USER, MirrorKeyPath(), name, type, data, size, create);
}

namespace {

// Deletes every sub-key below an open key, depth first; false when one cannot be deleted
// (the walk then stops instead of asking for the same key again).
bool DeleteBelow(HKEY key) {
  for (;;) {
    WCHAR name[257] = {};
    DWORD length = 257;
    if (RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return true;
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_ALL_ACCESS, &child) != ERROR_SUCCESS) return false;
    bool emptied = DeleteBelow(child);
    RegCloseKey(child);
    if (!emptied || RegDeleteKeyW(key, name) != ERROR_SUCCESS) return false;
  }
}

}  // namespace

bool CPrinterData::DeleteRegistryTree(HKEY root, const char* subKey) {
  if (!subKey) return false;
  std::u16string path = PlainWiden(subKey);
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  bool emptied = DeleteBelow(key);
  RegCloseKey(key);
  return emptied && RegDeleteKeyW(root, path.c_str()) == ERROR_SUCCESS;
}

bool CPrinterData::DeleteUserPrinterKey() {
  std::string path = PlainNarrow(kPrintersKey + std::u16string(m_szPrinterName));
  return DeleteRegistryTree(HKEY_CURRENT_USER, path.c_str());
}

bool CPrinterData::RegSetDriverDataKey(HKEY root, const char* subKey, const char* name, uint32_t type,
                                       const void* data, uint32_t size, bool create) {
  DropHeldReads();  // a write into the printer's key, past the spooler
  return SetInKey(root, SnapshotKeyPath(subKey), name, type, data, size, create);
}

bool CPrinterData::RegGetDriverDataKey(HKEY root, const char* subKey, const char* name, uint32_t, void* data,
                                       uint32_t* size) {
  DWORD got = size ? *size : 0;
  bool ok = GetFromKey(root, SnapshotKeyPath(subKey), KEY_READ, name, data, &got);
  if (size) *size = got;
  return ok;
}

namespace {

struct RegValue {
  std::string name;  // narrowed
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Reads value number index of an open key with its data; false at the end or on an error.
bool EnumValueAt(HKEY key, DWORD index, RegValue* out) {
  WCHAR name[261] = {};
  DWORD nameLength = 261, type = 0, size = 0;
  if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  out->data.assign(size, 0);
  nameLength = 261;
  if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, out->data.data(), &size) != ERROR_SUCCESS)
    return false;
  out->data.resize(size);
  out->name = PlainNarrow(name);
  out->type = type;
  return true;
}

}  // namespace

bool CPrinterData::SaveDriverDataSnapshot(HKEY root, const char* tag, bool flat) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, SnapshotKeyPath("").c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  std::vector<RegValue> values;
  RegValue value;
  for (DWORD index = 0; EnumValueAt(key, index, &value); ++index)
    if (value.name.compare(0, 2, "Jw") == 0) values.push_back(value);
  RegCloseKey(key);
  // Written after the walk, so that flat copies added to the same key are not walked again.
  for (const RegValue& v : values) {
    if (flat) {
      std::string flatName = std::string(tag) + v.name;
      RegSetDriverDataKey(root, "", flatName.c_str(), v.type, v.data.data(), static_cast<uint32_t>(v.data.size()),
                          true);
    } else {
      RegSetDriverDataKey(root, tag, v.name.c_str(), v.type, v.data.data(), static_cast<uint32_t>(v.data.size()),
                          true);
    }
  }
  return true;
}

bool CPrinterData::RestoreDriverDataSnapshot(HKEY root, const char* tag, bool flat) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, SnapshotKeyPath(flat ? "" : tag).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  std::vector<RegValue> values;
  RegValue value;
  std::string prefix = std::string("_").append(tag).append("_");
  std::string devModeName = prefix + "Default DevMode";
  for (DWORD index = 0; EnumValueAt(key, index, &value); ++index) {
    if (!flat && value.name.compare(0, 2, "Jw") == 0) values.push_back(value);
    if (flat && value.name == devModeName) {
      value.name = "Default DevMode";
      values.push_back(value);
    }
  }
  RegCloseKey(key);
  for (const RegValue& v : values)
    RegSetDriverDataKey(root, "", v.name.c_str(), v.type, v.data.data(), static_cast<uint32_t>(v.data.size()), true);
  return true;
}

bool CPrinterData::RegDeleteDriverDataKey(HKEY root, const char* tag, bool flat) {
  if (!flat) {
    std::string path = PlainNarrow(SnapshotKeyPath(tag));
    return DeleteRegistryTree(root, path.c_str());
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, SnapshotKeyPath("").c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  std::string prefix = std::string("_").append(tag).append("_");
  RegValue value;
  DWORD index = 0;
  while (EnumValueAt(key, index, &value)) {
    if (value.name.compare(0, prefix.size(), prefix) == 0 &&
        RegDeleteValueW(key, PlainWiden(value.name.c_str()).c_str()) == ERROR_SUCCESS)
      continue;  // the next value has moved into this index
    ++index;
  }
  RegCloseKey(key);
  return true;
}

bool CPrinterData::SaveDefaultDevModeSnapshot(HKEY root, const char* tag) {
  std::u16string printerKey = kPrintersKey + std::u16string(m_szRegistryPrinterName);
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, printerKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  std::vector<BYTE> data;
  LONG status = RegQueryValueExW(key, u"Default DevMode", nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    data.resize(size);
    status = RegQueryValueExW(key, u"Default DevMode", nullptr, &type, data.data(), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  RegSetDriverDataKey(root, tag, "Default DevMode", type, data.data(), size, true);
  return true;
}

bool CPrinterData::LoadDevModeSnapshot(HKEY root, const char* tag, bool flat) {
  std::u16string path = SnapshotKeyPath(flat ? "" : tag);
  std::string name = flat ? std::string("_").append(tag).append("_Default DevMode") : std::string("Default DevMode");
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  std::u16string wide = PlainWiden(name.c_str());
  LONG status = RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, nullptr, &size);
  std::vector<BYTE> data(size);
  if (status == ERROR_SUCCESS) status = RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, data.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  const bool ansi = m_nEnvironmentKind == kEnvironmentWin9x;
  void* target = ansi ? static_cast<void*>(GetDevModeA()) : static_cast<void*>(GetDevMode());
  int capacity = ansi ? GetDevModeASize() : GetDevModeSize();
  if (!target || capacity <= 0) return false;
  const uint32_t copied = std::min<uint32_t>(std::min<uint32_t>(size, static_cast<uint32_t>(data.size())),
                                             static_cast<uint32_t>(capacity));
  if (!CopyOverCurrent(target, ansi, data.data(), copied)) {
    debugmsg::Failure("CPrinterData::LoadDevModeSnapshot", "the stored DEVMODE's head passes its bytes");
    return false;
  }
  if (ansi) RefreshWideForm();
  else RefreshAnsiCopy();
  DevModeChanged();
  return true;
}

bool CPrinterData::CopyOverCurrent(void* current, bool ansi, const uint8_t* bytes, uint32_t count) {
  const size_t sizeAt = ansi ? offsetof(DEVMODEA, dmSize) : offsetof(DEVMODEW, dmSize);
  const size_t extraAt = ansi ? offsetof(DEVMODEA, dmDriverExtra) : offsetof(DEVMODEW, dmDriverExtra);
  const size_t headEnd = extraAt + sizeof(WORD);
  // A head among the bytes must describe no more than they hold: its private part is cut to
  // them, and a public part that passes them refuses the copy. Bytes that end inside the size
  // fields hold no whole head, and would leave the current one claiming any size.
  if (count > sizeAt && count < headEnd) return false;
  uint16_t extra = 0;
  if (count >= headEnd) {
    const uint16_t publicSize = FieldAt<uint16_t>(bytes, sizeAt);
    if (publicSize > count) return false;
    extra = static_cast<uint16_t>(std::min<uint32_t>(FieldAt<uint16_t>(bytes, extraAt), count - publicSize));
  }
  if (count) std::memcpy(current, bytes, count);
  if (count >= headEnd) SetFieldAt<uint16_t>(current, extraAt, extra);
  if (!ansi) m_pDriverSettings = nullptr;
  return true;
}

bool CPrinterData::CopyDevModeW(void* out) {
  DEVMODEW* devmode = GetDevMode();
  if (!devmode || !out) return false;
  std::memcpy(out, devmode, static_cast<size_t>(GetDevModeSize()));
  return true;
}

bool CPrinterData::CopyDevModeA(void* out) {
  DEVMODEA* devmode = GetDevModeA();
  if (!devmode || !out) return false;
  std::memcpy(out, devmode, static_cast<size_t>(GetDevModeASize()));
  return true;
}

bool CPrinterData::StoreDevModeW(const DEVMODEW* devmode) {
  DEVMODEW* current = GetDevMode();
  if (!devmode || !current) return false;
  size_t size = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  if (size == static_cast<size_t>(GetDevModeSize())) {
    std::memcpy(current, devmode, size);
    m_pDriverSettings = nullptr;
    RefreshAnsiCopy();
  } else if (!ConvertDevMode(devmode, current)) {
    return false;
  }
  DevModeChanged();
  return true;
}

bool CPrinterData::StoreDevModeA(const DEVMODEA* devmode) {
  DEVMODEA* current = GetDevModeA();
  if (!devmode || !current) return false;
  // Only a DEVMODE with the driver's ANSI public part has a wide form: stored with another,
  // the wide DEVMODE would keep its old content while the store answered success.
  if (devmode->dmSize != devmode::kPublicSizeA) {
    debugmsg::Failure("CPrinterData::StoreDevModeA", "the DEVMODE's public part is not the driver's");
    return false;
  }
  const uint32_t size = static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra;
  const uint32_t copied = std::min(size, static_cast<uint32_t>(GetDevModeASize()));
  if (!CopyOverCurrent(current, true, reinterpret_cast<const uint8_t*>(devmode), copied)) {
    debugmsg::Failure("CPrinterData::StoreDevModeA", "the DEVMODE's public part passes the current one");
    return false;
  }
  RefreshWideForm();
  DevModeChanged();
  return true;
}

void CPrinterData::DevModeChanged() { MarkModifiedAndRefreshModules(); }

bool CPrinterData::SetMachineValue(const char* keyPath, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  LONG status = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CPrinterData::ClearValueFamily(const char* prefix) {
  for (int n = 1;; ++n) {
    std::string name = std::string(prefix) + std::to_string(n);
    uint32_t size = 0;
    GetPrinterDataValue(name.c_str(), nullptr, &size);
    if (size == 0) return true;
    if (!SetPrinterDataValue(name.c_str(), REG_BINARY, nullptr, 0)) {
      m_bPrinterDataWriteFailed = true;
      return false;
    }
  }
}

void CPrinterData::GetPolicyKeyPath(WCHAR* out) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPolicyKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegCloseKey(key);
  std::memcpy(out, kPolicyKey, sizeof(kPolicyKey));
}

bool CPrinterData::ReadPolicyValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, void* data, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  LONG status = RegQueryValueExW(key, valueName, nullptr, nullptr, static_cast<BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}
