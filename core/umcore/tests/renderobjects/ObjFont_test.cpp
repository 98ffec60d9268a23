// The job's font object: scaling of its transform into GDI sizes and angles, the GDI font
// it makes (read back through GetObject), its names, and its release from the printer
// data's memory DC.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <string>

#include "FontObjectDouble.h"
#include "job/ObjFont.h"

namespace {

// The fields up to orientation are input, and those from transformAfter on are what Scale must
// leave in the FontInfo. The table's initialisers are positional, so a field added or moved here
// shifts the values in the rows below.
struct ScaleCase {
  const char* name;
  std::array<float, 6> transform;
  uint32_t flags;
  // Escapement is in tenths of a degree, as in GDI, and the test loads it into both escapement and
  // orientation.
  int32_t height, width, escapement;
  // Either a factor other than 1 or a set rotate flag makes Scale add kFontInfoScales. Rotate does
  // so even with orientation 0, where the matrix itself stays as it was.
  float factor;
  bool rotate;
  int32_t orientation;
  // Expected
  std::array<float, 6> transformAfter;
  uint32_t flagsAfter;
  int32_t heightAfter, widthAfter, escapementAfter;
  // The point size comes from the unrounded height: 0.01 * 2048 is 20.48 pixels, and 20.48 * 72 /
  // 600 is 2.4576. The rounded height of 20 would give 2.4.
  float pointSize;
};

constexpr uint32_t kGeneral = kFontInfoGeneralTransform;
// Chosen so that rounding shows: 20.48 becomes 20, while the row with factor 2 gets 40.96 and must
// reach 41, which truncation would miss.
constexpr float kC = 0.01f;

// Em height 2048, average width 1000, resolution 600.
const ScaleCase kScaleCases[] = {
    {"matrix sizes", {kC, 0, 0, kC, 5, 6}, kGeneral, 0, 1000, 0, 1.0f, false, 0,
     {kC, 0, 0, kC, 5, 6}, kGeneral, 20, 10, 0, 2.4576f},
    {"quarter turn from the matrix", {0, kC, -kC, 0, 0, 0}, kGeneral, 0, 1000, 0, 1.0f, false, 0,
     {0, kC, -kC, 0, 0, 0}, kGeneral, 20, 10, -900, 2.4576f},
    {"angle adds to the given escapement", {kC, 0, 0, kC, 0, 0}, kFontInfoSizesFromMatrix, 0, 1000, 450, 1.0f, false,
     0, {kC, 0, 0, kC, 0, 0}, kFontInfoSizesFromMatrix, 20, 10, 450, 2.4576f},
    {"factor 1 and no rotation change nothing", {kC, 0, 0, kC, 5, 6}, 0, 30, 1000, 0, 1.0f, false, 0,
     {kC, 0, 0, kC, 5, 6}, 0, 30, 1000, 0, 3.6f},
    {"no height takes the em height", {kC, 0, 0, kC, 0, 0}, kFontInfoScales, 0, 1000, 450, 1.0f, false, 0,
     {kC, 0, 0, kC, 0, 0}, kFontInfoScales, 2048, 0, 0, 245.76f},
    {"a factor scales all six values", {kC, 0, 0, kC, 5, 6}, kFontInfoTranslateOnly, 0, 1000, 0, 2.0f, false, 0,
     {2 * kC, 0, 0, 2 * kC, 10, 12}, kFontInfoTranslateOnly | kFontInfoScales | kGeneral, 41, 20, 0, 4.9152f},
    {"an other transform loses its bit without matrix sizes", {kC, 0, 0, kC, 0, 0}, kFontInfoOtherTransform, 30, 1000,
     0, 2.0f, false, 0, {2 * kC, 0, 0, 2 * kC, 0, 0}, kFontInfoScales, 30, 1000, 0, 3.6f},
    {"rotation 2 turns left", {kC, 0, 0, kC, 0, 0}, kGeneral, 0, 1000, 0, 1.0f, true, 2,
     {0, -kC, kC, -0.0f, 0, 0}, kGeneral | kFontInfoScales, 20, 10, 900, 2.4576f},
    {"rotation 1 turns right", {kC, 0, 0, kC, 0, 0}, kGeneral, 0, 1000, 0, 1.0f, true, 1,
     {-0.0f, kC, -kC, 0, 0, 0}, kGeneral | kFontInfoScales, 20, 10, -900, 2.4576f},
    {"other orientations do not turn", {kC, 0, 0, kC, 0, 0}, kGeneral, 0, 1000, 0, 1.0f, true, 0,
     {kC, 0, 0, kC, 0, 0}, kGeneral | kFontInfoScales, 20, 10, 0, 2.4576f},
};

// Each row runs on a fresh font, because Scale rewrites the transform, flags, sizes and angles in
// place and a second call would start from the changed values.
TEST(ObjFont, ScaleWorksOutSizesAndAngles) {
  for (const ScaleCase& c : kScaleCases) {
    SCOPED_TRACE(c.name);
    CObjFont font(nullptr);
    FontInfo* info = font.GetFontInfo();
    std::copy(c.transform.begin(), c.transform.end(), info->transform);
    info->flags = c.flags;
    info->emHeight = 2048;
    info->averageWidth = 1000;
    info->height = c.height;
    info->width = c.width;
    info->escapement = info->orientation = c.escapement;
    font.Scale(600, c.factor, c.rotate, c.orientation);
    // This comparison takes 0 and -0 as equal, so the -0.0f entries of the rotated rows do not pin
    // the sign of a zero.
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(info->transform[i], c.transformAfter[i]) << i;
    EXPECT_EQ(info->flags, c.flagsAfter);
    EXPECT_EQ(info->height, c.heightAfter);
    EXPECT_EQ(info->width, c.widthAfter);
    EXPECT_EQ(info->escapement, c.escapementAfter);
    // Scale must keep the two angles equal. The quarter-turn matrix, for example, gives -900 in
    // both.
    EXPECT_EQ(info->orientation, c.escapementAfter);
    EXPECT_NEAR(info->pointSize, c.pointSize, 1e-4);
  }
}

// Sizes beyond their type's range must saturate. 3e38 * 2048 is about 6e41, past both INT32_MAX
// and FLT_MAX (about 3.4e38), and converting such a value to an integer would be undefined
// behaviour.
TEST(ObjFont, ABrokenMatrixGivesBoundedSizes) {
  CObjFont font(nullptr);
  FontInfo* info = font.GetFontInfo();
  const float m[6] = {3e38f, 0, 0, 3e38f, 0, 0};
  std::copy(m, m + 6, info->transform);
  info->flags = kGeneral;
  info->emHeight = 2048;
  info->width = 1000;
  font.Scale(600, 1.0f, false, 0);
  EXPECT_EQ(info->height, INT32_MAX);
  EXPECT_EQ(info->width, INT32_MAX);
  EXPECT_EQ(info->pointSize, FLT_MAX);
}

LOGFONTW LogFontOf(HFONT font) {
  LOGFONTW log{};
  // An ASSERT cannot be used in a function that returns a value. If the read fails, the test is
  // marked failed and goes on with a zeroed LOGFONTW.
  EXPECT_EQ(GetObjectW(font, sizeof(log), &log), int(sizeof(log)));
  return log;
}

// A font as the font-record handler leaves it, before the GDI font is made.
void Describe(CObjFont& font, uint32_t flags, uint8_t charset = ANSI_CHARSET) {
  FontInfo* info = font.GetFontInfo();
  info->flags = flags;
  info->height = 40;
  info->width = 17;
  // 900 tenths of a degree is a quarter turn.
  info->escapement = 900;
  info->orientation = 900;
  info->weight = FW_NORMAL;
  info->charset = charset;
  info->pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  font.SetFaceName(u"Liberation Sans");
}

// Both ways of giving a height are covered: GDI reads a negative lfHeight as character height and
// a positive one as cell height, so kFontInfoCellHeight decides the sign of the 40.
TEST(ObjFont, GetHandleMakesTheGdiFontOnceFromTheDescription) {
  CObjFont font(nullptr);
  Describe(font, kFontInfoWideCreate | kFontInfoSimulatedItalic | kFontInfoUnderline | kFontInfoSimulatedBold);
  HFONT handle = font.GetHandle();
  ASSERT_NE(handle, nullptr);
  // The handle is cached, so the description has to be complete before the first GetHandle call.
  EXPECT_EQ(font.GetHandle(), handle);
  const LOGFONTW log = LogFontOf(handle);
  EXPECT_EQ(log.lfHeight, -40) << "a character height goes to GDI negative";
  EXPECT_EQ(log.lfWidth, 17);
  EXPECT_EQ(log.lfEscapement, 900);
  EXPECT_EQ(log.lfOrientation, 900);
  // Simulated bold raises only the weight passed to GDI. The FontInfo still says FW_NORMAL
  // afterwards, unlike the italic bit, which is written back.
  EXPECT_EQ(log.lfWeight, 600);
  EXPECT_EQ(log.lfItalic, 1);
  EXPECT_EQ(log.lfUnderline, 1);
  EXPECT_EQ(log.lfStrikeOut, 0);
  EXPECT_EQ(log.lfOutPrecision, OUT_TT_PRECIS);
  EXPECT_EQ(log.lfClipPrecision, CLIP_EMBEDDED);
  EXPECT_EQ(log.lfQuality, PROOF_QUALITY);
  EXPECT_EQ(log.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(std::u16string(log.lfFaceName), u"Liberation Sans");
  EXPECT_TRUE(font.GetFontInfo()->flags & kFontInfoItalic) << "simulated italic leaves the italic bit set";
  EXPECT_EQ(font.GetFontInfo()->weight, FW_NORMAL);

  CObjFont cell(nullptr);
  Describe(cell, kFontInfoWideCreate | kFontInfoCellHeight | kFontInfoStrikeOut);
  const LOGFONTW cellLog = LogFontOf(cell.GetHandle());
  EXPECT_EQ(cellLog.lfHeight, 40);
  EXPECT_EQ(cellLog.lfItalic, 0);
  EXPECT_EQ(cellLog.lfStrikeOut, 1);
  EXPECT_EQ(cellLog.lfWeight, FW_NORMAL);
}

// Both cases yield a null handle, so a caller has to expect null from GetHandle for a font that
// was never scaled or that belongs to the device.
TEST(ObjFont, NoGdiFontWithoutHeightOrForADeviceFont) {
  CObjFont unscaled(nullptr);
  Describe(unscaled, kFontInfoWideCreate);
  unscaled.GetFontInfo()->height = 0;
  EXPECT_EQ(unscaled.GetHandle(), nullptr);
  CObjFont device(nullptr);
  Describe(device, kFontInfoWideCreate | kFontInfoDevice);
  EXPECT_EQ(device.GetHandle(), nullptr);
}

// Leaving out kFontInfoWideCreate selects the narrow path. The Shift-JIS case shows that the
// charset is replaced for particular values and otherwise passed through.
TEST(ObjFont, TheNarrowPathTakesLowBytesAndAnsiForCyrillicAndOem) {
  const struct {
    uint8_t charset, made;
  } cases[] = {{RUSSIAN_CHARSET, ANSI_CHARSET}, {OEM_CHARSET, ANSI_CHARSET}, {SHIFTJIS_CHARSET, SHIFTJIS_CHARSET}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.charset));
    CObjFont font(nullptr);
    Describe(font, 0, c.charset);
    // U+0169 keeps its low byte 0x69, 'i'.
    font.SetFaceName(u"Ar\u0169al");
    HFONT handle = font.GetHandle();
    ASSERT_NE(handle, nullptr);
    LOGFONTA log{};
    ASSERT_EQ(GetObjectA(handle, sizeof(log), &log), int(sizeof(log)));
    EXPECT_EQ(log.lfCharSet, c.made);
    EXPECT_EQ(font.GetFontInfo()->charset, c.made) << "the font info keeps the change";
    EXPECT_STREQ(log.lfFaceName, "Arial");
  }

  // A face longer than the narrow buffer is cut, not written past it.
  CObjFont longName(nullptr);
  // The narrow LOGFONTA face holds 32 characters including the terminator, so 200 characters are
  // far past its end.
  Describe(longName, 0);
  longName.SetFaceName(std::u16string(200, u'x').c_str());
  EXPECT_NE(longName.GetHandle(), nullptr);
}

TEST(ObjFont, NameSettersKeepTheirOwnCopies) {
  CObjFont font(nullptr);
  char16_t name[] = u"Face";
  font.SetFaceName(name);
  font.SetFamilyName(u"Family");
  font.SetStyleName(u"Bold");
  font.SetUniqueName(u"Unique");
  // Changing the caller's buffer after the call would turn the face name into "Xace" if the font
  // had kept the pointer.
  name[0] = u'X';
  const FontInfo* info = font.GetFontInfo();
  EXPECT_EQ(std::u16string(info->faceName), u"Face");
  EXPECT_EQ(std::u16string(info->familyName), u"Family");
  EXPECT_EQ(std::u16string(info->styleName), u"Bold");
  EXPECT_EQ(std::u16string(info->uniqueName), u"Unique");
  font.SetFamilyName(u"Other");
  EXPECT_EQ(std::u16string(info->familyName), u"Other");
  // Null is a valid argument and clears the name, so readers of FontInfo must allow for a null
  // styleName.
  font.SetStyleName(nullptr);
  EXPECT_EQ(info->styleName, nullptr);
}

// The font manager selects the font into the printer data's memory DC; the font object
// gives the DC its previous font back before it deletes its own.
TEST(ObjFont, TheFontManagerIsBoundAndTheDcReleasedOnDestruction) {
  // Declared before the font is made and destroyed after it is deleted, because the font's
  // destructor still needs the memory DC.
  fonttest::JobPrinterData printerData;
  HDC dc = printerData.GetMemoryDC();
  ASSERT_NE(dc, nullptr);
  HGDIOBJ initial = GetCurrentObject(dc, OBJ_FONT);
  auto* font = new CObjFont(&printerData);
  Describe(*font, kFontInfoWideCreate | kFontInfoTrueType);
  CApiFontManager* manager = font->GetFontManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(font->GetFontManager(), manager);
  // Asking for metrics gets the font selected into the DC, which the check on the current object
  // below relies on.
  ASSERT_NE(manager->GetTextMetricsWide(), nullptr);
  HFONT handle = font->GetHandle();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), handle);
  // GDI objects must not be deleted while selected into a DC, so the destructor has to put the
  // initial font back first.
  delete font;
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), initial);
  // GetObjectType returns 0 for a handle that is no longer valid. The old value is used only for
  // this query.
  EXPECT_EQ(GetObjectType(handle), 0u) << "the GDI font is deleted";
}

}  // namespace
