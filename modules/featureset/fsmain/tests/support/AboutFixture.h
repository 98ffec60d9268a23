// The sample printers' machine (testmachine::SamplePrinters), whose render filter's record is the optional
// module record that gives the plug-in page a row, and, per test, a printer data over its
// monochrome printer, a
// collection and a sheet owner double: what the About box, its pages and the plug-in page host
// run on. The tests open their dialogs through the sheet driver (sheetdriver::RunDialog).
// Pictures the tests save go to ./dialog-pictures of the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "controlsets/MainControlSets.h"
#include "SheetOwnerDouble.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "win/commctrl.h"
#include "zotest.h"

class AboutMachine : public ::testing::Test {
 protected:
  static constexpr const char16_t* kPrinter = testmachine::kMono;

  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    s_dir = testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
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
