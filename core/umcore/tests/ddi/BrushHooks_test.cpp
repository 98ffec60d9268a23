// DrvRealizeBrush: record 7 for hatch and pattern brushes, the realisation's id, palettes
// and the row order of the pattern bits.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "HookFixture.h"
#include "ddi/DrawingRecordLayout.h"

namespace hooktest {
namespace {

class BrushHooks : public HookPage {
 protected:
  // Realises through the engine, as a hook's GetBrushId does; answers the realised id.
  static uint32_t Realise(BRUSHOBJ* pbo) {
    const void* rb = BRUSHOBJ_pvGetRbrush(pbo);
    uint32_t id = 0;
    if (rb) std::memcpy(&id, rb, sizeof id);
    return rb ? id : 0;
  }
  // The expected pattern record: head, common part, pattern block, palette, bits.
  static Bytes PatternRecord(uint32_t id, uint32_t bpp, uint32_t untranslated, int32_t cx, int32_t cy,
                             const std::vector<uint32_t>& palette, const std::vector<uint8_t>& bits) {
    Bytes b;
    b.Head(7, static_cast<uint32_t>(52 + 4 * palette.size() + bits.size()))
        .Dword(id)
        .Long(-1)
        .Dword(6)
        .Dword(bpp)
        .Dword(1)
        .Dword(untranslated)
        .Long(cx)
        .Long(cy)
        .Dword(static_cast<uint32_t>(bits.size()))
        .Word(static_cast<uint16_t>(4 * palette.size()))
        .Word(0);
    for (uint32_t c : palette) b.Dword(c);
    return b.Raw(bits.data(), bits.size());
  }
  static std::vector<uint8_t> BitsOf(const SURFOBJ* pso) {
    const auto* p = static_cast<const uint8_t*>(pso->pvBits);
    return std::vector<uint8_t>(p, p + pso->cjBits);
  }
};

TEST_F(BrushHooks, HatchBrushes) {
  Objects o;
  BRUSHOBJ* direct = o.Solid(0);  // any brush the engine can allocate a realisation for
  // Realised without a translation table: black lines on white.
  EXPECT_TRUE(DrvRealizeBrush(direct, device(), nullptr, nullptr, nullptr, HS_FDIAGONAL));
  BRUSHOBJ* hatch = o.Hatch(hdev(), deviceHandle(), HS_DIAGCROSS, 0x0000AA, 0x00FFEE);
  const uint32_t id = Realise(hatch);
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{7, 7}));
  const uint32_t first = drawn[0].At<uint32_t>(offsetof(BrushRecord, brushId));
  EXPECT_GE(first, kFirstBrushId);
  EXPECT_EQ(id, first + 1) << "one process-wide counter, one step a brush";
  Bytes noTable;
  noTable.Head(7, 32).Dword(first).Long(-1).Dword(HS_FDIAGONAL).Dword(0x000000).Dword(0xFFFFFF);
  EXPECT_EQ(drawn[0].bytes, noTable.Get());
  Bytes table;
  table.Head(7, 32).Dword(id).Long(-1).Dword(HS_DIAGCROSS).Dword(0x0000AA).Dword(0x00FFEE);
  EXPECT_EQ(drawn[1].bytes, table.Get());
}

TEST_F(BrushHooks, EightBitPatternWithTheSourcePaletteCapsItAt256Entries) {
  Objects o;
  const uint8_t pixels[8] = {0, 1, 2, 0, 2, 1, 0, 0};
  SURFOBJ* pattern = o.Bitmap(hdev(), 3, 2, BMF_8BPP, pixels);
  std::vector<ULONG> source(300);
  for (ULONG i = 0; i < source.size(); ++i) source[i] = i * 0x010101;
  ddi::XlateDesc xd;
  xd.flXlate = 0;
  xd.srcType = PAL_INDEXED;
  xd.srcPalette = source.data();
  xd.srcCount = static_cast<ULONG>(source.size());
  BRUSHOBJ* brush = o.brushes.emplace_back(
      ddi::CreatePatternBrushObj(hdev(), pattern->hsurf, o.Xlate(xd), deviceHandle()));
  const uint32_t id = Realise(brush);
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{7}));
  EXPECT_EQ(drawn[0].bytes,
            PatternRecord(id, 8, 1, 3, 2, std::vector<uint32_t>(source.begin(), source.begin() + 256), BitsOf(pattern))
                .Get());
}

TEST_F(BrushHooks, FourBitPatternWithATranslationTable) {
  Objects o;
  const uint8_t pixels[8] = {0x01, 0x23, 0, 0, 0x45, 0x67, 0, 0};
  SURFOBJ* pattern = o.Bitmap(hdev(), 4, 2, BMF_4BPP, pixels);
  std::vector<ULONG> vector(16);
  for (ULONG i = 0; i < 16; ++i) vector[i] = 0x100000 + i;
  ddi::XlateDesc xd;
  xd.flXlate = XO_TABLE;
  xd.srcType = PAL_INDEXED;
  xd.vector = vector.data();
  xd.entries = 16;
  BRUSHOBJ* brush = o.brushes.emplace_back(
      ddi::CreatePatternBrushObj(hdev(), pattern->hsurf, o.Xlate(xd), deviceHandle()));
  const uint32_t id = Realise(brush);
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{7}));
  EXPECT_EQ(drawn[0].bytes,
            PatternRecord(id, 4, 0, 4, 2, std::vector<uint32_t>(vector.begin(), vector.end()), BitsOf(pattern)).Get());
}

TEST_F(BrushHooks, TopDownTwentyFourBitPatternTurnsOverWithItsBytesReversed) {
  Objects o;
  // Two rows of two pixels and two padding bytes, top row first.
  const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0xA1, 0xA2, 7, 8, 9, 10, 11, 12, 0xB1, 0xB2};
  SURFOBJ* pattern = o.Bitmap(hdev(), 2, 2, BMF_24BPP, pixels, true);
  ASSERT_EQ(pattern->lDelta, 8);
  ddi::XlateDesc xd;
  xd.flXlate = XO_TRIVIAL;
  BRUSHOBJ* brush = o.brushes.emplace_back(
      ddi::CreatePatternBrushObj(hdev(), pattern->hsurf, o.Xlate(xd), deviceHandle()));
  const uint32_t id = Realise(brush);
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{7}));
  const std::vector<uint8_t> bottomUp = {9, 8, 7, 12, 11, 10, 0xB1, 0xB2, 3, 2, 1, 6, 5, 4, 0xA1, 0xA2};
  EXPECT_EQ(drawn[0].bytes, PatternRecord(id, 24, 0, 2, 2, {}, bottomUp).Get());
}

TEST_F(BrushHooks, BottomUpTwentyFourBitPatternKeepsItsRowOrderWithItsBytesReversed) {
  Objects o;
  const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0xA1, 0xA2, 7, 8, 9, 10, 11, 12, 0xB1, 0xB2};
  SURFOBJ* pattern = o.Bitmap(hdev(), 2, 2, BMF_24BPP, pixels, false);
  ddi::XlateDesc xd;
  xd.flXlate = XO_TRIVIAL;
  BRUSHOBJ* brush = o.brushes.emplace_back(
      ddi::CreatePatternBrushObj(hdev(), pattern->hsurf, o.Xlate(xd), deviceHandle()));
  const uint32_t id = Realise(brush);
  // The rows as they lie in memory (bottom row first), every pixel's three bytes reversed.
  std::vector<uint8_t> expected = BitsOf(pattern);
  for (size_t row = 0; row < 2; ++row)
    for (size_t px = 0; px < 2; ++px) std::swap(expected[row * 8 + px * 3], expected[row * 8 + px * 3 + 2]);
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{7}));
  EXPECT_EQ(drawn[0].bytes, PatternRecord(id, 24, 0, 2, 2, {}, expected).Get());
}

TEST_F(BrushHooks, BrushesWithoutPatternOrBits) {
  Objects o;
  EXPECT_TRUE(DrvRealizeBrush(o.Solid(0), device(), nullptr, nullptr, nullptr, HS_DDI_MAX + 1));
  SURFOBJ noBits{};
  noBits.iType = STYPE_BITMAP;
  noBits.iBitmapFormat = BMF_8BPP;
  noBits.sizlBitmap = SIZEL{8, 8};
  EXPECT_TRUE(DrvRealizeBrush(o.Solid(0), device(), &noBits, nullptr, nullptr, HS_DDI_MAX + 1));
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
}  // namespace hooktest
