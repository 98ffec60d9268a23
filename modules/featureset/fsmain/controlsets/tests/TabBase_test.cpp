// The tab base's helpers that need no dialog: the code page and font of the user-interface
// language, the help ids, and the layout helpers on headless windows, over stored printers.
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "platform/settings.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"

namespace {

// The user-interface language of the machine for one case.
struct UiLanguage {
  explicit UiLanguage(LANGID language) {
    platform::SetUserLangId(language);
    platform::SetUILangId(language);
  }
  // Runs at the end of the scope, also when a failed assertion leaves the test early, so the
  // language does not carry over into the next case.
  ~UiLanguage() {
    platform::SetUserLangId(0);
    platform::SetUILangId(0);
  }
};

TEST_F(RulesPrinter, CodePageOfTheLanguageAndItsOverride) {
  struct Case {
    LANGID overrideLanguage;
    UINT codePage;
  };
  // The override is not always a Windows language id: 192 and 193 select simplified and
  // traditional Chinese, as their code pages 936 and 950 show. Slovak gets 852, although Czech
  // gets 1250.
  const Case cases[] = {{0x0401, 1256}, {0x0429, 1256}, {0x0419, 1251}, {0x0407, 1252}, {0x0405, 1250},
                        {0x041B, 852},  {0x0408, 1253}, {0x040D, 1255}, {0x0411, 932},  {0x0412, 949},
                        {0x041E, 874},  {0x041F, 1254}, {0x0427, 1257}, {0x042A, 1258}, {192, 936},
                        {193, 950},     {0x0418, 1252}};  // Romanian: the system ANSI code page
  UiLanguage english(0x0409);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.overrideLanguage);
    auto w = Open(u"M420DN");
    WriteField(w->setup, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(w->setup, SetupField::LanguageOverride, uint32_t{c.overrideLanguage});
    EXPECT_EQ(w->tab.SelectCodePage(), c.codePage);
    // The override wins over the interface language, which is English (0x0409) for the whole loop.
    EXPECT_EQ(w->tab.GetLanguage(), c.overrideLanguage);
  }
  // Slovak texts convert with 852.
  auto w = Open(u"M420DN");
  WriteField(w->setup, SetupField::LanguageOverrideOn, uint8_t{1});
  WriteField(w->setup, SetupField::LanguageOverride, uint32_t{0x041B});
  // The conversions below take no code page, so it has to be selected on the tab first.
  w->tab.SelectCodePage();
  WCHAR wide[400];
  // The byte tells the code pages apart: 0x87 is a double dagger in both 1250 and 1252.
  w->tab.NarrowToWide(wide, "\x87", false);  // 852: c with cedilla
  EXPECT_EQ(wide[0], u'\u00E7');
  char narrow[16384];
  w->tab.WideToNarrow(narrow, u"\u010D", false);  // c with caron
  // In 1250 this letter would be 0xE8. The cast is needed because a signed char holding 0x9F
  // compares as -97.
  EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0x9F);
}

// (A Japanese, Korean or Chinese interface needs its font on the machine; without it the
// interface language is English, so Hebrew stands for the group here.)
TEST_F(RulesPrinter, TheOverrideIsIgnoredAndClearedForAHebrewInterface) {
  for (LANGID language : {LANGID{0x040D}}) {
    UiLanguage ui(language);
    auto w = Open(u"C750MF");
    WriteField(w->setup, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(w->setup, SetupField::LanguageOverride, uint32_t{0x0407});
    w->tab.SelectCodePage();
    // Only the low byte, the primary language, is compared: 0x0D for Hebrew, where the German
    // override would give 0x07.
    EXPECT_EQ(w->tab.GetLanguage() & 0xFF, language & 0xFF);
    // SelectCodePage writes to the setup data itself, so later readers of the record find the
    // override switched off.
    EXPECT_EQ(ReadField(w->setup, SetupField::LanguageOverrideOn), 0);
  }
}

TEST_F(RulesPrinter, WesternLayoutAndTheTabFont) {
  struct Case {
    LANGID language;
    bool western;
    const char16_t* face;
    uint16_t points;
    BYTE charSet;
  };
  // The whole language id decides, not just the primary language: French of France (0x040C) counts
  // as Western but Canadian French (0x0C0C) does not, and Brazilian Portuguese (0x0416) does but
  // that of Portugal (0x0816) does not.
  const Case cases[] = {
      {0x0409, true, u"Segoe UI", 8, DEFAULT_CHARSET},
      {0x040C, true, u"Segoe UI", 8, DEFAULT_CHARSET},
      {0x0C0C, false, u"Microsoft Sans Serif", 8, DEFAULT_CHARSET},
      {0x0416, true, u"Segoe UI", 8, DEFAULT_CHARSET},
      {0x0816, false, u"Microsoft Sans Serif", 8, DEFAULT_CHARSET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.language);
    // The language is set before the window is opened and, being declared first, is reset only
    // after the window is gone.
    UiLanguage ui(c.language);
    auto w = Open(u"M420DN");
    EXPECT_EQ(w->tab.IsWesternLayoutLanguage(), c.western);
    w->tab.InitLanguageFont();
    EXPECT_EQ(std::u16string(w->tab.GetFaceName()), c.face);
    EXPECT_EQ(w->tab.GetFontPoints(), c.points);
    EXPECT_EQ(w->tab.GetFontCharSet(), c.charSet);
  }
  // The far-east fonts, by the setup data's override language under an English interface.
  const Case farEast[] = {{0x0411, false, u"Ms UI Gothic", 9, SHIFTJIS_CHARSET},
                          {0x0412, false, u"Gulim", 9, HANGEUL_CHARSET},
                          {192, false, u"Simsun", 9, GB2312_CHARSET},
                          {193, false, u"PMingliu", 9, CHINESEBIG5_CHARSET}};
  for (const Case& c : farEast) {
    UiLanguage english(0x0409);
    auto w = Open(u"C750MF");
    WriteField(w->setup, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(w->setup, SetupField::LanguageOverride, uint32_t{c.language});
    // InitLanguageFont takes up the override by itself; no SelectCodePage call is needed before
    // it. The western column is not checked in this loop.
    w->tab.InitLanguageFont();
    EXPECT_EQ(std::u16string(w->tab.GetFaceName()), c.face);
    EXPECT_EQ(w->tab.GetFontPoints(), c.points);
    EXPECT_EQ(w->tab.GetFontCharSet(), c.charSet);
  }
  // Before Vista the Western languages keep the older face.
  UiLanguage ui(0x0409);
  platform::OsVersion xp;
  xp.major = 5;
  xp.minor = 1;
  // Version 5.1 is Windows XP. The same language, 0x0409, got Segoe UI in the first table, so only
  // the version makes the difference.
  platform::SetOsVersion(xp);
  auto w = Open(u"M420DN");
  w->tab.InitLanguageFont();
  EXPECT_EQ(std::u16string(w->tab.GetFaceName()), u"Microsoft Sans Serif");
  // The version is set for the whole process and has no guard object here, so it is put back by
  // hand for the tests that follow.
  platform::ResetOsVersion();
}

TEST(TabBaseHelp, BigHelpIds) {
  struct Case {
    int control, page, active, help;
  };
  // On page 1071 the active ids 6001 and 6006 give 1072 and 1077, which is 1071 plus their
  // distance from 6000, while 15 and 5999 have help ids of their own. On page 1073 the active id
  // changes nothing: 42 and -1 both give 1073.
  const Case cases[] = {{30001, 1071, -1, 4287}, {30000, 1071, -1, 1143}, {30002, 1071, -1, 11080},
                        {1, 5111, -1, 5111},     {1, 1071, 6000, 0},      {2, 1071, -1, 0},
                        {1010, 1071, 6001, 1072}, {1010, 1071, 15, 199},  {1010, 1071, 5999, 11138},
                        {1010, 1071, 6006, 1077}, {1010, 1073, 42, 1073}, {1010, 1073, -1, 1073}};
  for (const Case& c : cases)
    EXPECT_EQ(CAPIMainControlSet::BigHelpId(c.control, c.page, c.active), c.help)
        << c.control << " on " << c.page << " with " << c.active;
}

// A panel with one control at (10, 20), 50 x 15 pixels.
struct Panel {
  HWND panel = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id, here 1010, by which the hit test
  // looks it up.
  HWND control = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 10, 20, 50, 15, panel,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(1010)), nullptr, nullptr);
  // Destroying the panel also destroys its child, so the control needs no call of its own.
  ~Panel() { DestroyWindow(panel); }
  RECT Where() {
    RECT r{};
    GetWindowRect(control, &r);
    // GetWindowRect gives screen coordinates. Mapping the rectangle as two points turns them into
    // panel coordinates, comparable with the numbers used at creation.
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

TEST_F(RulesPrinter, HitTestsAndLanguageMovesOnAPanel) {
  auto w = Open(u"M420DN");
  {
    Panel p;
    // The control spans 10 to 60 and 20 to 35, and both end values still hit, unlike with
    // PtInRect, which leaves out the right and bottom edges. A miss gives 0 instead of the id.
    EXPECT_EQ(w->tab.HitTestDlgItem(1010, MAKELPARAM(60, 35), p.panel), 1010);  // right and bottom edges
    EXPECT_EQ(w->tab.HitTestDlgItem(1010, MAKELPARAM(61, 25), p.panel), 0);
    EXPECT_EQ(w->tab.HitTestDlgItem(1011, MAKELPARAM(20, 25), p.panel), 0);
    w->tab.AdjustControlForLanguage(0x040C, p.panel, p.control);  // French: 20 wider, right edge stays
    const RECT r = p.Where();
    // The width grows from 50 to 70 with the right edge held at 60, so the left edge goes to 60 -
    // 70 = -10.
    EXPECT_EQ(r.left, -10);
    EXPECT_EQ(r.right, 60);
  }
  struct Case {
    LANGID language;
    int page;
    bool application, compactBySetup;
    int dx, dy;
  };
  // On page 11138, Bulgarian (0x0402) moves by -80 and 8. An application sheet drops only the
  // sideways move, and the compact layout from the setup data drops both.
  const Case cases[] = {
      {0x0412, 1071, false, false, -50, 4},  {0x0401, 1071, true, false, -100, 0}, {0x0401, 1072, false, false, -350, 0},
      {0x0402, 11138, false, false, -80, 8}, {0x0402, 11138, true, false, 0, 8},   {0x0402, 11138, false, true, 0, 0},
      {0x0419, 11138, false, false, -120, 0}, {0x0419, 11138, true, false, 0, 0},
      {0x0411, 11138, false, false, 0, 4},   {0x0407, 1071, false, false, 0, 0},   {0x0804, 1074, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.language << std::dec << " page " << c.page);
    // Moves are relative to where the control stands, so each case needs a new panel with the
    // control back at (10, 20).
    Panel p;
    // The tab is shared by all cases, so both switches are written every time, also when they are
    // false.
    w->tab.SetApplicationSheet(c.application);
    w->Setup(SetupUiFlag::CompactLayout, c.compactBySetup);
    w->tab.AdjustLayoutForLanguage(c.language == 0x0804 ? 192 : c.language, p.panel, p.control, c.page);
    const RECT r = p.Where();
    // Arabic on page 1072 gives 10 - 350 = -340. The 0x0804 row is passed as 192, and its zeros
    // are not used: left stays 10 and top becomes 24.
    EXPECT_EQ(r.left, 10 + (c.language == 0x0804 ? 0 : c.dx));
    EXPECT_EQ(r.top, 20 + (c.language == 0x0804 ? 4 : c.dy));
  }
}

}  // namespace

namespace {

TEST_F(RulesPrinter, TheSettingsLockFollowsTheStoredPassword) {
  auto w = Open(u"M420DN");
  EXPECT_FALSE(w->tab.IsStoredPasswordSet("IDTPassword"));  // no value
  uint8_t field[33] = {};
  w->pd.SetPrinterDataValue("IDTPassword", REG_BINARY, field, sizeof field);
  EXPECT_FALSE(w->tab.IsStoredPasswordSet("IDTPassword"));  // an empty field
  // Encode returns the size of the whole field, 33, and not the length of the text.
  ASSERT_EQ(CStoredStringCipher().Encode(field, "lock", sizeof field), static_cast<int>(sizeof field));
  w->pd.SetPrinterDataValue("IDTPassword", REG_BINARY, field, sizeof field);
  EXPECT_TRUE(w->tab.IsStoredPasswordSet("IDTPassword"));
  EXPECT_TRUE(w->tab.IsSettingsLocked());
  w->tab.IsDimPrintAvailable();  // refreshes the flag on the way
  EXPECT_TRUE(w->tab.IsSettingsLocked());
}

// A stored password of another value: its older scrambled form is read once and sealed in its
// place for the machine, bound to the value's name; a blob that does not open is no password.
TEST_F(RulesPrinter, AnotherStoredPasswordIsSealedAtItsFirstRead) {
  auto w = Open(u"M420DN");
  uint8_t field[33] = {};
  ASSERT_EQ(CStoredStringCipher().Encode(field, "Other-Pw-5", sizeof field), static_cast<int>(sizeof field));
  ASSERT_TRUE(w->pd.SetPrinterDataValue("OtherPassword", REG_BINARY, field, sizeof field));
  // This call does more than answer: it also replaces the stored value, which is read back below.
  EXPECT_TRUE(w->tab.IsStoredPasswordSet("OtherPassword"));
  std::vector<uint8_t> stored(1024, 0);
  uint32_t size = static_cast<uint32_t>(stored.size());
  ASSERT_TRUE(w->pd.GetPrinterDataValue("OtherPassword", stored.data(), &size));
  // size went in as the buffer's capacity and came back as the length of the value. Without the
  // cut, Open would get trailing zeros, and back() would not be the last stored byte.
  stored.resize(size);
  std::vector<uint8_t> plain;
  ASSERT_TRUE(sealedsecret::Open(stored.data(), stored.size(), u"OtherPassword", &plain, "test"));
  // sizeof counts the terminator, so the sealed text is 11 bytes for 10 characters.
  EXPECT_EQ(std::string(plain.begin(), plain.end()), std::string("Other-Pw-5", sizeof "Other-Pw-5"));
  EXPECT_TRUE(w->tab.IsStoredPasswordSet("OtherPassword")) << "the sealed form is read";
  // One changed bit at an unchanged length is enough to keep the blob from opening, and the value
  // then counts as not set, although it is not empty.
  stored.back() ^= 1;
  ASSERT_TRUE(w->pd.SetPrinterDataValue("OtherPassword", REG_BINARY, stored.data(), static_cast<uint32_t>(stored.size())));
  EXPECT_FALSE(w->tab.IsStoredPasswordSet("OtherPassword"));
}

}  // namespace
