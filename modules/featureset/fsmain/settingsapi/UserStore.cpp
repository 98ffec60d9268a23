// The control object's per-user store: the write test that decides whether a user's values go
// to the per-user key, the key's values themselves, and the test for a module of the driver's
// family beside the driver file.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printerdata/PrinterData.h"

#include "settingsapi/DriverControl.h"

namespace settingsapi {
namespace userstore {

constexpr char16_t kUserKeyBase[] = u"SOFTWARE\\Zembria Orlo\\";

std::string Narrow(const std::u16string& text) {
  if (text.empty()) return {};
  std::vector<char> out(text.size() * 2 + 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.c_str()), -1, out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr);
  return out.data();
}
std::u16string Widen(const char* text) {
  std::vector<WCHAR> out(std::char_traits<char>::length(text) + 1, 0);
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), static_cast<int>(out.size()));
  return reinterpret_cast<const char16_t*>(out.data());
}

}  // namespace userstore

bool CDriverControl::UsePerUserSettings() {
  if (!printer_) return false;
  if (perUser_ < 0) {
    // The printer data's own write test, on this object's handle: the marker value is written
    // and never read. Any refusal keeps the user's values in the user's own key.
    CPrinterData* store = TextSource();
    perUser_ = store && store->CanWritePrinterDataOn(printer_) ? 0 : 1;
  }
  return perUser_ == 1;
}

namespace userstore {

// The user's key of the printer: its name as the printer data forms it (a connection's name
// resolved as the printer data resolves it), every backslash a comma.
std::u16string UserKeyPath(CPrinterData* store, const std::u16string& printer, const char16_t* subKey) {
  std::u16string name = printer;
  if (store && name.size() > 1 && name[0] == u'\\' && name[1] == u'\\') {
    std::string narrow = Narrow(name);
    std::vector<char> buffer(narrow.begin(), narrow.end());
    buffer.push_back('\0');
    name = Widen(store->ToPrinterKeyName(buffer.data()));
  }
  std::replace(name.begin(), name.end(), u'\\', u',');
  std::u16string path = userstore::kUserKeyBase + name;
  if (subKey && *subKey) path.append(u"\\").append(subKey);
  return path;
}

}  // namespace userstore

LSTATUS CDriverControl::ReadUserPrinterValue(const char16_t* name, void* data, DWORD* size, const char16_t* subKey) {
  if (!name || !size) return ERROR_INVALID_PARAMETER;
  const std::u16string path = userstore::UserKeyPath(TextSource(), name_, subKey);
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(path.c_str()), 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return status;
  status = RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(name), nullptr, nullptr, static_cast<LPBYTE>(data), size);
  RegCloseKey(key);
  return status;
}

LSTATUS CDriverControl::WriteUserPrinterValue(const char16_t* name, DWORD type, const void* data, DWORD size,
                                              const char16_t* subKey) {
  if (!name || (!data && size)) return ERROR_INVALID_PARAMETER;
  const std::u16string path = userstore::UserKeyPath(TextSource(), name_, subKey);
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(path.c_str()), 0, KEY_ALL_ACCESS, &key);
  if (status != ERROR_SUCCESS)
    status = RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(path.c_str()), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(key, reinterpret_cast<LPCWSTR>(name), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return status;
}

bool CDriverControl::IsDriverModulePresent(const char16_t* module) {
  if (!module || std::char_traits<char16_t>::length(module) < 4) return false;
  const size_t slash = driverPath_.find_last_of(u"\\/");
  const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  if (driverPath_.size() < start + 4) return false;
  std::u16string path = driverPath_;
  path[start + 2] = module[2];
  path[start + 3] = module[3];
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace settingsapi
