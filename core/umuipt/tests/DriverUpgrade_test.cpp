/*
 * Checks what DrvUpgradePrinter does to a printer that is already installed: it deletes the
 * driver's cached pictures and writes the registration values again. The fixture makes a machine
 * with one model printer, the tests call the entry point with an upgrade structure, and the
 * outcome is read back from the driver directory and through the spooler.
 */
#include "UiEntryPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntryMachine.h"
#include "platform/settings.h"

namespace {

using entrymachine::PrinterValue;

constexpr char kDriverDirectory[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Makes an empty file. CREATE_ALWAYS lets the second pass of the level loop put back what the
// first one deleted.
void MakeFile(const std::string& name) {
  HANDLE file = CreateFileA((kDriverDirectory + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
  CloseHandle(file);
}

bool FileExists(const std::string& name) {
  return GetFileAttributesA((kDriverDirectory + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class DriverUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user is set before the machine is made and the printer added.
    platform::SetCurrentUser(u"tester", true);
    dir = testmachine::Make();
    entrymachine::AddModelPrinter(dir, "Office");
  }
  std::string dir;
  std::u16string name = u"Office";
};

// What the upgrade leaves in the printer's data and the driver directory, for both levels.
TEST_F(DriverUpgradeTest, UpgradeRegistersAgainAtBothLevels) {
  for (DWORD level : {1u, 2u}) {
    // The picture cache of this driver ("Zembria Orlo Test": characters 8-13 are "Orlo T").
    MakeFile("Orlo Test3D.bmp");
    MakeFile("Orlo T.bmp");
    MakeFile("Other3D.bmp");
    MakeFile("Orlo Test3D.bmp.txt");
    // The level 2 structure begins with the same members as level 1, printer name first, so one
    // variable serves both levels.
    DRIVER_UPGRADE_INFO_2W info = {};
    info.pPrinterName = name.data();
    SetLastError(0);
    ASSERT_TRUE(DrvUpgradePrinter(level, reinterpret_cast<LPBYTE>(&info))) << level;

    struct Expected {
      const char* file;
      bool kept;
    };
    // A file goes only if it begins with "Orlo T" and ends in ".bmp": Other3D.bmp fails the first
    // condition, the .txt file the second.
    for (const Expected& e : {Expected{"Orlo Test3D.bmp", false}, Expected{"Orlo T.bmp", false},
                              Expected{"Other3D.bmp", true}, Expected{"Orlo Test3D.bmp.txt", true}})
      EXPECT_EQ(FileExists(e.file), e.kept) << level << " " << e.file;

    entrymachine::Value driver = PrinterValue("Office", u"SPLUserModePrinterDriver");
    ASSERT_TRUE(driver.found) << level;
    EXPECT_EQ(driver.bytes.size(), 24u);
    EXPECT_TRUE(PrinterValue("Office", u"Setup").found) << level;
    EXPECT_FALSE(PrinterValue("Office", u"UMDriverInstalled").found) << "the upgrade does not mark the registration";
  }
}

TEST_F(DriverUpgradeTest, RefusesMissingInformationAndUnknownPrinters) {
  SetLastError(0);
  EXPECT_FALSE(DrvUpgradePrinter(1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  std::u16string nowhere = u"Nowhere";
  DRIVER_UPGRADE_INFO_1W info = {nowhere.data(), nullptr};
  EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
  // The refused calls must not have registered the printer that does exist.
  EXPECT_FALSE(PrinterValue("Office", u"SPLUserModePrinterDriver").found);
}

}  // namespace
