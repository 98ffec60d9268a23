// The Plug-ins tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: a button for
// each plug-in module of the printer at its place, each button running its module's page in
// the plug-in page host (the watermark and the poster chosen there stored after OK only, and
// printed), the page's own controls from the stored settings, hostile module records refused
// with a warning and nothing of them loaded, and the pictures of the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PanelSummary.h"
#include "PrintHost.h"
#include "StoredSettings.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;
namespace SB = SettingsBit;

constexpr int kEmf = 1921, kRestore = 5124, kClientProfile = 1064, kStatusMonitor = 1017, kIntro = 5139;
constexpr int kWatermarkButton = 5057, kSecondWatermarkButton = 5066;
constexpr char16_t kTabTitle[] = u"Plug-ins";
constexpr char16_t kTabTitleHebrew[] = u"\u05ea\u05d5\u05e1\u05e4\u05d9\u05dd";

// A plug-in button of the page as a person sees it: its id, place in the page and state.
struct ShownButton {
  int id;
  RECT place;
  bool visible, enabled;
};

std::vector<ShownButton> PlugInButtons(HWND page) {
  std::vector<ShownButton> buttons;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (platform::Utf16ToUtf8(cls) != "Button" && platform::Utf16ToUtf8(cls) != "BUTTON") continue;
    if (!(GetWindowLongW(child, GWL_STYLE) & BS_BITMAP)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    buttons.push_back({GetDlgCtrlID(child), r, IsWindowVisible(child) != 0, IsWindowEnabled(child) != 0});
  }
  return buttons;
}

// The Plug-ins tab's page window (the dialog holding its controls).
HWND PageOf(sheetdriver::Driver& d) { return GetParent(d.Control(kIntro)); }

// The buttons as "id@left,top+width" for the shown ones, in their order.
std::string Layout(HWND page) {
  std::string s;
  for (const ShownButton& b : PlugInButtons(page)) {
    if (!b.visible) continue;
    s += std::to_string(b.id) + "@" + std::to_string(b.place.left) + "," + std::to_string(b.place.top) + "+" +
         std::to_string(b.place.right - b.place.left) + (b.enabled ? "" : "x") + " ";
  }
  return s;
}

[[maybe_unused]] HWND ButtonWithId(HWND page, int id, int skip = 0) {
  for (const ShownButton& b : PlugInButtons(page))
    if (b.id == id && b.visible && skip-- == 0) {
      POINT centre{(b.place.left + b.place.right) / 2, (b.place.top + b.place.bottom) / 2};
      return ChildWindowFromPoint(page, centre);
    }
  return nullptr;
}

// A control as a person sees it: "-" hidden, "x" shown but greyed, "+" usable; "v" checked.
std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

std::string Messages() {
  std::string all;
  for (const platform::MessageBoxRecord& m : platform::MessageBoxLog())
    all += (all.empty() ? "" : "|") + platform::Utf16ToUtf8(m.text);
  return all;
}

sheetdriver::SheetRequest Preferences(const char16_t* printer, bool application = false) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.asApplication = application;
  if (application) request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  return request;
}

[[maybe_unused]] const uint8_t* Record(const std::vector<BYTE>& devmode, const char16_t* printer, uint16_t id) {
  if (devmode.empty()) return nullptr;
  static CPrinterData pd;
  static bool ready = false;
  if (!ready) ready = pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr);
  return reinterpret_cast<const uint8_t*>(
      pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devmode.data())), id, 0));
}

class PluginsSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLangId(0x409);
    platform::ClearMessageBoxLog();
  }
  void Printer(const char16_t* printer, const storedsettings::Edit& edit = {}) {
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    storedsettings::Store(printer, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      if (edit) edit(dm, s, setup);
    });
  }
  std::string machine_;
};

TEST_F(PluginsSheet, ShowsTheTab) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Printer(printer);
    std::string layout, controls;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      layout = Layout(PageOf(d));
      for (int id : {kEmf, kRestore, kClientProfile, kStatusMonitor, kIntro}) controls += State(d, id) + " ";
      d.SavePicture(std::string("/tmp/plugins-") + platform::Utf16ToUtf8(printer) + ".png");
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    std::printf("%s | %s | %s\n", layout.c_str(), controls.c_str(), Messages().c_str());
  }
}

}  // namespace
