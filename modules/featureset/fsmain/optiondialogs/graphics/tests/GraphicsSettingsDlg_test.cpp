// The graphics settings dialog opened by its own code on the sample printers and driven through
// the sheet driver, the kinds of model made by editing their records in memory: which groups
// each language and model offers, the pictures that follow the choices, what OK stores by
// language, that Cancel and the close box store nothing, and the halftone dialog it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "BaseDlgFixture.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/graphics/GraphicsSettingsDlg.h"
#include "optiondialogs/halftone/HalfToneDlg.h"
#include "printerdata/ModelRecordLayout.h"
#include "DialogPicture.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using G = GraphicsSettingsDlg;
namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// The model's graphics kind.
struct Kind {
  // The defaults are the model on which the language 3 rows find CIE, 24-bit and halftone, so a
  // row names just the fields that differ, as Kind{.colour = true} does.
  bool colour = false;
  // With 3 and language 3 the dialog shows CIE, 24-bit and halftone; the row with 2 expects them
  // hidden.
  uint32_t graphicsClass = 3;
  bool cie = true, image24 = true, colourMode = true, noOptimisationChoice = false, reduced = false;
};

// A test shapes the model record, writes the language into the setup data and fills the settings
// record before it opens the dialog, because the dialog takes its controls and values from these
// on opening. The small readers below then look at the record, not at the dialog, so after OK they
// show what was really stored.
class Graphics : public BaseDialog {
 protected:
  // Puts every listed bit, set or clear, because the rows of one test share the same model record
  // and a bit left from the row before would change the groups offered. It returns void so that
  // ASSERT_NE can be used in it.
  void Shape(const Kind& k) {
    auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    ASSERT_NE(model, nullptr);
    rules::Put(model, MB::ColourDevice, k.colour);
    rules::Put(model, MB::RejectCieColour, k.cie);
    rules::Put(model, MB::Image24Choice, k.image24);
    rules::Put(model, MB::InternalColourMode, k.colourMode);
    rules::Put(model, MB::NoImageOptimisationChoice, k.noOptimisationChoice);
    rules::Put(model, MB::ReducedGraphics, k.reduced);
    // The class is a field of several bits inside a word that holds other bits too. It has to be
    // cleared before the new class is ORed in: going from 3 to 2 without that would give 3 | 2 =
    // 3.
    const uint32_t code = ReadField(model, modelrec::Model::CodeWord) & ~(MB::GraphicsClassMask << MB::GraphicsClassShift);
    WriteField(model, modelrec::Model::CodeWord, code | (k.graphicsClass << MB::GraphicsClassShift));
  }
  // A view of the fixture's record, not a copy: what is written through it is what DoModal
  // receives.
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  // Negative, mirror, optimisation 0, hatch scale 1, internal colour mode 3 (out of range), CIE
  // rejection on, 24-bit on, PCL XL option 5 (out of range), and the tab's own bits 0 and 10.
  void Store() {
    // A plain assignment, so whatever the row before stored in this word is gone and the
    // optimisation field starts at 0.
    S()->ImageFlags = static_cast<uint16_t>(SB::ImageTextBlack.mask | SB::ImageReverse.mask | SB::ImageMirror.mask |
                                            SB::ImageCad.mask | (1u << SB::HatchScaleShift) | (3u << SB::CmykModeShift));
    // CIE rejection and 24-bit start on, so the language 11 row can tell a cleared value from one
    // that was never set.
    rules::Put(S(), SB::RejectCieColour, true);
    S()->Setting996 = 1;
    // Where the option is not chosen by the user, OK brings this 5 back as 0; the PCL XL row picks
    // option 3 and gets 3.
    S()->reserved1038 = 5;
  }
  uint16_t Optimisation() { return (S()->ImageFlags >> SB::ImageOptimisationShift) & SB::ImageOptimisationMask; }
  uint16_t Hatch() { return (S()->ImageFlags >> SB::HatchScaleShift) & SB::HatchScaleMask; }
  uint16_t ColourMode() { return (S()->ImageFlags >> SB::CmykModeShift) & SB::CmykModeMask; }
};

// What is shown and enabled is gathered while the dialog is open, and what is stored is read after
// DoModal has returned. A value from Store that the row's actions do not touch shows what opening
// and OK do to it by themselves: colour mode 3 becomes 0 in language 3 but stays 3 in languages 0
// and 11.
TEST_F(Graphics, EachLanguageOffersItsGroupsAndOkStoresThem) {
  struct Row {
    const char* what;
    Kind kind;
    uint8_t pdl;
    std::function<void(sheetdriver::Driver&)> act;
    std::set<int> shown;     // of the groups' main controls
    // A hidden control is not asked whether it is enabled, so this is a subset of shown.
    std::set<int> enabled;   // of the shown ones
    // An optimisation picture of 0 goes with the row where that group is hidden.
    uint32_t negMirrorPicture, optimisationPicture;  // before the actions
    bool negative, mirror;
    uint16_t optimisation, hatch, colourMode;
    bool cie, image24;
    uint16_t pclXl;
  } rows[] = {
      {"PCL XL: the image choices are the printer's; scale, 24-bit and PCL XL option are stored", Kind{}, 0,
       [](sheetdriver::Driver& d) {
         // Stored as hatch scale 2 in place of the 1 from Store.
         d.SelectText(G::kPattern, u"Medium");
         d.Click(G::kImage24Off);
         d.SelectText(G::kPclXl, u"Option 3");
       },
       {G::kNegative, G::kOptimisation1, G::kPattern, G::kCie, G::kImage24On, G::kPclXl, G::kHalftone},
       {G::kPattern, G::kImage24On, G::kPclXl}, G::kNegMirrorDisabledPicture, 4282, true, true, 0, 2, 3, true, false, 3},
      {"ZPDL: every group, the out-of-range values come back as the first entries", Kind{}, 3,
       [](sheetdriver::Driver& d) {
         // Store leaves the negative bit on, so one click turns it off. Mirror is not touched and
         // must stay on.
         d.Click(G::kNegative);
         // Moves the stored optimisation from 0 to 1.
         d.Click(G::kOptimisation1);
         d.Click(G::kCie);
       },
       {G::kNegative, G::kOptimisation1, G::kPattern, G::kCie, G::kImage24On, G::kPclXl, G::kHalftone},
       {G::kNegative, G::kOptimisation1, G::kPattern, G::kCie, G::kImage24On, G::kHalftone}, 1150, 1145, false, true, 1, 1,
       0, false, true, 0},
      {"ZPDL on a model without the optimisation choice", Kind{.noOptimisationChoice = true}, 3, nullptr,
       {G::kNegative, G::kPattern, G::kCie, G::kImage24On, G::kPclXl, G::kHalftone},
       {G::kNegative, G::kPattern, G::kCie, G::kImage24On, G::kHalftone}, 1150, 0, true, true, 1, 1, 0, true, true, 0},
      {"language 11: no CIE, 24-bit, PCL XL option or halftone; OK clears CIE and 24-bit", Kind{}, 11, nullptr,
       {G::kNegative, G::kOptimisation1, G::kPattern}, {G::kNegative, G::kOptimisation1, G::kPattern}, 1150, 1145, true,
       true, 0, 1, 3, false, false, 0},
      {"a colour model has no halftone button", Kind{.colour = true}, 3, nullptr,
       {G::kNegative, G::kOptimisation1, G::kPattern, G::kCie, G::kImage24On, G::kPclXl},
       {G::kNegative, G::kOptimisation1, G::kPattern, G::kCie, G::kImage24On}, 1150, 1145, true, true, 0, 1, 0, true, true, 0},
      {"a model of another class has neither CIE, 24-bit nor halftone", Kind{.graphicsClass = 2}, 3, nullptr,
       {G::kNegative, G::kOptimisation1, G::kPattern, G::kPclXl}, {G::kNegative, G::kOptimisation1, G::kPattern}, 1150, 1145,
       true, true, 0, 1, 0, true, true, 0},
  };
  // The rows share one model, setup data and settings record, so each pass sets up all three again
  // before opening.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Shape(row.kind);
    WriteField(pd.GetSetupData(), SetupField::PdlId, row.pdl);
    Store();
    G dialog;
    // A start value that OK does not return, so a DoModal that never ran is noticed.
    INT_PTR answer = -1;
    std::set<int> shown, enabled;
    uint32_t negMirror = 0, optimisation = 0;
    // The first function opens the modal dialog and comes back after it has closed; the second
    // plays the user while it is open. That is why everything the user side sees is kept in
    // variables outside it.
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          // The colour mode control is asked for as well although no row lists it as shown, so its
          // appearance in any row fails the test.
          for (int id : {G::kNegative, G::kOptimisation1, G::kPattern, G::kCie, G::kImage24On, G::kColourMode, G::kPclXl,
                         G::kHalftone}) {
            if (!d.Visible(id)) continue;
            shown.insert(id);
            if (d.Enabled(id)) enabled.insert(id);
          }
          // Both pictures are read before the row's actions, since they follow the choices and a
          // click on negative or optimisation could change them.
          negMirror = dialog.NegMirrorPicture();
          optimisation = dialog.OptimisationPicture();
          // A row without actions checks what opening the dialog and pressing OK store by
          // themselves.
          if (row.act) row.act(d);
          d.Ok();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(enabled, row.enabled);
    EXPECT_EQ(negMirror, row.negMirrorPicture);
    EXPECT_EQ(optimisation, row.optimisationPicture);
    EXPECT_EQ(rules::On(S(), SB::ImageReverse), row.negative);
    EXPECT_EQ(rules::On(S(), SB::ImageMirror), row.mirror);
    EXPECT_EQ(Optimisation(), row.optimisation);
    EXPECT_EQ(Hatch(), row.hatch);
    EXPECT_EQ(ColourMode(), row.colourMode);
    EXPECT_EQ(rules::On(S(), SB::RejectCieColour), row.cie);
    EXPECT_EQ(S()->Setting996, row.image24 ? 1 : 0);
    EXPECT_EQ(S()->reserved1038, row.pclXl);
    // These two bits lie in the same ImageFlags word as the fields the dialog stores, so a dialog
    // that wrote the word as a whole would lose them.
    EXPECT_TRUE(rules::On(S(), SB::ImageTextBlack) && rules::On(S(), SB::ImageCad)) << "the tab's bits stay";
  }
}

// The halftone dialog stores into the record with its own OK, and cancelling the outer dialog
// afterwards does not take that back. The test first checks that the halftone change arrived, then
// puts the halftone fields back and compares the rest of the record byte by byte.
TEST_F(Graphics, CancelKeepsTheRecordButNotWhatTheHalftoneDialogStored) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    Shape(Kind{});
    WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
    Store();
    // The default-screen box opens ticked, so a single click in the halftone dialog leaves a
    // visible change in the record.
    S()->HalftoneFlags = SB::HalftoneDefault.mask;
    // Taken after the last preparation, because the comparison at the end covers the whole record.
    DriverSettingsRecord before = record;
    G dialog;
    INT_PTR answer = -1;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          d.Click(G::kNegative);
          d.SelectText(G::kPattern, u"Fine");
          // Has to be set before the click on the halftone button: the dialog that click opens is
          // modal and needs its user already waiting.
          d.OnNextDialog([](sheetdriver::Driver& halftone) {
            halftone.Click(HalfToneDlg::kUseDefault);
            halftone.Ok();
          });
          d.Click(G::kHalftone);
          if (closeBox)
            d.Close();
          else
            d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(S()->HalftoneFlags & SB::HalftoneDefault.mask) << "the halftone dialog's OK stored its fields";
    // The whole word is put back, not just the default bit, because the halftone dialog's
    // WriteBack also sets the same-shape bit on a monochrome model and writes the four dot shapes.
    S()->HalftoneFlags = SB::HalftoneDefault.mask;
    // WriteBack stores the frequencies even when nobody typed one, raised to the unit's minimum: a
    // 0 per centimetre comes back as 20 tenths.
    std::memcpy(S()->ScreenSettings, reinterpret_cast<DriverSettingsFields*>(&before)->ScreenSettings, sizeof S()->ScreenSettings);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0) << "nothing else changed";
  }
}

// The same monochrome model in two languages, which differ in what is enabled. An empty result
// means that the picture matches its reference.
TEST_F(Graphics, Pictures) {
  struct Row {
    Kind kind;
    uint8_t pdl;
    const char* name;
  } rows[] = {{Kind{}, 3, "graphics-mono.png"}, {Kind{}, 0, "graphics-mono-pclxl.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Shape(row.kind);
    WriteField(pd.GetSetupData(), SetupField::PdlId, row.pdl);
    Store();
    G dialog;
    EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                      std::string(REFERENCE_DIR) + "/" + row.name),
              "");
  }
}

// Shape is not called here, so the picture shows the colour printer's own model record and not one
// edited in memory.
class GraphicsColour : public Graphics {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
};

TEST_F(GraphicsColour, Picture) {
  WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
  Store();
  G dialog;
  EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                    std::string(REFERENCE_DIR) + "/graphics-colour.png"),
            "");
}

}  // namespace
