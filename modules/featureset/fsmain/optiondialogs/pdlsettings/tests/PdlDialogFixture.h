// The sample printers' machine for the PDL dialogs' tests, with a printer data whose "PDL%d"
// module records, universal-driver mode and user-interface language a test may choose (the
// stored records stay as the driver installed them), and the module records of the four
// languages as the driver installs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BaseDlgFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

// A module record of the driver's kind.
inline ModuleEntryRecord PdlRecord(const char* file, const char* className, uint32_t kind, uint32_t flags) {
  ModuleEntryRecord r{};
  r.dwSize = sizeof r;
  std::strncpy(r.szRenderFile, file, sizeof r.szRenderFile - 1);
  std::strncpy(r.szRenderClass, className, sizeof r.szRenderClass - 1);
  std::strncpy(r.szUIFile, file, sizeof r.szUIFile - 1);
  r.dwKind = kind;
  r.dwFlags = flags;
  return r;
}
inline const ModuleEntryRecord kPclXlRecord = PdlRecord("VZXLQX64.dll", "CPdlPclXL", 1211, 0x300);
inline const ModuleEntryRecord kPcl5eRecord = PdlRecord("VZ5EQX64.dll", "CPdlPcl5e", 1214, 0x302);
inline const ModuleEntryRecord kZpdlRecord = PdlRecord("VZPSQX64.dll", "CPdlZpdl", 1212, 0x303);
inline const ModuleEntryRecord kPdfRecord = PdlRecord("VZPDQX64.dll", "CPdlPdf", 1216, 0x107);
inline ModuleEntryRecord Inactive(ModuleEntryRecord r) {
  r.dwFlags &= ~ModuleActive;
  return r;
}

class PdlPrinterData : public DialogPrinterData {
 public:
  bool GetModuleRecord(const char* name, ModuleEntryRecord* out) override {
    if (!records || std::strncmp(name, "PDL", 3) != 0) return DialogPrinterData::GetModuleRecord(name, out);
    const int n = std::atoi(name + 3);
    if (n < 1 || static_cast<size_t>(n) > records->size()) return false;
    *out = (*records)[static_cast<size_t>(n) - 1];
    return true;
  }
  bool GetUniversalFlag() override { return universal; }
  // The security-watermark records a test gives the DEVMODE (204 bytes each, heads filled).
  DevmodePrivateRecord* FindDevModeRecord(uint16_t id, uint16_t subId) override {
    for (auto& [recordId, bytes] : privateRecords)
      if (recordId == id && subId == 0) return reinterpret_cast<DevmodePrivateRecord*>(bytes.data());
    return DialogPrinterData::FindDevModeRecord(id, subId);
  }
  void AddPrivateRecord(uint16_t id) {
    std::vector<uint8_t> bytes(204, 0);
    auto* head = reinterpret_cast<DevmodePrivateRecord*>(bytes.data());
    head->wId = id;
    head->dwLength = static_cast<uint32_t>(bytes.size());
    privateRecords.emplace_back(id, std::move(bytes));
  }
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> privateRecords;
  std::optional<std::vector<ModuleEntryRecord>> records;
  bool universal = false;
};

class PdlDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  virtual const char16_t* Printer() const { return testmachine::kMono; }
  void SetUp() override {
    ASSERT_TRUE(pd.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
    ASSERT_NE(pd.GetModelInfo(), nullptr);
    WCHAR text[8];
    pd.LoadString(kBlackString, text, 8, nullptr, false);
    collection.SetPrinterData(&pd);
    platform::ClearDialogSteps();
    platform::ClearMessageBoxLog();
  }
  void TearDown() override { platform::ResetOsVersion(); }
  // The printer data again, on the screens of that language (its strings are loaded in the
  // language in force at its first string).
  void Reopen(uint16_t language) {
    pd.~PdlPrinterData();
    new (&pd) PdlPrinterData();
    pd.uiLanguage = language;
    ASSERT_TRUE(pd.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(kBlackString, text, 8, nullptr, false);
    collection.SetPrinterData(&pd);
  }
  SetupData* Stp() { return pd.GetSetupData(); }
  uint8_t* Model() { return reinterpret_cast<uint8_t*>(pd.GetModelInfo()); }
  void SetOverride(bool on, uint16_t language) {
    WriteField(Stp(), SetupField::LanguageOverrideOn, uint8_t{on});
    WriteField(Stp(), SetupField::LanguageOverride, uint32_t{language});
  }

  PdlPrinterData pd;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};
};

class PdlDialogsColour : public PdlDialogs {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
};
