// What the Device tab's sheet tests share: the tab's controls, the sample printers' stored
// setup data, the printer-properties sheet opened on the Device page, a printer moved to
// another port and the older configuration tool's installation record.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/registry.h"
#include "win/window.h"
#include "win/spooler.h"

namespace devicesheet {

using testmachine::MovePrinterToPort;

// The Device tab's controls.
struct D {
  static constexpr int kHeading = 1326, kAutoConfig = 1324, kTree = 1214, kUserSettings = 1339;
  static constexpr int kAdministrator = 1417, kPdlSettings = 1341, kBinReassign = 1340, kFormAssign = 1418;
  static constexpr int kMemoryLabel = 1306, kMemory = 1335, kMemorySpin = 1336, kMemoryUnit = 1012;
  static constexpr int kRamDiskLabel = 1281, kRamDisk = 1282, kRamDiskSpin = 1283, kHiddenLine = 1328;
};
namespace MB = modelrec::ModelBit;

// The sample models' flag words as their files hold them.
constexpr uint32_t kMonoFlagsA = 0x0000010C, kColourFlagsA = 0x0000090D;

inline std::string Name(const char16_t* printer) {
  const std::u16string n = printer;
  return std::string(n.begin(), n.end());
}

// The printer's setup data as the function leaves it, stored.
inline void Store(const char16_t* printer, const std::function<void(SetupData*)>& change) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  change(s);
  ASSERT_TRUE(pd.SaveSetupData());
}
inline std::vector<uint8_t> Stored(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const SetupData* s = pd.GetSetupData();
  return s ? std::vector<uint8_t>(s->bytes, s->bytes + sizeof s->bytes) : std::vector<uint8_t>{};
}
inline sheetdriver::SheetRequest Properties(const char16_t* printer) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.kind = sheetdriver::SheetKind::Device;
  return request;
}
// The sheet open on the Device page; the function acts on it, then the sheet is closed with
// OK unless it did so.
inline sheetdriver::SheetOutcome OnDevicePage(const sheetdriver::SheetRequest& request,
                                              const std::function<void(sheetdriver::Driver&)>& user) {
  return sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    // The printing system's General page comes first, in the user's language.
    ASSERT_TRUE(d.Page(1));
    user(d);
    if (d.Open()) d.Ok();
  });
}
// Leaves the field as a user does: the focus moves on.
inline void Leave(sheetdriver::Driver& d, int id) {
  SetFocus(d.Control(id));
  d.Press(sheetdriver::Key::Tab);
}

// A setup data with nothing installed and the memory given.
inline void PlainSetup(SetupData* s, uint32_t memory) {
  WriteField(s, SetupField::InstalledOptions, 0u);
  WriteField(s, SetupField::MemorySize, memory);
  WriteField(s, SetupField::RamDiskSize, 0u);
  WriteField(s, SetupField::Flags,
             ReadField(s, SetupField::Flags) & ~(SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask |
                                                 SetupFlag::SecondStorage.mask));
}


// The older configuration tool's installation record, which says the tool is there.
inline constexpr char kToolKey[] = "Software\\Wow6432Node\\Zembria Orlo\\BIDI Support\\";
inline void SetToolInstalled(bool installed) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kToolKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (installed) {
    const char path[] = "C:\\Tools\\";
    EXPECT_EQ(RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path), ERROR_SUCCESS);
  } else {
    RegDeleteValueA(key, "InstallPath");
  }
  RegCloseKey(key);
}

}  // namespace devicesheet
