// A printer opened in the ANSI environment before its first-installation step: the first read
// of the setup data runs that step, and the settings record the caller holds stays the current
// DEVMODE's.
#include <gtest/gtest.h>

#include <string>

#include "controlsets/DriverSettings.h"
#include "controlsets/MainControlSets.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"

namespace {

DriverSettingsFields* Settings(CPrinterData& pd) {
  return reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
}

TEST(FirstInstallation, PdlAdjustmentWritesTheCurrentRecord) {
  const std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  uint16_t pdl = 0;
  {
    // The printer's stored DEVMODE with a settings record made for another PDL.
    CPrinterData x64;
    ASSERT_TRUE(x64.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(x64.GetDevMode(), nullptr);
    CMainControlSets collection(nullptr);
    x64.SetPrivateRecordsEditable(true);
    ASSERT_NE(collection.PreparePrivateBlock(&x64), nullptr);
    pdl = x64.GetSetupData()->bytes[SetupField::PdlId];
    Settings(x64)->PdlCode = static_cast<uint16_t>(pdl == PdlLanguage::PclXl ? 2 : 0);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"Mono"), &printer, &access));
    PRINTER_INFO_8W info = {x64.GetDevMode()};
    EXPECT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info), 0));
    ClosePrinter(printer);
  }

  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentWin9x, true, true, nullptr));
  ASSERT_FALSE(pd.IsInstalledMarked());
  DriverSettingsFields* r = Settings(pd);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->PdlCode, pdl);
  AdjustSettingsToPdl(&pd, r, nullptr);
  EXPECT_TRUE(pd.IsInstalledMarked()) << "the read of the setup data ran the first-installation step";
  ASSERT_NE(Settings(pd), nullptr);
  EXPECT_EQ(Settings(pd), r);
  EXPECT_EQ(Settings(pd)->PdlCode, pdl);
}

}  // namespace
