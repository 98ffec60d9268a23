// A test machine for the entry points: the driver installed with the sample printer model
// M420DN, printers added on demand, and readers of the printer values and per-user keys that
// the entry points write.
#pragma once

#include <winspool.h>

#include <string>
#include <vector>

#include "testmachine.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/PrinterData.h"

namespace entrymachine {

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

inline std::string AddModelPrinter(const std::string& dir, const std::string& name) {
  testmachine::AddPrinter(dir, name, std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  return name;
}

// A printer value as raw bytes through the spooler; nullopt-like empty vector with found
// false when absent.
struct Value {
  bool found = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

inline Value PrinterValue(const std::string& printer, const char16_t* name) {
  Value v;
  HANDLE h = nullptr;
  std::u16string wide = Wide(printer);
  if (!OpenPrinterW(wide.data(), &h, nullptr)) return v;
  DWORD needed = 0;
  GetPrinterDataW(h, const_cast<WCHAR*>(name), &v.type, nullptr, 0, &needed);
  v.bytes.resize(needed);
  v.found = GetPrinterDataW(h, const_cast<WCHAR*>(name), &v.type, v.bytes.data(), needed, &needed) == ERROR_SUCCESS;
  ClosePrinter(h);
  return v;
}

inline bool SetPrinterValue(const std::string& printer, const char16_t* name, DWORD type, const void* data,
                            DWORD size) {
  HANDLE h = nullptr;
  std::u16string wide = Wide(printer);
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(wide.data(), &h, &all)) return false;
  DWORD status = SetPrinterDataW(h, const_cast<WCHAR*>(name), type, static_cast<BYTE*>(const_cast<void*>(data)), size);
  ClosePrinter(h);
  return status == ERROR_SUCCESS;
}

inline bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline void MakeUserValue(const std::u16string& path, const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

inline bool ReadUserDword(const std::u16string& path, const char16_t* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *value;
  LONG status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// The printer's DEVMODE with the settings record that the main feature set of the driver
// directory builds when a host binds it (the machine made with VZFSQX64.dll installed).
inline std::vector<BYTE> DevModeWithSettings(const char16_t* printer) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr) || !pd.GetDevMode()) return {};
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll");
  using GetClassFn = void* (*)(const char*, unsigned);
  auto getClass = module ? reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass")) : nullptr;
  auto* collection = getClass ? static_cast<CApiCtrlSetCollection*>(getClass("cmaincontrolsets", kModuleHostVersion))
                              : nullptr;
  EXPECT_NE(collection, nullptr) << "the main feature set of the driver directory";
  if (collection) {
    pd.SetPrivateRecordsEditable(true);
    pd.DeleteDevModeRecord(kDriverSettingsId, 0);
    collection->SetPrinterData(&pd);
    EXPECT_NE(collection->PreparePrivateBlock(&pd), nullptr);
    pd.SetPrivateRecordsEditable(false);
    delete collection;
  }
  if (module) FreeLibrary(module);
  const DEVMODEW* dm = pd.GetDevMode();
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

}  // namespace entrymachine
