// The dialog base over a real printer data with the stand-in resource module installed: the
// language, code-page and font choices, the text helpers and the job-buffering rule.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "controlsets/BaseDlg.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "BaseDlgFixture.h"
#include "win/dialog.h"
#include "win/help.h"

namespace {

// One row of inputs and results: the first three fields are what the test sets, the others what
// the dialog must make of them. overrideAfter is the override flag found in the setup data after
// Init, not a property of the dialog.
struct LanguageCase {
  uint16_t ui;
  uint16_t overrideLanguage;  // 0: no override
  DWORD osMajor;
  uint32_t codePage;          // 0: the system ANSI code page
  uint32_t dialogLanguage;
  bool doubleByte;
  bool rightToLeft;
  uint32_t charSet;
  uint16_t pointSize;
  const char* face;
  uint8_t overrideAfter;
};

TEST_F(BaseDialog, LanguageCodePageAndFontByLanguage) {
  const LanguageCase cases[] = {
      // A Japanese dialog ignores a German override and clears its flag.
      {0x0411, 0x0407, 10, 932, 0x0411, true, false, 128, 9, "Ms UI Gothic", 0},
      // An English dialog takes a French override for its code page; the Segoe UI choice
      // sets the language back to English.
      {0x0409, 0x040C, 10, 1252, 0x0409, false, false, 1, 8, "Segoe UI", 1},
      {0x0409, 0, 5, 1252, 0x0409, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0407, 0, 6, 1252, 0x0407, false, false, 1, 8, "Segoe UI", 0},
      {0x0407, 0, 5, 1252, 0x0407, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x041B, 0, 10, 852, 0x041B, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0405, 0, 10, 1250, 0x0405, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0418, 0, 10, 1250, 0x0418, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0419, 0, 10, 1251, 0x0419, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0408, 0, 10, 1253, 0x0408, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x041F, 0, 10, 1254, 0x041F, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0427, 0, 10, 1257, 0x0427, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x042A, 0, 10, 1258, 0x042A, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0401, 0, 10, 1256, 0x0401, false, true, 178, 8, "Microsoft Sans Serif", 0},
      {0x0429, 0, 10, 1256, 0x0429, false, true, 178, 8, "Microsoft Sans Serif", 0},
      {0x040D, 0x0407, 10, 1255, 0x040D, false, true, 177, 8, "Microsoft Sans Serif", 0},
      {0x0412, 0, 10, 949, 0x0412, true, false, 129, 9, "Gulim", 0},
      {0x041E, 0, 10, 874, 0x041E, false, false, 222, 8, "Microsoft Sans Serif", 0},
      {kLanguageSimplifiedChinese, 0x0407, 10, 936, kLanguageSimplifiedChinese, true, false, 134, 9, "Simsun", 0},
      {kLanguageTraditionalChinese, 0, 10, 950, kLanguageTraditionalChinese, true, false, 136, 9, "PMingliu", 0},
      {3084, 0, 10, 1252, 3084, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x040C, 0, 10, 1252, 0x040C, false, false, 1, 8, "Segoe UI", 0},
      {0x0416, 0, 10, 1252, 0x0416, false, false, 1, 8, "Segoe UI", 0},
      {2070, 0, 10, 1252, 2070, false, false, 1, 8, "Microsoft Sans Serif", 0},
      {0x0410, 0, 10, 1252, 0x0410, false, false, 1, 8, "Segoe UI", 0},
      {0x0413, 0, 10, 1252, 0x0413, false, false, 1, 8, "Segoe UI", 0},
      {0x0C0A, 0, 10, 1252, 0x0C0A, false, false, 1, 8, "Segoe UI", 0},
      {0x0425, 0, 10, 0, 0x0425, false, false, 1, 8, "Microsoft Sans Serif", 0},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.ui);
    // Only the major version changes from row to row, so it alone explains why 0x0407 gets Segoe
    // UI with 6 and Microsoft Sans Serif with 5.
    platform::SetOsVersion({c.osMajor, 1, 2600, 2, 1});
    pd.uiLanguage = c.ui;
    // Set anew for each row, because Init may clear the flag in the printer data that the whole
    // loop shares: the Japanese row goes in with 1 and comes out with 0.
    SetOverride(c.overrideLanguage != 0, c.overrideLanguage);
    BaseDlg dialog;
    EXPECT_TRUE(dialog.Init(nullptr, &record, &collection));
    EXPECT_EQ(dialog.CodePage(), c.codePage ? c.codePage : GetACP());
    // The dialog language ends as the user interface language in all rows, with or without an
    // override: 0x0409 with the override 0x040C still gives 0x0409.
    EXPECT_EQ(dialog.DialogLanguage(), c.dialogLanguage);
    EXPECT_EQ(dialog.IsDoubleByte(), c.doubleByte);
    EXPECT_EQ(dialog.IsRightToLeft(), c.rightToLeft);
    EXPECT_EQ(dialog.CharSet(), c.charSet);
    EXPECT_EQ(dialog.PointSize(), c.pointSize);
    EXPECT_EQ(platform::Utf16ToUtf8(dialog.FaceName()), c.face);
    EXPECT_EQ(ReadField(pd.GetSetupData(), SetupField::LanguageOverrideOn), c.overrideAfter);
    EXPECT_EQ(dialog.IsVistaOrLater(), c.osMajor > 5);
    // The major versions in the table are 5, 6 and 10, so this holds for every row; the false side
    // is covered with version 4 in the next test.
    EXPECT_TRUE(dialog.IsWin2000OrLater());
    EXPECT_EQ(dialog.ResourceModule(), pd.GetResourceModule());
    EXPECT_NE(dialog.ResourceModule(), nullptr);
  }
}

TEST_F(BaseDialog, UnboundDialogKeepsItsDefaults) {
  platform::SetOsVersion({4, 0, 1381, 2, 1});
  BaseDlg dialog;
  EXPECT_FALSE(dialog.IsWin2000OrLater());
  EXPECT_EQ(dialog.DialogLanguage(), BaseDlg::kEnglish);
  EXPECT_EQ(dialog.CodePage(), 0u);
  WCHAR wide[BaseDlg::kTextChars];
  char narrow[BaseDlg::kNarrowTextBytes];
  EXPECT_FALSE(dialog.LoadString(kBlackString, wide, narrow)) << "no printer data to read from";
  EXPECT_FALSE(dialog.LoadString(kBlackString, nullptr, narrow));
  // Init accepts null for all three arguments and still reports success, so its result does not
  // tell whether there is printer data. The module then stays null and NeedsJobBuffering answers
  // false.
  EXPECT_TRUE(dialog.Init(nullptr, nullptr, nullptr));
  EXPECT_EQ(dialog.ResourceModule(), nullptr);
  EXPECT_FALSE(dialog.NeedsJobBuffering()) << "no record to judge";
}

TEST_F(BaseDialog, StringsAndConversionsInTheDialogCodePage) {
  pd.uiLanguage = 0x0409;
  BaseDlg dialog;
  dialog.Init(nullptr, &record, &collection);
  WCHAR wide[BaseDlg::kTextChars];
  char narrow[BaseDlg::kNarrowTextBytes];
  ASSERT_TRUE(dialog.LoadString(kDriverTitleString, wide, narrow));
  EXPECT_EQ(platform::Utf16ToUtf8(wide), "Zembria Orlo printer driver");
  EXPECT_STREQ(narrow, "Zembria Orlo printer driver");
  // Fails although the dialog is bound and the string exists: a missing narrow buffer is refused,
  // not passed over.
  EXPECT_FALSE(dialog.LoadString(kBlackString, wide, nullptr));

  // 1252: "é" is one byte 0xE9 both ways.
  char e[] = {'c', 'a', 'f', static_cast<char>(0xE9), 0};
  EXPECT_EQ(platform::Utf16ToUtf8(dialog.NarrowToWide(wide, BaseDlg::kTextChars, e, false)), "caf\xC3\xA9");
  EXPECT_STREQ(dialog.WideToNarrow(narrow, sizeof narrow, u"caf\u00E9", false), e);
  // The output is cut at its capacity and always terminated.
  char small[4];
  // Four bytes hold three letters and the terminator; the three wide characters below hold two
  // letters and the terminator.
  EXPECT_STREQ(dialog.WideToNarrow(small, sizeof small, u"Printer", false), "Pri");
  WCHAR smallWide[3];
  EXPECT_EQ(platform::Utf16ToUtf8(dialog.NarrowToWide(smallWide, 3, "Printer", false)), "Pr");

  // Japanese: 932 makes two bytes of a kana.
  pd.uiLanguage = 0x0411;
  // The language is taken up in Init, so the change above needs a newly bound dialog.
  BaseDlg japanese;
  japanese.Init(nullptr, &record, &collection);
  // The second byte, 0x41, is also the letter A, so text in this code page must not be searched
  // byte by byte.
  EXPECT_STREQ(japanese.WideToNarrow(narrow, sizeof narrow, u"\u30A2", false), "\x83\x41");
  EXPECT_EQ(japanese.NarrowToWide(wide, BaseDlg::kTextChars, "\x83\x41", false)[0], u'\u30A2');

  // Without a code page bytes are widened and characters keep their low byte.
  BaseDlg plain;
  EXPECT_EQ(plain.NarrowToWide(wide, BaseDlg::kTextChars, "\x83\x41", false)[0], u'\x83');
  // U+30A2 loses its high byte and becomes 0xA2. The expected string is written in two pieces
  // because b is a hex digit and would otherwise be read as part of the escape.
  EXPECT_STREQ(plain.WideToNarrow(narrow, sizeof narrow, u"\u30A2b", false), "\xA2" "b");
}

// The estimate needs no dialog, font or DC: it adds up a fixed width for each byte. "Wim" is 10 +
// 3 + 8 = 21, and with a length of 2 it stops at 10 + 3 = 13.
TEST(BaseDialogText, EstimatedWidthByCharacterClass) {
  struct {
    const char* text;
    int width;
  } cases[] = {{"Wim", 21},   {"\xE9", 8},  {"\xC0", 6},  {"IMWA", 3 + 10 + 10 + 8}, {"ilrtmwa", 3 + 3 + 4 + 4 + 8 + 8 + 5},
               {"\x80\x8E\x92\x98\x9C\x9E\xA5", 56}, {"\x8B\x8C\x8D\xA1", 16}, {"\x81\xA7\xE0\xEF", 24},
               {"1 -", 18}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(BaseDlg::EstimateTextWidth(c.text, std::strlen(c.text)), c.width) << c.text;
  EXPECT_EQ(BaseDlg::EstimateTextWidth("Wim", 2), 13) << "only the first length bytes";
}

// 0x0411 and 0x0412 lose the whole bracketed mnemonic, so "Ok(&O) now" becomes "Ok now", while
// 0x0409 loses just the ampersand and "Print(&P)" becomes "Print(P)". A double ampersand turns
// into one in Japanese but leaves the English text entirely as it was. In Japanese a bracket left
// open at the end is dropped too.
TEST_F(BaseDialog, MnemonicsStrippedByLanguage) {
  struct {
    uint16_t language;
    const char16_t* text;
    const char16_t* stripped;
  } cases[] = {
      {0x0411, u"Print(&P)", u"Print"},      {0x0411, u"&Print", u"Print"},   {0x0411, u"A&&B", u"A&B"},
      {0x0412, u"Ok(&O) now", u"Ok now"},    {0x0409, u"&Print", u"Print"},   {0x0409, u"Save && &Print", u"Save && &Print"},
      {0x0409, u"Print(&P)", u"Print(P)"},   {0x0407, u"Plain", u"Plain"},    {0x0411, u"Cut(&", u"Cut"},
  };
  for (const auto& c : cases) {
    pd.uiLanguage = c.language;
    BaseDlg dialog;
    dialog.Init(nullptr, &record, &collection);
    std::u16string text = c.text;
    text.push_back(0);
    // The text is changed in place, so a writable copy is passed. The comparison goes through
    // c_str() because the string object keeps its old length and only the terminator moves.
    dialog.StripMnemonic(text.data());
    EXPECT_EQ(std::u16string(text.c_str()), std::u16string(c.stripped)) << platform::Utf16ToUtf8(c.text);
  }
  // A text longer than the text buffer is looked at up to its limit and cut there.
  std::u16string longText(400, u'x');
  longText[0] = u'&';
  BaseDlg dialog;
  dialog.StripMnemonic(longText.data());
  // Of the kTextChars - 1 characters that fit before the terminator the ampersand is dropped,
  // which leaves kTextChars - 2.
  EXPECT_EQ(std::char_traits<char16_t>::length(longText.c_str()), BaseDlg::kTextChars - 2);
}

// A dialog base with the job-buffering inputs a test sets.
class BufferingDlg : public BaseDlg {
 public:
  // Sets the base's members directly instead of through Init, so plain memory can serve as the
  // model and setup records. The pointers are stored as given, so that memory must last as long as
  // the dialog is used.
  void Bind(DriverSettingsRecord* r, SetupData* setup, ModelRecord* model, CApiCtrlSetCollection* c) {
    m_pPrivateRecord = r;
    m_pSetupData = setup;
    m_pModelRecord = model;
    m_pCollection = c;
  }
};

TEST_F(BaseDialog, JobBufferingRule) {
  // Zeroed memory means that all flags are off at the start. Fields are reached through WriteField
  // and ReadField, so the blocks only have to be large enough for the fields used.
  std::vector<uint8_t> model(256, 0), setup(4176, 0);
  auto* m = reinterpret_cast<ModelRecord*>(model.data());
  auto* s = reinterpret_cast<SetupData*>(setup.data());
  BufferingDlg dialog;
  dialog.Bind(&record, s, m, &collection);
  auto settings = [&](uint32_t flags) { WriteField(&record, SETTINGS_FIELD(SettingFlags), flags); };
  using namespace SettingsBit;
  using modelrec::Model::FlagsA;

  // The edge case: finishing on, no storage device, no rotation, mailbox off, no record for
  // the current output bin.
  settings(Collate);
  EXPECT_TRUE(dialog.NeedsJobBuffering());
  // An output bin of value 18 leaves it to the buffering test (bit 0x8 clear: false).
  pd.outputBin.assign(modelrec::OutputBin::kSize, 0);
  WriteField(pd.outputBin.data(), modelrec::OutputBin::Value, uint16_t{18});
  EXPECT_FALSE(dialog.NeedsJobBuffering());
  WriteField(pd.outputBin.data(), modelrec::OutputBin::Value, uint16_t{4});
  EXPECT_TRUE(dialog.NeedsJobBuffering());
  WriteField(&record, SETTINGS_FIELD(MailBox), uint16_t{MailboxOn});
  WriteField(pd.outputBin.data(), modelrec::OutputBin::Value, uint16_t{18});
  EXPECT_TRUE(dialog.NeedsJobBuffering()) << "the mailbox buffers";
  WriteField(&record, SETTINGS_FIELD(MailBox), uint16_t{0});
  // A storage device or rotation sends it to the buffering test.
  WriteField(s, SetupField::Flags, uint32_t{SetupFlag::StorageDevice});
  // Value 4 gave true a few lines up, so the false result here comes from the storage device
  // alone.
  WriteField(pd.outputBin.data(), modelrec::OutputBin::Value, uint16_t{4});
  EXPECT_FALSE(dialog.NeedsJobBuffering());
  WriteField(s, SetupField::Flags, uint32_t{0});
  WriteField(m, FlagsA, uint32_t{modelrec::ModelBit::CollatesItself});
  // With this model flag CanRotateAnyMedia answers true, which again leads to the buffering test;
  // none of its conditions is set, so the result is false.
  EXPECT_TRUE(dialog.CanRotateAnyMedia());
  EXPECT_FALSE(dialog.NeedsJobBuffering());
  WriteField(m, FlagsA, uint32_t{0});

  // The buffering test, first match wins.
  struct {
    uint32_t settings;
    uint32_t modelA, modelC, device;
    uint16_t nup;
    bool cover, manualDuplex, booklet;
    bool expected;
  } cases[] = {
      {ReverseOrder, modelrec::ModelBit::DevicePageFeatures, 0, 0, 4, true, true, false, false},
      {0, 0, 0, 0, 1, true, false, false, true},
      {0, 0, 0, 0, 1, false, true, false, true},
      {0, 0, modelrec::ModelBit::CustomSizeDuplex, 0, 1, false, false, true, true},
      {0, 0, 0, 0, 1, false, false, true, false},
      {0, 0, 0, 0, 2, false, false, false, true},
      {BinWithoutReverse | ReverseOrder, 0, 0, 0, 1, false, false, false, false},
      {OutputBinFlag5, 0, 0, 0, 1, false, false, false, true},
      {OutputBinFlag5 | ReverseOrder, 0, 0, 0, 1, false, false, false, false},
      {OutputBinFlag5, 0, 0, SetupFlag::FaceUpReverseOff, 1, false, false, false, false},
      {OutputBinFlag5 | ReverseOrder, 0, 0, SetupFlag::FaceUpReverseOff, 1, false, false, false, true},
      {OutputBinFlag5, 0, modelrec::ModelBit::FaceUpAlwaysReversed, SetupFlag::FaceUpReverseOff, 1, false, false, false, true},
      {ReverseOrder, 0, 0, 0, 1, false, false, false, true},
      {0, 0, 0, 0, 1, false, false, false, false},
  };
  // Order matters in these rows. Case 0 has a cover and manual duplex, which give true in cases 1
  // and 2, yet DevicePageFeatures comes first and gives false. ReverseOrder alone gives true (case
  // 12), but false together with BinWithoutReverse (case 6). With OutputBinFlag5, ReverseOrder
  // turns the answer round and so does FaceUpReverseOff: true, false, false, true in cases 7 to
  // 10.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Clears what was set before, Collate included, so NeedsJobBuffering passes over its finishing
    // rule and must agree with IsBufferingRequired.
    record = {};
    settings(c.settings);
    WriteField(m, FlagsA, c.modelA);
    WriteField(m, modelrec::Model::FlagsC, c.modelC);
    WriteField(s, SetupField::Flags, c.device);
    WriteField(&record, SETTINGS_FIELD(NupPages), c.nup);
    WriteField(&record, SETTINGS_FIELD(CoverFlags), c.cover ? uint32_t{CoverOn} : 0u);
    WriteField(&record, SETTINGS_FIELD(DuplexFlags), c.manualDuplex ? uint16_t{ManualDuplex} : uint16_t{0});
    WriteField(&record, SETTINGS_FIELD(BookletFlags), c.booklet ? uint16_t{BookletOn} : uint16_t{0});
    EXPECT_EQ(dialog.IsBufferingRequired(), c.expected) << "case " << i;
    EXPECT_EQ(dialog.NeedsJobBuffering(), c.expected) << "finishing off asks the same test, case " << i;
  }
  record = {};
  WriteField(&record, SETTINGS_FIELD(PageInsertFlags), uint32_t{PageInsertsOn});
  EXPECT_TRUE(dialog.IsBufferingRequired());
  // Without this the page inserts set above would still give true and hide the result for
  // transparencies.
  record = {};
  WriteField(&record, SETTINGS_FIELD(OhpInsertFlags), uint32_t{OhpInsertOn});
  EXPECT_FALSE(dialog.IsBufferingRequired()) << "transparencies buffer only with their copies";
  WriteField(&record, SETTINGS_FIELD(OhpInsertFlags), uint32_t{OhpInsertOn | OhpInsertOption});
  EXPECT_TRUE(dialog.IsBufferingRequired());

  dialog.SetJobBuffered();
  EXPECT_TRUE(ReadField(&record, SETTINGS_FIELD(SettingFlags)) & JobBuffered);
  dialog.ClearJobBuffered();
  EXPECT_FALSE(ReadField(&record, SETTINGS_FIELD(SettingFlags)) & JobBuffered);
}

TEST(BaseDialogMemory, LockedGlobalBlocks) {
  void* block = reinterpret_cast<void*>(1);
  HGLOBAL handle = nullptr;
  EXPECT_FALSE(BaseDlg::AllocLockedGlobal(&block, &handle, 0));
  ASSERT_TRUE(BaseDlg::AllocLockedGlobal(&block, &handle, 96));
  ASSERT_NE(block, nullptr);
  // The block comes back filled with zeros, so callers need not clear it.
  for (int i = 0; i < 96; ++i) EXPECT_EQ(static_cast<uint8_t*>(block)[i], 0);
  // The handle alone is enough to unlock and free the block; the pointer must not be used
  // afterwards. A null handle is accepted as well.
  BaseDlg::FreeLockedGlobal(handle);
  BaseDlg::FreeLockedGlobal(nullptr);
}

}  // namespace
