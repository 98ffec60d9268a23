// Strings as DrvTextOut receives them: positions from FreeType's advances or the device
// font's widths, glyph bits through the glyph array, enumeration in batches; and the
// engine's code-page services under switched code pages.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ddi_engine.h"
#include "platform/fonts.h"
#include "platform/settings.h"
#include "windows.h"
#include "zotest.h"

namespace {

struct Font {
  Font(const char16_t* face, LONG height, XFORML m = {1, 0, 0, 1, 0, 0}, FLONG simulations = 0) {
    ddi::FontDesc d;
    d.face = face;
    d.height = height;
    d.transform = m;
    d.simulations = simulations;
    fo = ddi::CreateTrueTypeFont(d);
  }
  ~Font() { ddi::DeleteFontObj(fo); }
  FONTOBJ* fo;
};

struct String {
  String(FONTOBJ* fo, std::u16string text, POINTL origin, bool array = true, ULONG charInc = 0, bool index = false)
      : text(std::move(text)) {
    ddi::StringDesc d;
    d.text = this->text.data();
    d.count = static_cast<ULONG>(this->text.size());
    d.origin = origin;
    d.withGlyphArray = array;
    d.charInc = charInc;
    d.glyphIndex = index;
    so = ddi::CreateString(fo, d);
  }
  ~String() { ddi::DeleteString(so); }
  std::u16string text;
  STROBJ* so;
};

// Every position, gathered through enumeration.
std::vector<GLYPHPOS> Enumerate(STROBJ* so, std::vector<ULONG>* batches = nullptr) {
  std::vector<GLYPHPOS> out;
  STROBJ_vEnumStart(so);
  BOOL more;
  do {
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    more = STROBJ_bEnum(so, &count, &gp);
    out.insert(out.end(), gp, gp + count);
    if (batches) batches->push_back(count);
  } while (more);
  return out;
}

TEST(DdiStrings, PositionsFollowFreeTypesAdvancesAtTheSize) {
  Font font(u"DejaVu Sans", 37);
  ASSERT_NE(font.fo, nullptr);
  ULONG size = 0;
  auto* data = static_cast<const FT_Byte*>(FONTOBJ_pvTrueTypeFontFile(font.fo, &size));
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Memory_Face(lib, data, size, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 37);

  const std::u16string text = u"Wavy jolt, fjord AV!";
  String s(font.fo, text, POINTL{100, 500});
  ASSERT_NE(s.so, nullptr);
  EXPECT_EQ(s.so->cGlyphs, text.size());
  EXPECT_EQ(s.so->flAccel, SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL);
  EXPECT_EQ(s.so->ulCharInc, 0u);
  ASSERT_NE(s.so->pwszOrg, nullptr);
  EXPECT_EQ(std::u16string(s.so->pwszOrg, text.size()), text);
  ASSERT_NE(s.so->pgp, nullptr);
  // A new font has made no glyph bits yet: enumeration makes them.
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(s.so->pgp[i].pgdf, nullptr) << i;
  Enumerate(s.so);
  LONG x = 100;
  for (size_t i = 0; i < text.size(); ++i) {
    FT_UInt index = FT_Get_Char_Index(face, text[i]);
    const GLYPHPOS& gp = s.so->pgp[i];
    EXPECT_EQ(gp.hg, index) << i;
    EXPECT_EQ(gp.ptl.x, x) << i;
    EXPECT_EQ(gp.ptl.y, 500) << i;
    ASSERT_NE(gp.pgdf, nullptr);
    ASSERT_NE(gp.pgdf->pgb, nullptr);
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
    if (face->glyph->bitmap.width) {
      EXPECT_EQ(gp.pgdf->pgb->sizlBitmap.cx, LONG(face->glyph->bitmap.width)) << i;
    }
    x += face->glyph->advance.x >> 6;
  }
  // The background spans the advances between the scaled win ascent and descent.
  const IFIMETRICS* ifi = FONTOBJ_pifi(font.fo);
  const RECTL& bk = s.so->rclBkGround;
  EXPECT_LE(bk.left, 100);
  EXPECT_GE(bk.right, x);
  EXPECT_LE(bk.right, x + 2);
  EXPECT_EQ(bk.top, 500 - LONG(std::ceil(ifi->fwdWinAscender * 37.0 / ifi->fwdUnitsPerEm)));
  EXPECT_EQ(bk.bottom, 500 + LONG(std::ceil(ifi->fwdWinDescender * 37.0 / ifi->fwdUnitsPerEm)));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(DdiStrings, EnumerationGivesTheSamePositionsInBatches) {
  Font font(u"Liberation Sans", 24);
  std::u16string text(40, u'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u'A' + i % 26);
  String withArray(font.fo, text, POINTL{10, 300});
  String without(font.fo, text, POINTL{10, 300}, false);
  ASSERT_NE(without.so, nullptr);
  EXPECT_EQ(without.so->pgp, nullptr);

  std::vector<ULONG> batches;
  std::vector<GLYPHPOS> got = Enumerate(without.so, &batches);
  EXPECT_EQ(batches, (std::vector<ULONG>{16, 16, 8}));
  ASSERT_EQ(got.size(), text.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].ptl.x, withArray.so->pgp[i].ptl.x) << i;
    EXPECT_EQ(got[i].hg, withArray.so->pgp[i].hg) << i;
    EXPECT_NE(got[i].pgdf, nullptr) << i;
  }
  // Enumeration restarts; with a glyph array the whole string is one batch.
  EXPECT_EQ(Enumerate(without.so).size(), text.size());
  batches.clear();
  Enumerate(withArray.so, &batches);
  EXPECT_EQ(batches, std::vector<ULONG>{40});
  ULONG count = 9;
  GLYPHPOS* gp = nullptr;
  EXPECT_FALSE(STROBJ_bEnum(withArray.so, &count, &gp));  // exhausted
  EXPECT_EQ(count, 0u);
}

TEST(DdiStrings, FixedIncrementsGlyphIndicesAndRotation) {
  Font font(u"DejaVu Sans Mono", 20);
  String fixed(font.fo, u"abc", POINTL{100, 50}, true, 10);
  ASSERT_NE(fixed.so, nullptr);
  EXPECT_EQ(fixed.so->ulCharInc, 10u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(fixed.so->pgp[k].ptl.x, 100 + 10 * k);
    EXPECT_EQ(fixed.so->pgp[k].ptl.y, 50);
  }

  String indices(font.fo, std::u16string{36, 37}, POINTL{0, 100}, true, 0, true);
  EXPECT_EQ(indices.so->flAccel, SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL | SO_GLYPHINDEX_TEXTOUT);
  EXPECT_EQ(indices.so->pgp[0].hg, 36u);
  EXPECT_EQ(indices.so->pgp[1].hg, 37u);

  // Text running up the page: positions climb, the background lies left of the baseline.
  Font up(u"DejaVu Sans", 30, XFORML{0, -1, 1, 0, 0, 0});
  String s(up.fo, u"Hello", POINTL{200, 400});
  EXPECT_EQ(s.so->flAccel, SO_FLAG_DEFAULT_PLACEMENT);
  for (int k = 1; k < 5; ++k) {
    EXPECT_EQ(s.so->pgp[k].ptl.x, 200);
    EXPECT_LT(s.so->pgp[k].ptl.y, s.so->pgp[k - 1].ptl.y);
  }
  EXPECT_LT(s.so->rclBkGround.left, 200 - 20);
  EXPECT_LE(s.so->rclBkGround.right, 200 + 10);
  EXPECT_LE(s.so->rclBkGround.top, s.so->pgp[4].ptl.y);
  EXPECT_GE(s.so->rclBkGround.bottom, 400);

  // A transform twice as tall doubles the background's ascent.
  Font tall(u"DejaVu Sans", 30, XFORML{1, 0, 0, 2, 0, 0});
  Font plain(u"DejaVu Sans", 30);
  String t(tall.fo, u"H", POINTL{0, 400});
  String p(plain.fo, u"H", POINTL{0, 400});
  EXPECT_NEAR(400 - t.so->rclBkGround.top, 2 * (400 - p.so->rclBkGround.top), 2);
  Enumerate(t.so);
  Enumerate(p.so);
  EXPECT_NEAR(t.so->pgp[0].pgdf->pgb->sizlBitmap.cy, 2 * p.so->pgp[0].pgdf->pgb->sizlBitmap.cy, 2);

  ddi::StringDesc none;
  STROBJ* empty = ddi::CreateString(font.fo, none);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->cGlyphs, 0u);
  EXPECT_EQ(empty->pwszOrg, nullptr);
  ddi::DeleteString(empty);
  none.count = 3;  // glyphs without text
  EXPECT_EQ(ddi::CreateString(font.fo, none), nullptr);
  FONTOBJ stranger{};
  EXPECT_EQ(ddi::CreateString(&stranger, ddi::StringDesc{}), nullptr);
}

// What a layout gives a driver: each position, the background box and each glyph's data
// (box, advance, bitmap size), in order.
std::vector<LONG> LayoutOf(const char16_t* face, LONG height, XFORML m, FLONG simulations, std::set<HGLYPH>* glyphs) {
  Font font(face, height, m, simulations);
  String s(font.fo, u"Hello, W\u00f6rld 0123 {}", POINTL{300, 400});
  std::vector<LONG> out;
  if (!s.so) return out;
  out.insert(out.end(), {s.so->rclBkGround.left, s.so->rclBkGround.top, s.so->rclBkGround.right, s.so->rclBkGround.bottom});
  for (const GLYPHPOS& gp : Enumerate(s.so)) {
    glyphs->insert(gp.hg);
    HGLYPH hg = gp.hg;
    void* data = nullptr;
    out.insert(out.end(), {gp.ptl.x, gp.ptl.y});
    if (FONTOBJ_cGetGlyphs(font.fo, FO_GLYPHBITS, 1, &hg, &data) != 1 || !data) continue;
    const auto* d = static_cast<const GLYPHDATA*>(data);
    out.insert(out.end(), {d->rclInk.left, d->rclInk.top, d->rclInk.right, d->rclInk.bottom, d->fxD, d->fxA, d->fxAB,
                           d->fxInkTop, d->fxInkBottom, d->ptqD.x.HighPart, static_cast<LONG>(d->ptqD.x.LowPart),
                           d->ptqD.y.HighPart, d->gdf.pgb->sizlBitmap.cx, d->gdf.pgb->sizlBitmap.cy});
  }
  return out;
}

// A later process lays its glyphs out from the glyph cache, hinting none of them, exactly as
// the hinting gave them: plain, turned and slanted text; emboldened glyphs are not kept. A
// damaged file is hinting again, with the same layout.
TEST(DdiStrings, ALaterProcessTakesTheHintedMetricsFromTheGlyphCacheUnchanged) {
  const std::string folder = zotest::TempDir() + "/glyphcache-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  setenv("ZO_FONT_CACHE", (folder + "/fonts.cache").c_str(), 1);
  ddi::RestartGlyphCache();
  struct Case {
    const char16_t* face;
    LONG height;
    XFORML m;
    FLONG simulations;
  };
  const Case cases[] = {
      {u"DejaVu Sans", 37, {1, 0, 0, 1, 0, 0}, 0},
      {u"Liberation Serif", 24, {1, 0, 0, 1, 0, 0}, FO_SIM_ITALIC},
      {u"DejaVu Sans", 30, {0, -1, 1, 0, 0, 0}, 0},
      {u"DejaVu Sans", 29, {0.8f, -0.6f, 0.6f, 0.8f, 0, 0}, 0},
      {u"DejaVu Sans Mono", 20, {1, 0, 0, 1, 0, 0}, FO_SIM_BOLD},
  };
  auto layOut = [&](size_t* keptGlyphs) {
    std::vector<std::vector<LONG>> all;
    *keptGlyphs = 0;
    for (const Case& c : cases) {
      std::set<HGLYPH> glyphs;
      all.push_back(LayoutOf(c.face, c.height, c.m, c.simulations, &glyphs));
      if (!(c.simulations & FO_SIM_BOLD)) *keptGlyphs += glyphs.size();
    }
    return all;
  };
  size_t kept = 0;
  const uint64_t before = ddi::GlyphCacheHits();
  const std::vector<std::vector<LONG>> hinted = layOut(&kept);
  ASSERT_EQ(ddi::GlyphCacheHits(), before) << "nothing cached yet";
  for (const auto& layout : hinted) ASSERT_GT(layout.size(), 4u);

  ddi::RestartGlyphCache();  // as the next process
  ASSERT_TRUE(std::filesystem::exists(folder + "/fonts.cache.glyphs"));
  EXPECT_EQ(layOut(&kept), hinted);
  EXPECT_EQ(ddi::GlyphCacheHits(), before + kept);

  // One byte changed: the checksum fails, the glyphs are hinted again.
  {
    std::fstream f(folder + "/fonts.cache.glyphs", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(20);
    f.put('\x7f');
  }
  ddi::RestartGlyphCache();
  EXPECT_EQ(layOut(&kept), hinted);
  EXPECT_EQ(ddi::GlyphCacheHits(), before + kept);
  // The last glyph's advances changed, a byte at a time: the file reads whole, so only the
  // checksum can tell.
  ddi::RestartGlyphCache();  // the glyphs hinted again go to the file
  const std::string written = zotest::ReadHostFile(folder + "/fonts.cache.glyphs");
  ASSERT_GT(written.size(), 40u);
  for (size_t k = 0; k < 8; ++k) {
    ddi::RestartGlyphCache();  // what the last round hinted is written before the change
    std::string changed = written;
    changed[written.size() - 8 - 24 + k] ^= 0x01;
    {
      std::ofstream f(folder + "/fonts.cache.glyphs", std::ios::binary | std::ios::trunc);
      f.write(changed.data(), static_cast<std::streamsize>(changed.size()));
    }
    const uint64_t hits = ddi::GlyphCacheHits();
    EXPECT_EQ(layOut(&kept), hinted) << k;
    EXPECT_EQ(ddi::GlyphCacheHits(), hits) << "byte " << k << " of the last advances";
  }
  unsetenv("ZO_FONT_CACHE");
  ddi::RestartGlyphCache();
  std::filesystem::remove_all(folder);
}

namespace {

// The glyph cache file's checksum: FNV-1a 64 over its bytes as little-endian 64-bit words,
// the last bytes short of a word one by one.
uint64_t GlyphFileChecksum(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  size_t at = 0;
  for (; bytes.size() - at >= 8; at += 8) {
    uint64_t word = 0;
    for (size_t i = 0; i < 8; ++i) word |= uint64_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    h = (h ^ word) * 0x100000001b3ull;
  }
  for (; at < bytes.size(); ++at) h = (h ^ static_cast<uint8_t>(bytes[at])) * 0x100000001b3ull;
  return h;
}

// The glyph cache file with the inode in the stamp of every entry of one font file changed
// and the checksum made right again. The file: magic (8), FreeType version (u32), the
// environment text (u32 length and bytes), the entry count (u32), each entry's key text, its
// stamp (exists u8, four i64 times, size and inode u64) and its glyph records (u32 count, 28
// bytes each), then the checksum (u64).
std::string WithFontFileStampChanged(std::string bytes, const std::string& file) {
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return size_t{v};
  };
  size_t at = 8 + 4;
  at += 4 + u32(at);
  const size_t count = u32(at);
  at += 4;
  for (size_t i = 0; i < count; ++i) {
    const size_t length = u32(at);
    const std::string key = bytes.substr(at + 4, length);
    at += 4 + length + 1 + 4 * 8 + 8;
    if (key.rfind(file + '\0', 0) == 0) bytes[at] ^= 1;
    at += 8;
    at += 4 + u32(at) * 28;
  }
  EXPECT_EQ(at + 8, bytes.size()) << "the file's layout";
  bytes.resize(bytes.size() - 8);
  const uint64_t sum = GlyphFileChecksum(bytes);
  for (size_t i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
  return bytes;
}

}  // namespace

// A font file whose stamp no longer matches its entries has its glyphs hinted afresh; the
// entries of the other font files still hold.
TEST(DdiStrings, OnlyTheGlyphsOfAChangedFontFileAreHintedAfresh) {
  const std::string folder = zotest::TempDir() + "/glyphstamp-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  setenv("ZO_FONT_CACHE", (folder + "/fonts.cache").c_str(), 1);
  ddi::RestartGlyphCache();
  const XFORML upright{1, 0, 0, 1, 0, 0};
  std::set<HGLYPH> sans, serif;
  const std::vector<LONG> sansHinted = LayoutOf(u"DejaVu Sans", 37, upright, 0, &sans);
  const std::vector<LONG> serifHinted = LayoutOf(u"Liberation Serif", 24, upright, 0, &serif);
  ddi::RestartGlyphCache();  // as the next process
  const std::string path = folder + "/fonts.cache.glyphs";
  const std::string written = zotest::ReadHostFile(path);
  ASSERT_GT(written.size(), 40u);
  {
    const std::string changed = WithFontFileStampChanged(written, platform::FontFileForFace(u"Liberation Serif"));
    ASSERT_NE(changed, written);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(changed.data(), static_cast<std::streamsize>(changed.size()));
  }
  const uint64_t before = ddi::GlyphCacheHits();
  std::set<HGLYPH> again;
  EXPECT_EQ(LayoutOf(u"DejaVu Sans", 37, upright, 0, &again), sansHinted);
  EXPECT_EQ(LayoutOf(u"Liberation Serif", 24, upright, 0, &again), serifHinted);
  EXPECT_EQ(ddi::GlyphCacheHits(), before + sans.size()) << "DejaVu Sans's glyphs only";
  unsetenv("ZO_FONT_CACHE");
  ddi::RestartGlyphCache();
  std::filesystem::remove_all(folder);
}

TEST(DdiStrings, GlyphBitsAreMadeAtTheFirstRequestAndKeptWithTheFont) {
  Font font(u"DejaVu Serif", 41);
  String first(font.fo, u"Hello", POINTL{10, 100});
  ASSERT_NE(first.so, nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(first.so->pgp[k].pgdf, nullptr) << k;
  // Asking the font for the bits of 'l' points both of the string's 'l's at them.
  HGLYPH hg = first.so->pgp[2].hg;
  PVOID out = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_GLYPHBITS, 1, &hg, &out), 1u);
  auto* l = static_cast<GLYPHDATA*>(out);
  ASSERT_NE(l->gdf.pgb, nullptr);
  EXPECT_EQ(first.so->pgp[2].pgdf, &l->gdf);
  EXPECT_EQ(first.so->pgp[3].pgdf, &l->gdf);
  EXPECT_EQ(first.so->pgp[0].pgdf, nullptr);
  // A later string has the bits the font has made; enumeration makes the rest, once.
  String second(font.fo, u"ell", POINTL{10, 200});
  EXPECT_EQ(second.so->pgp[1].pgdf, &l->gdf);
  EXPECT_EQ(second.so->pgp[0].pgdf, nullptr);
  std::vector<GLYPHPOS> got = Enumerate(second.so);
  ASSERT_EQ(got.size(), 3u);
  ASSERT_NE(got[0].pgdf, nullptr);
  EXPECT_EQ(first.so->pgp[1].pgdf, got[0].pgdf) << "the 'e' of the first string, made for the second";
  hg = got[0].hg;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_GLYPHBITS, 1, &hg, &out), 1u);
  EXPECT_EQ(&static_cast<GLYPHDATA*>(out)->gdf, got[0].pgdf);
  // Enumeration without a glyph array hands out bits too.
  String batches(font.fo, u"Hey", POINTL{10, 300}, false);
  for (const GLYPHPOS& gp : Enumerate(batches.so)) {
    ASSERT_NE(gp.pgdf, nullptr);
    EXPECT_NE(gp.pgdf->pgb, nullptr);
  }
}

// The layout takes each glyph's ink box (and so the string's background) from FreeType's
// load alone, without rendering: the bits rendered later must have that very box.
TEST(DdiStrings, InkOfTheLayoutIsTheBoxOfTheBitsMadeLater) {
  struct Case {
    const char16_t* face;
    LONG height;
    XFORML m;
    FLONG simulations;
  };
  const float c = std::cos(0.5236f), sn = std::sin(0.5236f);
  const Case cases[] = {
      {u"DejaVu Sans", 37, {1, 0, 0, 1, 0, 0}, 0},
      {u"Liberation Serif", 11, {c, -sn, sn, c, 0, 0}, 0},  // 30 degrees anticlockwise
      {u"Liberation Mono", 150, {0, -1, 1, 0, 0, 0}, 0},
      {u"DejaVu Sans", 50, {1.5f, 0, 0, 1, 0, 0}, FO_SIM_ITALIC},
      {u"DejaVu Serif", 63, {1, 0, 0, 1, 0, 0}, FO_SIM_BOLD},
  };
  std::u16string text;
  for (char16_t ch = 0x20; ch < 0x7F; ++ch) text += ch;
  text += u"\u00e9\u00c5\u00df\u20ac";
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.face, k.face + std::char_traits<char16_t>::length(k.face)) + " " +
                 std::to_string(k.height));
    Font font(k.face, k.height, k.m, k.simulations);
    ASSERT_NE(font.fo, nullptr);
    String a(font.fo, text, POINTL{300, 700});
    for (size_t i = 0; i < text.size(); ++i) {
      SCOPED_TRACE(i);
      HGLYPH hg = a.so->pgp[i].hg;
      PVOID out = nullptr;
      ASSERT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_GLYPHBITS, 1, &hg, &out), 1u);
      const GLYPHDATA& g = *static_cast<GLYPHDATA*>(out);
      const GLYPHBITS& gb = *g.gdf.pgb;
      if (g.rclInk.right > g.rclInk.left) {
        EXPECT_EQ(g.rclInk.left, gb.ptlOrigin.x);
        EXPECT_EQ(g.rclInk.top, gb.ptlOrigin.y);
        EXPECT_EQ(g.rclInk.right, gb.ptlOrigin.x + gb.sizlBitmap.cx);
        EXPECT_EQ(g.rclInk.bottom, gb.ptlOrigin.y + gb.sizlBitmap.cy);
        EXPECT_EQ(g.fxA, gb.ptlOrigin.x * 16);
        EXPECT_EQ(g.fxInkBottom, -(gb.ptlOrigin.y + gb.sizlBitmap.cy) * 16);
      } else {
        EXPECT_EQ(gb.sizlBitmap.cx, 1);  // no ink: one blank pixel
        EXPECT_EQ(gb.sizlBitmap.cy, 1);
      }
    }
  }
}

// A driver with two device fonts: 1000-unit em metrics, printable ASCII mapped to handles
// 0x1000 + character, widths of 10 pixels for even handles and 12.5 for odd ones.
IFIMETRICS g_metrics[2];
ULONG g_queriedFace = 0;

PIFIMETRICS WINAPI FakeQueryFont(DHPDEV, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  g_queriedFace = iFace;
  return iFace >= 1 && iFace <= 2 ? &g_metrics[iFace - 1] : nullptr;
}

PVOID WINAPI FakeQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* pid) {
  static HGLYPH handles[0x5F];
  static FD_GLYPHSET set{sizeof(FD_GLYPHSET), 0, 0x5F, 1, {{0x20, 0x5F, handles}}};
  for (HGLYPH i = 0; i < 0x5F; ++i) handles[i] = 0x1020 + i;
  *pid = 0;
  return iMode == QFT_GLYPHSET ? &set : nullptr;
}

BOOL WINAPI FakeAdvanceWidths(DHPDEV, FONTOBJ*, ULONG, HGLYPH* phg, PVOID pv, ULONG c) {
  auto* w = static_cast<USHORT*>(pv);
  for (ULONG i = 0; i < c; ++i) w[i] = (phg[i] & 1) ? 200 : 160;  // 12.4
  return TRUE;
}

int g_destroyed = 0;
void WINAPI FakeDestroyFont(FONTOBJ* pfo) {
  EXPECT_EQ(pfo->flFontType, FO_TYPE_DEVICE);
  ++g_destroyed;
}

TEST(DdiStrings, DeviceFontsAskTheDriver) {
  for (IFIMETRICS& m : g_metrics) {
    m = IFIMETRICS{};
    m.cjThis = sizeof(IFIMETRICS);
    m.fwdUnitsPerEm = 1000;
    m.fwdWinAscender = 800;
    m.fwdWinDescender = 200;
    m.rclFontBox = RECTL{0, 800, 600, -200};
    m.wcDefaultChar = u'?';
  }
  DRVFN fns[] = {{INDEX_DrvQueryFont, reinterpret_cast<PFN>(&FakeQueryFont)},
                 {INDEX_DrvQueryFontTree, reinterpret_cast<PFN>(&FakeQueryFontTree)},
                 {INDEX_DrvQueryAdvanceWidths, reinterpret_cast<PFN>(&FakeAdvanceWidths)},
                 {INDEX_DrvDestroyFont, reinterpret_cast<PFN>(&FakeDestroyFont)}};
  DRVENABLEDATA data{DDI_DRIVER_VERSION_NT5_01_SP1, 4, fns};
  HDEV hdev = ddi::CreateDevice(&data);
  ASSERT_NE(hdev, nullptr);
  auto dhpdev = reinterpret_cast<DHPDEV>(0x1234);

  FONTOBJ* fo = ddi::CreateDeviceFontObj(hdev, dhpdev, 2, 50, XFORML{1, 0, 0, 1, 0, 0});
  ASSERT_NE(fo, nullptr);
  EXPECT_EQ(g_queriedFace, 2u);
  EXPECT_EQ(fo->flFontType, FO_TYPE_DEVICE);
  EXPECT_EQ(fo->iFace, 2u);
  EXPECT_EQ(FONTOBJ_pifi(fo), &g_metrics[1]);
  XFORML m{};
  ASSERT_NE(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &m), DDI_ERROR);
  EXPECT_FLOAT_EQ(m.eM11, 0.05f);  // 50 pixels to the 1000-unit em
  EXPECT_FLOAT_EQ(m.eM22, 0.05f);
  // The driver's own measure: a 4096-unit vector in 28.4 device units.
  POINTL unit{4096, 0};
  POINTFIX fx{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_LTOFX, 1, &unit, &fx));
  EXPECT_NEAR(fx.x, 4096 * 0.05 * 16, 1);
  EXPECT_EQ(fx.y, 0);
  ULONG size = 7;
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(fo, &size), nullptr);
  EXPECT_EQ(size, 0u);
  HGLYPH hg = 0x1041;
  PVOID out = nullptr;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &out), 0u);

  // 'A' 0x1041 odd, 'B' 0x1042 even, U+00E9 is not mapped: the default '?' (0x103F, odd).
  String s(fo, u"AB\u00e9A", POINTL{1000, 2000});
  ASSERT_NE(s.so, nullptr);
  const HGLYPH handles[] = {0x1041, 0x1042, 0x103F, 0x1041};
  const LONG xs[] = {1000, 1013, 1023, 1035};  // 12.5, 10, 12.5: halves round up
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.so->pgp[k].hg, handles[k]) << k;
    EXPECT_EQ(s.so->pgp[k].ptl.x, xs[k]) << k;
    EXPECT_EQ(s.so->pgp[k].pgdf, nullptr) << k;
  }
  EXPECT_EQ(s.so->rclBkGround.top, 2000 - 40);
  EXPECT_EQ(s.so->rclBkGround.bottom, 2000 + 10);
  EXPECT_EQ(s.so->rclBkGround.right, 1035 + 13);

  EXPECT_EQ(ddi::CreateDeviceFontObj(hdev, dhpdev, 3, 50, XFORML{1, 0, 0, 1, 0, 0}), nullptr);
  EXPECT_EQ(ddi::CreateDeviceFontObj(hdev, dhpdev, 0, 50, XFORML{1, 0, 0, 1, 0, 0}), nullptr);
  ddi::DeleteString(s.so);
  s.so = nullptr;
  ddi::DeleteFontObj(fo);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(FONTOBJ_pifi(fo), nullptr);
  ddi::DeleteDevice(hdev);
}

TEST(DdiStrings, CurrentCodePagesAreThePlatformSettings) {
  platform::SetAnsiCodePage(932);
  platform::SetOemCodePage(932);
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(oem, 932);
  EXPECT_EQ(ansi, 932);
  platform::SetAnsiCodePage(1252);
  platform::SetOemCodePage(850);
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(oem, 850);
  EXPECT_EQ(ansi, 1252);
  platform::SetAnsiCodePage(0);
  platform::SetOemCodePage(0);
}

TEST(DdiStrings, WideCharToMultiByteCountsBytesAndStopsAtWholeCharacters) {
  struct Case {
    UINT codePage;
    std::u16string text;
    int outBytes;
    std::string expected;
    int answer;
  };
  const Case cases[] = {
      {1252, u"A\u00e9\u20ac", 8, "A\xe9\x80", 3},
      {1252, u"\u3042Z", 8, "?Z", 2},          // not in the page: "?"
      {932, u"\u3042Z", 8, "\x82\xa0Z", 3},
      {932, u"\u3042", 1, "", 0},              // no half character
      {932, u"a\u3042", 2, "a", 1},
      {1252, u"", 4, "", 0},
      {1252, u"abc", 0, "", 0},
      {CP_UTF8, u"\U0001F600", 3, "", 0},  // a surrogate pair is one character
      {CP_UTF8, u"\U0001F600", 4, "\xF0\x9F\x98\x80", 4},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    char out[16] = {};
    int n = EngWideCharToMultiByte(c.codePage, text.data(), static_cast<INT>(text.size() * 2), out, c.outBytes);
    EXPECT_EQ(n, c.answer) << c.codePage << " " << c.expected;
    EXPECT_EQ(std::string(out, std::max(n, 0)), c.expected);
  }
  // Byte counts: an odd count leaves the last unit out.
  std::u16string ab = u"ab";
  char out[4] = {};
  EXPECT_EQ(EngWideCharToMultiByte(1252, ab.data(), 3, out, 4), 1);
  EXPECT_EQ(EngWideCharToMultiByte(12345, ab.data(), 4, out, 4), -1);
  EXPECT_EQ(EngWideCharToMultiByte(1252, nullptr, 4, out, 4), -1);
  EXPECT_EQ(EngWideCharToMultiByte(1252, ab.data(), 4, nullptr, 4), -1);
  // CP_ACP follows the ANSI code page setting.
  platform::SetAnsiCodePage(932);
  std::u16string a = u"\u3042";
  EXPECT_EQ(EngWideCharToMultiByte(CP_ACP, a.data(), 2, out, 4), 2);
  platform::SetAnsiCodePage(0);
}

}  // namespace
