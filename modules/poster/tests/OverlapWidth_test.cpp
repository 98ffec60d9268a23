// The overlap width as the advanced poster dialog shows, reads and stores it.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/OverlapWidth.h"

namespace ow = overlapwidth;

namespace {

// Follows a width through a dialog that is opened and closed with OK, nothing typed: ToShown turns
// thousandths of an inch into hundredths of an inch or tenths of a millimetre, and ToStored turns
// them back.
TEST(OverlapWidth, StoredWidthsAreShownInTheUnitAndStoredBackOnOk) {
  struct Row {
    uint32_t stored;
    ow::Unit unit;
    const char* shown;
    uint32_t afterOk;
  };
  // The round trip is not exact. 125 becomes 13 hundredths and returns as 130; 5000 is limited to
  // 304 tenths of a millimetre and returns as 1196; 98 becomes 25 tenths and returns as 98.
  const Row rows[] = {
      {1000, ow::Unit::kInches, "01.00", 1000},      {1000, ow::Unit::kMillimetres, "025.4", 1000},
      {125, ow::Unit::kInches, "00.13", 130},         {0, ow::Unit::kMillimetres, "000.0", 0},
      {5000, ow::Unit::kInches, "01.20", 1200},       {5000, ow::Unit::kMillimetres, "030.4", 1196},
      {50, ow::Unit::kInches, "00.05", 50},           {98, ow::Unit::kMillimetres, "002.5", 98},
  };
  for (const Row& row : rows) {
    const int32_t shown = ow::ToShown(row.stored, row.unit);
    EXPECT_EQ(ow::Format(shown, row.unit), row.shown) << row.stored;
    EXPECT_EQ(ow::ToStored(shown, row.unit), row.afterOk) << row.stored;
  }
}

TEST(OverlapWidth, TheUnitFollowsTheUsersChoiceOrTheLanguage) {
  // With false first, the choice is ignored and the language decides: 1033 gives inches, 2057
  // millimetres. With true first, the choice decides: 0 gives inches even for 1031.
  EXPECT_EQ(ow::ChooseUnit(false, 2, 1033), ow::Unit::kInches);
  EXPECT_EQ(ow::ChooseUnit(false, 0, 2057), ow::Unit::kMillimetres) << "English elsewhere";
  EXPECT_EQ(ow::ChooseUnit(true, 0, 1031), ow::Unit::kInches);
  EXPECT_EQ(ow::ChooseUnit(true, 7, 1033), ow::Unit::kMillimetres) << "any other unit";
}

TEST(OverlapWidth, TypedTextIsReadAsAWidthWithinTheRange) {
  struct Row {
    const char* text;
    ow::Unit unit;
    bool typing;
    bool comma;
    ow::Parse result;
    int32_t width;  // -1: unchanged
  };
  using P = ow::Parse;
  constexpr auto in = ow::Unit::kInches, mm = ow::Unit::kMillimetres;
  // Unfinished text such as "" or "." is kIncomplete while typing, but "" is kInvalid once typing
  // is over. A number outside the range is kInvalid and still yields the nearest limit: "1.21"
  // gives 120, "-1" gives 0. Surplus digits are cut, not rounded, so "0.125" gives 12.
  const Row rows[] = {
      {"", in, true, false, P::kIncomplete, -1},   {"", in, false, false, P::kInvalid, -1},
      {".", in, true, false, P::kIncomplete, -1},  {"-", in, false, false, P::kInvalid, -1},
      {"x", in, true, false, P::kInvalid, -1},     {"-.", in, true, false, P::kIncomplete, -1},
      {"-x", in, true, false, P::kInvalid, -1},    {"1.2", in, true, false, P::kValid, 120},
      {"0.125", in, true, false, P::kValid, 12},   {"1", in, true, false, P::kValid, 100},
      {"1.21", in, true, false, P::kInvalid, 120}, {"-1", in, true, false, P::kInvalid, 0},
      {"1.2.", in, true, false, P::kInvalid, -1},  {"1,2", in, true, false, P::kInvalid, -1},
      {"1,2", in, true, true, P::kValid, 120},     {"25.4", mm, false, false, P::kValid, 254},
      {"30.5", mm, false, false, P::kInvalid, 304}, {"030.4", mm, true, false, P::kValid, 304},
      {"1 2", in, true, false, P::kInvalid, -1},
  };
  for (const Row& row : rows) {
    // Reset for each row, so that a Read which leaves the width alone can be told from one that
    // writes 0.
    int32_t width = -1;
    EXPECT_EQ(ow::Read(row.text, row.unit, row.typing, row.comma, &width), row.result) << '"' << row.text << '"';
    EXPECT_EQ(width, row.width) << '"' << row.text << '"';
  }
  EXPECT_TRUE(ow::UsesDecimalComma(0x407));
  EXPECT_FALSE(ow::UsesDecimalComma(0x409));
}

}  // namespace
