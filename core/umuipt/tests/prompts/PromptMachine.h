// A machine for the print-time prompts: the driver installed with the rendering library that
// carries the prompts' dialog templates and the stand-in resource module whose strings the
// dialogs show, the main feature set that keeps the settings record, the printer "Office" of the sample model M420DN, and readers and writers of
// the printer values and per-user values the prompts use.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "printerdata/LoadedLibraryCache.h"
#include "zotest.h"

namespace promptmachine {

inline std::string Make() {
  std::string dir = zotest::MachineFromTemplate("prompts", {}, [] {
    std::string made = zotest::FreshMachine();
    std::vector<std::string> files;
    for (const char* file : {"VZUUQX64.dll", "VZUCQX64.dll", "VZFSQX64.dll"})
      files.push_back(zotest::DriverBuildDir() + "/" + file);
    files.push_back(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll");
    const zotest::Result installed = zotest::InstallDriver(made, files, testmachine::kDriverName);
    EXPECT_EQ(installed.code, 0) << "zoadmin install-driver: " << installed.err;
    testmachine::Admin(made, {"add-port", "OUT:", "file", "C:\\out\\job.prn"});
    testmachine::Admin(made, {"add-printer", "Office", "--driver", testmachine::kDriverName, "--port", "OUT:",
                              "--data-file", std::string(ZO_MODELS_DIR) + "/M420DN.MDX"});
    testmachine::Admin(made, {"initialize-printer", "Office"});
    return made;
  });
  return dir;
}

inline HANDLE OpenOffice() {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  OpenPrinterW(const_cast<WCHAR*>(u"Office"), &h, &all);
  return h;
}

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline std::vector<uint8_t> PrinterBytes(const std::string& name) {
  HANDLE h = OpenOffice();
  std::u16string wide = Wide(name);
  DWORD needed = 0, type = 0;
  GetPrinterDataW(h, wide.data(), &type, nullptr, 0, &needed);
  std::vector<uint8_t> bytes(needed);
  if (GetPrinterDataW(h, wide.data(), &type, bytes.data(), needed, &needed) != ERROR_SUCCESS) bytes.clear();
  ClosePrinter(h);
  return bytes;
}

inline bool PrinterValueExists(const std::string& name) {
  HANDLE h = OpenOffice();
  std::u16string wide = Wide(name);
  DWORD needed = 0, type = 0;
  const DWORD status = GetPrinterDataW(h, wide.data(), &type, nullptr, 0, &needed);
  ClosePrinter(h);
  return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

inline void SetPrinterBytes(const std::string& name, DWORD type, const void* data, size_t size) {
  HANDLE h = OpenOffice();
  std::u16string wide = Wide(name);
  ASSERT_EQ(SetPrinterDataW(h, wide.data(), type, static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size)),
            static_cast<DWORD>(ERROR_SUCCESS))
      << name;
  ClosePrinter(h);
}
inline void SetPrinterBytes(const std::string& name, DWORD type, const std::vector<uint8_t>& bytes) {
  SetPrinterBytes(name, type, bytes.data(), bytes.size());
}

inline void DeletePrinterValue(const std::string& name) {
  HANDLE h = OpenOffice();
  std::u16string wide = Wide(name);
  DeletePrinterDataW(h, wide.data());
  ClosePrinter(h);
}

constexpr char16_t kPromptKey[] = u"Software\\Zembria Orlo\\Office";

// A per-user value of the prompt key: found, type and bytes.
struct UserValue {
  bool found = false;
  DWORD type = 0;
  std::vector<uint8_t> bytes;
  std::u16string Text() const {
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  }
};

inline UserValue ReadUserValue(const char16_t* name, const char16_t* key = kPromptKey) {
  UserValue v;
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  if (RegQueryValueExW(h, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.bytes.resize(size);
    v.found = RegQueryValueExW(h, name, nullptr, &v.type, v.bytes.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(h);
  return v;
}

// The library cache's lock, made and removed as the library that carries the printer data does.
struct LibraryCache {
  LibraryCache() { InitLibraryCacheLock(); }
  ~LibraryCache() { DeleteLibraryCacheLock(); }
};

}  // namespace promptmachine
