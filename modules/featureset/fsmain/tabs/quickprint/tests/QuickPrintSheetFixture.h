// The Quick Print tab's sheet tests share this: the sample printers with the Quick Print tab
// shown (the administrator's tab layout 1, "QvTabOptions"), the sheet request, the page's
// controls as a person sees them and the settings the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "StoredSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "win/spooler.h"
#include "zotest.h"

namespace quickprintsheet {

namespace SB = SettingsBit;

constexpr int kOrientation = 1944, kQuality = 1986, kCollate = 1008, kDuplex = 1946, kNup = 1963, kDimPrint = 50000;
constexpr int kReverseOrder = 1010, kRotate = 1929, kDimPrintBox = 1084, kEditIconBar = 1018, kDefaults = 5124;
constexpr int kProfileList = 1149, kApply = 110, kEditProfile = 1017;
constexpr int kPictures[] = {1944, 1986, 1008, 1946, 1963, 50000, 1972, 1973};
constexpr int kLabels[] = {1457, 5115, 5116, 5117, 5118, 50001, 50002, 50003};

// A printer value, written as the administrator's tools write it.
inline void SetPrinterValue(const char16_t* printer, const char16_t* name, DWORD value) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
  EXPECT_EQ(SetPrinterDataW(h, const_cast<WCHAR*>(name), REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(h);
}

// The machine of the sample printers with the profile module installed beside the driver, both
// showing the Quick Print tab, and the printer's stored settings as edit leaves them (the
// printer's output language kept: PDF).
inline std::string Machine(const char16_t* printer, const storedsettings::Edit& edit = {}) {
  // Each call starts from a fresh copy of the machine; the copy the previous call made is
  // removed (the tests make many, one for each row).
  static std::string previous;
  const std::string machine = testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZPFQX64.dll"}));
  if (!previous.empty() && previous != machine) {
    std::error_code ec;
    std::filesystem::remove_all(previous, ec);
  }
  previous = machine;
  for (const char16_t* p : {testmachine::kMono, testmachine::kColour}) SetPrinterValue(p, u"QvTabOptions", 1);
  if (edit) storedsettings::Store(printer, edit);
  return machine;
}

inline sheetdriver::SheetRequest Preferences(const char16_t* printer, bool application = false) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.asApplication = application;
  if (application) request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  return request;
}

inline const DriverSettingsFields* Settings(const std::vector<BYTE>& devmode) {
  return reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
}

// A control as a person sees it: "-" hidden or missing, "x" shown but greyed, "+" usable; "v"
// checked.
inline std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

// The icon bar: each setting's label as shown ("-" when its item is not on the bar).
inline std::string IconBar(sheetdriver::Driver& d) {
  const char* names[] = {"orient", "colour", "collate", "duplex", "nup", "dim", "staple", "punch"};
  std::string s;
  for (int i = 0; i < 8; ++i) s += std::string(names[i]) + State(d, kLabels[i]) + " ";
  return s;
}

inline std::string Checks(sheetdriver::Driver& d) {
  return "reverse" + State(d, kReverseOrder) + " rotate" + State(d, kRotate) + " dim" + State(d, kDimPrintBox) +
         " editbar" + State(d, kEditIconBar) + " defaults" + State(d, kDefaults) + " list" + State(d, kProfileList) +
         " apply" + State(d, kApply);
}

// The settings the Quick Print tab chooses, as one line.
inline std::string Chosen(const std::vector<BYTE>& devmode) {
  const DriverSettingsFields* s = Settings(devmode);
  if (!s) return "none";
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  char line[200];
  std::snprintf(line, sizeof line, "orient %d%s duplex %s%d/%d nup %d%s collate %d%d%d mode %d", dm->dmOrientation,
                (s->SettingFlags & SB::Rotated.mask) ? "r" : "", (s->DuplexFlags & SB::DuplexOn.mask) ? "on" : "off",
                s->DuplexBinding & settingsbit::DuplexBindingEdge, dm->dmDuplex, s->NupPages,
                (s->NupFlags & SB::CellsTurned.mask) ? "t" : "", (s->SettingFlags & SB::Collate.mask) != 0,
                (s->SettingFlags & SB::ReverseOrder.mask) != 0, dm->dmCollate == DMCOLLATE_TRUE,
                s->ColorMode & SB::ColourModeMask);
  return line;
}

}  // namespace quickprintsheet
