// The printer object's resource-cache keys: font hashes by hand, the equality rules of fonts
// and patterns, eviction deleting the soft font, and the user-pattern download with its header
// read back and drawn by the reader.
#include <gtest/gtest.h>

#include "FontDoubles.h"
#include "Pcl5ePatternLayout.h"
#include "StreamFixture.h"

namespace {

using pcl5etest::Esc;
using pcl5etest::Show;
using pcl5etest::TestFont;
using S = CPcl5eStream;

class Pcl5ePrinterKeys : public pcl5etest::StreamTest {};

uint32_t Pair(char16_t a, char16_t b) { return uint32_t{a} | uint32_t{b} << 16; }

TEST_F(Pcl5ePrinterKeys, FontHashes) {
  TestFont font(u"Arial", 10, 0, 0, 0, u"Bold");
  const uint32_t face = Pair(u'A', u'r') ^ Pair(u'a', u'l');
  const uint32_t style = Pair(u'B', u'o') << 8;
  EXPECT_EQ(printer.HashFont(&font), (face ^ style) ^ (5u * 1365u + 286327841u));
  font.info.flags = kFontInfoGlyphIndexText;
  EXPECT_EQ(printer.HashFont(&font), ((face ^ style) + 1) ^ (5u * 1365u + 286327841u));
  font.info.flags = kFontInfoBitmapDownload | kFontInfoSimulatedBold | kFontInfoStrikeOut;
  font.info.pointSize = 12;
  EXPECT_EQ(printer.HashFont(&font), ((face ^ style) ^ 7200u) ^ ((5u + 64u + 128u) * 1365u + 286327841u));
  // Names of one or two units add nothing.
  TestFont shortNames(u"Ab", 10, 0, 0, 0, u"X");
  EXPECT_EQ(printer.HashFont(&shortNames), 0u ^ (2u * 1365u + 286327841u));
  TestFont device(u"Anything", 10, kFontInfoDevice, 0, 17);
  EXPECT_EQ(printer.HashFont(&device), 17u);
  // A bitmap size whose 600 times is beyond 32 bits (a document's transform can make one) keys
  // with 0 for the size; it is never converted.
  font.info.flags = kFontInfoBitmapDownload;
  font.info.pointSize = 1e30f;
  EXPECT_EQ(printer.HashFont(&font), (face ^ style) ^ (5u * 1365u + 286327841u));
}

TEST_F(Pcl5ePrinterKeys, FontEquality) {
  // Outlines serve every size: one entry for 10 and 12 points.
  TestFont ten(u"DejaVu Sans", 10), twelve(u"DejaVu Sans", 12);
  EXPECT_EQ(printer.FindOrAddFont(&ten), printer.FindOrAddFont(&twelve));
  // Bitmaps are per size.
  TestFont b10(u"DejaVu Sans", 10, kFontInfoBitmapDownload), b12(u"DejaVu Sans", 12, kFontInfoBitmapDownload);
  EXPECT_NE(printer.HashFont(&b10), printer.HashFont(&b12));
  EXPECT_NE(printer.FindOrAddFont(&b10), printer.FindOrAddFont(&b12));
  TestFont b10Italic(u"DejaVu Sans", 10, kFontInfoBitmapDownload | kFontInfoSimulatedItalic);
  CFontCacheEntry* e = printer.FindOrAddFont(&b10);
  EXPECT_EQ(printer.IsSameFont(e, printer.HashFont(&b10Italic), &b10Italic), 0);
  TestFont b10Turned(u"DejaVu Sans", 10, kFontInfoBitmapDownload);
  b10Turned.info.transform[1] = 0.5f;
  EXPECT_EQ(printer.IsSameFont(e, printer.HashFont(&b10Turned), &b10Turned), 0);
  // Device fonts: index and escapement.
  TestFont d1(u"Dev", 10, kFontInfoDevice, 0, 3), d2(u"Dev", 10, kFontInfoDevice, 0, 3);
  d2.info.escapement = 900;
  CFontCacheEntry* de = printer.FindOrAddFont(&d1);
  EXPECT_EQ(printer.IsSameFont(de, printer.HashFont(&d2), &d2), 0);
  EXPECT_EQ(printer.IsSameFont(de, printer.HashFont(&d1), &d1), 1);
  EXPECT_EQ(de->downloadState, CFontCacheEntry::kDownloaded);
}

TEST_F(Pcl5ePrinterKeys, EvictionDeletesTheSoftFont) {
  TestFont font(u"DejaVu Sans", 10);
  ASSERT_EQ(printer.WriteFontHeader(&font, 4), 1);
  printer.WriteFontData(4, "hhhh");
  printer.EndFontDownload();
  Taken();
  EXPECT_EQ(printer.EvictFont(), 1);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*c16384d2F")));
}

// A user pattern through the cache: downloaded once under its id with the 12-byte header,
// selected again without a download, and drawn by the reader.
TEST_F(Pcl5ePrinterKeys, UserPatterns) {
  const uint8_t bits[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  printer.SetPatternKey(200);
  printer.DefineUserPattern(8, 8, 300, 300, 8, bits);
  const uint16_t id = printer.GetPatternAt(0)->GetId();
  std::string bytes = Finished();
  const std::string idText = std::to_string(id);
  const std::string header("\x14\x00\x01\x00\x00\x08\x00\x08\x01\x2C\x01\x2C", 12);
  EXPECT_EQ(Show(bytes), Show(Esc("~*c" + idText + "g20W") + header + std::string(reinterpret_cast<const char*>(bits), 8) +
                              Esc("~*c" + idText + "G~*v4T")));
  EXPECT_EQ(printer.GetSlot(S::kPatternType), 4);
  EXPECT_EQ(printer.GetSlot(S::kAreaFillId), id);

  // The same bits at another resolution are another pattern; at the same one the cached one.
  printer.SetPatternKey(201);
  printer.DefineUserPattern(8, 8, 600, 600, 8, bits);
  EXPECT_EQ(printer.GetPatternCount(), 2);
  Finished();
  printer.SetPatternKey(202);
  printer.DefineUserPattern(8, 8, 300, 300, 8, bits);
  EXPECT_EQ(printer.GetPatternCount(), 2);
  EXPECT_EQ(Finished(), "") << "nothing downloaded again";
  EXPECT_EQ(printer.MapPatternId(202), id);

  // The pattern fills a rectangle as the reader sees it.
  printer.SetPatternKey(202);
  printer.SetCursor(0, 0);
  printer.SetRectangleWidth(64);
  printer.SetRectangleHeight(64);
  printer.FillRectangle(4);
  printer.WritePaperSizeComment(false, 0, 1, nullptr);
  bytes = Esc("~*c" + idText + "g20W") + header + std::string(reinterpret_cast<const char*>(bits), 8) + Taken();
  std::vector<p5read::Item> items = Read(bytes);
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(items, 300, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  // The cursor's origin on the letter paper: 75 dots in, at the half-inch top margin.
  const uint32_t x = 75, y = 150;
  EXPECT_LT(pages[0].Gray(x + 1, y + 1), 128);
  EXPECT_EQ(pages[0].Gray(x + 5, y + 1), 255);
  EXPECT_EQ(pages[0].Gray(x + 1, y + 5), 255);
  EXPECT_LT(pages[0].Gray(x + 13, y + 13), 128);
  EXPECT_EQ(pages[0].DarkPixels(x, y, x + 64, y + 64), 64u * 64u / 2);
  EXPECT_EQ(pages[0].DarkPixels(x + 64, y, x + 200, y + 200), 0u);
}

TEST_F(Pcl5ePrinterKeys, PatternHash) {
  const uint8_t bits[2] = {0x81, 0x42};
  printer.SetPatternKey(300);
  printer.DefineUserPattern(2, 1, 300, 600, 2, bits);
  const CPatternCacheEntry* p = printer.GetPatternAt(0);
  uint32_t h = 2u ^ (300u << 8) ^ (1u << 16) ^ (600u << 24);
  h ^= 0x81u;
  h += 0x81u;
  h ^= 0x42u << 7;
  h += 0x42u;
  EXPECT_EQ(printer.HashPattern(p), h);
  EXPECT_EQ(p->GetHash(), h);
}

}  // namespace
