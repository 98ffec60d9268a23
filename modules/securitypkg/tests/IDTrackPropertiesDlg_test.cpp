// The ID-tracking properties dialog opened by its own code on the sample printers' printer data
// and driven through the sheet driver: the lists' first state from the holder, what OK hands
// back (and Cancel does not) in add and edit mode, the Verify mode offered only in the raster
// mode, the blank name refused, and the pictures on both printers and in Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "dialogs/IDTrackPropertiesDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settings/SPKGSettings.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

using T = CSecurityIDTrackPropertiesDlg;

namespace {

constexpr char16_t kTrackingModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";

class TrackingPrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

class IDTrackProperties : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"}));
    module_ = LoadLibraryW(kTrackingModule);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    platform::SetUserLangId(0x409);
    if (module_) FreeLibrary(module_);
  }
  void Open(const char16_t* printer, uint16_t language = 0x409) {
    platform::SetUserLangId(language);
    pd_ = std::make_unique<TrackingPrinterData>();
    pd_->language = language;
    ASSERT_TRUE(pd_->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_ = std::make_unique<CCtrlSetColnSecurityPkg>(module_);
    collection_->SetPrinterData(pd_.get());
    caller_ = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindIDTracking);
    caller_->SetIDTrackingDefaults(nullptr);
    caller_->SetLineText(0, u"Office");
    const DWORD zero = 0;
    pd_->SetPrinterDataValue("Qv_IsPluginChanged", REG_DWORD, &zero, sizeof zero);
  }
  bool Run(int mode, CSPKGSettings** entry, const std::function<void(sheetdriver::Driver&)>& user) {
    bool answer = false;
    T dialog(pd_.get(), collection_.get(), nullptr, module_, mode, nullptr, nullptr, nullptr, entry);
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog([&] { answer = dialog.DoModal(); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  bool PluginChanged() {
    DWORD value = 0;
    uint32_t size = sizeof value;
    return pd_->GetPrinterDataValue("Qv_IsPluginChanged", &value, &size) && value == 1;
  }
  HMODULE module_ = nullptr;
  std::unique_ptr<TrackingPrinterData> pd_;
  std::unique_ptr<CCtrlSetColnSecurityPkg> collection_;
  std::unique_ptr<CSPKGSettings> caller_;
};

// The lists' first state, and what each way out leaves with the caller.
TEST_F(IDTrackProperties, OkHandsTheChoicesBackAndCancelNothing) {
  struct Row {
    const char* name;
    const char16_t* printer;
    int mode;
    bool raster, ok;
    std::u16string title, shownName, shownMode;
    size_t colours, modes;
    bool answer, newHolder;
    uint16_t sizeAfter, modeAfter;
    uint32_t colourAfter;
    std::u16string nameAfter;
  };
  const Row rows[] = {
      {"add, OK at once: the defaults, Verify offered", testmachine::kColour, T::kModeAdd, true, true, u"Add ID",
       u"Undefined", u"Verify", 3, 4, true, true, 0, 3, 1870, u"Undefined"},
      {"add without the raster mode: Fast", testmachine::kColour, T::kModeAdd, false, true, u"Add ID", u"Undefined",
       u"Fast", 3, 3, true, true, 0, 0, 1870, u"Undefined"},
      {"edit, picks, OK", testmachine::kColour, T::kModeEdit, true, true, u"Edit ID", u"Office", u"Verify", 3, 4,
       true, false, 1, 1, 1877, u"Office"},
      {"edit, picks, Cancel", testmachine::kColour, T::kModeEdit, true, false, u"Edit ID", u"Office", u"Verify", 3,
       4, false, false, 0, 3, 1870, u"Office"},
      {"mono: black only", testmachine::kMono, T::kModeEdit, true, true, u"Edit ID", u"Office", u"Verify", 1, 4,
       true, false, 1, 1, 1870, u"Office"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.printer);
    WriteBit(pd_->GetSetupData(), SetupPdlMode::RasterMode, row.raster);
    const securityrecords::IDTrackingRecord before = caller_->IDTracking();
    CSPKGSettings* entry = caller_.get();
    const bool answer = Run(row.mode, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Title(), row.title);
      EXPECT_EQ(d.Text(T::kName), row.shownName);
      EXPECT_EQ(d.SelectionText(T::kMode), row.shownMode);
      EXPECT_EQ(d.SelectionText(T::kSize), u"1 (Fine)");
      EXPECT_EQ(d.SelectionText(T::kColour), u"Black");
      EXPECT_EQ(d.Items(T::kColour).size(), row.colours);
      EXPECT_EQ(d.Items(T::kMode).size(), row.modes);
      if (row.mode == T::kModeEdit) {
        d.Select(T::kSize, 1);
        d.Select(T::kMode, 1);
        d.Select(T::kColour, static_cast<int>(row.colours) - 1);
      }
      if (row.ok) d.Click(T::kOk);
      else d.Cancel();
    });
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(entry != caller_.get(), row.newHolder);
    std::unique_ptr<CSPKGSettings> owned(entry != caller_.get() ? entry : nullptr);
    const securityrecords::IDTrackingRecord& r = entry->IDTracking();
    EXPECT_EQ(r.patternSize, row.sizeAfter);
    EXPECT_EQ(r.mode, row.modeAfter);
    EXPECT_EQ(r.colourNameId, row.colourAfter);
    EXPECT_EQ(std::u16string(r.name), row.nameAfter);
    if (!row.ok || row.newHolder)
      EXPECT_EQ(std::memcmp(&caller_->IDTracking(), &before, sizeof before), 0) << "the caller's record as it was";
    EXPECT_EQ(PluginChanged(), row.ok && row.mode == T::kModeEdit);
  }
}

TEST_F(IDTrackProperties, ABlankNameIsRefused) {
  Open(testmachine::kMono);
  platform::ClearMessageBoxLog();
  CSPKGSettings* entry = caller_.get();
  const bool answer = Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    d.Type(T::kName, u"   ");
    d.Click(T::kOk);
    EXPECT_TRUE(d.Open());
    d.Type(T::kName, std::u16string(39, u'n'));
    d.Click(T::kOk);
  });
  EXPECT_TRUE(answer);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Markwise Tracker name requires you to type a name.");
  EXPECT_EQ(boxes[0].caption, u"Security Watermark");
  EXPECT_EQ(std::u16string(caller_->IDTracking().name), std::u16string(39, u'n'));
}

TEST_F(IDTrackProperties, ItsPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  };
  for (const Row& row : {Row{testmachine::kMono, 0x409, "idtrackproperties-en-mono.png"},
                         Row{testmachine::kColour, 0x409, "idtrackproperties-en-colour.png"},
                         Row{testmachine::kMono, 0x40D, "idtrackproperties-he.png"}}) {
    Open(row.printer, row.language);
    CSPKGSettings* entry = caller_.get();
    Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
  }
}

}  // namespace
