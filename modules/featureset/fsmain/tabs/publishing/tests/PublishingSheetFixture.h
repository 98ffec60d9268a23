// The Publishing tab's sheet tests share this: the page's controls, the sheet request, and
// what a person sees of the controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "StoredSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "zotest.h"

namespace publishingsheet {

namespace SB = SettingsBit;

// The Publishing tab's controls.
constexpr int kCover = 1255, kFrontCoverOnly = 1011, kFrontAndBack = 1400;
constexpr int kFrontCoverFront = 1797, kFrontCoverBack = 1798, kBackCoverBack = 1799, kBackCoverFront = 1800;
constexpr int kCoverSource = 1128, kInsert = 1338, kInsertFront = 1765, kInsertBack = 1766, kPageList = 1403;
constexpr int kInsertSource = 1337, kTransparency = 1010, kPrintBacking = 1404, kBackingSource = 1405, kReset = 5124;

// The printer's stored settings in PCL XL (the sample printers print PDF, which takes no
// covers), as edit then leaves them.
inline void Stored(const char16_t* printer, const storedsettings::Edit& edit = {}) {
  storedsettings::Store(printer, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    if (edit) edit(dm, s, setup);
  });
}

// The poster record's layout (rows << 16 | columns) in a DEVMODE the sheet left; 0 without one.
inline uint32_t PosterLayout(const char16_t* printer, std::vector<BYTE> devmode) {
  if (devmode.empty()) return 0;
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const DevmodePrivateRecord* poster =
      pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(devmode.data()), posterblock::kId, 0);
  return poster ? ReadField(poster, posterblock::Layout) : 0;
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

// A control as a person sees it: "-" hidden, "x" shown but greyed, "+" usable; "v" checked.
inline std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

// The page's controls in its order.
inline std::string Controls(sheetdriver::Driver& d) {
  const std::pair<const char*, int> controls[] = {
      {"cover", kCover},        {"front", kFrontCoverOnly},   {"both", kFrontAndBack},   {"ff", kFrontCoverFront},
      {"fb", kFrontCoverBack},  {"bf", kBackCoverFront},      {"bb", kBackCoverBack},    {"csrc", kCoverSource},
      {"insert", kInsert},      {"if", kInsertFront},         {"ib", kInsertBack},       {"list", kPageList},
      {"isrc", kInsertSource},  {"ohp", kTransparency},       {"backing", kPrintBacking}, {"bsrc", kBackingSource},
      {"reset", kReset}};
  std::string s;
  for (const auto& [name, id] : controls) s += std::string(name) + State(d, id) + " ";
  return s;
}

// The texts of the message boxes shown since the log was last cleared, joined by "|".
inline std::string Messages() {
  std::string all;
  for (const platform::MessageBoxRecord& m : platform::MessageBoxLog())
    all += (all.empty() ? "" : "|") + platform::Utf16ToUtf8(m.text);
  return all;
}

}  // namespace publishingsheet
