// The sample printers' machine (its stand-in resource module, by default its monochrome printer
// of the sample model M420DN) for the dialog base's tests; the user-interface language and the
// current output bin are the test's to choose, and the resource module's entry-point calls
// are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "fsmain/CtrlSetCollectionBase.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"

// String ids of the stand-in resource module's English table.
constexpr uint16_t kDriverTitleString = 2050;    // "Zembria Orlo printer driver"
constexpr uint16_t kDriverVersionString = 2001;  // "Driver version 4.2.0.0"
constexpr uint16_t kBlackString = 1870;          // "Black"
constexpr uint16_t kAboutString = 19;            // "About"
constexpr uint16_t kVersionPageString = 86;      // "Version..."
// The About template and its controls.
constexpr int kAboutDialog = 1143;
constexpr int kAboutPicture = 1112;
constexpr int kAboutTitle = 2019;
constexpr int kAboutVersion = 1191;
constexpr int kAboutList = 1195;

// A printer data whose user-interface language and current output bin a test chooses.
class DialogPrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return uiLanguage ? uiLanguage : CPrinterData::GetUILanguage(); }
  ModelCapabilityRecord* GetCurrentOutputBin() override {
    return outputBin.empty() ? nullptr : reinterpret_cast<ModelCapabilityRecord*>(outputBin.data());
  }
  uint16_t uiLanguage = 0;
  std::vector<uint8_t> outputBin;
};

class BaseDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  // The sample printer the dialogs open on.
  virtual const char16_t* Printer() const { return testmachine::kMono; }
  void SetUp() override {
    ASSERT_TRUE(pd.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
    ASSERT_NE(pd.GetModelInfo(), nullptr);
    // The printer data loads the resource module with its first string, as the sheet has
    // done before any dialog opens.
    WCHAR text[8];
    pd.LoadString(kBlackString, text, 8, nullptr, false);
    collection.SetPrinterData(&pd);
    platform::ClearDialogSteps();
    platform::SetDebugOutputSink([this](const std::string& line) {
      std::lock_guard<std::mutex> g(lock);
      if (line.rfind("VZRcQX64: ", 0) == 0) entryCalls.push_back(line.substr(10));
    });
  }
  // The calls of the resource module's entry points since SetUp, as the stand-in reports them.
  std::vector<std::string> EntryCalls() {
    std::lock_guard<std::mutex> g(lock);
    return entryCalls;
  }
  static std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
  }
  void TearDown() override {
    platform::ResetOsVersion();
    platform::SetDebugOutputSink(nullptr);
  }
  void SetOverride(bool on, uint16_t language) {
    WriteField(pd.GetSetupData(), SetupField::LanguageOverrideOn, uint8_t{on});
    WriteField(pd.GetSetupData(), SetupField::LanguageOverride, uint32_t{language});
  }

  DialogPrinterData pd;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};
  std::mutex lock;
  std::vector<std::string> entryCalls;
};

