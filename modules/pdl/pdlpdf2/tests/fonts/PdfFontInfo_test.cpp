// Reading a font's tables for the PDF font objects: names, metrics, flags and widths, from
// small fonts made in code, including damaged ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PdfFontInfo.h"
#include "SfntBuilder.h"

using namespace fonttest;
using pdffont::LoadedFont;
using pdffont::MemoryFontSource;
using pdffont::PutU16;
using pdffont::PutU32;

namespace {

// Each test reads its tables through here: they are packed into an sfnt in memory and the
// description is returned by value, so it outlives the source. The face name holds a blank on
// purpose, because the tests of the fallback name look at what becomes of it.
LoadedFont Read(const std::map<std::string, Bytes>& tables, bool simple = false) {
  MemoryFontSource source(Sfnt(0x00010000, tables));
  LoadedFont loaded;
  ReadFontTables(source, simple, u"Face Name", &loaded);
  return loaded;
}

// A fresh copy on each call, so a test can replace or erase tables freely. Three glyphs, which is
// where the counts of 3 in the metrics test come from.
std::map<std::string, Bytes> Font() { return TestFontTables({SimpleGlyph(), SimpleGlyph(), SimpleGlyph()}); }

}  // namespace

TEST(PdfFontUnits, TextSpaceAndStemVRoundHalfAwayFromZero) {
  EXPECT_EQ(pdffont::ToTextSpace(1, 2000), 1);    // 0.5
  EXPECT_EQ(pdffont::ToTextSpace(-1, 2000), -1);  // -0.5
  // 1229 * 1000 / 2048 is 600.1.
  EXPECT_EQ(pdffont::ToTextSpace(1229, 2048), 600);
  // Zero units per em, as a damaged head can give, yields 0 instead of a division by zero.
  EXPECT_EQ(pdffont::ToTextSpace(500, 0), 0);
  // Both results agree with 50 + (weight / 65) squared, rounded: 87.87 for 400 and 165.98 for 700.
  EXPECT_EQ(pdffont::StemVOf(400), 88);
  EXPECT_EQ(pdffont::StemVOf(700), 166);
}

TEST(PdfFontInfo, ReadsNamesMetricsAndFlags) {
  auto t = Font();
  // Units per em, then the box as left, bottom, right, top, then the loca format. The box comes
  // out in another order, left, top, right, bottom: 1638 * 1000 / 2048 = 799.8 gives the top of
  // 800, and -410 gives -200.
  t["head"] = Head({2048, -205, -410, 2048, 1638, 1});
  Os2Fields os2;
  os2.weight = 700;
  os2.familyClass = 0x0305;  // class 3: a serif face
  os2.winAscent = 1901;
  os2.typoDescender = -483;
  os2.xHeight = 1082;
  os2.capHeight = 1409;
  t["OS/2"] = Os2(os2);
  // 16.16 fixed point: the upper half FFF3 is -13 and the lower half 8000 adds 0.5.
  t["post"] = Post(0xFFF38000, 1);  // -12.5 degrees, fixed pitch
  LoadedFont f = Read(t);
  EXPECT_STREQ(f.baseName, "TestFont-Regular");
  EXPECT_STREQ(f.values.fontName, "TestFont-Regular");
  EXPECT_STREQ(f.values.fontFamily, "Testfont");
  EXPECT_STREQ(f.facts.styleName, "Regular");
  EXPECT_EQ(f.facts.unitsPerEm, 2048);
  EXPECT_EQ(f.facts.indexToLocFormat, 1);
  EXPECT_EQ(f.facts.numberOfHMetrics, 3);
  EXPECT_EQ(f.facts.numGlyphs, 3);
  EXPECT_EQ(f.facts.sFamilyClass, 0x0305);
  EXPECT_EQ(f.facts.panose[0], 1);
  EXPECT_EQ(f.facts.panose[9], 10);
  EXPECT_EQ(f.values.fontBBox[0], -100);  // left
  EXPECT_EQ(f.values.fontBBox[1], 800);   // top
  EXPECT_EQ(f.values.fontBBox[2], 1000);  // right
  EXPECT_EQ(f.values.fontBBox[3], -200);  // bottom
  EXPECT_EQ(f.values.fontWeight, 700);
  EXPECT_EQ(f.values.stemV, 166);
  // From winAscent: 1901 * 1000 / 2048 = 928.2. The descent comes from typoDescender instead, -483
  // giving -235.8, which rounds to -236.
  EXPECT_EQ(f.values.ascent, 928);
  EXPECT_EQ(f.values.descent, -236);
  EXPECT_EQ(f.values.capHeight, 688);
  EXPECT_EQ(f.values.xHeight, 528);
  EXPECT_FLOAT_EQ(f.values.italicAngle, -12.5f);
  // FixedPitch, Serif, Symbolic, Italic, ForceBold.
  EXPECT_EQ(f.values.flags, 0x1 | 0x2 | 0x4 | 0x40 | 0x40000);
  EXPECT_FALSE(f.hasCff);
}

TEST(PdfFontInfo, FlagsOfSimpleScriptAndMissingPost) {
  auto t = Font();
  Os2Fields os2;
  os2.familyClass = 0x0A01;  // class 10: script
  t["OS/2"] = Os2(os2);
  // The simple argument chooses between the two exclusive bits: Nonsymbolic (0x20) here, Symbolic
  // (0x4) in the test above, which reads with simple false.
  EXPECT_EQ(Read(t, true).values.flags, 0x8 | 0x20);  // Script, Nonsymbolic
  t.erase("post");
  // Without post no flag is set at all, not even Script and Nonsymbolic, although the OS/2 table
  // is still there.
  EXPECT_EQ(Read(t, true).values.flags, 0);
}

// The top of the head box stands in for both ascent and cap height and its bottom for the descent.
// The weight becomes 400, from which the stem width of 88 follows. Nothing replaces the x height,
// so it stays 0.
TEST(PdfFontInfo, WithoutOs2TheHeadBoxGivesTheMetrics) {
  auto t = Font();
  t.erase("OS/2");
  LoadedFont f = Read(t);
  EXPECT_EQ(f.values.fontWeight, 400);
  EXPECT_EQ(f.values.stemV, 88);
  EXPECT_EQ(f.values.ascent, 800);
  EXPECT_EQ(f.values.capHeight, 800);
  EXPECT_EQ(f.values.descent, -200);
  EXPECT_EQ(f.values.xHeight, 0);
}

TEST(PdfFontInfo, Os2BeforeVersionTwoHasNoCapOrXHeight) {
  auto t = Font();
  Os2Fields os2;
  os2.version = 1;
  t["OS/2"] = Os2(os2);
  LoadedFont f = Read(t);
  // Not the 800 of the head box, so an old OS/2 table does not fall back the way a missing one
  // does.
  EXPECT_EQ(f.values.capHeight, 900);
  EXPECT_EQ(f.values.xHeight, 0);
}

TEST(PdfFontInfo, WidthsBeyondTheLongMetricsTakeTheLastOne) {
  auto t = Font();
  t["hhea"] = Hhea(2);
  // Three pairs of four bytes, of which hhea declares two as long metrics, so 8 bytes are kept.
  // The third pair would give glyph 2 a width of 0 if it were wrongly read as a metric.
  t["hmtx"] = Hmtx({{500, 0}, {612, 0}, {0, 5}});
  LoadedFont f = Read(t);
  ASSERT_EQ(f.hmtx.size(), 8u);
  EXPECT_EQ(pdffont::AdvanceOf(f.hmtx, 0, 1000), 500);
  EXPECT_EQ(pdffont::AdvanceOf(f.hmtx, 1, 1000), 612);
  EXPECT_EQ(pdffont::AdvanceOf(f.hmtx, 2, 1000), 612);
  EXPECT_EQ(pdffont::AdvanceOf(f.hmtx, 60000, 1000), 612);
  // With no metrics there is no last one to fall back on, and the width is 0.
  EXPECT_EQ(pdffont::AdvanceOf({}, 1, 1000), 0);
  // numberOfHMetrics beyond the table keeps only what is there.
  t["hhea"] = Hhea(500);
  // 500 metrics would need 2000 bytes; the table has 12.
  EXPECT_EQ(Read(t).hmtx.size(), 12u);
}

TEST(PdfFontInfo, StyleNamesKeepTheirBlanksPostScriptNamesEndAtOne) {
  auto t = Font();
  // Fields are platform, encoding, language, name id and text. The German style name comes last,
  // so it would replace the English one if the language were not checked.
  t["name"] = Name({{3, 1, 0x0409, 2, u"Bold Italic"}, {3, 1, 0x0409, 6, u"Odd Name"},
                    {3, 1, 0x0409, 1, u"Family Name"}, {3, 1, 0x0407, 2, u"Fett Kursiv"}});
  LoadedFont f = Read(t);
  EXPECT_STREQ(f.facts.styleName, "Bold Italic");
  EXPECT_STREQ(f.baseName, "Odd");
  EXPECT_STREQ(f.values.fontFamily, "Family Name");
}

// A Macintosh record and a German one both carry name id 6, and neither is taken. The face name
// then loses its blank but is not cut there, unlike a PostScript name from the table: "Face Name"
// becomes "FaceName", where "Odd Name" became "Odd".
TEST(PdfFontInfo, WithoutAWindowsPostScriptNameTheFaceNamesTheFont) {
  auto t = Font();
  t["name"] = Name({{1, 0, 0, 6, u"MacName"}, {3, 1, 0x0407, 6, u"German"}, {3, 1, 0x0409, 1, u"Family"}});
  LoadedFont f = Read(t);
  EXPECT_STREQ(f.baseName, "FaceName");
  EXPECT_STREQ(f.values.fontName, "FaceName");
  EXPECT_STREQ(f.values.fontFamily, "Family");
}

TEST(PdfFontInfo, LongNamesAndManyRecordsStayInTheirFields) {
  auto t = Font();
  std::vector<NameRecord> records;
  // Name ids 0 to 6 in turn, so ids 1, 2 and 6 already hold "Name" before the long records arrive.
  // The long texts are the ones expected below, cut to 79 characters.
  for (int i = 0; i < 40; ++i) records.push_back({3, 1, 0x0409, static_cast<uint16_t>(i % 7), u"Name"});
  records.push_back({3, 1, 0x0409, 6, std::u16string(300, u'P')});
  records.push_back({3, 1, 0x0409, 1, std::u16string(300, u'F')});
  records.push_back({3, 1, 0x0409, 2, std::u16string(300, u'S')});
  t["name"] = Name(records);
  LoadedFont f = Read(t);
  EXPECT_EQ(std::string(f.baseName), std::string(79, 'P'));
  EXPECT_EQ(std::string(f.values.fontFamily), std::string(79, 'F'));
  EXPECT_EQ(std::string(f.facts.styleName), std::string(79, 'S'));
}

TEST(PdfFontInfo, NameRecordsPointingOutsideTheTableAreCut) {
  auto t = Font();
  Bytes name = Name({{3, 1, 0x0409, 6, u"Abc"}});
  // The header takes 6 bytes; in the record after it the length is at 8 and the offset at 10. The
  // length is cut at the table's end, and as "Abc" is the last string there, exactly that remains.
  PutU16(name, 6 + 8, 0xFFFE);   // length far beyond the table
  t["name"] = name;
  EXPECT_STREQ(Read(t).baseName, "Abc");
  PutU16(name, 6 + 10, 0xFFF0);  // offset beyond the table
  t["name"] = name;
  EXPECT_STREQ(Read(t).baseName, "FaceName");  // no name read: the face names the font
  t["name"] = Bytes{0, 0, 0x7F, 0xFF, 0, 6};  // 32767 records announced, none there
  EXPECT_STREQ(Read(t).baseName, "FaceName");
}

// A field beyond the end of its table reads as 0, while fields before the cut keep their value.
// Units per em fill bytes 18 and 19 of head, the last two present, but the box starts at 36.
TEST(PdfFontInfo, TruncatedTablesReadAsZero) {
  auto t = Font();
  t["head"] = Bytes(20, 0x7F);
  t["OS/2"] = Bytes{0, 4, 0x01};
  t["hhea"] = Bytes(10, 0);
  t["post"] = Bytes(6, 0xFF);
  LoadedFont f = Read(t);
  EXPECT_EQ(f.facts.unitsPerEm, 0x7F7F);
  EXPECT_EQ(f.values.fontBBox[0], 0);
  // Not 400: that default is for a missing OS/2, and this one is present but ends before its
  // weight.
  EXPECT_EQ(f.values.fontWeight, 0);
  // The count is at byte 34 of hhea, past the 10 bytes given, and a count of 0 keeps no metrics.
  EXPECT_EQ(f.facts.numberOfHMetrics, 0);
  EXPECT_TRUE(f.hmtx.empty());
}

TEST(PdfFontInfo, CffTableIsNoticed) {
  auto t = Font();
  // Four bytes are no complete CFF font; the table's presence alone sets the flag. The tag's
  // trailing blank is part of its four characters.
  t["CFF "] = Bytes{1, 0, 4, 1};
  EXPECT_TRUE(Read(t).hasCff);
}

TEST(PdfFontCmap, LooksUpBothWaysThroughFormat4) {
  Bytes cmap = Cmap4({{'A', 5}, {'B', 6}, {0x00C4, 5}, {0x20AC, 9}});
  EXPECT_EQ(pdffont::CmapGlyphOf(cmap, 'A'), 5);
  EXPECT_EQ(pdffont::CmapGlyphOf(cmap, 0x20AC), 9);
  EXPECT_EQ(pdffont::CmapGlyphOf(cmap, 'C'), 0);
  auto chars = pdffont::CmapCharsOf(cmap, {5, 6, 9, 7});
  // Glyph 7 has no character and gets no entry. The size is checked before the lookups below,
  // since indexing a map adds missing keys.
  EXPECT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[5], uint32_t{'A'});  // the smallest character of the glyph
  EXPECT_EQ(chars[6], uint32_t{'B'});
  EXPECT_EQ(chars[9], 0x20ACu);
}

TEST(PdfFontCmap, Format12WinsAndReachesBeyondTheBasicPlane) {
  Bytes cmap = Cmap12({{0x41, 0x5A, 10}, {0x1D400, 0x1D419, 40}});
  // A group gives its first glyph plus the distance from its first character: 10 + (0x43 - 0x41) =
  // 12.
  EXPECT_EQ(pdffont::CmapGlyphOf(cmap, 0x43), 12);
  EXPECT_EQ(pdffont::CmapGlyphOf(cmap, 0x1D401), 41);
  // 35 is the last glyph of the first group, 10 + 25. The second group ends at 65, so 66 is just
  // outside and gets no entry.
  auto chars = pdffont::CmapCharsOf(cmap, {10, 35, 41, 66});
  EXPECT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[10], 0x41u);
  EXPECT_EQ(chars[35], 0x5Au);
  EXPECT_EQ(chars[41], 0x1D401u);
}

TEST(PdfFontCmap, DamagedSubtablesStayBounded) {
  // Format 4 whose segments all claim the whole range, and a glyph id array beyond the table.
  Be sub;
  const uint16_t n = 2000;
  // The length counts 14 bytes of header, 2 of padding and four arrays of n 16-bit values: 16016
  // for 2000 segments. Walking each segment over its whole range would mean some 131 million
  // steps.
  sub.Uint16(4).Uint16(static_cast<uint16_t>(16 + 8 * n)).Uint16(0).Uint16(2 * n).Uint16(0).Uint16(0).Uint16(0);
  for (int i = 0; i < n; ++i) sub.Uint16(0xFFFF);
  sub.Uint16(0);
  for (int i = 0; i < n; ++i) sub.Uint16(0);
  for (int i = 0; i < n; ++i) sub.Uint16(1);
  // Even segments map by the delta of 1 alone, so character 65 gives glyph 66. Odd ones point to a
  // glyph id array outside the table.
  for (int i = 0; i < n; ++i) sub.Uint16(i % 2 ? 0xFFF0 : 0);
  Be cmap;
  cmap.Uint16(0).Uint16(1).Uint16(3).Uint16(1).Uint32(12).Raw(sub.bytes);
  auto chars = pdffont::CmapCharsOf(cmap.bytes, {66});
  EXPECT_EQ(chars[66], 65u);
  // Format 12 announcing more groups than it holds, overlapping groups, and a subtable
  // offset beyond the table.
  Bytes twelve = Cmap12({{0, 0x10FFFF, 0}, {0, 0x10FFFF, 0}});
  // The subtable starts at 12 and its group count lies 12 bytes into it.
  PutU32(twelve, 12 + 12, 0x7FFFFFFF);
  EXPECT_EQ(pdffont::CmapCharsOf(twelve, {0, 1, 2})[2], 2u);
  Bytes lost = Cmap4({{'A', 1}});
  PutU32(lost, 8, 0xFFFFFF00);
  EXPECT_EQ(pdffont::CmapGlyphOf(lost, 'A'), 0);
  // 65535 records announced and none present.
  EXPECT_TRUE(pdffont::CmapCharsOf(Bytes{0, 0, 0xFF, 0xFF}, {1}).empty());
}
