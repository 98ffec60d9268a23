// The machine the printer pictures' tests run on: the sample colour printer "Office", the 3D
// printer-view stand-in installed on request, its record of calls, and the machine switches.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "zotest.h"

namespace vis3dtest {

// Gives each test a printer machine and a way to see what the picture library was asked to do.
// SetUp names a fresh record file through ZO_VIS3D_RECORD, InstallLibrary copies the library into
// the driver directory, and Bind prepares the printer data. Renders then counts the matching lines
// of the record; a file that cannot be opened yields no lines, so the count is 0. Shared and
// SetShared read and write DWORD switches under one registry key.
inline std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool Shared(const char16_t* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  // The query reads this as the room in the value and overwrites it with the length found, so it
  // must be set before the call.
  DWORD size = sizeof *value;
  const bool ok = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

inline void SetShared(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

class Vis3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLibraryCacheLock();
    const std::string dir = zotest::MachineFromTemplate("output3d", {}, [] {
      const std::string made = testmachine::Make({.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll"}});
      testmachine::AddPrinter(made, "Office", std::string(ZO_MODELS_DIR) + "/C750MF.MDX");
      testmachine::Admin(made, {"initialize-printer", "Office"});
      return made;
    });
    driverDir_ = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    // The counter is shared by all tests of the process, so each gets its own file name and does
    // not count the calls of an earlier one.
    record_ = zotest::TempDir() + "/vis3d-" + std::to_string(++counter_) + ".txt";
    setenv("ZO_VIS3D_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZO_VIS3D_RECORD");
    // SetUp does not set this variable; it is cleared here so that a test which sets it does not
    // affect the next.
    unsetenv("ZO_VIS3D_DISPLAY");
    DeleteLibraryCacheLock();
  }
  void InstallLibrary() {
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZ3MQX64.dll", driverDir_ + "VZ3MQX64.dll");
  }
  // A printer data of a model of kind 1 and family 5 with its first output bin selected.
  void Bind(CPrinterData* pd) {
    ASSERT_TRUE(pd->Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ModelRecord* model = pd->GetModelInfo();
    // Bits 5 to 12 are cleared first, because the new values are only ORed in and old bits would
    // mix with them.
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) & ~0x1FE0u;
    WriteField(model, modelrec::Model::FlagsB,
               flags | (1u << modelrec::ModelBit::KindShift) | (5u << modelrec::ModelBit::SubKindShift));
    ASSERT_NE(pd->GetDriverSettings(), nullptr);
    WriteField(pd->GetDriverSettings(), SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(0));
  }
  int Renders() {
    int n = 0;
    // The whole line must match, and its 120 and 90 are the size of rect_; a change to one needs
    // the other.
    for (const std::string& line : Lines(record_)) n += line == "Vis3Da_GetBitmapStream 120 90 buffer";
    return n;
  }

  static inline int counter_ = 0;
  std::string driverDir_, record_;
  const RECT rect_{0, 0, 120, 90};
};

}  // namespace vis3dtest
