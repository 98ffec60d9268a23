// The common property-sheet host driven as the printing system drives it: a stand-in for a
// driver's sheet function records the reasons it is called with and adds two pages; the
// table of calls is compared for OK and for Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui.h"
#include "testdlg_ids.h"
#include "win/compstui.h"

namespace {

std::vector<std::string> g_calls;
constexpr ULONG_PTR kUserData = 0x5eed;

HMODULE TestModule() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_TEST_MODULE_DIR) + "/ZoTestDlg.dll").c_str());
  return module;
}

INT_PTR CALLBACK DriverPage(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    g_calls.push_back("page init, user data " + std::string(static_cast<ULONG_PTR>(psp->lParam) == kUserData ? "ok" : "wrong"));
    return TRUE;
  }
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
    g_calls.push_back("page apply");
    return FALSE;
  }
  return FALSE;
}

LONG CALLBACK DriverCallback(PCPSUICBPARAM param) {
  g_calls.push_back("callback " + std::to_string(param->Reason) + (param->UserData == kUserData ? " ok" : " wrong"));
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

char16_t g_tabGeneral[] = u"General";
char16_t g_tabPaper[] = u"Paper";
DLGPAGE g_dlgPages[2];
COMPROPSHEETUI g_cps;
WORD g_headerFlags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
bool g_noTitle = false;

LONG CALLBACK DriverSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      g_calls.push_back("init " + std::to_string(info->lParamInit));
      g_dlgPages[0] = DLGPAGE{sizeof(DLGPAGE), 0, DriverPage, g_tabGeneral, 0, {}};
      g_dlgPages[0].DlgTemplateID = IDD_PAGE_ONE;
      g_dlgPages[1] = DLGPAGE{sizeof(DLGPAGE), 0, DriverPage, g_tabPaper, 0, {}};
      g_dlgPages[1].DlgTemplateID = IDD_PAGE_TWO;
      g_cps = COMPROPSHEETUI{};
      g_cps.cbSize = sizeof g_cps;
      g_cps.hInstCaller = TestModule();
      g_cps.UserData = kUserData;
      g_cps.pfnCallBack = DriverCallback;
      g_cps.pDlgPage = g_dlgPages;
      g_cps.cDlgPage = 2;
      DWORD added = 0;
      const LONG_PTR handle = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                    reinterpret_cast<LPARAM>(&g_cps), reinterpret_cast<LPARAM>(&added));
      g_calls.push_back("added " + std::to_string(added) + (handle > 0 ? " handle" : " none"));
      info->UserData = 77;
      info->Result = CPSUI_CANCEL;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      static char16_t title[] = u"Office Printer";
      header->pTitle = g_noTitle ? nullptr : title;
      header->Flags = g_headerFlags;
      g_calls.push_back("header, user data " + std::to_string(info->UserData));
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      g_calls.push_back("set result " + std::to_string(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result));
      info->Result = reinterpret_cast<SETRESULT_INFO*>(lParam)->Result;
      return 1;
    case PROPSHEETUI_REASON_DESTROY:
      g_calls.push_back("destroy " + std::to_string(lParam));
      return 1;
    default:
      g_calls.push_back("reason " + std::to_string(info->Reason));
      return 0;
  }
}

TEST(CommonPropertySheet, HostSequenceForOkAndCancel) {
  ASSERT_NE(TestModule(), nullptr);
  struct Case {
    const char* name;
    std::vector<platform::DialogStep> steps;
    DWORD result;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"OK",
       {[](HWND sheet) {
          EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);  // PSUIHDRF_NOAPPLYNOW
          WCHAR caption[64];
          GetWindowTextW(sheet, caption, 64);
          EXPECT_EQ(std::u16string(caption), u"Office Printer Properties");
          platform::UserClick(GetDlgItem(sheet, IDOK));
        }},
       CPSUI_OK,
       {"init 42", "added 2 handle", "header, user data 77", "page init, user data ok", "page apply", "callback 6 ok",
        "set result 1", "destroy 1"}},
      {"Cancel",
       {[](HWND sheet) { platform::UserClick(GetDlgItem(sheet, IDCANCEL)); }},
       CPSUI_CANCEL,
       {"init 42", "added 2 handle", "header, user data 77", "page init, user data ok", "set result 0", "destroy 0"}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    platform::ClearDialogSteps();
    platform::AddDialogSteps(c.steps);
    DWORD result = 99;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, DriverSheets, 42, &result), static_cast<LONG>(c.result)) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(g_calls, c.calls) << c.name;
  }
}

LONG CALLBACK FailingInit(PPROPSHEETUI_INFO info, LPARAM lParam) {
  g_calls.push_back("reason " + std::to_string(info->Reason) + " " + std::to_string(lParam));
  return 0;
}

TEST(CommonPropertySheet, FailedInitGoesStraightToDestroy) {
  g_calls.clear();
  DWORD result = 99;
  EXPECT_LT(CommonPropertySheetUIW(nullptr, FailingInit, 5, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"reason 0 5", "reason 2 0"}));
}

// The caption from the header's title and flags.
TEST(CommonPropertySheet, CaptionFromTitleAndFlags) {
  ASSERT_NE(TestModule(), nullptr);
  const struct {
    WORD flags;
    bool noTitle;
    const char16_t* caption;
  } cases[] = {
      {PSUIHDRF_PROPTITLE, false, u"Office Printer Properties"},
      {PSUIHDRF_PROPTITLE | PSUIHDRF_DEFTITLE, false, u"Office Printer Default Properties"},
      {PSUIHDRF_EXACT_PTITLE | PSUIHDRF_PROPTITLE | PSUIHDRF_DEFTITLE, false, u"Office Printer"},
      {0, false, u"Office Printer"},
      {PSUIHDRF_PROPTITLE, true, u"Properties"},
  };
  for (const auto& c : cases) {
    g_headerFlags = c.flags;
    g_noTitle = c.noTitle;
    std::u16string caption;
    platform::ClearDialogSteps();
    platform::AddDialogSteps({[&](HWND sheet) {
      WCHAR text[64] = {};
      GetWindowTextW(sheet, text, 64);
      caption = text;
      platform::UserClick(GetDlgItem(sheet, IDCANCEL));
    }});
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, DriverSheets, 42, &result), CPSUI_CANCEL);
    EXPECT_EQ(caption, c.caption) << c.flags;
  }
  g_headerFlags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
  g_noTitle = false;
}

LONG CALLBACK PrintingSystemSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      g_calls.push_back("system init");
      return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                   reinterpret_cast<LPARAM>(DriverSheets), 42) > 0 ? 1 : 0;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      static char16_t title[] = u"Office Printing Preferences";
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      header->pTitle = title;
      header->Flags = PSUIHDRF_EXACT_PTITLE;
      g_calls.push_back("system header");
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      g_calls.push_back("system set result");
      return 1;
    case PROPSHEETUI_REASON_DESTROY:
      g_calls.push_back("system destroy");
      return 1;
    default:
      return 1;
  }
}

// A sheet function that adds the driver's: the driver adds its pages at once, is not asked
// for the header (the adding function names the sheet and keeps Apply), and hears
// SET_RESULT and DESTROY before the function that added it.
TEST(CommonPropertySheet, AnAddedSheetFunctionJoinsTheSheet) {
  ASSERT_NE(TestModule(), nullptr);
  g_calls.clear();
  std::u16string caption;
  bool apply = false;
  platform::ClearDialogSteps();
  platform::AddDialogSteps({[&](HWND sheet) {
    WCHAR text[64] = {};
    GetWindowTextW(sheet, text, 64);
    caption = text;
    apply = GetDlgItem(sheet, ID_APPLY_NOW) != nullptr;
    platform::UserClick(GetDlgItem(sheet, IDOK));
  }});
  DWORD result = 0;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, PrintingSystemSheets, 0, &result), CPSUI_OK);
  EXPECT_EQ(caption, u"Office Printing Preferences");
  EXPECT_TRUE(apply);
  const std::vector<std::string> expected = {
      "system init",   "init 42",      "added 2 handle",    "system header",  "page init, user data ok",
      "page apply",    "callback 6 ok", "set result 1",     "system set result", "destroy 1", "system destroy"};
  EXPECT_EQ(g_calls, expected);
}

}  // namespace
