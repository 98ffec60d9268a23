// Glyph queries and text drawing of the platform's GDI checked against FreeType's own
// reading of the same font file at the same size (DejaVu Sans, 48 pixels per em, where
// FreeType's scale is exact).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "glyph_segments.h"
#include "platform/fonts.h"
#include "windows.h"
#include "zotest.h"

namespace {

using glyphsegments::FreeTypeSegments;
using glyphsegments::NativeSegments;
using glyphsegments::Segment;

// Both sides must use this size: FreeTypeFace sets it as its pixel size and FontDc passes it as
// its default em height. Changing it on one side only would make every comparison of outlines,
// boxes and advances fail.
constexpr int kEm = 48;
// A FIXED is written fraction first, then whole part, so {0, 1} is 1.0 and the rows read (1, 0)
// and (0, 1).
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Owns a FreeType library together with one face opened from it, so each test gets its own
// independent reading of the font file.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::string& path) {
    FT_Init_FreeType(&lib_);
    FT_New_Face(lib_, path.c_str(), 0, &face_);
    FT_Set_Pixel_Sizes(face_, kEm, kEm);
  }
  // The face goes first: FT_Done_FreeType also destroys the faces still open in its library, so
  // the reverse order would release the face twice.
  ~FreeTypeFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FT_Face operator->() const { return face_; }
  FT_Face get() const { return face_; }
  // Loads the outline unhinted and ignores embedded bitmaps, so the points are the font's own,
  // only scaled. The returned slot belongs to the face and the next Load overwrites it, so a
  // caller has to finish with one glyph before asking for another.
  FT_GlyphSlot Load(FT_UInt glyph) {
    EXPECT_EQ(0, FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP));
    return face_->glyph;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// A memory DC with a DejaVu Sans font of kEm pixels per em (and an escapement).
class FontDc {
 public:
  // The escapement is in tenths of a degree and is passed as the orientation too, so the glyphs
  // turn with the line. The height is negated because a negative height asks for the em size,
  // while a positive one would ask for the cell height and no longer match FreeType's pixel size.
  explicit FontDc(int escapement = 0, const char16_t* face = u"DejaVu Sans", int em = kEm) {
    dc_ = CreateCompatibleDC(nullptr);
    font_ =
        CreateFontW(-em, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, face);
    old_ = SelectObject(dc_, font_);
  }
  // The previous font is selected back first, since a GDI object should not be deleted while a DC
  // still has it selected.
  ~FontDc() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  // Lets a FontDc stand wherever a GDI call expects an HDC; ownership stays with the FontDc.
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// Follows GDI's two-call pattern: a call with no buffer returns the byte count, and a second call
// of that size fetches the data and must report the same count. A glyph without data gives size 0
// and an empty vector, with gm filled by the first call alone. The checks are EXPECTs because
// gtest's ASSERT macros need a function returning void.
std::vector<BYTE> Glyph(HDC dc, UINT code, UINT format, GLYPHMETRICS* gm, const MAT2* m = &kIdentity) {
  DWORD size = GetGlyphOutlineW(dc, code, format, gm, 0, nullptr, m);
  EXPECT_NE(static_cast<DWORD>(GDI_ERROR), size);
  std::vector<BYTE> buffer(size);
  if (size) {
    EXPECT_EQ(size, GetGlyphOutlineW(dc, code, format, gm, size, buffer.data(), m));
  }
  return buffer;
}

// Both forms are turned into the same Segment lists, so a mismatch in any point, segment kind or
// segment order fails the comparison.
TEST(GlyphOutline, NativeOutlinesAreFreeTypesPoints) {
  FontDc dc;
  FreeTypeFace ft(platform::FontFileForFace(u"DejaVu Sans"));
  for (char16_t c : std::u16string(u"Ag@&%e")) {
    GLYPHMETRICS gm{};
    std::vector<BYTE> native = Glyph(dc, c, GGO_NATIVE, &gm);
    FT_GlyphSlot slot = ft.Load(FT_Get_Char_Index(ft.get(), c));
    EXPECT_EQ(FreeTypeSegments(&slot->outline), NativeSegments(native)) << static_cast<char>(c);
    // The same glyph by its index.
    GLYPHMETRICS byIndex{};
    // Going through the glyph index must give byte for byte the same buffer as going through the
    // character code.
    EXPECT_EQ(native, Glyph(dc, FT_Get_Char_Index(ft.get(), c), GGO_NATIVE | GGO_GLYPH_INDEX, &byIndex));
  }
}

TEST(GlyphOutline, PostScriptOutlinesComeAsCubicSplines) {
  FontDc dc(0, u"Nimbus Sans");
  FreeTypeFace ft(platform::FontFileForFace(u"Nimbus Sans"));
  // The test is only meaningful with an OpenType file holding PostScript outlines; a TrueType file
  // has quadratic curves and would never show a cubic, so the test stops here in that case.
  ASSERT_NE(std::string::npos, platform::FontFileForFace(u"Nimbus Sans").find(".otf"));
  for (char16_t c : std::u16string(u"Sa8")) {
    GLYPHMETRICS gm{};
    std::vector<BYTE> native = Glyph(dc, c, GGO_NATIVE, &gm);
    FT_GlyphSlot slot = ft.Load(FT_Get_Char_Index(ft.get(), c));
    std::vector<Segment> expected = FreeTypeSegments(&slot->outline);
    EXPECT_EQ(expected, NativeSegments(native)) << static_cast<char>(c);
    // Guards against a hollow match: two equal lists made of lines alone would pass the comparison
    // above without showing anything about cubics.
    bool cubic = false;
    for (const Segment& s : expected) cubic |= s.kind == 'C';
    EXPECT_TRUE(cubic);
  }
}

// Every quadratic has an exact cubic equal: controls 0, 3, 0 along one axis describe the same
// curve as 0, 2, 2, 0, each inner control lying two thirds of the way from an end point to the
// quadratic's control. FreeType's segments are raised that way before they are compared with the
// GGO_BEZIER data.
TEST(GlyphOutline, BezierOutlinesAreTheQuadraticsRaisedToCubics) {
  FontDc dc;
  FreeTypeFace ft(platform::FontFileForFace(u"DejaVu Sans"));
  for (char16_t c : std::u16string(u"S@l")) {
    GLYPHMETRICS gm{};
    std::vector<BYTE> bezier = Glyph(dc, c, GGO_BEZIER, &gm);
    FT_GlyphSlot slot = ft.Load(FT_Get_Char_Index(ft.get(), c));
    EXPECT_EQ(glyphsegments::CubicSegments(FreeTypeSegments(&slot->outline)), glyphsegments::BezierSegments(bezier))
        << static_cast<char>(c);
  }
}

TEST(GlyphOutline, BitmapsAreFreeTypesMonochromeRenderingWithDropoutControl) {
  FontDc dc;
  FreeTypeFace ft(platform::FontFileForFace(u"DejaVu Sans"));
  for (char16_t c : std::u16string(u"AWgj.")) {
    GLYPHMETRICS gm{};
    std::vector<BYTE> bits = Glyph(dc, c, GGO_BITMAP, &gm);
    FT_GlyphSlot slot = ft.Load(FT_Get_Char_Index(ft.get(), c));
    // With dropout control, stubs included: a stroke thinner than a pixel keeps a pixel.
    slot->outline.flags |= FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
    // The flags above have to be set before this call, because the rasterizer reads them from the
    // outline. Rendering then fills slot->bitmap, bitmap_left and bitmap_top, which the checks
    // below use.
    ASSERT_EQ(0, FT_Render_Glyph(slot, FT_RENDER_MODE_MONO));
    const FT_Bitmap& b = slot->bitmap;
    EXPECT_EQ(b.width, gm.gmBlackBoxX);
    EXPECT_EQ(b.rows, gm.gmBlackBoxY);
    EXPECT_EQ(slot->bitmap_left, gm.gmptGlyphOrigin.x);
    EXPECT_EQ(slot->bitmap_top, gm.gmptGlyphOrigin.y);
    // GDI pads each row to whole 32-bit words: a width of 33 gives (33 + 31) / 32 * 4 = 8 bytes.
    // FreeType's rows have their own pitch, so the loop steps through each buffer with its own row
    // length.
    size_t pitch = (b.width + 31) / 32 * 4;
    ASSERT_EQ(pitch * b.rows, bits.size()) << "rows padded to 4 bytes";
    // Pixels are packed with the leftmost in the high bit: column 10 is byte 1 with mask 0x80 >>
    // 2, which is 0x20. Both tests are cast to bool so that only set or clear counts.
    for (unsigned r = 0; r < b.rows; ++r)
      for (unsigned x = 0; x < b.width; ++x)
        EXPECT_EQ(static_cast<bool>(b.buffer[r * b.pitch + x / 8] & (0x80 >> (x % 8))),
                  static_cast<bool>(bits[r * pitch + x / 8] & (0x80 >> (x % 8))))
            << static_cast<char>(c) << " row " << r << " column " << x;
    // The outline call's advance must agree with the plain width query, and upright text never
    // moves the pen vertically.
    int width = 0;
    GetCharWidth32W(dc, c, c, &width);
    EXPECT_EQ(width, gm.gmCellIncX);
    EXPECT_EQ(0, gm.gmCellIncY);
  }
}

TEST(GlyphOutline, GrayBitmapsCoverTheMonochromeBox) {
  FontDc dc;
  GLYPHMETRICS mono{}, gray{};
  Glyph(dc, u'R', GGO_BITMAP, &mono);
  struct Case {
    UINT format;
    // The highest value a pixel can take, not the number of values: a format with 4 here holds 0
    // to 4.
    int levels;
  } cases[] = {{GGO_GRAY2_BITMAP, 4}, {GGO_GRAY4_BITMAP, 16}, {GGO_GRAY8_BITMAP, 64}};
  for (const Case& c : cases) {
    std::vector<BYTE> bits = Glyph(dc, u'R', c.format, &gray);
    EXPECT_GE(gray.gmBlackBoxX, mono.gmBlackBoxX) << "every pixel the outline touches";
    EXPECT_GE(gray.gmBlackBoxY, mono.gmBlackBoxY);
    // A gray box takes in pixels the outline only grazes, which the monochrome rendering may leave
    // out, so it may be wider by up to one pixel on each side.
    EXPECT_LE(gray.gmBlackBoxX, mono.gmBlackBoxX + 2);
    // Gray formats use one byte per pixel with rows padded to 4 bytes: a box 30 wide takes (30 +
    // 3) / 4 * 4 = 32 bytes a row.
    EXPECT_EQ((gray.gmBlackBoxX + 3) / 4 * 4 * gray.gmBlackBoxY, bits.size());
    BYTE top = 0;
    for (BYTE b : bits) top = std::max(top, b);
    // Checking for equality catches both a scale that stops short of full coverage and one that
    // runs past the format's top value.
    EXPECT_EQ(c.levels, top) << "a stem is fully covered";
  }
}

TEST(GlyphOutline, EmptyGlyphsErrorsAndSmallBuffers) {
  FontDc dc;
  GLYPHMETRICS gm{};
  // A space has no bitmap, so the size is 0, which is a success and distinct from GDI_ERROR. Its
  // box is still reported as 1 by 1 and its advance is real.
  EXPECT_EQ(0u, GetGlyphOutlineW(dc, u' ', GGO_BITMAP, &gm, 0, nullptr, &kIdentity));
  EXPECT_EQ(1u, gm.gmBlackBoxX);
  EXPECT_EQ(1u, gm.gmBlackBoxY);
  EXPECT_GT(gm.gmCellIncX, 0);
  // GGO_METRICS has no data to size, yet it answers 1 rather than 0.
  EXPECT_EQ(1u, GetGlyphOutlineW(dc, u'A', GGO_METRICS, &gm, 0, nullptr, &kIdentity));
  DWORD size = GetGlyphOutlineW(dc, u'A', GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
  // One byte less than needed is the tightest failing case: the call must refuse the buffer, not
  // fill part of it.
  std::vector<BYTE> small(size - 1);
  EXPECT_EQ(static_cast<DWORD>(GDI_ERROR),
            GetGlyphOutlineW(dc, u'A', GGO_BITMAP, &gm, size - 1, small.data(), &kIdentity));
  EXPECT_EQ(static_cast<DWORD>(GDI_ERROR), GetGlyphOutlineW(dc, u'A', GGO_BITMAP, &gm, 0, nullptr, nullptr));
  // 7 is the value just after GGO_GRAY8_BITMAP and names no format.
  EXPECT_EQ(static_cast<DWORD>(GDI_ERROR), GetGlyphOutlineW(dc, u'A', 7, &gm, 0, nullptr, &kIdentity));
  EXPECT_EQ(static_cast<DWORD>(GDI_ERROR),
            GetGlyphOutlineW(dc, 60000, GGO_BITMAP | GGO_GLYPH_INDEX, &gm, 0, nullptr, &kIdentity))
      << "a glyph index past the font's glyphs";
}

TEST(GlyphOutline, MatrixAndEscapementTurnTheGlyph) {
  FontDc upright;
  GLYPHMETRICS a{}, b{}, c{};
  Glyph(upright, u'L', GGO_BITMAP, &a);
  // A quarter turn counter-clockwise: (x, y) -> (-y, x).
  const MAT2 quarter{{0, 0}, {0, 1}, {0, -1}, {0, 0}};
  Glyph(upright, u'L', GGO_BITMAP, &b, &quarter);
  // A quarter turn swaps the box's width and height and moves the whole advance from x to y. Cell
  // increments count downwards, so a pen moving up the page has a negative gmCellIncY.
  EXPECT_EQ(a.gmBlackBoxX, b.gmBlackBoxY);
  EXPECT_EQ(a.gmBlackBoxY, b.gmBlackBoxX);
  EXPECT_EQ(0, b.gmCellIncX);
  EXPECT_EQ(-a.gmCellIncX, b.gmCellIncY) << "upwards on the page";
  // 900 tenths of a degree is the same quarter turn, this time from the font and with the identity
  // matrix, so box and origin must equal those of the matrix case.
  FontDc turned(900);
  Glyph(turned, u'L', GGO_BITMAP, &c);
  EXPECT_EQ(b.gmBlackBoxX, c.gmBlackBoxX);
  EXPECT_EQ(b.gmBlackBoxY, c.gmBlackBoxY);
  EXPECT_EQ(b.gmptGlyphOrigin.x, c.gmptGlyphOrigin.x);
  EXPECT_EQ(b.gmptGlyphOrigin.y, c.gmptGlyphOrigin.y);
}

// Outlines of two faces at several sizes, read in turns from DCs of different sizes, as a job
// reads them: each answer (metrics and bytes) is pinned as these fonts give it.
TEST(GlyphOutline, OutlinesAtSeveralSizesReadInTurnsKeepTheirBytes) {
  struct Case {
    const char16_t* face;
    int em, escapement;
    UINT format;
    const char16_t* text;
    uint64_t digest;  // FNV-1a 64 of every glyph's metrics and bytes in turn
  };
  const Case cases[] = {
      {u"DejaVu Sans", 48, 0, GGO_NATIVE, u"Ag@&%e8", 0xdf47993b093d300ull},
      {u"DejaVu Sans", 13, 0, GGO_NATIVE, u"Ag@&%e8", 0x13702e08cb3d1b5cull},
      {u"DejaVu Sans", 200, 0, GGO_BEZIER, u"S@lO", 0x320e799af11e8bf8ull},
      {u"DejaVu Sans", 31, 450, GGO_NATIVE, u"Rk", 0xe33d4068cbc3d846ull},
      {u"DejaVu Sans", 31, 450, GGO_BEZIER, u"Rk", 0x3ad47a77782e3556ull},
      {u"DejaVu Sans", 40, 0, GGO_NATIVE, u"\u0221\u0238\u01fa", 0x666809a7d659888ull},  // contours that start off the curve
      {u"Nimbus Sans", 48, 0, GGO_NATIVE, u"Sa8", 0x5b64f31b30bf8197ull},
      {u"Nimbus Sans", 9, 0, GGO_BEZIER, u"Sa8", 0xfd45e8cae24b59b9ull},
  };
  // Held by pointer because FontDc's destructor releases its handles: a vector that relocated the
  // objects themselves while growing would destroy the old copies and free handles still in use.
  std::vector<std::unique_ptr<FontDc>> dcs;
  // Each case has its own running hash, started at FNV-1a's offset basis, so interleaving the
  // cases below does not mix their digests.
  std::vector<uint64_t> digests(std::size(cases), 0xcbf29ce484222325ull);
  for (const Case& c : cases) dcs.push_back(std::make_unique<FontDc>(c.escapement, c.face, c.em));
  // FNV-1a takes the exclusive or with the byte before it multiplies; swapping the two steps gives
  // another hash and none of the pinned digests would match.
  auto mix = [](uint64_t& h, const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const BYTE*>(data)[i]) * 0x100000001b3ull;
  };
  // One glyph of each case in turn, so that no two calls in a row share a size.
  for (size_t k = 0; k < 8; ++k)
    for (size_t i = 0; i < std::size(cases); ++i) {
      const std::u16string text = cases[i].text;
      // The longest text has 7 characters, so 8 rounds reach every glyph; shorter texts simply
      // drop out of the later rounds.
      if (k >= text.size()) continue;
      GLYPHMETRICS gm{};
      const std::vector<BYTE> bytes = Glyph(*dcs[i], text[k], cases[i].format, &gm);
      // Metrics come before the data, for each glyph in text order. The digest depends on that
      // order, so a change here means pinning all the values anew.
      mix(digests[i], &gm, sizeof gm);
      mix(digests[i], bytes.data(), bytes.size());
    }
  // On failure the computed digest is printed in hex, in the form the table uses.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].digest, digests[i]) << "case " << i << std::hex << ": 0x" << digests[i];
}

// Checks the character map first, then each width query against another source for the same
// number: another call, FreeType's advance or the outline metrics.
TEST(GlyphQueries, IndicesWidthsAndAbc) {
  FontDc dc;
  FreeTypeFace ft(platform::FontFileForFace(u"DejaVu Sans"));
  // 0xE123 is a private-use code, there to exercise a character the font may lack.
  const char16_t text[] = {u'A', u'z', 0xE123, u'1'};
  WORD marked[4], plain[4];
  EXPECT_EQ(4u, GetGlyphIndicesW(dc, text, 4, marked, GGI_MARK_NONEXISTING_GLYPHS));
  EXPECT_EQ(4u, GetGlyphIndicesW(dc, text, 4, plain, 0));
  for (int i = 0; i < 4; ++i) {
    FT_UInt expected = FT_Get_Char_Index(ft.get(), text[i]);
    // FreeType answers 0 for a character the font does not have. With the marking flag GDI turns
    // that into 0xFFFF; without it the index stays 0, the font's missing-glyph shape.
    EXPECT_EQ(expected ? expected : 0xFFFF, marked[i]);
    EXPECT_EQ(expected, plain[i]);
  }
  // Every code below 0x250 twice, through DCs of two sizes, with another face's in between:
  // FreeType's own index of the face each time.
  FontDc small(0, u"DejaVu Sans", 11), serif(0, u"Liberation Serif", 11);
  FreeTypeFace ftSerif(platform::FontFileForFace(u"Liberation Serif"));
  std::u16string codes;
  // Starts at 1, which makes 591 codes in all.
  for (char16_t c = 1; c < 0x250; ++c) codes.push_back(c);
  const int n = static_cast<int>(codes.size());
  std::vector<WORD> first(codes.size()), other(codes.size()), again(codes.size());
  // The order of these three calls matters: the other face is queried between two DCs of the same
  // face, so an index remembered for the wrong face or tied to a size would show up below.
  ASSERT_EQ(static_cast<DWORD>(n), GetGlyphIndicesW(small, codes.data(), n, first.data(), 0));
  ASSERT_EQ(static_cast<DWORD>(n), GetGlyphIndicesW(serif, codes.data(), n, other.data(), 0));
  ASSERT_EQ(static_cast<DWORD>(n), GetGlyphIndicesW(dc, codes.data(), n, again.data(), 0));
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(FT_Get_Char_Index(ft.get(), codes[i]), first[i]) << std::hex << static_cast<int>(codes[i]);
    EXPECT_EQ(FT_Get_Char_Index(ftSerif.get(), codes[i]), other[i]) << std::hex << static_cast<int>(codes[i]);
    EXPECT_EQ(first[i], again[i]);
  }
  INT byIndex[2], byChar[2];
  WORD glyphs[2] = {marked[0], marked[1]};
  // With an array of glyph indices the first-glyph argument is not used. The same two characters
  // are then measured by code for comparison.
  ASSERT_TRUE(GetCharWidthI(dc, 0, 2, glyphs, byIndex));
  ASSERT_TRUE(GetCharWidth32W(dc, u'A', u'A', &byChar[0]));
  ASSERT_TRUE(GetCharWidth32W(dc, u'z', u'z', &byChar[1]));
  EXPECT_EQ(byChar[0], byIndex[0]);
  EXPECT_EQ(byChar[1], byIndex[1]);
  INT consecutive[3];
  // Without an array the call measures a run of consecutive indices starting at the one given. The
  // first of them is 'A', whose width is already known.
  ASSERT_TRUE(GetCharWidthI(dc, marked[0], 3, nullptr, consecutive));
  EXPECT_EQ(byIndex[0], consecutive[0]);

  float widths[26];
  ASSERT_TRUE(GetCharWidthFloatW(dc, u'a', u'z', widths));
  for (int i = 0; i < 26; ++i) {
    FT_GlyphSlot slot = ft.Load(FT_Get_Char_Index(ft.get(), u'a' + i));
    // linearHoriAdvance is a 16.16 fixed-point number of pixels, hence the division by 65536. The
    // tolerance is one 26.6 unit, the grain of FreeType's pixel coordinates.
    EXPECT_NEAR(slot->linearHoriAdvance / 65536.0, widths[i], 1.0 / 64);
  }

  ABC abc[3];
  ASSERT_TRUE(GetCharABCWidthsW(dc, u'A', u'C', abc));
  for (int i = 0; i < 3; ++i) {
    GLYPHMETRICS gm{};
    GetGlyphOutlineW(dc, u'A' + i, GGO_METRICS, &gm, 0, nullptr, &kIdentity);
    EXPECT_EQ(gm.gmptGlyphOrigin.x, abc[i].abcA);
    EXPECT_EQ(gm.gmBlackBoxX, abc[i].abcB);
    // The A and C spaces are signed and may be negative where a glyph overhangs its cell, while
    // abcB is unsigned. It is cast so that the sum stays in signed arithmetic.
    EXPECT_EQ(gm.gmCellIncX, abc[i].abcA + static_cast<int>(abc[i].abcB) + abc[i].abcC);
  }
}

TEST(GlyphQueries, KerningPairsAreTheKernTablesScaled) {
  FontDc dc;
  FreeTypeFace ft(platform::FontFileForFace(u"DejaVu Sans"));
  // Without a buffer the call returns the number of pairs, which sizes the second call.
  DWORD count = GetKerningPairsW(dc, 0, nullptr);
  ASSERT_GT(count, 100u);
  std::vector<KERNINGPAIR> pairs(count);
  ASSERT_EQ(count, GetKerningPairsW(dc, count, pairs.data()));
  bool foundAV = false;
  for (const KERNINGPAIR& p : pairs) {
    FT_Vector k{};
    FT_Get_Kerning(ft.get(), FT_Get_Char_Index(ft.get(), p.wFirst), FT_Get_Char_Index(ft.get(), p.wSecond),
                   FT_KERNING_UNSCALED, &k);
    // The unscaled kerning is in font units and has to be brought to pixels by hand. With 2048
    // units per em, -100 units give -100 * 48 / 2048 = -2.34, rounded to -2.
    ASSERT_EQ(std::lround(k.x * kEm / static_cast<double>(ft->units_per_EM)), p.iKernAmount)
        << p.wFirst << " " << p.wSecond;
    // Without a real negative pair the loop would also pass for a table of zeros matched against
    // zeros.
    foundAV |= p.wFirst == u'A' && p.wSecond == u'V' && p.iKernAmount < 0;
  }
  EXPECT_TRUE(foundAV);
  KERNINGPAIR few[3];
  // A buffer too small for all pairs is filled as far as it goes: the call returns the number
  // copied, and those are the first pairs of the full list.
  EXPECT_EQ(3u, GetKerningPairsW(dc, 3, few));
  EXPECT_EQ(0, std::memcmp(few, pairs.data(), sizeof few));
  EXPECT_EQ(static_cast<DWORD>(GCP_USEKERNING), GetFontLanguageInfo(dc) & GCP_USEKERNING);
  // An arbitrary number that is no DC handle must yield the error value, not a set of flags.
  EXPECT_EQ(static_cast<DWORD>(GCP_ERROR), GetFontLanguageInfo(reinterpret_cast<HDC>(0x4321)));
}

TEST(GlyphQueries, NarrowOutlineMetricsMatchTheWideOnes) {
  FontDc dc;
  // The two sizes are asked for separately because the name strings follow the structure and take
  // a different number of bytes in each form.
  UINT wideSize = GetOutlineTextMetricsW(dc, 0, nullptr);
  UINT narrowSize = GetOutlineTextMetricsA(dc, 0, nullptr);
  ASSERT_GT(wideSize, 0u);
  ASSERT_GT(narrowSize, 0u);
  std::vector<BYTE> wb(wideSize), nb(narrowSize);
  auto* w = reinterpret_cast<OUTLINETEXTMETRICW*>(wb.data());
  auto* a = reinterpret_cast<OUTLINETEXTMETRICA*>(nb.data());
  ASSERT_EQ(wideSize, GetOutlineTextMetricsW(dc, wideSize, w));
  // A buffer one byte short is refused outright. The full call comes afterwards, so the fields
  // checked below are from the one that succeeded.
  EXPECT_EQ(0u, GetOutlineTextMetricsA(dc, narrowSize - 1, a));
  ASSERT_EQ(narrowSize, GetOutlineTextMetricsA(dc, narrowSize, a));
  EXPECT_EQ(narrowSize, a->otmSize);
  EXPECT_EQ(w->otmEMSquare, a->otmEMSquare);
  EXPECT_EQ(w->otmTextMetrics.tmAscent, a->otmTextMetrics.tmAscent);
  EXPECT_EQ(w->otmsUnderscorePosition, a->otmsUnderscorePosition);
  EXPECT_EQ(w->otmrcFontBox.right, a->otmrcFontBox.right);
  // The otmp members are typed as pointers but hold byte offsets from the start of the structure,
  // so the text is found by adding them to the buffer's address.
  auto name = [&](PSTR offset) {
    return reinterpret_cast<const char*>(nb.data() + reinterpret_cast<uintptr_t>(offset));
  };
  EXPECT_STREQ("DejaVu Sans", name(a->otmpFamilyName));
  EXPECT_STREQ("Book", name(a->otmpStyleName));
}

TEST(TextState, AlignmentAndPointConversion) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(static_cast<UINT>(TA_LEFT | TA_TOP), GetTextAlign(dc));
  // SetTextAlign returns the alignment it replaces, here the default of a new DC.
  EXPECT_EQ(static_cast<UINT>(TA_TOP), SetTextAlign(dc, TA_BASELINE | TA_CENTER));
  EXPECT_EQ(static_cast<UINT>(TA_BASELINE | TA_CENTER), GetTextAlign(dc));
  EXPECT_EQ(static_cast<UINT>(GDI_ERROR), GetTextAlign(reinterpret_cast<HDC>(0x4321)));
  SetViewportOrgEx(dc, 10, 20, nullptr);
  // With the default mapping mode only the viewport origin counts: (5, -5) becomes (5 + 10, -5 +
  // 20) = (15, 15), and DPtoLP subtracts the same origin again.
  POINT p[2] = {{0, 0}, {5, -5}};
  ASSERT_TRUE(LPtoDP(dc, p, 2));
  EXPECT_EQ(10, p[0].x);
  EXPECT_EQ(20, p[0].y);
  EXPECT_EQ(15, p[1].x);
  EXPECT_EQ(15, p[1].y);
  ASSERT_TRUE(DPtoLP(dc, p, 2));
  EXPECT_EQ(5, p[1].x);
  DeleteDC(dc);
}

TEST(TextState, EnumFontsListsFamiliesAndStyles) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The lambda captures nothing so that it can convert to a plain callback pointer; the counter
  // travels through the LPARAM. Returning nonzero keeps the enumeration going.
  auto count = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM l) {
    ++*reinterpret_cast<int*>(l);
    return 1;
  };
  int families = 0, styles = 0;
  // A null face name lists one font per family, while a given name lists that family's styles. The
  // same callback therefore counts two different things.
  EnumFontsW(dc, nullptr, count, reinterpret_cast<LPARAM>(&families));
  EnumFontsW(dc, u"DejaVu Sans", count, reinterpret_cast<LPARAM>(&styles));
  EXPECT_GT(families, 3);
  EXPECT_GE(styles, 4);
  DeleteDC(dc);
}

// A DIB section of the depth, white, selected into a DC with the font.
struct DrawTarget {
  DrawTarget(int bpp, int width, int height, int escapement = 0) : dc(escapement) {
    // Room for the largest colour table, 256 entries, whatever the depth; deeper formats leave it
    // unused.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    // A negative height makes the DIB top-down, its first row at the top.
    h->biHeight = -height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bpp);
    auto* colors = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    // 1 bit gives 2 entries and 8 bits give 256. Depths of 24 and 32 give 0, so the loop is
    // skipped and the division by entries - 1 never meets an invalid count. The table is a gray
    // ramp from black at index 0 to white at the last, so both colours the tests use are exact at
    // every depth.
    int entries = bpp <= 8 ? 1 << bpp : 0;
    for (int i = 0; i < entries; ++i)
      colors[i] =
          RGBQUAD{BYTE(i * 255 / (entries - 1)), BYTE(i * 255 / (entries - 1)), BYTE(i * 255 / (entries - 1)), 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &all, white);
  }
  // The bitmap is selected out before it is deleted. The dc member is destroyed only after this
  // body has run, so the DC is still valid for both calls.
  ~DrawTarget() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  FontDc dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// Places the GGO_BITMAP data where the text call should have put it and compares all 80 by 80
// pixels, at several depths and once for turned text.
TEST(ExtTextOut, DrawsTheGlyphBitmapAtTheCellTop) {
  struct Case {
    int bpp, escapement;
  } cases[] = {{1, 0}, {8, 0}, {24, 0}, {32, 0}, {24, 900}};
  for (const Case& k : cases) {
    DrawTarget t(k.bpp, 80, 80, k.escapement);
    SetBkMode(t.dc, TRANSPARENT);
    // Turned text runs up the page from a point near the bottom.
    int refY = k.escapement ? 75 : 5;
    ASSERT_TRUE(ExtTextOutW(t.dc, 10, refY, 0, nullptr, u"R", 1, nullptr));
    GLYPHMETRICS gm{};
    std::vector<BYTE> bits = Glyph(t.dc, u'R', GGO_BITMAP, &gm);
    TEXTMETRICW tm{};
    GetTextMetricsW(t.dc, &tm);
    // The baseline lies the ascent below the reference point, down the turned cell.
    int baseX = 10, baseY = refY + tm.tmAscent;
    // Turned a quarter counter-clockwise, the direction from cell top to baseline points right
    // instead of down, so the ascent is added to x and y stays at the reference point.
    if (k.escapement == 900) {
      baseX = 10 + tm.tmAscent;
      baseY = refY;
    }
    int pitch = static_cast<int>((gm.gmBlackBoxX + 31) / 32 * 4);
    // The glyph origin's y counts upwards from the baseline to the top of the box, so it is
    // subtracted: with a baseline at 50 and an origin y of 35 the box starts at row 15.
    int left = baseX + gm.gmptGlyphOrigin.x, top = baseY - gm.gmptGlyphOrigin.y;
    int wrong = 0, inked = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        int gx = x - left, gy = y - top;
        // The range checks have to come before the bit lookup: pixels outside the box give
        // negative or too large indices, and the && stops before bits is read.
        bool ink = gx >= 0 && gy >= 0 && gx < static_cast<int>(gm.gmBlackBoxX) &&
                   gy < static_cast<int>(gm.gmBlackBoxY) && (bits[gy * pitch + gx / 8] & (0x80 >> (gx % 8)));
        COLORREF c = GetPixel(t.dc, x, y);
        inked += ink;
        // A pixel is wrong if it is black where the glyph has no ink or the reverse, and also if
        // it has any third colour, so smoothed edges would fail too.
        wrong += (c == RGB(0, 0, 0)) != ink || (c != RGB(0, 0, 0) && c != RGB(255, 255, 255));
      }
    EXPECT_GT(inked, 50) << k.bpp;
    EXPECT_EQ(0, wrong) << k.bpp << " bits per pixel, escapement " << k.escapement;
  }
}

TEST(ExtTextOut, OpaqueModeFillsTheCellAndGlyphIndicesDraw) {
  DrawTarget t(24, 200, 80);
  SetBkColor(t.dc, RGB(255, 0, 0));
  SetTextColor(t.dc, RGB(0, 0, 255));
  SIZE extent{};
  GetTextExtentPointW(t.dc, u"ab", 2, &extent);
  ASSERT_TRUE(ExtTextOutW(t.dc, 0, 0, 0, nullptr, u"ab", 2, nullptr));
  // The default opaque mode paints the background over the whole text cell, from the reference
  // point up to the measured extent, and leaves everything beyond it as it was.
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(t.dc, 1, 1)) << "the cell's corner";
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(t.dc, extent.cx - 1, extent.cy - 1));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(t.dc, extent.cx + 1, 1)) << "past the cell";
  int blue = 0;
  for (int y = 0; y < extent.cy; ++y)
    for (int x = 0; x < extent.cx; ++x) blue += GetPixel(t.dc, x, y) == RGB(0, 0, 255);
  EXPECT_GT(blue, 50);

  // The same text by glyph index draws the same pixels.
  DrawTarget u(24, 200, 80);
  SetBkColor(u.dc, RGB(255, 0, 0));
  SetTextColor(u.dc, RGB(0, 0, 255));
  WORD glyphs[2];
  GetGlyphIndicesW(u.dc, u"ab", 2, glyphs, 0);
  // With ETO_GLYPH_INDEX the string argument carries 16-bit glyph indices, hence the cast, and the
  // count is in glyphs. The reading flag must not reorder them.
  ASSERT_TRUE(ExtTextOutW(u.dc, 0, 0, ETO_GLYPH_INDEX | ETO_RTLREADING, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 2,
                          nullptr));
  int differ = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) differ += GetPixel(t.dc, x, y) != GetPixel(u.dc, x, y);
  EXPECT_EQ(0, differ);
}

TEST(ExtTextOut, ClippedAndOpaqueRectangles) {
  DrawTarget t(24, 100, 60);
  SetBkMode(t.dc, TRANSPARENT);
  SetBkColor(t.dc, RGB(0, 255, 0));
  // Far narrower than three letters of this size, so without clipping the text would spill well
  // past column 12. The right edge is exclusive: column 11 is the last inside.
  RECT r{0, 0, 12, 60};
  ASSERT_TRUE(ExtTextOutW(t.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, u"MMM", 3, nullptr));
  for (int y = 0; y < 60; ++y)
    for (int x = 12; x < 100; ++x) ASSERT_EQ(RGB(255, 255, 255), GetPixel(t.dc, x, y)) << x << "," << y;
  // The rectangle's last pixel, which shows that the fill covers the rectangle itself and not just
  // the part behind the text.
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(t.dc, 11, 59));
}

// Glyph indices of codes in the DC's font.
std::vector<WORD> IndicesOf(HDC dc, std::u16string_view codes) {
  std::vector<WORD> indices(codes.size());
  EXPECT_EQ(codes.size(), GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(codes.data()), static_cast<int>(codes.size()),
                                           indices.data(), 0));
  return indices;
}

// Counts the pixels that differ over the given area; the callers expect 0.
int Differing(HDC a, HDC b, int width, int height) {
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) differ += GetPixel(a, x, y) != GetPixel(b, x, y);
  return differ;
}

// Counts exactly black pixels. The callers use it next to Differing, because two blank surfaces
// would also be equal.
int InkPixels(HDC dc, int width, int height) {
  int ink = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ink += GetPixel(dc, x, y) == RGB(0, 0, 0);
  return ink;
}

// Each text is drawn as the glyphs of the codes a reader sees from left to right: Hebrew in
// visual order with the brackets of a right-to-left run mirrored, Arabic letters in their
// joining forms (a letter alone in its own code), lam-alef as its ligature. Its extent is the
// width of those glyphs.
TEST(ExtTextOut, RightToLeftTextIsDrawnInVisualOrderAndShaped) {
  // One case traced: the letters seen, lam, alef, meem are read from the right, so from the left
  // come meem in its own code, the lam-alef ligature in its final form, then seen in its initial
  // form. Four characters become three glyphs. In the last case ETO_IGNORELANGUAGE switches the
  // reordering off, so the text appears in stored order.
  struct Case {
    const char16_t* text;
    UINT options;
    std::u16string_view seen;  // left to right
  } cases[] = {
      {u"נייר רגיל", 0, u"ליגר ריינ"},
      {u"מגש 2 (A4)", 0, u"(A4) 2 שגמ"},
      {u"A4 מגש", 0, u"A4 שגמ"},
      {u"A4 מגש", ETO_RTLREADING, u"שגמ A4"},
      {u"Paper: נייר רגיל, A4", 0, u"Paper: ליגר ריינ, A4"},
      {u"عربي", 0, u"\uFEF2\uFE91\uFEAE\uFECB"},
      {u"سلام", 0, u"\u0645\uFEFC\uFEB3"},
      {u"ب", 0, u"ب"},
      {u"Plain (text) 12", ETO_RTLREADING, u"Plain (text) 12"},
      {u"נייר", ETO_IGNORELANGUAGE, u"נייר"},
  };
  for (const Case& k : cases) {
    const std::u16string_view text(k.text);
    const auto count = static_cast<UINT>(text.size());
    DrawTarget drawn(24, 700, 70);
    ASSERT_TRUE(ExtTextOutW(drawn.dc, 5, 5, k.options, nullptr, reinterpret_cast<LPCWSTR>(k.text), count, nullptr));
    DrawTarget expected(24, 700, 70);
    std::vector<WORD> glyphs = IndicesOf(expected.dc, k.seen);
    // Drawing by glyph index bypasses reordering and shaping, which makes this the reference
    // picture for what the text call should have worked out itself.
    ASSERT_TRUE(ExtTextOutW(expected.dc, 5, 5, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs.data()),
                            static_cast<UINT>(glyphs.size()), nullptr));
    EXPECT_GT(InkPixels(drawn.dc, 700, 70), 100) << "case " << (&k - cases);
    EXPECT_EQ(0, Differing(drawn.dc, expected.dc, 700, 70)) << "case " << (&k - cases);

    // ETO_IGNORELANGUAGE has no meaning for a measure; every other case measures what it draws.
    if (k.options & ETO_IGNORELANGUAGE) continue;
    // The measuring call has no options argument, so the reading direction reaches it through the
    // DC's alignment. It is set only after the drawing, which got the direction from its own flag.
    if (k.options & ETO_RTLREADING) SetTextAlign(drawn.dc, TA_RTLREADING);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(drawn.dc, reinterpret_cast<LPCWSTR>(k.text), static_cast<int>(count), &extent));
    int width = 0;
    // The extent has to be the plain sum of the advances of the shaped glyphs, so a ligature
    // counts once and not once per letter.
    for (WORD glyph : glyphs) {
      INT w = 0;
      ASSERT_TRUE(GetCharWidthI(drawn.dc, glyph, 1, nullptr, &w));
      width += w;
    }
    EXPECT_EQ(width, extent.cx) << "case " << (&k - cases);
  }
}

// A width array gives the advance of each position from the left: a ligature stands on the
// left one of its letters' positions and moves the pen by both widths. Glyph indices are
// drawn in the order given, whatever codes they are.
TEST(ExtTextOut, WidthArraysApplyInVisualOrderAndGlyphIndicesStayAsGiven) {
  // For the ligature case the widths 40, 20, 30, 50 go to positions from the left: 40 to meem, 20
  // + 30 = 50 to the ligature, 50 to seen, which gives the expected 40, 50, 50. In the first case
  // the letters are reversed but the widths are not.
  struct Case {
    const char16_t* text;
    std::vector<INT> dx;
    std::u16string_view seen;
    std::vector<INT> seenDx;
  } cases[] = {
      {u"אבג", {30, 50, 70}, u"גבא", {30, 50, 70}},
      {u"سلام", {40, 20, 30, 50}, u"\u0645\uFEFC\uFEB3", {40, 50, 50}},
      {u"x אב", {20, 25, 30, 35}, u"x בא", {20, 25, 30, 35}},
  };
  for (const Case& k : cases) {
    const std::u16string_view text(k.text);
    DrawTarget drawn(24, 400, 70);
    ASSERT_TRUE(ExtTextOutW(drawn.dc, 5, 5, 0, nullptr, reinterpret_cast<LPCWSTR>(k.text),
                            static_cast<UINT>(text.size()), k.dx.data()));
    DrawTarget expected(24, 400, 70);
    std::vector<WORD> glyphs = IndicesOf(expected.dc, k.seen);
    ASSERT_TRUE(ExtTextOutW(expected.dc, 5, 5, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs.data()),
                            static_cast<UINT>(glyphs.size()), k.seenDx.data()));
    EXPECT_GT(InkPixels(drawn.dc, 400, 70), 100);
    EXPECT_EQ(0, Differing(drawn.dc, expected.dc, 400, 70)) << "case " << (&k - cases);
  }

  // Glyph indices that are Hebrew codes as numbers (U+05DC, U+0640) draw one after another.
  DrawTarget drawn(24, 400, 70), apart(24, 400, 70);
  const WORD indices[] = {0x05DC, 0x0640};
  ASSERT_TRUE(ExtTextOutW(drawn.dc, 5, 5, ETO_GLYPH_INDEX | ETO_RTLREADING, nullptr,
                          reinterpret_cast<LPCWSTR>(indices), 2, nullptr));
  // The first glyph's advance tells where the second must start when the two are drawn by separate
  // calls.
  INT first = 0;
  ASSERT_TRUE(GetCharWidthI(apart.dc, indices[0], 1, nullptr, &first));
  // In opaque mode the second call would paint its background over any part of the first glyph
  // that reaches into its cell.
  SetBkMode(apart.dc, TRANSPARENT);
  ASSERT_TRUE(ExtTextOutW(apart.dc, 5, 5, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(indices), 1, nullptr));
  ASSERT_TRUE(
      ExtTextOutW(apart.dc, 5 + first, 5, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(indices + 1), 1, nullptr));
  EXPECT_GT(InkPixels(drawn.dc, 400, 70), 100);
  EXPECT_EQ(0, Differing(drawn.dc, apart.dc, 400, 70));
}

// DrawText measures and places right-to-left lines as they are drawn: DT_RIGHT puts the
// line's visual end at the right edge, DT_RTLREADING gives it a right-to-left paragraph.
TEST(DrawText, RightToLeftLinesAreShapedMeasuredAndPlaced) {
  struct Case {
    const char16_t* text;
    UINT format;
    std::u16string_view seen;
  } cases[] = {
      {u"גודל הדפסה:", DT_RIGHT, u":הספדה לדוג"},
      {u"A4 מגש", DT_RIGHT | DT_RTLREADING, u"שגמ A4"},
      {u"A4 מגש", DT_RIGHT, u"A4 שגמ"},
      {u"سلام", DT_CENTER, u"\u0645\uFEFC\uFEB3"},
  };
  for (const Case& k : cases) {
    DrawTarget drawn(24, 600, 70);
    RECT rect{10, 5, 590, 65};
    SetBkMode(drawn.dc, TRANSPARENT);
    // The count of -1 means the text ends at its null character. DrawText returns the height of
    // the text, so a positive value is success.
    ASSERT_GT(DrawTextW(drawn.dc, reinterpret_cast<LPCWSTR>(k.text), -1, &rect, k.format | DT_SINGLELINE), 0);
    EXPECT_EQ(0u, GetTextAlign(drawn.dc) & TA_RTLREADING) << "the DC's alignment is given back";

    DrawTarget expected(24, 600, 70);
    std::vector<WORD> glyphs = IndicesOf(expected.dc, k.seen);
    int width = 0;
    for (WORD glyph : glyphs) {
      INT w = 0;
      ASSERT_TRUE(GetCharWidthI(expected.dc, glyph, 1, nullptr, &w));
      width += w;
    }
    // DT_CALCRECT overwrites the rectangle it is given, so it works on a copy; the placement below
    // still needs the original edges.
    RECT measured = rect;
    // Measuring draws nothing, so the pixels of the earlier call stay intact for the comparison at
    // the end.
    ASSERT_GT(DrawTextW(drawn.dc, reinterpret_cast<LPCWSTR>(k.text), -1, &measured, k.format | DT_SINGLELINE | DT_CALCRECT), 0);
    EXPECT_EQ(width, measured.right - measured.left) << "case " << (&k - cases);
    const int x = (k.format & DT_RIGHT) ? rect.right - width : rect.left + (rect.right - rect.left - width) / 2;
    SetBkMode(expected.dc, TRANSPARENT);
    ASSERT_TRUE(ExtTextOutW(expected.dc, x, rect.top, ETO_GLYPH_INDEX, nullptr,
                            reinterpret_cast<LPCWSTR>(glyphs.data()), static_cast<UINT>(glyphs.size()), nullptr));
    EXPECT_GT(InkPixels(drawn.dc, 600, 70), 100);
    EXPECT_EQ(0, Differing(drawn.dc, expected.dc, 600, 70)) << "case " << (&k - cases);
  }
}

}  // namespace
