// Gutter placement of the main feature set: the single-page move of the transform's origin by
// the gutter widths (gx 300, gy 200 pixels) and the crossing of the two widths on N-up sheets,
// by duplex side, mode, orientation, output paper and the binding word.
#include <gtest/gtest.h>

#include <vector>

#include "EngineDoubles.h"

namespace {

using namespace enginetest;


// The values are written to DuplexFlags as they stand, and kBoth is the duplex bit and the manual
// bit together.
enum Duplexing : uint16_t { kSimplex = 0, kDuplex = 1, kManual = 2, kBoth = 3 };
// Goes into DuplexBinding; the fixture's own default of 2 is kLong.
enum Edge : uint16_t { kLong = 2, kShort = 3 };

// The binding edge as the layout dialog stores it: choice, frame code F, edge codes A-D.
struct BindingSpec {
  bool applies = false;  // the model supports a binding edge and the user set one
  int choice = 0;
  // A default spec still writes frame code 1 into the binding word; what marks its edge as not set
  // is bit 9 staying clear.
  int frame = 1;
  // Each code has two bits in the packed words, so it must stay within 0 to 3. A larger one would
  // run into its neighbour.
  int a = 0, b = 0, c = 0, d = 0;
  bool modelSupports = true;
};

// Packs the spec into the two setting words: choice from bit 0, the set mark in bit 9, F from bit
// 10, A from 12 and B from 14, then C and D in the second word. Binding(4, 2, 0, 1) gives 4 + 512
// + 2048 + 16384, or 0x4A04.
void SetBinding(FakePrinterData& data, const BindingSpec& b) {
  // The edge is also marked as set when the model lacks support. That makes the case where the
  // user's word asks for a binding edge but the model flag in bit 17 is clear.
  const bool edgeSet = b.applies || !b.modelSupports;
  data.SetModelFlagsF(b.applies && b.modelSupports ? 1u << 17 : 0);
  data.Set(SETTINGS_FIELD(BindingEdge), static_cast<uint16_t>(b.choice | (edgeSet ? 1 << 9 : 0) | b.frame << 10 |
                                                                b.a << 12 | b.b << 14));
  // C takes the low two bits and D the next two: C 1 with D 2 is 1 + 8 = 9.
  data.Set(SETTINGS_FIELD(BindingWord2), static_cast<uint16_t>(b.c | b.d << 2));
}

// One row holds the settings, the engine's counters and the expected outcome. The rows fill it by
// position, so a field added in the middle would shift the values in both tables.
struct SingleCase {
  const char* name;
  BindingSpec binding;
  uint16_t duplex;
  uint16_t edge;
  // True sets GutterNoReduce, called shift mode in the row names; false is reduce mode.
  bool shift;
  int16_t orientation;
  bool listed;
  // Side and page are separate inputs, because the manual duplex rows are told apart by the page
  // number and the plain duplex rows by the side.
  int side;
  int page;
  int sheetCounter;
  float zoom;
  // Expected movement of the origin in pixels, not its final position. Positive is called toward
  // and negative away.
  int32_t dx, dy;
  // Expected value of gutterSwapped after the call. When it is true, the 200 goes to x and the 300
  // to y.
  bool crossed;
};

constexpr BindingSpec kNoBinding{};
// The codes come in the order A, B, C, D, so reaching D means writing the earlier ones: Binding(4,
// 1, 0, 0, 0, 2) sets D to 2.
constexpr BindingSpec Binding(int choice, int frame, int a = 0, int b = 0, int c = 0, int d = 0) {
  return BindingSpec{true, choice, frame, a, b, c, d, true};
}

// Each row gets a fresh fixture, so no flag or counter carries over from the row before.
void RunSingle(const SingleCase& c) {
  SCOPED_TRACE(c.name);
  EngineFixture f;
  SetBinding(f.data, c.binding);
  f.data.Set(SETTINGS_FIELD(DuplexFlags), c.duplex);
  f.data.Set(SETTINGS_FIELD(DuplexBinding), c.edge);
  f.data.Set(SETTINGS_FIELD(SettingFlags), c.shift ? SettingsBit::GutterNoReduce : 0);
  f.data.Set(SETTINGS_FIELD(ScalingFactor), c.zoom);
  f.data.devmode.dmOrientation = c.orientation;
  f.job.listedPaper = c.listed;
  f.fs.sideCounter = c.side;
  f.fs.pageCounter = c.page;
  // Starts as the opposite of the expected result. A placement that left the flag alone would
  // therefore fail in every row, including those where the origin does not move.
  f.fs.gutterSwapped = !c.crossed;
  // The two widths differ so that a crossing is visible: uncrossed rows move by 300 and 200,
  // crossed ones by 200 and 300.
  int32_t x = 1000, y = 2000, gx = 300, gy = 200;
  f.fs.ApplySinglePageGutter(c.sheetCounter, &x, &y, &gx, &gy);
  EXPECT_EQ(x - 1000, c.dx);
  EXPECT_EQ(y - 2000, c.dy);
  EXPECT_EQ(f.fs.gutterSwapped, c.crossed);
}

// On a back side in shift mode, the room freed by the zoom is taken off the gutter, never below
// zero. At 0.98 the A4 width frees 99 pixels and the height 140, leaving 201 and 60 to move away;
// at 0.9 the freed room exceeds both widths and nothing moves. Reduce mode leaves back sides in
// place at either zoom.
TEST(GutterPlacement, WithoutBindingTheOriginMovesTowardOnFrontsAndAwayOnBacks) {
  // The manual rows pair an odd side with a back page and an even side with a front page, so only
  // the comparison of page with sheet counter can give the expected result. With both bits set, a
  // back side needs an even side and a page not past the counter.
  const SingleCase cases[] = {
      {"simplex", kNoBinding, kSimplex, kLong, false, 1, false, 1, 1, 0, 1.0f, 300, 200, false},
      {"simplex even side", kNoBinding, kSimplex, kLong, true, 1, false, 2, 2, 0, 1.0f, 300, 200, false},
      {"duplex front side", kNoBinding, kDuplex, kLong, true, 1, false, 1, 1, 0, 1.0f, 300, 200, false},
      {"duplex back side, shift mode", kNoBinding, kDuplex, kLong, true, 1, false, 2, 2, 0, 1.0f, -300, -200, false},
      {"duplex back side, reduce mode", kNoBinding, kDuplex, kLong, false, 1, false, 2, 2, 0, 1.0f, 0, 0, false},
      {"duplex front side, reduce mode", kNoBinding, kDuplex, kLong, false, 1, false, 3, 3, 0, 1.0f, 300, 200, false},
      // Zoom 0.9 leaves 496 of the 4961-pixel A4 width (701 of 7016 in height): more than the gutter.
      {"zoom 0.9 back side: no move", kNoBinding, kDuplex, kLong, true, 1, false, 2, 2, 0, 0.9f, 0, 0, false},
      {"zoom 0.9 front side: whole gutter", kNoBinding, kDuplex, kLong, true, 1, false, 1, 1, 0, 0.9f, 300, 200, false},
      {"zoom 0.98 back side: gutter less 99 and 140", kNoBinding, kDuplex, kLong, true, 1, false, 2, 2, 0, 0.98f, -201,
       -60, false},
      {"zoom 0.9, reduce mode: no allowance, no move", kNoBinding, kDuplex, kLong, false, 1, false, 2, 2, 0, 0.9f, 0, 0,
       false},
      {"manual duplex: page 10 of 10 is a back side", kNoBinding, kManual, kLong, true, 1, false, 1, 10, 10, 1.0f, -300,
       -200, false},
      {"manual duplex: page 11 is a front side", kNoBinding, kManual, kLong, true, 1, false, 2, 11, 10, 1.0f, 300, 200,
       false},
      {"both: even side up to the counter is a back side", kNoBinding, kBoth, kLong, true, 1, false, 2, 5, 10, 1.0f,
       -300, -200, false},
      {"both: odd side is a front side", kNoBinding, kBoth, kLong, true, 1, false, 3, 5, 10, 1.0f, 300, 200, false},
      {"both: past the counter is a front side", kNoBinding, kBoth, kLong, true, 1, false, 2, 11, 10, 1.0f, 300, 200,
       false},
      {"edge set on a model without binding", BindingSpec{false, 1, 2, 0, 0, 0, 0, false}, kSimplex, kLong, true, 1,
       false, 1, 1, 0, 1.0f, 300, 200, false},
  };
  for (const SingleCase& c : cases) RunSingle(c);
}

// The back side's direction depends on choice and duplex edge together. With choice 0 the long
// edge reverses the front's direction and the short edge keeps it; with choices 2 and 3, and with
// choice 4 on listed paper with A 2, it is the other way round.
TEST(GutterPlacement, BindingChoicesSelectThePlacement) {
  // Rows that share choice and frame differ in orientation, listing, duplex or mode, to show what
  // each contributes. Choice 1 with F2 in portrait moves toward in simplex, away on a duplex
  // front, and not at all in reduce mode. Choices 7 and 5 expect no move and also a cleared
  // crossing flag.
  const SingleCase cases[] = {
      {"choice 0, F1, portrait: toward crossed", Binding(0, 1), kDuplex, kLong, true, 1, false, 1, 1, 0, 1.0f, 200, 300,
       true},
      {"choice 0 back side, long edge: away crossed", Binding(0, 1), kDuplex, kLong, true, 1, false, 2, 2, 0, 1.0f, -200,
       -300, true},
      {"choice 0 back side, short edge: as the front", Binding(0, 1), kDuplex, kShort, true, 1, false, 2, 2, 0, 1.0f,
       200, 300, true},
      {"choice 0, F1, portrait, listed: not crossed", Binding(0, 1), kSimplex, kLong, true, 1, true, 1, 1, 0, 1.0f, 300,
       200, false},
      {"choice 1, F2, portrait, not listed, simplex, shift", Binding(1, 2), kSimplex, kLong, true, 1, false, 1, 1, 0,
       1.0f, 300, 200, false},
      {"choice 1, F2, portrait, not listed, front, shift", Binding(1, 2), kDuplex, kLong, true, 1, false, 1, 1, 0, 1.0f,
       -300, -200, false},
      {"choice 1, F2, portrait, not listed, simplex, reduce", Binding(1, 2), kSimplex, kLong, false, 1, false, 1, 1, 0,
       1.0f, 0, 0, false},
      {"choice 1, F2, portrait, not listed, front, reduce", Binding(1, 2), kDuplex, kLong, false, 1, false, 1, 1, 0,
       1.0f, 0, 0, false},
      {"choice 1, F1, landscape, not listed, simplex: away crossed", Binding(1, 1), kSimplex, kLong, true, 2, false, 1,
       1, 0, 1.0f, -200, -300, true},
      {"choice 1, F1, landscape, not listed, front: away", Binding(1, 1), kDuplex, kLong, true, 2, false, 1, 1, 0, 1.0f,
       -300, -200, false},
      {"choice 1, F1, portrait, not listed, front: toward crossed", Binding(1, 1), kDuplex, kLong, true, 1, false, 1, 1,
       0, 1.0f, 200, 300, true},
      {"choice 2, F1, portrait, long edge, front", Binding(2, 1), kDuplex, kLong, true, 1, false, 1, 1, 0, 1.0f, 300,
       200, false},
      {"choice 2, F1, portrait, long edge, back", Binding(2, 1), kDuplex, kLong, true, 1, false, 2, 2, 0, 1.0f, 300, 200,
       false},
      {"choice 2, F1, portrait, short edge, back", Binding(2, 1), kDuplex, kShort, true, 1, false, 2, 2, 0, 1.0f, -300,
       -200, false},
      {"choice 2, F2, landscape: not crossed", Binding(2, 2), kSimplex, kLong, true, 2, false, 1, 1, 0, 1.0f, 300, 200,
       false},
      {"choice 3, F1, landscape: away crossed", Binding(3, 1), kSimplex, kLong, true, 2, false, 1, 1, 0, 1.0f, -200,
       -300, true},
      {"choice 3, F2, landscape, front: away", Binding(3, 2), kDuplex, kLong, true, 2, false, 1, 1, 0, 1.0f, -300, -200,
       false},
      {"choice 3, F2, landscape, back, short edge: toward", Binding(3, 2), kDuplex, kShort, true, 2, false, 2, 2, 0, 1.0f,
       300, 200, false},
      {"choice 3, F2, landscape, back, long edge: away", Binding(3, 2), kDuplex, kLong, true, 2, false, 2, 2, 0, 1.0f,
       -300, -200, false},
      {"choice 3, F2, portrait: toward crossed", Binding(3, 2), kSimplex, kLong, true, 1, false, 1, 1, 0, 1.0f, 200, 300,
       true},
      {"choice 4, landscape, not listed, D 2, front: toward", Binding(4, 1, 0, 0, 0, 2), kDuplex, kLong, true, 2, false,
       1, 1, 0, 1.0f, 300, 200, false},
      {"choice 4, landscape, not listed, D 2, simplex: away", Binding(4, 1, 0, 0, 0, 2), kSimplex, kLong, true, 2, false,
       1, 1, 0, 1.0f, -300, -200, false},
      {"choice 4, portrait, not listed, C 1: away", Binding(4, 1, 0, 0, 1, 2), kSimplex, kLong, true, 1, false, 1, 1, 0,
       1.0f, -200, -300, true},
      {"choice 4, listed, landscape, B 1, F1: away crossed", Binding(4, 1, 0, 1), kDuplex, kLong, true, 2, true, 1, 1, 0,
       1.0f, -200, -300, true},
      {"choice 4, listed, landscape, B 1, F1, simplex", Binding(4, 1, 0, 1), kSimplex, kLong, true, 2, true, 1, 1, 0,
       1.0f, -200, -300, true},
      {"choice 4, listed, portrait, A 2, F2: toward crossed", Binding(4, 2, 2), kDuplex, kLong, true, 1, true, 1, 1, 0,
       1.0f, 200, 300, true},
      {"choice 4, listed, A 2, back, long edge: unchanged", Binding(4, 2, 2), kDuplex, kLong, true, 1, true, 2, 2, 0,
       1.0f, 200, 300, true},
      {"choice 4, listed, A 2, back, short edge: away", Binding(4, 2, 2), kDuplex, kShort, true, 1, true, 2, 2, 0, 1.0f,
       -200, -300, true},
      {"choice 7: no placement", Binding(7, 1), kDuplex, kLong, true, 1, false, 1, 1, 0, 1.0f, 0, 0, false},
      {"choice 5 on a back side: no placement", Binding(5, 2), kDuplex, kLong, true, 1, false, 2, 2, 0, 1.0f, 0, 0,
       false},
  };
  for (const SingleCase& c : cases) RunSingle(c);
}

// For choice 0 the crossing follows whether a sum is odd, as the second row's name spells out:
// 1+0+1+1 is 3, so the widths cross. The next row has the same binding without the turned grid,
// which makes the sum 2, and they do not.
TEST(GutterPlacement, NupCrossingByBindingWord) {
  struct Case {
    const char* name;
    BindingSpec binding;
    int16_t orientation;
    bool listed;
    bool gridTurned;
    // The flag's value before the call. It is the opposite of the expected result, except in the
    // two choice 5 rows, where it must come through unchanged and so is tried both set and clear.
    bool before;
    bool after;
  };
  const Case cases[] = {
      {"binding does not apply", kNoBinding, 1, true, true, true, false},
      {"choice 0, F1, portrait, listed, grid turned: 1+0+1+1", Binding(0, 1), 1, true, true, false, true},
      {"choice 0, F1, portrait, listed", Binding(0, 1), 1, true, false, true, false},
      {"choice 1, F2, landscape, not listed", Binding(1, 2), 2, false, false, false, true},
      {"choice 2, F2, landscape", Binding(2, 2), 2, false, false, true, false},
      {"choice 2, F1, landscape", Binding(2, 1), 2, false, false, false, true},
      {"choice 3, F2, portrait, grid turned", Binding(3, 2), 1, false, true, true, false},
      {"choice 4, not listed, F2, B 1", Binding(4, 2, 0, 1), 1, false, false, true, false},
      {"choice 4, not listed, F2, B 2", Binding(4, 2, 0, 2), 1, false, false, false, true},
      {"choice 4, not listed, F1, A 3, landscape", Binding(4, 1, 3), 2, false, false, false, true},
      {"choice 4, listed, F2, portrait", Binding(4, 2), 1, true, false, false, true},
      {"choice 5 keeps it set", Binding(5, 1), 1, false, false, true, true},
      {"choice 5 keeps it clear", Binding(5, 2), 2, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    SetBinding(f.data, c.binding);
    f.data.devmode.dmOrientation = c.orientation;
    f.data.Set(SETTINGS_FIELD(NupPages), 4);
    // Bit 0x8 of the N-up flags is what turns the grid; the word is written whole, so the other
    // flags are clear.
    f.data.Set(SETTINGS_FIELD(NupFlags), c.gridTurned ? 0x8u : 0u);
    f.job.listedPaper = c.listed;
    f.fs.nupGutterSwapped = c.before;
    f.fs.ComputeNupGutterSwapped();
    EXPECT_EQ(f.fs.nupGutterSwapped, c.after);
  }
}

// The engine decides the N-up crossing at the first page and again only at the first cell
// after a paper change on a binding model.
TEST(GutterPlacement, EngineRecomputesNupCrossingAtPaperChanges) {
  // Two pages per sheet make every second call a first cell, which is where the fifth call's paper
  // change has to fall.
  EngineFixture f;
  f.data.Set(SETTINGS_FIELD(NupPages), 2);
  f.data.Set(SETTINGS_FIELD(DuplexFlags), 1);
  SetBinding(f.data, Binding(0, 1));
  // Runs one page and then advances the page counter and the cell as the caller of the engine
  // would; the cell wraps after two. The returned flag is the one left by the page just run.
  auto page = [&f](int16_t paper) {
    f.data.devmode.dmPaperSize = paper;
    f.fs.RunPageEngine(StartPageValue(static_cast<uint32_t>(f.fs.pageCounter), 0));
    ++f.fs.pageCounter;
    f.fs.cellIndex = (f.fs.cellIndex + 1) % 2;
    return f.fs.nupGutterSwapped;
  };
  EXPECT_TRUE(page(kA4)) << "first page: F1 crosses";
  // F2 would give the other answer, so a flag that stays true over the next calls shows that the
  // engine has not computed it again.
  SetBinding(f.data, Binding(0, 2));
  EXPECT_TRUE(page(kA4)) << "later page: kept";
  EXPECT_TRUE(page(kA4)) << "next sheet, same paper: kept";
  // Fills the second cell of the second sheet. Without this page the A3 one would land on a second
  // cell, where a paper change does not trigger a new decision.
  EXPECT_TRUE(page(kA4));
  EXPECT_FALSE(page(kA3)) << "paper change at a first cell: recomputed";
}

// A crossed single-page placement fits the page again with the widths exchanged.
TEST(GutterPlacement, CrossedPlacementRefitsWithExchangedWidths) {
  EngineFixture f;
  SetBinding(f.data, Binding(0, 1));
  // Half an inch at 600 dots per inch is the 300 dots that the height check below subtracts. The
  // other width is not set.
  f.data.Set(SETTINGS_FIELD(GutterA), 0.5);
  f.fs.RunPageEngine(StartPageValue(1, 0));
  EXPECT_TRUE(f.fs.gutterSwapped);
  // The word holds two whole percentages of 12 bits each, the width from bit 7 and the height from
  // bit 19. Uncrossed, the 300 dots would come off the 4760-dot width; crossed, they come off the
  // height, where 6516 / 6816 is 0.956 and is cut to 95.
  const uint32_t word = f.data.Get(SETTINGS_FIELD(PrintSizeFlags));
  EXPECT_EQ((word >> 7) & 0xFFF, 100u) << "the width keeps its size";
  EXPECT_EQ((word >> 19) & 0xFFF, 95u) << "(6816 - 300) / 6816";
  // The single factor is the smaller of the two percentages, taken after the cut, so 0.95 is
  // expected and not 0.956.
  EXPECT_FLOAT_EQ(f.data.Get(SETTINGS_FIELD(ScalingFactor)), 0.95f);
  // The job's transform has to carry the same scale as the settings, or the page would be drawn at
  // another size than the one stored.
  EXPECT_FLOAT_EQ(f.job.transform.scale, 0.95f);
}

}  // namespace
