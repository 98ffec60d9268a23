// The font manager over the platform's GDI and the rendering library's printer data, with
// a small font object of the job's kind: glyphs against FreeType's reading of the same
// font file, the bitmap-section glyphs, the used-character filter and the table readings
// (with fixture tables for what the installed fonts do not carry).
#include "ddi/FontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FontObjectDouble.h"
#include "testmachine.h"
#include "glyph_segments.h"
#include "platform/fonts.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"

namespace {

using fonttest::JobPrinterData;
using fonttest::TestFont;

// FreeType is set to the same pixel size as the test fonts; outlines of two sizes could not be
// compared point by point.
constexpr int kEm = fonttest::kTestFontEm;
// The glyph calls return uint32_t, so the constant is brought to that type before it is compared.
constexpr uint32_t kGdiError = static_cast<uint32_t>(GDI_ERROR);

// The machine with its "Office" printer is made once for the suite, while each test opens its own
// printer data. Test fonts and managers hold a pointer to that data, so as a fixture member it
// outlives those a test creates as locals.
class FontManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testmachine::AddPrinter(testmachine::Make(), "Office"); }
  void SetUp() override {
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    // RenderGlyphBitmap depends on this resolution: 600 draws a glyph once, and the
    // high-resolution test changes the value for itself.
    pd.devmode.dmYResolution = 600;
  }
  JobPrinterData pd;
};

// The set of ink pixels of a glyph bitmap (rows padded to 4 bytes, 1 = ink) in character
// coordinates: x to the right, y upwards, from the black box's origin.
std::set<std::pair<int, int>> Ink(const std::vector<uint8_t>& bits, const GLYPHMETRICS& gm) {
  // As a set of positions, two bitmaps compare equal when their ink lies in the same places, even
  // if their boxes were cropped differently.
  std::set<std::pair<int, int>> ink;
  // Rows are padded to 32 bits: 32 pixels take 4 bytes and 33 take 8.
  uint32_t pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
  // The origin is the top left corner of the box, so row r lies at origin y minus r. The size
  // check keeps a bitmap shorter than its metrics claim from being read past its end.
  for (uint32_t r = 0; r < gm.gmBlackBoxY; ++r)
    for (uint32_t x = 0; x < gm.gmBlackBoxX; ++x)
      if (r * pitch + x / 8 < bits.size() && (bits[r * pitch + x / 8] & (0x80 >> (x % 8))))
        ink.insert({gm.gmptGlyphOrigin.x + static_cast<int>(x), gm.gmptGlyphOrigin.y - static_cast<int>(r)});
  return ink;
}

TEST_F(FontManagerTest, NativeOutlinesAreFreeTypesAtTheSameSize) {
  FT_Library lib;
  FT_Face face;
  FT_Init_FreeType(&lib);
  ASSERT_EQ(0, FT_New_Face(lib, platform::FontFileForFace(u"DejaVu Sans").c_str(), 0, &face));
  FT_Set_Pixel_Sizes(face, kEm, kEm);
  // The same font is opened twice: one manager takes character codes, the other takes glyph
  // indices in the place of codes.
  TestFont byCode(&pd, u"DejaVu Sans", kFontInfoTrueType);
  TestFont byIndex(&pd, u"DejaVu Sans", kFontInfoTrueType | kFontInfoGlyphIndexText);
  CApiFontManager* codes = byCode.GetFontManager();
  CApiFontManager* indices = byIndex.GetFontManager();
  const std::u16string text = u"Qg&8";
  uint32_t largest = 0;
  for (char16_t c : text) {
    FT_UInt glyph = FT_Get_Char_Index(face, c);
    // Hinting would move the outline's points and an embedded bitmap would replace them, so both
    // are turned off to leave the plain scaled outline.
    ASSERT_EQ(0, FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP));
    GLYPHMETRICS gm{};
    // The first call, without a buffer, asks for the size; the second has to return that same size
    // with the data.
    uint32_t size = codes->GetGlyph(c, nullptr, 0, &gm, GGO_NATIVE);
    ASSERT_NE(kGdiError, size);
    std::vector<BYTE> native(size);
    ASSERT_EQ(size, codes->GetGlyph(c, native.data(), size, &gm, GGO_NATIVE));
    EXPECT_EQ(glyphsegments::FreeTypeSegments(&face->glyph->outline), glyphsegments::NativeSegments(native));
    std::vector<BYTE> again(size);
    // For a font whose text is already glyph indices the lookup hands its argument back unchanged.
    EXPECT_EQ(glyph, indices->GetGlyphIndex(static_cast<uint16_t>(glyph)));
    ASSERT_EQ(size, indices->GetGlyph(static_cast<uint16_t>(glyph), again.data(), size, &gm, GGO_NATIVE));
    EXPECT_EQ(native, again) << "the same glyph by its index";
    EXPECT_EQ(glyph, codes->GetGlyphIndex(c));
    largest = std::max(largest, size);
  }
  // With a count the answer is the largest glyph plus 100 bytes. The variant below takes no count,
  // so it relies on the terminating zero, and it adds no margin.
  EXPECT_EQ(largest + 100, codes->GetMaxGlyphBufferSize(reinterpret_cast<const WCHAR*>(text.c_str()), 4, GGO_NATIVE));
  EXPECT_EQ(largest,
            codes->GetMaxGlyphBufferSizeForText(reinterpret_cast<const WCHAR*>(text.c_str()), nullptr, GGO_NATIVE));
  // No characters give 0, not the bare margin of 100.
  EXPECT_EQ(0u, codes->GetMaxGlyphBufferSize(reinterpret_cast<const WCHAR*>(text.c_str()), 0, GGO_NATIVE));
  // The code lies in the private use area, and the answer is glyph 0, the font's entry for
  // unmapped codes.
  EXPECT_EQ(0u, codes->GetGlyphIndex(0xE123)) << "a code the font lacks";
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(FontManagerTest, EmptyGlyphsComeFromTheBitmapSectionExceptTheSpace) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  CApiFontManager* fm = font.GetFontManager();
  // The 0xAA fill shows that the four zero bytes expected below were really written.
  std::vector<uint8_t> buffer(4096, 0xAA);
  GLYPHMETRICS gm{};
  // GDI has no ink to return for this glyph, so it is drawn through the bitmap section, whose
  // answer for a blank glyph is a single row of 32 pixels, 4 bytes. The plain space is exempt and
  // stays at 0 bytes.
  ASSERT_EQ(4u, fm->GetGlyph(0x00A0, buffer.data(), 4096, &gm, GGO_BITMAP)) << "no-break space";
  EXPECT_EQ(std::vector<uint8_t>(4, 0), std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4));
  EXPECT_EQ(32u, gm.gmBlackBoxX);
  EXPECT_EQ(1u, gm.gmBlackBoxY);
  EXPECT_EQ(0u, fm->GetGlyph(0x20, buffer.data(), 4096, &gm, GGO_BITMAP));
}

TEST_F(FontManagerTest, BitmapSectionGlyphsMatchGdiBitmaps) {
  TestFont font(&pd, u"Liberation Serif", kFontInfoTrueType);
  CApiFontManager* fm = font.GetFontManager();
  for (char16_t c : std::u16string(u"Rfy")) {
    std::vector<uint8_t> gdi(4096), section(8192);
    GLYPHMETRICS a{}, b{};
    uint32_t n = fm->GetGlyph(c, gdi.data(), 4096, &a, GGO_BITMAP);
    uint32_t m = fm->RenderGlyphBitmap(c, section.data(), 8192, &b);
    ASSERT_GT(n, 0u);
    ASSERT_GT(m, 0u);
    gdi.resize(n);
    section.resize(m);
    // The bytes of the two bitmaps may differ because the section cuts its box at byte borders, so
    // ink positions are compared instead.
    EXPECT_EQ(Ink(gdi, a), Ink(section, b)) << static_cast<char>(c);
    EXPECT_EQ(0u, b.gmBlackBoxX % 8) << "cropped to whole bytes";
    EXPECT_EQ(a.gmCellIncX, b.gmCellIncX);
  }
}

TEST_F(FontManagerTest, HighResolutionDrawsTheGlyphFourTimes) {
  TestFont plain(&pd, u"DejaVu Sans", kFontInfoTrueType);
  TestFont bold(&pd, u"DejaVu Sans", kFontInfoTrueType | kFontInfoSimulatedBold);
  // The printer data is shared by both fonts, so the resolution is set anew in each call and the
  // order of the calls below does not matter.
  auto render = [&](TestFont& f, int16_t resolution) {
    pd.devmode.dmYResolution = resolution;
    std::vector<uint8_t> bits(8192);
    GLYPHMETRICS gm{};
    // The buffer is cut to the returned length, so Ink cannot count bytes that the call did not
    // report.
    bits.resize(f.GetFontManager()->RenderGlyphBitmap(u'k', bits.data(), 8192, &gm));
    return Ink(bits, gm);
  };
  auto once = render(plain, 600);
  ASSERT_FALSE(once.empty());
  // The expected picture is the union of four shifted copies: a pixel at (3, 5) gives (3, 5), (4,
  // 5), (3, 4) and (4, 4). Down is y - dy because y grows upwards here. The switch to four copies
  // lies above 1000 and at or below 1200.
  std::set<std::pair<int, int>> fourTimes;
  for (auto [x, y] : once)
    for (int dx : {0, 1})
      for (int dy : {0, 1}) fourTimes.insert({x + dx, y - dy});  // one pixel right, one down
  EXPECT_EQ(once, render(plain, 1000));
  EXPECT_EQ(fourTimes, render(plain, 1200));
  EXPECT_EQ(once, render(bold, 1200)) << "a simulated bold font is drawn once";
}

TEST_F(FontManagerTest, InkBoundsCropToInkBytes) {
  struct Case {
    const char* name;
    uint32_t rowBytes, rows;
    // At this stage a 1 bit is blank, so 0x0F holds ink in its upper four pixels. The box still
    // counts whole bytes, and no finer crop is made.
    std::vector<std::pair<uint32_t, uint32_t>> ink;  // (row, byte column) holding 0x0F
    std::vector<uint8_t> cropped;
    UINT boxX, boxY;
    // The shifts say how far the origin has to move: 8 to the right for each byte column dropped
    // on the left, 1 down for each row dropped at the top. Ink in byte columns 1-2 and rows 1-2
    // gives a box of 16 by 2 and a shift of (8, -1).
    LONG shiftX, shiftY;
  } cases[] = {
      {"nothing drawn", 8, 3, {}, {0xFF, 0xFF, 0xFF, 0xFF}, 32, 1, 0, 0},
      {"columns 1-2 of a 4-byte row",
       4,
       4,
       {{1, 1}, {2, 2}},
       {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF},
       16,
       2,
       8,
       -1},
      {"past a 4-byte boundary",
       8,
       2,
       {{0, 2}, {1, 6}},
       {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF},
       40,
       2,
       16,
       0},
  };
  for (const Case& c : cases) {
    // The bitmap starts out blank. For the case without ink the result is a row of 32 blank pixels
    // and an origin that has not moved.
    std::vector<uint8_t> bits(c.rowBytes * c.rows, 0xFF);
    for (auto [r, col] : c.ink) bits[r * c.rowBytes + col] = 0x0F;
    GLYPHMETRICS gm{};
    // An origin other than zero shows that the function adds to it and does not replace it: in the
    // second case (-5, 30) becomes (3, 29).
    gm.gmptGlyphOrigin = POINT{-5, 30};
    // The cropped rows are moved to the front of the same buffer and padded again to 4 bytes, so 5
    // byte columns (2 to 6) become rows of 8 bytes, 16 bytes for two rows.
    uint32_t n = CFontManager::GetInkBounds(bits.data(), c.rowBytes, c.rows, &gm);
    ASSERT_EQ(c.cropped.size(), n) << c.name;
    EXPECT_EQ(c.cropped, std::vector<uint8_t>(bits.begin(), bits.begin() + n)) << c.name;
    EXPECT_EQ(c.boxX, gm.gmBlackBoxX) << c.name;
    EXPECT_EQ(c.boxY, gm.gmBlackBoxY) << c.name;
    EXPECT_EQ(-5 + c.shiftX, gm.gmptGlyphOrigin.x) << c.name;
    EXPECT_EQ(30 + c.shiftY, gm.gmptGlyphOrigin.y) << c.name;
  }
}

TEST_F(FontManagerTest, TextBitmapsAndTheirSizes) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  CApiFontManager* fm = font.GetFontManager();
  const WCHAR* text = u"Hi!";
  GLYPHMETRICS gm{};
  gm.gmBlackBoxX = 77;
  // A null buffer asks for the size before cropping, which is the size the buffer needs for the
  // real call; the cropped length is known after drawing.
  uint32_t uncropped = fm->RenderTextBitmap(text, 3, nullptr, 0, &gm);
  EXPECT_EQ(77u, gm.gmBlackBoxX) << "a size question writes no metrics";
  SIZE extent{};
  // The extent has to be measured with the test font, so the font is selected into the DC first.
  HDC dc = pd.SelectObjectIntoDC(font.GetHandle(), false);
  GetTextExtentPointW(dc, text, 3, &extent);
  // The section leaves a margin of a quarter of the text width plus 1 on either side, room for ink
  // beyond the advance. A text of 100 by 40 gives a margin of 26, a width of 152, rows of 20 bytes
  // and 800 bytes in all.
  int32_t margin = (extent.cx >> 2) + 1;
  EXPECT_EQ(((extent.cx + 2 * margin + 31) >> 5 << 2) * extent.cy, static_cast<LONG>(uncropped));
  std::vector<uint8_t> bits(uncropped);
  uint32_t n = fm->RenderTextBitmap(text, 3, bits.data(), uncropped, &gm);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, uncropped);
  bits.resize(n);
  // The advance is the plain text extent; neither the margins nor the cropping enter into it.
  EXPECT_EQ(extent.cx, gm.gmCellIncX);
  // The cropped text holds the ink of its three glyphs side by side.
  size_t inkText = Ink(bits, gm).size(), inkGlyphs = 0;
  int pen = 0;
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> g(4096);
    GLYPHMETRICS m{};
    g.resize(fm->GetGlyph(text[i], g.data(), 4096, &m, GGO_BITMAP));
    inkGlyphs += Ink(g, m).size();
    pen += m.gmCellIncX;
  }
  EXPECT_EQ(extent.cx, pen);
  EXPECT_EQ(inkGlyphs, inkText);
  EXPECT_EQ(0u, fm->RenderTextBitmap(text, 3, bits.data(), 3, &gm)) << "less than a row of 4 bytes per row";
}

TEST_F(FontManagerTest, AnsiCodePage950DrawsUserCharactersThroughTheSection) {
  TestFont font(&pd, u"Liberation Sans", kFontInfoTrueType);
  TestFont symbol(&pd, u"Liberation Sans", kFontInfoTrueType, 0, SYMBOL_CHARSET);
  // The code page applies to the whole process, so it is saved here and put back before the checks
  // below. The ASSERT comes before the change, so an early return cannot leave 950 set for later
  // tests.
  UINT previous = GetACP();
  std::vector<uint8_t> a(8192), b(8192);
  GLYPHMETRICS go{}, ga{}, gb{};
  uint32_t outline = font.GetFontManager()->GetGlyph(0xE000, a.data(), 8192, &go, GGO_BITMAP);
  // This is what makes the two routes distinguishable: a width that is no multiple of 8 cannot
  // have come from the section, which cuts to whole bytes.
  ASSERT_NE(0u, go.gmBlackBoxX % 8) << "the outline's bitmap is not cut to whole bytes";
  platform::SetAnsiCodePage(950);
  // Under code page 950 the same call has to take the section route: its length equals that of
  // RenderGlyphBitmap, and its box is a multiple of 8 pixels wide.
  uint32_t section = font.GetFontManager()->GetGlyph(0xE000, a.data(), 8192, &ga, GGO_BITMAP);
  uint32_t direct = font.GetFontManager()->RenderGlyphBitmap(0xE000, b.data(), 8192, &gb);
  uint32_t symbolic = symbol.GetFontManager()->GetGlyph(0xE000, b.data(), 8192, &gb, GGO_BITMAP);
  uint32_t outside = font.GetFontManager()->GetGlyph(0xF900, b.data(), 8192, &gb, GGO_BITMAP);
  platform::SetAnsiCodePage(previous);
  EXPECT_EQ(direct, section);
  EXPECT_EQ(0u, ga.gmBlackBoxX % 8);
  EXPECT_EQ(outline, symbolic) << "a symbol font keeps the outline";
  EXPECT_NE(0u, outside);
}

TEST_F(FontManagerTest, UsedCharacterFilter) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  CApiFontManager* fm = font.GetFontManager();
  // The filter rewrites the text in place, keeps the first appearance of each new character and
  // ends it with a zero. The string object keeps its old length, so the result is read through
  // c_str().
  std::u16string first = u"abca", second = u"bcd";
  EXPECT_EQ(3, fm->FilterNewChars(first.data(), 0));
  EXPECT_EQ(u"abc", std::u16string(first.c_str()));
  // b and c are remembered from the first call, so "bcd" shrinks to "d" and the count is 1.
  EXPECT_EQ(1, fm->FilterNewChars(second.data(), 0));
  EXPECT_EQ(u"d", std::u16string(second.c_str()));

  fm->ResetUsedChars();
  std::u16string many;
  // 64 characters fill one block of the used-character store exactly, so the next new one needs a
  // second block.
  for (char16_t c = 0x100; c < 0x100 + 64; ++c) many.push_back(c);
  // The filter changes its argument, and the original 64 are needed again below.
  std::u16string copy = many;
  EXPECT_EQ(64, fm->FilterNewChars(copy.data(), 0));
  std::u16string sixtyFifth = u"\u0200";
  EXPECT_EQ(1, fm->FilterNewChars(sixtyFifth.data(), 0)) << "starts a second block";
  // The first 64 have to be found in the first block and U+0200 in the second, which leaves U+0201
  // as the one new character.
  std::u16string all = many + u"\u0200" + u"\u0201";
  EXPECT_EQ(1, fm->FilterNewChars(all.data(), 0));
  EXPECT_EQ(u"\u0201", std::u16string(all.c_str())) << "both blocks are searched";
  std::u16string again = u"a";
  EXPECT_EQ(1, fm->FilterNewChars(again.data(), 0)) << "the reset forgot a";
}

TEST_F(FontManagerTest, CodePagesOfCharacterSets) {
  struct Case {
    // Expected values include the Windows constants CP_SYMBOL (42) and CP_OEMCP (1), which are not
    // ordinary code page numbers. Russian gives the DOS page 866, while East European gives the
    // Windows page 1250.
    uint8_t charset;
    int32_t codePage;
  } cases[] = {{RUSSIAN_CHARSET, 866},     {SYMBOL_CHARSET, 42}, {SHIFTJIS_CHARSET, 932}, {JOHAB_CHARSET, 1361},
               {EASTEUROPE_CHARSET, 1250}, {OEM_CHARSET, 1},     {ANSI_CHARSET, 1252},    {MAC_CHARSET, 1252}};
  for (const Case& c : cases) {
    TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType, 0, c.charset);
    EXPECT_EQ(c.codePage, font.GetFontManager()->GetCharsetCodePage(0)) << int(c.charset);
  }
  // Without a font the character set question still answers 1252, but the question about the
  // font's own code page answers 0.
  CFontManager unbound(&pd);
  EXPECT_EQ(1252, unbound.GetCharsetCodePage(0));
  EXPECT_EQ(0, unbound.GetFontCodePage());
}

// Big-endian fixture tables served in place of the font's own.
class TableFontManager : public CFontManager {
 public:
  using CFontManager::CFontManager;
  // Keyed by the four letters of the tag. A test may change a table between calls, but what the
  // manager has already read stays in effect until the next SetFont.
  std::map<std::string, std::vector<uint8_t>> tables;
  // Calls are counted before the lookup, so length questions and requests for absent tables count
  // too.
  int reads = 0;
  uint32_t ReadFontData(uint32_t tag, uint32_t offset, void* buffer, uint32_t size) override {
    ++reads;
    // The letters of the tag lie in memory in reading order, so its four bytes are the name.
    std::string name(reinterpret_cast<const char*>(&tag), 4);
    auto it = tables.find(name);
    // An absent table and an offset past the end both give 0, which the manager has to take as no
    // data.
    if (it == tables.end() || offset > it->second.size()) return 0;
    uint32_t length = static_cast<uint32_t>(it->second.size());
    // Without a buffer the answer is the length of the whole table, whatever the offset.
    if (!buffer) return length;
    // A request that runs past the end is cut short, so the caller sees a count smaller than it
    // asked for.
    uint32_t n = std::min(size, length - offset);
    std::memcpy(buffer, it->second.data() + offset, n);
    return n;
  }
};

// The table grows as needed and the gap is filled with zeros, so a fixture need not write fields
// that are zero.
void Put16(std::vector<uint8_t>& t, size_t at, uint16_t v) {
  if (t.size() < at + 2) t.resize(at + 2);
  t[at] = static_cast<uint8_t>(v >> 8);
  t[at + 1] = static_cast<uint8_t>(v);
}
// Two big-endian halves, the high one first, give a big-endian 32-bit value.
void Put32(std::vector<uint8_t>& t, size_t at, uint32_t v) {
  Put16(t, at, static_cast<uint16_t>(v >> 16));
  Put16(t, at + 2, static_cast<uint16_t>(v));
}

TEST_F(FontManagerTest, FontCodePageFromTheOs2Ranges) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  struct Case {
    // Where several bits are set, the Japanese bit 0x20000 wins over 0x40000, and the Korean bit
    // 0x80000 wins over the Western 0x1.
    uint32_t ranges;
    size_t tableSize;
    uint16_t codePage;
    uint8_t charset;
  } cases[] = {{0x20000 | 0x40000, 86, 932, SHIFTJIS_CHARSET},
               {0x40000, 86, 936, GB2312_CHARSET},
               {0x80000 | 0x1, 96, 949, HANGUL_CHARSET},
               {0x100000, 86, 950, CHINESEBIG5_CHARSET},
               {0x200000, 86, 1361, JOHAB_CHARSET},
               {0x1, 86, 1252, ANSI_CHARSET},
               {0x20000, 81, 1252, ANSI_CHARSET}};
  for (const Case& c : cases) {
    TableFontManager fm(&pd);
    fm.SetFont(&font);
    std::vector<uint8_t> os2(c.tableSize);
    // The ranges take bytes 78 to 81, so a table needs 82 bytes to hold them. The 81-byte case
    // stays without them, because Put32 would enlarge the table, and it has to fall back to 1252.
    if (c.tableSize >= 82) Put32(os2, 78, c.ranges);
    fm.tables["OS/2"] = os2;
    EXPECT_EQ(c.codePage, fm.GetFontCodePage()) << c.ranges << " in " << c.tableSize << " bytes";
    EXPECT_EQ(c.charset, fm.GetFontCharset());
  }
  // The installed font has Western ranges only.
  EXPECT_EQ(1252, font.GetFontManager()->GetFontCodePage());
  TestFont outlines(&pd, u"DejaVu Sans", 0);
  EXPECT_EQ(0, outlines.GetFontManager()->GetFontCodePage()) << "not flagged TrueType";
  EXPECT_EQ(DEFAULT_CHARSET, outlines.GetFontManager()->GetFontCharset());
}

TEST_F(FontManagerTest, VerticalSubstitutesFromMortOrGsub) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  // A single substitution (format 2) as the first lookup: glyphs 10, 20 -> 110, 120.
  std::vector<uint8_t> gsub;
  // Offsets are relative to the structure that holds them: the lookup list at 10 points 4 on to
  // the lookup at 14, that points 8 on to the subtable at 22, and that 10 on to the coverage at
  // 32. Glyph 20 is the second covered glyph, index 1, so its substitute is read at 28 + 2 = 30,
  // which holds 120.
  Put16(gsub, 8, 10);   // lookup list
  Put16(gsub, 10, 1);   // one lookup
  Put16(gsub, 12, 4);   // at 14
  Put16(gsub, 14, 1);   // single substitution
  Put16(gsub, 18, 1);   // one subtable
  Put16(gsub, 20, 8);   // at 22
  Put16(gsub, 22, 2);   // format 2
  Put16(gsub, 24, 10);  // coverage at 32
  Put16(gsub, 26, 2);
  Put16(gsub, 28, 110);
  Put16(gsub, 30, 120);
  Put16(gsub, 32, 1);  // coverage format 1
  Put16(gsub, 34, 2);
  Put16(gsub, 36, 10);
  Put16(gsub, 38, 20);
  // The entry count is at 68 and the entries start at 76, 4 bytes each, glyph first and substitute
  // second: 5 becomes 55 and 20 becomes 220.
  std::vector<uint8_t> mort(76 + 8);
  Put16(mort, 68, 2);
  Put16(mort, 76, 5);
  Put16(mort, 78, 55);
  Put16(mort, 80, 20);
  Put16(mort, 82, 220);

  TableFontManager fm(&pd);
  fm.SetFont(&font);
  fm.tables["GSUB"] = gsub;
  EXPECT_EQ(120, fm.GetVerticalGlyphIndex(20));
  // A glyph without a substitute is returned unchanged, so callers need no separate failure value.
  EXPECT_EQ(7, fm.GetVerticalGlyphIndex(7));
  fm.tables["mort"] = mort;
  EXPECT_EQ(220, fm.GetVerticalGlyphIndex(20)) << "'mort' comes first";
  // 'GSUB' would turn glyph 10 into 110. That it stays 10 shows that the presence of 'mort'
  // decides, and not whether 'mort' lists the glyph.
  EXPECT_EQ(10, fm.GetVerticalGlyphIndex(10)) << "and 'GSUB' is then not read";

  // Counts and offsets past the end of the table are not followed.
  Put16(fm.tables["mort"], 68, 5000);
  // The count claims 5000 entries, but those that fit in the table are still searched, so glyph 5
  // is found.
  EXPECT_EQ(55, fm.GetVerticalGlyphIndex(5));
  // At 70 bytes the count is still there, but no entry is left.
  fm.tables["mort"].resize(70);
  EXPECT_EQ(5, fm.GetVerticalGlyphIndex(5));
  // With 'mort' present 'GSUB' would not be reached, so it has to go before the damaged tables are
  // tried.
  fm.tables.erase("mort");
  struct Broken {
    // Each row damages a single field of an otherwise good table: the offsets of lookup list,
    // lookup, subtable and coverage, then the counts of substitutes and of covered glyphs.
    size_t at;
    uint16_t value;
  } broken[] = {{8, 0xFFF0}, {12, 0xFFF0}, {20, 0xFFF0}, {24, 0xFFF0}, {26, 30000}, {34, 30000}};
  for (const Broken& b : broken) {
    std::vector<uint8_t> t = gsub;
    Put16(t, b.at, b.value);
    fm.tables["GSUB"] = t;
    EXPECT_EQ(20, fm.GetVerticalGlyphIndex(20)) << "value " << b.value << " at " << b.at;
  }
  // 37 bytes end in the middle of the first covered glyph, which takes bytes 36 and 37.
  fm.tables["GSUB"] = std::vector<uint8_t>(gsub.begin(), gsub.begin() + 37);
  EXPECT_EQ(20, fm.GetVerticalGlyphIndex(20)) << "a cut coverage table";
}

// The table directory of an sfnt file: tag -> (offset, length).
std::map<std::string, std::pair<uint32_t, uint32_t>> Directory(const std::vector<uint8_t>& file) {
  auto be16 = [&](size_t at) { return static_cast<uint32_t>(file[at] << 8 | file[at + 1]); };
  auto be32 = [&](size_t at) { return be16(at) << 16 | be16(at + 2); };
  std::map<std::string, std::pair<uint32_t, uint32_t>> dir;
  // The table count is at byte 4 of the 12-byte header. Each entry after it takes 16 bytes: tag,
  // checksum, offset and length.
  for (uint32_t i = 0; i < be16(4); ++i) {
    size_t e = 12 + 16 * i;
    dir[std::string(reinterpret_cast<const char*>(&file[e]), 4)] = {be32(e + 8), be32(e + 12)};
  }
  return dir;
}

TEST_F(FontManagerTest, GlyphDataIsTheFontFilesGlyfEntry) {
  std::ifstream in(platform::FontFileForFace(u"Liberation Sans"), std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 1000u);
  auto dir = Directory(file);
  auto be16 = [&](size_t at) { return static_cast<uint32_t>(file[at] << 8 | file[at + 1]); };
  auto be32 = [&](size_t at) { return be16(at) << 16 | be16(at + 2); };
  // The field at byte 50 of 'head' tells the width of the 'loca' entries: 1 for 32-bit byte
  // offsets, 0 for 16-bit ones.
  bool longLoca = be16(dir["head"].first + 50) == 1;

  TestFont font(&pd, u"Liberation Sans", kFontInfoTrueType);
  CApiFontManager* fm = font.GetFontManager();
  uint32_t largest = 0;
  for (char16_t c : std::u16string(u"A&")) {
    uint16_t index = fm->GetGlyphIndex(c);
    // Glyph 0 would mean that the font lacks the character, and the comparison would then be made
    // on the wrong glyph.
    ASSERT_NE(0, index);
    size_t loca = dir["loca"].first;
    // Short entries hold half the byte offset, so a stored 5 means byte 10. A glyph ends where the
    // next one starts, which is why entry index + 1 is read as well.
    uint32_t start = longLoca ? be32(loca + 4 * index) : be16(loca + 2 * index) * 2;
    uint32_t end = longLoca ? be32(loca + 4 * index + 4) : be16(loca + 2 * index + 2) * 2;
    std::vector<uint8_t> expected(file.begin() + dir["glyf"].first + start, file.begin() + dir["glyf"].first + end);
    uint32_t length = fm->GetGlyphDataByIndex(index, nullptr);
    ASSERT_EQ(expected.size(), length);
    std::vector<uint8_t> data(length);
    EXPECT_EQ(length, fm->GetGlyphDataByIndex(index, data.data()));
    EXPECT_EQ(expected, data);
    // The same glyph is now reached by its character code, with the index lookup left to the
    // manager.
    EXPECT_EQ(length, fm->GetGlyphData(c, 0, nullptr));
    largest = std::max(largest, length);
  }
  const WCHAR codes[] = {u'A', u'&', 0};
  EXPECT_EQ(largest, fm->GetMaxGlyphDataSize(codes, 2, 0));
  // The variant by index takes no count, so the list needs its terminating zero.
  const WCHAR glyphs[] = {fm->GetGlyphIndex(u'A'), fm->GetGlyphIndex(u'&'), 0};
  EXPECT_EQ(largest, fm->GetMaxGlyphDataSizeByIndex(glyphs, 0));
  // Two equal neighbouring 'loca' entries mean a glyph without an outline, so length 0 is a normal
  // answer here.
  EXPECT_EQ(0u, fm->GetGlyphDataByIndex(3, nullptr)) << "the space has no outline";

  TestFont untyped(&pd, u"Liberation Sans", 0);
  EXPECT_EQ(0u, untyped.GetFontManager()->GetGlyphData(u'A', 0, nullptr)) << "not flagged TrueType";
}

TEST_F(FontManagerTest, LocaEntriesPastTheGlyphTableAnswerNothing) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  TableFontManager fm(&pd);
  fm.SetFont(&font);
  // 54 zero bytes: byte 50 is zero too, which selects the short entries.
  std::vector<uint8_t> head(54);
  fm.tables["head"] = head;  // short 'loca' entries
  std::vector<uint8_t> loca;
  // Stored values are doubled: 5 ends glyph 0 at byte 10, and 50 would end glyph 1 at byte 100.
  Put16(loca, 0, 0);
  Put16(loca, 2, 5);   // glyph 0: bytes 0-9
  Put16(loca, 4, 50);  // glyph 1: bytes 10-99, past a 40-byte table
  fm.tables["loca"] = loca;
  fm.tables["glyf"] = std::vector<uint8_t>(40, 0x11);
  EXPECT_EQ(10u, fm.GetGlyphDataByIndex(0, nullptr));
  EXPECT_EQ(0u, fm.GetGlyphDataByIndex(1, nullptr));
  // Glyph 2 starts at entry 2, byte 4, but its end would be entry 3 at byte 6, where the 6-byte
  // table stops.
  EXPECT_EQ(0u, fm.GetGlyphDataByIndex(2, nullptr)) << "past the 'loca' table";
  // Another font, with long 'loca' entries (the manager reads a font's 'head' once).
  Put16(fm.tables["head"], 50, 1);
  fm.tables["loca"] = std::vector<uint8_t>(8);
  Put32(fm.tables["loca"], 4, 0x80000000u);
  // SetFont makes the manager drop what it has read, even for the same font object. Without this
  // call it would go on reading the entries as short ones.
  fm.SetFont(&font);
  // The buffer holds 16 bytes while the entry claims a glyph of 2 GB, so the range has to be
  // checked before anything is copied.
  std::vector<uint8_t> out(16);
  EXPECT_EQ(0u, fm.GetGlyphDataByIndex(0, out.data())) << "a long entry far past the table";
}

// PCL XL, PCL5e and ZPDL ask for each glyph's length, then for its data: the font's 'head' and
// 'glyf' length are read once, a glyph's 'loca' entry once, and the next font reads its own.
TEST_F(FontManagerTest, AGlyphsLengthAndDataReadTheTablesOnce) {
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType);
  TableFontManager fm(&pd);
  fm.SetFont(&font);
  fm.tables["head"] = std::vector<uint8_t>(54);
  std::vector<uint8_t> loca;
  Put16(loca, 0, 0);
  Put16(loca, 2, 2);  // glyph 0: bytes 0-3
  Put16(loca, 4, 5);  // glyph 1: bytes 4-9
  fm.tables["loca"] = loca;
  std::vector<uint8_t> glyf(10);
  // Each byte holds its own offset, so a glyph read from the wrong place fails the comparison.
  for (size_t i = 0; i < glyf.size(); ++i) glyf[i] = static_cast<uint8_t>(i);
  fm.tables["glyf"] = glyf;
  std::vector<uint8_t> out(8);
  EXPECT_EQ(4u, fm.GetGlyphDataByIndex(0, nullptr));
  EXPECT_EQ(4u, fm.GetGlyphDataByIndex(0, out.data()));
  // The second call for the same glyph adds just the read of the data. The counter has run since
  // the manager was made, so the 4 also shows that SetFont itself reads no table.
  EXPECT_EQ(4, fm.reads) << "'head', the 'glyf' length, the 'loca' entry, the glyph";
  fm.reads = 0;
  EXPECT_EQ(6u, fm.GetGlyphDataByIndex(1, nullptr));
  EXPECT_EQ(6u, fm.GetGlyphDataByIndex(1, out.data()));
  EXPECT_EQ(std::vector<uint8_t>(glyf.begin() + 4, glyf.end()), std::vector<uint8_t>(out.begin(), out.begin() + 6));
  // 'head' and the 'glyf' length are kept from the first glyph, which leaves one read for the
  // entry and one for the data.
  EXPECT_EQ(2, fm.reads) << "the 'loca' entry and the glyph";
  fm.reads = 0;
  // The manager remembers the entry of the last glyph alone, which suits callers that ask for
  // length and data in succession.
  EXPECT_EQ(4u, fm.GetGlyphDataByIndex(0, nullptr)) << "another glyph between reads its entry again";
  EXPECT_EQ(1, fm.reads);

  // The next font's tables: long entries and a shorter glyph table.
  Put16(fm.tables["head"], 50, 1);
  std::vector<uint8_t> longLoca;
  Put32(longLoca, 0, 0);
  Put32(longLoca, 4, 8);
  fm.tables["loca"] = longLoca;
  fm.tables["glyf"] = std::vector<uint8_t>(6);
  // Kept values from the font before would read short entries and allow 10 bytes. The entry now
  // ends glyph 0 at byte 8, past the new 6-byte table.
  fm.SetFont(&font);
  EXPECT_EQ(0u, fm.GetGlyphDataByIndex(0, nullptr)) << "past the next font's glyph table";
}

TEST_F(FontManagerTest, WidthsMetricsAndNames) {
  TestFont tt(&pd, u"DejaVu Sans", kFontInfoTrueType);
  TestFont plain(&pd, u"DejaVu Sans", 0);
  TestFont indices(&pd, u"DejaVu Sans", kFontInfoTrueType | kFontInfoGlyphIndexText);
  CApiFontManager* a = tt.GetFontManager();
  CApiFontManager* b = plain.GetFontManager();
  CApiFontManager* g = indices.GetFontManager();

  int32_t widths[3];
  ASSERT_TRUE(a->GetAdvanceWidths(u'x', u'z', widths));
  uint16_t first = a->GetGlyphIndex(u'x');
  int32_t byIndex = 0;
  // Widths can also be asked by glyph index, and both managers have to agree on the same glyph.
  ASSERT_TRUE(g->GetAdvanceWidths(first, first, &byIndex));
  EXPECT_EQ(widths[0], byIndex);
  ABC abc[3], flat[3];
  ASSERT_TRUE(a->GetABCWidths(u'x', u'z', abc));
  ASSERT_TRUE(b->GetABCWidths(u'x', u'z', flat));
  for (int i = 0; i < 3; ++i) {
    // The three ABC parts add up to the advance. For a font not flagged TrueType the whole advance
    // goes into B, and A and C are 0.
    EXPECT_EQ(widths[i], abc[i].abcA + static_cast<int>(abc[i].abcB) + abc[i].abcC);
    EXPECT_EQ(0, flat[i].abcA);
    EXPECT_EQ(static_cast<UINT>(widths[i]), flat[i].abcB);
    EXPECT_EQ(0, flat[i].abcC);
  }
  float precise[3];
  ASSERT_TRUE(a->GetAdvanceWidthsFloat(u'x', u'z', precise));
  // The integer width is the rounded one, so the two may differ by up to half a pixel.
  EXPECT_NEAR(widths[2], precise[2], 0.5);

  // The estimate of a font without outlines: the widest code by the cell height, doubled.
  const TEXTMETRICW* tm = b->GetTextMetricsWide();
  ASSERT_NE(nullptr, tm);
  // The same pointer comes back, so the structure belongs to the manager and the caller must not
  // free it.
  EXPECT_EQ(tm, b->GetTextMetricsWide()) << "read once";
  EXPECT_EQ(nullptr, b->GetTextMetricsNarrow());
  int32_t widest = *std::max_element(widths, widths + 3);
  // One row takes the widest advance rounded up to 32 pixels, in bytes: a widest advance of 20
  // gives 4 bytes, and 30 rows then give 120.
  uint32_t estimate = static_cast<uint32_t>((tm->tmAscent + tm->tmDescent) * (((widest + 31) >> 5) << 2));
  const WCHAR xyz[] = {u'x', u'y', u'z', 0};
  // The call with a count doubles the estimate and adds the margin of 100; the one for terminated
  // text returns it bare.
  EXPECT_EQ(estimate * 2 + 100, b->GetMaxGlyphBufferSize(xyz, 3, GGO_BITMAP));
  EXPECT_EQ(estimate, b->GetMaxGlyphBufferSizeForText(xyz, nullptr, GGO_BITMAP));
  // A simulated bold TrueType font estimates its bitmaps the same way, three times over; its
  // outlines still come from GDI.
  TestFont bold(&pd, u"DejaVu Sans", kFontInfoTrueType | kFontInfoSimulatedBold);
  // Three times the doubled estimate makes the factor 6, with the margin added once at the end.
  EXPECT_EQ(estimate * 6 + 100, bold.GetFontManager()->GetMaxGlyphBufferSize(xyz, 3, GGO_BITMAP));
  EXPECT_EQ(a->GetMaxGlyphBufferSize(xyz, 3, GGO_NATIVE),
            bold.GetFontManager()->GetMaxGlyphBufferSize(xyz, 3, GGO_NATIVE));

  EXPECT_GT(a->GetKernPairs(0, nullptr), 100u);
  // The size exceeds the structure because the name strings follow it in the same buffer, so
  // callers have to ask for it first.
  EXPECT_GT(a->GetOutlineMetricsWide(0, nullptr), sizeof(OUTLINETEXTMETRICW));
  EXPECT_GT(a->GetOutlineMetricsNarrow(0, nullptr), sizeof(OUTLINETEXTMETRICA));
  EXPECT_EQ(0u, b->GetOutlineMetricsWide(0, nullptr)) << "not flagged TrueType";
  EXPECT_EQ(static_cast<uint32_t>(GCP_USEKERNING), a->GetLanguageInfo() & GCP_USEKERNING);
  EXPECT_EQ(static_cast<uint32_t>(TA_LEFT | TA_TOP), a->GetTextAlignment());
  EXPECT_FALSE(a->IsBoldSimulated());
  EXPECT_FALSE(a->IsRotatedBoldSimulated());

  // Every manager selects its own font into the shared memory DC before it asks.
  TestFont serif(&pd, u"Liberation Serif", kFontInfoTrueType);
  WCHAR face[LF_FACESIZE];
  char narrow[LF_FACESIZE];
  // One round could pass with the selection left by an earlier call. In the second, the first
  // manager has to take the DC back from the other font.
  for (int round = 0; round < 2; ++round) {
    ASSERT_GT(a->GetFaceNameWide(LF_FACESIZE, face), 0);
    EXPECT_EQ(u"DejaVu Sans", std::u16string(face));
    ASSERT_GT(serif.GetFontManager()->GetFaceNameNarrow(LF_FACESIZE, narrow), 0);
    EXPECT_STREQ("Liberation Serif", narrow);
  }
}

TEST_F(FontManagerTest, DeviceFontsAndTheAnsiEnvironment) {
  // The device flag wins over the TrueType flag: GDI is not asked about such a font, and each
  // question answers with its own failure value, 0, null or GCP_ERROR.
  TestFont device(&pd, u"DejaVu Sans", kFontInfoDevice | kFontInfoTrueType);
  CApiFontManager* fm = device.GetFontManager();
  std::vector<uint8_t> buffer(1024);
  GLYPHMETRICS gm{};
  // The x shows that the name buffer is cleared even though the call fails.
  WCHAR face[8] = {u'x'};
  EXPECT_EQ(0u, fm->GetGlyph(u'A', buffer.data(), 1024, &gm, GGO_BITMAP));
  EXPECT_EQ(0u, fm->RenderGlyphBitmap(u'A', buffer.data(), 1024, &gm));
  EXPECT_EQ(nullptr, fm->GetTextMetricsWide());
  EXPECT_EQ(0u, fm->GetKernPairs(0, nullptr));
  EXPECT_EQ(0u, fm->ReadFontData(0x64616568, 0, nullptr, 0));
  EXPECT_EQ(static_cast<uint32_t>(GCP_ERROR), fm->GetLanguageInfo());
  EXPECT_EQ(0, fm->GetFaceNameWide(8, face));
  EXPECT_EQ(0, face[0]) << "the name is cleared first";

  JobPrinterData ansi;
  // The environment decides which form of the metrics is read: in this one the narrow form is
  // filled and the wide one stays null, the reverse of the other tests.
  ASSERT_TRUE(ansi.Initialize(nullptr, u"Office", kEnvironmentWin9x, true, true, nullptr));
  TestFont font(&ansi, u"DejaVu Sans", kFontInfoTrueType);
  CApiFontManager* narrow = font.GetFontManager();
  EXPECT_EQ(nullptr, narrow->GetTextMetricsWide());
  const TEXTMETRICA* tm = narrow->GetTextMetricsNarrow();
  ASSERT_NE(nullptr, tm);
  std::vector<uint8_t> bits(8192);
  EXPECT_GT(narrow->RenderGlyphBitmap(u'A', bits.data(), 8192, &gm), 0u) << "the narrow metrics size the section";
  EXPECT_EQ(0u, narrow->RenderTextBitmap(u"A", 1, nullptr, 0, &gm)) << "text needs the wide metrics";
}

TEST_F(FontManagerTest, TurnedFontsGetASquareSection) {
  // The 900 is in tenths of a degree, as in a LOGFONT, so the text runs upwards.
  TestFont font(&pd, u"DejaVu Sans", kFontInfoTrueType, 900);
  CApiFontManager* fm = font.GetFontManager();
  std::vector<uint8_t> bits(16384);
  GLYPHMETRICS gm{};
  uint32_t n = fm->RenderGlyphBitmap(u'L', bits.data(), 16384, &gm);
  ASSERT_GT(n, 0u);
  bits.resize(n);
  int32_t advance = 0;
  fm->GetAdvanceWidths(u'L', u'L', &advance);
  // The baseline is vertical, so the whole advance goes into the y increment.
  EXPECT_EQ(0, gm.gmCellIncX);
  EXPECT_EQ(advance, gm.gmCellIncY);
  // The section holds the whole turned glyph as GDI draws it, at the glyph origin the
  // square's geometry gives (within the pixel its truncations may lose).
  GLYPHMETRICS gdi{};
  std::vector<uint8_t> g(8192);
  g.resize(fm->GetGlyph(u'L', g.data(), 8192, &gdi, GGO_BITMAP));
  auto turned = Ink(bits, gm), expected = Ink(g, gdi);
  ASSERT_FALSE(expected.empty());
  // The set is ordered by x and then y, so its first element has the smallest x but not
  // necessarily the smallest y; the loop finds both.
  auto corner = [](const std::set<std::pair<int, int>>& ink) {
    int x = ink.begin()->first, y = ink.begin()->second;
    for (auto [px, py] : ink) x = std::min(x, px), y = std::min(y, py);
    return std::make_pair(x, y);
  };
  auto [ex, ey] = corner(expected);
  auto [tx, ty] = corner(turned);
  std::set<std::pair<int, int>> shifted;
  // Shape and position are checked apart: the expected ink is first moved onto the corner of the
  // drawn glyph and has to match it exactly, then the corners may differ by 1 in y and not at all
  // in x.
  for (auto [x, y] : expected) shifted.insert({x - ex + tx, y - ey + ty});
  EXPECT_EQ(shifted, turned);
  EXPECT_EQ(ex, tx);
  EXPECT_LE(std::abs(ey - ty), 1);
}

}  // namespace
