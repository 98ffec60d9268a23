// The shared rules of the text-form choice: what a printer-font request becomes for plug-in
// text, Shift-JIS text the code page cannot hold, and Shift-JIS text without a printer font
// that the printer font could not place; and the Japanese faces that need a bitmap for a
// character without a glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "NullFontManager.h"
#include "pdlkit/TextFormKit.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

using pdlkit::TextForm;

// One row of the table: the values put into a FontInfo and a TextFormRun, then the two results to
// expect. An empty form means that no other text form is chosen. printerFontKept tells whether
// flags and deviceFace come back from the call as they went in.
struct Case {
  const char* name;
  uint8_t charset;
  uint32_t flags;
  uint32_t deviceFace;
  const char16_t* face;
  int32_t escapement;
  bool plugIn, large, scaled;
  std::u16string text;
  std::optional<TextForm> form;
  bool printerFontKept;
};

// PrinterFontRequestForm answers in two ways, through its return value and by changing the
// FontInfo it is given, so each row checks both. They vary independently: the rows without a
// printer font can be given a bitmap or glyph-image form while their request stays as it was.
TEST(TextFormKit, PrinterFontRequestRules) {
  constexpr uint32_t kDevice = kFontInfoDevice;
  // U+0100 has no place in the Shift-JIS code page, while both kana have one. The lone question
  // mark guards against a test for lost characters that only looks for "?" in the converted text,
  // since that is also a usual substitute for a character that cannot be converted.
  const std::u16string kana = u"\u3042\u3044", unmapped = u"a\u0100b", question = u"?";
  // Escapement counts tenths of a degree, so 450 is 45 degrees and -900 a right angle. Where a row
  // must leave the printer font or needs another form, large decides which: glyph images when set,
  // the bitmap font when not.
  const Case cases[] = {
      {"ANSI text keeps the request", ANSI_CHARSET, kDevice, 4, u"Courier", 0, false, false, false, u"ab", {}, true},
      {"plug-in ANSI text keeps it", ANSI_CHARSET, kDevice, 4, u"Courier", 0, true, false, false, u"ab", {}, true},
      {"plug-in Greek text leaves the printer font", GREEK_CHARSET, kDevice, 4, u"Courier", 0, true, false, false,
       u"ab", pdlkit::kTextBitmapFont, false},
      {"large plug-in Greek text goes as glyph images", GREEK_CHARSET, kDevice, 4, u"Courier", 0, true, true, false,
       u"ab", pdlkit::kTextGlyphImages, false},
      {"Greek text of the application keeps it", GREEK_CHARSET, kDevice, 4, u"Courier", 0, false, false, false, u"ab",
       {}, true},
      {"plug-in Shift-JIS text keeps it", SHIFTJIS_CHARSET, kDevice, 4, u"Mincho", 0, true, false, false, kana, {},
       true},
      {"Shift-JIS text with a character the code page lacks", SHIFTJIS_CHARSET, kDevice, 4, u"Mincho", 0, false, false,
       false, unmapped, pdlkit::kTextBitmapFont, false},
      {"a real question mark is no lost character", SHIFTJIS_CHARSET, kDevice, 4, u"Mincho", 0, false, false, false,
       question, {}, true},
      {"vertical Shift-JIS text without a printer font", SHIFTJIS_CHARSET, 0, 0, u"@Mincho", 0, false, false, false,
       kana, pdlkit::kTextBitmapFont, true},
      {"Shift-JIS text at 45 degrees without a printer font", SHIFTJIS_CHARSET, 0, 0, u"Mincho", 450, false, true,
       false, kana, pdlkit::kTextGlyphImages, true},
      {"scaled Shift-JIS text without a printer font", SHIFTJIS_CHARSET, 0, 0, u"Mincho", 0, false, false, true, kana,
       pdlkit::kTextBitmapFont, true},
      {"Shift-JIS text at a right angle without a printer font", SHIFTJIS_CHARSET, 0, 0, u"Mincho", -900, false, false,
       false, kana, {}, true},
      {"vertical Shift-JIS text with a printer font number", SHIFTJIS_CHARSET, 0, 7, u"@Mincho", 450, false, false,
       true, kana, {}, true},
      {"vertical Shift-JIS text of a printer font", SHIFTJIS_CHARSET, kDevice, 0, u"@Mincho", 0, false, false, false,
       kana, {}, true},
  };
  for (const Case& c : cases) {
    std::u16string face(c.face);
    // A fresh record for each row, because the call may clear the printer-font fields and a later
    // row would otherwise start from the changed values.
    FontInfo f{};
    f.charset = c.charset;
    f.flags = c.flags;
    f.deviceFace = c.deviceFace;
    // faceName takes a writable pointer, so the literal is copied into a local string that must
    // live until the call is over.
    f.faceName = face.data();
    f.escapement = c.escapement;
    pdlkit::TextFormRun run;
    // The run only points at the row's text, and count is in UTF-16 units, not bytes.
    run.codes = reinterpret_cast<const uint16_t*>(c.text.data());
    run.count = static_cast<uint32_t>(c.text.size());
    run.plugIn = c.plugIn;
    run.large = c.large;
    run.scaled = c.scaled;
    EXPECT_EQ(pdlkit::PrinterFontRequestForm(f, run), c.form) << c.name;
    // The comparison is with the row's own values, so the row with deviceFace 7 and no device flag
    // also proves that its number is left alone.
    const bool kept = f.flags == c.flags && f.deviceFace == c.deviceFace;
    EXPECT_EQ(kept, c.printerFontKept) << c.name;
    // A request that is given up must lose both marks. Clearing only one of them would already
    // make kept false, so this check is what catches a half-cleared request, such as flags without
    // the device bit but deviceFace still 4.
    if (!kept) {
      EXPECT_TRUE(!(f.flags & kFontInfoDevice) && f.deviceFace == 0) << c.name;
    }
  }
}

// A font manager with glyphs for every code but the listed ones.
class GapFonts : public NullFontManager {
 public:
  explicit GapFonts(std::u16string missing) : m_missing(std::move(missing)) {}
  uint16_t GetGlyphIndex(uint16_t code) override {
    // Glyph index 0 stands for a missing glyph. Any other code is its own index, so U+3042 yields
    // 0x3042 and counts as present.
    return m_missing.find(static_cast<char16_t>(code)) == std::u16string::npos ? code : 0;
  }

 private:
  std::u16string m_missing;
};

// The first row meets all conditions at once: the two full-width letters in front, W3 or W5 at the
// end, the Shift-JIS charset, text given as characters, and a missing glyph that the run uses. The
// rows that expect false each break one of them.
TEST(TextFormKit, JapaneseFacesNeedABitmapForAMissingGlyph) {
  struct Row {
    const char* name;
    const char16_t* face;
    uint8_t charset;
    uint32_t flags;
    // Codes the font manager has no glyph for. The run holds U+3042 and U+3044, so a gap at U+3046
    // must not matter.
    const char16_t* missing;
    bool bitmap;
  };
  const Row rows[] = {
      {"W3 face, a glyph missing", u"\uFF24\uFF26Gothic-W3", SHIFTJIS_CHARSET, 0, u"\u3044", true},
      {"W5 face, a glyph missing", u"\uFF24\uFF26Mincho-W5", SHIFTJIS_CHARSET, 0, u"\u3044", true},
      {"W3 face, every glyph there", u"\uFF24\uFF26Gothic-W3", SHIFTJIS_CHARSET, 0, u"", false},
      {"W3 face, the missing glyph not in the run", u"\uFF24\uFF26Gothic-W3", SHIFTJIS_CHARSET, 0, u"\u3046", false},
      {"W7 face", u"\uFF24\uFF26Gothic-W7", SHIFTJIS_CHARSET, 0, u"\u3044", false},
      {"another face ending in W3", u"MS Gothic-W3", SHIFTJIS_CHARSET, 0, u"\u3044", false},
      {"the two letters and W3 alone", u"\uFF24\uFF26W3", SHIFTJIS_CHARSET, 0, u"\u3044", true},
      {"too short to end in W3", u"\uFF24\uFF26W", SHIFTJIS_CHARSET, 0, u"\u3044", false},
      {"not Shift-JIS", u"\uFF24\uFF26Gothic-W3", ANSI_CHARSET, 0, u"\u3044", false},
      {"glyph indices", u"\uFF24\uFF26Gothic-W3", SHIFTJIS_CHARSET, kFontInfoGlyphIndexText, u"\u3044", false},
  };
  const std::u16string text = u"\u3042\u3044";
  for (const Row& row : rows) {
    std::u16string face(row.face);
    FontInfo f{};
    f.faceName = face.data();
    f.charset = row.charset;
    f.flags = row.flags;
    GapFonts fonts(row.missing);
    EXPECT_EQ(pdlkit::NeedsBitmapForMissingGlyph(f, &fonts, reinterpret_cast<const uint16_t*>(text.data()),
                                                 static_cast<uint32_t>(text.size())),
              row.bitmap)
        << row.name;
  }
  // This face and charset gave true in the first row with a gap in the font, so here the null font
  // manager alone decides the answer.
  std::u16string face(u"\uFF24\uFF26Gothic-W3");
  FontInfo f{};
  f.faceName = face.data();
  f.charset = SHIFTJIS_CHARSET;
  EXPECT_FALSE(pdlkit::NeedsBitmapForMissingGlyph(f, nullptr, reinterpret_cast<const uint16_t*>(text.data()), 2))
      << "without a font manager nothing is known to be missing";
}

// Without a rule that applies, the stretch is eM11 x emHeight / height, here 0.5 x 2048 / 512 = 2.
// The results of 1 come from a square transform, the wider Shift-JIS tolerance or a height of 0,
// which must not become a divisor.
TEST(TextFormKit, TransformStretch) {
  struct Row {
    const char* name;
    float m11, m12, m21, m22;
    int32_t escapement;
    uint8_t charset;
    uint32_t flags, deviceFace;
    int option;
    double height;
    pdlkit::StretchRules rules;
    double stretch;
  };
  // The entries 0.5 and 0.505 differ by 0.005: too much for the usual thousandth, but within the
  // 0.01 set here, while 0.52 is outside both. With the second rule on, a printer font loses the
  // tolerance only if deviceFace is not 0; with it off, the device flag is enough.
  const pdlkit::StretchRules loose{.squareShiftJisTolerance = 0.01f}, byNumber{0.01f, true};
  // eM11 0.5 over emHeight 2048 and height 512 measures 2 where no rule makes it 1.
  const Row rows[] = {
      {"square", 0.5f, 0, 0, -0.5f, 0, ANSI_CHARSET, 0, 0, 3, 512, {}, 1},
      {"square, turned a quarter", 0, 0.5f, -0.5f, 0, 900, ANSI_CHARSET, 0, 0, 3, 512, {}, 1},
      {"within a thousandth of square", 0.5f, 0, 0, 0.5009f, 0, ANSI_CHARSET, 0, 0, 3, 512, {}, 1},
      {"narrower than high: eM11 x emHeight / height", 0.5f, 0, 0, 0.25f, 0, ANSI_CHARSET, 0, 0, 3, 512, {}, 2},
      {"at 60 degrees divided by its cosine", 0.5f, 0, 0, 0.25f, 600, ANSI_CHARSET, 0, 0, 3, 512, {},
       2 / std::cos(60 * 0.01766)},
      {"a height of 0", 0.5f, 0, 0, 0.25f, 0, ANSI_CHARSET, 0, 0, 3, 0, {}, 1},
      {"an entry below a thousandth is 0", 0.0005f, 0, 0, 0.5f, 0, ANSI_CHARSET, 0, 0, 3, 512, {}, 0},
      {"Shift-JIS nearly square under the printer-font option", 0.5f, 0, 0, 0.505f, 0, SHIFTJIS_CHARSET, 0, 0, 3,
       512, loose, 1},
      {"the same past the tolerance", 0.5f, 0, 0, 0.52f, 0, SHIFTJIS_CHARSET, 0, 0, 3, 512, loose, 2},
      {"the same under the download option", 0.5f, 0, 0, 0.505f, 0, SHIFTJIS_CHARSET, 0, 0, 2, 512, loose, 2},
      {"the same turned", 0.5f, 0, 0, 0.505f, 450, SHIFTJIS_CHARSET, 0, 0, 3, 512, loose,
       2 / std::cos(45 * 0.01766)},
      {"the same of a printer font", 0.5f, 0, 0, 0.505f, 0, SHIFTJIS_CHARSET, kFontInfoDevice, 0, 3, 512, loose, 2},
      {"the same of a printer font without its number, by number", 0.5f, 0, 0, 0.505f, 0, SHIFTJIS_CHARSET,
       kFontInfoDevice, 0, 3, 512, byNumber, 1},
      {"the same of a numbered printer font, by number", 0.5f, 0, 0, 0.505f, 0, SHIFTJIS_CHARSET, kFontInfoDevice, 9,
       3, 512, byNumber, 2},
  };
  for (const Row& r : rows) {
    FontInfo f{};
    f.transform[0] = r.m11, f.transform[1] = r.m12, f.transform[2] = r.m21, f.transform[3] = r.m22;
    f.escapement = r.escapement;
    f.charset = r.charset;
    f.flags = r.flags;
    f.deviceFace = r.deviceFace;
    f.emHeight = 2048;
    // The expected values for turned text use the factor 0.01766 per degree, so 60 degrees gives
    // about 4.088. The margin of 1e-6 absorbs rounding but not a different factor, which makes the
    // factor part of what is tested.
    EXPECT_NEAR(pdlkit::TransformStretch(f, r.option, r.height, r.rules), r.stretch, 1e-6) << r.name;
  }
}

TEST(TextFormKit, FaceAndFontMarks) {
  TextOutOp op{};
  op.foregroundMix = kPlugInTextMix;
  EXPECT_TRUE(pdlkit::IsPlugInText(op));
  op.foregroundMix = 0x00AA00AA;
  EXPECT_FALSE(pdlkit::IsPlugInText(op));
  FontInfo f{};
  // Either of the two high bits is enough, and the last id shows that both together with a low bit
  // set still count.
  for (uint32_t id : {0x08000000u, 0x80000000u, 0x88000001u}) {
    f.fontId = id;
    EXPECT_TRUE(pdlkit::IsRunImageFont(f)) << std::hex << id;
  }
  // Every bit is set except the two tested above, so no other bit may mark a run-image font.
  f.fontId = 0x77FFFFFFu;
  EXPECT_FALSE(pdlkit::IsRunImageFont(f));
  // f was value-initialised and never given a face, so faceName is null here and must be checked
  // before it is read.
  EXPECT_FALSE(pdlkit::IsVerticalFace(f)) << "a font without a face name";
}

}  // namespace
