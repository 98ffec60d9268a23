// The embedded font programs: the sfnt assembly, the glyph closure of the subset and the
// rebuilt tables, from small fonts made in code. The results are read back with fontTools;
// subsets of an installed font also with FreeType, which renders them beside the whole font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "PdfFontInfo.h"
#include "PdfFontProgram.h"
#include "platform/fonts.h"
#include "PdfTools.h"
#include "SfntBuilder.h"

using namespace fonttest;
using pdffont::AssembleSfnt;
using pdffont::MemoryFontSource;
using pdffont::ReadU16;
using pdffont::ReadU32;

namespace {

std::string Hex(const Bytes& bytes, size_t from, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = from; i < from + n && i < bytes.size(); ++i) {
    if (i > from) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// fontTools' reading of a program, one "key=value" line each.
std::string ProgramFontToolsReport(const std::string& name, const Bytes& program) {
  std::string path = pdftest::SaveTemp(name, std::string(program.begin(), program.end()));
  return pdftest::Run(std::string(ZO_FONTTOOLS_PYTHON) + " '" + ZO_FONT_CHECK_SCRIPT + "' '" + path + "'").out;
}

std::string ReportLine(const std::string& report, const std::string& key) {
  size_t at = report.find(key + "=");
  if (at == std::string::npos) return "(none)";
  size_t end = report.find('\n', at);
  return report.substr(at + key.size() + 1, end - at - key.size() - 1);
}

}  // namespace

TEST(PdfFontProgram, TableDirectoryHeads) {
  std::vector<pdffont::TableData> thirteen(13, {pdffont::MakeTag("abcd"), {}});
  std::vector<pdffont::TableData> nine(9, {pdffont::MakeTag("abcd"), {}});
  EXPECT_EQ(Hex(AssembleSfnt(0x00010000, thirteen), 0, 12), "00 01 00 00 00 0D 00 80 00 03 00 50");
  EXPECT_EQ(Hex(AssembleSfnt(pdffont::MakeTag("OTTO"), nine), 0, 12), "4F 54 54 4F 00 09 00 80 00 03 00 10");
}

TEST(PdfFontProgram, RecordsChecksumsAndPadding) {
  Bytes a = {1, 2, 3, 4, 5}, b = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes out = AssembleSfnt(0x00010000, {{pdffont::MakeTag("zzzz"), a}, {pdffont::MakeTag("miss"), {}},
                                        {pdffont::MakeTag("aaaa"), b}});
  // Records in tag order: the absent table's all-zero one first.
  EXPECT_EQ(Hex(out, 12, 16), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  // "aaaa": checksum FFFFFFFE, data after "zzzz" padded to 8 bytes: offset 12 + 48 + 8.
  EXPECT_EQ(Hex(out, 28, 16), "61 61 61 61 FF FF FF FE 00 00 00 44 00 00 00 08");
  // "zzzz": checksum 01020304 + 05000000, offset 60, length 5.
  EXPECT_EQ(Hex(out, 44, 16), "7A 7A 7A 7A 06 02 03 04 00 00 00 3C 00 00 00 05");
  EXPECT_EQ(Hex(out, 60, 8), "01 02 03 04 05 00 00 00");
  EXPECT_EQ(out.size(), 76u);
  EXPECT_EQ(pdffont::TableChecksum(a), 0x06020304u);
}

TEST(PdfFontProgram, ChecksumsPadTheLastWordWithZerosAndWrap) {
  struct Case {
    Bytes table;
    uint32_t sum;
  } cases[] = {
      {{}, 0},
      {{0x80}, 0x80000000u},
      {{1, 2}, 0x01020000u},
      {{1, 2, 3}, 0x01020300u},
      {{1, 2, 3, 4}, 0x01020304u},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0x0F080A0Cu},
      {Bytes(7, 0xFF), 0xFFFFFEFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sum, pdffont::TableChecksum(c.table)) << c.table.size();
}

TEST(PdfFontProgram, ClosureFollowsNestedCompositesAndEndsOnLoops) {
  // 1 -> 2 -> 3 (simple); 4 -> 4 and 5 (loop); 6 -> 9999 (beyond loca); 7 and 8 unused.
  std::vector<Bytes> glyphs = {SimpleGlyph(),         CompositeGlyph({2}), CompositeGlyph({3, 3}),
                               SimpleGlyph(),         CompositeGlyph({4, 5}), CompositeGlyph({1, 4}),
                               CompositeGlyph({9999}), SimpleGlyph(),      SimpleGlyph()};
  Bytes loca, glyf;
  LocaGlyf(glyphs, &loca, &glyf);
  EXPECT_EQ(pdffont::CloseGlyphSet(loca, glyf, true, {1}), (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(pdffont::CloseGlyphSet(loca, glyf, true, {4}), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(pdffont::CloseGlyphSet(loca, glyf, true, {6, 6, 60000}), (std::vector<uint16_t>{0, 6}));
}

TEST(PdfFontProgram, ComponentRecordsOfEveryArgumentAndScaleForm) {
  // Flags: words, scale, x-y scale, two-by-two; each record's size must be stepped exactly.
  Be g;
  g.Int16(-1).Zeros(8);
  g.Uint16(0x0001 | 0x0020).Uint16(1).Uint32(0);                 // word arguments
  g.Uint16(0x0008 | 0x0020).Uint16(2).Uint16(0).Uint16(0x4000);     // byte arguments, scale
  g.Uint16(0x0040 | 0x0020).Uint16(3).Uint16(0).Uint32(0);          // x and y scale
  g.Uint16(0x0080).Uint16(4).Uint16(0).Uint32(0).Uint32(0);            // two by two, last
  g.Uint16(0x0000).Uint16(7);                                 // after the last record: not read
  std::vector<Bytes> glyphs = {SimpleGlyph(), SimpleGlyph(), SimpleGlyph(), SimpleGlyph(), SimpleGlyph(),
                               g.bytes,       SimpleGlyph(), SimpleGlyph()};
  Bytes loca, glyf;
  LocaGlyf(glyphs, &loca, &glyf);
  EXPECT_EQ(pdffont::CloseGlyphSet(loca, glyf, true, {5}), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  // The same glyph cut inside its records: the components before the cut still count.
  glyphs[5].resize(10 + 8 + 2);
  LocaGlyf(glyphs, &loca, &glyf);
  EXPECT_EQ(pdffont::CloseGlyphSet(loca, glyf, true, {5}), (std::vector<uint16_t>{0, 1, 5}));
}

TEST(PdfFontProgram, SubsetLocaKeepsIdsAndNeverRunsBackwards) {
  std::vector<Bytes> glyphs = {SimpleGlyph(1), SimpleGlyph(2), SimpleGlyph(3), SimpleGlyph(4)};
  Bytes loca, glyf, newLoca, newGlyf;
  LocaGlyf(glyphs, &loca, &glyf);
  pdffont::SubsetGlyphs(loca, glyf, true, {0, 2}, &newLoca, &newGlyf);
  // loca ends with the last glyph of the set: glyph 3 has no entry of its own.
  ASSERT_EQ(newLoca.size(), 4 * 4u);
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < 4; ++i) offsets.push_back(ReadU32(newLoca, 4 * i));
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 20, 20, 40}));
  EXPECT_EQ(newGlyf.size(), 40u);
  EXPECT_EQ(ReadU16(newGlyf, 22), 3);  // glyph 2's xMin follows glyph 0
  // Short offsets hold half the offset.
  Be shortLoca;
  shortLoca.Uint16(0).Uint16(10).Uint16(20).Uint16(30).Uint16(40);
  pdffont::SubsetGlyphs(shortLoca.bytes, glyf, false, {0, 3}, &newLoca, &newGlyf);
  EXPECT_EQ(Hex(newLoca, 0, 12), "00 00 00 0A 00 0A 00 0A 00 14");
  // Glyph 0 alone: one glyph, two entries; nothing at all for an empty set.
  pdffont::SubsetGlyphs(loca, glyf, true, {0}, &newLoca, &newGlyf);
  EXPECT_EQ(Hex(newLoca, 0, 12), "00 00 00 00 00 00 00 14");
  pdffont::SubsetGlyphs(loca, glyf, true, {}, &newLoca, &newGlyf);
  EXPECT_TRUE(newLoca.empty() && newGlyf.empty());
}

TEST(PdfFontProgram, DamagedLocaNeverReadsOutsideGlyf) {
  std::vector<Bytes> glyphs = {SimpleGlyph(1), SimpleGlyph(2), SimpleGlyph(3)};
  Bytes loca, glyf, newLoca, newGlyf;
  LocaGlyf(glyphs, &loca, &glyf);
  pdffont::PutU32(loca, 4 * 2, 0x7FFFFFF0);  // glyph 1 ends, glyph 2 starts, far beyond glyf
  pdffont::SubsetGlyphs(loca, glyf, true, {0, 1, 2}, &newLoca, &newGlyf);
  EXPECT_EQ(newGlyf.size(), 20u);  // only glyph 0 is whole
  // Glyphs 0 and 2 both naming the whole glyf: the subset stays within glyf's size.
  for (uint32_t i = 0; i < 4; ++i) pdffont::PutU32(loca, 4 * i, i % 2 ? static_cast<uint32_t>(glyf.size()) : 0);
  pdffont::SubsetGlyphs(loca, glyf, true, {0, 1, 2}, &newLoca, &newGlyf);
  EXPECT_EQ(newGlyf.size(), glyf.size());
  // A loca of one entry describes no glyph; an odd-sized one its whole entries only.
  EXPECT_EQ(pdffont::CloseGlyphSet(Bytes(4, 0), glyf, true, {1}), std::vector<uint16_t>{});
  EXPECT_EQ(pdffont::CloseGlyphSet(Bytes(9, 0), glyf, true, {1, 2}), std::vector<uint16_t>{0});
}

TEST(PdfFontProgram, CmapKeepsWindowsSubtablesWithTheirOwnLengths) {
  // Windows format 4, Unicode platform format 4, Windows format 12 sharing nothing.
  Bytes four = Cmap4({{'A', 1}});
  Bytes twelve = Cmap12({{0x41, 0x42, 1}});
  Bytes sub4(four.begin() + 12, four.end()), sub12(twelve.begin() + 12, twelve.end());
  Be cmap;
  cmap.Uint16(0).Uint16(3);
  cmap.Uint16(3).Uint16(1).Uint32(28).Uint16(0).Uint16(3).Uint32(28).Uint16(3).Uint16(10).Uint32(static_cast<uint32_t>(28 + sub4.size()));
  cmap.Raw(sub4).Raw(sub12);
  Bytes out = pdffont::SubsetCmap(cmap.bytes);
  EXPECT_EQ(ReadU16(out, 2), 2);
  EXPECT_EQ(ReadU32(out, 8), 20u);
  EXPECT_EQ(ReadU16(out, 12 + 2), 10);
  EXPECT_EQ(ReadU32(out, 12 + 4), 20u + sub4.size());
  EXPECT_EQ(out.size(), 20 + sub4.size() + sub12.size());
  EXPECT_EQ(pdffont::CmapGlyphOf(out, 0x42), 2);
  // A subtable whose length runs past the table is left out.
  pdffont::PutU32(cmap.bytes, 28 + sub4.size() + 4, 0xFFFF);
  EXPECT_EQ(ReadU16(pdffont::SubsetCmap(cmap.bytes), 2), 1);
  EXPECT_TRUE(pdffont::SubsetCmap({}).empty());

  // A hundred records naming overlapping 4 KB subtables: the copies stay within the table.
  Be overlapping;
  const uint32_t records = 100, head = 4 + 8 * records;
  overlapping.Uint16(0).Uint16(records);
  for (uint32_t i = 0; i < records; ++i) overlapping.Uint16(3).Uint16(1).Uint32(head + 4 * i);
  for (int i = 0; i < 0x800; ++i) overlapping.Uint16(0).Uint16(0x1000);  // format 0, length 4096
  out = pdffont::SubsetCmap(overlapping.bytes);
  EXPECT_LE(out.size(), overlapping.bytes.size());
  EXPECT_EQ(ReadU16(out, 2), 2);
}

TEST(PdfFontProgram, NameKeepsWindowsEnglishNamesOneToSix) {
  std::vector<NameRecord> records = {{3, 1, 0x0409, 0, u"Copyright"}, {3, 1, 0x0409, 1, u"Fam"},
                                     {1, 0, 0, 1, u"Mac"},           {3, 1, 0x0407, 2, u"Fett"},
                                     {3, 1, 0x0409, 6, u"PS-Name"},  {3, 1, 0x0409, 7, u"Trademark"}};
  for (int i = 0; i < 30; ++i) records.push_back({3, 1, 0x0409, 4, u"Full " + std::u16string(1, u'a' + i % 26)});
  Bytes out = pdffont::SubsetName(Name(records));
  EXPECT_EQ(ReadU16(out, 2), 32);
  EXPECT_EQ(ReadU16(out, 4), 6 + 12 * 32);
  EXPECT_EQ(ReadU16(out, 6 + 6), 1);
  EXPECT_EQ(ReadU16(out, 6 + 12 + 6), 6);
  EXPECT_EQ(ReadU16(out, 6 + 12 + 10), 6);  // after "Fam"
  EXPECT_EQ(Hex(out, 6 + 12 * 32, 6), "00 46 00 61 00 6D");
  // A record outside the strings is left out.
  Bytes name = Name({{3, 1, 0x0409, 1, u"A"}, {3, 1, 0x0409, 2, u"B"}});
  pdffont::PutU16(name, 6 + 10, 0x8000);
  EXPECT_EQ(ReadU16(pdffont::SubsetName(name), 2), 1);
}

TEST(PdfFontProgram, PostBecomesVersionThreeHead) {
  Bytes post = Post(0xFFF38000, 1, 0x00020000);
  post.insert(post.end(), {0, 3, 0, 0, 0, 1, 0, 2});  // a glyph name index
  Bytes out = pdffont::SubsetPost(post);
  EXPECT_EQ(Hex(out, 0, 16), "00 03 00 00 FF F3 80 00 FF 9C 00 32 00 00 00 01");
  EXPECT_EQ(out.size(), 32u);
  EXPECT_EQ(pdffont::SubsetPost(Bytes{0, 2}).size(), 32u);
}

// The glyphs left out of a subset keep their numbers but lose their metrics: zeros, which
// cost nothing once compressed. The metrics end with the last glyph kept, and the glyph
// counts of hhea and maxp with them.
TEST(PdfFontProgram, HmtxKeepsTheMetricsOfTheSubsetOnly) {
  Bytes hhea(36, 0);
  hhea[35] = 3;  // three long metrics, then left side bearings alone
  const Bytes hmtx = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};
  EXPECT_EQ(Hex(pdffont::SubsetHmtx(hmtx, hhea, {2, 4}), 0, 20), "00 01 00 02 00 00 00 00 00 05 00 06 00 00 00 08");
  // Glyph 1 last: two long metrics and nothing after them.
  EXPECT_EQ(Hex(pdffont::SubsetHmtx(hmtx, hhea, {0, 1}), 0, 20), "00 01 00 02 00 03 00 04");
  // Glyph 3 alone beyond the long metrics: the last long metric (glyph 2) gives its advance.
  EXPECT_EQ(Hex(pdffont::SubsetHmtx(hmtx, hhea, {0, 3}), 0, 20), "00 01 00 02 00 00 00 00 00 05 00 06 00 07");
  EXPECT_EQ(pdffont::SubsetHmtx(hmtx, Bytes(10, 0), {2}), hmtx);  // no hhea to read: unchanged

  EXPECT_EQ(ReadU16(pdffont::SubsetHhea(hhea, {0, 1}), 34), 2);
  EXPECT_EQ(ReadU16(pdffont::SubsetHhea(hhea, {0, 4}), 34), 3);  // already fewer long metrics
  Bytes maxp = Maxp(9);
  EXPECT_EQ(ReadU16(pdffont::SubsetMaxp(maxp, {0, 4}), 4), 5);
  EXPECT_EQ(pdffont::SubsetMaxp(maxp, {}), maxp);
}

TEST(PdfFontProgram, SubsetReadsBackAsAFont) {
  // .notdef, A, B (composite of C), C, D (composite of B: nested), E unused.
  auto tables = TestFontTables({SimpleGlyph(), SimpleGlyph(), CompositeGlyph({3}), SimpleGlyph(),
                                CompositeGlyph({2, 1}), SimpleGlyph()});
  tables["fpgm"] = Bytes{0xB0, 0x00};
  MemoryFontSource source(Sfnt(0x00010000, tables));
  Bytes subset = pdffont::BuildTrueTypeSubset(source, true, {4}, pdffont::SubsetUse::kSimpleFont);
  std::string report = ProgramFontToolsReport("subset.ttf", subset);
  EXPECT_EQ(ReportLine(report, "version"), "00010000") << report;
  EXPECT_EQ(ReportLine(report, "filled"), "0,1,2,3,4") << report;
  EXPECT_EQ(ReportLine(report, "glyphs"), "5") << report;  // glyph 5, after the last kept, is gone
  EXPECT_EQ(ReportLine(report, "loca_ascending"), "1");
  EXPECT_EQ(ReportLine(report, "post"), "3.0");
  EXPECT_EQ(ReportLine(report, "names"), "1:Testfont;2:Regular;6:TestFont-Regular");
  EXPECT_EQ(ReportLine(report, "cmap_A"), "1");
  EXPECT_EQ(ReportLine(report, "tables"), "OS/2,cmap,fpgm,glyf,head,hhea,hmtx,loca,maxp,name,post");
  EXPECT_EQ(Hex(subset, 4, 8), "00 0D 00 80 00 03 00 50");

  // For a CID font (CIDToGIDMap Identity) the codes are the glyph ids: no cmap, twelve tables.
  subset = pdffont::BuildTrueTypeSubset(source, true, {2}, pdffont::SubsetUse::kCidFont);
  report = ProgramFontToolsReport("cid.ttf", subset);
  EXPECT_EQ(ReportLine(report, "filled"), "0,2,3") << report;
  EXPECT_EQ(ReportLine(report, "glyphs"), "4") << report;
  EXPECT_EQ(ReportLine(report, "tables"), "OS/2,fpgm,glyf,head,hhea,hmtx,loca,maxp,name,post");
  EXPECT_EQ(Hex(subset, 4, 8), "00 0C 00 80 00 03 00 40");

  Bytes whole = pdffont::BuildWholeTrueType(source);
  report = ProgramFontToolsReport("whole.ttf", whole);
  EXPECT_EQ(ReportLine(report, "filled"), "0,1,2,3,4,5") << report;
}

TEST(PdfFontProgram, OpenTypeWrapperCopiesTheNineTables) {
  auto tables = TestFontTables({SimpleGlyph(), SimpleGlyph()});
  tables["CFF "] = Bytes{1, 0, 4, 1, 0xAA};
  MemoryFontSource source(Sfnt(0x00010000, tables));
  Bytes out = pdffont::BuildOpenTypeWrapper(source);
  EXPECT_EQ(Hex(out, 0, 12), "4F 54 54 4F 00 09 00 80 00 03 00 10");
  // Records in tag order: "CFF " first, at the data's start after the nine records.
  EXPECT_EQ(Hex(out, 12, 16), "43 46 46 20 AB 00 04 01 00 00 00 9C 00 00 00 05");
  EXPECT_EQ(Hex(out, 12 + 16 * 9, 8), "01 00 04 01 AA 00 00 00");
}

namespace {

// A FreeType face over bytes that outlive it.
struct FtFace {
  FT_Face face = nullptr;
  FtFace(FT_Library library, const Bytes& bytes) {
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) face = nullptr;
  }
  ~FtFace() {
    if (face) FT_Done_Face(face);
  }
};

// The glyph's outline in font units: its points, then its contour ends.
std::vector<long> Outline(FT_Face face, unsigned glyph) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return {-1};
  const FT_Outline& o = face->glyph->outline;
  std::vector<long> out;
  for (int i = 0; i < o.n_points; ++i) out.insert(out.end(), {o.points[i].x, o.points[i].y});
  for (int i = 0; i < o.n_contours; ++i) out.push_back(o.contours[i]);
  return out;
}

// The glyph hinted and rendered in monochrome at 13 pixels: its rows of bits.
std::string Hinted(FT_Face face, unsigned glyph) {
  if (FT_Set_Pixel_Sizes(face, 0, 13) || FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
    return "(failed)";
  const FT_Bitmap& b = face->glyph->bitmap;
  std::string bits = std::to_string(b.width) + "x" + std::to_string(b.rows) + ":";
  for (unsigned row = 0; row < b.rows; ++row)
    bits.append(reinterpret_cast<const char*>(b.buffer) + static_cast<ptrdiff_t>(row) * b.pitch, (b.width + 7) / 8);
  return bits;
}

// A source that notes the tables read whole.
class NotingSource : public pdffont::SfntSource {
 public:
  explicit NotingSource(pdffont::SfntSource& inner) : inner_(inner) {}
  Bytes ReadTable(uint32_t tag) override {
    whole.push_back(tag);
    return inner_.ReadTable(tag);
  }
  Bytes ReadTablePart(uint32_t tag, uint32_t offset, uint32_t bytes) override {
    Bytes part = inner_.ReadTablePart(tag, offset, bytes);
    if (tag != pdffont::MakeTag("glyf")) return part;
    ++glyfReads;
    if (part.size() > longestAnswer) part.resize(longestAnswer);
    return part;
  }
  uint32_t TableLength(uint32_t tag) override { return inner_.TableLength(tag); }
  bool HasTable(uint32_t tag) override { return inner_.HasTable(tag); }
  uint16_t GlyphOfChar(uint16_t code) override { return inner_.GlyphOfChar(code); }
  bool ReadWhole(const char (&tag)[5]) const {
    return std::find(whole.begin(), whole.end(), pdffont::MakeTag(tag)) != whole.end();
  }
  std::vector<uint32_t> whole;
  size_t glyfReads = 0;
  // A part of glyf longer than this comes back short, as a font that cannot hand out more.
  size_t longestAnswer = SIZE_MAX;

 private:
  pdffont::SfntSource& inner_;
};

// The installed DejaVu Sans as the subset tests read it: the file (empty when the font is not
// there), its glyph locations, the glyphs of a text and their closure.
struct DejaVuText {
  Bytes file, loca, glyf;
  bool longOffsets = false;
  std::vector<uint16_t> used, kept;
};

DejaVuText ReadDejaVuSansFor(const std::u16string& text) {
  DejaVuText font;
  const std::string path = platform::FontFileForFace(u"DejaVu Sans");
  if (path.find("DejaVuSans.ttf") == std::string::npos) return font;
  std::ifstream in(path, std::ios::binary);
  font.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  MemoryFontSource source(font.file);
  font.longOffsets = pdffont::ReadS16(source.ReadTable(pdffont::MakeTag("head")), 50) == 1;
  for (char16_t c : text) font.used.push_back(source.GlyphOfChar(c));
  font.loca = source.ReadTable(pdffont::MakeTag("loca"));
  font.glyf = source.ReadTable(pdffont::MakeTag("glyf"));
  font.kept = pdffont::CloseGlyphSet(font.loca, font.glyf, font.longOffsets, font.used);
  return font;
}

}  // namespace

// A subset of a real font, as the PDF fonts embed it for a CID font: FreeType and fontTools
// read it, it holds the used glyphs (and their components) with their outlines and hinting
// unchanged, nothing of the glyphs after the last one used, and no cmap. Of the font's glyph
// names ('post' after its head) nothing is read, for the subset or the font's description, and
// of its glyphs only those of the subset.
TEST(PdfFontProgram, SubsetOfAnInstalledFontHoldsTheUsedGlyphsOnly) {
  const DejaVuText font = ReadDejaVuSansFor(u"Hello, W\u00F6rld \u01FA");
  if (font.file.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const Bytes& file = font.file;
  MemoryFontSource source(file);
  const bool longOffsets = font.longOffsets;
  const std::vector<uint16_t>& used = font.used;
  const std::vector<uint16_t>& kept = font.kept;
  ASSERT_GT(kept.size(), used.size() / 2);

  NotingSource noting(source);
  const Bytes subset = pdffont::BuildTrueTypeSubset(noting, longOffsets, used, pdffont::SubsetUse::kCidFont);
  pdffont::LoadedFont loaded;
  pdffont::ReadFontTables(noting, false, u"DejaVu Sans", &loaded);
  EXPECT_FALSE(noting.ReadWhole("post")) << "the glyph names were read";
  EXPECT_FALSE(noting.ReadWhole("glyf")) << "every glyph was read";
  EXPECT_NE(loaded.values.stemV, 0);
  EXPECT_LT(subset.size() * 4, file.size());
  const std::string report = ProgramFontToolsReport("dejavu-subset.ttf", subset);
  EXPECT_EQ(ReportLine(report, "glyphs"), std::to_string(kept.back() + 1)) << report;
  EXPECT_EQ(ReportLine(report, "tables").find("cmap"), std::string::npos) << report;
  EXPECT_EQ(ReportLine(report, "loca_ascending"), "1");

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  {
    FtFace whole(library, file), part(library, subset);
    ASSERT_TRUE(whole.face && part.face);
    EXPECT_EQ(part.face->num_glyphs, kept.back() + 1);
    for (unsigned g = 0; g <= kept.back(); ++g) {
      const bool inSet = std::find(kept.begin(), kept.end(), g) != kept.end();
      if (inSet) {
        EXPECT_EQ(Outline(part.face, g), Outline(whole.face, g)) << "glyph " << g;
        EXPECT_EQ(Hinted(part.face, g), Hinted(whole.face, g)) << "glyph " << g;
      } else {
        EXPECT_EQ(Outline(part.face, g), std::vector<long>{}) << "glyph " << g << " is not used";
      }
    }
  }
  FT_Done_FreeType(library);
}

// The glyphs of a text lie close together in a font: the subset reads them in a few runs
// rather than one by one, and takes from each run exactly the bytes each glyph has. A font
// that answers a run short still gives every glyph, read alone.
TEST(PdfFontProgram, CloseGlyphsAreReadInRunsAndARunReadShortGlyphByGlyph) {
  const DejaVuText font = ReadDejaVuSansFor(u"The quick brown fox, \u00C5ngstr\u00F6m \u01FA 42");
  if (font.file.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  MemoryFontSource source(font.file);
  const bool longOffsets = font.longOffsets;
  const Bytes &loca = font.loca, &glyf = font.glyf;
  const std::vector<uint16_t>& kept = font.kept;
  Bytes expectedLoca, expectedGlyf;
  pdffont::SubsetGlyphs(loca, glyf, longOffsets, kept, &expectedLoca, &expectedGlyf);
  size_t longestGlyph = 0;
  for (uint16_t g : kept) {
    const uint64_t begin = longOffsets ? ReadU32(loca, 4 * g) : 2 * uint64_t{ReadU16(loca, 2 * g)};
    const uint64_t end = longOffsets ? ReadU32(loca, 4 * g + 4) : 2 * uint64_t{ReadU16(loca, 2 * g + 2)};
    longestGlyph = std::max<size_t>(longestGlyph, end - begin);
  }

  NotingSource runs(source), shortRuns(source);
  shortRuns.longestAnswer = longestGlyph;
  for (NotingSource* read : {&runs, &shortRuns}) {
    MemoryFontSource subset(pdffont::BuildTrueTypeSubset(*read, longOffsets, font.used, pdffont::SubsetUse::kCidFont));
    EXPECT_EQ(subset.ReadTable(pdffont::MakeTag("glyf")), expectedGlyf);
    EXPECT_EQ(subset.ReadTable(pdffont::MakeTag("loca")), expectedLoca);
  }
  EXPECT_LT(runs.glyfReads * 3, kept.size()) << kept.size() << " glyphs";
  // The glyphs beyond what a short run holds were read again, alone.
  EXPECT_GT(shortRuns.glyfReads, runs.glyfReads + 5);
}
