// The font hooks on a PDEV whose device fonts come from a small font description file:
// fonts offered, glyph sets, glyph data and extents, advance widths, and the font escapes.
//
// Worked example: every font has a 1000-unit em and is made 500 pixels high, so the font
// transform scales by 0.5, and by 8 into 28.4 fixed point. (4096, 0) becomes (32768, 0);
// an advance a gives (32768 a >> 12) = 8 a, that is a / 2 pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FontText.h"
#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "ddi/DevFonts.h"
#include "platform/settings.h"
#include "testmachine.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

// The width runs add up to the number of codes in the font's glyph set: 0x20-0x7E is 95 codes and
// 0xFF61-0xFF9F adds 63, hence 158 for the last two fonts. In Fixture Sans the run 400*33 puts the
// 667 at index 33, the letter A, so a test on A can tell a glyph's own width from a common one. A
// changed width, ascender or pitchfamily here changes expected numbers in the tests below.
constexpr char kFonts[] =
    "glyphset 0 ranges=0x20-0x7E\n"
    "glyphset 1 ranges=0x20-0x7E,0xFF61-0xFF9F\n"
    "font \"Fixture Mono\" device=FixMono pitchfamily=0x31 glyphset=0 widths=600*95 ascender=630 descender=160\n"
    "font \"Fixture Sans\" device=FixSans pitchfamily=0x22 glyphset=0 widths=400*33,667,400*61 ascender=750 "
    "descender=250\n"
    "font \"Fixture Plain\" device=FixPlain pitchfamily=0x02 glyphset=0 widths=500*95 ascender=750 descender=250\n"
    "font \"Fixture Mincho\" device=FixMincho charset=128 pitchfamily=0x11 glyphset=1 widths=500*95,1000*63\n"
    "font \"Fixture Symbol\" device=FixSymbol charset=2 pitchfamily=0x02 glyphset=1 widths=500*158\n";
// Face numbers follow the order of the font lines and start at 1, because face 0 asks DrvQueryFont
// for the count instead.
enum Face : ULONG { kMono = 1, kSans, kPlain, kMincho, kSymbol };
// Glyph handles of the Latin fonts count from the first code of the glyph set, so A is 0x41 - 0x20
// = 33 and the space is 0.
constexpr HGLYPH kGlyphA = 'A' - 0x20;

class FontHooksTest : public ::testing::Test {
 protected:
  // Order matters: the machine and its printer have to exist before EnabledPdev opens the printer,
  // and the fonts have to be loaded before a test asks a hook for them. The print quality of 600
  // is what makes 500 pixels 500 x 72 / 600 = 60 points in the extents test.
  void SetUp() override {
    platform::SetAnsiCodePage(1252);
    testmachine::Make(pdevtest::PdevPrinter("M420DN"));
    p = std::make_unique<pdevtest::EnabledPdev>();
    ASSERT_TRUE(p->ok());
    const std::vector<uint8_t> file = fdfgen::BuildFontFile(kFonts, "fixture");
    CDevFonts& fonts = p->printer()->GetDevFonts();
    // Fonts supplied by the machine itself would shift the face numbers and the count away from
    // those of kFonts.
    ASSERT_FALSE(fonts.IsLoaded()) << "the test machine has no font files";
    fonts.LoadBytes(u"C:\\Drivers\\fixture.fdf", file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_TRUE(fonts.IsLoaded());
    WriteField(p->printer()->GetSetupData(), SetupField::PdlId, uint8_t{3});
    p->printer()->GetDevMode()->dmPrintQuality = 600;
  }
  // gtest calls TearDown before the fixture's members are destroyed, so the font objects go while
  // the PDEV they were created on still exists.
  void TearDown() override {
    for (FONTOBJ* f : made) ddi::DeleteFontObj(f);
  }
  // The fixture owns these fonts through the vector, so a test must not delete one itself, or
  // TearDown would delete it a second time. The null check is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  FONTOBJ* Font(ULONG face, XFORML transform = {1, 0, 0, 1, 0, 0}) {
    FONTOBJ* f = ddi::CreateDeviceFontObj(p->hdev, p->pdev, face, 500, transform);
    EXPECT_NE(f, nullptr) << face;
    made.push_back(f);
    return f;
  }
  std::unique_ptr<pdevtest::EnabledPdev> p;
  std::vector<FONTOBJ*> made;
};

TEST_F(FontHooksTest, OffersTheDeviceFonts) {
  // For face 0 the returned pointer carries a number and not an address, hence the cast to
  // ULONG_PTR.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(DrvQueryFont(p->pdev, 0, 0, nullptr)), 5u);
  const IFIMETRICS* mono = DrvQueryFont(p->pdev, 0, kMono, nullptr);
  ASSERT_NE(mono, nullptr);
  // dpwszFaceName is a byte offset from the start of the IFIMETRICS, so the pointer has to be
  // moved as BYTE* before it is read as text.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(mono) + mono->dpwszFaceName)),
            u"Fixture Mono");
  // Faces run from 1 to 5, so 6 is the first number past the end.
  EXPECT_EQ(DrvQueryFont(p->pdev, 0, 6, nullptr), nullptr);
  WriteField(p->printer()->GetSetupData(), SetupField::PdlMode, 1u);
  EXPECT_EQ(DrvQueryFont(p->pdev, 0, 0, nullptr), nullptr) << "no device fonts in GDI mode";
  EXPECT_EQ(DrvQueryFont(nullptr, 0, 0, nullptr), nullptr);
}

TEST_F(FontHooksTest, GlyphSetsOfTheFonts) {
  // The 99 proves that the hook writes the identifier: it has to come back as 0, and does so for
  // the refused kerning query below as well.
  ULONG_PTR id = 99;
  auto* latin = static_cast<FD_GLYPHSET*>(DrvQueryFontTree(p->pdev, 0, kMono, QFT_GLYPHSET, &id));
  EXPECT_EQ(id, 0u);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->cRuns, 1u);
  // Both pointers are kept for the rest of the test, which tells the two glyph sets apart by
  // address. That works because repeated queries for one set answer with the same object.
  auto* two = static_cast<FD_GLYPHSET*>(DrvQueryFontTree(p->pdev, 0, kMincho, QFT_GLYPHSET, &id));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->cRuns, 2u);
  id = 99;
  EXPECT_EQ(DrvQueryFontTree(p->pdev, 0, kMono, QFT_KERNPAIRS, &id), nullptr);
  EXPECT_EQ(id, 0u);
  BYTE* setup = p->printer()->GetSetupData();
  // Just this one bit is cleared, and set again further down, so other settings in the same field
  // keep their values.
  WriteField(setup, SetupField::LanguageOverride, ReadField(setup, SetupField::LanguageOverride) & ~kSetupSymbolFontsShareGlyphSet);
  EXPECT_EQ(DrvQueryFontTree(p->pdev, 0, kSymbol, QFT_GLYPHSET, nullptr), two) << "a symbol font keeps its own";

  // With the setup switch, a symbol font takes font 0's glyph set, except in documents whose
  // name, as the PDEV keeps it (without its last character), ends in ".do" or ".doc".
  WriteField(setup, SetupField::LanguageOverride, ReadField(setup, SetupField::LanguageOverride) | kSetupSymbolFontsShareGlyphSet);
  // "report.doc" is kept as "report.do" and "report.docx" as "report.doc", so both endings match
  // and the set is not shared; "REPORT.DOC" shows that case is ignored. "REPORT.DO" is kept as
  // "REPORT.D", which matches neither ending.
  struct Row {
    const char16_t* document;
    bool shared;
  } rows[] = {{u"notes.txt", true}, {u"report.doc", false}, {u"REPORT.DOC", false}, {u"report.docx", false},
              {u"REPORT.DO", true}, {u"no extension", true}};
  for (const Row& r : rows) {
    ASSERT_TRUE(p->StartDoc(r.document));
    EXPECT_EQ(DrvQueryFontTree(p->pdev, 0, kSymbol, QFT_GLYPHSET, nullptr), r.shared ? latin : two)
        << std::string(r.document, r.document + std::char_traits<char16_t>::length(r.document));
    EXPECT_EQ(DrvQueryFontTree(p->pdev, 0, kMincho, QFT_GLYPHSET, nullptr), two) << "not a symbol font";
    // The document is ended within the pass so that the next StartDoc brings its own name to the
    // PDEV.
    p->EndDoc();
  }
}

TEST_F(FontHooksTest, GlyphDataOfTheWorkedExample) {
  struct Row {
    const char* name;
    ULONG face;
    XFORML transform;
    HGLYPH glyph;
    // These are 28.4 values, sixteen to the pixel: d is the advance along the baseline, dx and dy
    // the same advance after the transform, and the ink values the ascender and descender (630 x 8
    // = 5040). Advances come out in whole pixels: 667 x 8 = 5336 is 333.5 pixels, so 334 x 16 =
    // 5344 is expected. The quarter turn moves the advance from x to y and leaves d and the ink
    // values as they were.
    FIX d, dx, dy, inkTop, inkBottom;
  } rows[] = {
      {"mono A", kMono, {1, 0, 0, 1, 0, 0}, kGlyphA, 4800, 4800, 0, 5040, -1280},
      {"sans A", kSans, {1, 0, 0, 1, 0, 0}, kGlyphA, 5344, 5344, 0, 6000, -2000},
      {"mono A turned 90 degrees", kMono, {0, 1, -1, 0, 0, 0}, kGlyphA, 4800, 0, 4800, 5040, -1280},
      {"Shift-JIS half width", kMincho, {1, 0, 0, 1, 0, 0}, 0x41, 4000, 4000, 0, 6000, -2000},
      {"Shift-JIS full width", kMincho, {1, 0, 0, 1, 0, 0}, 0x8140, 8000, 8000, 0, 6000, -2000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FONTOBJ* f = Font(r.face, r.transform);
    GLYPHDATA gd{};
    // The return value is the size of the glyph's bitmap. It is 0 for a device glyph although the
    // GLYPHDATA is filled, and differs from the FD_ERROR that refuses the outline query below.
    EXPECT_EQ(DrvQueryFontData(p->pdev, f, QFD_GLYPHANDBITMAP, r.glyph, &gd, nullptr, 0), 0);
    EXPECT_EQ(gd.hg, r.glyph);
    EXPECT_EQ(gd.fxD, r.d);
    // With fxA at 0 and fxAB equal to the advance, the ink box spans the whole advance and there
    // are no side bearings.
    EXPECT_EQ(gd.fxAB, r.d);
    EXPECT_EQ(gd.fxA, 0);
    // ptqD carries 36 fraction bits. Its high half is a 28.4 number by itself and compares
    // directly with the row; the low half has to be 0.
    EXPECT_EQ(gd.ptqD.x.HighPart, r.dx);
    EXPECT_EQ(gd.ptqD.y.HighPart, r.dy);
    EXPECT_EQ(gd.ptqD.x.LowPart, 0u);
    EXPECT_EQ(gd.fxInkTop, r.inkTop);
    EXPECT_EQ(gd.fxInkBottom, r.inkBottom);
  }
  FONTOBJ* mono = Font(kMono);
  EXPECT_EQ(DrvQueryFontData(p->pdev, mono, QFD_GLYPHANDBITMAP, 0, nullptr, nullptr, 0), 0) << "no GLYPHDATA";
  EXPECT_EQ(DrvQueryFontData(p->pdev, mono, QFD_GLYPHANDOUTLINE, 0, nullptr, nullptr, 0), static_cast<LONG>(FD_ERROR));
}

// Em height 8000 / 16 = 500 pixels, 60 points at 600 dpi.
TEST_F(FontHooksTest, MaximumExtentsOfTheWorkedExample) {
  FONTOBJ* mono = Font(kMono);
  EXPECT_EQ(DrvQueryFontData(p->pdev, mono, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124) << "size without a buffer";
  FD_DEVICEMETRICS dm{};
  // The 77 is a marker: a fixed-pitch font has to overwrite it with 0, while the proportional
  // fonts below have to leave theirs alone.
  dm.lNonLinearIntLeading = 77;
  EXPECT_EQ(DrvQueryFontData(p->pdev, mono, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), 124);
  EXPECT_EQ(dm.flRealizedType, 0u);
  EXPECT_FLOAT_EQ(dm.pteBase.x, 1);
  EXPECT_FLOAT_EQ(dm.pteBase.y, 0);
  EXPECT_FLOAT_EQ(dm.pteSide.x, 0);
  // Device y grows downwards, so the unit vector towards the ascender is (0, -1).
  EXPECT_FLOAT_EQ(dm.pteSide.y, -1);
  // cxMax and lD are whole pixels, 600 / 2 = 300, unlike the ascender and descender below, which
  // are in 28.4.
  EXPECT_EQ(dm.cxMax, 300u);
  EXPECT_EQ(dm.lD, 300) << "fixed pitch";
  EXPECT_EQ(dm.fxMaxAscender, 5040);
  EXPECT_EQ(dm.fxMaxDescender, 1280);
  // These are pixels with y downwards: the underline lies 50 below the baseline and the strikeout
  // 105 above it. The escape test reads the same positions in em units with y upwards, as -100 and
  // 210.
  EXPECT_EQ(dm.ptlUnderline1.y, 50);
  EXPECT_EQ(dm.ptlStrikeOut.y, -105);
  EXPECT_EQ(dm.ptlULThickness.y, 25);
  EXPECT_EQ(dm.ptlSOThickness.y, 25);
  EXPECT_EQ(dm.lNonLinearExtLeading, 0) << "fixed pitch";
  EXPECT_EQ(dm.lNonLinearIntLeading, 0);

  // Line gaps: 4 points for a Swiss face above 13 points, 12 (60 x 196 / 1000) without a
  // family bit; internal leading 0; (gap x 600 / 72) x 16.
  struct Row {
    ULONG face;
    // The gap is cut to whole pixels before it becomes 28.4: 4 x 600 / 72 = 33.3 is taken as 33,
    // which gives 528. For Fixture Plain 11.76 points are rounded to 12, exactly 100 pixels.
    LONG external;
  } rows[] = {{kSans, 33 * 16}, {kPlain, 100 * 16}};
  for (const Row& r : rows) {
    FD_DEVICEMETRICS m{};
    m.lNonLinearIntLeading = 77;
    EXPECT_EQ(DrvQueryFontData(p->pdev, Font(r.face), QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), 124);
    EXPECT_EQ(m.lNonLinearExtLeading, r.external) << r.face;
    EXPECT_EQ(m.lNonLinearIntLeading, 77) << "kept for proportional fonts";
    EXPECT_EQ(m.lD, 0);
  }
  FD_DEVICEMETRICS small{};
  EXPECT_EQ(DrvQueryFontData(p->pdev, mono, QFD_MAXEXTENTS, 0, nullptr, &small, 100), static_cast<LONG>(FD_ERROR))
      << "a buffer smaller than the metrics";
}

TEST_F(FontHooksTest, AdvanceWidths) {
  struct Row {
    ULONG face;
    std::vector<HGLYPH> glyphs;
    // Widths are 28.4 values rounded to whole pixels. The average of Fixture Mincho is (95 x 500 +
    // 63 x 1000) / 158 = 699 units; 699 x 8 = 5592 is 349.5 pixels, so 350 x 16 = 5600.
    // DrvQueryFontData answers 4000 for the same handle 0x41, so the two hooks cannot be expected
    // to agree on Shift-JIS fonts.
    std::vector<USHORT> widths;
  } rows[] = {
      {kMono, {kGlyphA, 0}, {4800, 4800}},
      {kSans, {kGlyphA, 0}, {5344, 3200}},
      {kMincho, {0x41, 0x8140}, {5600, 8000}},  // average 699 below 256, the widest above
  };
  for (const Row& r : rows) {
    // The 0xFFFF fill makes an entry that the hook leaves unwritten fail the comparison.
    std::vector<USHORT> widths(r.glyphs.size(), 0xFFFF);
    std::vector<HGLYPH> glyphs = r.glyphs;
    EXPECT_TRUE(DrvQueryAdvanceWidths(p->pdev, Font(r.face), QAW_GETWIDTHS, glyphs.data(), widths.data(),
                                      static_cast<ULONG>(glyphs.size())));
    EXPECT_EQ(widths, r.widths) << r.face;
  }
  FONTOBJ* mono = Font(kMono);
  // This mode needs no arrays; the return value is the whole answer.
  EXPECT_TRUE(DrvQueryAdvanceWidths(p->pdev, mono, QAW_GETEASYWIDTHS, nullptr, nullptr, 0));
  HGLYPH g = 0;
  USHORT w = 0;
  EXPECT_FALSE(DrvQueryAdvanceWidths(p->pdev, mono, 2, &g, &w, 1));
}

TEST_F(FontHooksTest, FontManagementEscapes) {
  // Escape 8 asks whether another escape is supported. The number in question is its input, and
  // the answer depends on no font, hence the null FONTOBJ.
  auto query = [&](ULONG number) { return DrvFontManagement(p->surface, nullptr, 8, sizeof number, &number, 0, nullptr); };
  for (ULONG n : {8u, 256u, 513u, 514u}) EXPECT_TRUE(query(n)) << n;
  EXPECT_FALSE(query(258));

  FONTOBJ* mono = Font(kMono);
  EXTTEXTMETRIC etm{};
  EXPECT_TRUE(DrvFontManagement(p->surface, mono, 256, 0, nullptr, sizeof etm, &etm));
  EXPECT_EQ(etm.etmSize, 52);
  EXPECT_EQ(etm.etmPointSize, 240);
  EXPECT_EQ(etm.etmMasterHeight, 1000);
  EXPECT_EQ(etm.etmMaxScale, 1000);
  EXPECT_EQ(etm.etmCapHeight, 567);
  EXPECT_EQ(etm.etmLowerCaseAscent, 630);
  EXPECT_EQ(etm.etmLowerCaseDescent, -160);
  EXPECT_EQ(etm.etmUnderlineOffset, -100);
  EXPECT_EQ(etm.etmDoubleUpperUnderlineOffset, -50);
  EXPECT_EQ(etm.etmDoubleUpperUnderlineWidth, 25);
  EXPECT_EQ(etm.etmStrikeOutOffset, 210);
  // 51 is one byte short of the 52 that etmSize reports, and the 0xAB fill shows that a refusal
  // writes nothing.
  std::vector<uint8_t> small(51, 0xAB);
  EXPECT_FALSE(DrvFontManagement(p->surface, mono, 256, 0, nullptr, 51, small.data())) << "too small for the metrics";
  EXPECT_EQ(small, std::vector<uint8_t>(51, 0xAB));

  char name[16];
  std::memset(name, 'z', sizeof name);
  EXPECT_TRUE(DrvFontManagement(p->surface, mono, 513, 0, nullptr, sizeof name, name));
  EXPECT_STREQ(name, "FixMono");
  EXPECT_EQ(name[15], 0) << "the whole buffer is cleared";
  // "FixMono" has seven characters and its terminator needs an eighth byte, so seven bytes are
  // refused and eight are just enough.
  char seven[7] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  EXPECT_FALSE(DrvFontManagement(p->surface, mono, 513, 0, nullptr, sizeof seven, seven)) << "no room for the end";
  EXPECT_EQ(std::string(seven, 7), "abcdefg") << "a refused buffer is left alone";
  char eight[8];
  EXPECT_TRUE(DrvFontManagement(p->surface, mono, 513, 0, nullptr, sizeof eight, eight));
  EXPECT_STREQ(eight, "FixMono");

  EXPECT_FALSE(DrvFontManagement(nullptr, mono, 514, 0, nullptr, 0, nullptr)) << "no PDEV";
  EXPECT_FALSE(DrvFontManagement(p->surface, mono, 300, 0, nullptr, 0, nullptr));
  EXPECT_EQ(DrvGetGlyphMode(nullptr, mono), FO_GLYPHBITS);
  // TearDown still deletes this FONTOBJ, so the hook may release what the driver attached to the
  // font but not the object itself.
  DrvDestroyFont(mono);
}

// A font that is not a device font is named as the printer will know it, and DOWNLOADFACE
// writes its font file record.
TEST_F(FontHooksTest, DownloadFaceWritesTheFontFileRecord) {
  ddi::FontDesc desc;
  desc.face = u"DejaVu Sans";
  desc.height = 40;
  // This font does not go through Font(), so the test has to delete it at its end.
  FONTOBJ* trueType = ddi::CreateTrueTypeFont(desc);
  if (!trueType) GTEST_SKIP() << "DejaVu Sans is not installed";
  char name[64];
  EXPECT_TRUE(DrvFontManagement(p->surface, trueType, 513, 0, nullptr, sizeof name, name));
  const std::string synthesized = name;
  EXPECT_EQ(synthesized.rfind("DejaVuESansS", 0), 0u) << synthesized << ": family and style, folded";
  EXPECT_EQ(synthesized.substr(synthesized.size() - 12), ".Reg.Reg.0.0") << synthesized;
  ASSERT_TRUE(p->StartDoc());
  // Both calls succeed, so the return value cannot tell the two fonts apart. The stream does: it
  // has to hold exactly one record of type 10, the TrueType font's.
  p->Page([&] {
    EXPECT_TRUE(DrvFontManagement(p->surface, trueType, 514, 0, nullptr, 0, nullptr));
    EXPECT_TRUE(DrvFontManagement(p->surface, Font(kMono), 514, 0, nullptr, 0, nullptr)) << "a device font: nothing";
  });
  recordtest::RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(p->EndDoc())) << reader.Error();
  const auto files = reader.OfType(10);
  ASSERT_EQ(files.size(), 1u);
  // The value at offset 12 ties the record to the font by its iUniq, which is why the FONTOBJ is
  // deleted after this check.
  EXPECT_EQ(files[0].At<uint32_t>(12), trueType->iUniq);
  ddi::DeleteFontObj(trueType);
}

// A printer whose driver directory holds the sample font files: the PDEV loads the file its
// model names for the printer language and offers its fonts.
TEST(DeviceFontFiles, ThePdevLoadsTheModelsFileForItsLanguage) {
  platform::SetAnsiCodePage(1252);
  std::vector<std::string> files = {zotest::DriverBuildDir() + "/VZFSQX64.dll"};
  for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf", "VZJpns.fdf", "VZPre2.fdf"})
    files.push_back(std::string(ZO_MODELS_DIR) + "/" + f);
  const std::string dir = testmachine::Make({.extraFiles = files});
  testmachine::AddPrinter(dir, "Fonts", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  for (uint8_t language : {uint8_t{0}, uint8_t{3}}) {
    SCOPED_TRACE(int(language));
    {
      // The inner scope closes this printer data before the PDEV opens the same printer. The
      // language passes from one to the other through SaveSetupData, and it has to be stored first
      // because the PDEV picks its font file by it.
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, u"Fonts", kEnvironmentX64, true, true, nullptr));
      ASSERT_NE(pd.GetSetupData(), nullptr);
      WriteField(pd.GetSetupData(), SetupField::PdlId, language);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    pdevtest::EnabledPdev p(u"Fonts");
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.printer()->GetPdlLanguageId(), language);
    const ULONG_PTR expected = language == PdlLanguage::Zpdl ? 6 : 8;  // VZBitPS.fdf for ZPDL, else VZBitPCL.fdf
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(DrvQueryFont(p.pdev, 0, 0, nullptr)), expected);
    // Without the fixture there is no TearDown, so the font is deleted by hand below, before the
    // PDEV leaves scope at the end of the pass.
    FONTOBJ* courier = ddi::CreateDeviceFontObj(p.hdev, p.pdev, 1, 500, XFORML{1, 0, 0, 1, 0, 0});
    ASSERT_NE(courier, nullptr);
    char name[16] = {};
    EXPECT_TRUE(DrvFontManagement(p.surface, courier, 513, 0, nullptr, sizeof name, name));
    EXPECT_STREQ(name, "Courier");
    HGLYPH a = kGlyphA;
    USHORT width = 0;
    EXPECT_TRUE(DrvQueryAdvanceWidths(p.pdev, courier, QAW_GETWIDTHS, &a, &width, 1));
    EXPECT_EQ(width, 4800) << "600 units at 500 pixels an em, in 28.4";
    ddi::DeleteFontObj(courier);
  }
}

}  // namespace
