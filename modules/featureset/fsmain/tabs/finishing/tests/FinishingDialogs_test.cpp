// The finishing dialogs opened by their own code on both sample printers and driven through the
// sheet driver: the staple-position dialog (the punch positions of the Finishing tab), the punch
// dialog (the punch unit's type) and the finishing-edge dialog: what each writes after OK,
// nothing after Cancel, and their pictures, left to right and right to left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/punch/PunchDlg.h"
#include "optiondialogs/stapleposition/StaplePosDlg.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "tabs/finishing/FinishingEdgeDlg.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

namespace SB = SettingsBit;

// A printer data whose user-interface language the test chooses.
class LanguagePrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return uiLanguage; }
  uint16_t uiLanguage = 0x0409;
};

// One printer's data, collection and settings record for a dialog.
struct Printer {
  explicit Printer(const char16_t* name, uint16_t language = 0x0409) {
    pd.uiLanguage = language;
    EXPECT_TRUE(pd.Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // the resource module, as the sheet has it loaded
    collection.SetPrinterData(&pd);
  }
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  LanguagePrinterData pd;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};
};

std::string Reference(const std::string& name) { return std::string(REFERENCE_DIR) + "/" + name; }

class FinishingDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
};

TEST_F(FinishingDialogs, StaplePositionMovesTheCodeWithinItsGroup) {
  struct Row {
    uint16_t stored;
    int click;  // 0: none
    bool ok;
    int checked;
    uint16_t after;  // bits 0-13 of the punch word
  } rows[] = {
      {2, 0, true, StaplePosDlg::kFirst, 5},
      {2, StaplePosDlg::kThird, true, StaplePosDlg::kFirst, 7},
      {12, StaplePosDlg::kFirst, true, StaplePosDlg::kSecond, 11},
      {12, StaplePosDlg::kFirst, false, StaplePosDlg::kSecond, 12},
      {9, StaplePosDlg::kThird, true, StaplePosDlg::kSecond, 10},
      {0, StaplePosDlg::kSecond, true, StaplePosDlg::kFirst, 0},  // no group: nothing written
      {14, 0, true, StaplePosDlg::kFirst, 14},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.stored) + " click " + std::to_string(row.click) + (row.ok ? " OK" : " Cancel"));
    Printer p(testmachine::kColour);
    p.S()->Punch = static_cast<uint16_t>(SB::PunchOn.mask | SB::BinCanPunch.mask | row.stored);
    StaplePosDlg dialog(row.stored);
    INT_PTR answer = -1;
    int checked = 0;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &p.record, &p.collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          for (int id : {StaplePosDlg::kFirst, StaplePosDlg::kSecond, StaplePosDlg::kThird})
            if (d.Checked(id) == BST_CHECKED) checked = id;
          if (row.click) d.Click(row.click);
          if (row.ok)
            d.Ok();
          else
            d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(p.S()->Punch & SB::PunchKindMask, row.after);
    EXPECT_EQ(p.S()->Punch & ~SB::PunchKindMask, SB::PunchOn.mask | SB::BinCanPunch.mask) << "bits 14-15 stay";
  }
}

TEST_F(FinishingDialogs, PunchUnitTypeIsStoredAfterOkWithTheFinishersNotice) {
  struct Row {
    int optionType;
    bool threeTypes;
    uint16_t stored;
    int click;
    bool ok;
    int checked;
    uint16_t after;
    std::u16string thirdText;
  } rows[] = {
      {9, false, 3, CPunchDlg::kThird, true, CPunchDlg::kFirst, 4, u"4 holes"},  // a stored 3 is not this finisher's
      {25, true, 2, CPunchDlg::kThird, true, CPunchDlg::kSecond, 3, u"2 and 4 holes"},
      {13, true, 1, CPunchDlg::kNone, true, CPunchDlg::kFirst, 0, u"2 and 4 holes"},
      {9, false, 3, CPunchDlg::kSecond, false, CPunchDlg::kFirst, 1, u"4 holes"},  // Cancel keeps the correction
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("type " + std::to_string(row.optionType) + " stored " + std::to_string(row.stored));
    Printer p(testmachine::kColour);
    WriteField(p.pd.GetSetupData(), SetupField::PunchUnitKind, row.stored);
    platform::ClearMessageBoxLog();
    CPunchDlg dialog(row.optionType);
    INT_PTR answer = -1;
    int checked = 0;
    std::u16string third;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &p.record, &p.collection, row.threeTypes); },
        [&](sheetdriver::Driver& d) {
          for (int id : {CPunchDlg::kNone, CPunchDlg::kFirst, CPunchDlg::kSecond, CPunchDlg::kThird})
            if (d.Checked(id) == BST_CHECKED) checked = id;
          third = d.Text(CPunchDlg::kThird);
          d.Click(row.click);
          if (row.ok)
            d.Ok();
          else
            d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(third, row.thirdText);
    EXPECT_EQ(ReadField(p.pd.GetSetupData(), SetupField::PunchUnitKind), row.after);
    EXPECT_EQ(platform::MessageBoxLog().size(), 1u) << "the notice shows on OK and on Cancel";
  }
}

TEST_F(FinishingDialogs, FinishingEdgesFollowTheirFamily) {
  using E = FinishingEdgeDlg::Edges;
  struct Row {
    const char* what;
    E stored;
    int click;
    E after;
  } rows[] = {
      {"opened with portrait 1 and landscape 3", {1, 3, 2, 2}, 0, {1, 0, 2, 3}},
      {"landscape left with portrait edge 0", {0, 0, 2, 2}, FinishingEdgeDlg::kLandscape[2], {2, 2, 2, 2}},
      {"option 2 right in the long-edge family", {0, 1, 2, 2}, FinishingEdgeDlg::kOption2[1], {1, 1, 2, 3}},
      {"option 2 right in the short-edge family", {2, 2, 3, 2}, FinishingEdgeDlg::kOption2[1], {2, 3, 3, 3}},
      {"an option value out of range", {0, 0, 0, 1}, 0, {0, 0, 2, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const E e = FinishingEdgeDlg::Follow(FinishingEdgeDlg::Follow(row.stored, 0), row.click);
    EXPECT_EQ(e.portrait, row.after.portrait);
    EXPECT_EQ(e.landscape, row.after.landscape);
    EXPECT_EQ(e.option1, row.after.option1);
    EXPECT_EQ(e.option2, row.after.option2);
  }
}

TEST_F(FinishingDialogs, FinishingEdgeIsWrittenAfterOkOnly) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Printer p(testmachine::kColour);
    // Portrait edge 1, landscape edge 3 (out of its family), binding on at the custom edge.
    const uint16_t before = static_cast<uint16_t>(SB::BindingInForce.mask | SB::BindingAutomatic |
                                                  (1u << SB::BindingClass1EdgeShift) | (3u << SB::BindingClass2EdgeShift));
    p.S()->BindingEdge = before;
    p.S()->BindingWord2 = 0;
    FinishingEdgeDlg dialog;
    int portrait = 0, landscape = 0;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &p.record, &p.collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          for (int id : FinishingEdgeDlg::kPortrait)
            if (d.Checked(id) == BST_CHECKED) portrait = id;
          for (int id : FinishingEdgeDlg::kLandscape)
            if (d.Checked(id) == BST_CHECKED) landscape = id;
          if (ok)
            d.Ok();
          else
            d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(portrait, FinishingEdgeDlg::kPortrait[1]);
    EXPECT_EQ(landscape, FinishingEdgeDlg::kLandscape[0]) << "the landscape edge joins the long-edge family";
    if (ok) {
      EXPECT_EQ(p.S()->BindingEdge, static_cast<uint16_t>(SB::BindingInForce.mask | SB::BindingAutomatic |
                                                          (1u << SB::BindingClass1EdgeShift)));
      EXPECT_EQ(p.S()->BindingWord2, static_cast<uint16_t>(2u | (3u << SB::LargePaperLandscapeEdgeShift)));
    } else {
      EXPECT_EQ(p.S()->BindingEdge, before);
      EXPECT_EQ(p.S()->BindingWord2, 0);
    }
  }
}

// The three dialogs on both printers and in a right-to-left language, as a user sees them.
TEST_F(FinishingDialogs, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* suffix;
  } rows[] = {{testmachine::kMono, 0x0409, "mono"},
              {testmachine::kColour, 0x0409, "colour"},
              {testmachine::kColour, 0x0401, "colour-rtl"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.suffix);
    Printer p(row.printer, row.language);
    p.S()->Punch = 6;
    p.S()->BindingEdge = static_cast<uint16_t>(SB::BindingInForce.mask | SB::BindingAutomatic);
    auto picture = [&](const std::string& name) {
      return [&, name](sheetdriver::Driver& d) {
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), Reference(name + "-" + row.suffix + ".png")), "");
        d.Cancel();
      };
    };
    StaplePosDlg positions(6);
    EXPECT_EQ(sheetdriver::RunDialog([&] { (void)positions.DoModal(nullptr, &p.record, &p.collection, nullptr); },
                                     picture("staple-position"))
                  .failures,
              "");
    CPunchDlg punch(25);
    EXPECT_EQ(sheetdriver::RunDialog([&] { (void)punch.DoModal(nullptr, &p.record, &p.collection, true); },
                                     [&](sheetdriver::Driver& d) {
                                       EXPECT_EQ(zotest::CompareWithReference(
                                                     d.Window(), Reference(std::string("punch-") + row.suffix + ".png")),
                                                 "");
                                       d.Cancel();
                                     })
                  .failures,
              "");
    FinishingEdgeDlg edges;
    EXPECT_EQ(sheetdriver::RunDialog([&] { (void)edges.DoModal(nullptr, &p.record, &p.collection, nullptr); },
                                     picture("finishing-edge"))
                  .failures,
              "");
  }
}

}  // namespace
