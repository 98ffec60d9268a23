// Font selection, soft-font download commands and text strings: the bytes of each, a bitmap
// soft font's glyphs read back and drawn by the reader equal to the source glyphs, and the
// label terminator the printer holds remembered across strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontDoubles.h"
#include "StreamFixture.h"

namespace {

using pcl5etest::Esc;
using pcl5etest::Show;
using pcl5etest::TestDeviceFonts;
using pcl5etest::TestFont;
using S = CPcl5eStream;

constexpr uint32_t kDevice = kFontInfoDevice;

class Pcl5eFonts : public pcl5etest::StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    printer.SetDeviceFonts(&deviceFonts);
  }
  TestDeviceFonts deviceFonts{{{4148, u"Zorbit Sans"}, {4101, u"@Mincho"}, {4168, u"Zorbit Mono"}}};
};

TEST_F(Pcl5eFonts, SelectionByAttributes) {
  TestFont soft(u"DejaVu Sans", 12);
  soft.info.pitchAndFamily = 0x22;
  EXPECT_EQ(printer.SelectFontByAttributes(&soft, 12, 629, 0, 0), 1);
  EXPECT_EQ(Show(Finished()), Show(Esc("~(s1p12v0s0B~&t38P~(19U~(16384X")));
  EXPECT_EQ(printer.SelectFontByAttributes(&soft, 12, 629, 0, 0), 2) << "the same selection again";
  EXPECT_EQ(Finished(), "");

  // A bitmap soft font has no attribute block. A light stroke weight is signed.
  TestFont bitmap(u"Bitmap Face", 10, kFontInfoBitmapDownload);
  printer.SelectFontByAttributes(&bitmap, 10, 277, 0, 0);
  EXPECT_EQ(Show(Finished()), Show(Esc("~&t38P~(8U~(16385X")));
  TestFont light(u"Light Face", 12);
  printer.SelectFontByAttributes(&light, 12, 277, 1, -3);
  EXPECT_EQ(Show(Finished()), Show(Esc("~(s1p12v1s-3B~&t38P~(8U~(16386X")));

  // A Shift-JIS device font: fixed spacing and the height, never a pitch; parsing method 31.
  TestFont jis(u"Mincho", 10.5f, kDevice, 128, 2);
  printer.SelectFontByAttributes(&jis, 11, 1105, 0, 0);
  EXPECT_EQ(Show(Finished()), Show(Esc("~(s0p11v0s0B~&t31P~(34Q~(s4101T")));

  // A fixed-pitch device font: the pitch from its height.
  TestFont mono(u"Zorbit Mono", 12, kDevice, 0, 3);
  mono.info.pitchAndFamily = 0x31;
  printer.SelectFontByAttributes(&mono, 12, 277, 0, 3);
  EXPECT_EQ(Show(Finished()), Show(Esc("~(s0p11.666667h0s3B~&t0P~(8U~(s4168T")));
}

TEST_F(Pcl5eFonts, RotatedDeviceFontsGetTheLabelFontAndDirection) {
  TestFont turned(u"Zorbit Sans", 12, kDevice, 0, 1);
  turned.info.escapement = 450;
  turned.info.weight = 700;
  printer.SelectFontByAttributes(&turned, 12, 277, 0, 3);
  std::string bytes = Finished();
  EXPECT_EQ(Show(bytes), Show(Esc("~(s1p12v0s3B~&t0P~(8U~(s4148T~%1BSD1,277,2,1,4,12,5,0,6,3,7,4148DI0.707107,-0.707107;~%1A")));
  Read(bytes);

  // A Shift-JIS device font turned by 90 degrees prints with the PCL print direction instead.
  TestFont jis(u"Mincho", 12, kDevice, 128, 2);
  jis.info.escapement = 900;
  printer.SelectFontByAttributes(&jis, 12, 1105, 0, 0);
  bytes = Finished();
  EXPECT_EQ(bytes.find("SD"), std::string::npos) << Show(bytes);
  TestFont upright(u"Zorbit Sans", 12, kDevice, 0, 1);
  upright.info.escapement = 900;
  printer.SelectFontByAttributes(&upright, 12, 277, 0, 0);
  bytes = Finished();
  EXPECT_NE(bytes.find("DI0.000000,-1"), std::string::npos) << Show(bytes);
}

TEST_F(Pcl5eFonts, SoftFontCommands) {
  TestFont font(u"DejaVu Sans", 10, kFontInfoBitmapDownload);
  const std::string header(64, 'h');
  ASSERT_EQ(printer.WriteFontHeader(&font, 64), 1);
  printer.WriteFontData(64, header.data());
  printer.EndFontDownload();
  EXPECT_EQ(Show(Taken()), Show(Esc("~*c16384D~)s64W") + header));
  EXPECT_EQ(printer.WriteFontHeader(&font, 64), 2) << "the header is in the printer";
  EXPECT_EQ(printer.IsFontDownloaded(&font), 2);
  EXPECT_EQ(printer.GetMemoryTotal(), 64u);

  printer.SelectFontById(&font);
  printer.WriteCharacter(0xFFFF, 4, "abcd", false);
  printer.WriteCharacter(u'A', 3, "xyz", false);
  printer.WriteCharacter(u'A', 2, "uv", true);
  printer.WriteCharacter(u'B', 1, "w", false);
  printer.EndCharacterDownload();
  // Codes: subfont 0 code 1 as (1 / 224 + 128, 1 % 224 + 32); a continuation keeps the code.
  EXPECT_EQ(Show(Finished()), Show(Esc("~*c16384D~(16384X~*c65535E~(s4Wabcd~*c32801E~(s3Wxyz~*c32801E~(s2Wuv"
                                       "~*c32802E~(s1Ww")));
  EXPECT_EQ(printer.GetMemoryTotal(), 64u + 3 + 2 + 1);
  EXPECT_EQ(printer.GetDownloadFont(), nullptr);

  // Only the characters not yet in the printer, each once, in their first order.
  printer.SelectFontById(&font);
  uint16_t text[] = {u'a', u'A', u'c', u'a', u'B', 0};
  EXPECT_EQ(printer.FilterCharactersToDownload(&font, text), 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text)), u"ac");
  EXPECT_NE(printer.IsCharacterDownloaded(u'A'), 0);
  EXPECT_EQ(printer.IsCharacterDownloaded(u'a'), 0);
  printer.EndCharacterDownload();
  TestFont device(u"Zorbit Sans", 12, kDevice, 0, 1);
  uint16_t none[] = {u'x', 0};
  EXPECT_EQ(printer.FilterCharactersToDownload(&device, none), 0);
  EXPECT_EQ(none[0], 0);
  // A raw-code font's empty text is the character 0.
  TestFont raw(u"Glyph Face", 10, kFontInfoGlyphIndexText);
  uint16_t empty[2] = {0, 0};
  EXPECT_EQ(printer.FilterCharactersToDownload(&raw, empty), 1);
  Finished();

  // The cache's eviction deletes the soft font in the printer.
  printer.SetFontControl(printer.GetFontAt(0));
  EXPECT_EQ(Show(Finished()), Show(Esc("~*c16384d2F")));

  // The format flags of the description.
  S::SetFontDownloadFormat(&font, false);
  EXPECT_EQ(font.info.flags & (kFontInfoBitmapDownload | kFontInfoOutlineDownload), kFontInfoOutlineDownload);
  S::SetFontDownloadFormat(&font, true);
  EXPECT_EQ(font.info.flags & (kFontInfoBitmapDownload | kFontInfoOutlineDownload), kFontInfoBitmapDownload);
}

// A bitmap character descriptor (format 4, class 1) of a glyph.
std::string Descriptor(const std::vector<std::string>& rows, int16_t left, int16_t top, int16_t delta) {
  const uint16_t width = static_cast<uint16_t>(rows[0].size()), height = static_cast<uint16_t>(rows.size());
  std::string d = {4, 0, 14, 1, 0, 0};
  auto be16 = [&](int v) {
    d += static_cast<char>((v >> 8) & 0xFF);
    d += static_cast<char>(v & 0xFF);
  };
  be16(left);
  be16(top);
  be16(width);
  be16(height);
  be16(delta);
  for (const std::string& row : rows) {
    std::string bytes((width + 7) / 8, '\0');
    for (size_t x = 0; x < row.size(); ++x)
      if (row[x] == '#') bytes[x / 8] = static_cast<char>(bytes[x / 8] | (0x80 >> (x % 8)));
    d += bytes;
  }
  return d;
}

// The glyphs sent through the writer come back from the reader as they were, and the reader
// draws them where the text put them.
TEST_F(Pcl5eFonts, SoftFontGlyphsReadBackEqualToTheSource) {
  const std::vector<std::vector<std::string>> glyphs = {
      {"..####..", ".#....#.", "#......#", "########", "#......#", "#......#", "#......#", "#......#"},
      {"#######.", "#......#", "#......#", "#######.", "#......#", "#......#", "#......#", "#######."},
      {"#.........#", ".#.......#.", "..#.....#..", "...#...#...", "....#.#....", ".....#.....", "....#.#....",
       "...#...#...", "..#.....#..", ".#.......#.", "#.........#"},
  };
  TestFont font(u"Soft Face", 10, kFontInfoBitmapDownload);
  std::string header(64, '\0');
  header[1] = 64;  // the descriptor size
  ASSERT_EQ(printer.WriteFontHeader(&font, 64), 1);
  printer.WriteFontData(64, header.data());
  printer.EndFontDownload();
  printer.SelectFontById(&font);
  const char16_t chars[] = u"ABX";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const std::string d = Descriptor(glyphs[i], 0, static_cast<int16_t>(glyphs[i].size()), 48);
    printer.WriteCharacter(chars[i], static_cast<uint16_t>(d.size()), d.data(), false);
  }
  printer.EndCharacterDownload();
  printer.SelectFontByAttributes(&font, 10, 277, 0, 0);
  printer.SetCursor(300, 300);
  printer.WriteText(3, reinterpret_cast<const uint16_t*>(chars));
  printer.WritePaperSizeComment(false, 0, 1, nullptr);
  const std::string bytes = Taken();
  std::vector<p5read::Item> items = Read(bytes);

  const std::map<uint32_t, p5read::SoftFont> fonts = p5read::CollectSoftFonts(items);
  ASSERT_EQ(fonts.count(16384), 1u);
  const p5read::SoftFont& soft = fonts.at(16384);
  EXPECT_EQ(soft.header.size(), 64u);
  ASSERT_EQ(soft.chars.size(), 3u);
  size_t i = 0;
  for (const auto& [code, descriptor] : soft.chars) {
    p5read::Glyph g;
    ASSERT_EQ(p5read::ParseGlyph(descriptor, &g), "");
    ASSERT_EQ(g.rows.size(), glyphs[i].size());
    for (size_t y = 0; y < g.rows.size(); ++y) {
      std::string row;
      for (uint8_t bit : g.rows[y]) row += bit ? '#' : '.';
      EXPECT_EQ(row, glyphs[i][y]) << "glyph " << i << " row " << y;
    }
    ++i;
  }

  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(items, 300, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  std::filesystem::create_directories(PCL5E_PAGE_DIR);
  ASSERT_TRUE(p5read::SavePng(pages[0], std::string(PCL5E_PAGE_DIR) + "/soft-font-text.png"));
  // Each glyph stands on the baseline at y = 300, 12 dots after the one before, from the
  // cursor's origin on the letter paper (75 dots in, at the half-inch top margin).
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const uint32_t x0 = 75 + 300 + 12 * static_cast<uint32_t>(k);
    const uint32_t top = 150 + 300 - static_cast<uint32_t>(glyphs[k].size());
    for (size_t y = 0; y < glyphs[k].size(); ++y)
      for (size_t x = 0; x < glyphs[k][y].size(); ++x)
        EXPECT_EQ(pages[0].Gray(x0 + static_cast<uint32_t>(x), top + static_cast<uint32_t>(y)) < 128, glyphs[k][y][x] == '#')
            << "glyph " << k << " at " << x << "," << y;
  }
  EXPECT_EQ(pages[0].DarkPixels(0, 0, pages[0].width, pages[0].height), pages[0].DarkPixels(375, 430, 415, 451))
      << "nothing drawn outside the text";
}

TEST_F(Pcl5eFonts, TextInASoftFontFollowsThePendingCommand) {
  TestFont font(u"Soft Face", 10, kFontInfoBitmapDownload);
  printer.SelectFontById(&font);
  printer.WriteCharacter(u'h', 1, "1", false);
  printer.WriteCharacter(u'i', 1, "2", false);
  printer.EndCharacterDownload();
  printer.SelectFontByAttributes(&font, 10, 277, 0, 0);
  Taken();
  printer.SetCursor(10, 20);
  const uint16_t text[] = {u'h', u'i'};
  printer.WriteText(2, text);
  EXPECT_EQ(Show(Taken()), Show(Esc("X~*p10x20Y\x80\x21\x80\x22"))) << "the pending font selection ends first";
  EXPECT_EQ(printer.GetSlot(S::kPenX), S::kUnset);

  // Long and short strings give the same bytes (stack or allocated buffer).
  std::vector<uint16_t> longText(63, u'h');
  printer.WriteText(62, longText.data());
  const std::string shortBytes = Taken();
  printer.WriteText(63, longText.data());
  const std::string longBytes = Taken();
  EXPECT_EQ(longBytes, shortBytes + "\x80\x21");
}

// Labels: the terminator is a byte the text does not hold; the printer's terminator is
// remembered, so a later label that needs ETX again sets it back.
TEST_F(Pcl5eFonts, LabelsOfRotatedDeviceFonts) {
  TestFont turned(u"Zorbit Sans", 12, kDevice, 0, 1);
  turned.info.escapement = 900;
  printer.SelectFontByAttributes(&turned, 12, 277, 0, 0);
  Finished();
  const uint16_t plain[] = {u'A', u'B'};
  printer.WriteText(2, plain);
  EXPECT_EQ(Show(Taken()), Show(Esc("~%1BLBAB\x03;"))) << "no DT while ETX serves";
  const uint16_t withEtx[] = {u'A', 3, u'B'};
  printer.WriteText(3, withEtx);
  EXPECT_EQ(Show(Taken()), Show("DT\x04;LBA\x03" "B\x04;"));
  EXPECT_EQ(printer.GetLabelTerminator(), 4);
  printer.WriteText(2, plain);
  EXPECT_EQ(Show(Taken()), Show("DT\x03;LBAB\x03;")) << "the printer holds 4: ETX is set again";
  printer.LeaveHpgl2();
  std::string all = Esc("~%1B") + "LBAB\x03;DT\x04;LBA\x03" "B\x04;DT\x03;LBAB\x03;" + Esc("~%1A");
  std::vector<p5read::Item> items = Read(all);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[3].data, "A\x03" "B");
  EXPECT_EQ(items[5].data, "AB");

  // A glyph run: one terminator for the whole run, a PA before each later character.
  printer.SetCursor(100, 100);
  const uint16_t run[] = {u'A', 3, u'C'};
  const int32_t positions[] = {100, 100, 150, 100, 200, 100};
  printer.WriteGlyphRun(3, run, positions);
  const std::string bytes = Finished();
  EXPECT_EQ(Show(bytes.substr(bytes.find("DT"))), Show("DT\x04;LBA\x04;PA150,100;LB\x03\x04;PA200,100;LBC\x04;" + Esc("~%1A")));
  items = Read(bytes);
  int labels = 0;
  for (const p5read::Item& item : items) labels += item.mnemonic == "LB";
  EXPECT_EQ(labels, 3);
}

TEST_F(Pcl5eFonts, GlyphRunsInPcl) {
  TestFont font(u"Zorbit Sans", 12, kDevice, 0, 1);
  printer.SelectFontByAttributes(&font, 12, 277, 0, 0);
  Finished();
  const uint16_t run[] = {u'A', 12, u'B'};
  const int32_t positions[] = {10, 10, 20, 10, 30, 10};
  printer.SetCursor(10, 10);
  printer.WriteGlyphRun(3, run, positions);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*p10x10YA~*p20x10Y ~*p30x10YB"))) << "a form feed prints as a space";

  // A vertical Shift-JIS font turned by 90 degrees: the print direction around each character.
  TestFont jis(u"@Mincho", 12, kDevice, 128, 2);
  jis.info.escapement = 900;
  printer.SelectFontByAttributes(&jis, 12, 1105, 0, 0);
  Finished();
  const uint16_t two[] = {u'A', u'B'};
  printer.WriteGlyphRun(2, two, positions);
  EXPECT_EQ(Show(Finished()), Show(Esc("~&c-1T~&a90PA~&a0P~*p20x10Y~&a90PB~&a0P")));
}

TEST_F(Pcl5eFonts, OemText) {
  const uint16_t text[] = {u'!', u'R', u'!', u'\u00C4'};
  printer.SetCopies(2);
  printer.WriteOemText(4, text);
  EXPECT_EQ(Show(Taken()), Show(Esc("~&l2X!R!\x8E"))) << "code page 437";
}

}  // namespace
