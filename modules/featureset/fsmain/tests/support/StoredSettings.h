// A sample printer's settings stored as a test wants them before a sheet opens: the printer's
// DEVMODE (its default and the user's own) and its setup data, as edit leaves them.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/spooler.h"

namespace storedsettings {

using Edit = std::function<void(DEVMODEW*, DriverSettingsFields*, SetupData*)>;

inline void Store(const char16_t* printer, const Edit& edit) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  ASSERT_NE(s, nullptr) << "the printer's DEVMODE carries the settings record";
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  edit(dm, s, setup);
  ASSERT_TRUE(pd.SaveSetupData());
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
  PRINTER_INFO_8W global = {dm};
  PRINTER_INFO_9W user = {dm};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
  EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
  ClosePrinter(h);
}

}  // namespace storedsettings
