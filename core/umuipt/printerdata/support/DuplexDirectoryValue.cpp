// The directory service's duplex value of a printer.
#include "printerdata/DuplexDirectoryValue.h"

#include <windows.h>

#include <string>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"

namespace printerdata {
namespace {

// The printer's key name of a name: its local form in the printer data's code page; empty when
// it has none.
std::u16string LocalKeyName(CApiPrinterData* pd, const WCHAR* name) {
  if (!name || !*name) return {};
  const UINT codePage = pd->GetCodePage();
  const int bytes = WideCharToMultiByte(codePage, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  // ToPrinterKeyName may lengthen the name in place: room for the longest printer name.
  std::string narrow(static_cast<size_t>(bytes) + MAX_PATH, '\0');
  WideCharToMultiByte(codePage, 0, name, -1, narrow.data(), bytes, nullptr, nullptr);
  const char* local = pd->ToPrinterKeyName(narrow.data());
  if (!local) return {};
  const int units = MultiByteToWideChar(codePage, 0, local, -1, nullptr, 0);
  if (units <= 0) return {};
  std::u16string key(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(codePage, 0, local, -1, key.data(), units);
  key.resize(static_cast<size_t>(units - 1));
  return key;
}

bool KeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

bool PublishDuplexSupported(CApiPrinterData* pd, bool present) {
  if (!pd) return false;
  std::u16string name = LocalKeyName(pd, pd->GetPrinterName());
  if (name.empty() || !KeyExists(kPrintersKey + name)) {
    const std::u16string registryName = LocalKeyName(pd, pd->GetRegistryPrinterName());
    if (!registryName.empty() && KeyExists(kPrintersKey + registryName)) name = registryName;
  }
  if (name.empty()) {
    debugmsg::Failure("PublishDuplexSupported", "the printer has no name");
    return false;
  }
  const std::u16string path = kPrintersKey + name + kDsDriverKey;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    debugmsg::Failure("PublishDuplexSupported", "the DsDriver key cannot be opened");
    return false;
  }
  const BYTE value = present ? 1 : 0;
  const bool written = RegSetValueExW(key, kDuplexSupportedValue, 0, REG_BINARY, &value, 1) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!written) debugmsg::Failure("PublishDuplexSupported", "the value cannot be written");
  return written;
}

}  // namespace printerdata
