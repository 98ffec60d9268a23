// The custom print quality dialog opened by its own code on the sample printers and driven
// through the sheet driver, the kinds of model made by editing their records in memory: the
// resolution buttons a quality set offers and enables, their layout, the pictures, smoothing,
// what OK stores and that Cancel and the close box store nothing; its pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/customquality/QualityCustomDlg.h"
#include "printerdata/ModelRecordLayout.h"
#include "DialogPicture.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using Q = QUALITYCUSTOMDLG;
namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// Checks the custom quality dialog at two levels: its static mappings by direct calls, and the
// dialog itself opened modally through sheetdriver::RunDialog. There the first callable opens the
// dialog and returns its answer, while the second reads the controls, clicks and closes it. The
// fixture's model record, setup data and settings record are shared inputs, so they must be
// prepared before DoModal runs. Stored results are read from the settings record after the dialog
// has ended, and the picture tests compare the dialog with reference images.
TEST(CustomQualityNumbers, ModesAndResolutionPictures) {
  EXPECT_EQ(Q::ModeOf(1200, false), 0);
  EXPECT_EQ(Q::ModeOf(600, true), 1);
  EXPECT_EQ(Q::ModeOf(600, false), 2);
  EXPECT_EQ(Q::ModeOf(300, false), 3);
  EXPECT_EQ(Q::ModeOf(300, true), 2) << "a pair of no mode is 600 dpi";
  // In the mask, bit m stands for mode m, so 5 (1 + 4) enables modes 0 and 2. Each lookup is given
  // 7 as the previous picture, a value no other expectation uses, so a 7 coming back proves the
  // previous one was kept. This happens for mask 3 with mode 2, which the mask does not contain. A
  // mask with one mode differs: mask 4 answers 1138 even for mode 0.
  struct Row {
    uint16_t mask, mode;
    uint32_t picture;  // 7: the previous one stays
  } rows[] = {{0, 1, 7},    {4, 0, 1138},  {8, 3, 1138},  {3, 0, 2532},  {3, 1, 1139}, {3, 2, 7},     {5, 2, 1139},
              {6, 1, 169},  {7, 1, 1138},  {7, 2, 1139},  {9, 3, 1139},  {10, 1, 169}, {11, 1, 169},  {12, 2, 1138},
              {12, 0, 7},   {13, 2, 1138}, {14, 3, 1139}, {15, 0, 2532}, {15, 1, 169}, {15, 2, 1138}, {15, 3, 1139}};
  for (const Row& row : rows)
    EXPECT_EQ(Q::ResolutionPicture(row.mask, row.mode, 7), row.picture) << row.mask << " mode " << row.mode;
}

class CustomQuality : public BaseDialog {
 protected:
  // A typed view of the fixture's own record, not a copy: clearing the record also clears what
  // this pointer shows.
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  // Edits the printer's model record in place, so the call has to come before the dialog opens.
  // ASSERT_NE returns from the enclosing function, which is why this helper returns void.
  void SetClass(uint32_t colourClass, bool noSmoothing) {
    auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    ASSERT_NE(model, nullptr);
    // The old class is masked out before the new one is ORed in. Otherwise class 0 set after class
    // 4 would still read as 4, and the table below has just that sequence.
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) & ~(MB::ColourClassMask << MB::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | (colourClass << MB::ColourClassShift));
    rules::Put(model, MB::NoSmoothingChoice, noSmoothing);
  }
  // The top is taken relative to the dialog window, so values from separate openings can be
  // compared wherever the window appears on the screen.
  static int Top(sheetdriver::Driver& d, int id) {
    RECT r{};
    BaseDlg::GetDlgItemClientRect(id, &r, d.Window());
    return r.top;
  }
  // This is the outer height with frame and caption. The tests only compare heights with each
  // other, so the constant frame part cancels out.
  static int Height(sheetdriver::Driver& d) {
    RECT r{};
    GetWindowRect(d.Window(), &r);
    return r.bottom - r.top;
  }
};

TEST_F(CustomQuality, TheChosenModeAndSmoothingBecomeTheSelectedQuality) {
  enum End { kOk, kCancel, kCloseBox };
  struct Row {
    const char* what;
    Q::Row row;
    std::vector<uint16_t> modes;
    // For example 5 leaves out bit 3, so the row that asks for 300 dpi (mode 3) opens on button
    // 1695 instead of 1704.
    uint16_t enabled;
    uint32_t colourClass;
    uint8_t pdl;
    // Clicks made after the opening state has been read; null means none.
    std::function<void(sheetdriver::Driver&)> act;
    End end;
    int checked;  // resolution button at opening, 0 for none
    bool smoothingShown;
    // This and the two fields below are what the record must hold after OK. Rows that end
    // otherwise fill them with zeros, which are never compared.
    uint32_t resolution;
    bool twoBits;
    uint8_t smoothing;
  } rows[] = {
      {"OK without a change stores the row", {3, 600, false, 1}, {0, 1, 2, 3}, 15, 0, 3, nullptr, kOk, 1695, true, 600, false, 1},
      {"1200 dpi and smoothing off", {3, 600, false, 1}, {0, 1, 2, 3}, 15, 0, 3,
       [](sheetdriver::Driver& d) { d.Click(1694); d.Click(Q::kSmoothingOff); }, kOk, 1695, true, 1200, false, 0},
      {"600 dpi with two bits", {3, 300, false, 0}, {0, 1, 2, 3}, 15, 0, 3, [](sheetdriver::Driver& d) { d.Click(1696); },
       kOk, 1704, true, 600, true, 0},
      {"a mode the mask leaves out opens on 600 dpi", {3, 300, false, 0}, {0, 1, 2, 3}, 5, 0, 3, nullptr, kOk, 1695, true,
       600, false, 0},
      {"a class-4 model shows smoothing off and keeps the row's value", {3, 600, false, 1}, {0, 2}, 5, 4, 3, nullptr, kOk,
       1695, true, 600, false, 1},
      {"language 11 has no smoothing", {3, 600, false, 0}, {0, 2}, 5, 0, 11, nullptr, kOk, 1695, false, 600, false, 0},
      {"Cancel", {3, 600, false, 1}, {0, 1, 2, 3}, 15, 0, 3, [](sheetdriver::Driver& d) { d.Click(1694); }, kCancel, 1695,
       true, 0, false, 0},
      {"the close box", {3, 600, false, 1}, {0, 1, 2, 3}, 15, 0, 3, [](sheetdriver::Driver& d) { d.Click(1704); }, kCloseBox,
       1695, true, 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Set again for each row, because the edit to the model record outlasts the dialog.
    SetClass(row.colourClass, false);
    WriteField(pd.GetSetupData(), SetupField::PdlId, row.pdl);
    // A zeroed record makes a write visible: ResolutionX must still be 0 after Cancel. The quality
    // index is then set to 1, which differs from the custom row's 3, so both storing and not
    // storing can be told apart.
    record = {};
    S()->DefaultPrintQuality = 1;
    Q dialog(row.row, row.modes, row.enabled);
    // Starts at a value that is neither OK's 1 nor Cancel's 0, so a dialog that never ran cannot
    // pass as cancelled.
    INT_PTR answer = -1;
    int checked = 0;
    bool smoothingShown = false, smoothingOn = false;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          // The opening state has to be read before the row's clicks change it. If no button is
          // checked, the result stays 0.
          for (int id : Q::kModeButtons)
            if (d.Checked(id) == BST_CHECKED) checked = id;
          smoothingShown = d.Visible(Q::kSmoothingOn);
          smoothingOn = d.Checked(Q::kSmoothingOn) == BST_CHECKED;
          EXPECT_FALSE(d.Visible(Q::kTonerOn));
          if (row.act) row.act(d);
          if (row.end == kOk) d.Ok();
          if (row.end == kCancel) d.Cancel();
          if (row.end == kCloseBox) d.Close();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.end == kOk ? 1 : 0);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(smoothingShown, row.smoothingShown);
    // For class 4 the dialog must show smoothing off even when the row's value is 1, while the
    // stored value further down must still be 1. Display and stored value are separate here.
    EXPECT_EQ(smoothingOn, row.colourClass != 4 && row.row.smoothing == 1);
    if (row.end != kOk) {
      EXPECT_EQ(S()->DefaultPrintQuality, 1) << "nothing stored";
      EXPECT_EQ(S()->ResolutionX, 0u);
      // The remaining checks describe what OK writes, so rows ending in Cancel or the close box
      // stop here.
      continue;
    }
    EXPECT_EQ(S()->DefaultPrintQuality, 3) << "the custom quality is selected";
    EXPECT_EQ(S()->ResolutionX, row.resolution);
    EXPECT_EQ(S()->ResolutionY, row.resolution);
    // The bit depth is stored in two places, a settings bit and CustomResolutionFlag, and both
    // must agree. Smoothing is likewise kept as a bit and as a number.
    EXPECT_EQ(rules::On(S(), SB::ResolutionFine), row.twoBits);
    EXPECT_EQ(S()->CustomResolutionFlag, row.twoBits ? 1 : 0);
    EXPECT_EQ(rules::On(S(), SB::QualityFlag), row.smoothing == 1);
    EXPECT_EQ(S()->ResolutionEnhancement, row.smoothing);
  }
}

// The listed modes decide the layout: four rows, two rows with the others hidden (1200 and 300
// dpi: 300 dpi moves up to the second row), or no resolution group for a single mode.
TEST_F(CustomQuality, TheListedModesArrangeTheResolutionRows) {
  SetClass(0, false);
  WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
  // Measured in the four-mode pass and used by the later ones, so that row must stay first in the
  // table.
  int fullHeight = 0, secondRowTop = 0, smoothingTop = 0;
  struct Row {
    std::vector<uint16_t> modes;
    uint16_t enabled;
  } rows[] = {{{0, 1, 2, 3}, 15}, {{0, 3}, 9}, {{2}, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.modes.size());
    // The row asks for 1200 dpi, which is mode 0 and therefore button 1694 when that mode is
    // enabled.
    Q dialog({3, 1200, false, 0}, row.modes, row.enabled);
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          if (row.modes.size() == 4) {
            fullHeight = Height(d);
            secondRowTop = Top(d, 1696);
            smoothingTop = Top(d, Q::kSmoothingLabel);
            for (int id : Q::kModeButtons) EXPECT_TRUE(d.Visible(id) && d.Enabled(id));
          } else if (row.modes.size() == 2) {
            EXPECT_TRUE(d.Visible(1694));
            EXPECT_TRUE(d.Visible(1704));
            EXPECT_FALSE(d.Visible(1696));
            EXPECT_FALSE(d.Visible(1695));
            EXPECT_EQ(Top(d, 1704), secondRowTop);
            // How far the smoothing label moved up. If it went from 200 to 160, the window must
            // also be exactly 40 lower in height, or a gap or a cut-off edge would remain at the
            // bottom.
            const int twoRows = smoothingTop - Top(d, Q::kSmoothingLabel);
            EXPECT_GT(twoRows, 0);
            EXPECT_EQ(fullHeight - Height(d), twoRows) << "the dialog shrinks by the two rows";
            EXPECT_EQ(d.Checked(1694), BST_CHECKED);
          } else {
            for (int id : Q::kModeButtons) EXPECT_FALSE(d.Visible(id));
            EXPECT_FALSE(d.Visible(Q::kResolutionLabel));
            EXPECT_LT(Height(d), fullHeight);
            // Both tops come from the same opening: a hidden control keeps its rectangle, so the
            // label's place can still be measured.
            EXPECT_EQ(Top(d, Q::kSmoothingLabel), 0 + Top(d, Q::kResolutionLabel)) << "smoothing takes the group's place";
          }
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
  }
}

// An empty difference string means the dialog matches the reference image. Class and language are
// set explicitly because both influence whether and how smoothing is shown.
TEST_F(CustomQuality, Pictures) {
  SetClass(0, false);
  WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
  Q dialog({3, 600, false, 1}, {0, 1, 2, 3}, 15);
  EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                    std::string(REFERENCE_DIR) + "/custom-quality-mono.png"),
            "");
}

// Reuses the helpers above and changes only the printer that the fixture opens.
class CustomQualityColour : public CustomQuality {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
};

TEST_F(CustomQualityColour, Picture) {
  WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
  S()->ColorMode = 1;
  // Mask 6 (2 + 4) enables exactly the two listed modes, both 600 dpi, and the row without two
  // bits per pixel selects mode 2.
  Q dialog({3, 600, false, 1}, {1, 2}, 6);
  EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                    std::string(REFERENCE_DIR) + "/custom-quality-colour.png"),
            "");
}

}  // namespace
