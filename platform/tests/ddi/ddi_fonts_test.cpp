// Engine font objects over the installed Debian fonts: IFIMETRICS checked against the
// font file's tables read here byte by byte, glyph bitmaps against FreeType's own
// rendering of the file the font object hands out, the notional-to-device transform.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddi_engine.h"
#include "platform/fonts.h"
#include "zotest.h"

namespace {

// The sfnt tables of a font file, read without FreeType.
class Sfnt {
 public:
  // Reads the table directory: the count at byte 4, then 16-byte entries from byte 12, each with a
  // four-letter tag and, 8 bytes in, the table's offset. The third entry starts at 12 + 32 = 44.
  // The font has to begin at byte 0 of the data.
  explicit Sfnt(std::string bytes) : data_(std::move(bytes)) {
    int tables = U16(4);
    for (int i = 0; i < tables; ++i) {
      size_t entry = 12 + 16 * static_cast<size_t>(i);
      tables_[data_.substr(entry, 4)] = U32(entry + 8);
    }
  }
  bool Has(const std::string& tag) const { return tables_.count(tag) != 0; }
  // The public readers take a table and an offset within it. A missing table makes at() throw,
  // which fails the test instead of yielding a made-up value.
  int U16(const std::string& tag, size_t at) const { return U16(tables_.at(tag) + at); }
  // The cast restores the sign: the bytes FF 38 read as 65336 and become -200.
  int S16(const std::string& tag, size_t at) const { return static_cast<int16_t>(U16(tag, at)); }
  uint32_t U32(const std::string& tag, size_t at) const { return U32(tables_.at(tag) + at); }
  const char* Bytes(const std::string& tag, size_t at) const { return data_.data() + tables_.at(tag) + at; }

 private:
  // Font files are big-endian, so the high byte comes first: 08 00 is 2048. Assembling the value
  // from bytes keeps it independent of the host's byte order.
  int U16(size_t at) const { return (Byte(at) << 8) | Byte(at + 1); }
  uint32_t U32(size_t at) const { return (uint32_t(U16(at)) << 16) | uint32_t(U16(at + 2)); }
  // Going through unsigned char keeps bytes from 0x80 upwards from turning negative, and at()
  // checks the range.
  int Byte(size_t at) const { return static_cast<unsigned char>(data_.at(at)); }
  std::string data_;
  std::map<std::string, size_t> tables_;
};

// The names are stored behind the structure, and dp is a byte offset from its start. The offset
// has to be positive and inside cjThis; the string is then read up to its terminating zero.
std::u16string Name(const IFIMETRICS* ifi, PTRDIFF dp) {
  EXPECT_GT(dp, 0);
  EXPECT_LT(static_cast<ULONG>(dp), ifi->cjThis);
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + dp);
}

// Owns a font object for the length of a test. fo is null when the creation is refused, and the
// tests that expect success check it before use.
struct Font {
  explicit Font(const char16_t* face, LONG height = 40, XFORML m = {1, 0, 0, 1, 0, 0}, FLONG sims = 0) {
    ddi::FontDesc d;
    d.face = face;
    d.height = height;
    d.transform = m;
    d.simulations = sims;
    fo = ddi::CreateTrueTypeFont(d);
  }
  ~Font() { ddi::DeleteFontObj(fo); }
  FONTOBJ* fo;
};

TEST(DdiFonts, IfiMetricsOfDejaVuSansAreTheFileTables) {
  std::string path = platform::FontFileForFace(u"DejaVu Sans");
  // Pins the file: if another font were substituted, the comparisons below would test the wrong
  // tables.
  ASSERT_NE(path.find("DejaVuSans.ttf"), std::string::npos) << path;
  Sfnt t(zotest::ReadHostFile(path));
  Font font(u"DejaVu Sans");
  ASSERT_NE(font.fo, nullptr);
  const IFIMETRICS* ifi = FONTOBJ_pifi(font.fo);
  ASSERT_NE(ifi, nullptr);

  EXPECT_EQ(Name(ifi, ifi->dpwszFamilyName), u"DejaVu Sans");
  EXPECT_EQ(Name(ifi, ifi->dpwszStyleName), u"Book");
  EXPECT_EQ(Name(ifi, ifi->dpwszFaceName), u"DejaVu Sans");
  EXPECT_FALSE(Name(ifi, ifi->dpwszUniqueName).empty());
  EXPECT_EQ(ifi->cjIfiExtra, 0u);
  EXPECT_EQ(ifi->cjThis % 8, 0u);

  EXPECT_EQ(ifi->fwdUnitsPerEm, t.U16("head", 18));
  EXPECT_EQ(ifi->rclFontBox.left, t.S16("head", 36));
  // The box is in font units with y upwards, so bottom takes the file's minimum y and top its
  // maximum.
  EXPECT_EQ(ifi->rclFontBox.bottom, t.S16("head", 38));
  EXPECT_EQ(ifi->rclFontBox.right, t.S16("head", 40));
  EXPECT_EQ(ifi->rclFontBox.top, t.S16("head", 42));
  EXPECT_EQ(ifi->fwdLowestPPEm, t.U16("head", 46));
  EXPECT_EQ(ifi->fwdMacAscender, t.S16("hhea", 4));
  EXPECT_EQ(ifi->fwdMacDescender, t.S16("hhea", 6));
  EXPECT_EQ(ifi->fwdMacLineGap, t.S16("hhea", 8));
  EXPECT_EQ(ifi->fwdMaxCharInc, t.U16("hhea", 10));
  EXPECT_EQ(ifi->fwdAveCharWidth, t.S16("OS/2", 2));
  EXPECT_EQ(ifi->usWinWeight, t.U16("OS/2", 4));
  EXPECT_EQ(ifi->fsType, t.U16("OS/2", 8));
  // The eight members are walked as one array, which relies on their being adjacent and in the
  // file's order, at offsets 10 to 24.
  const FWORD* scripts = &ifi->fwdSubscriptXSize;  // eight sub/superscript fields, file order
  for (int i = 0; i < 8; ++i) EXPECT_EQ(scripts[i], t.S16("OS/2", 10 + 2 * i)) << i;
  EXPECT_EQ(ifi->fwdStrikeoutSize, t.S16("OS/2", 26));
  EXPECT_EQ(ifi->fwdStrikeoutPosition, t.S16("OS/2", 28));
  EXPECT_EQ(0, std::memcmp(&ifi->panose, t.Bytes("OS/2", 32), 10));
  EXPECT_EQ(0, std::memcmp(ifi->achVendId, t.Bytes("OS/2", 58), 4));
  // The low seven bits are compared; higher bits set in the file are not expected in the metrics.
  EXPECT_EQ(ifi->fsSelection, t.U16("OS/2", 62) & 0x7F);
  EXPECT_EQ(ifi->fwdTypoAscender, t.S16("OS/2", 68));
  EXPECT_EQ(ifi->fwdTypoDescender, t.S16("OS/2", 70));
  EXPECT_EQ(ifi->fwdTypoLineGap, t.S16("OS/2", 72));
  EXPECT_EQ(ifi->fwdWinAscender, t.U16("OS/2", 74));
  EXPECT_EQ(ifi->fwdWinDescender, t.U16("OS/2", 76));
  EXPECT_EQ(ifi->fwdXHeight, t.S16("OS/2", 86));
  EXPECT_EQ(ifi->fwdCapHeight, t.S16("OS/2", 88));
  EXPECT_EQ(ifi->fwdUnderscorePosition, t.S16("post", 8));
  EXPECT_EQ(ifi->fwdUnderscoreSize, t.S16("post", 10));
  EXPECT_EQ(ifi->lItalicAngle, 0);
  // With a single subtable, its pair count sits behind the 4-byte table header and the subtable's
  // 6 bytes of version, length and coverage: 4 + 6 = 10.
  ASSERT_EQ(t.U16("kern", 2), 1);  // one subtable: its pair count
  EXPECT_EQ(ifi->cKerningPairs, static_cast<ULONG>(t.U16("kern", 10)));

  EXPECT_EQ(ifi->jWinCharSet, ANSI_CHARSET);
  EXPECT_EQ(ifi->jWinPitchAndFamily, FF_SWISS | VARIABLE_PITCH);
  EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_TRUETYPE);
  EXPECT_FALSE(ifi->flInfo & FM_INFO_TECH_CFF);
  EXPECT_EQ(ifi->fsSelection & FM_SEL_ITALIC, 0);

  // The character sets of the OS/2 code page bits, in bit order, then DEFAULT_CHARSET.
  static const std::pair<int, BYTE> kBits[] = {
      {0, ANSI_CHARSET},     {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET}, {3, GREEK_CHARSET},
      {4, TURKISH_CHARSET},  {5, HEBREW_CHARSET},     {6, ARABIC_CHARSET},  {7, BALTIC_CHARSET},
      {8, VIETNAMESE_CHARSET}, {16, THAI_CHARSET},    {17, SHIFTJIS_CHARSET}, {18, GB2312_CHARSET},
      {19, HANGEUL_CHARSET}, {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET}, {31, SYMBOL_CHARSET}};
  uint32_t pages = t.U32("OS/2", 78);
  std::vector<BYTE> expected;
  for (auto [bit, set] : kBits)
    if (pages & (1u << bit)) expected.push_back(set);
  expected.push_back(DEFAULT_CHARSET);
  // At least two character sets besides DEFAULT_CHARSET, so that the order of the list is really
  // tested.
  ASSERT_GT(expected.size(), 2u);
  ASSERT_NE(ifi->dpCharSets, 0);
  const BYTE* list = reinterpret_cast<const BYTE*>(ifi) + ifi->dpCharSets;
  EXPECT_EQ(std::vector<BYTE>(list, list + expected.size()), expected);
  // The list is an array of 16 bytes, and the whole of it has to lie inside the structure, not
  // just the entries in use.
  EXPECT_LE(static_cast<ULONG>(ifi->dpCharSets) + 16, ifi->cjThis);
}

TEST(DdiFonts, FacesAreFoundByFamilyOrFullNameAndStylesShowInTheMetrics) {
  struct Case {
    const char16_t* face;
    const char16_t* full;
    USHORT weight;
    USHORT selection;  // FM_SEL bits expected set
    BYTE pitchAndFamily;
  };
  const Case cases[] = {
      {u"DejaVu Sans Bold", u"DejaVu Sans Bold", 700, FM_SEL_BOLD, FF_SWISS | VARIABLE_PITCH},
      {u"DejaVu Serif Italic", u"DejaVu Serif Italic", 400, FM_SEL_ITALIC, FF_ROMAN | VARIABLE_PITCH},
      {u"DejaVu Sans Mono", u"DejaVu Sans Mono", 400, 0, FF_MODERN | FIXED_PITCH},
      {u"liberation serif", u"Liberation Serif", 400, FM_SEL_REGULAR, FF_ROMAN | VARIABLE_PITCH},
  };
  // The last case is spelled in lower case but expects the font's own capitals, so the lookup
  // ignores case and the metrics report the real name.
  for (const Case& c : cases) {
    Font font(c.face);
    ASSERT_NE(font.fo, nullptr);
    const IFIMETRICS* ifi = FONTOBJ_pifi(font.fo);
    EXPECT_EQ(Name(ifi, ifi->dpwszFaceName), c.full);
    EXPECT_EQ(ifi->usWinWeight, c.weight);
    // Requires the listed bits and tolerates others, so a 0 in the table checks nothing.
    EXPECT_EQ(ifi->fsSelection & c.selection, c.selection);
    EXPECT_EQ(ifi->jWinPitchAndFamily, c.pitchAndFamily);
  }
  // An OpenType face with PostScript outlines.
  Font cff(u"Nimbus Sans");
  ASSERT_NE(cff.fo, nullptr);
  EXPECT_EQ(cff.fo->flFontType, FO_TYPE_OPENTYPE | FO_POSTSCRIPT | FO_CFF);
  EXPECT_TRUE(FONTOBJ_pifi(cff.fo)->flInfo & FM_INFO_TECH_CFF);
  EXPECT_FALSE(FONTOBJ_pifi(cff.fo)->flInfo & FM_INFO_TECH_TRUETYPE);

  // A leading @ asks for the vertical variant of the same face. It shows in the type flags and
  // stays part of the reported names.
  Font vertical(u"@DejaVu Sans");
  ASSERT_NE(vertical.fo, nullptr);
  EXPECT_EQ(vertical.fo->flFontType, FO_TYPE_TRUETYPE | FO_VERT_FACE);
  EXPECT_EQ(Name(FONTOBJ_pifi(vertical.fo), FONTOBJ_pifi(vertical.fo)->dpwszFamilyName), u"@DejaVu Sans");
  EXPECT_EQ(Name(FONTOBJ_pifi(vertical.fo), FONTOBJ_pifi(vertical.fo)->dpwszFaceName), u"@DejaVu Sans");
  // The upright face made after the vertical one has its own names, and each font object its
  // own metrics: what a driver writes into one is not what the next font of the face gets.
  Font upright(u"DejaVu Sans");
  IFIMETRICS* written = FONTOBJ_pifi(upright.fo);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(Name(written, written->dpwszFamilyName), u"DejaVu Sans");
  const FWORD ascender = written->fwdWinAscender;
  // Writes into this object's metrics while it is still alive; the next font object has to show
  // the original value all the same.
  written->fwdWinAscender = 1;
  Font again(u"DejaVu Sans");
  EXPECT_EQ(FONTOBJ_pifi(again.fo)->fwdWinAscender, ascender);

  Font missing(u"No Such Face");
  EXPECT_EQ(missing.fo, nullptr);
}

TEST(DdiFonts, FontObjectFieldsAndLifetime) {
  Font a(u"DejaVu Sans", 40, {1, 0, 0, 1, 0, 0}, FO_SIM_BOLD);
  Font b(u"DejaVu Sans", 20);
  ASSERT_NE(a.fo, nullptr);
  ASSERT_NE(b.fo, nullptr);
  EXPECT_EQ(a.fo->flFontType, FO_TYPE_TRUETYPE | FO_SIM_BOLD);
  EXPECT_EQ(a.fo->iFace, 0u);
  EXPECT_NE(a.fo->iUniq, 0u);
  // iUniq identifies the font object, iTTUniq the face behind it.
  EXPECT_NE(a.fo->iUniq, b.fo->iUniq);
  EXPECT_EQ(a.fo->iTTUniq, b.fo->iTTUniq);  // one face, two sizes
  EXPECT_EQ(a.fo->sizLogResPpi.cx, 600);
  EXPECT_GT(a.fo->cxMax, 40u);

  ddi::FontDesc given;
  given.face = u"DejaVu Sans";
  given.height = 12;
  // A caller's own number is taken over as it is; a and b left it at the default and were given
  // distinct ones.
  given.uniq = 77;
  FONTOBJ* fixed = ddi::CreateTrueTypeFont(given);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->iUniq, 77u);
  ddi::DeleteFontObj(fixed);

  given.height = 0;
  EXPECT_EQ(ddi::CreateTrueTypeFont(given), nullptr);
  // The valid height is put back so that the next refusal can only be due to the all-zero matrix,
  // which would collapse the glyphs to a point.
  given.height = 12;
  given.transform = XFORML{0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ddi::CreateTrueTypeFont(given), nullptr);

  FONTOBJ stranger{};
  EXPECT_EQ(FONTOBJ_pifi(&stranger), nullptr);
  EXPECT_EQ(FONTOBJ_pxoGetXform(&stranger), nullptr);
  HGLYPH hg = 36;
  // Starts out non-null, so the null expected below proves that the failing call cleared it.
  PVOID out = &stranger;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(&stranger, FO_GLYPHBITS, 1, &hg, &out), 0u);
  EXPECT_EQ(out, nullptr);
}

TEST(DdiFonts, TheTransformIsTheEmScaledToTheHeightTimesTheCallersMatrix) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  XFORML rotation{static_cast<FLOATL>(c), static_cast<FLOATL>(-s), static_cast<FLOATL>(s), static_cast<FLOATL>(c), 0, 0};
  // The height of 256 over the em of 2048 gives 1/8, so eM11 should be 0.866 / 8, about 0.108, and
  // eM12 -0.5 / 8 = -0.0625.
  Font font(u"DejaVu Sans", 2048 / 8, rotation);  // DejaVu's em is 2048 units: scale 1/8
  ASSERT_NE(font.fo, nullptr);
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(font.fo);
  ASSERT_NE(pxo, nullptr);
  XFORML m{};
  ASSERT_NE(XFORMOBJ_iGetXform(pxo, &m), DDI_ERROR);
  EXPECT_FLOAT_EQ(m.eM11, c / 8);
  EXPECT_FLOAT_EQ(m.eM12, -s / 8);
  EXPECT_FLOAT_EQ(m.eM21, s / 8);
  EXPECT_FLOAT_EQ(m.eM22, c / 8);
}

// FreeType over the bytes FONTOBJ_pvTrueTypeFontFile hands out.
class FreeTypeReference {
 public:
  explicit FreeTypeReference(FONTOBJ* fo) {
    ULONG size = 0;
    auto* data = static_cast<const FT_Byte*>(FONTOBJ_pvTrueTypeFontFile(fo, &size));
    EXPECT_NE(data, nullptr);
    EXPECT_GT(size, 0u);
    // FreeType does not copy the memory of a face, so the bytes are kept in this object for as
    // long as face_ is open. The copy also lets the reference work without the font object.
    bytes_.assign(data, data + size);
    EXPECT_EQ(FT_Init_FreeType(&lib_), 0);
    EXPECT_EQ(FT_New_Memory_Face(lib_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_), 0);
  }
  ~FreeTypeReference() {
    // The face belongs to the library and is closed before it.
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FT_Face face() const { return face_; }
  const std::vector<FT_Byte>& bytes() const { return bytes_; }

  // The glyph as FreeType renders it in monochrome at this pixel size; m in FreeType's
  // y-up convention, null for none.
  FT_GlyphSlot Render(FT_UInt glyph, FT_UInt pixels, const FT_Matrix* m = nullptr) {
    // The slot returned is the face's only one and the next load overwrites it, so a caller
    // compares before it renders again.
    EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, pixels), 0);
    // The transform stays set on the face, so it is passed on each call; null puts the identity
    // back after a rotated glyph.
    FT_Set_Transform(face_, const_cast<FT_Matrix*>(m), nullptr);
    EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_TARGET_MONO), 0);
    EXPECT_EQ(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO), 0);
    return face_->glyph;
  }

 private:
  std::vector<FT_Byte> bytes_;
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// Asks for a single glyph's bitmap. out stays null if the call does not set it, and the tests
// assert on that.
const GLYPHDATA* Glyph(FONTOBJ* fo, HGLYPH hg) {
  PVOID out = nullptr;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &out), 1u);
  return static_cast<const GLYPHDATA*>(out);
}

void ExpectSameBits(const GLYPHBITS* gb, FT_GlyphSlot slot, const std::string& what) {
  ASSERT_EQ(gb->sizlBitmap.cx, static_cast<LONG>(slot->bitmap.width)) << what;
  ASSERT_EQ(gb->sizlBitmap.cy, static_cast<LONG>(slot->bitmap.rows)) << what;
  EXPECT_EQ(gb->ptlOrigin.x, slot->bitmap_left) << what;
  // FreeType counts bitmap_top upwards from the baseline while device y grows downwards, hence the
  // sign.
  EXPECT_EQ(gb->ptlOrigin.y, -slot->bitmap_top) << what;
  // Engine rows are padded to whole bytes: 13 pixels take 2. FreeType's rows may be longer, so
  // each side advances by its own step and only stride bytes are compared.
  size_t stride = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG row = 0; row < gb->sizlBitmap.cy; ++row)
    ASSERT_EQ(0, std::memcmp(gb->aj + row * stride, slot->bitmap.buffer + row * slot->bitmap.pitch, stride))
        << what << " row " << row;
}

TEST(DdiFonts, GlyphBitsAreFreeTypesMonochromeRendering) {
  for (LONG height : {9, 13, 40, 150}) {
    Font font(u"DejaVu Serif", height);
    ASSERT_NE(font.fo, nullptr);
    FreeTypeReference ft(font.fo);
    // The font object has to hand out the complete file, not a subset.
    EXPECT_EQ(ft.bytes().size(), zotest::ReadHostFile(platform::FontFileForFace(u"DejaVu Serif")).size());
    for (char32_t ch : {U'A', U'g', U'W', U'@', U'\u0416'}) {
      FT_UInt index = FT_Get_Char_Index(ft.face(), ch);
      ASSERT_NE(index, 0u);
      const GLYPHDATA* gd = Glyph(font.fo, index);
      ASSERT_NE(gd, nullptr);
      EXPECT_EQ(gd->hg, index);
      FT_GlyphSlot slot = ft.Render(index, static_cast<FT_UInt>(height));
      std::string what = std::to_string(height) + "px U+" + std::to_string(static_cast<int>(ch));
      ExpectSameBits(gd->gdf.pgb, slot, what);
      // 26.6 to 28.4 is a division by 4, and to whole pixels a shift by 6: an advance of 640 gives
      // 160 here and 10 below.
      EXPECT_EQ(gd->fxD, slot->advance.x / 4) << what;
      EXPECT_EQ(gd->ptqD.x.HighPart, slot->advance.x >> 6) << what;
      EXPECT_EQ(gd->fxInkTop, slot->bitmap_top * 16) << what;
      // Measured upwards from the baseline: a glyph with its top at 9 and 12 rows ends at -3
      // pixels, or -48.
      EXPECT_EQ(gd->fxInkBottom, (slot->bitmap_top - static_cast<LONG>(slot->bitmap.rows)) * 16) << what;
      // The same glyph asked again is the same data.
      EXPECT_EQ(Glyph(font.fo, index), gd);
    }
  }
}

// Font objects of one face share its file but each hints at its own size: glyphs asked of
// two sizes in turn, and of one size after the other object is gone, are each FreeType's
// rendering at their own size.
TEST(DdiFonts, FontObjectsOfOneFaceHintAtTheirOwnSizes) {
  // Held by pointer so that it can be deleted in the middle of the test while the larger font
  // lives on.
  auto small = std::make_unique<Font>(u"DejaVu Serif", 13);
  Font large(u"DejaVu Serif", 40);
  ASSERT_NE(small->fo, nullptr);
  ASSERT_NE(large.fo, nullptr);
  FreeTypeReference ft(large.fo);
  for (char32_t ch : {U'A', U'g', U'W', U'@'}) {
    FT_UInt index = FT_Get_Char_Index(ft.face(), ch);
    for (Font* font : {small.get(), &large}) {
      const GLYPHDATA* gd = Glyph(font->fo, index);
      ASSERT_NE(gd, nullptr);
      const FT_UInt pixels = font == &large ? 40 : 13;
      ExpectSameBits(gd->gdf.pgb, ft.Render(index, pixels), std::to_string(pixels) + "px U+" + std::to_string(static_cast<int>(ch)));
    }
  }
  small.reset();
  // A letter not asked for before, so it has to be rendered now and cannot come from glyphs made
  // while the small font existed.
  FT_UInt index = FT_Get_Char_Index(ft.face(), U'Q');
  const GLYPHDATA* gd = Glyph(large.fo, index);
  ASSERT_NE(gd, nullptr);
  ExpectSameBits(gd->gdf.pgb, ft.Render(index, 40), "40px Q after the 13px object was deleted");
}

TEST(DdiFonts, RotatedGlyphsFollowTheDeviceTransform) {
  // Text running up the page: the baseline is device (0, -1), the ascender points to -x.
  Font up(u"DejaVu Sans", 60, XFORML{0, -1, 1, 0, 0, 0});
  ASSERT_NE(up.fo, nullptr);
  FreeTypeReference ft(up.fo);
  FT_UInt index = FT_Get_Char_Index(ft.face(), U'l');
  const GLYPHDATA* gd = Glyph(up.fo, index);
  ASSERT_NE(gd, nullptr);
  const GLYPHBITS* gb = gd->gdf.pgb;
  // An upright l is tall and narrow, so after a quarter turn its bitmap is more than twice as wide
  // as high.
  EXPECT_GT(gb->sizlBitmap.cx, 2 * gb->sizlBitmap.cy);  // the stem lies across
  EXPECT_LE(gb->ptlOrigin.x + gb->sizlBitmap.cx, 1);    // left of the baseline
  EXPECT_LT(gd->ptqD.y.HighPart, 0);                    // the pen moves up
  EXPECT_EQ(gd->ptqD.x.HighPart, 0);
  // FreeType's counter-clockwise quarter turn gives the same bits.
  FT_Matrix ccw{0, -0x10000, 0x10000, 0};
  // 0x10000 is 1.0 in 16.16. The matrix maps (x, y) to (-y, x) with y upwards, so the ascender
  // points left, like the device matrix above with y downwards.
  ExpectSameBits(gb, ft.Render(index, 60, &ccw), "rotated l");
}

TEST(DdiFonts, SimulationsChangeTheInk) {
  Font plain(u"DejaVu Sans", 48);
  Font bold(u"DejaVu Sans", 48, {1, 0, 0, 1, 0, 0}, FO_SIM_BOLD);
  Font italic(u"DejaVu Sans", 48, {1, 0, 0, 1, 0, 0}, FO_SIM_ITALIC);
  FreeTypeReference ft(plain.fo);
  FT_UInt index = FT_Get_Char_Index(ft.face(), U'I');
  // Counts the set bits of the bitmap, whole rows with their padding included.
  auto ink = [](const GLYPHBITS* gb) {
    int n = 0;
    size_t stride = (gb->sizlBitmap.cx + 7) / 8;
    for (size_t i = 0; i < stride * gb->sizlBitmap.cy; ++i) n += __builtin_popcount(gb->aj[i]);
    return n;
  };
  const GLYPHBITS* p = Glyph(plain.fo, index)->gdf.pgb;
  const GLYPHBITS* b = Glyph(bold.fo, index)->gdf.pgb;
  const GLYPHBITS* i = Glyph(italic.fo, index)->gdf.pgb;
  // Bold has to add more than a quarter: 200 pixels of plain ink would need over 250.
  EXPECT_GT(ink(b), ink(p) * 5 / 4);
  EXPECT_GT(i->sizlBitmap.cx, p->sizlBitmap.cx + 4);  // the slanted stem is wider
  // Slanting moves the rows sideways and leaves the height alone.
  EXPECT_EQ(i->sizlBitmap.cy, p->sizlBitmap.cy);
}

TEST(DdiFonts, GlyphOutlinesAreFreeTypesOutlineInDeviceUnits) {
  Font font(u"DejaVu Serif", 64);
  FreeTypeReference ft(font.fo);
  for (char32_t ch : {U'O', U'g', U'8'}) {
    FT_UInt index = FT_Get_Char_Index(ft.face(), ch);
    HGLYPH hg = index;
    PVOID out = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_PATHOBJ, 1, &hg, &out), 1u);
    auto* gd = static_cast<const GLYPHDATA*>(out);
    ASSERT_NE(gd->gdf.ppo, nullptr);
    EXPECT_EQ(gd->hg, index);

    ASSERT_EQ(FT_Set_Pixel_Sizes(ft.face(), 0, 64), 0);
    // The same size and monochrome hinting as the glyph bitmaps, but kept as an outline to
    // measure.
    ASSERT_EQ(FT_Load_Glyph(ft.face(), index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP), 0);
    FT_Outline& outline = ft.face()->glyph->outline;
    FT_BBox control, exact;
    // The control box takes in the off-curve points; the exact box surrounds the curve itself and
    // may be smaller. The path's points may be control points of converted curves, so their extent
    // is expected between the two.
    FT_Outline_Get_CBox(&outline, &control);
    FT_Outline_Get_BBox(&outline, &exact);
    EXPECT_EQ(gd->fxD, ft.face()->glyph->advance.x / 4);

    int figures = 0, closed = 0;
    // Starts inverted, so the first point sets all four limits.
    LONG minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    PATHOBJ_vEnumStart(gd->gdf.ppo);
    PATHDATA pd;
    BOOL more;
    do {
      more = PATHOBJ_bEnum(gd->gdf.ppo, &pd);
      if (pd.flags & PD_BEGINSUBPATH) ++figures;
      if (pd.flags & PD_CLOSEFIGURE) ++closed;
      for (ULONG i = 0; i < pd.count; ++i) {
        minX = std::min(minX, pd.pptfx[i].x);
        maxX = std::max(maxX, pd.pptfx[i].x);
        minY = std::min(minY, pd.pptfx[i].y);
        maxY = std::max(maxY, pd.pptfx[i].y);
      }
    } while (more);
    // Each contour of the glyph has to become one figure that is begun and closed once: O has two
    // contours, 8 has three.
    EXPECT_EQ(figures, outline.n_contours);
    EXPECT_EQ(closed, outline.n_contours);
    // 28.4 device units, y downwards: inside FreeType's control box, around its true box.
    EXPECT_GE(minX, control.xMin / 4 - 1);
    EXPECT_LE(maxX, control.xMax / 4 + 1);
    // Mirroring y swaps the ends: the smallest device y comes from the largest font y, so yMax
    // 2944, or 46 pixels, gives -736. The 1 allows a sixteenth of a pixel for rounding.
    EXPECT_GE(minY, -control.yMax / 4 - 1);
    EXPECT_LE(maxY, -control.yMin / 4 + 1);
    // The other half of the bound: the path must also reach as far as the true outline, so a
    // shrunken one would fail.
    EXPECT_LE(minX, exact.xMin / 4 + 1);
    EXPECT_GE(maxX, exact.xMax / 4 - 1);
    EXPECT_LE(minY, -exact.yMax / 4 + 1);
    EXPECT_GE(maxY, -exact.yMin / 4 - 1);
  }
}

TEST(DdiFonts, BlankGlyphsHaveOneEmptyPixel) {
  Font font(u"DejaVu Sans", 30);
  FreeTypeReference ft(font.fo);
  FT_UInt space = FT_Get_Char_Index(ft.face(), U' ');
  const GLYPHDATA* gd = Glyph(font.fo, space);
  ASSERT_NE(gd, nullptr);
  // A space has no ink, yet its bitmap is 1 x 1 with a zero byte and not 0 x 0, and it keeps its
  // advance width.
  EXPECT_EQ(gd->gdf.pgb->sizlBitmap.cx, 1);
  EXPECT_EQ(gd->gdf.pgb->sizlBitmap.cy, 1);
  EXPECT_EQ(gd->gdf.pgb->aj[0], 0);
  EXPECT_GT(gd->fxD, 0);
  // 16777215 lies far beyond the 65535 glyphs an sfnt font can hold. Each of the three kinds of
  // request has to answer a count of zero.
  HGLYPH hg = 0xFFFFFF;  // past the face's glyphs
  PVOID out = nullptr;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_GLYPHBITS, 1, &hg, &out), 0u);
  EXPECT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_PATHOBJ, 1, &hg, &out), 0u);
  EXPECT_EQ(FONTOBJ_cGetGlyphs(font.fo, FO_HGLYPHS, 1, &hg, &out), 0u);
}

}  // namespace
