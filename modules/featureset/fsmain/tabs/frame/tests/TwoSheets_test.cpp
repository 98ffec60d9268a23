// Two printing-preferences sheets open in one process, one closed while the other stays, as
// the printing system opens them and driven by the sheet driver as a user drives them: each
// sheet has its own record of its tabs and panel, so the sheet that stays, once the other is
// gone, still answers its maker link with the About box and its "Profile..." button, keeps its
// panel beside it, names the tab of the page it shows and reaches its own procedure.
#include <gtest/gtest.h>

#include <string>

#include "PanelSummary.h"
#include "fsmain/ApiControlSet.h"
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
  // What the sheet tells other modules of itself: the tab it names active ("Tab_Hwnd") and
  // its panel ("pPanel").
  struct Seen {
    void* tab;
    void* panel;
    bool operator==(const Seen&) const = default;
  };
  static Seen SeenOn(HWND sheet) { return {GetPropA(sheet, "Tab_Hwnd"), GetPropW(sheet, u"pPanel")}; }
  // The title of the tab the sheet names active, 0 without one.
  static int ActiveTitle(HWND sheet) {
    auto* tab = static_cast<CApiControlSet*>(GetPropA(sheet, "Tab_Hwnd"));
    return tab ? tab->GetTitleID() : 0;
  }
  // Shows the page and answers what the sheet then names: its active tab is the page's.
  static Seen Show(sheetdriver::Driver& sheet, int page) {
    EXPECT_TRUE(sheet.Page(page));
    const Seen seen = SeenOn(sheet.Window());
    EXPECT_NE(seen.tab, nullptr) << "page " << page;
    EXPECT_NE(seen.panel, nullptr) << "page " << page;
    return seen;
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

// Pages shown in turn on both sheets: each sheet names the tab of its own page and keeps its
// own panel, whichever sheet changed page last; once the second sheet is closed the first
// still names the tab of its page, holds the same panel beside it and follows its pages.
TEST_F(TwoSheets, PagesShownInTurnKeepEachSheetsActiveTabAndPanel) {
  const sheetdriver::SheetOutcome first =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& a) {
        const Seen a0 = Show(a, 0);
        const Seen a1 = Show(a, 1);
        EXPECT_NE(a1.tab, a0.tab) << "each page's tab";
        EXPECT_EQ(a1.panel, a0.panel) << "one panel per sheet";
        const int a1Title = ActiveTitle(a.Window());
        const sheetdriver::SheetOutcome second =
            sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& b) {
              const Seen b1 = Show(b, 1);
              EXPECT_NE(b1.panel, a1.panel) << "a panel of the second sheet's own";
              EXPECT_NE(b1.tab, a1.tab);
              EXPECT_TRUE(SeenOn(a.Window()) == a1) << "the first sheet untouched by the second's page";
              const Seen b0 = Show(b, 0);
              EXPECT_TRUE(Show(a, 0) == a0) << "the first sheet's page while the second is open";
              EXPECT_TRUE(SeenOn(b.Window()) == b0) << "the second sheet untouched by the first's page";
              EXPECT_TRUE(Show(a, 1) == a1);
              EXPECT_TRUE(Show(b, 1) == b1);
              EXPECT_TRUE(b.Cancel());
            });
        EXPECT_TRUE(second.shown) << second.why;
        EXPECT_EQ(second.failures, "");
        // The second sheet went while its second page was active; the first is whole.
        EXPECT_TRUE(SeenOn(a.Window()) == a1) << "the first sheet after the second closed";
        EXPECT_EQ(ActiveTitle(a.Window()), a1Title);
        ASSERT_NE(panelsummary::PanelBeside(a.Window()), nullptr);
        EXPECT_TRUE(PanelFollows(a.Window(), 25));
        EXPECT_TRUE(Show(a, 0) == a0);
        EXPECT_TRUE(PanelFollows(a.Window(), -15));
        EXPECT_TRUE(Show(a, 1) == a1);
        EXPECT_TRUE(AboutOpens(a));
        EXPECT_TRUE(a.Cancel());
      });
  EXPECT_TRUE(first.shown) << first.why;
  EXPECT_EQ(first.failures, "");
}

}  // namespace
