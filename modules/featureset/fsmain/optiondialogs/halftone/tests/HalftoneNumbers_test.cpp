// The halftone screen dialog's numbers: typed texts, up-down steps and the stored tenths.
#include <gtest/gtest.h>

#include "optiondialogs/halftone/HalftoneNumbers.h"

namespace {

namespace hn = halftonenumbers;
using K = hn::TextKind;

// A text that could still grow into a number is incomplete rather than wrong, so the empty text
// and "." pass as unfinished typing. The angle flag decides about the sign: "-" is incomplete for
// an angle and not a number for a frequency.
TEST(HalftoneNumbers, TypedTextsAreNumbersNotYetOrNot) {
  struct Row {
    const char* text;
    bool angle;
    K kind;
  } rows[] = {
      {"", false, K::kIncomplete},   {"7", false, K::kNumber},     {".", false, K::kIncomplete},
      {"-", true, K::kIncomplete},   {"-", false, K::kNotANumber}, {"a", true, K::kNotANumber},
      {"65.3", false, K::kNumber},   {"12.3.", false, K::kNotANumber}, {"-12.5", true, K::kNumber},
      {"-12.5", false, K::kNotANumber}, {"1-2", true, K::kNotANumber}, {"12a", false, K::kNotANumber},
      {".5", false, K::kNumber},
  };
  for (const Row& row : rows) EXPECT_EQ(hn::CheckNumberText(row.text, row.angle), row.kind) << row.text << " " << row.angle;
}

// The delta counts tenths. A delta of 1 or -1 keeps the tenths (65.3 to 65.4), while 5 and 10 do
// not simply add: 65.3 by 5 ends at 66.0, not 65.8.
TEST(HalftoneNumbers, StepsOfATenthMoveByATenthLargerStepsRound) {
  struct Row {
    double value;
    int delta;
    double after;
  } rows[] = {
      {65.3, 1, 65.4}, {65.3, -1, 65.2}, {65.3, 5, 66.0},  {65.0, 5, 65.5}, {65.5, 5, 66.0},
      {65.2, 5, 66.0}, {65.3, 10, 66.0}, {65.0, 10, 66.0}, {-90.3, -5, -91.0}, {-0.5, -10, -2.0},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(hn::Step(row.value, row.delta), row.after, 1e-9) << row.value << " by " << row.delta;
}

TEST(HalftoneNumbers, ValuesAreStoredInTenthsAnglesFromZeroTo3599) {
  EXPECT_EQ(hn::TenthsOfFrequency(65.3), 653);
  EXPECT_EQ(hn::TenthsOfFrequency(2.0), 20);
  EXPECT_EQ(hn::TenthsOfFrequency(999.9), 9999);
  EXPECT_DOUBLE_EQ(hn::FrequencyOfTenths(653), 65.3);
  struct Row {
    double degrees;
    uint16_t tenths;
  } angles[] = {{-90.0, 2700}, {-0.1, 3599}, {-180.0, 1800}, {180.0, 1800}, {45.0, 450}, {0.0, 0}};
  // Negative angles wrap by 3600 tenths: -0.1 is -1 + 3600 = 3599. Back again, 1801 reads as
  // -179.9 but 1800 as 180.0, so -180.0 returns as 180.0.
  for (const Row& row : angles) EXPECT_EQ(hn::TenthsOfAngle(row.degrees), row.tenths) << row.degrees;
  EXPECT_DOUBLE_EQ(hn::AngleOfTenths(2700), -90.0);
  EXPECT_DOUBLE_EQ(hn::AngleOfTenths(1800), 180.0);
  EXPECT_DOUBLE_EQ(hn::AngleOfTenths(1801), -179.9);
  EXPECT_EQ(hn::Format(-90.0), "-90.0");
}

}  // namespace
