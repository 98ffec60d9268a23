// The window layer says, once per name, which message or style of a control class it does
// not build, and stays silent about what it builds.
#include <windows.h>

#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"

namespace {

// Collects the layer's "not implemented" debug lines while alive.
class Reports {
 public:
  Reports() {
    platform::SetDebugOutputSink([this](const std::string& text) {
      if (text.find("not implemented") != std::string::npos) lines_.push_back(text);
    });
  }
  ~Reports() { platform::SetDebugOutputSink(nullptr); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

HWND Make(const char16_t* cls, DWORD style) {
  return CreateWindowExW(0, cls, u"", WS_POPUP | style, 0, 0, 120, 40, nullptr, nullptr, nullptr, nullptr);
}

TEST(Unimplemented, AnUnbuiltMessageIsReportedOnceAndABuiltOneNever) {
  HWND bar = Make(PROGRESS_CLASSW, 0);
  ASSERT_NE(bar, nullptr);
  Reports reports;
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 40, 0), 0);
  EXPECT_TRUE(reports.lines().empty());
  SendMessageW(bar, PBM_SETMARQUEE, TRUE, 50);
  EXPECT_TRUE(reports.lines().empty());
  SendMessageW(bar, WM_USER + 9, 0, RGB(0, 0, 255));  // PBM_SETBARCOLOR
  SendMessageW(bar, WM_USER + 9, 0, RGB(0, 0, 255));
  ASSERT_EQ(reports.lines().size(), 1u);
  EXPECT_EQ(reports.lines()[0], "window layer: msctls_progress32 message WM_USER+9 (0x0409) is not implemented");
  DestroyWindow(bar);
}

// A window keeps the icons WM_SETICON gives it and answers them to WM_GETICON; that the
// caption draws none is said once.
TEST(Unimplemented, SetIconIsKeptAndItsMissingDrawingSaidOnce) {
  HWND window = Make(u"STATIC", 0);
  Reports reports;
  const LPARAM icon = 0x1234;  // an icon handle: kept, never drawn
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_SMALL, icon), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_SMALL, icon), icon);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), icon);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(reports.lines(), std::vector<std::string>{
                                 "window layer: WM_SETICON (the caption's icon is not drawn) is not implemented"});
  DestroyWindow(window);
}

TEST(Unimplemented, MessagesOutsideAClassRangeAreNotTheControlsToBuild) {
  Reports reports;
  // A window of the program's own class passes its private messages to DefWindowProc.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"ZoOwnClass";
  RegisterClassW(&wc);
  HWND own = Make(u"ZoOwnClass", 0);
  ASSERT_NE(own, nullptr);
  SendMessageW(own, WM_USER + 10, 0, 0);
  SendMessageW(own, LVM_FIRST + 0x90, 0, 0);
  // A control's unanswered general message (WM_ range) is no class message.
  HWND list = Make(WC_LISTVIEWW, LVS_REPORT);
  SendMessageW(list, WM_USER + 10, 0, 0);
  SendMessageW(list, WM_NULL, 0, 0);
  EXPECT_TRUE(reports.lines().empty());
  // Its own range is.
  SendMessageW(list, LVM_FIRST + 0xF0, 0, 0);
  ASSERT_EQ(reports.lines().size(), 1u);
  EXPECT_EQ(reports.lines()[0], "window layer: SysListView32 message LVM_FIRST+240 (0x10F0) is not implemented");
  DestroyWindow(list);
  DestroyWindow(own);
}

TEST(Unimplemented, UnbuiltStylesAreReportedAtCreationOncePerName) {
  struct Row {
    const char16_t* cls;
    DWORD style;
    std::vector<std::string> reported;  // what the layer says, without its frame
  };
  const Row rows[] = {
      {u"STATIC", SS_CENTER | SS_NOTIFY | SS_SUNKEN, {}},
      {u"STATIC", SS_ICON | SS_NOPREFIX, {"STATIC style SS_ICON", "STATIC style SS_NOPREFIX"}},
      {u"STATIC", SS_ICON, {}},  // said once already
      {u"BUTTON", BS_AUTOCHECKBOX | BS_MULTILINE | BS_NOTIFY, {"BUTTON style BS_MULTILINE"}},
      {u"BUTTON", BS_PUSHBUTTON | BS_CENTER, {"BUTTON style BS_CENTER"}},
      {u"EDIT", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, {"EDIT style ES_AUTOVSCROLL"}},
      {u"COMBOBOX", CBS_SIMPLE, {"COMBOBOX style CBS_SIMPLE"}},
      {u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | CBS_NOINTEGRALHEIGHT, {}},
      {WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING, {"SysListView32 style LVS_SORTASCENDING"}},
      {WC_TREEVIEWW, TVS_HASBUTTONS | TVS_FULLROWSELECT, {"SysTreeView32 style TVS_FULLROWSELECT"}},
      {PROGRESS_CLASSW, PBS_SMOOTH, {"msctls_progress32 style PBS_SMOOTH"}},
      {UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_HOTTRACK, {"msctls_updown32 style UDS_HOTTRACK"}},
      // Styles the layer draws now: ellipses of static text, a list box's disabled scroll bar,
      // owner-drawn and unscrolled list views, tree lines and label editing, bitmap buttons,
      // the marquee and the up-down buddy's arrow keys.
      {PROGRESS_CLASSW, PBS_MARQUEE, {}},
      {UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, {}},
      {u"STATIC", SS_LEFT | SS_ENDELLIPSIS, {}},
      {u"LISTBOX", LBS_NOTIFY | LBS_DISABLENOSCROLL, {}},
      {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOSCROLL | LVS_NOCOLUMNHEADER, {}},
      {WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_DISABLEDRAGDROP, {}},
      {u"BUTTON", BS_PUSHBUTTON | BS_BITMAP, {}},
      // A bit the class defines but no name here covers is reported by its value.
      {u"STATIC", SS_LEFT | 0x2000, {"STATIC style bit 0x2000"}},
  };
  for (const Row& row : rows) {
    Reports reports;
    HWND w = Make(row.cls, row.style);
    ASSERT_NE(w, nullptr);
    std::vector<std::string> expected;
    for (const std::string& r : row.reported) expected.push_back("window layer: " + r + " is not implemented");
    EXPECT_EQ(reports.lines(), expected) << "style " << std::hex << row.style;
    DestroyWindow(w);
  }
}

TEST(Unimplemented, ListViewExtendedStylesSayWhatIsNotBuilt) {
  HWND list = Make(WC_LISTVIEWW, LVS_REPORT);
  Reports reports;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  EXPECT_TRUE(reports.lines().empty());
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_LABELTIP, LVS_EX_LABELTIP);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_LABELTIP, LVS_EX_LABELTIP);
  EXPECT_EQ(reports.lines(),
            std::vector<std::string>{"window layer: SysListView32 extended style LVS_EX_LABELTIP is not implemented"});
  DestroyWindow(list);
}

}  // namespace
