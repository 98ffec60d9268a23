// The advanced colour dialog on the colour sample printer (a model that lists presets, in
// memory), run through the sheet driver: each field read as typed and kept in step with its
// slider, the sector hues' neighbour limits by engine, the pages, the presets' edits kept
// across a switch and stored after OK, Default, the picture button, Cancel leaving the record,
// the dialog opened from the colour adjustment dialog's Advanced button, and its pictures.
#include "colour/ColorAdvDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ColourDialogFixture.h"
#include "colour/AdjustmentDlg.h"
#include "colour/ColourListStore.h"
#include "controlsets/RuleHelpers.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

using Adv = CCOLORADVDLG2;

class AdvancedColour : public ColourDialog {
 protected:
  void SetUp() override {
    ColourDialog::SetUp();
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t flags = modelrec::Value(model, modelrec::Model::FlagsB) &
                           ~(modelrec::ModelBit::ColourClassMask << modelrec::ModelBit::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | (2u << modelrec::ModelBit::ColourClassShift));
    CColorList list;
    ColorAdjustValues second;
    second.lightness = 5;
    for (int32_t id = 0; id < 4; ++id) ASSERT_TRUE(list.Add(id, id == 2 ? second : ColorAdjustValues{}, 3, 0, 1, {}));
    ASSERT_TRUE(WriteColorList(pd, list));
    Fields().ColorMode = 0;
    Fields().ColorAdj = 1;
  }
  // Runs the dialog on preset 1; what the user does, then OK unless the function ended it.
  sheetdriver::DialogOutcome Run(const std::function<void(sheetdriver::Driver&)>& user) {
    return sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                  [&](sheetdriver::Driver& d) {
                                    user(d);
                                    if (d.Open()) d.Ok();
                                  });
  }
  CColorList Stored() {
    CColorList list;
    EXPECT_TRUE(ReadColorList(pd, list));
    return list;
  }
  Adv dialog{1, 0};
  INT_PTR answer = -2;
};

// A text pasted into a field (one change): what the field shows and the value OK stores.
TEST_F(AdvancedColour, FieldsAreReadAsTypedAndClampedToTheirLimits) {
  struct Row {
    int field;
    const char16_t* text;
    const char* shown;
    float ColorAdjustValues::*value;
    float stored;
  };
  const Row rows[] = {
      {Adv::kLightnessField, u"12", "10.00", &ColorAdjustValues::lightness, 10},
      {Adv::kLightnessField, u"-12", "-10.00", &ColorAdjustValues::lightness, -10},
      {Adv::kLightnessField, u"2.5", "2.5", &ColorAdjustValues::lightness, 2.5f},
      {Adv::kContrastField, u"-", "-", &ColorAdjustValues::contrast, 0},
      {Adv::kSaturationField, u"1.2.3", "0.00", &ColorAdjustValues::saturation, 0},
      {Adv::kSaturationField, u"1-2", "0.00", &ColorAdjustValues::saturation, 0},
      {Adv::kSaturationField, u"x", "0.00", &ColorAdjustValues::saturation, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(r.text));
    Adv one(1, 0);
    std::string shown;
    int slider = 0;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              d.Paste(r.field, r.text);
                                              shown = Utf8(d.Text(r.field));
                                              slider = SliderAt(d, r.field == Adv::kLightnessField ? Adv::kLightnessSlider
                                                                   : r.field == Adv::kContrastField ? Adv::kContrastSlider
                                                                                                    : Adv::kSaturationSlider);
                                              d.Ok();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(slider, Adv::Position(r.stored));
    EXPECT_EQ(ColorValuesOf(&Fields()).*r.value, r.stored);
  }
}

// The colour-balance page: 10 is the limit itself (rewritten), 9.999 is taken as typed; the
// method stored is the page's.
TEST_F(AdvancedColour, TheColourBalancePage) {
  bool balanceShown = false, hueHidden = false;
  std::string red, green;
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Click(Adv::kBalancePage);
    balanceShown = d.Visible(Adv::kRedField) && d.Visible(Adv::kBlueSlider);
    hueHidden = !d.Visible(Adv::kHueField) && !d.Visible(Adv::kLightnessSlider);
    d.Paste(Adv::kRedField, u"10");
    d.Paste(Adv::kGreenField, u"9.999");
    red = Utf8(d.Text(Adv::kRedField));
    green = Utf8(d.Text(Adv::kGreenField));
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_TRUE(balanceShown);
  EXPECT_TRUE(hueHidden);
  EXPECT_EQ(red, "10.00");
  EXPECT_EQ(green, "9.999");
  EXPECT_EQ(Fields().ColorAdjFlags & 3u, 1u);
  EXPECT_EQ(ColorValuesOf(&Fields()).red, 10.0f);
  EXPECT_EQ(ColorValuesOf(&Fields()).green, 9.999f);
}

// The hue field for all colours is an integer of -180 to 180 (a point is invalid: the last
// accepted value comes back). Each OK stores the preset the next row opens with.
TEST_F(AdvancedColour, TheHueRotation) {
  struct Row {
    const char16_t* text;
    const char* shown;
    int32_t rotation;
  } rows[] = {{u"4.5", "0", 0}, {u"200", "180", 180}, {u"-180", "-180", -180}, {u"45", "45", 45}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    Adv one(1, 0);
    std::string shown;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              d.Paste(Adv::kHueField, r.text);
                                              shown = Utf8(d.Text(Adv::kHueField));
                                              d.Ok();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(ColorValuesOf(&Fields()).hueRotation, r.rotation);
    EXPECT_FLOAT_EQ(Fields().ColorAdjHue, static_cast<float>(r.rotation));
  }
}

// A sector's hue on the older engine is stored negated and bounds its neighbours: red at 3
// keeps yellow above -7, red at -4 keeps magenta below 6, and 15 is red's own limit 10.
TEST_F(AdvancedColour, SectorHuesAndTheirNeighbourLimits) {
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "newer engine" : "older engine");
    rules::Put(pd.GetModelInfo(), modelrec::ModelBit::NewerColourEngine, newer);
    Adv one(1, 0);
    float yellowMinAtThree = 0, magentaMaxAtMinusFour = 0, yellowMinAtMinusFour = 0, yellowMinAtFifteen = 0;
    float storedAtThree = 0;
    std::string shownAtFifteen;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              d.Select(Adv::kTargetList, 1);  // red
                                              d.Paste(Adv::kHueField, u"3");
                                              storedAtThree = one.Working().sectorHue[0];
                                              yellowMinAtThree = one.SectorMin(2);
                                              d.Paste(Adv::kHueField, u"-4");
                                              magentaMaxAtMinusFour = one.SectorMax(6);
                                              yellowMinAtMinusFour = one.SectorMin(2);
                                              d.Paste(Adv::kHueField, u"15");
                                              shownAtFifteen = Utf8(d.Text(Adv::kHueField));
                                              yellowMinAtFifteen = one.SectorMin(2);
                                              d.Ok();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(storedAtThree, newer ? 3.0f : -3.0f);
    EXPECT_EQ(yellowMinAtThree, newer ? -1000.0f : -700.0f);
    EXPECT_EQ(magentaMaxAtMinusFour, newer ? 1000.0f : 600.0f);
    EXPECT_EQ(yellowMinAtMinusFour, -1000.0f);
    EXPECT_EQ(shownAtFifteen, "10.00");
    EXPECT_EQ(yellowMinAtFifteen, newer ? -1000.0f : 0.0f);
    EXPECT_EQ(ColorValuesOf(&Fields()).sectorHue[0], newer ? 10.0f : -10.0f);
    EXPECT_EQ((Fields().ColorAdjFlags >> 2) & 7u, 1u) << "the hue target red";
  }
}

// A slider move writes its field; the hue slider for all colours clears every sector hue.
TEST_F(AdvancedColour, SlidersWriteTheirFields) {
  std::string lightness, hue;
  const auto run = Run([&](sheetdriver::Driver& d) {
    SetFocus(d.Control(Adv::kLightnessSlider));
    d.Press(sheetdriver::Key::Right);
    lightness = Utf8(d.Text(Adv::kLightnessField));
    SetFocus(d.Control(Adv::kHueSlider));
    d.Press(sheetdriver::Key::Left);
    hue = Utf8(d.Text(Adv::kHueField));
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(lightness, "0.01");
  EXPECT_EQ(hue, "-1");
  EXPECT_FLOAT_EQ(ColorValuesOf(&Fields()).lightness, 0.01f);
  EXPECT_EQ(ColorValuesOf(&Fields()).hueRotation, -1);
}

// The edits of each preset visited stay; OK stores them all and the record names the preset
// edited last. Cancel after a switch leaves the record as it was.
TEST_F(AdvancedColour, PresetEditsAreKeptAcrossASwitchAndStoredAfterOk) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    ASSERT_TRUE(WriteColorList(pd, [] {
      CColorList list;
      ColorAdjustValues second;
      second.lightness = 5;
      for (int32_t id = 0; id < 4; ++id) EXPECT_TRUE(list.Add(id, id == 2 ? second : ColorAdjustValues{}, 3, 0, 1, {}));
      return list;
    }()));
    Fields().ColorAdj = 1;
    const DriverSettingsFields before = Fields();
    Adv one(1, 0);
    std::string secondShown, firstAgain;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              d.Paste(Adv::kLightnessField, u"2");
                                              d.Select(Adv::kPresetList, 1);
                                              secondShown = Utf8(d.Text(Adv::kLightnessField));
                                              d.Paste(Adv::kContrastField, u"-3");
                                              d.Select(Adv::kPresetList, 0);
                                              firstAgain = Utf8(d.Text(Adv::kLightnessField));
                                              d.Select(Adv::kPresetList, 2);
                                              ok ? d.Ok() : d.Cancel();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(secondShown, "5.00");
    EXPECT_EQ(firstAgain, "2.00");
    CColorList stored = Stored();
    CColorListEntry e;
    ASSERT_TRUE(stored.Find(1) && stored.GetCurrent(e));
    EXPECT_EQ(e.values.lightness, ok ? 2.0f : 0.0f);
    ASSERT_TRUE(stored.Find(2) && stored.GetCurrent(e));
    EXPECT_EQ(e.values.contrast, ok ? -3.0f : 0.0f);
    EXPECT_EQ(stored.GetCount(), 4);
    if (ok) {
      EXPECT_EQ(Fields().ColorAdj, 3);
    } else {
      EXPECT_EQ(std::memcmp(&before, &Fields(), sizeof before), 0);
    }
  }
}

// Default on the hue page puts every hue value and lightness, contrast and saturation to 0,
// also when the hue values are 0 already; three clicks on the picture button come back to
// the first sample picture.
TEST_F(AdvancedColour, DefaultAndThePictureButton) {
  std::string lightness;
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Paste(Adv::kLightnessField, u"4");
    d.Paste(Adv::kSaturationField, u"-1");
    d.Click(Adv::kDefaultButton);
    lightness = Utf8(d.Text(Adv::kLightnessField));
    d.Click(Adv::kPictureButton);
    d.Click(Adv::kPictureButton);
    d.Click(Adv::kPictureButton);
    d.Click(Adv::kPictureButton);
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(lightness, "0.00");
  EXPECT_EQ(ColorValuesOf(&Fields()).saturation, 0.0f);
  EXPECT_EQ(Fields().ColorAdjListId, 2u) << "sample kind 1, then 2, 0, 1, 2";
}

// The colour adjustment dialog's Advanced button opens the dialog on the selected preset; what
// it stores is read back and kept when the adjustment dialog is confirmed.
TEST_F(AdvancedColour, OpenedFromTheColourAdjustmentDialog) {
  Fields().ColorAdj = 2;
  AdjustmentDlg adjustment;
  std::string opened;
  const auto run = sheetdriver::RunDialog(
      [&] { (void)adjustment.DoModal(nullptr, &record, &collection, nullptr); },
      [&](sheetdriver::Driver& d) {
        d.OnNextDialog([&](sheetdriver::Driver& advanced) {
          opened = Utf8(advanced.Text(Adv::kLightnessField));
          advanced.Paste(Adv::kLightnessField, u"-6");
          advanced.Ok();
        });
        d.Click(AdjustmentDlg::kAdvancedButton);
        d.Ok();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(opened, "5.00");
  EXPECT_EQ(Fields().ColorAdj, 2);
  EXPECT_EQ(ColorValuesOf(&Fields()).lightness, -6.0f);
  CColorList stored = Stored();
  CColorListEntry e;
  ASSERT_TRUE(stored.Find(2) && stored.GetCurrent(e));
  EXPECT_EQ(e.values.lightness, -6.0f);
}

// A user who may not change the printer keeps the presets in the user's own values; the
// printer's list stays as it was.
TEST_F(AdvancedColour, AUserWhoMayNotChangeThePrinterStoresTheirOwnPresets) {
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"clerk", false);
  CPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, samplemachine::kColour, kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(user.IsPrinterDataWriteProtected());
  WCHAR text[8];
  user.LoadString(915, text, 8, nullptr, false);
  WriteField(user.GetModelInfo(), modelrec::Model::FlagsB, modelrec::Value(pd.GetModelInfo(), modelrec::Model::FlagsB));
  CCtrlSetCollectionBase users;
  users.SetPrinterData(&user);
  Adv one(1, 0);
  const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &users, nullptr); },
                                          [&](sheetdriver::Driver& d) {
                                            d.Paste(Adv::kSaturationField, u"7");
                                            d.Ok();
                                          });
  EXPECT_EQ(run.failures, "");
  CColorList own;
  ASSERT_TRUE(ReadColorList(user, own));
  CColorListEntry e;
  ASSERT_TRUE(own.Find(1) && own.GetCurrent(e));
  EXPECT_EQ(e.values.saturation, 7.0f);
  uint32_t count = 0, size = sizeof count;
  EXPECT_TRUE(user.GetUserValue("JwColorListLength", &count, &size));
  EXPECT_EQ(count, 4u);
  platform::SetCurrentUser(owner, ownerIsAdministrator);
  CColorList printers = Stored();
  ASSERT_TRUE(printers.Find(1) && printers.GetCurrent(e));
  EXPECT_EQ(e.values.saturation, 0.0f);
}

// Languages whose texts need room: the hue target list wider for Greek (12) and Russian (20),
// the Default button grown to the left for Bulgarian (20) and Lithuanian (85).
TEST_F(AdvancedColour, LanguagesAdjustTheLayout) {
  struct Row {
    uint16_t language;
    int wider, leftward;
  } rows[] = {{0x0409, 0, 0}, {0x0408, 12, 0}, {0x0419, 20, 0}, {0x0402, 0, 20}, {0x0427, 0, 85}};
  auto measure = [this](uint16_t language) {
    pd.uiLanguage = language;
    Adv one(1, 0);
    RECT list{}, button{};
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              GetWindowRect(d.Control(Adv::kTargetList), &list);
                                              GetWindowRect(d.Control(Adv::kDefaultButton), &button);
                                              d.Cancel();
                                            });
    EXPECT_EQ(run.failures, "");
    return std::pair<RECT, RECT>{list, button};
  };
  const auto english = measure(0x0409);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.language);
    const auto [list, button] = measure(r.language);
    EXPECT_EQ(list.right - list.left, english.first.right - english.first.left + r.wider);
    EXPECT_EQ(button.left, english.second.left - r.leftward);
    EXPECT_EQ(button.right, english.second.right);
  }
}

TEST_F(AdvancedColour, Pictures) {
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Paste(Adv::kLightnessField, u"3");
    Picture(d, "advanced-colour-hue.png");
    d.Click(Adv::kBalancePage);
    d.Paste(Adv::kRedField, u"6");
    Picture(d, "advanced-colour-balance.png");
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
}

}  // namespace
