// Two printing-preferences sheets open in one process, the one opened second closed first, as
// the printing system opens them and driven by the sheet driver as a user drives them: each
// sheet's tabs hook only their own sheet window, so the first sheet, once the second is gone,
// still answers its maker link with the About box and its "Profile..." button, keeps its panel
// beside it and reaches its own procedure under the hooks.
#include <gtest/gtest.h>

#include <string>

#include "PanelSummary.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/window.h"

namespace {

constexpr int kAboutControl = 30000;  // the maker picture or "About...", beside OK and Cancel
constexpr int kProfileButton = 30001;  // "Profile..."

class TwoSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x0409);
  }
  static sheetdriver::SheetRequest Preferences(const char16_t* printer) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    return request;
  }
  // Clicks the sheet's about control; true when a dialog opened over the sheet (then closed).
  static bool AboutOpens(sheetdriver::Driver& sheet) {
    bool opened = false;
    sheet.OnNextDialog([&](sheetdriver::Driver& about) {
      opened = about.Window() != sheet.Window();
      about.Ok();
    });
    EXPECT_TRUE(sheet.Click(kAboutControl));
    return opened;
  }
  // Moves the sheet and answers whether its panel stands against its left edge there.
  static bool PanelFollows(HWND sheet, int dx) {
    RECT before{};
    GetWindowRect(sheet, &before);
    SetWindowPos(sheet, nullptr, before.left + dx, before.top + dx, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND panel = panelsummary::PanelBeside(sheet);
    RECT now{}, beside{};
    GetWindowRect(sheet, &now);
    if (!panel || !GetWindowRect(panel, &beside)) return false;
    return beside.right == now.left && beside.top == now.top;
  }
};

TEST_F(TwoSheets, TheSheetClosedFirstLeavesTheOtherWhole) {
  bool secondShown = false;
  const sheetdriver::SheetOutcome first =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& a) {
        ASSERT_NE(panelsummary::PanelBeside(a.Window()), nullptr);
        EXPECT_TRUE(AboutOpens(a)) << "the maker link opens the About box";
        const sheetdriver::SheetOutcome second =
            sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& b) {
              secondShown = true;
              EXPECT_NE(b.Window(), a.Window());
              EXPECT_TRUE(AboutOpens(b));
              EXPECT_TRUE(PanelFollows(b.Window(), 20));
              ASSERT_TRUE(b.Page(1));
              ASSERT_TRUE(b.Page(0));
              EXPECT_TRUE(b.Cancel());
            });
        EXPECT_TRUE(second.shown) << second.why;
        EXPECT_EQ(second.failures, "");
        // The first sheet, with the second gone: its own procedure, its tabs' hooks and its
        // owner's hook all still in place.
        EXPECT_TRUE(AboutOpens(a)) << "the first sheet's maker link after the second closed";
        EXPECT_TRUE(PanelFollows(a.Window(), 30)) << "the first sheet's panel after the second closed";
        ASSERT_TRUE(a.Page(1));
        EXPECT_TRUE(AboutOpens(a));
        // "Profile..." reaches the sheet owner, which opens the profile module's page
        // (RunProfile of VZPFQX64.dll); the sample driver has no profile module, so the owner
        // names the file it cannot open.
        std::string debug;
        platform::SetDebugOutputSink([&](const std::string& text) { debug += text; });
        EXPECT_TRUE(a.Click(kProfileButton));
        platform::SetDebugOutputSink({});
        EXPECT_NE(debug.find("VZPFQX64.dll"), std::string::npos) << debug;
        EXPECT_TRUE(a.Cancel());
      });
  EXPECT_TRUE(first.shown) << first.why;
  EXPECT_TRUE(secondShown);
  EXPECT_EQ(first.failures, "");
}

}  // namespace
