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
      header->pTitle = title;
      header->Flags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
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

}  // namespace
