// The colour adjustment dialog on the colour sample printer, run through the sheet driver as a
// user runs it: the simple form's sliders, edit fields and spin buttons in step, the preset
// form's presets copied into the settings record as they are picked, OK keeping the choice and
// Cancel leaving the record as it was, and the pictures of both forms.
#include "colour/AdjustmentDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ColourDialogFixture.h"
#include "colour/ColourListStore.h"
#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

constexpr int kBrightnessEdit = 1102, kBrightnessSlider = 1022, kBrightnessSpin = 1817;
constexpr int kContrastEdit = 1061, kContrastSlider = 1024;
constexpr int kPresetList = 1690, kAdvanced = 1016, kReset = 3;
constexpr uint16_t kMonochromeMode = 2;

// The printer's four presets: 0 neutral, 1 lighter, 2 the hue turned, 3 the red channel raised.
CColorList StoredPresets() {
  CColorList list;
  ColorAdjustValues v[4];
  v[1].lightness = 4;
  v[2].hueRotation = 30;
  v[3].red = 5;
  const int32_t methods[4] = {3, 3, 3, 1};
  for (int32_t id = 0; id < 4; ++id) EXPECT_TRUE(list.Add(id, v[id], methods[id], 0, id % 3, CColorListEntry().curve));
  return list;
}

class Adjustment : public ColourDialog {
 protected:
  void SetUp() override {
    ColourDialog::SetUp();
    // The sample printer's model record, in memory, with colour class 2: it lists presets.
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t flags = modelrec::Value(model, modelrec::Model::FlagsB) &
                           ~(modelrec::ModelBit::ColourClassMask << modelrec::ModelBit::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | (2u << modelrec::ModelBit::ColourClassShift));
    ASSERT_TRUE(WriteColorList(pd, StoredPresets()));
  }
  sheetdriver::DialogOutcome Run(const std::function<void(sheetdriver::Driver&)>& user, CPanelDlg* panel = nullptr) {
    return sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection, panel); }, user);
  }
  AdjustmentDlg dialog;
  INT_PTR answer = -2;
};

TEST(AdjustmentSpin, StepsOtherThanOneLandOnTens) {
  struct Row {
    int32_t value, delta, expected;
  } rows[] = {{23, 1, 24},   {23, -1, 22},  {23, 5, 30},   {20, 5, 25},  {24, 5, 30},  {21, 5, 30},
              {-23, -5, -30}, {-20, -5, -25}, {23, 10, 30},  {25, 10, 40}, {20, 10, 30}, {-27, 10, -20},
              {24, 10, 30},  {13, 10, 20},  {-14, -10, -20}, {0, -5, -5}};
  for (const Row& r : rows)
    EXPECT_EQ(AdjustmentDlg::SpinStep(r.value, r.delta), r.expected) << r.value << " " << r.delta;
}

// Black and white printing: the simple form, whose edit field keeps its text valid and in step
// with its slider. Pasted texts arrive as one change, typed ones key by key.
TEST_F(Adjustment, TheSimpleFormKeepsEachFieldInStepWithItsSlider) {
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> act;
    const char* shown;
    int16_t value;
  };
  const Row rows[] = {
      {"typed 150", [](sheetdriver::Driver& d) { d.Type(kContrastEdit, u"150"); }, "100", 100},
      {"typed -1000", [](sheetdriver::Driver& d) { d.Type(kContrastEdit, u"-1000"); }, "-100", -100},
      {"pasted 1a", [](sheetdriver::Driver& d) { d.Paste(kContrastEdit, u"1a"); }, "20", 20},
      {"typed 1a", [](sheetdriver::Driver& d) { d.Type(kContrastEdit, u"1a"); }, "1", 1},
      {"pasted -", [](sheetdriver::Driver& d) { d.Paste(kContrastEdit, u"-"); }, "-", 20},
      {"pasted 7 and a blank", [](sheetdriver::Driver& d) { d.Paste(kContrastEdit, u"7 "); }, "7", 7},
      {"pasted 5 6", [](sheetdriver::Driver& d) { d.Paste(kContrastEdit, u"5 6"); }, "20", 20},
      {"emptied and left", [](sheetdriver::Driver& d) {
         d.Paste(kContrastEdit, u" ");
         d.Press(sheetdriver::Key::Tab);
       }, "20", 20},
      {"slider right", [](sheetdriver::Driver& d) {
         SetFocus(d.Control(kContrastSlider));
         d.Press(sheetdriver::Key::Right);
       }, "21", 21},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fields().ColorMode = kMonochromeMode;
    Fields().GrayscaleA = -10;
    Fields().GrayscaleB = 20;
    AdjustmentDlg one;
    std::string shown;
    int slider = -1;
    bool simple = false;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              simple = d.Visible(kContrastEdit) && !d.Visible(kPresetList);
                                              r.act(d);
                                              shown = Utf8(d.Text(kContrastEdit));
                                              slider = SliderAt(d, kContrastSlider);
                                              d.Ok();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_TRUE(simple);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(slider, r.value);
    EXPECT_EQ(Fields().GrayscaleB, r.value);
    EXPECT_EQ(Fields().GrayscaleA, -10);
  }
}

// The spin button steps its value and the reset button puts both to 0; OK stores them, Cancel
// stores nothing.
TEST_F(Adjustment, SpinResetOkAndCancelInTheSimpleForm) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Fields().ColorMode = kMonochromeMode;
    Fields().GrayscaleA = 23;
    Fields().GrayscaleB = -40;
    AdjustmentDlg one;
    std::string afterSpin, afterReset;
    int sliderAfterSpin = 0;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              d.Click(kBrightnessSpin);  // the lower half: one step down
                                              afterSpin = Utf8(d.Text(kBrightnessEdit));
                                              sliderAfterSpin = SliderAt(d, kBrightnessSlider);
                                              d.Click(kReset);
                                              afterReset = Utf8(d.Text(kBrightnessEdit)) + " " +
                                                           Utf8(d.Text(kContrastEdit));
                                              d.Click(kBrightnessSpin);
                                              ok ? d.Ok() : d.Cancel();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(afterSpin, "22");
    EXPECT_EQ(sliderAfterSpin, 22);
    EXPECT_EQ(afterReset, "0 0");
    EXPECT_EQ(Fields().GrayscaleA, ok ? -1 : 23);
    EXPECT_EQ(Fields().GrayscaleB, ok ? 0 : -40);
  }
}

// The preset form: each pick copies that preset into the record at once and the Advanced
// button follows it; OK keeps the last pick, Cancel puts back what the record held.
TEST_F(Adjustment, PresetsGoIntoTheRecordAsTheyArePicked) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Fields().ColorMode = 0;
    Fields().ColorAdj = 1;
    Fields().ColorAdjFlags = 0x1C3;  // bits above the method and hue target are kept
    const DriverSettingsFields before = Fields();
    AdjustmentDlg one;
    int opened = -1;
    bool simpleShown = true, advancedAtOne = false, advancedAtZero = true, advancedAtThree = false;
    float lightnessAtOne = 0;
    int32_t rotationAtTwo = 0;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              opened = d.Selection(kPresetList);
                                              simpleShown = d.Visible(kContrastEdit);
                                              advancedAtOne = d.Enabled(kAdvanced);
                                              lightnessAtOne = ColorValuesOf(&Fields()).lightness;
                                              d.Select(kPresetList, 2);
                                              rotationAtTwo = ColorValuesOf(&Fields()).hueRotation;
                                              d.Select(kPresetList, 0);
                                              advancedAtZero = d.Enabled(kAdvanced);
                                              d.Select(kPresetList, 3);
                                              advancedAtThree = d.Enabled(kAdvanced);
                                              ok ? d.Ok() : d.Cancel();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(simpleShown);
    EXPECT_TRUE(advancedAtOne);
    EXPECT_FALSE(advancedAtZero);
    EXPECT_TRUE(advancedAtThree);
    EXPECT_EQ(lightnessAtOne, 4.0f);
    EXPECT_EQ(rotationAtTwo, 30);
    if (ok) {
      EXPECT_EQ(Fields().ColorAdj, 3);
      EXPECT_EQ(Fields().ColorAdjFlags, 0x1C1u) << "method 1, hue target 0, the other bits kept";
      EXPECT_EQ(Fields().ColorAdjListId, 0u);
      EXPECT_EQ(ColorValuesOf(&Fields()).red, 5.0f);
    } else {
      EXPECT_EQ(std::memcmp(&before, &Fields(), sizeof before), 0) << "after 1 to 2 to 0 to 3, Cancel";
    }
  }
}

// Without a stored list the four presets are neutral and the record's values are reset to
// them; an id that is not in the list shows no selection, applies the first preset and stays.
TEST_F(Adjustment, NeutralPresetsWithoutAStoredListAndAnUnknownId) {
  const uint32_t none = 0;
  ASSERT_TRUE(pd.SetPrinterDataValue("JwColorListCheck", REG_DWORD, &none, sizeof none));
  Fields().ColorMode = 0;
  Fields().ColorAdj = 7;
  Fields().ColorAdjFlags = 1;
  Fields().ColorAdjListId = 1;
  Fields().ColorAdjValues[0] = 3;
  int selection = 0, count = 0;
  uint32_t flagsWhileOpen = 0, kindWhileOpen = 0;
  float valueWhileOpen = 1;
  const auto run = Run([&](sheetdriver::Driver& d) {
    selection = d.Selection(kPresetList);
    count = static_cast<int>(SendMessageW(d.Control(kPresetList), CB_GETCOUNT, 0, 0));
    flagsWhileOpen = Fields().ColorAdjFlags;
    kindWhileOpen = Fields().ColorAdjListId;
    valueWhileOpen = Fields().ColorAdjValues[0];
    d.Ok();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(selection, -1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(flagsWhileOpen, 3u);
  EXPECT_EQ(kindWhileOpen, 2u);
  EXPECT_EQ(valueWhileOpen, 0.0f);
  EXPECT_EQ(Fields().ColorAdj, 7);
  EXPECT_EQ(Fields().ColorAdjFlags, 3u);
}

// Other colour classes offer no presets: the preset part is hidden.
TEST_F(Adjustment, ColourClassesWithoutPresetsHideThePresetPart) {
  WriteField(pd.GetModelInfo(), modelrec::Model::FlagsB, uint32_t{1u << modelrec::ModelBit::ColourClassShift});
  Fields().ColorMode = 0;
  bool list = true, simple = true;
  const auto run = Run([&](sheetdriver::Driver& d) {
    list = d.Visible(kPresetList) || d.Visible(kAdvanced);
    simple = d.Visible(kContrastEdit);
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_FALSE(list);
  EXPECT_FALSE(simple);
}

// Each change after opening tells the panel that the settings no longer match the profile.
TEST_F(Adjustment, ChangesTellThePanel) {
  CPanelDlg panel(nullptr, &record, &collection);
  const char16_t marker[] = u"Office";
  ASSERT_TRUE(pd.SetPrinterDataValue("Qv_CurrProfileName", REG_SZ, marker, sizeof marker));
  Fields().ColorMode = 0;
  Fields().ColorAdj = 1;
  std::u16string beforeChange;
  const auto run = Run(
      [&](sheetdriver::Driver& d) {
        WCHAR name[32] = {};
        DWORD size = sizeof name;
        (void)pd.GetPrinterDataValue("Qv_CurrProfileName", name, &size);
        beforeChange = name;
        d.Select(kPresetList, 2);
        d.Ok();
      },
      &panel);
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(Utf8(beforeChange), "Office") << "opening is no change";
  WCHAR name[32] = {};
  DWORD size = sizeof name;
  ASSERT_TRUE(pd.GetPrinterDataValue("Qv_CurrProfileName", name, &size));
  EXPECT_NE(Utf8(name), "Office");
}

TEST_F(Adjustment, Pictures) {
  Fields().ColorMode = 0;
  Fields().ColorAdj = 2;
  auto run = Run([&](sheetdriver::Driver& d) {
    Picture(d, "colour-adjustment-presets.png");
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
  Fields().ColorMode = kMonochromeMode;
  Fields().GrayscaleA = 40;
  Fields().GrayscaleB = -30;
  AdjustmentDlg simple;
  run = sheetdriver::RunDialog([&] { (void)simple.DoModal(nullptr, &record, &collection, nullptr); },
                               [&](sheetdriver::Driver& d) {
                                 Picture(d, "colour-adjustment-simple.png");
                                 d.Cancel();
                               });
  EXPECT_EQ(run.failures, "");
}

}  // namespace
