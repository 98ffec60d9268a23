// A machine with the stand-in resource module in the driver directory, the printer "Office"
// of the first sample model with one optional module record (the resource module as a render
// filter, so that the plug-in page has a row), and, per test, a printer data over it, a
// collection and a sheet owner double: what the About box, its pages and the plug-in page host
// run on. Pictures the tests save go to ./dialog-pictures of the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "controlsets/MainControlSets.h"
#include "SheetOwnerDouble.h"
#include "TestMachine.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "win/commctrl.h"
#include "zotest.h"

class AboutMachine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    s_dir = testmachine::Make({std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll"});
    testmachine::AddPrinter(s_dir, "Office", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    testmachine::Admin(s_dir, {"initialize-printer", "Office"});
    testmachine::Admin(s_dir, {"add-module-record", "Office", "Render", "VZRcQX64.dll", "CStandIn"});
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetDevMode(), nullptr);
    pd.SetPrivateRecordsEditable(true);
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(&pd);
    ASSERT_NE(preparer.PreparePrivateBlock(&pd), nullptr);
    ASSERT_NE(pd.GetDriverSettings(), nullptr);
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
    platform::ClearDialogSteps();
    platform::ClearMessageBoxLog();
    platform::ClearProcessStartLog();
    platform::SetDebugOutputSink([this](const std::string& line) {
      std::lock_guard<std::mutex> g(lock);
      if (line.rfind("VZRcQX64: ", 0) == 0) entryCalls.push_back(line.substr(10));
    });
    std::filesystem::create_directories(PictureDir());
  }
  void TearDown() override {
    platform::SetDebugOutputSink(nullptr);
    platform::ClearDialogSteps();
  }
  static std::string PictureDir() { return (std::filesystem::current_path() / "dialog-pictures").string(); }
  static void Save(HWND window, const std::string& name) {
    EXPECT_TRUE(platform::SaveWindowPng(window, PictureDir() + "/" + name)) << name;
  }
  static std::string Text(HWND dialog, int id) {
    WCHAR text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return platform::Utf16ToUtf8(text);
  }
  static std::string Title(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return platform::Utf16ToUtf8(text);
  }
  static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  // The text of a list view cell, as the list asks its dialog for it.
  static std::string Cell(HWND list, int item, int column) {
    WCHAR text[260] = {};
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
    return platform::Utf16ToUtf8(text);
  }
  std::vector<std::string> EntryCalls() {
    std::lock_guard<std::mutex> g(lock);
    return entryCalls;
  }

  static inline std::string s_dir;
  CPrinterData pd;
  CCtrlSetCollectionBase collection;
  SheetOwnerDouble owner;
  std::mutex lock;
  std::vector<std::string> entryCalls;
};
