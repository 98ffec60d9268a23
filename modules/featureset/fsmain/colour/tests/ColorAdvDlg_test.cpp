// The advanced colour dialog on the colour sample printer (a model that lists presets, in
// memory), run through the sheet driver: each field read as typed and kept in step with its
// slider, the sector hues' neighbour limits by engine, the pages, the presets' edits kept
// across a switch and stored after OK, Default, the picture button, Cancel leaving the record,
// the dialog opened from the colour adjustment dialog's Advanced button, and its pictures.
#include "colour/ColorAdvDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "ColourDialogFixture.h"
#include "colour/AdjustmentDlg.h"
#include "colour/ColourListStore.h"
#include "controlsets/RuleHelpers.h"
#include "platform/settings.h"
#include "platform/ui.h"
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
  ASSERT_TRUE(user.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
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

// The Default button's hot key by the dialog's language: Alt with the language's letter resets
// the shown page, the other letters do not; the key is system-wide (pressed on another thread),
// does nothing while the button is disabled or hidden, and is released when the dialog closes.
TEST_F(AdvancedColour, TheLanguagesHotKeyPressesDefault) {
  struct Row {
    uint16_t language;
    char key;
  } rows[] = {{0x0409, 'S'}, {0x0C0A, 'E'}, {0x0405, 'E'}, {0x0416, 'E'}, {0x0407, 'Z'}, {0x040C, 'S'}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.language);
    pd.uiLanguage = r.language;
    Adv one(1, 0);
    std::string afterOthers, afterKey, disabled, hidden, elsewhere;
    const auto lightness = [](sheetdriver::Driver& d) { return Utf8(d.Text(Adv::kLightnessField)); };
    const auto run = sheetdriver::RunDialog(
        [&] { (void)one.DoModal(nullptr, &record, &collection, nullptr); },
        [&](sheetdriver::Driver& d) {
          d.Paste(Adv::kLightnessField, u"4");
          for (char other : {'E', 'S', 'Z'})
            if (other != r.key) d.PressWithAlt(other);
          afterOthers = lightness(d);
          d.PressWithAlt(r.key);
          afterKey = lightness(d);
          HWND button = d.Control(Adv::kDefaultButton);
          d.Paste(Adv::kLightnessField, u"4");
          EnableWindow(button, FALSE);
          d.PressWithAlt(r.key);
          disabled = lightness(d);
          EnableWindow(button, TRUE);
          ShowWindow(button, SW_HIDE);
          d.PressWithAlt(r.key);
          hidden = lightness(d);
          ShowWindow(button, SW_SHOW);
          std::thread([&] { platform::UserKeyChord(MOD_ALT, static_cast<UINT>(r.key)); }).join();
          platform::PumpMessages();
          elsewhere = lightness(d);
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(afterOthers, "4");
    EXPECT_EQ(afterKey, "0.00");
    EXPECT_EQ(disabled, "4");
    EXPECT_EQ(hidden, "4");
    EXPECT_EQ(elsewhere, "0.00");
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_ALT, static_cast<UINT>(r.key))) << "released with the dialog";
    EXPECT_TRUE(UnregisterHotKey(nullptr, 1));
  }
}

// The graphs' geometry from the template's placeholders (the hue bar's 1815, the colour-balance
// bars' 1814 and the tops of the red and green fields), scaled from the design positions (252,
// 152; 252, 110, 185 wide; row height 25, gaps 2, 22, marker half-width 6) for a left-to-right
// layout: the hue bar and its strips, the rows, their markers and what a marker's x means.
struct Graphs {
  int L1 = 0, T1 = 0, W = 0, R = 0, C = 0, L2 = 0, T2 = 0, W2 = 0, G = 0, H = 0, D = 0;
  float X0 = 0, X1 = 0, HH = 0, by = 1, Y0b = 0, Y1b = 0, Bb = 0, Mb = 0, HB = 0;
  RECT preview{};
  int RowTop(int row) const { return T2 + D + row * (R + G); }
  int MarkerTop(int row) const { return static_cast<int>(static_cast<float>((R + G) * row + T2) + (R - H - by)); }
  int MarkerX(float value) const {
    return std::clamp(static_cast<int>(Y0b + (value + 10) / 20 * Bb), static_cast<int>(Y0b), static_cast<int>(Y1b));
  }
  float ValueAt(int x) const { return (static_cast<float>(x) - Mb) * 20 / Bb; }
};
Graphs GraphsOf(sheetdriver::Driver& d) {
  auto at = [&](int id) {
    RECT r{};
    GetWindowRect(d.Control(id), &r);
    MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT hue = at(1815), balance = at(1814), red = at(Adv::kRedField), green = at(Adv::kGreenField);
  Graphs g;
  g.preview = at(Adv::kPreviewControl);
  g.L1 = hue.left, g.T1 = hue.top;
  const float sx = g.L1 == 252 ? 1 : g.L1 / 252.0f, sy = g.T1 == 152 ? 1 : g.T1 / 152.0f;
  g.W = g.L1 == 252 ? 190 : static_cast<int>(190 * sx);
  g.R = static_cast<int>(25 * sy), g.C = static_cast<int>(2 * sy);
  const float B = static_cast<float>(g.W) - 4 * sx;
  g.X0 = static_cast<float>(g.L1 + 2), g.X1 = g.X0 + B - 1;
  g.L2 = balance.left, g.T2 = balance.top;
  g.W2 = g.L2 == 252 ? 185 : balance.right - balance.left;
  const float bx = g.L2 == 252 ? 1 : static_cast<float>(g.W2) / 185;
  g.by = g.T2 == 110 ? 1 : g.T2 / 110.0f;
  g.G = g.T2 == 110 ? 22 : (green.top - red.top) - g.R;
  g.H = static_cast<int>(6 * g.by), g.D = static_cast<int>(2 * g.by);
  g.Y0b = static_cast<float>(g.L2 + 8);
  g.Bb = static_cast<float>(g.W2 - g.H) - 10 * bx;
  g.Y1b = g.Y0b + g.Bb - 1, g.Mb = g.Y0b + g.Bb / 2;
  g.HH = static_cast<float>(g.R - g.C - g.H - 6), g.HB = static_cast<float>(g.R - g.D - g.H - 6);
  return g;
}

std::string Fixed2(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

// A colour-balance marker dragged along its bar sets the row's value, field and slider; past the
// bar's end it stops at 10 and the cursor at the dialog's edge; a press beside every marker
// drags nothing; the release frees the mouse and the cursor, and OK stores the dragged value.
TEST_F(AdvancedColour, ColourBalanceMarkersAreDragged) {
  std::string dragged, slider, clamped, besides, expected, expectedSlider;
  float expectedGreen = 0;
  HWND captureAfter = reinterpret_cast<HWND>(1);
  POINT releasedAt{}, corner{-1, -1};
  RECT clipAfter{};
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Click(Adv::kBalancePage);
    const Graphs g = GraphsOf(d);
    const int x = g.MarkerX(0), y = g.MarkerTop(1) + 3;
    d.Drag({x, y}, {x + 30, y + 5});
    expectedGreen = g.ValueAt(x + 30);
    expected = Fixed2(expectedGreen);
    expectedSlider = std::to_string(static_cast<int>((expectedGreen + 0.005f) * 100));
    dragged = Utf8(d.Text(Adv::kGreenField));
    slider = std::to_string(SliderAt(d, Adv::kGreenSlider));
    captureAfter = GetCapture();
    // The blue row: dragged past the bar's right end and out of the dialog, down to the right.
    // The cursor stops at the client area's corner, whose edges are inside, and is free after.
    RECT client{};
    GetClientRect(d.Window(), &client);
    d.Drag({x, g.MarkerTop(2) + g.H}, {client.right + 300, client.bottom + 200});
    clamped = Utf8(d.Text(Adv::kBlueField));
    GetCursorPos(&releasedAt);
    ScreenToClient(d.Window(), &releasedAt);
    corner = {client.right, client.bottom};
    GetClipCursor(&clipAfter);
    // Beside the red row's marker (its triangle is 3 wide one pixel under its apex).
    d.Drag({x + 2, g.MarkerTop(0) + 1}, {x + 60, g.MarkerTop(0) + 1});
    besides = Utf8(d.Text(Adv::kRedField));
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_NE(expected, "0.00");
  EXPECT_EQ(dragged, expected);
  EXPECT_EQ(slider, expectedSlider);
  EXPECT_EQ(captureAfter, nullptr);
  EXPECT_EQ(clamped, "10.00");
  EXPECT_EQ(releasedAt.x, corner.x);
  EXPECT_EQ(releasedAt.y, corner.y);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(EqualRect(&clipAfter, &screen));
  EXPECT_EQ(besides, "0.00");
  EXPECT_NEAR(ColorValuesOf(&Fields()).green, expectedGreen, 1e-4);
  EXPECT_EQ(ColorValuesOf(&Fields()).blue, 10.0f);
  EXPECT_EQ(ColorValuesOf(&Fields()).red, 0.0f);
}

// What each change asks to be repainted: the preview alone for lightness, the hue bar for the
// hue, the bar with its bracket strips (erased) for a new hue target, one colour-balance row
// (its marker strip erased) for a channel, every row for Default on the colour-balance page.
TEST_F(AdvancedColour, EachChangeRepaintsOnlyWhatItAffects) {
  using Rects = std::set<std::string>;
  struct Step {
    const char* what;
    std::function<void(sheetdriver::Driver&)> act;
    std::function<Rects(const Graphs&)> expected;
  };
  auto rect = [](LONG l, LONG t, LONG r, LONG b, bool erase) {
    return std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b) +
           (erase ? " erased" : "");
  };
  auto preview = [&](const Graphs& g) {
    return rect(g.preview.left, g.preview.top, g.preview.right, g.preview.bottom, false);
  };
  auto hueBar = [&](const Graphs& g) {
    return rect(static_cast<LONG>(g.X0), g.T1 + 2, static_cast<LONG>(g.X1), static_cast<LONG>(g.T1 + 2 + g.HH), false);
  };
  auto row = [&](const Graphs& g, int r) {
    const LONG top = g.RowTop(r), marker = g.MarkerTop(r);
    return Rects{rect(g.L2, marker, g.L2 + g.W2, marker + g.H + 2, true),
                 rect(static_cast<LONG>(g.Y0b), top, g.L2 + g.W2 - g.H - 4, static_cast<LONG>(top + g.HB + 4), false)};
  };
  const Step steps[] = {
      {"lightness slider step",
       [](sheetdriver::Driver& d) {
         SetFocus(d.Control(Adv::kLightnessSlider));
         d.Press(sheetdriver::Key::Right);
       },
       [&](const Graphs& g) { return Rects{preview(g)}; }},
      {"hue slider step",
       [](sheetdriver::Driver& d) {
         SetFocus(d.Control(Adv::kHueSlider));
         d.Press(sheetdriver::Key::Left);
       },
       [&](const Graphs& g) { return Rects{preview(g), hueBar(g)}; }},
      {"hue target red", [](sheetdriver::Driver& d) { d.Select(Adv::kTargetList, 1); },
       [&](const Graphs& g) {
         return Rects{preview(g), hueBar(g), rect(g.L1 - 1, g.T1 - 7, g.L1 + g.W, g.T1 + 2, true),
                      rect(g.L1 - 1, static_cast<LONG>(g.T1 + 2 + g.HH), g.L1 + g.W, g.T1 + g.R, true)};
       }},
      {"green typed", [](sheetdriver::Driver& d) { d.Paste(Adv::kGreenField, u"2"); },
       [&](const Graphs& g) {
         Rects r = row(g, 1);
         r.insert(preview(g));
         return r;
       }},
      {"Default on the colour-balance page", [](sheetdriver::Driver& d) { d.Click(Adv::kDefaultButton); },
       [&](const Graphs& g) {
         Rects r{preview(g)};
         for (int i = 0; i < 3; ++i) r.merge(row(g, i));
         return r;
       }},
  };
  const auto run = Run([&](sheetdriver::Driver& d) {
    const Graphs g = GraphsOf(d);
    Rects seen;
    platform::SetInvalidationRecorder([&](HWND window, const RECT* r, BOOL erase) {
      if (window == d.Window()) seen.insert(r ? rect(r->left, r->top, r->right, r->bottom, erase) : "all");
    });
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      if (std::string(step.what) == "green typed") {
        platform::SetInvalidationRecorder({});
        d.Click(Adv::kBalancePage);
        platform::SetInvalidationRecorder([&](HWND window, const RECT* r, BOOL erase) {
          if (window == d.Window()) seen.insert(r ? rect(r->left, r->top, r->right, r->bottom, erase) : "all");
        });
      }
      seen.clear();
      step.act(d);
      EXPECT_EQ(seen, step.expected(g));
    }
    platform::SetInvalidationRecorder({});
  });
  EXPECT_EQ(run.failures, "");
}

// The picture button shows the hand cursor (the other buttons the arrow); a help request on it
// makes the next click re-arm the cycling instead of cycling.
TEST_F(AdvancedColour, ThePictureButtonShowsTheHandAndAHelpRequestReArmsIt) {
  HCURSOR overPicture = nullptr, overOk = nullptr;
  const auto run = Run([&](sheetdriver::Driver& d) {
    platform::UserHover(d.Control(Adv::kPictureButton));
    overPicture = GetCursor();
    platform::UserHover(d.Control(IDOK));
    overOk = GetCursor();
    d.ContextHelp(Adv::kPictureButton);
    d.Click(Adv::kPictureButton);  // re-arms: sample kind 1 stays
    d.Click(Adv::kPictureButton);  // 1 -> 2
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(overPicture, LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(overOk, LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(Fields().ColorAdjListId, 2u) << "the sample kind after one cycle from 1";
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
