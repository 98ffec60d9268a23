// The base capabilities file: its name from the driver's configuration file, its place beside
// the driver's data file.
#include <string_view>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "printcaps/PrintCapabilities.h"

namespace {

// The environment the driver information is asked for.
constexpr char16_t kEnvironment[] = u"Windows x64";

std::u16string_view FileNameOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char16_t* IQvPrintCapabilities::BaseFileNameFor(const WCHAR* configFile) {
  const std::u16string_view name = FileNameOf(configFile ? std::u16string_view(configFile) : std::u16string_view());
  // Compared exactly: a configuration file "qv..." gets the VZ file.
  return name.substr(0, 2) == u"QV" ? kQvBaseFile : kVzBaseFile;
}

int IQvPrintCapabilities::GetBaseFileName(HANDLE printer, WCHAR* path) {
  if (!path) return 1;
  path[0] = 0;
  DWORD needed = 0;
  WCHAR environment[sizeof kEnvironment / sizeof kEnvironment[0]];
  std::char_traits<char16_t>::copy(environment, kEnvironment, sizeof kEnvironment / sizeof kEnvironment[0]);
  (void)GetPrinterDriverW(printer, environment, 2, nullptr, 0, &needed);
  if (needed == 0) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetBaseFileName: the driver information cannot be read\n");
    return 1;
  }
  std::vector<BYTE> storage(needed);
  if (!GetPrinterDriverW(printer, environment, 2, storage.data(), needed, &needed)) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetBaseFileName: the driver information cannot be read\n");
    return 1;
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(storage.data());
  const std::u16string_view dataFile = info->pDataFile ? std::u16string_view(info->pDataFile) : std::u16string_view();
  const size_t slash = dataFile.rfind(u'\\');
  // Without a folder there is no place beside the data file to look in.
  if (slash == std::u16string_view::npos) return 1;
  const std::u16string_view baseName = BaseFileNameFor(info->pConfigFile);
  if (slash + 1 + baseName.size() + 1 > kPathChars) return 1;
  std::char_traits<char16_t>::copy(path, dataFile.data(), slash + 1);
  std::char_traits<char16_t>::copy(path + slash + 1, baseName.data(), baseName.size());
  path[slash + 1 + baseName.size()] = 0;
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}
