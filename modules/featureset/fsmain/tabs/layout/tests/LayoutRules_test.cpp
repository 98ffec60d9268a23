// The Layout tab's window-free rules and the numbers of its two option dialogs, as tables: the
// scaling edit's filter keystroke by keystroke, the up-down step rule, the page orders each
// pages-per-sheet count offers, the poster size texts, centring, the key letters, and the gutter
// and overlap edits' parsing and display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "optiondialogs/advancedlayout/GutterNumbers.h"
#include "optiondialogs/poster/OverlapNumbers.h"
#include "tabs/layout/LayoutRules.h"

namespace {

using layoutrules::FilterScalingText;

// Each row is one call on the whole text as it stands after a keystroke, or on leaving the edit.
// "7" shows the difference: while typing it stays as it is, since "75" may follow, though 20 is
// already stored; on leaving it becomes "20%".
TEST(LayoutRules, ScalingEditFiltersEachKeystrokeAndCompletesOnLeaving) {
  struct Row {
    const char* text;
    bool leaving;
    // The value in force before the call. It shows through where the text holds no digits: typing
    // "x" keeps 100, and leaving an empty edit writes the earlier 150 back as "150%".
    int before;
    const char* shown;  // the edit's text afterwards
    // This tells a rewrite from text left alone, which the text by itself can't: "45%" on leaving
    // is written again although it does not change, while "150%" during typing is not touched.
    bool set;           // the edit was written
    int stored;
  };
  const Row rows[] = {
      {"7", false, 100, "7", false, 20},        // a digit stores the lowest value and waits
      {"x", false, 100, "", true, 100},         // anything else empties the edit
      {"7", true, 20, "20%", true, 20},         // leaving completes it with the sign
      {"999", false, 100, "500", true, 500},    // above the range: the highest value at once
      {"12a", false, 100, "12", true, 20},      // a letter is taken out
      {"12%3", false, 100, "12%", true, 20},    // a sign as the third of four cuts the rest
      {"150%", false, 100, "150%", false, 150}, // the sign as the last character stays
      {"150", false, 100, "150", false, 150},
      {"15", true, 150, "20%", true, 20},       // two digits below the range on leaving
      {"45", true, 150, "45%", true, 45},
      {"45%", true, 150, "45%", true, 45},
      {"1234", true, 150, "500%", true, 500},   // four digits: committed and clamped
      {"250%", true, 150, "250%", true, 250},
      {"", true, 150, "150%", true, 150},       // an empty edit keeps the last value
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.leaving ? " leaving" : " typed"));
    const layoutrules::ScalingEdit r = FilterScalingText(row.text, row.leaving, row.before, 20, 500);
    EXPECT_EQ(r.text, row.shown);
    EXPECT_EQ(r.textSet, row.set);
    EXPECT_EQ(r.scaling, row.stored);
  }
}

// The sum goes to the nearest ten: 123 + 5 = 128 gives 130, 123 + 20 = 143 gives 140, 103 - 20 =
// 83 gives 80. A delta of 1 stays exact, and a step of 5 from a multiple of ten keeps its five, so
// 100 gives 105 but 103 gives 110.
TEST(LayoutRules, UpDownStepsRoundToTensExceptSingleAndFiveSteps) {
  struct Row {
    int value, delta, expected;
  };
  for (const Row& row : {Row{103, 5, 110}, Row{100, 5, 105}, Row{120, 5, 125}, Row{123, 5, 130}, Row{123, 20, 140},
                         Row{123, 1, 124}, Row{123, -1, 122}, Row{125, -5, 120}, Row{103, -20, 80}, Row{100, 10, 110}})
    EXPECT_EQ(layoutrules::StepValue(row.value, row.delta), row.expected) << row.value << " + " << row.delta;
}

// The position in the returned list matters as well as the codes. With 4 pages, entry 3 is code 6,
// the value LayoutSheet finds stored after selecting that entry. The flag changes the result for 2
// pages, 0 and 1 against 2 and 3, and 12 leads each list.
TEST(LayoutRules, PageOrdersByPagesPerSheetAndOrientation) {
  using V = std::vector<uint16_t>;
  EXPECT_EQ(layoutrules::OfferedPageOrders(1, true), V({12}));
  EXPECT_EQ(layoutrules::OfferedPageOrders(2, true), V({12, 0, 1}));
  EXPECT_EQ(layoutrules::OfferedPageOrders(2, false), V({12, 2, 3}));
  EXPECT_EQ(layoutrules::OfferedPageOrders(4, true), V({12, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(layoutrules::OfferedPageOrders(25, false), V({12, 4, 5, 6, 7, 8, 9, 10, 11}));
  // The counts that are not rotated are the squares, whose n by n grid keeps the proportions of
  // the sheet; 2, 6 and 12 have no such grid.
  for (int pages : {2, 6, 12}) EXPECT_TRUE(layoutrules::NupRotated(pages));
  for (int pages : {1, 4, 9, 16, 25}) EXPECT_FALSE(layoutrules::NupRotated(pages));
}

TEST(LayoutRules, PosterSizeTextsCentringAndKeyLetters) {
  // The sizes are tenths of a millimetre turned into inches: 2159 * 2 / 254 = 17.00. The first
  // flag after the unit selects the decimal comma.
  EXPECT_EQ(layoutrules::PosterSizeText(2, 2159 * 2 / 254.0, 2794 * 2 / 254.0, "in.", false, false),
            "2 x 2 (17.00 x 22.00 in.)");
  EXPECT_EQ(layoutrules::PosterSizeText(2, 431.8, 558.8, "mm", true, false), "2 x 2 (431,80 x 558,80 mm)");
  // The last flag selects another form: the tile count 3 * 3 = 9 replaces "3 x 3", and the sizes
  // are cut to whole units, so 890.99 shows as 890 and not 891.
  EXPECT_EQ(layoutrules::PosterSizeText(3, 890.99, 1260, "mm", false, true), "9 - 890 x 1260 mm");

  // Each offset is half of what the scale, the third argument, leaves of that direction's fit
  // percent. For 80, 100 and 80, x is (80 - 80) / 2 = 0 and y is (100 - 80) / 2 = 10.
  const layoutrules::Centring same = layoutrules::CentringOffsets(100, 100, 100);
  EXPECT_EQ(same.x, 0.0f);
  EXPECT_EQ(same.y, 0.0f);
  const layoutrules::Centring wide = layoutrules::CentringOffsets(80, 100, 80);
  EXPECT_EQ(wide.x, 0.0f);
  EXPECT_FLOAT_EQ(wide.y, 10.0f);
  const layoutrules::Centring tall = layoutrules::CentringOffsets(100, 50, 50);
  EXPECT_FLOAT_EQ(tall.x, 25.0f);
  EXPECT_EQ(tall.y, 0.0f);

  struct Keys {
    uint16_t language;
    char advanced, poster, reset;
  };
  // The letters depend on the full language id: 0x0C0C and 0x040C share the primary language 0x0C
  // but expect different letters. A 0 in the last field means there is no letter for the reset
  // button.
  for (const Keys& k : {Keys{0x0409, 'U', 'O', 'R'}, Keys{0x0407, 'B', 'S', 'W'}, Keys{0x0C0C, 'B', 'P', 'U'},
                        Keys{0x040C, 'M', 'R', 'U'}, Keys{0x0406, 'B', 'P', 0}, Keys{0x0427, 'M', 'N', 0}}) {
    const layoutrules::KeyLetters letters = layoutrules::ButtonKeyLetters(k.language);
    EXPECT_EQ(letters.advanced, k.advanced) << k.language;
    EXPECT_EQ(letters.poster, k.poster) << k.language;
    EXPECT_EQ(letters.reset, k.reset) << k.language;
  }
}

TEST(LayoutRules, TheListsDropWiderForTheLongerTextsOfSomeLanguages) {
  struct Row {
    uint16_t language;
    bool second, vista;
    // Widths for the dropped-down lists, where 0 leaves a list as wide as it is. LayoutSheet
    // measures both cases on the page order list: 210 in Greek and the list's own width in
    // English.
    int order, format;
  };
  // Language alone does not decide the widths. For 0x0408 the order list goes from 210 to 250 with
  // the second flag, and for 0x040A the format list goes from 200 to 0 without the vista flag, so
  // a change to one entry has to be checked under both flags.
  const Row rows[] = {
      {0x0409, true, true, 0, 0},      {0x0407, false, true, 0, 0},     {0x0407, true, false, 210, 0},
      {0x0405, true, true, 210, 200},  {0x0816, false, false, 0, 0},    {0x0408, false, false, 210, 180},
      {0x0408, true, false, 250, 180}, {0x0C0A, false, true, 180, 200}, {0x040A, true, true, 210, 200},
      {0x040A, true, false, 210, 0},   {0x040C, false, true, 180, 0},   {0x040C, true, false, 0, 0},
      {0x0418, false, true, 0, 190},   {0x040E, false, false, 0, 0},    {0x0412, false, false, 200, 0},
      {0x041F, true, false, 0, 200},   {0x042A, false, false, 0, 175},
  };
  for (const Row& r : rows) {
    const layoutrules::DropWidths w = layoutrules::ListDropWidths(r.language, r.second, r.vista);
    EXPECT_EQ(w.order, r.order) << std::hex << r.language << " second " << r.second << " vista " << r.vista;
    EXPECT_EQ(w.format, r.format) << std::hex << r.language << " second " << r.second << " vista " << r.vista;
  }
}

TEST(LayoutRules, CaptionsFitTheirTextsAndTheUnlockButtonRisesByLanguage) {
  struct Row {
    uint16_t language;
    bool fitted;
    // Pixels from the bottom edge of the page up to the top of the unlock button, as LayoutSheet
    // measures it with 33 in English. The smaller 29 therefore puts the button four pixels lower.
    int rise;
  };
  // Arabic, Hebrew and Farsi keep the template's widths; Japanese lowers the unlock button
  // (sub-languages do not count).
  const Row rows[] = {{0x0409, true, 33}, {0x0809, true, 33}, {0x0401, false, 33}, {0x040D, false, 33},
                      {0x0429, false, 33}, {0x0411, true, 29}, {0x0412, true, 33},  {0x042A, true, 33}};
  for (const Row& r : rows) {
    const layoutrules::CaptionPlacement p = layoutrules::CaptionPlacementFor(r.language);
    EXPECT_EQ(p.fitCheckBoxes, r.fitted) << std::hex << r.language;
    EXPECT_EQ(p.fitScalingLabel, r.fitted) << std::hex << r.language;
    EXPECT_EQ(p.unlockRise, r.rise) << std::hex << r.language;
  }
}

TEST(LayoutRules, FitPercentsAreTruncatedAndCustomInchesBecomeTenthsOfAMillimetre) {
  struct Row {
    int sh, sv, th, tv, h, v;
  };
  // A percent is target * 100 / source with the fraction dropped: 2100 * 100 / 2970 = 70.7 gives
  // 70, where rounding would give 71. The last row has a source width of 0, which must yield 100
  // instead of a division by zero.
  for (const Row& r : {Row{2100, 2970, 2970, 4200, 141, 141}, Row{2100, 2970, 1480, 2100, 70, 70},
                       Row{2100, 2970, 2100, 2970, 100, 100}, Row{2159, 2794, 2100, 2970, 97, 106},
                       Row{0, 2970, 2100, 2970, 100, 100}}) {
    const layoutrules::FitPercents fit = layoutrules::FitOf(r.sh, r.sv, r.th, r.tv);
    EXPECT_EQ(fit.horizontal, r.h) << r.sh << " -> " << r.th;
    EXPECT_EQ(fit.vertical, r.v) << r.sv << " -> " << r.tv;
    // The smaller percent is the one at which both directions fit: for 2159 x 2794 onto 2100 x
    // 2970 that is 97, since 106 would run over the width.
    EXPECT_EQ(fit.Smaller(), std::min(r.h, r.v));
  }
  // With unit 0 the input is thousandths of an inch: 8500 * 254 / 1000 = 2159. With unit 2, the
  // value LayoutSheet writes for millimetres, it is already in tenths and passes unchanged.
  EXPECT_EQ(layoutrules::CustomTenths(8500, 0), 2159);
  EXPECT_EQ(layoutrules::CustomTenths(11000, 0), 2794);
  EXPECT_EQ(layoutrules::CustomTenths(2970, 2), 2970);
}

using gutternumbers::Outcome;

// The same text can change its outcome with the leaving flag: "12." waits for a decimal while
// typing and counts as 12.0 on leaving, and an empty text turns from incomplete to invalid. Both
// limits belong to the range, so "1" in inches is accepted as 100 and not clamped.
TEST(GutterNumbers, ShapesInMillimetresAndInches) {
  struct Row {
    const char* text;
    bool mm, comma, leaving;
    Outcome outcome;
    int value;
  };
  // Millimetres: tenths in 50..254; inches: hundredths in 20..100.
  const Row rows[] = {
      {"", true, false, false, Outcome::kIncomplete, 0},
      {"", true, false, true, Outcome::kInvalid, 0},
      {"1", true, false, false, Outcome::kIncomplete, 0},   // one character below the minimum waits
      {"1", true, false, true, Outcome::kClamped, 50},      // and shows the minimum on leaving
      {"12", true, false, false, Outcome::kAccepted, 120},
      {"12.", true, false, false, Outcome::kIncomplete, 0},
      {"12.", true, false, true, Outcome::kAccepted, 120},
      {"12.5", true, false, false, Outcome::kAccepted, 125},
      {"12,5", true, true, false, Outcome::kAccepted, 125},  // a comma where the language writes one
      {"12,5", true, false, false, Outcome::kInvalid, 0},
      {"2.25", true, false, false, Outcome::kInvalid, 0},    // two decimals of millimetres
      {"9.5", true, false, false, Outcome::kAccepted, 95},
      {".56", true, false, true, Outcome::kClamped, 50},     // 5 + 1 tenths, below the minimum
      {"30", true, false, false, Outcome::kClamped, 254},
      {"1.2.", true, false, false, Outcome::kInvalid, 0},
      {"1a", true, false, false, Outcome::kInvalid, 0},
      {".25", false, false, false, Outcome::kAccepted, 25},
      {"0.5", false, false, false, Outcome::kAccepted, 50},
      {"1.5", false, false, false, Outcome::kClamped, 100},
      {"0.35", false, false, false, Outcome::kAccepted, 35},
      {".255", false, false, false, Outcome::kAccepted, 26},
      {".", false, false, true, Outcome::kClamped, 20},
      {"1", false, false, false, Outcome::kAccepted, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.mm ? " mm" : " in") + (row.leaving ? " leaving" : " typed"));
    // The limits must be in the unit of the parsed value, tenths of a millimetre or hundredths of
    // an inch. "30" in millimetres is 300 tenths and comes back as 254.
    const gutternumbers::Parsed p =
        gutternumbers::Parse(row.text, row.mm, row.comma, row.leaving, row.mm ? 50 : 20, row.mm ? 254 : 100);
    EXPECT_EQ(p.outcome, row.outcome);
    // For the incomplete and invalid outcomes the 0 in the table is only a filler, and the value
    // is not compared.
    if (p.outcome == Outcome::kAccepted || p.outcome == Outcome::kClamped) {
      EXPECT_EQ(p.value, row.value);
    }
  }
  EXPECT_EQ(gutternumbers::Format(50, true, false), "5.0");
  EXPECT_EQ(gutternumbers::Format(254, true, true), "25,4");
  EXPECT_EQ(gutternumbers::Format(5, false, false), "0.05");
  EXPECT_EQ(gutternumbers::Format(100, false, false), "1.00");
  // Reading and display follow separate rules: 0x040C accepts a typed comma but its numbers are
  // shown with a point.
  EXPECT_TRUE(gutternumbers::TypesComma(0x040C));
  EXPECT_FALSE(gutternumbers::ShowsComma(0x040C));
  EXPECT_TRUE(gutternumbers::ShowsComma(0x0407));
}

// Decimals beyond the precision are cut here: ".125" inches gives 12 and "2.55" millimetres gives
// 25. The gutter parser differs, rounding ".255" inches up to 26 and refusing "2.25" millimetres.
// A minus sign may be typed, but with a lower limit of 0 "-3" is clamped to 0.
TEST(OverlapNumbers, SignDigitsAndSeparator) {
  struct Row {
    const char* text;
    bool mm, leaving;
    // Bare primary ids such as 9 and 7 stand beside the full id 0x0418, so UsesComma has to handle
    // both kinds. In a comma language the point is still accepted: "12.5" and "12,5" both give 125
    // for 7.
    uint16_t language;
    Outcome outcome;
    int value;
  };
  // Millimetres: tenths in 0..304; inches: hundredths in 0..120.
  const Row rows[] = {
      {"", true, false, 9, Outcome::kIncomplete, 0},
      {"-", true, false, 9, Outcome::kIncomplete, 0},
      {"-.", true, true, 9, Outcome::kInvalid, 0},
      {"x", true, false, 9, Outcome::kInvalid, 0},
      {"-3", true, false, 9, Outcome::kClamped, 0},
      {"2.55", true, false, 9, Outcome::kAccepted, 25},
      {".125", false, false, 9, Outcome::kAccepted, 12},
      {"12.5", true, false, 7, Outcome::kAccepted, 125},
      {"12,5", true, false, 7, Outcome::kAccepted, 125},
      {"12,5", true, false, 9, Outcome::kInvalid, 0},
      {"12,5", true, false, 0x0418, Outcome::kAccepted, 125},  // Romanian shows a comma, so it takes one
      {"40", true, false, 9, Outcome::kClamped, 304},
      {"1.2", false, false, 9, Outcome::kAccepted, 120},
      {"1.2.", false, false, 9, Outcome::kInvalid, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.mm ? " mm" : " in"));
    // Both upper limits describe about the same width: 1.20 inches is 30.48 millimetres, which is
    // 304 whole tenths.
    const overlapnumbers::Parsed p = overlapnumbers::Parse(row.text, row.mm, overlapnumbers::UsesComma(row.language),
                                                           row.leaving, 0, row.mm ? 304 : 120);
    EXPECT_EQ(p.outcome, row.outcome);
    if (p.outcome == Outcome::kAccepted || p.outcome == Outcome::kClamped) {
      EXPECT_EQ(p.value, row.value);
    }
  }
}

}  // namespace
