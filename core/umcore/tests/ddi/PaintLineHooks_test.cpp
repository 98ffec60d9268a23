// DrvPaint and DrvLineTo: records 28 and 24 with the brush-needed test of the MIX and the
// clip rules.
#include <gtest/gtest.h>

#include <vector>

#include "HookFixture.h"

namespace hooktest {
namespace {

class PaintLineHooks : public HookPage {};

TEST_F(PaintLineHooks, PaintTable) {
  struct Row {
    const char* name;
    MIX mix;
    bool rectClip;
    std::vector<uint8_t> types;
    int32_t clipId;
    uint32_t brush;
  };
  const Row rows[] = {
      {"R2_COPYPEN needs the brush", 0x0D0D, false, {28}, 0, 0x00AA5500},
      {"R2_NOP records no brush", 0x0B0B, false, {28}, 0, 0xFFFFFFFE},
      {"the background mix is asked when the foreground needs none", 0x0D0B, false, {28}, 0, 0x00AA5500},
      {"R2_NOT and R2_WHITE need none", 0x1006, false, {28}, 0, 0xFFFFFFFE},
      {"a single-rectangle clip is sent as a clip record", 0x0D0D, true, {6, 28}, 44, 0x00AA5500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Open("M420DN");
    Objects o;
    CLIPOBJ* clip = r.rectClip ? o.Rects({RECTL{1, 2, 30, 40}}, 44) : o.Trivial(RECTL{1, 2, 30, 40});
    POINTL org{7, 8};
    EXPECT_TRUE(DrvPaint(device(), clip, o.Solid(0x00AA5500), &org, r.mix));
    const std::vector<Record> drawn = Drawn();
    ASSERT_EQ(Types(drawn), r.types);
    Bytes expected;
    expected.Head(28, 52).Rect(1, 2, 30, 40).Long(-1).Long(r.clipId).Dword(r.brush).Point(7, 8).Dword(r.mix);
    EXPECT_EQ(drawn.back().bytes, expected.Get());
  }
}

TEST_F(PaintLineHooks, PaintRefusesWithoutSurfaceClipOrBrush) {
  Objects o;
  BRUSHOBJ unrealisable = UnrealisableBrush();
  CLIPOBJ* clip = o.Trivial(RECTL{0, 0, 10, 10});
  EXPECT_FALSE(DrvPaint(device(), nullptr, o.Solid(0), nullptr, 0x0D0D));
  EXPECT_FALSE(DrvPaint(nullptr, clip, o.Solid(0), nullptr, 0x0D0D));
  EXPECT_FALSE(DrvPaint(device(), clip, &unrealisable, nullptr, 0x0D0D));
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PaintLineHooks, LineToBoundsAndForegroundMix) {
  Objects o;
  BRUSHOBJ* pen = o.Solid(0x000080);
  RECTL ignored{-1, -1, -1, -1};
  EXPECT_TRUE(DrvLineTo(device(), nullptr, pen, 30, 20, 10, 40, &ignored, 0x0D0D));
  // Only the foreground mix decides for a line.
  EXPECT_TRUE(DrvLineTo(device(), o.Rects({RECTL{0, 0, 50, 50}}, 5), pen, 1, 2, 3, 4, nullptr, 0x0D0B));
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{24, 6, 24}));
  Bytes first;
  first.Head(24, 60).Rect(10, 20, 30, 40).Long(-1).Long(0).Dword(0x000080).Long(30).Long(20).Long(10).Long(40).Dword(
      0x0D0D);
  EXPECT_EQ(drawn[0].bytes, first.Get());
  Bytes second;
  second.Head(24, 60).Rect(0, 0, 50, 50).Long(-1).Long(5).Dword(0xFFFFFFFE).Long(1).Long(2).Long(3).Long(4).Dword(
      0x0D0B);
  EXPECT_EQ(drawn[2].bytes, second.Get());
}

TEST_F(PaintLineHooks, LineToRefusesAComplexClipTheDeviceCannotTake) {
  struct Row {
    bool gdiMode;
    bool clipPath;
    BOOL answer;
  };
  for (const Row& r : {Row{false, false, FALSE}, Row{true, false, TRUE}, Row{false, true, TRUE}}) {
    SCOPED_TRACE(std::to_string(r.gdiMode) + "/" + std::to_string(r.clipPath));
    Open("M420DN");
    SetGdiMode(r.gdiMode);
    SetClipPathAllowed(r.clipPath);
    Objects o;
    CLIPOBJ* complex = o.Rects({RECTL{0, 0, 10, 10}, RECTL{20, 20, 30, 30}}, 9);
    EXPECT_EQ(DrvLineTo(device(), complex, o.Solid(0), 0, 0, 25, 25, nullptr, 0x0D0D), r.answer);
    EXPECT_EQ(Types(Drawn()), r.answer ? (std::vector<uint8_t>{6, 24}) : std::vector<uint8_t>{});
  }
}

}  // namespace
}  // namespace hooktest
