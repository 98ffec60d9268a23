// The PDL option dialog base over a printer data whose language, setup data and strings the
// test chooses: the code page of its conversions, the font and direction for each UI
// language, the control texts and their font in wide and ANSI mode, the conversions and the
// layout helpers on real windows.
#include <gtest/gtest.h>

#include <string>

#include "SheetOwnerDouble.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "pdlkit/ApiPDLDlg.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/window.h"

namespace {

// A printer data of a chosen UI language whose strings are "S<id>".
class LanguagePrinterData : public CPrinterData {
 public:
  // Read at each call, so a test picks the language by setting the field before it binds a dialog.
  uint16_t GetUILanguage() override { return language; }
  SetupData* GetSetupData() override { return &setup; }
  // Null here and for the DEVMODE: the tests bind without either record.
  ModelRecord* GetModelInfo() override { return nullptr; }
  DEVMODEW* GetDevMode() override { return nullptr; }
  // Stops one short of the capacity to leave room for the terminator, so the capacity must be at
  // least 1. Id 915 with room for 16 gives "S915" and returns 4; with room for 3 it gives "S9" and
  // returns 2.
  int32_t LoadString(uint32_t id, WCHAR* out, uint32_t capacity, uint8_t*, bool) override {
    const std::string digits = std::to_string(id);
    const std::u16string text = u"S" + std::u16string(digits.begin(), digits.end());
    uint32_t i = 0;
    for (; i + 1 < capacity && i < text.size(); ++i) out[i] = text[i];
    out[i] = 0;
    return static_cast<int32_t>(i);
  }
  uint16_t language = 1033;
  // Starts zeroed, so no language override is on until Override sets one.
  SetupData setup{};
};

// The base alone: the derived operations do nothing.
class PlainDialog : public CApiPDLDlg {
 public:
  // These four overrides exist because the base leaves them pure virtual. The tests call Bind,
  // SetControlTexts and the conversions directly, so no template is run.
  INT_PTR OnCommand(WPARAM, LPARAM) override { return TRUE; }
  INT_PTR OnInitDialog(HWND) override { return TRUE; }
  INT_PTR OnDestroy() override { return 0; }
  int DoModal(HWND, HINSTANCE, DriverSettingsRecord*, CApiCtrlSetCollection*) override { return 0; }
};

class PdlDialogBase : public ::testing::Test {
 protected:
  // Bind reaches the printer data and the API mode through the collection, so both must be set
  // before a dialog is bound.
  void SetUp() override {
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
  }
  // The Windows version and the code page live outside the fixture and would otherwise carry over
  // into the next test.
  void TearDown() override {
    platform::ResetOsVersion();
    platform::SetAnsiCodePage(1252);
  }
  // Call it before making the dialog: the version is tested in the dialog's constructor, and a
  // later change would not reach it.
  void Windows(DWORD major) {
    platform::OsVersion v;
    v.major = major;
    platform::SetOsVersion(v);
  }
  // The language counts only while the switch is on, so both fields are written. It stays on until
  // the switch is cleared.
  void Override(uint16_t language) {
    WriteField(&pd.setup, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(&pd.setup, SetupField::LanguageOverride, uint32_t{language});
  }
  LanguagePrinterData pd;
  SheetOwnerDouble owner;
  // Declared last and so destroyed first, before the two objects it was given pointers to.
  CCtrlSetCollectionBase collection;
};

TEST_F(PdlDialogBase, TheCodePageIsTheSystemsOnlyWhereItsTextsNeedConverting) {
  for (auto [acp, expected] : {std::pair<UINT, uint32_t>{1252, 0}, {932, 932}, {1251, 1251}, {1257, 0}, {1256, 1256}}) {
    platform::SetAnsiCodePage(acp);
    // Made inside the loop, after the code page is set, because the constructor reads it once.
    PlainDialog dialog;
    EXPECT_EQ(dialog.CodePage(), expected) << acp;
  }
}

// Languages are told apart by the low byte, the region by the rest: 1036 (0x040C) and 3084
// (0x0C0C) are both French, yet only the first gets the European face. Hebrew, 1037 (0x040D), has
// low byte 13 and runs right to left; Farsi, 1065 (0x0429), has 41 and does not.
TEST_F(PdlDialogBase, TheFontAndDirectionFollowTheLanguage) {
  struct Row {
    const char* what;
    DWORD windows;
    int apiMode;
    uint16_t ui;
    // An int, so that -1 can stand beside the 16-bit language values.
    int override;  // -1: none
    uint32_t language;
    int charset;
    uint16_t points;
    // In each row exactly one of the two faces is filled and the other must stay empty.
    const char16_t* wide;
    const char* narrow;
    bool rightToLeft;
  } rows[] = {
      {"English on Vista", 6, 0, 1033, -1, 1033, DEFAULT_CHARSET, 8, u"Segoe UI", "", false},
      {"English before Vista", 5, 0, 1033, -1, 1033, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", "", false},
      {"English before Vista, ANSI", 5, 3, 1033, -1, 1033, DEFAULT_CHARSET, 8, u"", "Sans Serif", false},
      {"English on Vista, ANSI: the wide face only", 6, 3, 1033, -1, 1033, DEFAULT_CHARSET, 8, u"Segoe UI", "", false},
      {"a Korean override", 6, 0, 1033, 18, 18, HANGUL_CHARSET, 9, u"Gulim", "", false},
      {"Japanese in ANSI mode: the table's face", 6, 3, 1041, -1, 1041, SHIFTJIS_CHARSET, 9, u"", "S1885", false},
      {"Simplified Chinese", 6, 0, 192, -1, 192, GB2312_CHARSET, 9, u"Simsun", "", false},
      {"Traditional Chinese, ANSI", 6, 3, 193, -1, 193, CHINESEBIG5_CHARSET, 9, u"", "S1887", false},
      {"French (France) is European", 6, 0, 1036, -1, 1036, DEFAULT_CHARSET, 8, u"Segoe UI", "", false},
      {"French (Canada) is not", 6, 0, 3084, -1, 3084, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", "", false},
      {"Portuguese (Brazil) is European", 6, 0, 1046, -1, 1046, DEFAULT_CHARSET, 8, u"Segoe UI", "", false},
      {"Portuguese (Portugal) is not", 6, 0, 2070, -1, 2070, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", "", false},
      {"Hebrew is right to left", 6, 0, 1037, -1, 1037, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", "", true},
      {"Farsi is not", 6, 0, 1065, -1, 1065, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", "", false},
      // The European test reads the printer data's language, which then replaces the override.
      {"an Arabic override over English on Vista", 6, 0, 1033, 1, 1033, DEFAULT_CHARSET, 8, u"Segoe UI", "", false},
      {"an Arabic override before Vista stays", 5, 0, 1033, 1, 1, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Windows(row.windows);
    owner.apiMode = row.apiMode;
    pd.language = row.ui;
    // All rows share one setup data, so the override of an earlier row has to be switched off
    // first.
    WriteField(&pd.setup, SetupField::LanguageOverrideOn, uint8_t{0});
    if (row.override >= 0) Override(static_cast<uint16_t>(row.override));
    PlainDialog dialog;
    EXPECT_EQ(dialog.Bind(nullptr, nullptr, nullptr, &collection), 1);
    EXPECT_EQ(dialog.UiLanguage(), row.language);
    EXPECT_EQ(dialog.Charset(), row.charset);
    EXPECT_EQ(dialog.PointSize(), row.points);
    EXPECT_EQ(std::u16string(dialog.WideFontFace()), row.wide);
    EXPECT_EQ(std::string(dialog.NarrowFontFace()), row.narrow);
    EXPECT_EQ(dialog.RightToLeft(), row.rightToLeft);
    EXPECT_EQ(dialog.AnsiMode(), row.apiMode == 3);
  }
}

// A window with two buttons 1001 and 1002, as a dialog's controls.
struct Controls {
  // The popup has no border, so its client area starts at its own corner and the children's
  // positions can be compared directly with what the layout helpers report. The control ids travel
  // in the menu parameter, as CreateWindowExW expects for child windows.
  Controls() {
    window = CreateWindowExW(0, u"BUTTON", u"", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr, nullptr, nullptr);
    first = CreateWindowExW(0, u"BUTTON", u"t", WS_CHILD | WS_VISIBLE, 5, 6, 100, 20, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), nullptr, nullptr);
    second = CreateWindowExW(0, u"BUTTON", u"t", WS_CHILD | WS_VISIBLE, 5, 40, 100, 20, window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(1002)), nullptr, nullptr);
  }
  // Destroying the parent destroys both buttons with it.
  ~Controls() { DestroyWindow(window); }
  RECT Rect(int id) const {
    RECT r{};
    CApiPDLDlg::ControlClientRect(window, id, &r);
    return r;
  }
  HWND window, first, second;
};

TEST_F(PdlDialogBase, ControlTextsTakeTheirStringsAndTheDialogFont) {
  struct Row {
    const char* what;
    int apiMode;
    uint16_t language;
    bool font;    // the controls get the dialog font
    int growth;   // added to each control's height
  } rows[] = {
      {"wide mode", 0, 1033, true, 0},
      {"wide mode, Korean: 9 points and taller controls", 0, 1042, true, 2},
      {"ANSI mode, German: the template's font", 3, 1031, false, 0},
      {"ANSI mode, Greek: the dialog font", 3, 1032, true, 0},
      {"ANSI mode, Russian: the dialog font", 3, 1049, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    owner.apiMode = row.apiMode;
    pd.language = row.language;
    // New windows for each row, so the height added in the Korean row does not add up with later
    // ones.
    Controls c;
    PlainDialog dialog;
    dialog.Bind(c.window, nullptr, nullptr, &collection);
    // There is no control 1003; its entry must not disturb the others.
    const CApiPDLDlg::ControlText texts[] = {{1001, 915}, {1002, 916}, {1003, 129}};
    WCHAR caption[CApiPDLDlg::kTextChars];
    const CApiPDLDlg::CaptionText captions[] = {{65, caption}};
    dialog.SetControlTexts(c.window, texts, 3, captions, 1);
    WCHAR text[16] = {};
    GetWindowTextW(c.first, text, 16);
    EXPECT_EQ(std::u16string(text), u"S915");
    GetWindowTextW(c.second, text, 16);
    EXPECT_EQ(std::u16string(text), u"S916");
    GetWindowTextW(c.window, text, 16);
    EXPECT_EQ(std::u16string(text), u"S65") << "the caption";
    EXPECT_EQ(std::u16string(caption), u"S65");
    // The font is made by SetControlTexts even in the German ANSI row, where the controls do not
    // receive it.
    ASSERT_NE(dialog.DialogFont(), nullptr);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(c.first, WM_GETFONT, 0, 0));
    EXPECT_EQ(font == dialog.DialogFont(), row.font);
    // The buttons start 20 pixels high; the 9-point Korean font makes them 22.
    EXPECT_EQ(c.Rect(1001).bottom - c.Rect(1001).top, 20 + row.growth);
  }
}

// The dialog keeps the code page it was constructed with, so the test makes a second one after
// changing the system's.
TEST_F(PdlDialogBase, ConversionsKeepLowBytesWithoutACodePageAndStayWithinTheirBuffers) {
  platform::SetAnsiCodePage(1252);
  PlainDialog plain;
  char narrow[8];
  // Without a code page U+0411 keeps its low byte 0x11, and U+00E9 becomes 0xE9.
  EXPECT_STREQ(plain.ToMultiByte(narrow, sizeof narrow, u"A\u0411\u00e9", false), "A\x11\xe9");
  EXPECT_STREQ(plain.ToMultiByte(narrow, 4, u"abcdef", false), "abc") << "terminated within the buffer";
  WCHAR wide[8];
  // The byte 0xE9 has to widen as an unsigned value, to U+00E9 and not U+FFE9. The capacity counts
  // characters, hence the division.
  EXPECT_EQ(std::u16string(plain.ToWide(wide, sizeof wide / sizeof *wide, "a\xe9", false)), u"a\u00e9");
  EXPECT_EQ(std::u16string(plain.ToWide(wide, 3, "abcdef", false)), u"ab");
  platform::SetAnsiCodePage(1251);
  PlainDialog cyrillic;
  ASSERT_EQ(cyrillic.CodePage(), 1251u);
  // Under code page 1251 the same letter converts to 0xC1 instead of its low byte 0x11.
  EXPECT_STREQ(cyrillic.ToMultiByte(narrow, sizeof narrow, u"\u0411", false), "\xc1");
  EXPECT_EQ(std::u16string(cyrillic.ToWide(wide, 8, "\xc1", false)), u"\u0411");
  // The buffer still holds the previous result, so an empty string shows that null text clears it.
  EXPECT_STREQ(cyrillic.ToMultiByte(narrow, sizeof narrow, nullptr, false), "");
}

TEST_F(PdlDialogBase, LayoutHelpersMoveAndGrowInClientCoordinates) {
  Controls c;
  // From left 5, top 6, right 105 the button moves to 12, 9 and 112.
  CApiPDLDlg::MoveControl(c.window, 1001, 7, 3);
  EXPECT_EQ(c.Rect(1001).left, 12);
  EXPECT_EQ(c.Rect(1001).top, 9);
  EXPECT_EQ(c.Rect(1001).right, 112) << "the width stays";
  // Only the right and bottom edges move: 105 + 30 = 135 and 60 + 4 = 64.
  CApiPDLDlg::GrowControl(c.window, 1002, 30, 4);
  EXPECT_EQ(c.Rect(1002).left, 5);
  EXPECT_EQ(c.Rect(1002).right, 135);
  EXPECT_EQ(c.Rect(1002).bottom, 64);
  RECT before{}, after{};
  GetWindowRect(c.window, &before);
  // The window goes from 300 by 200 to 355 by 190; a negative amount shrinks it.
  CApiPDLDlg::GrowDialog(c.window, 55, -10);
  GetWindowRect(c.window, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 55);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - 10);
  CApiPDLDlg::HideItem(c.window, 1002);
  CApiPDLDlg::DisableItem(c.window, 1001);
  // IsWindowVisible also depends on the parent, which was created visible, so the false comes from
  // HideItem.
  EXPECT_FALSE(IsWindowVisible(c.second));
  EXPECT_FALSE(IsWindowEnabled(c.first));
  CApiPDLDlg::MoveControl(c.window, 4040, 1, 1);  // no such control: nothing happens
}

}  // namespace
