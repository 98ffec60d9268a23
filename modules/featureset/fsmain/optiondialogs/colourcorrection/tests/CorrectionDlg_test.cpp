// The colour correction dialog and the ICM intent dialog opened by their own code and driven
// through the sheet driver, the colour classes made by editing the colour printer's model
// record in memory: the mode each opens with, the choices each class offers, the colour
// reproduction value of classes 4-6, what OK stores and that Cancel and the close box store
// nothing; their pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "BaseDlgFixture.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/colourcorrection/CorrectionDlg.h"
#include "printerdata/ModelRecordLayout.h"
#include "DialogPicture.h"
#include "sheetdriver.h"
#include "win/devmode.h"
#include "zotest.h"

namespace {

using C = CorrectionDlg;
namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// These are bit masks of the ColorCorrect word. The names kReproduction, kNone, kInk and kIcm also
// exist in CorrectionDlg as control ids, so the tests write C:: for a control and the bare name
// for a stored mode.
constexpr uint32_t kReproduction = SB::CorrectionDriver.mask, kNone = SB::CorrectionOff.mask;
constexpr uint32_t kInk = SB::CorrectionInkSimulation.mask, kIcm = SB::CorrectionSystem.mask;
// The four modes exclude each other in the stored word, but all four may be clear: monitor
// simulation is held in a flag of its own and leaves none of these bits set.
constexpr uint32_t kModes = kReproduction | kNone | kInk | kIcm;

class Correction : public BaseDialog {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
  // Rewrites the colour class inside the model record in memory, so it has to run before the
  // dialog is opened. A null record ends only this helper, because ASSERT_NE returns from the
  // function it stands in; the calling test goes on with the failure recorded.
  void SetClass(uint32_t colourClass) {
    auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    ASSERT_NE(model, nullptr);
    // The old class is cleared first and the other flag bits are kept. The new value is not
    // masked, so it must fit in ColourClassMask or it would spill into the neighbouring flags.
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) & ~(MB::ColourClassMask << MB::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | (colourClass << MB::ColourClassShift));
  }
  // A typed view of the fixture's record, not a copy: what a test writes here is what the dialog
  // gets through the record pointer.
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
};

// The stored state before and after a run, in the order mode, monitor, profile, ink, reproduction,
// intent, method. Profile and ink count from one while the list boxes count from zero, so picking
// row 5 of the profiles is stored as 6 and row 3 of the inks as 4.
struct Stored {
  uint32_t mode;
  bool monitor;
  uint16_t profile, ink, reproduction;
  int intent, method;
};

// Each row sets the stored state, opens the dialog, notes what it shows, acts, ends it one way and
// compares the state again. For Cancel and the close box the after state equals the before state,
// even where the dialog opened with another radio checked than the stored mode.
TEST_F(Correction, TheModeOpensFromTheSettingsAndOkStoresIt) {
  enum End { kOk, kCancel, kCloseBox };
  struct Row {
    const char* what;
    uint32_t colourClass;
    uint8_t pdl;
    uint16_t colourMode;
    Stored before;
    std::function<void(sheetdriver::Driver&)> act;
    End end;
    // The radio found checked on opening, before act clicks anything; it is not the final choice.
    int checked;  // 0: none
    std::set<int> shown;
    Stored after;
  } rows[] = {
      {"a preset in force shows as no correction", 1, 3, 1, {kReproduction, false, 1, 1, 0, 3, 1}, nullptr, kOk, C::kNone,
       {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kNone, false, 1, 1, 0, 3, 1}},
      {"and Cancel keeps the preset", 1, 3, 1, {kReproduction, false, 1, 1, 0, 3, 1}, nullptr, kCancel, C::kNone,
       {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kReproduction, false, 1, 1, 0, 3, 1}},
      {"ICM in a black-only colour mode checks nothing and stores the preset mode", 1, 3, 2, {kIcm, false, 1, 1, 0, 2, 2},
       nullptr, kOk, 0, {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kReproduction, false, 1, 1, 0, 2, 1}},
      {"an intent out of range opens and stores colorimetric", 1, 3, 1, {kIcm, false, 1, 1, 0, 4, 2}, nullptr, kOk, C::kIcm,
       {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kIcm, false, 1, 1, 0, 3, 2}},
      {"ICM with the contrast intent", 1, 3, 1, {kNone, false, 1, 1, 0, 3, 1},
       [](sheetdriver::Driver& d) { d.Click(C::kIcm); d.Click(C::kContrast); }, kOk, C::kNone,
       {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kIcm, false, 1, 1, 0, 2, 2}},
      {"monitor simulation with the custom profile", 1, 3, 1, {kNone, false, 1, 1, 0, 3, 1},
       [](sheetdriver::Driver& d) {
         d.Click(C::kMonitor);
         // Row 5 is the sixth and custom profile, the one for which the button that edits the
         // profile must be enabled.
         d.Select(C::kProfiles, 5);
         EXPECT_TRUE(d.Enabled(C::kCustomProfile));
       },
       kOk, C::kNone, {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {0, true, 6, 1, 0, 3, 1}},
      {"ink simulation in PCL XL", 1, 0, 1, {kNone, false, 1, 1, 0, 3, 1},
       [](sheetdriver::Driver& d) { d.Click(C::kInk); d.Select(C::kInks, 3); }, kOk, C::kNone,
       {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kInk, false, 1, 4, 0, 3, 1}},
      {"class 2: one monitor profile, no ink outside ZPDL", 2, 0, 1, {kNone, true, 4, 3, 0, 3, 1}, nullptr, kOk, C::kNone,
       {C::kIcm, C::kNone, C::kMonitor}, {kNone, true, 1, 1, 0, 3, 1}},
      {"class 3: no correction and ICM only", 3, 3, 1, {kNone, false, 1, 1, 0, 3, 1}, nullptr, kOk, C::kNone,
       {C::kIcm, C::kNone}, {kNone, false, 1, 1, 0, 3, 1}},
      {"class 5: ICM, no correction, ICM moves the reproduction value", 5, 3, 1, {kNone, false, 1, 1, 0, 3, 1},
       [](sheetdriver::Driver& d) { d.Click(C::kIcm); d.Click(C::kNone); d.Click(C::kIcm); }, kOk, C::kNone,
       {C::kIcm, C::kNone}, {kIcm, false, 1, 1, 21, 3, 2}},
      {"class 5: no correction stores 100", 5, 3, 1, {kIcm, false, 1, 1, 3, 3, 2}, [](sheetdriver::Driver& d) { d.Click(C::kNone); },
       kOk, C::kIcm, {C::kIcm, C::kNone}, {kNone, false, 1, 1, 100, 3, 1}},
      {"class 5: Cancel after ICM to no correction keeps everything", 5, 3, 1, {kIcm, false, 1, 1, 21, 3, 2},
       [](sheetdriver::Driver& d) { d.Click(C::kNone); }, kCancel, C::kIcm, {C::kIcm, C::kNone}, {kIcm, false, 1, 1, 21, 3, 2}},
      {"the close box", 1, 3, 1, {kNone, false, 1, 1, 0, 3, 1}, [](sheetdriver::Driver& d) { d.Click(C::kIcm); }, kCloseBox,
       C::kNone, {C::kIcm, C::kNone, C::kMonitor, C::kInk}, {kNone, false, 1, 1, 0, 3, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetClass(row.colourClass);
    WriteField(pd.GetSetupData(), SetupField::PdlId, row.pdl);
    S()->ColorMode = row.colourMode;
    // With all foreign bits set beforehand, a write-back that clears one of them is caught by the
    // check on ~kModes below.
    S()->ColorCorrect = ~kModes | row.before.mode;  // every bit the dialog does not own set
    rules::Put(S(), SB::MonitorSimulationOn, row.before.monitor);
    S()->ColorOption2 = row.before.profile;
    S()->ColorOption1 = row.before.ink;
    S()->ColorReprod = row.before.reproduction;
    // The intent and the method live in the DEVMODE and not in the driver's own record, so they
    // are set and checked separately.
    pd.GetDevMode()->dmICMIntent = static_cast<DWORD>(row.before.intent);
    pd.GetDevMode()->dmICMMethod = static_cast<DWORD>(row.before.method);
    C dialog;
    // Starts at the value DoModal gives when the template cannot be made, so a dialog that never
    // opened cannot pass for one that was cancelled with 0.
    INT_PTR answer = -1;
    int checked = 0;
    std::set<int> shown;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          // The preset radio is asked for as well although no row lists it as shown, so a row
          // fails if that radio ever becomes visible.
          for (int id : {C::kReproduction, C::kIcm, C::kNone, C::kMonitor, C::kInk}) {
            if (d.Checked(id) == BST_CHECKED) checked = id;
            if (d.Visible(id)) shown.insert(id);
          }
          EXPECT_FALSE(d.Visible(C::kReproductionButton));
          EXPECT_FALSE(d.Visible(C::kIcmButton));
          // Rows that only open and close the dialog carry nullptr here; calling an empty
          // std::function would throw.
          if (row.act) row.act(d);
          if (row.end == kOk) d.Ok();
          if (row.end == kCancel) d.Cancel();
          if (row.end == kCloseBox) d.Close();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.end == kOk ? 1 : 0);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(S()->ColorCorrect & kModes, row.after.mode);
    EXPECT_EQ(S()->ColorCorrect & ~kModes, ~kModes) << "the other bits of the word stay";
    EXPECT_EQ(rules::On(S(), SB::MonitorSimulationOn), row.after.monitor);
    EXPECT_EQ(S()->ColorOption2, row.after.profile);
    EXPECT_EQ(S()->ColorOption1, row.after.ink);
    EXPECT_EQ(S()->ColorReprod, row.after.reproduction);
    EXPECT_EQ(pd.GetDevMode()->dmICMIntent, static_cast<DWORD>(row.after.intent));
    EXPECT_EQ(pd.GetDevMode()->dmICMMethod, static_cast<DWORD>(row.after.method));
  }
}

// The lock takes away the choices but not the write-back: OK still stores the method and intent
// that belong to the mode the dialog opened with.
TEST_F(Correction, TheSecurityLockDisablesEveryChoice) {
  SetClass(1);
  WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
  rules::Put(pd.GetSetupData(), SetupUiFlag::LockSecurityEnable, true);
  S()->ColorCorrect = kIcm;
  // Intent 0 is below the three valid values 1 to 3, and the method contradicts the ICM mode. OK
  // must therefore store colorimetric (3) and the system method (2), which shows that both are
  // derived on opening and not copied through.
  pd.GetDevMode()->dmICMIntent = 0;
  pd.GetDevMode()->dmICMMethod = DMICMMETHOD_NONE;
  C dialog;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
      [&](sheetdriver::Driver& d) {
        for (int id : {C::kIcm, C::kColorimetric, C::kContrast, C::kSaturate, C::kNone, C::kMonitor, C::kProfiles, C::kInk,
                       C::kInks})
          EXPECT_FALSE(d.Enabled(id)) << id;
        d.Ok();
      });
  // The lock is taken off before the checks, so the setup data does not keep it after this test.
  rules::Put(pd.GetSetupData(), SetupUiFlag::LockSecurityEnable, false);
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(pd.GetDevMode()->dmICMMethod, static_cast<DWORD>(DMICMMETHOD_SYSTEM));
  EXPECT_EQ(pd.GetDevMode()->dmICMIntent, static_cast<DWORD>(DMICM_COLORIMETRIC));
}

TEST_F(Correction, TheIntentDialogStoresItsIntentOnOkOnly) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // Set again on each pass, because the OK pass leaves the saturate intent stored and the Cancel
    // pass has to start from contrast.
    pd.GetDevMode()->dmICMIntent = DMICM_CONTRAST;
    ICMSetting dialog;
    int checked = 0;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          // The intent dialog has a template of its own but uses the same ids for the three
          // radios, so the constants of CorrectionDlg serve here too.
          for (int id : {C::kColorimetric, C::kContrast, C::kSaturate})
            if (d.Checked(id) == BST_CHECKED) checked = id;
          // The pick differs from the intent the dialog opened with, so the stored value tells
          // whether the end of the dialog wrote it.
          d.Click(C::kSaturate);
          if (ok)
            d.Ok();
          else
            d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(checked, C::kContrast);
    EXPECT_EQ(pd.GetDevMode()->dmICMIntent, static_cast<DWORD>(ok ? DMICM_SATURATE : DMICM_CONTRAST));
  }
}

TEST_F(Correction, Pictures) {
  struct Row {
    uint32_t colourClass;
    const char* name;
  } rows[] = {{1, "correction-class1.png"}, {3, "correction-class3.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetClass(row.colourClass);
    WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
    S()->ColorMode = 1;
    S()->ColorCorrect = kIcm;
    C dialog;
    // The helper returns a text that describes the difference; an empty text means that the dialog
    // matches the reference picture.
    EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                      std::string(REFERENCE_DIR) + "/" + row.name),
              "");
  }
  ICMSetting icm;
  EXPECT_EQ(DialogPictureDifference([&] { (void)icm.DoModal(nullptr, &record, &collection, nullptr); },
                                    std::string(REFERENCE_DIR) + "/icm-intent.png"),
            "");
}

// The monochrome printer: its model has no colour class; the dialog shows what the template
// has.
class CorrectionMono : public Correction {
 protected:
  const char16_t* Printer() const override { return testmachine::kMono; }
};

// SetClass is not called here, so the model record keeps the value the monochrome printer brings.
TEST_F(CorrectionMono, Picture) {
  C dialog;
  EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                    std::string(REFERENCE_DIR) + "/correction-mono.png"),
            "");
}

}  // namespace
