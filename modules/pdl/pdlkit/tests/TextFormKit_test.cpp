// The shared rules of the text-form choice: what a printer-font request becomes for plug-in
// text, Shift-JIS text the code page cannot hold, and Shift-JIS text without a printer font
// that the printer font could not place; and the Japanese faces that need a bitmap for a
// character without a glyph.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NullFontManager.h"
#include "pdlkit/TextFormKit.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

using pdlkit::TextForm;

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

TEST(TextFormKit, PrinterFontRequestRules) {
  constexpr uint32_t kDevice = kFontInfoDevice;
  const std::u16string kana = u"\u3042\u3044", unmapped = u"a\u0100b", question = u"?";
  const Case cases[] = {
      {"ANSI text keeps the request", ANSI_CHARSET, kDevice, 4, u"Courier", 0, false, false, false, u"ab", {}, true},
      {"plug-in ANSI text keeps it", ANSI_CHARSET, kDevice, 4, u"Courier", 0, true, false, false, u"ab", {}, true},
      {"plug-in Greek text leaves the printer font", GREEK_CHARSET, kDevice, 4, u"Courier", 0, true, false, false, u"ab",
       pdlkit::kTextBitmapFont, false},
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
    FontInfo f{};
    f.charset = c.charset;
    f.flags = c.flags;
    f.deviceFace = c.deviceFace;
    f.faceName = face.data();
    f.escapement = c.escapement;
    pdlkit::TextFormRun run;
    run.codes = reinterpret_cast<const uint16_t*>(c.text.data());
    run.count = static_cast<uint32_t>(c.text.size());
    run.plugIn = c.plugIn;
    run.large = c.large;
    run.scaled = c.scaled;
    EXPECT_EQ(pdlkit::PrinterFontRequestForm(f, run), c.form) << c.name;
    const bool kept = f.flags == c.flags && f.deviceFace == c.deviceFace;
    EXPECT_EQ(kept, c.printerFontKept) << c.name;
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
    return m_missing.find(static_cast<char16_t>(code)) == std::u16string::npos ? code : 0;
  }

 private:
  std::u16string m_missing;
};

TEST(TextFormKit, JapaneseFacesNeedABitmapForAMissingGlyph) {
  struct Row {
    const char* name;
    const char16_t* face;
    uint8_t charset;
    uint32_t flags;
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
  std::u16string face(u"\uFF24\uFF26Gothic-W3");
  FontInfo f{};
  f.faceName = face.data();
  f.charset = SHIFTJIS_CHARSET;
  EXPECT_FALSE(pdlkit::NeedsBitmapForMissingGlyph(f, nullptr, reinterpret_cast<const uint16_t*>(text.data()), 2))
      << "without a font manager nothing is known to be missing";
}

TEST(TextFormKit, FaceAndFontMarks) {
  TextOutOp op{};
  op.foregroundMix = kPlugInTextMix;
  EXPECT_TRUE(pdlkit::IsPlugInText(op));
  op.foregroundMix = 0x00AA00AA;
  EXPECT_FALSE(pdlkit::IsPlugInText(op));
  FontInfo f{};
  for (uint32_t id : {0x08000000u, 0x80000000u, 0x88000001u}) {
    f.fontId = id;
    EXPECT_TRUE(pdlkit::IsRunImageFont(f)) << std::hex << id;
  }
  f.fontId = 0x77FFFFFFu;
  EXPECT_FALSE(pdlkit::IsRunImageFont(f));
  EXPECT_FALSE(pdlkit::IsVerticalFace(f)) << "a font without a face name";
}

}  // namespace
