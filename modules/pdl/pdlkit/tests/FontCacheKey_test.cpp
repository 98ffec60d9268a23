// The font cache key each language makes: the terms every language takes and those a language
// adds, for outline, bitmap and device fonts.
#include "pdlkit/FontCacheKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using pdlkit::FontCacheKey;
using pdlkit::FontKeyTerms;

// Goes into each expected key below except that of the PCL 5e device font. For "Arial" as a plain
// outline it is added to five units times 1365: 6825 + 286327841 = 286334666.
constexpr uint32_t kTail = 286327841u;

// "Arial" and "Bold": family units A r ... a l, style units B o.
constexpr uint32_t kFamily = (uint32_t{u'A'} | uint32_t{u'r'} << 16) ^ (uint32_t{u'a'} | uint32_t{u'l'} << 16);
// The shift by 8 keeps both style units: 0x006F0042 becomes 0x6F004200. Against a family part of
// 0x001E0020 the two names give 0x6F1E4220.
constexpr uint32_t kStyle = (uint32_t{u'B'} | uint32_t{u'o'} << 16) << 8;

// The names are static because the record holds pointers to them, which must outlive this call.
// All fonts made here share the two arrays, so a test that needs another name repoints the field
// instead of writing into the array.
FontInfo Font(uint32_t flags, float size = 12.0f) {
  static WCHAR family[] = u"Arial";
  static WCHAR style[] = u"Bold";
  FontInfo f{};
  f.familyName = family;
  f.styleName = style;
  f.flags = flags;
  f.pointSize = size;
  f.charset = 128;
  f.weight = 700;
  f.deviceFace = 9;
  return f;
}

TEST(FontCacheKey, TheTermsOfEachLanguage) {
  constexpr uint32_t kBold = kFontInfoSimulatedBold, kItalic = kFontInfoSimulatedItalic;
  constexpr uint32_t kStrike = kFontInfoStrikeOut, kBitmap = kFontInfoBitmapDownload;
  constexpr uint32_t kGlyphs = kFontInfoGlyphIndexText, kDevice = kFontInfoDevice;
  // Each set names just the terms its language turns on; the others keep their defaults.
  constexpr FontKeyTerms kPcl5e{.strikeOut = true};
  constexpr FontKeyTerms kPclXL{.charset = true, .strikeOut = true, .own = 0x5000};
  constexpr FontKeyTerms kZpdl{.outlineStyles = true, .weight = true};
  constexpr FontKeyTerms kPdf{.deviceFontBySize = true};
  const uint32_t names = kFamily ^ kStyle;
  // The style values are added to the family name's length, not combined as bits, so italic and
  // strike-out both count: 5 + 64 + 128 + 128 = 325. The 7200 is 12 points times 600.
  const struct {
    const char* name;
    FontKeyTerms terms;
    FontInfo font;
    uint32_t key;
  } rows[] = {
      {"outline", kPcl5e, Font(0), names ^ (5 * 1365u + kTail)},
      {"glyph indices add one", kPcl5e, Font(kGlyphs), (names + 1) ^ (5 * 1365u + kTail)},
      {"outline styles do not count", kPcl5e, Font(kBold | kItalic | kStrike), names ^ (5 * 1365u + kTail)},
      {"bitmap: size and styles", kPcl5e, Font(kBitmap | kBold | kItalic | kStrike),
       (names ^ 7200u) ^ ((5 + 64 + 128 + 128) * 1365u + kTail)},
      {"device font", kPcl5e, Font(kDevice), 9},
      {"PCL XL: charset before the glyph-index one, its own value", kPclXL, Font(kGlyphs),
       ((names ^ 128u) + 1) ^ 0x5000u ^ (5 * 1365u + kTail)},
      {"PCL XL bitmap", kPclXL, Font(kBitmap | kStrike), ((names ^ 128u) ^ 7200u) ^ 0x5000u ^ ((5 + 128) * 1365u + kTail)},
      {"ZPDL: outline styles and weight", kZpdl, Font(kBold | kItalic),
       names ^ ((5 + 64 + 128) * 1365u + kTail) ^ (700u << 20)},
      {"ZPDL bitmap: strike-out does not count", kZpdl, Font(kBitmap | kStrike),
       (names ^ 7200u) ^ (5 * 1365u + kTail) ^ (700u << 20)},
      {"PDF device font: no names, face and size", kPdf, Font(kDevice | kGlyphs), ((1u + 9u) ^ 7200u) ^ kTail},
      {"PDF outline", kPdf, Font(0), names ^ (5 * 1365u + kTail)},
  };
  for (const auto& r : rows) EXPECT_EQ(FontCacheKey(r.font, r.terms), r.key) << r.name;
}

// A two-unit family name and a null style leave nothing of the names but the length, 2 * 1365.
TEST(FontCacheKey, ShortNamesAndSizesOutsideThirtyTwoBits) {
  FontInfo shortNames = Font(0);
  WCHAR two[] = u"Ab";
  shortNames.familyName = two;
  shortNames.styleName = nullptr;
  EXPECT_EQ(FontCacheKey(shortNames, {}), 2 * 1365u + kTail);
  // The size times 600, truncated toward zero; nothing outside 32 bits is converted.
  EXPECT_EQ(pdlkit::ScaledFontSize(10.5f), 6300u);
  EXPECT_EQ(pdlkit::ScaledFontSize(-1.0f), static_cast<uint32_t>(-600));
  // 1e30 times 600 has no 32-bit value, and converting it would be undefined in C++, so the answer
  // is 0.
  EXPECT_EQ(pdlkit::ScaledFontSize(1e30f), 0u);
  EXPECT_EQ(pdlkit::ScaledFontSize(std::numeric_limits<float>::infinity()), 0u);
  EXPECT_EQ(pdlkit::ScaledFontSize(std::nanf("")), 0u);
  // A size that scales to 0 changes nothing in the exclusive or, so this bitmap font gets the key
  // of the plain outline.
  EXPECT_EQ(FontCacheKey(Font(kFontInfoBitmapDownload, 1e30f), {}), (kFamily ^ kStyle) ^ (5 * 1365u + kTail));
}

}  // namespace
