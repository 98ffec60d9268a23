// The poster's geometry: which tiles a page list names, the tile lists, the frame, the fit of
// the enlarged page and each tile's origin, the clip of drawing bounds, the outline and the
// assembly labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "featureset/PosterGeometry.h"

namespace pg = postergeometry;

namespace {

std::vector<uint32_t> Numbers(const char* list, uint32_t n) {
  std::vector<uint32_t> out;
  for (const pg::Tile& t : pg::ListedTiles(list, std::strlen(list) + 1, n, n * n)) out.push_back(t.row * n + t.column + 1);
  return out;
}

TEST(PosterGeometry, PageListsNameTilesOfAThreeByThreePoster) {
  struct Row {
    const char* list;
    std::vector<uint32_t> tiles;
  };
  const Row rows[] = {
      {"1,3,5-12", {1, 3, 5, 6, 7, 8, 9}},
      {"5-", {5, 6, 7, 8, 9}},
      {"5-5", {5}},  // equal bounds: the one tile
      {"9-5", {}},
      {"0", {}},
      {"12", {}},
      {"2-4-6", {2, 3, 4, 5, 6}},
      {"", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {" 7 ,x2", {2, 7}},
      {"99999999999999999999", {}},  // a run of digits does not wrap onto a tile
  };
  for (const Row& row : rows) EXPECT_EQ(Numbers(row.list, 3), row.tiles) << '"' << row.list << '"';
  EXPECT_FALSE(pg::IsTileSelected("", 1, 0)) << "tile 0 is never named";
  // The list ends at the field's end when it holds no terminator.
  const char unterminated[3] = {'1', ',', '2'};
  EXPECT_TRUE(pg::IsTileSelected(unterminated, 2, 1));
  EXPECT_FALSE(pg::IsTileSelected(unterminated, 2, 2));
}

TEST(PosterGeometry, TileListsRunRowByRow) {
  const std::vector<pg::Tile> full = pg::FullList(3);
  ASSERT_EQ(full.size(), 9u);
  EXPECT_EQ(full[2], (pg::Tile{2, 0}));
  EXPECT_EQ(full[5], (pg::Tile{2, 1}));
  EXPECT_EQ(full[6], (pg::Tile{0, 2}));
  const std::vector<pg::Tile> listed = pg::ListedTiles("3,6", 4, 3, 9);
  EXPECT_EQ(listed, (std::vector<pg::Tile>{{2, 0}, {2, 1}}));
}

TEST(PosterGeometry, ListsThatNameNoTileAreRefused) {
  struct Row {
    const char* list;
    uint32_t tiles;
    pg::ListError error;
  };
  const Row rows[] = {
      {"1,3,5-12", 9, pg::ListError::kNone},  // 5-12 still names 5 to 9
      {"5-5", 9, pg::ListError::kNone},
      {"5-", 9, pg::ListError::kNone},
      {"", 9, pg::ListError::kNone},
      {"9-5", 9, pg::ListError::kNamesNoTile},
      {"0", 9, pg::ListError::kNamesNoTile},
      {"1,10", 9, pg::ListError::kNamesNoTile},
      {"5", 4, pg::ListError::kNamesNoTile},
      {"10-", 9, pg::ListError::kNamesNoTile},
      {",", 9, pg::ListError::kNamesNoTile},
  };
  for (const Row& row : rows) EXPECT_EQ(pg::CheckPageList(row.list, row.tiles), row.error) << row.list;
}

TEST(PosterGeometry, AnEnlargedPageIsCentredOnTheFramesAndEachTileShowsItsPart) {
  // Two by two on a printable area of 4800 x 6300 at 600 dpi, a label glyph of 50 pixels and an
  // overlap of 0.25 inch.
  const RECT frame = pg::PosterPageFrame(4800, 6300, 50);
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 100);
  EXPECT_EQ(frame.right, 4700);
  EXPECT_EQ(frame.bottom, 6200);
  EXPECT_EQ(pg::ScaleOverlap(250, 600, false, 2), 150u);
  EXPECT_EQ(pg::ScaleOverlap(250, 600, true, 2), 75u);
  const pg::Fit fit = pg::ComputeFit(frame, RECT{0, 0, 4800, 6300}, 2, 2, 150, false);
  EXPECT_FLOAT_EQ(fit.scale, 0.94270831f);
  EXPECT_FLOAT_EQ(fit.stored, 1.8854166f);
  EXPECT_EQ(fit.centreX, 0);
  EXPECT_EQ(fit.centreY, 85);
  const int32_t ov = pg::OriginOverlap(250, 600, false, 2);
  EXPECT_EQ(ov, 150);
  const POINT first = pg::TileOrigin(frame, {0, 0}, ov, fit.centreX, fit.centreY);
  const POINT second = pg::TileOrigin(frame, {1, 0}, ov, fit.centreX, fit.centreY);
  EXPECT_EQ(first.x, 100);
  EXPECT_EQ(first.y, 185);
  EXPECT_EQ(second.x, -4350);
  EXPECT_EQ(second.y, 185);
  // Neighbours repeat the overlap: the page point at tile 2's frame edge lies ov pixels inside
  // tile 1's frame.
  EXPECT_EQ((frame.left - second.x) - (frame.right - first.x), -ov);
}

TEST(PosterGeometry, TheProofSheetSharesTheMarginAndOverlapAndKeepsGaps) {
  const RECT cell{1000, 2000, 1900, 3100};
  const RECT frame = pg::ProofSheetFrame(cell, 50, 3);
  EXPECT_EQ(frame.left, 1033);
  EXPECT_EQ(frame.bottom, 3067);
  const RECT page{0, 0, 900, 1100};
  const pg::Fit withGaps = pg::ComputeFit(frame, page, 3, 3, 0, true);
  const pg::Fit without = pg::ComputeFit(frame, page, 3, 3, 0, false);
  // 2 x 25 pixels of gap in both directions.
  EXPECT_FLOAT_EQ(withGaps.scale, std::min(834.f * 3 / (900 * 3 + 50), 1034.f * 3 / (1100 * 3 + 50)));
  EXPECT_FLOAT_EQ(withGaps.stored, withGaps.scale);
  EXPECT_FLOAT_EQ(without.stored, without.scale * 3);
  EXPECT_EQ(pg::OriginOverlap(250, 600, true, 3), 50);
}

TEST(PosterGeometry, BoundsAreClippedToTheFrame) {
  struct Row {
    const char* name;
    RECT a;
    RECT out;
  };
  const RECT b{100, 100, 500, 500};
  const Row rows[] = {
      {"inside", {200, 200, 300, 300}, {200, 200, 300, 300}},
      {"covering", {0, 0, 600, 600}, {100, 100, 500, 500}},
      {"to the right", {600, 200, 700, 300}, {100, 100, 500, 500}},
      {"bottom-right corner inside", {0, 0, 300, 300}, {100, 100, 300, 300}},
      {"to the left, top inside", {0, 200, 50, 300}, {100, 200, 50, 300}},  // inverted: nothing
  };
  for (const Row& row : rows) {
    const RECT out = pg::IntersectRects(row.a, b);
    EXPECT_EQ(std::vector<LONG>({out.left, out.top, out.right, out.bottom}),
              std::vector<LONG>({row.out.left, row.out.top, row.out.right, row.out.bottom}))
        << row.name;
  }
}

TEST(PosterGeometry, TheOutlineIsFourLinesEvenWithoutWidth) {
  const std::vector<pg::Line> lines = pg::OutlineLines(RECT{10, 20, 10, 40});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].from.y, 20);  // top, then right, bottom, left
  EXPECT_EQ(lines[1].from.y, 40);
  EXPECT_EQ(lines[1].to.y, 20);
  EXPECT_EQ(lines[3].to.y, 40);
}

std::string Labels(pg::Tile tile, uint32_t n) {
  const RECT f{100, 100, 1100, 1500};
  std::string text;
  for (const pg::Label& label : pg::TileLabels(tile, n, f, 30, 40, nullptr, nullptr)) {
    if (!text.empty()) text += ' ';
    text += "TRBL"[static_cast<int>(label.side)];
    text += std::to_string(label.number);
  }
  return text;
}

TEST(PosterGeometry, NeighbouringTilesCarryTheSameNumberAtTheirSharedEdge) {
  EXPECT_EQ(Labels({0, 0}, 2), "R1 B2");
  EXPECT_EQ(Labels({1, 0}, 2), "B3 L1");
  EXPECT_EQ(Labels({0, 1}, 2), "T2 R4");
  EXPECT_EQ(Labels({1, 1}, 2), "T3 L4");
  EXPECT_EQ(Labels({1, 1}, 4), "T5 R9 B12 L8");
  EXPECT_EQ(Labels({1, 0}, 3), "R2 B4 L1") << "an edge tile has three";
  // Every shared edge of a poster is numbered once from each side: 1 to 2N(N - 1).
  for (uint32_t n = 2; n <= 5; ++n) {
    std::vector<int> seen(2 * n * (n - 1) + 1, 0);
    for (const pg::Tile& t : pg::FullList(n))
      for (const pg::Label& label : pg::TileLabels(t, n, RECT{0, 0, 10, 10}, 1, 1, nullptr, nullptr))
        ++seen.at(label.number);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], 2) << n << " x " << n << ", edge " << i;
  }
}

TEST(PosterGeometry, LabelDigitsStandBesideTheEdge) {
  const RECT f{100, 100, 1100, 1500};
  // Tile (1, 1) of 4 x 4, glyph 30 x 40: two-digit labels move back half a glyph height.
  const std::vector<pg::Label> labels = pg::TileLabels({1, 1}, 4, f, 30, 40, nullptr, nullptr);
  ASSERT_EQ(labels.size(), 4u);
  auto at = [](const pg::Label& l, size_t i) { return std::vector<LONG>{l.positions[i].x, l.positions[i].y}; };
  EXPECT_EQ(at(labels[0], 0), (std::vector<LONG>{600, 80}));   // top: above the frame
  EXPECT_EQ(at(labels[1], 0), (std::vector<LONG>{1120, 800}));  // right: one digit
  EXPECT_EQ(at(labels[2], 0), (std::vector<LONG>{580, 1560}));  // bottom "12": x back by 20
  EXPECT_EQ(at(labels[2], 1), (std::vector<LONG>{620, 1560})) << "digits side by side";
  EXPECT_EQ(at(labels[3], 0), (std::vector<LONG>{50, 800}));   // left: glyph width and half a height
  const std::vector<pg::Label> side = pg::TileLabels({0, 1}, 4, f, 30, 40, nullptr, nullptr);
  // Tile (0, 1): its right label 8, then on 5 x 5 the right label of (0, 2) is 19.
  const std::vector<pg::Label> big = pg::TileLabels({0, 2}, 5, f, 30, 40, nullptr, nullptr);
  ASSERT_EQ(big[1].side, pg::Side::kRight);
  EXPECT_EQ(big[1].number, 19u);
  EXPECT_EQ(at(big[1], 0), (std::vector<LONG>{1120, 780})) << "up by half a height";
  EXPECT_EQ(at(big[1], 1), (std::vector<LONG>{1120, 832})) << "one above the other, 1.3 heights apart";
  EXPECT_EQ(side[1].number, 8u);
}

}  // namespace
