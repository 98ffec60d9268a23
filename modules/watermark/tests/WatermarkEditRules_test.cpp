// The properties dialog's number rules and the page's language choices as tables: arrow steps
// and their rounding, the spacing's display units, typed numbers, the move and turn drags, the
// panel forms and access letters by language, the preview's grid and diagonal, and the font
// list's character sets and localized faces.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dialog/EditRules.h"
#include "dialog/WatermarkPropertiesDlg.h"
#include "preview/DrawPreview.h"
#include "tab/TabLanguage.h"

namespace {

TEST(WatermarkEditRules, ArrowStepsRoundAwayFromTheOddValue) {
  struct Row {
    int value, step;
    bool offset;
    int expected;
  };
  const Row rows[] = {
      {23, 5, false, 30},   // 28, rounded
      {25, 5, false, 30},   // a multiple of 5 after the step stays
      {20, 5, false, 25},   // 25 stays
      {-17, -5, true, -20}, // -22, rounded
      {-20, -5, true, -25}, // -25 stays for an offset
      {-20, -5, false, -30},// but is rounded for the size and angle (-25: halves away from zero)
      {23, 20, false, 40},  // 43, rounded
      {23, 1, false, 24},   // single steps never round
      {23, -1, false, 22},
  };
  for (const Row& r : rows)
    EXPECT_EQ(wmedit::ArrowStep(r.value, r.step, r.offset), r.expected) << r.value << " step " << r.step;
}

TEST(WatermarkEditRules, SpacingShowsTenthsOfAnInchWithInchUnits) {
  EXPECT_EQ(wmedit::SpacingShown(508, true), 200);
  EXPECT_EQ(wmedit::SpacingShown(25, true), 10);
  EXPECT_EQ(wmedit::SpacingShown(26, true), 10);
  EXPECT_EQ(wmedit::SpacingStored(10, true), 25);
  EXPECT_EQ(wmedit::SpacingShown(26, false), 26);
  EXPECT_EQ(wmedit::SpacingStored(26, false), 26);
}

TEST(WatermarkEditRules, TypedNumbers) {
  struct Row {
    std::u16string text;
    bool number;
    int value;
  };
  const Row rows[] = {{u"-", true, 0}, {u"12.5", true, 12}, {u"-40", true, -40}, {u"4-", false, 4},
                      {u"1.2.3", false, 1}, {u"a", false, 0}, {u"301", true, 301}};
  for (const Row& r : rows) {
    EXPECT_EQ(wmedit::IsNumberText(r.text), r.number) << std::string(r.text.begin(), r.text.end());
    EXPECT_EQ(wmedit::LeadingInteger(r.text), r.value) << std::string(r.text.begin(), r.text.end());
  }
}

TEST(WatermarkEditRules, MoveDragsStayWithinTheOffsetBounds) {
  // A cell 200 pixels wide: 50 pixels right of an x offset of 10 gives 35.
  const auto moved = wmedit::MovedOffsets(50, 0, 200, 300, 10, 0);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->x, 35);
  EXPECT_EQ(moved->y, 0);
  EXPECT_FALSE(wmedit::MovedOffsets(300, 0, 200, 300, 10, 0)) << "past 150 nothing is stored";
  EXPECT_FALSE(wmedit::MovedOffsets(0, -500, 200, 300, 0, 0));
  const auto noCell = wmedit::MovedOffsets(50, 50, 0, 0, 7, -3);
  ASSERT_TRUE(noCell);
  EXPECT_EQ(noCell->x, 7);
  EXPECT_EQ(noCell->y, -3);
}

TEST(WatermarkEditRules, TurnDragsWrapIntoTheFullCircle) {
  const POINT c{100, 100};
  // From the right of the centre to below it: the angle falls by 90 (screen y grows down).
  EXPECT_EQ(wmedit::TurnedAngle(c, {150, 100}, {100, 150}, 45), 315);
  EXPECT_EQ(wmedit::TurnedAngle(c, {150, 100}, {100, 50}, 300), 30);
  EXPECT_EQ(wmedit::TurnedAngle(c, {150, 100}, {150, 100}, 360), 360) << "360 itself stays";
  EXPECT_EQ(wmedit::PointAngle(c, c, 17), 17);
  EXPECT_EQ(wmedit::PointAngle(c, {50, 100}, 0), 180);
}

TEST(WatermarkTabLanguage, FormsByLanguage) {
  struct Row {
    uint16_t language;
    bool vista;
    uint16_t templateId;
    uint32_t codePage;
    int points;
    std::u16string face;
  };
  const Row rows[] = {
      {0x0409, true, 11099, 1252, 8, u"Segoe UI"},   {0x0409, false, 237, 1252, 8, u"Microsoft Sans Serif"},
      {0x0407, true, 11099, 1252, 8, u"Segoe UI"},   {0x0C0C, true, 237, 1252, 8, u"Microsoft Sans Serif"},
      {0x0816, true, 237, 1252, 8, u"Microsoft Sans Serif"}, {0x040D, true, 229, 1255, 8, u"Microsoft Sans Serif"},
      {0x0401, true, 229, 1256, 8, u"Microsoft Sans Serif"}, {0x0411, true, 236, 932, 9, u"Ms UI Gothic"},
      {0x0412, true, 240, 949, 9, u"Gulim"},         {0x0804, true, 238, 936, 9, u"Simsun"},
      {0x0404, true, 239, 950, 9, u"PMingliu"},      {0x041B, true, 237, 852, 8, u"Microsoft Sans Serif"},
      {0x0405, true, 11099, 1250, 8, u"Microsoft Sans Serif"}, {0x0406, true, 237, 1252, 8, u"Microsoft Sans Serif"},
      {0x0436, true, 237, 0, 8, u"Microsoft Sans Serif"},
  };
  for (const Row& r : rows) {
    const wmlanguage::PanelForm f = wmlanguage::FormFor(r.language, r.vista);
    SCOPED_TRACE(r.language);
    EXPECT_EQ(f.templateId, r.templateId);
    EXPECT_EQ(f.codePage, r.codePage);
    EXPECT_EQ(f.points, r.points);
    EXPECT_EQ(std::u16string(f.face), r.face);
  }
}

TEST(WatermarkTabLanguage, AccessLetters) {
  struct Row {
    uint16_t language;
    const char* letters;
  };
  const Row rows[] = {{0x0409, "ADE"}, {0x0407, "HLB"}, {0x0416, "AXE"}, {0x0816, "ALE"},
                      {0x0411, "ADE"}, {0x0419, "LEB"}, {0x0427, "PTS"}};
  for (const Row& r : rows) {
    const wmlanguage::AccessLetters l = wmlanguage::LettersFor(r.language);
    EXPECT_EQ(std::string({l.add, l.remove, l.edit}), r.letters) << r.language;
  }
}

TEST(WatermarkPreview, GridAndDiagonal) {
  EXPECT_EQ(CDrawPreview::DiagonalAngle(2100, 2970), 55);
  const CDrawPreview::Grid two = CDrawPreview::GridFor(2, false);
  EXPECT_EQ(two.columns, 2);
  EXPECT_EQ(two.rows, 1);
  EXPECT_TRUE(two.turned);
  const CDrawPreview::Grid six = CDrawPreview::GridFor(6, true);
  EXPECT_EQ(six.columns, 2);
  EXPECT_EQ(six.rows, 3);
  const CDrawPreview::Grid other = CDrawPreview::GridFor(3, false);
  EXPECT_EQ(other.columns * other.rows, 1);
}

// The font list's first enumeration takes the character set of the system's code page; the
// four East Asian default faces are found by their localized names in their own language only,
// the face written exactly.
TEST(WatermarkFontList, CharacterSetsAndLocalizedFaces) {
  const std::pair<UINT, BYTE> sets[] = {{932, SHIFTJIS_CHARSET}, {1255, HEBREW_CHARSET}, {1252, ANSI_CHARSET},
                                        {874, THAI_CHARSET},     {1251, DEFAULT_CHARSET}, {1361, JOHAB_CHARSET}};
  for (const auto& [codePage, set] : sets)
    EXPECT_EQ(CWatermarkPropertiesDlg::CodePageToCharset(codePage), set) << codePage;
  struct Row {
    uint16_t code;
    const char* face;
    uint16_t string;
  } rows[] = {{17, "MS PGothic", 1885}, {17, "ms pgothic", 0}, {9, "MS PGothic", 0}, {18, "Gulim", 1888},
              {192, "SimSun", 1886},    {193, "MingLiU", 1887}, {193, "SimSun", 0},    {17, nullptr, 0}};
  for (const Row& row : rows)
    EXPECT_EQ(CWatermarkPropertiesDlg::LocalizedFaceString(row.code, row.face), row.string)
        << row.code << " " << (row.face ? row.face : "(none)");
}

}  // namespace
