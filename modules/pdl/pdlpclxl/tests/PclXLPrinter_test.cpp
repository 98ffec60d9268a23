// The printer object's resource-cache keys: font and pattern hashes worked out by hand, the
// equality rules, the removal of an evicted font and the raster pattern definition, read back
// by the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CaptureOutput.h"
#include "FontDoubles.h"
#include "PclXLPatternLayout.h"
#include "PclXLPrinter.h"
#include "PclXLReader.h"

namespace pclxltest {
namespace {

TEST(PclXLKeys, FontHashes) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  FileFontManager manager(file);

  struct {
    const char* name;
    TestFont font;
    bool withNameTable;
    uint32_t hash;
  } cases[] = {
      // Family "Ar" ^ "al" as 32-bit pairs, style "Re" << 8, then (5 + 0) x 1365 + 286327841.
      {"outline font", TestFont(u"Arial", 10, 0, 0, 0, u"Regular"), false, 0x740F4CEA},
      {"glyph-index codes", TestFont(u"Arial", 10, kFontInfoGlyphIndexText, 0, 0, u"Regular"), false, 0x740F4CEB},
      {"outline size does not count", TestFont(u"Arial", 12, 0, 0, 0, u"Regular"), false, 0x740F4CEA},
      {"a two-letter family gives nothing", TestFont(u"Ab", 10, 0, 0, 0, u"Regular"), false, 0x74115CCB},
      {"bitmap: size x 600 and the simulated bold", TestFont(u"Arial", 10, kFontInfoBitmapDownload | kFontInfoSimulatedBold, 238, 0, u"Regular"),
       false, 0x740C31B4},
      {"device font: its number", TestFont(u"Courier", 10, kFontInfoDevice, 0, 7), false, 7},
      {"the name table's size (15,624 bytes)", TestFont(u"DejaVu Sans", 10, 0, 0, 0, u"Book"), true, 0x7E0741EA},
  };
  CPclXLPrinter p;
  for (auto& c : cases) {
    if (c.withNameTable) {
      if (file.empty()) continue;
      c.font.manager = &manager;
    }
    EXPECT_EQ(p.HashFont(&c.font), c.hash) << c.name;
  }
}

TEST(PclXLKeys, FontEquality) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  auto same = [&](TestFont& a, TestFont& b) { return p.FindOrAddFont(&a) == p.FindOrAddFont(&b); };
  TestFont outline10(u"Arial", 10, kFontInfoOutlineDownload), outline12(u"Arial", 12, kFontInfoOutlineDownload);
  EXPECT_TRUE(same(outline10, outline12));  // outlines serve every size
  TestFont bitmap10(u"Arial", 10, kFontInfoBitmapDownload), bitmap12(u"Arial", 12, kFontInfoBitmapDownload);
  EXPECT_FALSE(same(bitmap10, bitmap12));
  EXPECT_FALSE(same(outline10, bitmap10));
  TestFont bold10(u"Arial", 10, kFontInfoBitmapDownload | kFontInfoSimulatedBold);
  EXPECT_FALSE(same(bitmap10, bold10));
  TestFont turned(u"Arial", 10, kFontInfoBitmapDownload);
  turned.GetFontInfo()->transform[1] = 0.5f;
  EXPECT_FALSE(same(bitmap10, turned));
  TestFont other(u"Arial", 10, kFontInfoOutlineDownload, 0, 0, u"Bold");
  EXPECT_FALSE(same(outline10, other));
  TestFont greek(u"Arial", 10, kFontInfoOutlineDownload, 161);
  EXPECT_FALSE(same(outline10, greek));
  TestFont indices(u"Arial", 10, kFontInfoOutlineDownload | kFontInfoGlyphIndexText);
  EXPECT_FALSE(same(outline10, indices));
  TestFont device3(u"Courier", 10, kFontInfoDevice, 0, 3), device3b(u"Other", 14, kFontInfoDevice, 0, 3),
      device4(u"Courier", 10, kFontInfoDevice, 0, 4);
  EXPECT_TRUE(same(device3, device3b));
  EXPECT_FALSE(same(device3, device4));
  // Equal hashes alone never make two fonts the same.
  TestFont abc(u"Abc", 10, kFontInfoOutlineDownload), xbc(u"Abc", 10, kFontInfoOutlineDownload);
  EXPECT_TRUE(same(abc, xbc));
  CFontCacheEntry* e = p.FindOrAddFont(&abc);
  EXPECT_EQ(p.IsSameFont(e, e->GetHash() + 1, &abc), 0);
}

// An evicted font is removed from the printer too.
TEST(PclXLKeys, EvictedFontIsRemoved) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.SetMemoryLimit(30000);
  TestFont a(u"First", 10, kFontInfoOutlineDownload), b(u"Second", 10, kFontInfoOutlineDownload);
  std::string header(5000, 'h');
  p.WriteBeginFontHeader(&a);
  p.WriteReadFontHeader(5000, header.data());
  p.WriteEndFontHeader();
  out.Clear();
  p.ReserveFontMemory(8000);  // 5,000 + 8,000 + 20,000 no longer fit: the first font goes
  EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 01 00 \"0\" F8 A8 55")));
  EXPECT_EQ(p.GetMemoryTotal(), 0u);
  EXPECT_EQ(p.FindOrAddFont(&a)->downloadState, CFontCacheEntry::kHeaderPending);  // sent again when used
  (void)b;
}

// Pattern records: hash worked out by hand, equality and the definition in the stream.
TEST(PclXLKeys, PatternsHashCompareAndDownload) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginSession(0, 600, 600, 3);
  p.WriteOpenDataSource(0, 1);
  out.Clear();

  // 8 x 8, 1 bit, direct, one block {AA 55 01 02}.
  p.BeginPattern(0, 0, 8, 8, 16, 16, 100);
  p.AddPatternBlock(0, 0, 4, 4, "\xAA\x55\x01\x02");
  p.AddPatternBlock(0, 4, 4, 4, "\x00\x00\x00\x00");
  EXPECT_EQ(p.GetBuildingPattern()->GetBlockCount(), 2);
  p.EndPattern();
  CPatternCacheEntry* first = p.GetPatternAt(0);
  EXPECT_EQ(p.FindPattern(100), 2);
  EXPECT_EQ(p.FindPattern(101), 0);
  // Two blocks: one BeginRastPattern, two ReadRastPattern, one EndRastPattern.
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].code, 0xB3);
  EXPECT_EQ(ops[0].Number(105), first->GetId());
  EXPECT_EQ(ops[0].Number(104), 2);
  EXPECT_EQ(ops[0].Number(103, 0), 16);
  EXPECT_EQ(ops[1].code, 0xB4);
  EXPECT_EQ(ops[1].data, "\xAA\x55\x01\x02");
  EXPECT_EQ(ops[2].Number(109), 4);
  EXPECT_EQ(ops[3].code, 0xB5);

  // The same content under another key: nothing written, the old id answers for the new key.
  out.Clear();
  p.BeginPattern(0, 0, 8, 8, 16, 16, 200);
  p.AddPatternBlock(0, 0, 4, 4, "\xAA\x55\x01\x02");
  p.AddPatternBlock(0, 4, 4, 4, "\x00\x00\x00\x00");
  p.EndPattern();
  EXPECT_TRUE(out.bytes.empty());
  EXPECT_EQ(p.GetPatternCount(), 1);
  p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  out.Clear();
  p.WriteSetBrushPattern(200, 0, 0, 16, 16);
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  EXPECT_EQ(ops[0].Number(8), first->GetId());

  // Hashes by hand: 8 ^ (depth << 8) ^ (8 << 16) ^ (mapping << 24), then each data byte.
  CPclXLPrinter q;
  q.Attach(&out);
  q.BeginPattern(0, 0, 8, 8, 16, 16, 1);
  q.AddPatternBlock(0, 0, 1, 4, "\xAA\x55\x01\x02");
  EXPECT_EQ(q.HashPattern(q.GetBuildingPattern()), 0x486C24u);
  // A 3-byte palette hashes its three bytes; a 6-byte palette its first 4 bytes only.
  uint8_t pal3[3] = {10, 20, 30};
  uint8_t pal6[6] = {10, 20, 30, 40, 50, 60};
  uint8_t pal6b[6] = {10, 20, 30, 40, 99, 99};
  CPclXLPrinter r;
  r.Attach(&out);
  r.WriteBeginSession(0, 600, 600, 3);
  r.WriteOpenDataSource(0, 1);
  r.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  struct {
    uint8_t* palette;
    uint16_t length;
    uint32_t hash;
  } palettes[] = {{pal3, 3, 0x116D706}, {pal6, 6, 0x2916D703}, {pal6b, 6, 0x2916D703}};
  // A 3-byte palette is no colour space the writer sends; the record is built directly.
  using H = pclxlpattern::Header;
  using B = pclxlpattern::Block;
  uint8_t header[H::kBytes] = {};
  pclxlpattern::Put<uint16_t>(header, H::kKeyAt, 1);
  pclxlpattern::Put<uint16_t>(header, H::kSourceWidthAt, 8);
  pclxlpattern::Put<uint16_t>(header, H::kSourceHeightAt, 8);
  pclxlpattern::Put<uint8_t>(header, H::kColorDepthAt, 2);
  pclxlpattern::Put<uint8_t>(header, H::kColorMappingAt, 1);
  uint8_t head[B::kBytes] = {};
  pclxlpattern::Put<uint16_t>(head, B::kBlockHeightAt, 1);
  pclxlpattern::Put<uint32_t>(head, B::kLengthAt, 3);
  for (auto& pal : palettes) {
    ASSERT_EQ(r.BeginPatternWithData(header, pal.length, pal.palette), 1);
    r.CBasePrinter::AddPatternBlock(head, reinterpret_cast<const uint8_t*>("\x01\x02\x03"));
    EXPECT_EQ(r.HashPattern(r.GetBuildingPattern()), pal.hash) << pal.length;
    r.CommitPattern();
  }
  // Equal hashes, different palettes: two patterns, both downloaded.
  EXPECT_EQ(r.GetPatternCount(), 3);
  // Through the writer: an indexed pattern takes the palette last sent.
  out.Clear();
  uint8_t gray2[2] = {0, 255};
  r.WriteSetColorSpacePalette(1, 2, gray2);
  r.BeginPattern(0, 1, 8, 1, 8, 1, 50);
  r.AddPatternBlock(0, 0, 1, 4, "\xF0\x00\x00\x00");
  r.EndPattern();
  EXPECT_EQ(r.GetPatternAt(r.GetPatternCount() - 1)->GetExtraLength(), 2);
}

// A pattern that lost a block is neither downloaded nor selected; the next pattern works.
TEST(PclXLKeys, APatternMissingABlockIsNeverUsed) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginSession(0, 600, 600, 3);
  p.WriteOpenDataSource(0, 1);
  p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  out.Clear();
  p.BeginPattern(0, 0, 8, 8, 8, 8, 5);
  p.AddPatternBlock(0, 0, 4, 4, "\x01\x02\x03\x04");
  p.AddPatternBlock(0, 4, 4, 4, nullptr);  // the cache refuses the block, as when memory runs out
  p.EndPattern();
  EXPECT_TRUE(out.bytes.empty());
  EXPECT_EQ(p.FindPattern(5), 0);
  p.WriteSetBrushPattern(5, 0, 0, 8, 8);
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  EXPECT_EQ(ops[0].Number(8), -1);  // no pattern: the id names none
  // An equal pattern built whole afterwards is downloaded under its own id.
  out.Clear();
  p.BeginPattern(0, 0, 8, 8, 8, 8, 6);
  p.AddPatternBlock(0, 0, 4, 4, "\x01\x02\x03\x04");
  p.AddPatternBlock(0, 4, 4, 4, "\x01\x02\x03\x04");
  p.EndPattern();
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(p.FindPattern(6), 2);
  EXPECT_EQ(p.FindPattern(5), 0);
  EXPECT_EQ(p.GetPatternCount(), 1);
}

// A raster pattern brush drawn by the reader: the tile repeats over the filled rectangle.
TEST(PclXLKeys, PatternBrushRenders) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginSession(0, 600, 600, 3);
  p.WriteOpenDataSource(0, 1);
  p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  p.WriteSetColorSpace(1);
  // 2 x 2 pixels of 1 bit, each row padded to 4 bytes: black, white / white, black.
  p.BeginPattern(0, 0, 2, 2, 200, 200, 7);
  p.AddPatternBlock(0, 0, 2, 8, "\x40\x00\x00\x00\x80\x00\x00\x00");
  p.EndPattern();
  p.WriteSetBrushPattern(7, 0, 0, 200, 200);
  p.WriteSetNullPen();
  p.WriteRectangle(0, 0, 400, 400);
  p.WriteEndPage(1);
  p.WriteCloseDataSource();
  p.WriteEndSession();
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  ASSERT_EQ(pxlread::CheckStream(ops), "");
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(ops, 60, &pages), "");
  // Cells of 100 units (10 pixels): black at the top left, white beside it.
  EXPECT_EQ(pages[0].Gray(5, 5), 0);
  EXPECT_EQ(pages[0].Gray(15, 5), 255);
  EXPECT_EQ(pages[0].Gray(5, 15), 255);
  EXPECT_EQ(pages[0].Gray(15, 15), 0);
  EXPECT_EQ(pages[0].Gray(25, 5), 0);  // the tile repeats
  EXPECT_EQ(pages[0].Gray(45, 45), 255);  // outside the rectangle
}

}  // namespace
}  // namespace pclxltest
