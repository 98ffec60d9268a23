// The stand-in resource module as the dialogs use it: its entry points found by name and
// called with the callers' arguments, and a dialog run from its templates.
#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fsmain/ResourceModuleEntries.h"
#include "platform/png.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "sheetdriver.h"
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
  INT_PTR answer = 0;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { answer = DialogBoxParamW(Module(), MAKEINTRESOURCEW(1143), nullptr, AboutProc, 0); },
                             [&](sheetdriver::Driver& d) {
                               for (int id : {1112, 2019, 1191, 1192, 1193, 1195, IDOK})
                                 if (d.Control(id)) found.push_back(id);
                               d.Ok();
                             });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(found, (std::vector<int>{1112, 2019, 1191, 1192, 1193, 1195, IDOK}));
}

// Every picture, GUI description and template the dialogs name is there, and loads.
TEST(ResourceModule, PicturesDescriptionsAndTemplatesByNumber) {
  ASSERT_NE(Module(), nullptr);
  std::vector<int> pngs = {883, 884, 885, 886, 1044, 1050, 2526, 2527, 2580, 2582, 2587, 50280, 50281, 50282};
  for (int id = 171; id <= 178; ++id) pngs.push_back(id);
  for (int id = 50108; id <= 50138; ++id) pngs.push_back(id);
  for (int id : pngs) {
    HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(id), u"PNGS");
    ASSERT_NE(found, nullptr) << id;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(Module(), found)));
    ASSERT_NE(bytes, nullptr) << id;
    HBITMAP picture = platform::CreateBitmapFromPng(bytes, SizeofResource(Module(), found), RGB(0, 128, 128));
    EXPECT_NE(picture, nullptr) << id;
    if (picture) DeleteObject(picture);
  }
  for (int id : {227, 228, 229, 230, 231, 356, 378, 538, 2550, 2551, 2552, 5100, 5101}) {
    HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(id));
    ASSERT_NE(bitmap, nullptr) << id;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_GT(info.bmWidth, 0) << id;
    DeleteObject(bitmap);
  }
  for (int id : {2528, 2529, 2530}) {
    HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(id), u"XML");
    ASSERT_NE(found, nullptr) << id;
    std::string text(static_cast<const char*>(LockResource(LoadResource(Module(), found))), SizeofResource(Module(), found));
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << id;
    EXPECT_NE(text.find("</gui:Window>"), std::string::npos) << id;
  }
  // Templates with the control ids their dialogs find.
  const std::vector<std::pair<int, std::vector<int>>> templates = {
      {219, {1194, 1193, IDOK}},
      {272, {1508, IDOK}},
      {220, {1192, 10, 1857, 1859, IDOK, IDCANCEL}},
      {624, {1192, 10, 1857, 1859, IDOK, IDCANCEL}},
      {400, {5106, 1016, IDOK, IDCANCEL}},
      {11119, {5106, 1016, IDOK, IDCANCEL}},
      {3101, {IDOK, IDCANCEL}},
      {11079, {2032, 1017, 1018, 1019, 1192, 1009, 1833}},
  };
  for (const auto& [id, controls] : templates) {
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(id), nullptr, AboutProc, 0);
    ASSERT_NE(dialog, nullptr) << id;
    for (int control : controls) EXPECT_NE(GetDlgItem(dialog, control), nullptr) << id << " " << control;
    DestroyWindow(dialog);
  }
}

// The pages draw these pictures at their own size, centred in an etched frame: each stays
// inside the frame's two-pixel edge.
TEST(ResourceModule, PicturesDrawnAtTheirOwnSizeFitTheirFrames) {
  ASSERT_NE(Module(), nullptr);
  const struct {
    int templateId, control;
    std::vector<int> pictures;
  } frames[] = {
      {11149, 1986, {50151, 50152}},                // Imaging: print quality
      {11149, 1987, {50108, 50110, 50111}},         // Imaging: colour, black and white
      {11150, 1973, {50128, 50129}},                // Finishing: binding
      {11150, 1972, {50143, 50144, 50145, 50146, 50147, 50148, 50149, 50150}},  // offset, staple, punch
      {11200, 5145, {2596, 2605}},                  // folds
      {11200, 5151, {2597, 2606}},
  };
  // The pages are child dialogs: they are made inside a window of the module.
  HWND parent = CreateDialogParamW(Module(), MAKEINTRESOURCEW(1143), nullptr, AboutProc, 0);
  ASSERT_NE(parent, nullptr);
  for (const auto& f : frames) {
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(f.templateId), parent, AboutProc, 0);
    ASSERT_NE(dialog, nullptr) << f.templateId;
    RECT place{};
    ASSERT_TRUE(GetClientRect(GetDlgItem(dialog, f.control), &place)) << f.templateId << " " << f.control;
    const LONG insideW = place.right - 4, insideH = place.bottom - 4;
    for (int id : f.pictures) {
      HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(id), u"PNGS");
      ASSERT_NE(found, nullptr) << id;
      HBITMAP picture = platform::CreateBitmapFromPng(static_cast<const unsigned char*>(LockResource(LoadResource(Module(), found))),
                                                      SizeofResource(Module(), found), RGB(0, 128, 128));
      ASSERT_NE(picture, nullptr) << id;
      BITMAP info{};
      GetObjectW(picture, sizeof info, &info);
      DeleteObject(picture);
      EXPECT_LE(info.bmWidth, insideW) << "picture " << id << " in control " << f.control;
      EXPECT_LE(info.bmHeight, insideH) << "picture " << id << " in control " << f.control;
    }
    DestroyWindow(dialog);
  }
  DestroyWindow(parent);
}

}  // namespace
