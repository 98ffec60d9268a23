// The Quick Print tab's profile list without windows: the list's font and the icon bar's
// picture growths by user-interface language, and the moves a drop of the selected profiles makes in the stored list.
#include <gtest/gtest.h>

#include <ostream>

#include "tabs/quickprint/QuickPrintProfileList.h"

namespace quickprint {
void PrintTo(const ProfileMove& move, std::ostream* out) { *out << move.name << " after '" << move.after << "'"; }
void PrintTo(const IconGrowth& g, std::ostream* out) { *out << g.controlId << " (" << g.dx << ", " << g.dy << ")"; }
}  // namespace quickprint

namespace {

using quickprint::ProfileMove;

TEST(QuickPrintProfileList, TheListFontByLanguage) {
  struct Row {
    uint16_t language;
    bool vista;
    const char* face;
    int charSet, points;
  };
  const Row rows[] = {
      {0x0409, true, "Segoe UI", 1, 8},      {0x0409, false, "Sans Serif", 1, 8},  {0x040C, true, "Segoe UI", 1, 8},
      {0x0C0C, true, "Sans Serif", 1, 8},    {0x0416, true, "Segoe UI", 1, 8},     {0x0816, true, "Sans Serif", 1, 8},
      {0x0411, true, "Ms UI Gothic", 128, 9}, {0x0412, true, "Gulim", 129, 9},     {0x040D, true, "Sans Serif", 177, 8},
      {0x0401, true, "Sans Serif", 178, 8},  {0x0419, true, "Sans Serif", 204, 8}, {0x0408, true, "Sans Serif", 161, 8},
      {0x041E, true, "Sans Serif", 222, 8},  {0x04C0, true, "Simsun", 134, 9},     {0x04C1, true, "PMingliu", 136, 9},
      {0x0405, true, "Sans Serif", 1, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.language << " vista " << row.vista);
    const quickprint::ListFontChoice c = quickprint::ChooseListFont(row.language, row.vista);
    EXPECT_EQ(c.narrowFace, row.face);
    EXPECT_EQ(c.charSet, row.charSet);
    EXPECT_EQ(c.pointSize, row.points);
  }
}

// The pictures grown by language: the colour model's colour-mode picture only where it is on
// the bar, the language class from the low byte except Portugal's Portuguese (its own row,
// while Brazil's shares no class with it).
TEST(QuickPrintProfileList, TheIconBarGrowsByLanguage) {
  using G = quickprint::IconGrowth;
  struct Row {
    uint16_t language;
    bool colour;
    std::vector<G> growths;
  };
  const Row rows[] = {
      {0x0409, true, {}},
      {0x0405, true, {{1986, 0, -15}}},
      {0x0405, false, {}},
      {0x0816, true, {{1986, 0, -15}}},
      {0x0416, true, {}},
      {0x0406, true, {{1986, 0, -15}, {1008, 0, -15}}},
      {0x0406, false, {}},
      {0x0408, true, {{1944, 15, 0}, {1944, 0, -15}, {1946, 0, 10}, {1963, 0, 10}, {1986, 0, 10}}},
      {0x0408, false, {{1944, 15, 0}, {1944, 0, -15}, {1946, 0, 10}, {1963, 0, 10}}},
      {0x040A, true, {{1986, 0, -5}}},
      {0x040B, false, {{1946, 0, 10}}},
      {0x040E, true, {{1986, 0, -15}, {1008, 0, -15}}},
      {0x040E, false, {{1008, 0, -15}}},
      {0x0410, false, {{1944, 0, -15}}},
      {0x0413, true, {{1944, 0, -15}, {1986, 0, -15}}},
      {0x0413, false, {{1944, 0, -15}}},
      {0x0419, true, {{1986, 0, -5}, {1008, 0, -7}, {1946, 0, -5}, {1963, 0, 7}}},
      {0x0419, false, {{1963, 0, 7}}},
      {0x04C0, false, {{1946, 0, 15}}},
      {0x04C1, true, {{1946, 0, 15}}},
      {0x040D, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.language << " colour " << row.colour);
    EXPECT_EQ(quickprint::IconLayoutGrowths(row.language, row.colour), row.growths);
  }
}

// Each row: the selected names of A B C D, the target index, the moves and the order after.
TEST(QuickPrintProfileList, ADropMovesTheSelectedProfiles) {
  struct Row {
    std::vector<bool> selected;
    int target;
    std::vector<ProfileMove> moves;
  };
  const std::vector<std::string> names{"A", "B", "C", "D"};
  const Row rows[] = {
      {{false, false, false, true}, 0, {{"D", ""}}},                      // the last before the first: the head
      {{true, false, false, false}, 3, {{"A", "D"}}},                     // the first after the last
      {{true, true, false, false}, 3, {{"A", "D"}, {"B", "A"}}},          // C D A B
      {{false, false, true, true}, 0, {{"C", ""}, {"D", "C"}}},           // C D A B
      {{false, true, false, false}, 1, {}},                               // on itself
      {{true, true, false, false}, 1, {}},                                // on another selected one
      {{false, true, false, false}, 4, {}},                               // outside the list
      {{false, false, false, false}, 2, {}},                              // nothing selected
      {{false, false, false, true}, 1, {{"D", "A"}}},                     // A D B C
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "target " << row.target);
    EXPECT_EQ(quickprint::PlanProfileDrop(names, row.selected, row.target), row.moves);
  }
}

}  // namespace
