// The stand-in resource module as the dialogs use it: its entry points found by name and
// called with the callers' arguments, and a dialog run from its templates.
#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fsmain/ResourceModuleEntries.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "win/dialog.h"

namespace {

std::mutex g_lock;
std::vector<std::string> g_lines;

HMODULE Module() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll").c_str());
  return module;
}

TEST(ResourceModule, EntryPointsAreFoundByNameAndCalled) {
  ASSERT_NE(Module(), nullptr);
  platform::SetDebugOutputSink([](const std::string& line) {
    std::lock_guard<std::mutex> g(g_lock);
    if (line.rfind("VZRcQX64: ", 0) == 0) g_lines.push_back(line.substr(10));
  });
  auto relayout = reinterpret_cast<ReLayOutDlgControlsFn>(GetProcAddress(Module(), kReLayOutDlgControls));
  auto small = reinterpret_cast<CallSmallHelpFn>(GetProcAddress(Module(), kCallSmallHelp));
  auto big = reinterpret_cast<CallBigHelpFn>(GetProcAddress(Module(), kCallBigHelp));
  ASSERT_TRUE(relayout && small && big);
  HWND window = reinterpret_cast<HWND>(0x1234);
  relayout(window, 1143, nullptr);
  small(window, 400, nullptr);
  big(window, 219, 1193, nullptr);
  platform::SetDebugOutputSink(nullptr);
  const std::string w = "0x1234";
  EXPECT_EQ(g_lines, (std::vector<std::string>{"ReLayOutDlg_Controls window " + w + " dialog 1143 without collection",
                                               "CallSmallHelp window " + w + " help 400 without collection",
                                               "CallBigHelp item " + w + " context 219 control 1193 without collection"}));
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemTextW(dialog, 2019, u"Printer driver");
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

TEST(ResourceModule, AboutBoxRunsFromItsTemplateWithTheNamedControls) {
  ASSERT_NE(Module(), nullptr);
  std::vector<int> found;
  platform::ClearDialogSteps();
  platform::AddDialogSteps({[&](HWND d) {
    for (int id : {1112, 2019, 1191, 1192, 1193, 1194, 1195, IDOK})
      if (GetDlgItem(d, id)) found.push_back(id);
    platform::UserKey(VK_RETURN);
  }});
  EXPECT_EQ(DialogBoxParamW(Module(), MAKEINTRESOURCEW(1143), nullptr, AboutProc, 0), IDOK);
  EXPECT_EQ(found, (std::vector<int>{1112, 2019, 1191, 1192, 1193, 1194, 1195, IDOK}));
}

}  // namespace
