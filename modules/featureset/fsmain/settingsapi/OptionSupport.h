// What the SNMP, user, PDL and output options share: writing and deleting a printer value at
// once (not with the settings saved as the printer's defaults).
#pragma once

#include <windows.h>

#include "win/spooler.h"

#include <cstddef>
#include <string>

#include "settingsapi/DriverControl.h"
#include "settingsapi/OptionSettingsLayout.h"

namespace settingsapi {

inline std::u16string WideValueName(const char* name) {
  std::u16string wide;
  for (const char* p = name; *p; ++p) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return wide;
}
inline bool WritePrinterValue(CDriverControl& c, const char* name, DWORD type, const void* data, size_t bytes) {
  std::u16string wide = WideValueName(name);
  return SetPrinterDataW(c.Printer(), reinterpret_cast<LPWSTR>(wide.data()), type,
                         static_cast<LPBYTE>(const_cast<void*>(data)), static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}
// True when the value is gone afterwards (also when there was none).
inline bool DeletePrinterValue(CDriverControl& c, const char* name) {
  std::u16string wide = WideValueName(name);
  const DWORD status = DeletePrinterDataW(c.Printer(), reinterpret_cast<LPWSTR>(wide.data()));
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace settingsapi
