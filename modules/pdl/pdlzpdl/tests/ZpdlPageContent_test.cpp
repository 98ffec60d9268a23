// What the ZPDL module knows of its page under a raster operation: white paper where nothing
// was drawn, the colour of the last solid fill over a cell, nothing where anything else was
// drawn after it; cells taken at their centres, also under a mirrored area; a page of too many
// drawings, or one application PostScript drew on, known nowhere.
#include "ZpdlPageContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cells of a sample as text, rows from the top: '.' white, 'u' unknown, else the first
// letter of the colour's name.
std::string Cells(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& known, int columns) {
  std::string out;
  for (size_t i = 0; i < known.size(); ++i) {
    if (i && i % size_t(columns) == 0) out += '/';
    const uint8_t r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    out += !known[i] ? 'u' : (r == 255 && g == 255 && b == 255) ? '.' : (r == 0 && g == 0 && b == 0) ? 'b'
                                                                      : r == 255 && g == 0          ? 'r'
                                                                                                    : '?';
  }
  return out;
}

TEST(ZpdlPageContent, KnowsWhiteThenSolidFillsInTheirOrderAndNothingUnderOtherDrawings) {
  struct Case {
    const char* name;
    int32_t left, top, right, bottom;  // the area of 4 x 2 cells, 10 pixels each unless mirrored
    bool anyColour;
    const char* cells;
  } const cases[] = {
      {"beside every drawing", 200, 200, 240, 220, false, "..../...."},
      {"over the red fill, then the black one over its right half", 0, 0, 40, 20, true, "rrbb/rrbb"},
      {"mirrored left to right", 40, 0, 0, 20, true, "bbrr/bbrr"},
      {"mirrored top to bottom, reaching above the fills", 0, 10, 40, -10, true, "rrbb/...."},
      {"the unknown drawing beside the fills' lower right", 20, 20, 60, 40, true, "bb../bbuu"},
  };
  ZpdlPageContent page;
  page.MarkSolid(RECT{0, 0, 40, 40}, RGB(255, 0, 0));
  page.MarkSolid(RECT{40, 0, 20, 40}, RGB(0, 0, 0));  // corners either way round
  page.MarkUnknown(RECT{40, 30, 60, 50});
  for (const Case& c : cases) {
    std::vector<uint8_t> rgb, known;
    EXPECT_EQ(page.Sample(c.left, c.top, c.right, c.bottom, 4, 2, &rgb, &known), c.anyColour) << c.name;
    EXPECT_EQ(Cells(rgb, known, 4), c.cells) << c.name;
    EXPECT_EQ(page.HasColourUnder(c.left, c.top, c.right, c.bottom, 4, 2), c.anyColour) << c.name;
  }
}

TEST(ZpdlPageContent, APageOfTooManyDrawingsOrOfApplicationDataIsKnownNowhereUntilTheNextPage) {
  std::vector<uint8_t> rgb, known;
  ZpdlPageContent page;
  for (size_t i = 0; i <= ZpdlPageContent::kMostEntries; ++i) page.MarkSolid(RECT{0, 0, 10, 10}, RGB(0, 0, 0));
  EXPECT_FALSE(page.Sample(0, 0, 10, 10, 2, 1, &rgb, &known));
  EXPECT_EQ(Cells(rgb, known, 2), "uu");
  EXPECT_FALSE(page.HasColourUnder(0, 0, 10, 10, 2, 1));
  page.MarkSolid(RECT{0, 0, 10, 10}, RGB(0, 0, 0));  // no longer kept
  EXPECT_EQ(page.EntryCount(), 0u);
  page.Reset();
  page.MarkSolid(RECT{0, 0, 10, 10}, RGB(0, 0, 0));
  EXPECT_TRUE(page.Sample(0, 0, 10, 10, 2, 1, &rgb, &known));
  EXPECT_EQ(Cells(rgb, known, 2), "bb");
  page.MarkAllUnknown();
  EXPECT_FALSE(page.Sample(0, 0, 10, 10, 2, 1, &rgb, &known));
  EXPECT_EQ(Cells(rgb, known, 2), "uu");
}

}  // namespace
