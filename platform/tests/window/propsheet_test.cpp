// A property sheet of three pages from templates compiled by rescomp, driven as a user
// would: page switching with a page that refuses to be left, PSM_CHANGED enabling Apply,
// Apply and OK sequences, Cancel, and a page that refuses to apply; the page-change answers
// (PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY) as tables of cases; the header's start page and
// the report of a header flag the frame does not build.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "testdlg_ids.h"
#include "win/prsht.h"
#include "zotest.h"

namespace {

constexpr UINT kInit = 0;  // WM_INITDIALOG in the log

struct Entry {
  int page;
  UINT code;
  LPARAM lParam;
  bool operator==(const Entry& o) const { return page == o.page && code == o.code && lParam == o.lParam; }
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{page " << e.page << ", " << static_cast<int>(e.code) << ", " << e.lParam << "}";
}

std::vector<Entry> g_log;
int g_refuseApply = -1;
LRESULT g_refusal = PSNRET_INVALID_NOCHANGEPAGE;  // the answer of the page g_refuseApply
LRESULT g_setActive[3] = {};                      // each page's answer to PSN_SETACTIVE

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(GetWindowLongPtrW(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      const int i = static_cast<int>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
      SetWindowLongPtrW(page, DWLP_USER, i);
      g_log.push_back({i, kInit, 0});
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      return TRUE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
      g_log.push_back({index, n->hdr.code, n->lParam});
      LRESULT result = 0;
      if (n->hdr.code == PSN_KILLACTIVE) {
        WCHAR text[16] = {};
        GetDlgItemTextW(page, IDC_PAGE_EDIT, text, 16);
        result = std::u16string(text) == u"bad";
      } else if (n->hdr.code == PSN_APPLY) {
        result = index == g_refuseApply ? g_refusal : PSNRET_NOERROR;
      } else if (n->hdr.code == PSN_SETACTIVE) {
        result = g_setActive[index];
      } else {
        return FALSE;
      }
      SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

HMODULE TestModule() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_TEST_MODULE_DIR) + "/ZoTestDlg.dll").c_str());
  return module;
}

std::string PictureDir() {
  const char* dir = std::getenv("ZO_WINDOW_PNG_DIR");
  return dir && *dir ? dir : zotest::TempDir();
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A click on the tab of page index, as a person makes it.
void ClickTab(HWND sheet, int index) {
  HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  RECT r{};
  SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(tab, WM_LBUTTONUP, 0, at);
  platform::PumpMessages();
}

INT_PTR RunSheet(std::vector<platform::DialogStep> steps) {
  PROPSHEETPAGEW pages[3] = {};
  const int templates[3] = {IDD_PAGE_ONE, IDD_PAGE_TWO, IDD_PAGE_THREE};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].hInstance = TestModule();
    pages[i].pszTemplate = MAKEINTRESOURCEW(templates[i]);
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
  header.pszCaption = u"Office Printer";
  header.nPages = 3;
  header.ppsp = pages;
  g_log.clear();
  platform::ClearDialogSteps();
  platform::AddDialogSteps(std::move(steps));
  return PropertySheetW(&header);
}

TEST(PropertySheet, SwitchingApplyAndOkInOrder) {
  ASSERT_NE(TestModule(), nullptr);
  g_refuseApply = -1;
  bool applyEnabledAfterChange = false, applyEnabledAfterApply = true, applyEnabledAgain = false;
  const INT_PTR result = RunSheet({
      [](HWND sheet) { platform::UserType(GetDlgItem(CurrentPage(sheet), IDC_PAGE_EDIT), u"bad"); },
      [&](HWND sheet) {
        applyEnabledAfterChange = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
        ClickTab(sheet, 1);  // refused: the text is "bad"
        EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0), 0);
      },
      [](HWND sheet) {
        SetDlgItemTextW(CurrentPage(sheet), IDC_PAGE_EDIT, u"good");
        ClickTab(sheet, 1);
      },
      [](HWND sheet) { ClickTab(sheet, 2); },
      [&](HWND sheet) {
        platform::UserClick(GetDlgItem(sheet, ID_APPLY_NOW));
        applyEnabledAfterApply = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
      },
      [&](HWND sheet) {
        platform::UserClick(GetDlgItem(CurrentPage(sheet), IDC_PAGE_CHECK));
        applyEnabledAgain = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
        EXPECT_TRUE(platform::SaveWindowPng(sheet, PictureDir() + "/property_sheet.png"));
        EXPECT_EQ(zotest::CompareWithReference(sheet, std::string(ZO_WINDOW_REFERENCE_DIR) + "/property-sheet.png"), "");
      },
      [](HWND) { platform::UserKey(VK_RETURN); },  // OK, the default button
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(applyEnabledAfterChange);
  EXPECT_FALSE(applyEnabledAfterApply);
  EXPECT_TRUE(applyEnabledAgain);
  const std::vector<Entry> expected = {
      {0, kInit, 0},          {0, PSN_SETACTIVE, 0},
      {0, PSN_KILLACTIVE, 0},                                               // refused
      {0, PSN_KILLACTIVE, 0}, {1, kInit, 0},          {1, PSN_SETACTIVE, 0},
      {1, PSN_KILLACTIVE, 0}, {2, kInit, 0},          {2, PSN_SETACTIVE, 0},
      {2, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, FALSE},  {1, PSN_APPLY, FALSE}, {2, PSN_APPLY, FALSE},  // Apply
      {2, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, TRUE},   {1, PSN_APPLY, TRUE},  {2, PSN_APPLY, TRUE},   // OK
  };
  EXPECT_EQ(g_log, expected);
}

TEST(PropertySheet, CancelResetsEveryPageMadeAndARefusedApplyShowsItsPage) {
  const INT_PTR cancelled = RunSheet({
      [](HWND sheet) { ClickTab(sheet, 1); },
      [](HWND) { platform::UserKey(VK_ESCAPE); },
  });
  EXPECT_EQ(cancelled, 0);
  const std::vector<Entry> expected = {
      {0, kInit, 0},          {0, PSN_SETACTIVE, 0}, {0, PSN_KILLACTIVE, 0}, {1, kInit, 0}, {1, PSN_SETACTIVE, 0},
      {1, PSN_QUERYCANCEL, 0}, {0, PSN_RESET, 0},    {1, PSN_RESET, 0},
  };
  EXPECT_EQ(g_log, expected);

  g_refuseApply = 0;
  int pageAfterOk = -1;
  const INT_PTR result = RunSheet({
      [](HWND sheet) { ClickTab(sheet, 2); },
      [&](HWND sheet) {
        platform::UserClick(GetDlgItem(sheet, IDOK));
        // Page 0 refused with PSNRET_INVALID_NOCHANGEPAGE: the sheet stays open on page 2.
        pageAfterOk = static_cast<int>(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0));
        g_refuseApply = -1;
      },
      [](HWND sheet) { platform::UserClick(GetDlgItem(sheet, IDOK)); },
  });
  EXPECT_EQ(pageAfterOk, 2);
  EXPECT_EQ(result, 1);
}

// A modeless sheet of the three pages, each page made from its resource id and titled
// "One", "Two", "Three"; the caller destroys it.
HWND OpenSheet(DWORD flags, UINT startPage, LPCWSTR startName = nullptr) {
  static const char16_t* const kTitles[3] = {u"One", u"Two", u"Three"};
  PROPSHEETPAGEW pages[3] = {};
  const int templates[3] = {IDD_PAGE_ONE, IDD_PAGE_TWO, IDD_PAGE_THREE};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = TestModule();
    pages[i].pszTemplate = MAKEINTRESOURCEW(templates[i]);
    pages[i].pszTitle = kTitles[i];
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | flags;
  header.pszCaption = u"Office Printer";
  header.nPages = 3;
  if (startName) header.pStartPage = startName;
  else header.nStartPage = startPage;
  header.ppsp = pages;
  g_log.clear();
  return reinterpret_cast<HWND>(PropertySheetW(&header));
}

int CurrentIndex(HWND sheet) {
  return static_cast<int>(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0));
}

int TabSelection(HWND sheet) {
  return static_cast<int>(SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETCURSEL, 0, 0));
}

// Each answer a page can give to PSN_SETACTIVE and PSN_KILLACTIVE, in both directions of
// travel, by PSM_SETCURSEL and by a click on the tab.
TEST(PropertySheet, PageChangeFollowsTheAnswers) {
  ASSERT_NE(TestModule(), nullptr);
  struct Case {
    const char* name;
    LRESULT setActive[3];
    int from, to;
    bool refuseLeaving;  // the page left answers PSN_KILLACTIVE TRUE
    int shown;           // the page current afterwards
    bool changed;        // PSM_SETCURSEL's answer
  };
  const Case cases[] = {
      {"accepted forward", {0, 0, 0}, 0, 2, false, 2, true},
      {"accepted backward", {0, 0, 0}, 2, 0, false, 0, true},
      {"-1 forward skips to the next page", {0, -1, 0}, 0, 1, false, 2, true},
      {"-1 backward skips to the previous page", {0, -1, 0}, 2, 1, false, 0, true},
      {"-1 on every page ahead keeps the current page", {0, -1, -1}, 0, 1, false, 0, false},
      {"-1 past the last page keeps the current page", {0, 0, -1}, 0, 2, false, 0, false},
      {"-1 past the first page keeps the current page", {-1, 0, 0}, 2, 0, false, 2, false},
      {"a resource id goes to that page", {0, IDD_PAGE_THREE, 0}, 0, 1, false, 2, true},
      {"a resource id may point backward", {0, 0, IDD_PAGE_TWO}, 0, 2, false, 1, true},
      {"a resource id no page has keeps the current page", {0, 9999, 0}, 0, 1, false, 0, false},
      {"ids that point at each other keep the current page", {0, IDD_PAGE_THREE, IDD_PAGE_TWO}, 0, 1, false, 0, false},
      {"PSN_KILLACTIVE TRUE keeps the current page", {0, 0, 0}, 0, 2, true, 0, false},
  };
  for (const Case& c : cases) {
    for (const bool byClick : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byClick ? " (tab click)" : " (PSM_SETCURSEL)"));
      std::copy(std::begin(c.setActive), std::end(c.setActive), g_setActive);
      HWND sheet = OpenSheet(0, static_cast<UINT>(c.from));
      ASSERT_TRUE(IsWindow(sheet));
      ASSERT_EQ(CurrentIndex(sheet), c.from);
      if (c.refuseLeaving) SetDlgItemTextW(CurrentPage(sheet), IDC_PAGE_EDIT, u"bad");
      if (byClick) {
        ClickTab(sheet, c.to);
      } else {
        EXPECT_EQ(SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(c.to), 0) != 0, c.changed);
      }
      EXPECT_EQ(CurrentIndex(sheet), c.shown);
      EXPECT_EQ(TabSelection(sheet), c.shown);
      EXPECT_TRUE(IsWindowVisible(CurrentPage(sheet)));
      for (int i = 0; i < 3; ++i) {
        HWND other = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, static_cast<WPARAM>(i), 0));
        if (i != c.shown && other) {
          EXPECT_FALSE(IsWindowVisible(other)) << "page " << i;
        }
      }
      DestroyWindow(sheet);
    }
  }
  std::fill(std::begin(g_setActive), std::end(g_setActive), 0);
}

// A sheet opening on a page that skips itself goes forward; the last page skipping too
// still leaves the sheet showing a page.
TEST(PropertySheet, OpeningSkipsForward) {
  const struct {
    LRESULT setActive[3];
    int shown;
  } cases[] = {{{-1, 0, 0}, 1}, {{-1, -1, 0}, 2}, {{0, 0, -1}, 2}, {{IDD_PAGE_TWO, 0, 0}, 1}};
  for (const auto& c : cases) {
    std::copy(std::begin(c.setActive), std::end(c.setActive), g_setActive);
    HWND sheet = OpenSheet(0, c.setActive[2] == -1 ? 2 : 0);
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_EQ(CurrentIndex(sheet), c.shown);
    EXPECT_EQ(TabSelection(sheet), c.shown);
    DestroyWindow(sheet);
  }
  std::fill(std::begin(g_setActive), std::end(g_setActive), 0);
}

// PSN_APPLY's refusals: PSNRET_INVALID shows the refusing page, PSNRET_INVALID_NOCHANGEPAGE
// keeps the page current when Apply was pressed; either way the pages after the refusing one
// get no PSN_APPLY and the sheet stays open.
TEST(PropertySheet, ApplyRefusalsChooseThePageShown) {
  const struct {
    LRESULT answer;
    int refusing, current, shown;
  } cases[] = {
      {PSNRET_INVALID, 0, 2, 0},
      {PSNRET_INVALID, 2, 2, 2},
      {PSNRET_INVALID_NOCHANGEPAGE, 0, 2, 2},
      {PSNRET_INVALID_NOCHANGEPAGE, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << " from page " << c.refusing << " on page " << c.current);
    HWND sheet = OpenSheet(0, 0);
    ASSERT_TRUE(IsWindow(sheet));
    for (int i = 0; i <= 2; ++i) SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);  // make every page
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(c.current), 0);
    g_refuseApply = c.refusing;
    g_refusal = c.answer;
    g_log.clear();
    EXPECT_EQ(SendMessageW(sheet, PSM_APPLY, 0, 0), FALSE);
    EXPECT_EQ(CurrentIndex(sheet), c.shown);
    EXPECT_EQ(TabSelection(sheet), c.shown);
    int applied = 0;
    for (const Entry& e : g_log)
      if (e.code == PSN_APPLY) {
        ++applied;
        EXPECT_LE(e.page, c.refusing);
      }
    EXPECT_EQ(applied, c.refusing + 1);
    EXPECT_TRUE(IsWindow(sheet));
    DestroyWindow(sheet);
  }
  g_refuseApply = -1;
  g_refusal = PSNRET_INVALID_NOCHANGEPAGE;
}

// PSH_USEPSTARTPAGE names the first page by resource id or by title; a header flag the
// frame does not build is named in the debug output, once.
TEST(PropertySheet, StartPageByNameAndUnbuiltFlagsReported) {
  const struct {
    LPCWSTR name;
    int shown;
  } cases[] = {{MAKEINTRESOURCEW(IDD_PAGE_THREE), 2}, {u"Two", 1}, {u"None", 0}};
  for (const auto& c : cases) {
    HWND sheet = OpenSheet(PSH_USEPSTARTPAGE, 0, c.name);
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_EQ(CurrentIndex(sheet), c.shown);
    DestroyWindow(sheet);
  }
  std::vector<std::string> lines;
  platform::SetDebugOutputSink([&](const std::string& text) { lines.push_back(text); });
  for (int i = 0; i < 2; ++i) {
    HWND sheet = OpenSheet(PSH_RTLREADING, 0);
    ASSERT_TRUE(IsWindow(sheet));
    DestroyWindow(sheet);
  }
  platform::SetDebugOutputSink(nullptr);
  const auto reports = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("0x00000800") != std::string::npos && l.find("not implemented") != std::string::npos;
  });
  EXPECT_EQ(reports, 1);
}

// The frame is the system's own window: a right-to-left user interface mirrors it whole (its
// tabs, buttons and pages inherit the layout), Apply at the left edge and OK right of Cancel; the
// page lies in the middle of the tab control in either direction.
TEST(PropertySheet, RightToLeftUserInterfacesMirrorTheWholeFrame) {
  struct Row {
    LANGID language;
    bool mirrored;
  } rows[] = {{0x409, false}, {0x40D, true}, {0x401, true}, {0x429, true}, {0x411, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    platform::SetUserLangId(row.language);
    HWND sheet = OpenSheet(0, 0);
    platform::SetUserLangId(0x409);
    ASSERT_TRUE(IsWindow(sheet));
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    for (HWND w : {sheet, tabs, CurrentPage(sheet), GetDlgItem(sheet, IDOK)})
      EXPECT_EQ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, row.mirrored);
    RECT frame{}, ok{}, cancel{}, apply{}, tab{}, page{};
    GetWindowRect(sheet, &frame);
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
    GetWindowRect(GetDlgItem(sheet, ID_APPLY_NOW), &apply);
    GetWindowRect(tabs, &tab);
    GetWindowRect(CurrentPage(sheet), &page);
    EXPECT_EQ(apply.left - frame.left < frame.right - apply.right, row.mirrored) << "Apply at the buttons' outer end";
    EXPECT_EQ(ok.left > cancel.left, row.mirrored) << "OK beside Cancel";
    EXPECT_EQ(page.left - tab.left, tab.right - page.right) << "the page in the middle of the tab control";
    DestroyWindow(sheet);
  }
}

TEST(PropertySheet, PictureShowsTabsPageAndButtons) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.hInstance = TestModule();
  page.pszTemplate = MAKEINTRESOURCEW(IDD_PAGE_ONE);
  page.pfnDlgProc = PageProc;
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
  header.pszCaption = u"Modeless";
  header.nPages = 1;
  header.ppsp = &page;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  ASSERT_TRUE(IsWindow(sheet));
  HWND check = GetDlgItem(CurrentPage(sheet), IDC_PAGE_CHECK);
  platform::UserClick(check);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  HBITMAP picture = platform::RenderWindow(sheet);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, picture);
  RECT s{}, c{};
  GetWindowRect(sheet, &s);
  GetWindowRect(check, &c);
  OffsetRect(&c, -s.left, -s.top);
  int black = 0;
  const int top = (c.top + c.bottom - 13) / 2;
  for (int y = top + 2; y < top + 11; ++y)
    for (int x = c.left + 2; x < c.left + 11; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
  EXPECT_GE(black, 15);  // the page's check box is drawn, checked, inside the sheet
  DeleteDC(dc);
  DeleteObject(picture);
  DestroyWindow(sheet);
  EXPECT_FALSE(IsWindow(check));
}

}  // namespace
