// The device font database: the fonts of a sample model read through a printer, the choice
// of the font description file, and the readers over damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "printerdata/DeviceFontFile.h"
#include "DeviceFontFixtures.h"
#include "platform/settings.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

using fontfix::FakeFontPrinterData;
using fontfix::FileOf;
using fontfix::Font;

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// The advance width of a character code: its glyph index through the font's glyph set runs,
// then the width table. -1 when the code is not covered.
int WidthOf(CDeviceFonts& fonts, uint32_t index, char16_t code) {
  const BYTE* set = fonts.GetGlyphSet(index);
  const uint16_t* widths = fonts.GetWidthTable(index);
  if (!set || !widths) return -1;
  for (uint32_t r = 0; r < ReadField(set, fdf::GlyphSetRunCount); ++r) {
    const BYTE* run = set + fdf::RunAt(r);
    const uint16_t first = ReadField(run, fdf::RunFirstCode), count = ReadField(run, fdf::RunGlyphCount);
    if (code < first || code >= first + count) continue;
    const uint32_t glyph = ReadField(set, TypedField<uint32_t>{ReadField(run, fdf::RunHandles) + 4 * (code - first)});
    return glyph < fonts.GetValue84(index) ? widths[glyph] : -1;
  }
  return -1;
}

// A UTF-16 text of the file that may lie at any offset, as 8-bit characters.
std::string WideAt(const BYTE* text) {
  std::string out;
  for (; text; text += 2) {
    const char16_t c = static_cast<char16_t>(text[0] | text[1] << 8);
    if (!c) break;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

int16_t UnitsPerEm(CDeviceFonts& fonts, uint32_t index) {
  return FieldAt<int16_t>(fonts.GetFontMetrics(index), offsetof(fdf::StoredIfiMetrics, fwdUnitsPerEm));
}

// A printer bound to a sample model, with the sample font files in the driver directory.
class SampleModelFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> fonts;
    for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf", "VZJpns.fdf", "VZPre2.fdf"})
      fonts.push_back(std::string(ZO_MODELS_DIR) + "/" + f);
    dir = testmachine::Make({.extraFiles = fonts});
  }
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }
  std::unique_ptr<CPrinterData> Bind(const std::string& model) {
    Admin({"add-printer", model, "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file",
           std::string(ZO_MODELS_DIR) + "/" + model + ".MDX"});
    auto pd = std::make_unique<CPrinterData>();
    const std::u16string name(model.begin(), model.end());
    EXPECT_TRUE(pd->Initialize(nullptr, name.c_str(), kEnvironmentX64, true, true, nullptr));
    return pd;
  }
  std::string dir;
};

TEST_F(SampleModelFontsTest, MonochromeModelListsItsPclFontsWithMetrics) {
  auto pd = Bind("M420DN");
  SetupData setup = *pd->GetSetupData();
  WriteField(&setup, SetupField::PdlId, 2);  // PCL5e
  ASSERT_TRUE(pd->SetSetupData(&setup));
  CDeviceFonts* fonts = pd->GetDeviceFonts();
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts, pd->GetDeviceFonts()) << "created once and kept";
  EXPECT_EQ(fonts->GetFileName(), u"VZBitPCL.fdf");
  ASSERT_EQ(fonts->GetFontCount(), 8);

  // The listing, as the font dialogs and PDL modules read it.
  std::printf("%-24s %-14s %-17s %5s %4s %6s %4s %4s %4s\n", "face", "style", "device", "em", "p&f", "glyphs",
              "'A'", "'W'", "'i'");
  for (uint32_t i = 0; i < fonts->GetFontCount(); ++i)
    std::printf("%-24s %-14s %-17s %5d 0x%02X %6u %4d %4d %4d\n", Narrow(fonts->GetFaceName(i)).c_str(),
                Narrow(fonts->GetStyleName(i)).c_str(), fonts->GetDeviceName(i), UnitsPerEm(*fonts, i),
                fonts->GetPitchAndFamily(i), fonts->GetValue84(i), WidthOf(*fonts, i, u'A'), WidthOf(*fonts, i, u'W'),
                WidthOf(*fonts, i, u'i'));

  struct Expect {
    uint32_t index;
    const char* face;
    const char* style;
    const char* device;
    uint8_t pitchAndFamily;
    int widthA, widthW, widthI;
  };
  for (const Expect& e : {Expect{0, "Courier", "Regular", "Courier", 0x31, 600, 600, 600},
                          Expect{2, "Arial", "Regular", "Arial", 0x22, 667, 944, 222},
                          Expect{3, "Arial Bold", "Bold", "Arial         Bd", 0x22, 722, 944, 278},
                          Expect{4, "Times New Roman", "Regular", "TimesNewRmn", 0x12, 722, 944, 278},
                          Expect{6, "ITC Zapf Chancery SWA", "Medium Italic", "ZapfChanceryMdIt", 0x42, 722, 944, 278}}) {
    SCOPED_TRACE(e.face);
    EXPECT_EQ(Narrow(fonts->GetFaceName(e.index)), e.face);
    EXPECT_EQ(Narrow(fonts->GetStyleName(e.index)), e.style);
    EXPECT_STREQ(fonts->GetDeviceName(e.index), e.device) << "device names keep 16 characters";
    EXPECT_EQ(fonts->GetPitchAndFamily(e.index), e.pitchAndFamily);
    EXPECT_EQ(UnitsPerEm(*fonts, e.index), 1000);
    EXPECT_EQ(WidthOf(*fonts, e.index, u'A'), e.widthA);
    EXPECT_EQ(WidthOf(*fonts, e.index, u'W'), e.widthW);
    EXPECT_EQ(WidthOf(*fonts, e.index, u'i'), e.widthI);
    EXPECT_EQ(fonts->GetValue84(e.index), 95);
  }
  EXPECT_EQ(fonts->GetValue44(2), 16602) << "PCL typeface";
  EXPECT_EQ(fonts->GetValue68(2), 19 * 32 + ('U' - 64)) << "symbol set 19U";
  EXPECT_EQ(WideAt(fonts->GetBlock56(2)), "Arial") << "the wide device name";
  EXPECT_STREQ(reinterpret_cast<const char*>(fonts->GetBlock12(0)), "\x1B(19U\x1B(s0p10h0s0b4099T");
  EXPECT_EQ(fonts->GetCount76(0), 2) << "one coverage range";
  EXPECT_EQ(fonts->GetMaxValue84(), 95);
  EXPECT_EQ(fonts->GetMaxGlyphSetSize(), 16 + 16 + 4 * 95);
  ASSERT_NE(fonts->GetFileBlock36(), nullptr);
  EXPECT_EQ(ReadField(fonts->GetFileBlock36(), fdf::FileBlockFontCount), 8) << "the file block counts the fonts";
  EXPECT_EQ(fonts->GetFontEntry(8), nullptr);
  EXPECT_EQ(fonts->GetFaceName(8), nullptr);
}

TEST_F(SampleModelFontsTest, ZpdlTakesThePostScriptSetAndTheTwoFileModelFollowsTheLanguage) {
  auto mono = Bind("M420DN");
  SetupData setup = *mono->GetSetupData();
  WriteField(&setup, SetupField::PdlId, 3);
  ASSERT_TRUE(mono->SetSetupData(&setup));
  CDeviceFonts* ps = mono->GetDeviceFonts();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->GetFileName(), u"VZBitPS.fdf");
  EXPECT_EQ(Narrow(ps->GetFaceName(2)), "Helvetica");
  EXPECT_EQ(Narrow(reinterpret_cast<const WCHAR*>(ps->GetBlock36(2))), "Helvetica") << "PostScript name";

  // The colour model names the Japanese file first: an English user interface takes the
  // second (the PCL set; the PDL here is the model's default).
  auto colour = Bind("C750MF");
  ASSERT_NE(colour->GetDeviceFonts(), nullptr);
  EXPECT_FALSE(colour->UsesFirstFontFile());
  EXPECT_NE(colour->GetDeviceFonts()->GetFileName(), u"VZJpns.fdf");
  EXPECT_GT(colour->GetDeviceFonts()->GetFontCount(), 0);
}

// Font description files named by the case, each holding one font whose face is the file
// name, in a driver directory of their own.
class FontFileChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zotest::FreshMachine();
    folder = platform::WindowsRoot() + "/fdfchoice/";
    std::filesystem::create_directories(folder);
    for (const char* name : {"VZAGJP.fdf", "VZJpns.fdf", "VZBitPCL.fdf", "VZBitPS.fdf", "VZPre2.fdf", "First.fdf",
                             "Second.fdf", "Only.fdf"})
      modelfix::WriteBytes(folder + name, FileOf(Font(name)));
  }
  std::u16string Loaded(FakeFontPrinterData& pd) {
    pd.directory = u"C:\\fdfchoice\\";
    CDeviceFonts fonts(&pd);
    if (fonts.GetFontCount() == 0) return u"(none)";
    return fonts.GetFaceName(0);
  }
  std::string folder;
};

TEST_F(FontFileChoiceTest, TheModelLanguageAndSettingsChooseTheFile) {
  struct Case {
    const char* what;
    std::u16string first, second;  // second empty: a model naming one file
    uint16_t language;
    uint8_t pdl;
    bool fontsDisabled;
    std::u16string expect;
  };
  const Case cases[] = {
      {"combined Japanese", u"VEVivo1.div", u"VZJpns.fdf", 9, 2, false, u"VZAGJP.fdf"},
      {"combined, other order", u"VZJpns.fdf", u"VEVivo1.div", 0x11, 2, false, u"VZAGJP.fdf"},
      {"Japanese takes the first", u"First.fdf", u"Second.fdf", 0x11, 2, false, u"First.fdf"},
      {"Japanese sub-language", u"First.fdf", u"Second.fdf", 0x411, 2, false, u"First.fdf"},
      {"others take the second", u"First.fdf", u"Second.fdf", 9, 2, false, u"Second.fdf"},
      {"second without extension", u"First.fdf", u"Second", 9, 2, false, u"First.fdf"},
      {"second of another extension", u"First.fdf", u"Second.fdx", 9, 2, false, u"First.fdf"},
      {"upper-case extension", u"First.fdf", u"Second.FDF", 9, 2, false, u"Second.fdf"},
      {"one file", u"Only.fdf", u"", 9, 2, false, u"Only.fdf"},
      {"bitmap PCL under ZPDL", u"VZBitPCL.fdf", u"", 9, 3, false, u"VZBitPS.fdf"},
      {"bitmap PCL under PCL", u"VZBitPCL.fdf", u"", 9, 2, false, u"VZBitPCL.fdf"},
      {"fonts off, PCL 1", u"Only.fdf", u"", 9, 1, true, u"VZPre2.fdf"},
      {"fonts off, PCL 2", u"VZBitPCL.fdf", u"", 9, 2, true, u"VZPre2.fdf"},
      {"fonts off, ZPDL", u"VZBitPCL.fdf", u"", 9, 3, true, u"(none)"},
      {"missing file", u"Absent.fdf", u"", 9, 2, false, u"(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFontPrinterData pd;
    pd.fontFiles = fontfix::FontFiles(c.first, c.second).bytes;
    pd.SetTwoFontFiles(!c.second.empty());
    pd.language = c.language;
    pd.SetPdl(c.pdl);
    if (c.fontsDisabled) pd.SetFontsDisabled(true);
    EXPECT_EQ(Narrow(Loaded(pd).c_str()), Narrow(c.expect.c_str()));
  }
}

TEST_F(FontFileChoiceTest, NoFontFileRecordOrNoModelMeansNoFonts) {
  FakeFontPrinterData pd;
  EXPECT_EQ(Narrow(Loaded(pd).c_str()), "(none)");
  FakeFontPrinterData noModel;
  noModel.hasModel = false;
  EXPECT_FALSE(noModel.UsesFirstFontFile());
  noModel.hasModel = true;
  EXPECT_TRUE(noModel.UsesFirstFontFile()) << "one font file";
  // A file of no bytes gives no fonts either.
  modelfix::WriteBytes(folder + "Empty.fdf", {});
  pd.fontFiles = fontfix::FontFiles(u"Empty.fdf").bytes;
  EXPECT_EQ(Narrow(Loaded(pd).c_str()), "(none)");
}

TEST(DeviceFontsAvailability, DisabledFontsOnlyForThePclLanguages) {
  FakeFontPrinterData pd;
  CDeviceFonts fonts(&pd);
  EXPECT_TRUE(fonts.IsAvailable()) << "no settings record";
  pd.SetFontsDisabled(false);
  EXPECT_TRUE(fonts.IsAvailable());
  pd.SetFontsDisabled(true);
  for (uint8_t pdl : {0, 3, 7}) {
    pd.SetPdl(pdl);
    EXPECT_FALSE(fonts.IsAvailable()) << int(pdl);
  }
  for (uint8_t pdl : {1, 2}) {
    pd.SetPdl(pdl);
    EXPECT_TRUE(fonts.IsAvailable()) << int(pdl);
  }
  pd.hasSetup = false;
  EXPECT_FALSE(fonts.IsAvailable());
}

TEST(DeviceFontsReader, DeviceNamesAreCutAfterSixteenCharacters) {
  CDeviceFonts fonts(nullptr);
  const std::vector<uint8_t> file =
      FileOf(Font("Long", "device=ABCDEFGHIJKLMNOPQRST") + Font("Short", "device=Short symbolset=10U"));
  fonts.AdoptContents(file.data(), static_cast<uint32_t>(file.size()));
  EXPECT_STREQ(fonts.GetDeviceName(0), "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(fonts.GetDeviceName(1), "Short");
  EXPECT_EQ(WideAt(fonts.GetBlock56(1)), "Short") << "bytes after a short name are kept";
}

TEST(DeviceFontsReader, ShiftJisFontsAreLeftOutOfTheMaxima) {
  CDeviceFonts fonts(nullptr);
  const std::vector<uint8_t> file = fontfix::SampleFile("VZJpns");
  fonts.AdoptContents(file.data(), static_cast<uint32_t>(file.size()));
  ASSERT_EQ(fonts.GetFontCount(), 3);
  EXPECT_EQ(fonts.GetValue84(0), 158) << "Mincho";
  EXPECT_EQ(fonts.GetValue84(2), 95) << "Courier";
  EXPECT_EQ(fonts.GetMaxValue84(), 95);
  EXPECT_EQ(fonts.GetMaxGlyphSetSize(), 16 + 16 + 4 * 95);
  EXPECT_EQ(ReadField(fonts.GetGlyphSet(0), fdf::GlyphSetSize), 16u + 32 + 4 * 158) << "two runs";
  EXPECT_EQ(WidthOf(fonts, 0, 0xFF71), 500) << "half-width katakana";

  const std::vector<uint8_t> onlyJapanese = FileOf(Font("Mincho", "charset=128"));
  fonts.AdoptContents(onlyJapanese.data(), static_cast<uint32_t>(onlyJapanese.size()));
  EXPECT_EQ(fonts.GetMaxValue84(), 0);
  EXPECT_EQ(fonts.GetMaxGlyphSetSize(), 0);
}

// A file whose glyph sets, file block and font entries start at odd offsets (so every item
// in it is unaligned) answers exactly as the same fonts written aligned; the texts and width
// tables handed out as 16-bit arrays are aligned for their type.
TEST(DeviceFontsReader, UnalignedOffsetsReadLikeAlignedOnes) {
  for (const char* name : {"VZBitPCL", "VZJpns"}) {
    SCOPED_TRACE(name);
    const std::string text = fontfix::ReadText(std::string(ZO_FONT_SOURCE_DIR) + "/" + name + ".txt");
    const std::vector<uint8_t> aligned = fdfgen::BuildFontFile(text, name);
    const std::vector<uint8_t> odd = fdfgen::BuildFontFile("offsets odd\n" + text, name);
    ASSERT_EQ(FieldAt<uint32_t>(odd.data(), fdf::kEntryOffsets) % 2, 1u) << "the fixture is unaligned";
    CDeviceFonts a(nullptr), o(nullptr);
    a.AdoptContents(aligned.data(), static_cast<uint32_t>(aligned.size()));
    o.AdoptContents(odd.data(), static_cast<uint32_t>(odd.size()));
    ASSERT_EQ(o.GetFontCount(), a.GetFontCount());
    ASSERT_GT(a.GetFontCount(), 0);
    auto isAligned = [](const void* p, size_t to) { return reinterpret_cast<uintptr_t>(p) % to == 0; };
    auto bytes = [](const BYTE* p, size_t n) { return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>(); };
    for (uint32_t i = 0; i < a.GetFontCount(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(o.GetFaceName(i), nullptr);
      EXPECT_TRUE(isAligned(o.GetFaceName(i), alignof(WCHAR)));
      EXPECT_EQ(Narrow(o.GetFaceName(i)), Narrow(a.GetFaceName(i)));
      EXPECT_EQ(Narrow(o.GetStyleName(i)), Narrow(a.GetStyleName(i)));
      EXPECT_STREQ(o.GetDeviceName(i), a.GetDeviceName(i));
      constexpr size_t kMetrics = sizeof(fdf::StoredIfiMetrics);
      EXPECT_EQ(bytes(o.GetFontMetrics(i), kMetrics), bytes(a.GetFontMetrics(i), kMetrics));
      EXPECT_EQ(o.GetPitchAndFamily(i), a.GetPitchAndFamily(i));
      EXPECT_STREQ(reinterpret_cast<const char*>(o.GetBlock12(i)), reinterpret_cast<const char*>(a.GetBlock12(i)));
      EXPECT_EQ(bytes(o.GetBlock36(i), 8), bytes(a.GetBlock36(i), 8));
      EXPECT_EQ(WideAt(o.GetBlock56(i)), WideAt(a.GetBlock56(i)));
      EXPECT_EQ(bytes(o.GetBlock64(i), 2), bytes(a.GetBlock64(i), 2));
      EXPECT_EQ(o.GetCount76(i), a.GetCount76(i));
      EXPECT_EQ(bytes(o.GetBlock72(i), 2u * a.GetCount76(i)), bytes(a.GetBlock72(i), 2u * a.GetCount76(i)));
      EXPECT_EQ(o.GetValue44(i), a.GetValue44(i));
      EXPECT_EQ(o.GetValue68(i), a.GetValue68(i));
      ASSERT_EQ(o.GetValue84(i), a.GetValue84(i));
      ASSERT_NE(o.GetWidthTable(i), nullptr);
      EXPECT_TRUE(isAligned(o.GetWidthTable(i), alignof(uint16_t)));
      EXPECT_EQ(std::vector<uint16_t>(o.GetWidthTable(i), o.GetWidthTable(i) + o.GetValue84(i)),
                std::vector<uint16_t>(a.GetWidthTable(i), a.GetWidthTable(i) + a.GetValue84(i)));
      ASSERT_NE(o.GetGlyphSet(i), nullptr);
      const uint32_t setSize = ReadField(a.GetGlyphSet(i), fdf::GlyphSetSize);
      EXPECT_EQ(bytes(o.GetGlyphSet(i), setSize), bytes(a.GetGlyphSet(i), setSize));
      for (char16_t c : {u' ', u'A', u'W', u'i', u'~'}) EXPECT_EQ(WidthOf(o, i, c), WidthOf(a, i, c));
      EXPECT_EQ(o.GetFaceName(i), o.GetFaceName(i)) << "the same copy on every call";
    }
    EXPECT_EQ(o.GetMaxValue84(), a.GetMaxValue84());
    EXPECT_EQ(o.GetMaxGlyphSetSize(), a.GetMaxGlyphSetSize());
    EXPECT_EQ(bytes(o.GetFileBlock36(), 8), bytes(a.GetFileBlock36(), 8));
  }
}

// Damaged files: every answer stays inside the copy, and what cannot be reached is null or 0.
TEST(DeviceFontsReader, DamagedFilesAnswerNullInsteadOfReadingOutside) {
  const std::vector<uint8_t> good = FileOf(Font("Face", "device=Dev"));
  const uint32_t entry = FieldAt<uint32_t>(good.data(), fdf::kEntryOffsets);
  const uint32_t glyphSet = FieldAt<uint32_t>(good.data(), fdf::kGlyphSetOffsets);
  auto with32 = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> f = good;
    SetFieldAt<uint32_t>(f.data(), at, v);
    return f;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool entry, metrics, face, device, widths, glyphs;
  };
  std::vector<uint8_t> countTooLarge = good;
  countTooLarge[0] = 200;
  // Cut two characters into the face name.
  const uint32_t face = entry + FieldAt<uint32_t>(good.data(), entry + fdf::kEntryFaceName);
  std::vector<uint8_t> unterminated(good.begin(), good.begin() + face + 2 * sizeof(char16_t));
  const Case cases[] = {
      {"intact", good, true, true, true, true, true, true},
      {"head only", std::vector<uint8_t>(good.begin(), good.begin() + 20), false, false, false, false, false, false},
      {"entry offset past the end", with32(fdf::kEntryOffsets, 0xFFFFFFF0u), false, false, false, false, false, false},
      {"entry cut by the end", with32(fdf::kEntryOffsets, static_cast<uint32_t>(good.size()) - 40), false, false,
       false, false, false, false},
      {"metrics past the end", with32(entry + fdf::kEntryMetrics, 0x7FFFFFFF), true, false, true, true, true, true},
      {"face name past the end", with32(entry + fdf::kEntryFaceName, 0xFFFFFFFFu), true, true, false, true, true, true},
      {"face name without its end", unterminated, true, true, false, false, false, true},
      {"odd face offset, read from there",
       with32(entry + fdf::kEntryFaceName, FieldAt<uint32_t>(good.data(), entry + fdf::kEntryFaceName) + 1), true,
       true, true, true, true, true},
      {"device name past the end", with32(entry + fdf::kEntryDeviceName, 0xFFFFFF00u), true, true, true, false, true,
       true},
      {"too many widths", with32(entry + fdf::kEntryValue84, 0xFFFF), true, true, true, true, false, true},
      {"glyph set number beyond the slots", with32(entry + fdf::kEntryGlyphSet, 6), true, true, true, true, true, false},
      {"negative glyph set number", with32(entry + fdf::kEntryGlyphSet, 0xFFFFFFFFu), true, true, true, true, true,
       false},
      {"glyph set larger than the file", with32(glyphSet, 0x10000000), true, true, true, true, true, false},
      {"too many runs", with32(glyphSet + 12, 0x1000000), true, true, true, true, true, false},
      {"run handles outside the set", with32(glyphSet + 16 + 8, 0xFFFFFF00u), true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDeviceFonts fonts(nullptr);
    fonts.AdoptContents(c.file.data(), static_cast<uint32_t>(c.file.size()));
    const uint32_t n = fonts.GetFontCount();
    EXPECT_EQ(fonts.GetFontEntry(0) != nullptr, c.entry);
    EXPECT_EQ(fonts.GetFontMetrics(0) != nullptr, c.metrics);
    EXPECT_EQ(fonts.GetFaceName(0) != nullptr, c.face);
    EXPECT_EQ(fonts.GetDeviceName(0) != nullptr, c.device);
    EXPECT_EQ(fonts.GetWidthTable(0) != nullptr, c.widths);
    EXPECT_EQ(fonts.GetGlyphSet(0) != nullptr, c.glyphs);
    // Every operation over every index the count claims answers without reading outside.
    for (uint32_t i = 0; i <= n; ++i) {
      fonts.GetBlock12(i), fonts.GetStyleName(i), fonts.GetBlock36(i), fonts.GetValue44(i), fonts.GetBlock56(i);
      fonts.GetBlock64(i), fonts.GetValue68(i), fonts.GetBlock72(i), fonts.GetCount76(i), fonts.GetPitchAndFamily(i);
    }
    fonts.GetMaxValue84(), fonts.GetMaxGlyphSetSize(), fonts.GetFileBlock36();
  }
  CDeviceFonts tooMany(nullptr);
  tooMany.AdoptContents(countTooLarge.data(), static_cast<uint32_t>(countTooLarge.size()));
  EXPECT_NE(tooMany.GetFontEntry(0), nullptr);
  EXPECT_EQ(tooMany.GetFontEntry(199), nullptr) << "offsets read from the first entry's bytes lead nowhere";
}

TEST(DeviceFontsReader, WithoutAFileEveryAnswerIsEmpty) {
  CDeviceFonts fonts(nullptr);
  EXPECT_EQ(fonts.GetFontCount(), 0);
  EXPECT_EQ(fonts.GetFontEntry(0), nullptr);
  EXPECT_EQ(fonts.GetFaceName(0), nullptr);
  EXPECT_EQ(fonts.GetDeviceName(0), nullptr);
  EXPECT_EQ(fonts.GetWidthTable(0), nullptr);
  EXPECT_EQ(fonts.GetValue84(0), 0);
  EXPECT_EQ(fonts.GetMaxValue84(), 0);
  EXPECT_EQ(fonts.GetFileBlock36(), nullptr);
}

}  // namespace
