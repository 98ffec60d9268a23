// The toner-save dialog opened by its own code on the sample printers and driven through the
// sheet driver, the models' toner-save kinds made by editing their records in memory: which
// levels are offered, the graded layout, the preview picture, the level stored after OK and
// nothing after Cancel or the close box; its pictures.
#include <gtest/gtest.h>

#include <string>

#include "BaseDlgFixture.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/tonersave/DimPrintDlg.h"
#include "printerdata/ModelRecordLayout.h"
#include "DialogPicture.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

using D = DimPrintDlg;
namespace MB = modelrec::ModelBit;

// The model's toner-save kind.
struct Kind {
  bool colour;
  // Class 4 is the one whose levels the dialog disables, unless graded or colourSaving is set.
  uint32_t colourClass;
  bool graded;        // CodeWord bit 22 with bit 15 clear
  bool colourSaving;  // FlagsF bit 25
};
constexpr Kind kTwoLevels{false, 0, false, false}, kGraded{false, 0, true, false};

// A test shapes the model record, sets the language, fills the settings with StartWith and then
// opens the dialog. The order matters, because OnInitDialog decides the layout from these values
// once.
class TonerSave : public BaseDialog {
 protected:
  // Writes the false flags as well as the true ones. The rows share one model record, so a flag
  // left from the row before would change the next dialog.
  void Shape(const Kind& kind) {
    auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    ASSERT_NE(model, nullptr);
    rules::Put(model, MB::ColourDevice, kind.colour);
    rules::Put(model, MB::DimPrintOnIsTwo, kind.graded);
    rules::Put(model, MB::DimPrintLineOff, false);
    rules::Put(model, MB::TonerSaveOnColour, kind.colourSaving);
    // Clears the class field before the new class is put in, since OR alone would mix it with the
    // old one: 1 over 4 would give 5.
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) & ~(MB::ColourClassMask << MB::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | (kind.colourClass << MB::ColourClassShift));
  }
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  // The level goes into both places that WriteBack fills, so a cancelled dialog can be checked
  // against either. The dialog itself takes its start level from the constructor, not from here.
  void StartWith(uint8_t level, uint16_t colourMode) {
    // Bits of the flags word beside the level stay as they are.
    S()->SettingFlags = SettingsBit::Collate.mask | (uint32_t{level} << SettingsBit::DimPrintShift);
    S()->DimPrintChoice = level;
    S()->ColorMode = colourMode;
  }
  uint32_t StoredLevel() { return (S()->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask; }
};

TEST_F(TonerSave, TheLevelsOfferedAndTheLevelStored) {
  enum End { kOk, kCancel, kCloseBox };
  struct Row {
    const char* what;
    Kind kind;
    uint8_t pdl;
    uint16_t colourMode;
    uint8_t start;
    // A click is also skipped when the levels turn out disabled. The PCL XL row names kOff, yet
    // its level 2 survives.
    int click;  // 0: none
    End end;
    int checked;  // 0: none
    bool levelsEnabled;
    // Read while the dialog is still open. The Cancel row therefore expects the saving picture for
    // the picked level, although 0 stays stored.
    uint32_t picture;  // after the click
    uint8_t after;
  } rows[] = {
      {"two levels: on", kTwoLevels, 2, 0, 0, D::kOn, kOk, D::kOff, true, D::kSaving, 1},
      {"two levels: off", kTwoLevels, 2, 0, 1, D::kOff, kOk, D::kOn, true, D::kOffPicture, 0},
      {"graded in ZPDL: the highest grade", kGraded, 3, 0, 0, D::kThird, kOk, D::kOff, true, D::kSaving, 3},
      {"graded in PCL XL: nothing to choose", kGraded, 2, 0, 2, D::kOff, kOk, D::kSecond, false, D::kDisabled, 2},
      {"a colour model printing colour", {true, 1, false, false}, 2, 1, 0, D::kOn, kOk, D::kOff, false, D::kColourDisabled, 0},
      {"a colour model printing black only", {true, 1, false, false}, 2, 2, 0, D::kOn, kOk, D::kOff, true, D::kSaving, 1},
      {"a colour model allowed to save in colour", {true, 1, false, true}, 2, 1, 0, D::kOn, kOk, D::kOff, true,
       D::kColourSaving, 1},
      {"a colour model of the class without toner save", {true, 4, false, false}, 2, 2, 1, 0, kOk, D::kOff, false,
       D::kDisabled, 1},
      {"a level beyond the buttons checks none and stays", kTwoLevels, 2, 0, 5, 0, kOk, 0, true, D::kOffPicture, 5},
      {"Cancel", kTwoLevels, 2, 0, 0, D::kOn, kCancel, D::kOff, true, D::kSaving, 0},
      {"the close box", kGraded, 3, 0, 3, D::kSecond, kCloseBox, D::kThird, true, D::kSaving, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Shape(row.kind);
    WriteField(pd.GetSetupData(), SetupField::PdlId, row.pdl);
    StartWith(row.start, row.colourMode);
    D dialog(row.start);
    // Starts at -1, which no row expects, so a dialog that failed to open is not mistaken for one
    // that was cancelled.
    INT_PTR answer = -1;
    int checked = 0;
    bool enabled = false;
    uint32_t picture = 0;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          // Runs before the click and so reports the button for the start level. It stays 0 when
          // none is checked, as for level 5.
          for (int id : {D::kOff, D::kOn, D::kSecond, D::kThird})
            if (d.Checked(id) == BST_CHECKED) checked = id;
          enabled = d.Enabled(D::kOff);
          if (row.click && enabled) d.Click(row.click);
          picture = dialog.PreviewPicture();
          // The third button has to be disabled on two-level models even when Off is enabled,
          // which checks the last step of OnInitDialog.
          EXPECT_EQ(d.Enabled(D::kThird), row.kind.graded && enabled) << "the grades only on graded models";
          if (row.end == kOk) d.Ok();
          if (row.end == kCancel) d.Cancel();
          if (row.end == kCloseBox) d.Close();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.end == kOk ? 1 : 0);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(enabled, row.levelsEnabled);
    EXPECT_EQ(picture, row.picture);
    // The flag bits and DimPrintChoice are checked separately, because WriteBack stores them
    // separately. Level 5 still fits the four bits and comes back unchanged.
    EXPECT_EQ(StoredLevel(), row.after);
    EXPECT_EQ(S()->DimPrintChoice, row.after);
    EXPECT_TRUE(S()->SettingFlags & SettingsBit::Collate.mask) << "the other flags stay";
  }
}

// The graded layout: off takes the place of on, the two grades follow it, and the dialog grows
// by the row it gains.
TEST_F(TonerSave, TheGradedLayoutPutsOffFirstAndTheGradesBelow) {
  int onTop = 0, twoLevelHeight = 0;
  // The two-level pass must come first: it records the top of On and the window height that the
  // graded pass compares with.
  for (bool graded : {false, true}) {
    Shape(graded ? kGraded : kTwoLevels);
    WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
    StartWith(0, 0);
    D dialog(0);
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          // Tops are taken in the dialog's client coordinates, so the place where the window opens
          // does not matter.
          auto top = [&](int id) {
            RECT r{};
            BaseDlg::GetDlgItemClientRect(id, &r, d.Window());
            return static_cast<int>(r.top);
          };
          RECT window{};
          GetWindowRect(d.Window(), &window);
          if (!graded) {
            onTop = top(D::kOn);
            twoLevelHeight = window.bottom - window.top;
            EXPECT_FALSE(d.Visible(D::kSecond));
            EXPECT_FALSE(d.Visible(D::kThird));
          } else {
            EXPECT_FALSE(d.Visible(D::kOn));
            // Off has to land exactly on the place On had in the two-level layout, since it is
            // moved by the difference of the two tops.
            EXPECT_EQ(top(D::kOff), onTop);
            EXPECT_LT(top(D::kOff), top(D::kSecond));
            EXPECT_LT(top(D::kSecond), top(D::kThird));
            EXPECT_TRUE(d.Visible(D::kThird));
            EXPECT_GT(window.bottom - window.top, twoLevelHeight);
          }
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(dialog.Graded(), graded);
  }
}

TEST_F(TonerSave, Pictures) {
  struct Row {
    Kind kind;
    uint8_t level;
    const char* name;
  } rows[] = {{kTwoLevels, 1, "toner-save-mono.png"}, {kGraded, 2, "toner-save-graded.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Shape(row.kind);
    WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
    StartWith(row.level, 0);
    D dialog(row.level);
    // An empty answer means that the dialog matches its reference picture. Otherwise the text goes
    // into the failure message.
    EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                      std::string(REFERENCE_DIR) + "/" + row.name),
              "");
  }
}

// The colour sample printer in colour: the levels are not offered.
class TonerSaveColour : public TonerSave {
 protected:
  // Shape is not called for this printer, so its model record decides by itself which levels are
  // offered.
  const char16_t* Printer() const override { return testmachine::kColour; }
};

TEST_F(TonerSaveColour, Picture) {
  // Colour mode 1 is not a black-only mode, so BlackOnly answers false.
  StartWith(0, 1);
  D dialog(0);
  EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                    std::string(REFERENCE_DIR) + "/toner-save-colour.png"),
            "");
}

}  // namespace
