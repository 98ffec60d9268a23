// The font method of a text run on a job of a sample printer with the ZPDL printer fonts
// (Courier, Courier Bold, Helvetica, Helvetica Bold, Times New Roman, ITC Zapf Chancery) and a
// substitution table of the user's: a table of font records and settings in, the method and
// the changes to the font record out.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "job/ObjFont.h"
#include "platform/settings.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/PrinterData.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace {

// The mix value of the one row in the table that turns outlines into bitmaps: the same unlisted
// face drawn with 13 gets method 2, with this value method 1.
constexpr uint32_t kDPSoa = 0xA803A9;
// The bits of the font record that the tests compare. The glyph index flag is left out, so a row
// that goes in with it still expects the TrueType bit alone.
constexpr uint32_t kStyleFlags = kFontInfoDevice | kFontInfoTrueType | kFontInfoItalic | kFontInfoSimulatedBold |
                                 kFontInfoSimulatedItalic;

class MethodPdl : public CPdlZpdl {};

class FontMethod : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only. Without this check the
    // lines below would go on with a job that may not exist.
    if (HasFatalFailure()) return;
    // The printer's font files in the driver folder, read by a new job.
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"})
      zotest::ReplaceWithCopy(std::string(ZO_MODELS_DIR) + "/" + f, driverDir + f);
    // ZPDL as the printer's language: its printer fonts.
    job->GetOutput()->EndCapture();
    // The running job ends before the language is changed. The setting is saved through a printer
    // data object of its own, which the inner block destroys before StartJob runs.
    EndJob(job);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
      WriteField(pd.GetSetupData(), SetupField::PdlId, 3);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
    TakeOutput();
    pdl = std::make_unique<MethodPdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    CDeviceFonts* list = Data()->GetDeviceFonts();
    ASSERT_NE(list, nullptr);
    // The names keep the order of the device font list, since a font's number is its position
    // counted from 1.
    for (uint32_t i = 0; i < list->GetFontCount(); ++i) names.push_back(list->GetFaceName(i));
    // The tests write the numbers 1, 3 and 5 as literals, and 2 and 4 for the bold members that
    // follow. These checks stop a changed list here instead of letting rows fail later for no
    // visible reason.
    ASSERT_EQ(Number(u"Courier"), 1u);
    ASSERT_EQ(Number(u"Helvetica"), 3u);
    ASSERT_EQ(Number(u"Times New Roman"), 5u);
    ASSERT_EQ(names.size(), 6u);
  }
  // The fonts were built on the job's data, so they go before the base class takes its turn.
  void TearDown() override {
    fonts.clear();
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  // Returns 0 for a face not in the list, the same value that stands for no device font in a
  // record or a substitution entry.
  uint32_t Number(const std::u16string& face) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == face) return static_cast<uint32_t>(i + 1);
    return 0;
  }
  void SaveTable(const std::vector<std::pair<std::u16string, uint16_t>>& pairs) {
    std::vector<FontSubstitutionEntry> entries(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      // Copies the units without a terminating zero and without a bounds check: a name must be
      // shorter than the array, and its end rests on the entry's initial contents.
      std::copy(pairs[i].first.begin(), pairs[i].first.end(), entries[i].szTrueTypeFace);
      entries[i].wDeviceFont = pairs[i].second;
    }
    // The table is built on this device context, so the inner block destroys it before the context
    // is released.
    HDC screen = GetDC(nullptr);
    {
      CFontSubstitution table(screen, dynamic_cast<CPrinterData*>(Data()));
      table.EnsureFontLists();
      EXPECT_EQ(table.SaveTable(entries.data(), static_cast<uint32_t>(entries.size())), kFontTableSaved);
    }
    ReleaseDC(nullptr, screen);
  }
  void DisableOutlineFont(uint32_t value) {
    HKEY key = nullptr;
    // The ASSERT leaves only this helper. If the key cannot be opened, the calling test runs on
    // with the value stored before.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "DisableOutlineFont", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  // The fixture owns the font until TearDown. The returned pointer stays valid while more fonts
  // are added, because a growing vector moves the unique_ptrs and not the fonts. A null face sets
  // no name, as for a font known only by its device number.
  CObjFont* Font(const char16_t* face, const char16_t* style, int32_t weight, uint32_t flags, uint8_t charset = 0) {
    auto font = std::make_unique<CObjFont>(Data());
    if (face) font->SetFaceName(reinterpret_cast<const WCHAR*>(face));
    font->SetStyleName(reinterpret_cast<const WCHAR*>(style));
    FontInfo* f = font->GetFontInfo();
    f->weight = weight;
    f->charset = charset;
    // Replaces the whole flag word after the names are set, so a row starts with exactly the bits
    // it lists.
    f->flags = flags;
    fonts.push_back(std::move(font));
    return fonts.back().get();
  }
  // The operation points into the by-value text, which lives until the return. Choosing can change
  // the font record, so a second call with the same font starts from what the first left.
  int Choose(CObjFont* font, std::u16string text, uint32_t rop = 13) {
    TextOutOp op{};
    op.font = font;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = static_cast<uint32_t>(text.size());
    op.foregroundMix = rop;
    return pdl->ChooseFontMethod(&op);
  }

  std::unique_ptr<MethodPdl> pdl;
  std::vector<std::unique_ptr<CObjFont>> fonts;
  std::vector<std::u16string> names;
};

struct Case {
  const char* what;
  // 1 is bitmaps, 2 outlines, 3 substitution by printer fonts, 4 download as outlines.
  int option;  // dmTTOption
  uint32_t disableOutline;
  const char16_t* face;
  const char16_t* style;
  int32_t weight;
  uint32_t flags;
  uint32_t deviceFace;
  const char16_t* text;
  uint32_t rop;
  // 1 is bitmaps, 2 outlines, 3 the printer's own font, 4 a font downloaded as outlines.
  int method;
  uint32_t flagsAfter;  // of kStyleFlags
  uint32_t deviceAfter;
};

constexpr uint32_t TT = kFontInfoTrueType, DEV = kFontInfoDevice, IT = kFontInfoItalic,
                   SB = kFontInfoSimulatedBold, SI = kFontInfoSimulatedItalic, GI = kFontInfoGlyphIndexText;

TEST_F(FontMethod, TheMethodAndTheFontRecordFollowTheSettingsAndTheTable) {
  // Helvetica 3, Courier 1, Times New Roman 5; a face listed without a device font.
  SaveTable({{u"Liberation Sans", 3}, {u"Liberation Mono", 1}, {u"Liberation Serif", 5}, {u"DejaVu Sans", 0}});
  // "Liberation Sans Bold" loses its style, matches entry 3, and weight 700 moves it on to 4,
  // Helvetica Bold, with nothing simulated. "Liberation Serif Bold" matches 5, but 6 is another
  // family, so it stays at 5 with simulated bold. Bold italic stays at 3 and simulates both. Rows
  // that end in bitmaps with a simulated style lose the TrueType bit; the other TrueType rows keep
  // it.
  const Case cases[] = {
      {"outline option, TrueType: outlines at once", 2, 0, u"DejaVu Serif", u"Book", 400, TT | SB, 0, u"Ab", 13, 2, TT | SB, 0},
      {"...unless the machine switch disables it", 2, 1, u"DejaVu Serif", u"Book", 400, TT | SB, 0, u"Ab", 13, 1, SB, 0},
      {"outline option, a device font without a face", 2, 0, nullptr, u"Regular", 400, DEV, 1, u"Ab", 13, 3, DEV, 1},
      {"download-as-outline option", 4, 0, u"DejaVu Serif", u"Book", 400, TT, 0, u"Ab", 13, 4, TT, 0},
      {"bitmap option", 1, 0, u"DejaVu Serif", u"Book", 400, TT, 0, u"Ab", 13, 1, TT, 0},
      {"substituted regular face", 3, 0, u"Liberation Sans", u"Regular", 400, TT, 0, u"Ab", 13, 3, DEV | TT, 3},
      {"bold face: the family's bold member", 3, 0, u"Liberation Sans Bold", u"Bold", 700, TT, 0, u"Ab", 13, 3,
       DEV | TT, 4},
      {"italic face: the family has no italic member", 3, 0, u"Liberation Sans Italic", u"Italic", 400, TT | IT, 0,
       u"Ab", 13, 3, DEV | TT | SI, 3},
      {"bold italic face: both simulated", 3, 0, u"Liberation Sans Bold Italic", u"Bold Italic", 700, TT | IT, 0,
       u"Ab", 13, 3, DEV | TT | SB | SI, 3},
      {"bold face of the family before the last entry", 3, 0, u"Liberation Serif Bold", u"Bold", 700, TT, 0, u"Ab",
       13, 3, DEV | TT | SB, 5},
      {"bold Courier", 3, 0, u"Liberation Mono Bold", u"Bold", 700, TT, 0, u"Ab", 13, 3, DEV | TT, 2},
      {"faces that differ in the last unit only", 3, 0, u"Liberation Sanz", u"Regular", 400, TT, 0, u"Ab", 13, 3,
       DEV | TT, 3},
      {"substituted face, a unit above 255", 3, 0, u"Liberation Sans", u"Regular", 400, TT, 0, u"A\u0416", 13, 1, TT, 0},
      {"listed without a device font", 3, 0, u"DejaVu Sans", u"Book", 400, TT, 0, u"Ab", 13, 2, TT, 0},
      {"not listed: outlines", 3, 0, u"DejaVu Serif", u"Book", 400, TT, 0, u"Ab", 13, 2, TT, 0},
      {"not listed, DPSoa: bitmaps", 3, 0, u"DejaVu Serif", u"Book", 400, TT, 0, u"Ab", kDPSoa, 1, TT, 0},
      {"simulated italic of a regular face", 3, 0, u"DejaVu Serif", u"Regular", 400, TT | SI, 0, u"Ab", 13, 1, SI, 0},
      {"simulated bold: the font engine's glyphs", 3, 0, u"DejaVu Serif", u"Book", 700, TT | SB, 0, u"Ab", 13, 1, SB, 0},
      {"glyph indices are not substituted", 3, 0, u"Liberation Sans", u"Regular", 400, TT | GI, 0, u"\x05\x06", 13,
       2, TT, 0},
      {"not TrueType: bitmaps", 3, 0, u"Raster", u"Regular", 400, 0, 0, u"Ab", 13, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DevMode()->dmTTOption = static_cast<short>(c.option);
    // Written for every row, 0 as well as 1, so the row that disables outlines does not affect
    // those after it.
    DisableOutlineFont(c.disableOutline);
    pdl->Attach(job);  // the machine switch is read anew for a job attached anew
    CObjFont* font = Font(c.face, c.style, c.weight, c.flags);
    font->GetFontInfo()->deviceFace = c.deviceFace;
    EXPECT_EQ(Choose(font, c.text, c.rop), c.method);
    EXPECT_EQ(font->GetFontInfo()->flags & kStyleFlags, c.flagsAfter);
    EXPECT_EQ(font->GetFontInfo()->deviceFace, c.deviceAfter);
  }
}

// The machine's "DisableOutlineFont" switch is the document's: read from the store at its first
// text run, kept for its later runs while the store's value changes, read anew by the next
// document and by a job attached anew.
TEST_F(FontMethod, TheOutlineSwitchIsReadOncePerDocument) {
  DevMode()->dmTTOption = 2;  // outlines
  // Builds a new font for each call: a run sent to bitmaps with simulated bold loses its TrueType
  // bit, and that record could not show whether outlines are allowed again.
  const auto outlines = [&] { return Choose(Font(u"DejaVu Serif", u"Book", 400, TT | SB), u"Ab") == 2; };
  DisableOutlineFont(1);
  ASSERT_EQ(pdl->StartDoc(1), 0);
  EXPECT_FALSE(outlines());
  DisableOutlineFont(0);
  EXPECT_FALSE(outlines()) << "the document's later run read the store again";
  ASSERT_EQ(pdl->StartDoc(1), 0);
  EXPECT_TRUE(outlines()) << "the next document kept the old switch";
  DisableOutlineFont(1);
  // The opposite direction: the store now says 1, but this document read 0 at its first run and
  // keeps it.
  EXPECT_TRUE(outlines());
  pdl->Attach(job);
  EXPECT_FALSE(outlines()) << "a job attached anew kept the old switch";
  DisableOutlineFont(0);
}

// A later run of a substituted font starts from the substitution the first left in the record.
TEST_F(FontMethod, TheSubstitutionStaysWithTheFont) {
  SaveTable({{u"Liberation Sans", 3}});
  DevMode()->dmTTOption = 3;
  CObjFont* font = Font(u"Liberation Sans Bold", u"Bold", 700, TT);
  EXPECT_EQ(Choose(font, u"Ab"), 3);
  EXPECT_EQ(Choose(font, u"Cd"), 3);
  // Checked after two runs: the move from 3 to the bold member 4 is made once. Repeating it would
  // give 5, another family.
  EXPECT_EQ(font->GetFontInfo()->deviceFace, 4u);
  EXPECT_EQ(Choose(font, u"\u0416"), 1) << "a unit above 255 drops it";
  EXPECT_EQ(font->GetFontInfo()->flags & DEV, 0u);
}

// A Shift-JIS printer font cannot show a character its code page lacks: bitmaps, without the
// device font.
TEST_F(FontMethod, AShiftJisDeviceFontFallsBackForCharactersOutsideItsCodePage) {
  DevMode()->dmTTOption = 3;
  CObjFont* font = Font(nullptr, u"Regular", 400, DEV, 128);
  font->GetFontInfo()->deviceFace = 1;
  // Both characters are in the Shift-JIS code page, so units above 255 are accepted here, unlike
  // with charset 0. This run must come before the next, which clears the device font from the
  // record.
  EXPECT_EQ(Choose(font, u"\u6f22\u5b57"), 3);
  // One character outside the code page, here a Thai letter, sends the whole run to bitmaps.
  EXPECT_EQ(Choose(font, u"\u6f22\u0e01"), 1);
  EXPECT_EQ(font->GetFontInfo()->flags & DEV, 0u);
  EXPECT_EQ(font->GetFontInfo()->deviceFace, 0u);
}

// "Liberation Sans Bold" has 20 units; without "Bold" and the space before it 15 remain,
// "Liberation Sans". Device font 2 is Courier Bold and yields "Courier", although the record's
// style says "Regular".
TEST_F(FontMethod, FaceNamesLoseTheirStyle) {
  struct Name {
    const char16_t* face;
    const char16_t* style;
    uint8_t charset;
    uint32_t device;
    const char16_t* name;
  } table[] = {
      {u"Liberation Sans Bold", u"Bold", 0, 0, u"Liberation Sans"},
      {u"Liberation Sans", u"Regular", 0, 0, u"Liberation Sans"},
      {u"MS Mincho", u"Bold", 128, 0, u"MS Mincho"},  // Shift-JIS faces count as "Regular"
      {u"Bold", u"Bold", 0, 0, u"Bold"},              // no longer than the style: kept
      {nullptr, u"Regular", 0, 2, u"Courier"},        // the device font's own name and style
  };
  for (const Name& n : table) {
    CObjFont* font = Font(n.face, n.style, 400, n.device ? DEV : TT, n.charset);
    font->GetFontInfo()->deviceFace = n.device;
    EXPECT_EQ(pdl->GetFontFaceName(*font->GetFontInfo()), n.name);
  }
  // The lengths must agree and the last unit is not compared: "Ariaz" matches, "Arial " is one
  // unit longer and does not. This is why "Liberation Sanz" finds the entry of "Liberation Sans"
  // in the table above.
  EXPECT_TRUE(CPdlZpdl::IsSameFaceName(u"Arial", u"Ariaz"));
  EXPECT_FALSE(CPdlZpdl::IsSameFaceName(u"Arial", u"Arial "));
  EXPECT_FALSE(CPdlZpdl::IsSameFaceName(u"Arial", u"Brial"));
}

}  // namespace
