// The halftone screen dialog opened by its own code on the sample printers and driven through
// the sheet driver: the screens opened from the stored tenths, typed and stepped values, the
// unit's minimum, the printer's default screen, what OK stores and that Cancel and the close
// box store nothing; its pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BaseDlgFixture.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/halftone/HalfToneDlg.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using H = HalfToneDlg;
namespace SB = SettingsBit;

// The tests fill the record with Store, play the user through Run and read the record back with
// the small readers. The base printer is monochrome, so one shape serves all screens here;
// HalftoneColour runs the same helpers on a colour printer.
class Halftone : public BaseDialog {
 protected:
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  // Screens of their own, per centimetre, frequencies 15, 653, 250, 300 tenths, angles 2700,
  // 450, 0, 3599, dot shapes 1, 2, 0, 1.
  void Store() {
    // A plain assignment, so the default and same-shape bits are clear whatever an earlier run
    // stored. The shapes stand four bits apart, screen 0 first.
    S()->HalftoneFlags = SB::HalftoneAccurate.mask | (1u << 4) | (2u << 8) | (0u << 12) | (1u << 16);
    // Frequency and angle in turn. The first frequency, 15, lies below the 20 that the dialog
    // allows per centimetre, and 3599 is an angle shown as -0.1.
    const uint16_t screens[8] = {15, 2700, 653, 450, 250, 0, 300, 3599};
    for (int i = 0; i < 8; ++i) S()->ScreenSettings[i] = screens[i];
  }
  uint16_t Frequency(int screen) { return S()->ScreenSettings[2 * screen]; }
  uint16_t Angle(int screen) { return S()->ScreenSettings[2 * screen + 1]; }
  uint32_t Shape(int screen) { return (S()->HalftoneFlags >> (SB::HalftoneSpotShift + 4 * screen)) & SB::HalftoneSpotMask; }
  // Opens a new dialog on the shared record with neither parent nor panel, lets user act in it and
  // returns DoModal's answer: 1 after OK, 0 after Cancel or the close box. The record keeps what
  // was stored, so a second run goes on from the first.
  INT_PTR Run(const std::function<void(sheetdriver::Driver&)>& user) {
    H dialog;
    INT_PTR answer = -1;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection, nullptr); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
};

TEST_F(Halftone, OpensFromTheStoredTenthsAndOkStoresThemBack) {
  Store();
  std::u16string frequency, angle, unit;
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              frequency = d.Text(H::kFrequency);
              angle = d.Text(H::kAngle);
              unit = d.SelectionText(H::kUnit);
              EXPECT_EQ(d.Checked(H::kAccurate), BST_CHECKED);
              EXPECT_FALSE(d.Enabled(H::kScreens)) << "one screen on the monochrome printer";
              EXPECT_FALSE(d.Visible(H::kSameShape));
              d.Ok();
            }),
            1);
  // The stored 15 tenths are 1.5, which the dialog raises to 2.0 per centimetre on opening.
  EXPECT_EQ(frequency, u"2.0") << "below the unit's minimum";
  // 2700 tenths are 270.0 degrees, shown as 270 - 360.
  EXPECT_EQ(angle, u"-90.0");
  EXPECT_EQ(unit, u"centimetre");
  // The raised value is stored although the user typed nothing.
  EXPECT_EQ(Frequency(0), 20);
  EXPECT_EQ(Angle(0), 2700);
  EXPECT_EQ(Frequency(1), 653);
  // Goes through -0.1 and back to 359.9 degrees without losing a tenth.
  EXPECT_EQ(Angle(3), 3599);
  EXPECT_TRUE(S()->HalftoneFlags & SB::HalftoneAccurate.mask);
  // Store left this bit clear; the dialog forces it on when the screens are not offered.
  EXPECT_TRUE(S()->HalftoneFlags & SB::HalftoneSameShape.mask) << "one shape for all screens on a monochrome printer";
}

// Each row starts from Store's screens, acts on screen 0 and compares both the text on the screen
// before OK and the word stored after it. The two can differ: a "1" still being typed is shown as
// it is but stored as 20.
TEST_F(Halftone, TypedAndSteppedValues) {
  struct Row {
    const char* what;
    std::function<void(sheetdriver::Driver&)> act;
    std::u16string shownFrequency, shownAngle;
    uint16_t frequency, angle;  // screen 0 after OK
  } rows[] = {
      {"a frequency typed and left", [](sheetdriver::Driver& d) { d.Type(H::kFrequency, u"65.3"); d.Press(sheetdriver::Key::Tab); },
       u"65.3", u"-90.0", 653, 2700},
      {"a frequency too high is clamped on leaving",
       [](sheetdriver::Driver& d) { d.Type(H::kFrequency, u"5000"); d.Press(sheetdriver::Key::Tab); }, u"999.9", u"-90.0",
       9999, 2700},
      {"a value still being typed is stored clamped", [](sheetdriver::Driver& d) { d.Type(H::kFrequency, u"1"); }, u"1",
       u"-90.0", 20, 2700},
      {"a second point puts the last valid text back", [](sheetdriver::Driver& d) { d.Type(H::kFrequency, u"12.3."); },
       u"2.0", u"-90.0", 20, 2700},
      {"a minus sign is no frequency", [](sheetdriver::Driver& d) { d.Type(H::kFrequency, u"-"); }, u"2.0", u"-90.0", 20, 2700},
      {"a minus sign alone in the angle waits, then the last valid text comes back",
       [](sheetdriver::Driver& d) { d.Type(H::kAngle, u"-"); d.Press(sheetdriver::Key::Tab); }, u"2.0", u"-90.0", 20, 2700},
      {"a negative angle typed", [](sheetdriver::Driver& d) { d.Type(H::kAngle, u"-0.1"); d.Press(sheetdriver::Key::Tab); },
       u"2.0", u"-0.1", 20, 3599},
      {"an angle beyond 180 is clamped", [](sheetdriver::Driver& d) { d.Type(H::kAngle, u"-500"); d.Press(sheetdriver::Key::Tab); },
       u"2.0", u"-180.0", 20, 1800},
      {"the up arrow steps a tenth", [](sheetdriver::Driver& d) { d.Click(H::kAngle); d.Press(sheetdriver::Key::Up); },
       u"2.0", u"-89.9", 20, 2701},
      {"per inch raises the frequency to 3.0", [](sheetdriver::Driver& d) { d.SelectText(H::kUnit, u"inch"); }, u"3.0",
       u"-90.0", 30, 2700},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Needed for each row, since the OK of the row before has changed the record.
    Store();
    std::u16string frequency, angle;
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                row.act(d);
                // Read before OK, while the dialog's window still exists.
                frequency = d.Text(H::kFrequency);
                angle = d.Text(H::kAngle);
                d.Ok();
              }),
              1);
    EXPECT_EQ(frequency, row.shownFrequency);
    EXPECT_EQ(angle, row.shownAngle);
    EXPECT_EQ(Frequency(0), row.frequency);
    EXPECT_EQ(Angle(0), row.angle);
    // Screen 1 is not shown in these runs, yet OK writes all four screens, so its value has to
    // come through unchanged.
    EXPECT_EQ(Frequency(1), 653) << "other screens keep their values";
  }
}

// The stored shapes are 1, 2, 0 and 1. Choosing the line screen, value 2, while screen 0 is shown
// must overwrite all of them.
TEST_F(Halftone, ADotShapeGoesToAllScreensOfAMonochromePrinter) {
  Store();
  Run([&](sheetdriver::Driver& d) {
    EXPECT_EQ(d.SelectionText(H::kShape), u"Euclidean dot");
    d.SelectText(H::kShape, u"Line screen");
    d.Ok();
  });
  for (int screen = 0; screen < 4; ++screen) EXPECT_EQ(Shape(screen), 2u) << screen;
}

TEST_F(Halftone, ThePrintersDefaultScreenDisablesTheScreenAndClearsAccurateScreens) {
  Store();
  // After Store, which assigns the whole flags word and would clear the bit again.
  rules::Put(S(), SB::HalftoneDefault, true);
  Run([&](sheetdriver::Driver& d) {
    for (int id : {H::kFrequency, H::kAngle, H::kUnit, H::kShape, H::kAccurate, H::kFrequencySpin}) EXPECT_FALSE(d.Enabled(id)) << id;
    EXPECT_EQ(d.Checked(H::kAccurate), BST_UNCHECKED);
    d.Ok();
  });
  EXPECT_TRUE(S()->HalftoneFlags & SB::HalftoneDefault.mask);
  EXPECT_FALSE(S()->HalftoneFlags & SB::HalftoneAccurate.mask);
  // Unticked, the screen is offered again.
  Run([&](sheetdriver::Driver& d) {
    // This run opens on what the first one stored: default on, accurate off. One click therefore
    // unticks the box.
    d.Click(H::kUseDefault);
    EXPECT_TRUE(d.Enabled(H::kFrequency));
    EXPECT_TRUE(d.Enabled(H::kAccurate));
    d.Ok();
  });
  EXPECT_FALSE(S()->HalftoneFlags & SB::HalftoneDefault.mask);
}

TEST_F(Halftone, CancelAndTheCloseBoxStoreNothing) {
  for (bool closeBox : {false, true}) {
    Store();
    // A copy of the whole record, so the comparison below also covers fields the dialog has no
    // control for.
    const DriverSettingsRecord before = record;
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                // An edit, a check box and a list are changed, so that each kind of control has
                // something to discard.
                d.Type(H::kFrequency, u"65.3");
                d.Press(sheetdriver::Key::Tab);
                d.Click(H::kAccurate);
                d.SelectText(H::kUnit, u"inch");
                if (closeBox)
                  d.Close();
                else
                  d.Cancel();
              }),
              0);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
  }
}

// Where a control stands in the dialog's client area, and its size.
RECT PlaceIn(HWND dialog, int id) {
  // GetWindowRect gives screen coordinates. Mapping both corners into the client area makes the
  // places comparable between two runs even if the dialog opens somewhere else.
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The template is re-laid out for the languages whose texts need it, against the English
// layout: German gives the default-screen box two lines and moves what is below it down,
// Russian moves the fields left and widens the lists, Vietnamese moves them a little and widens
// the lists a little. (The unit list's wider drop-down for Portuguese and Vietnamese is no
// wider than the list itself in these templates, so it does not show.)
TEST_F(Halftone, TheTemplateIsReLaidOutForTheLanguagesThatNeedIt) {
  // The change against English in pixels: left edge, top edge, width and height.
  struct Shift {
    int id, dx, dy, dw, dh;
  };
  struct Row {
    const char* name;
    uint16_t language;
    std::vector<Shift> shifts;
  };
  const Row rows[] = {
      {"German", 0x0407,
       {{H::kUseDefault, 0, 0, 0, 16},
        {H::kScreens, 0, 8, 0, 0},
        {H::kScreenCaption, 0, 8, 0, 0},
        {H::kAccurate, 0, 8, 0, 0},
        {IDOK, 0, 8, 0, 0}}},
      {"Russian", 0x0419,
       {{H::kFrequency, -35, 0, 0, 0}, {H::kUnit, -35, 0, 35, 0}, {H::kScreens, -35, 0, 35, 0}, {H::kShape, -35, 0, 35, 0}}},
      {"Vietnamese", 0x042A,
       {{H::kScreens, -10, 0, 5, 0},
        {H::kFrequency, -10, 0, 0, 0},
        {H::kUnit, -10, 0, 5, 0},
        {H::kAngle, -10, 0, 0, 0},
        {H::kShape, -10, 0, 5, 0}}},
  };
  // Opens the dialog once in the given language and measures the listed controls in order while it
  // is open. The language is set first because the layout is done on opening; Cancel leaves the
  // record alone.
  const auto places = [&](uint16_t language, const std::vector<Shift>& shifts) {
    pd.uiLanguage = language;
    std::vector<RECT> out;
    Run([&](sheetdriver::Driver& d) {
      for (const Shift& shift : shifts) out.push_back(PlaceIn(d.Window(), shift.id));
      d.Cancel();
    });
    return out;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Measuring the same controls in English leaves out what the dialog does in every language,
    // such as moving OK up over the hidden same-shape box. Just the language's own shift remains.
    const std::vector<RECT> english = places(0x0409, row.shifts);
    const std::vector<RECT> placed = places(row.language, row.shifts);
    // If a run had failed before measuring, the list would be short and the loop below would read
    // past its end.
    ASSERT_EQ(placed.size(), row.shifts.size());
    ASSERT_EQ(english.size(), row.shifts.size());
    for (size_t i = 0; i < row.shifts.size(); ++i) {
      const Shift& shift = row.shifts[i];
      const RECT was = english[i], is = placed[i];
      SCOPED_TRACE("control " + std::to_string(shift.id));
      EXPECT_EQ(is.left - was.left, shift.dx);
      EXPECT_EQ(is.top - was.top, shift.dy);
      EXPECT_EQ((is.right - is.left) - (was.right - was.left), shift.dw);
      EXPECT_EQ((is.bottom - is.top) - (was.bottom - was.top), shift.dh);
    }
  }
  pd.uiLanguage = 0;
}

// Ticking and unticking the printer's default screen hides the screen list and shows it again,
// so that it is drawn in its new state.
TEST_F(Halftone, TheDefaultScreenBoxShowsTheScreenListAfresh) {
  Store();
  std::vector<std::pair<UINT, bool>> shown;
  Run([&](sheetdriver::Driver& d) {
    HWND list = d.Control(H::kScreens);
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC));
    // The replacement window procedure must be a plain function pointer, so its lambda cannot
    // capture anything. The old procedure and the list to fill reach it through these statics.
    static WNDPROC original;
    static std::vector<std::pair<UINT, bool>>* seen;
    original = proc;
    seen = &shown;
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                        // wParam is nonzero when the window is being shown and zero when it is
                        // being hidden.
                        if (m == WM_SHOWWINDOW) seen->push_back({m, wp != 0});
                        // Everything goes on to the old procedure, so the list behaves as usual
                        // while it is watched.
                        return CallWindowProcW(original, w, m, wp, lp);
                      }));
    // Store leaves the default screen off, so the first click ticks the box and the second unticks
    // it.
    d.Click(H::kUseDefault);
    d.Click(H::kUseDefault);
    // Put back while the list still exists, so no later message reaches the vector through the
    // static pointer.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    EXPECT_TRUE(d.Visible(H::kScreens));
    d.Cancel();
  });
  // One click must give exactly this pair, hidden and then shown; two clicks give it twice.
  const std::vector<std::pair<UINT, bool>> hiddenThenShown = {{WM_SHOWWINDOW, false}, {WM_SHOWWINDOW, true}};
  std::vector<std::pair<UINT, bool>> twice = hiddenThenShown;
  twice.insert(twice.end(), hiddenThenShown.begin(), hiddenThenShown.end());
  EXPECT_EQ(shown, twice);
}

// A colour printer printing colour offers the four screens, each with its own values.
class HalftoneColour : public Halftone {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
};

TEST_F(HalftoneColour, EachScreenKeepsItsOwnValues) {
  Store();
  // Mode 1 is neither of the modes that can count as black only, so the colour model offers its
  // four screens.
  S()->ColorMode = 1;
  Run([&](sheetdriver::Driver& d) {
    EXPECT_TRUE(d.Enabled(H::kScreens));
    // Screen 1 was stored as 653, 450 and shape 2, which are the values the next three lines
    // expect.
    d.Select(H::kScreens, 1);
    EXPECT_EQ(d.Text(H::kFrequency), u"65.3");
    EXPECT_EQ(d.Text(H::kAngle), u"45.0");
    EXPECT_EQ(d.SelectionText(H::kShape), u"Line screen");
    // The elliptical dot is value 0. Store leaves same-shape off and the screens are offered here,
    // so screen 1 alone changes.
    d.SelectText(H::kShape, u"Elliptical dot");
    d.Type(H::kAngle, u"30");
    d.Press(sheetdriver::Key::Tab);
    d.Ok();
  });
  // The typed 30 becomes 300 tenths on leaving the field.
  EXPECT_EQ(Angle(1), 300);
  EXPECT_EQ(Shape(1), 0u);
  EXPECT_EQ(Shape(0), 1u) << "the other screens keep their shapes";
  EXPECT_EQ(Angle(0), 2700);
}

TEST_F(Halftone, Pictures) {
  Store();
  // The picture is compared inside the user's part, while the window is still open; an empty
  // result means no difference.
  Run([&](sheetdriver::Driver& d) {
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/halftone-mono.png"), "");
    d.Cancel();
  });
}

TEST_F(HalftoneColour, Picture) {
  Store();
  // Set after Store and before opening, so that the picture shows the screen list enabled.
  S()->ColorMode = 1;
  Run([&](sheetdriver::Driver& d) {
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/halftone-colour.png"), "");
    d.Cancel();
  });
}

}  // namespace
