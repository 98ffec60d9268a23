// A property sheet of three pages from templates compiled by rescomp, driven as a user
// would: page switching with a page that refuses to be left, PSM_CHANGED enabling Apply,
// Apply and OK sequences, Cancel, and a page that refuses to apply.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
        result = index == g_refuseApply ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR;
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
        // Page 0 refused: the sheet stays open and shows it.
        pageAfterOk = static_cast<int>(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0));
        g_refuseApply = -1;
      },
      [](HWND sheet) { platform::UserClick(GetDlgItem(sheet, IDOK)); },
  });
  EXPECT_EQ(pageAfterOk, 0);
  EXPECT_EQ(result, 1);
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
