// The font objects' exact bytes: the CID font's widths and system info, the ToUnicode map's
// blocks, the program stream's dictionary, and the subset tags.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CaptureJob.h"
#include "PdfFontCid.h"
#include "PdfFontFile.h"
#include "PdfSubsetTag.h"
#include "PdfToUnicode.h"
#include "PdfWriter.h"
#include "SfntBuilder.h"

namespace {

// Works for any object with SetWriter and WriteBody. The writer is flushed before the job's bytes
// are read, so that nothing it still holds is missing, and it is detached at the end because it is
// local while the object lives on in the test.
template <class Object>
std::string Written(Object& object) {
  CaptureJob job;
  CPdfWriter writer(&job);
  object.SetWriter(&writer);
  object.WriteBody();
  writer.Flush();
  object.SetWriter(nullptr);
  return job.bytes;
}

// The search resumes one character after each match, so overlapping matches would count too.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(PdfFontCid, WidthRunsSystemInfoAndKeys) {
  CFontCID cid;
  cid.SetObjectNumber(7);
  cid.SetDescriptorNumber(9);
  cid.SetProgramKind(kFontProgramTrueType);
  cid.SetBaseName("DejaVuSans");
  cid.SetPrefix("QVABCD+");
  // Glyphs 3 and 4 are consecutive and share one array in /W; the gap before 10 starts a new one.
  const CidWidth widths[] = {{3, 500}, {4, 600}, {10, 250}};
  cid.SetWidths(widths, 3);
  EXPECT_EQ(Written(cid),
            "7 0 obj\r<</Subtype/CIDFontType2/CIDToGIDMap/Identity/FontDescriptor 9 0 R/BaseFont/QVABCD+DejaVuSans"
            "/W[3[500 600]10[250]]/CIDSystemInfo<</Supplement 0/Ordering (Identity)/Registry(Adobe)>>/DW 1000"
            "/Type/Font>>\rendobj\r");
}

// Also what is written for values left unset: the descriptor reference becomes 0 0 R and, without
// widths, /W is absent. Blanks and parentheses in the name are escaped as # and two hex digits,
// since they would end a PDF name.
TEST(PdfFontCid, CffProgramsAreCidFontType0WithoutAMap) {
  CFontCID cid;
  cid.SetObjectNumber(7);
  cid.SetProgramKind(kFontProgramCff);
  cid.SetBaseName("A Name(1)");
  std::string text = Written(cid);
  EXPECT_NE(text.find("<</Subtype/CIDFontType0/FontDescriptor 0 0 R/BaseFont/A#20Name#281#29/CIDSystemInfo"),
            std::string::npos)
      << text;
  // The default width's key does not match this search, because its slash is followed by D.
  EXPECT_EQ(text.find("/W"), std::string::npos);
  EXPECT_EQ(text.find("CIDToGIDMap"), std::string::npos);
}

// The prefix is cut to 7 characters, the length of a regular tag such as QVABCD+, so this overlong
// one loses its plus sign. The name keeps 79 characters, and the slash after them shows that
// nothing more follows.
TEST(PdfFontCid, LongNamesAreCut) {
  CFontCID cid;
  cid.SetBaseName(std::string(200, 'N').c_str());
  cid.SetPrefix("QVABCDEFGH+");
  std::string text = Written(cid);
  EXPECT_NE(text.find("/BaseFont/QVABCDE" + std::string(79, 'N') + "/"), std::string::npos) << text;
}

TEST(PdfToUnicode, BlocksOfAHundred) {
  std::vector<pdffont::UnicodeMapping> mappings;
  // Glyph g stands for character 0x20 + g, so the first entry is <0001> <0021> and the last, for
  // 250, is <00FA> <011A>. The entries split into blocks of 100, 100 and 50.
  for (uint16_t g = 1; g <= 250; ++g) mappings.push_back({g, uint32_t{0x20} + g});
  std::string map = pdffont::BuildToUnicodeCMap("QVABCD++TT3+0", mappings);
  EXPECT_EQ(Count(map, "100 beginbfchar\n"), 2);
  EXPECT_EQ(Count(map, "50 beginbfchar\n"), 1);
  EXPECT_EQ(Count(map, "endbfchar\n"), 3);
  EXPECT_EQ(map.find("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <<\n"
                     "/Registry (QVABCD++TT3+0) /Ordering (Identity) /Supplement 0 >> def\n"
                     "/CMapName /QVABCD++TT3+0 def\n/CMapType 2 def\n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n100 beginbfchar\n<0001> <0021>\n"),
            0u);
  EXPECT_NE(map.find("<00FA> <011A>\nendbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end"),
            std::string::npos);
  // The first " end end" is also the end of the text: its 8 characters are the last, with no
  // newline after them.
  EXPECT_EQ(map.size(), map.find(" end end") + 8);

  // Exactly one full block must not be followed by an empty one.
  mappings.resize(100);
  map = pdffont::BuildToUnicodeCMap("N", mappings);
  EXPECT_EQ(Count(map, "beginbfchar"), 1);
  EXPECT_EQ(Count(map, "100 beginbfchar"), 1);
}

TEST(PdfToUnicode, CharactersBeyondTheBasicPlaneAsSurrogatePairs) {
  // 0x1D400 less 0x10000 is 0xD400. Its upper bits, 0x35, are added to D800 and its lower ten, all
  // zero, to DC00, giving D835 DC00. FFFD fits in one unit and stays as it is.
  std::string map = pdffont::BuildToUnicodeCMap("N", {{0x0123, 0x1D400}, {0x0124, 0xFFFD}});
  EXPECT_NE(map.find("1 begincodespacerange <0000> <FFFF> endcodespacerange\n2 beginbfchar\n<0123> <D835DC00>\n"
                     "<0124> <FFFD>\nendbfchar\n"),
            std::string::npos)
      << map;
}

TEST(PdfFontFile, TrueTypeAndOpenTypeDictionaries) {
  using namespace fonttest;
  auto tables = TestFontTables({SimpleGlyph(), SimpleGlyph()});
  // The tables now hold both glyf and CFF data, so one font serves every case and only the program
  // kind decides what is built.
  tables["CFF "] = Bytes{1, 0, 4, 1};
  FontFacts facts{};
  // Must agree with the loca of the test font, which has long offsets; the other facts stay zero.
  facts.indexToLocFormat = 1;

  CFontFile trueType;
  trueType.SetObjectNumber(12);
  trueType.SetProgramKind(kFontProgramTrueType);
  pdffont::MemoryFontSource source(Sfnt(0x00010000, tables));
  // The kind is set before the build, which depends on it. The result is the length of the program
  // before compression, the value that Length1 must carry.
  uint32_t length = trueType.BuildProgramFrom(source, {'A'}, false, facts, true);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(trueType.GetLength1(), length);
  std::string text = Written(trueType);
  // Only the start is compared, because the compressed length that follows is not fixed here.
  EXPECT_EQ(text.rfind("12 0 obj\r<</Length ", 0), 0u) << text;
  EXPECT_NE(text.find("/Filter/FlateDecode/Length1 " + std::to_string(length) + ">>stream\r\n"), std::string::npos);
  EXPECT_EQ(text.find("/Subtype"), std::string::npos);

  CFontFile openType;
  openType.SetProgramKind(kFontProgramCff);
  pdffont::MemoryFontSource again(Sfnt(0x00010000, tables));
  length = openType.BuildProgramFrom(again, {'A'}, false, facts, true);
  text = Written(openType);
  EXPECT_NE(text.find("/Filter/FlateDecode/Length1 " + std::to_string(length) + "/Subtype/OpenType>>stream"),
            std::string::npos)
      << text;

  CFontFile none;
  none.SetProgramKind(kFontProgramNone);
  pdffont::MemoryFontSource third(Sfnt(0x00010000, tables));
  // Without a program the build returns 0, and the object then writes nothing at all, not even an
  // empty stream.
  EXPECT_EQ(none.BuildProgramFrom(third, {'A'}, false, facts, true), 0u);
  EXPECT_EQ(Written(none), "");
}

TEST(PdfSubsetTag, QvFourCapitalsPlusAndNoRepeats) {
  // A fixed seed makes the first tag predictable: seed 0 gives AAAA.
  pdffont::SetSubsetTagSeed(0);
  // Seven characters and the terminating zero.
  char tag[8];
  pdffont::MakeSubsetTag(tag);
  EXPECT_STREQ(tag, "QVAAAA+");
  std::set<std::string> seen;
  // Four capitals allow 26^4 = 456976 tags, so 5000 in a row without a repeat is well within
  // reach.
  for (int i = 0; i < 5000; ++i) {
    pdffont::MakeSubsetTag(tag);
    ASSERT_EQ(std::string(tag).size(), 7u);
    EXPECT_EQ(std::string(tag, 2), "QV");
    for (int k = 2; k < 6; ++k) EXPECT_TRUE(tag[k] >= 'A' && tag[k] <= 'Z') << tag;
    EXPECT_EQ(tag[6], '+');
    EXPECT_TRUE(seen.insert(tag).second) << "repeated " << tag;
  }
}
