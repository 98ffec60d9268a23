// The advanced poster settings opened by their own code on the sample printers' printer data
// and driven through the sheet driver: what the dialog shows from the record, what OK stores
// and that Cancel stores nothing, the width's rules while typing and on the spin control, and
// its pictures in English and Hebrew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controlset/ControlSetPoster.h"
#include "dialogs/AdvPosterDlg.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "record/PosterBlock.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "zotest.h"

namespace pb = posterblock;
using D = CAdvPosterDlg;

namespace {

// The full path SetUp loads the module from. The handle goes into every DoModal call made through
// Run, so the library has to stay loaded until the test's last dialog has closed.
constexpr char16_t kModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPOQX64.dll";

// Printer data whose UI language is a plain field. A test can change it between two dialogs and
// keep the same initialised data, since GetUILanguage answers with whatever the field holds at
// that moment.
class LanguagePrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

class AdvancedPoster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    collection_.SetPrinterData(&pd_);
    module_ = LoadLibraryW(kModule);
    ASSERT_NE(module_, nullptr);
    record_ = posterrecord::DefaultRecord();
  }
  void TearDown() override {
    // A fatal failure in SetUp skips the test's body but still runs TearDown, so module_ can be
    // null here.
    if (module_) FreeLibrary(module_);
  }
  // Opens the dialog on the record and lets user act; answers what DoModal answered.
  int Run(const std::function<void(sheetdriver::Driver&)>& user, std::string* failures = nullptr) {
    // Neither 1 (OK) nor 0 (Cancel), so a DoModal that was never reached cannot pass for one of
    // the expected answers.
    int answer = -2;
    D dialog(record_.data());
    const sheetdriver::DialogOutcome outcome =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, nullptr, &collection_, module_); }, user);
    EXPECT_TRUE(outcome.shown);
    // A caller that passes a string gets the driver's failures to judge itself; without one, any
    // failure text fails the test here.
    if (failures) *failures = outcome.failures;
    else EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  // Declared before collection_, which is given its address, and therefore destroyed after it.
  LanguagePrinterData pd_;
  CControlSetPoster collection_{nullptr};
  HMODULE module_ = nullptr;
  posterrecord::Block record_{};
};

TEST_F(AdvancedPoster, ItShowsTheRecordInTheLanguagesUnit) {
  struct Row {
    uint16_t language;
    uint32_t overlapOn, width, crop, assembly;
    std::u16string text, label;
    bool enabled;
  };
  // Widths are stored in thousandths of an inch: 1000 shows as 01.00 inch or 025.4 mm, 125 is
  // rounded up to 00.13, and 5000 is cut to the largest width, 01.20. With the overlap off the
  // width is still shown, but its three controls are disabled.
  const Row rows[] = {
      {0x409, 1, 1000, 1, 0, u"01.00", u"in. (0.00 to 1.20)", true},
      {0x407, 1, 1000, 0, 1, u"025.4", u"mm. (0.0 to 30.4)", true},
      {0x409, 0, 125, 0, 0, u"00.13", u"in. (0.00 to 1.20)", false},
      {0x409, 1, 5000, 1, 1, u"01.20", u"in. (0.00 to 1.20)", true},
  };
  for (const Row& row : rows) {
    pd_.language = row.language;
    // All rows share one record, so each row writes all four fields and nothing carries over from
    // the row before.
    WriteField(record_.data(), pb::OverlapEdges, row.overlapOn);
    WriteField(record_.data(), pb::OverlapSize, row.width);
    WriteField(record_.data(), pb::CropMarks, row.crop);
    WriteField(record_.data(), pb::AssemblyMarks, row.assembly);
    Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Checked(D::kOverlap), int(row.overlapOn));
      EXPECT_EQ(d.Checked(D::kCropMarks), int(row.crop));
      EXPECT_EQ(d.Checked(D::kAssemblyMarks), int(row.assembly));
      EXPECT_EQ(d.Text(D::kWidth), row.text);
      EXPECT_EQ(d.Text(D::kUnitLabel), row.label);
      for (int id : {D::kWidth, D::kSpin, D::kUnitLabel}) EXPECT_EQ(d.Enabled(id), row.enabled) << id;
      d.Cancel();
    });
  }
}

TEST_F(AdvancedPoster, OkStoresTheFourSettingsAndCancelNothing) {
  struct Row {
    const char* name;
    uint16_t language;
    std::function<void(sheetdriver::Driver&)> act;
    bool ok;
    uint32_t overlapOn, width, crop, assembly;
  };
  const Row rows[] = {
      {"overlap switched on, 0.5 inch", 0x409,
       [](sheetdriver::Driver& d) {
         // The default record has the overlap off, which leaves the width disabled. It is switched
         // on before anything is typed.
         d.Click(D::kOverlap);
         d.Type(D::kWidth, u"0.5");
         d.Click(D::kAssemblyMarks);
       },
       true, 1, 500, 0, 1},
      {"30.4 mm stores 1196", 0x407,
       [](sheetdriver::Driver& d) {
         d.Click(D::kOverlap);
         // Language 0x407 types a decimal comma. 30.4 mm is 1196.85 thousandths of an inch, and
         // the fraction is dropped when it is stored.
         d.Type(D::kWidth, u"30,4");
       },
       true, 1, 1196, 0, 0},
      {"too wide: the largest width", 0x409,
       [](sheetdriver::Driver& d) {
         d.Click(D::kOverlap);
         d.Type(D::kWidth, u"1.3");
       },
       true, 1, 1200, 0, 0},
      {"a letter is refused", 0x409,
       [](sheetdriver::Driver& d) {
         d.Click(D::kOverlap);
         d.Type(D::kWidth, u"x");
         // The refused letter leaves the earlier text standing, so OK then stores a width of 0
         // with the overlap on.
         EXPECT_EQ(d.Text(D::kWidth), u"00.00");
       },
       true, 1, 0, 0, 0},
      {"Cancel", 0x409,
       [](sheetdriver::Driver& d) {
         d.Click(D::kOverlap);
         d.Click(D::kCropMarks);
         d.Type(D::kWidth, u"1");
       },
       false, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    pd_.language = row.language;
    // Back to the defaults for each row: the clicks toggle, so an overlap left on by an earlier OK
    // would be switched off by the next row's click.
    record_ = posterrecord::DefaultRecord();
    const int answer = Run([&](sheetdriver::Driver& d) {
      row.act(d);
      if (row.ok)
        d.Ok();
      else
        d.Cancel();
    });
    // DoModal answers 1 for OK and 0 for Cancel. After Cancel the four fields must still hold the
    // default record's zeros, although the user changed three of the settings.
    EXPECT_EQ(answer, row.ok ? 1 : 0) << row.name;
    EXPECT_EQ(ReadField(record_.data(), pb::OverlapEdges), row.overlapOn) << row.name;
    EXPECT_EQ(ReadField(record_.data(), pb::OverlapSize), row.width) << row.name;
    EXPECT_EQ(ReadField(record_.data(), pb::CropMarks), row.crop) << row.name;
    EXPECT_EQ(ReadField(record_.data(), pb::AssemblyMarks), row.assembly) << row.name;
  }
}

TEST_F(AdvancedPoster, TheSpinStepsByTheLastDigitWithinTheRange) {
  WriteField(record_.data(), pb::OverlapEdges, 1u);
  // 1190 shows as 01.19, one step of 0.01 below the top of the range.
  WriteField(record_.data(), pb::OverlapSize, 1190u);
  Run([&](sheetdriver::Driver& d) {
    HWND spin = d.Control(D::kSpin);
    ASSERT_NE(spin, nullptr);
    // The first step reaches 1.20 and the other two must leave it there, so a missing upper limit
    // would show as 01.22.
    for (int step = 0; step < 3; ++step) {
      // The notification a spin control sends its parent before its position changes, built by
      // hand and sent straight to the dialog. A delta of 1 asks for one step up.
      NMUPDOWN change{};
      change.hdr.hwndFrom = spin;
      change.hdr.idFrom = D::kSpin;
      change.hdr.code = UDN_DELTAPOS;
      change.iDelta = 1;
      SendMessageW(d.Window(), WM_NOTIFY, D::kSpin, reinterpret_cast<LPARAM>(&change));
    }
    EXPECT_EQ(d.Text(D::kWidth), u"01.20") << "1.19 up by 0.01 stops at 1.20";
    d.Ok();
  });
  EXPECT_EQ(ReadField(record_.data(), pb::OverlapSize), 1200u);
}

TEST_F(AdvancedPoster, ItsPictures) {
  struct Row {
    uint16_t language;
    const char* picture;
  };
  for (const Row& row : {Row{0x409, "advanced-en.png"}, Row{0x40D, "advanced-he.png"}}) {
    // The printer data of a user of that language, whose strings it reads in that language.
    platform::SetUserLangId(row.language);
    LanguagePrinterData user;
    user.language = row.language;
    ASSERT_TRUE(user.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    // The collection now points at an object that lives for this round only, so pd_ is put back
    // before the round ends.
    collection_.SetPrinterData(&user);
    WriteField(record_.data(), pb::OverlapEdges, 1u);
    WriteField(record_.data(), pb::OverlapSize, 250u);
    WriteField(record_.data(), pb::CropMarks, 1u);
    Run([&](sheetdriver::Driver& d) {
      // An empty string means the picture matches. The comparison runs inside the callback because
      // the window exists only while the dialog is open.
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    collection_.SetPrinterData(&pd_);
  }
  platform::SetUserLangId(0x409);
}

}  // namespace
