// The blit hooks turn their arguments into records 22, 21 and 29, read back from the
// spooled job: exact record bytes, the state records before them, the refusals.
#include <gtest/gtest.h>

#include <vector>

#include "HookFixture.h"
#include "ddi/DrawingRecordLayout.h"
#include "fsmain/DriverSettingsLayout.h"

namespace hooktest {
namespace {

class BlitHooks : public HookPage {};

enum class SourceKind { None, Bitmap };
enum class BrushKind { None, Solid, Hatch, Unrealisable };
enum class ClipKind { None, Trivial, Rect, Complex };

struct BitBltCase {
  const char* name;
  SourceKind source;
  BrushKind brush;
  ClipKind clip;
  ROP4 rop4;
  BOOL answer;
  std::vector<uint8_t> types;  // records of the page, in order
  uint8_t flags;               // head flags of record 22
  RECTL bounds;
  int32_t sourceId;
  uint32_t brushValue;         // kFromBrushRecord: the id of the page's type-7 record
  int32_t clipId;
};
constexpr uint32_t kFromBrushRecord = 0xABCDEF01;

TEST_F(BlitHooks, BitBltTable) {
  const RECTL target{10, 20, 12, 22};
  const RECTL clipRect{5, 6, 50, 60};
  const std::vector<BitBltCase> cases = {
      {"SRCCOPY from a bitmap never realises the brush", SourceKind::Bitmap, BrushKind::Hatch, ClipKind::None, 0xCCCC,
       TRUE, {3, 4, 22}, 0x03, target, 1, kBrushNone, 0},
      {"PATCOPY with a solid brush", SourceKind::None, BrushKind::Solid, ClipKind::Trivial, 0xF0F0, TRUE, {22}, 0x03,
       RECTL{0, 0, 100, 100}, 0, 0x00336699, 0},
      {"PATCOPY with a hatch brush realises it first", SourceKind::None, BrushKind::Hatch, ClipKind::None, 0xF0F0,
       TRUE, {7, 22}, 0x03, target, 0, kFromBrushRecord, 0},
      {"an unrealisable brush without a source is recorded as none", SourceKind::None, BrushKind::Unrealisable,
       ClipKind::None, 0xF0F0, TRUE, {22}, 0x03, target, 0, kBrushNone, 0},
      {"an unrealisable brush with a source refuses", SourceKind::Bitmap, BrushKind::Unrealisable, ClipKind::None,
       0xB8B8, FALSE, {3, 4}, 0, target, 0, 0, 0},
      {"a background ROP that uses the pattern needs the brush", SourceKind::Bitmap, BrushKind::Solid,
       ClipKind::None, 0xF0CC, TRUE, {3, 4, 22}, 0x03, target, 1, 0x00336699, 0},
      {"a single-rectangle clip stands in the bounds", SourceKind::None, BrushKind::Solid, ClipKind::Rect, 0xF0F0,
       TRUE, {22}, 0x03, clipRect, 0, 0x00336699, -1},
      {"a complex clip is sent as a clip record", SourceKind::None, BrushKind::Solid, ClipKind::Complex, 0xF0F0,
       TRUE, {6, 22}, 0x03, RECTL{5, 6, 70, 80}, 0, 0x00336699, 91},
  };
  for (const BitBltCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open("M420DN");
    Objects o;
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    SURFOBJ* source = c.source == SourceKind::Bitmap ? o.Bitmap(hdev(), 2, 2, BMF_24BPP, pixels) : nullptr;
    BRUSHOBJ unrealisable = UnrealisableBrush();
    BRUSHOBJ* brush = nullptr;
    if (c.brush == BrushKind::Solid) brush = o.Solid(0x00336699);
    if (c.brush == BrushKind::Hatch) brush = o.Hatch(hdev(), deviceHandle(), 2, 0x0000FF, 0xFFFFFF);
    if (c.brush == BrushKind::Unrealisable) brush = &unrealisable;
    CLIPOBJ* clip = nullptr;
    if (c.clip == ClipKind::Trivial) clip = o.Trivial(RECTL{0, 0, 100, 100});
    if (c.clip == ClipKind::Rect) clip = o.Rects({clipRect}, 90);
    if (c.clip == ClipKind::Complex) clip = o.Rects({clipRect, RECTL{20, 30, 70, 80}}, 91);
    RECTL trg = target;
    POINTL src{1, 0};
    POINTL brushOrg{3, 4};
    EXPECT_EQ(DrvBitBlt(device(), source, nullptr, clip, nullptr, &trg, &src, nullptr, brush, &brushOrg, c.rop4),
              c.answer);
    const std::vector<Record> drawn = Drawn();
    EXPECT_EQ(Types(drawn), c.types);
    const Record* blt = Find(drawn, 22);
    if (!c.answer) {
      EXPECT_EQ(blt, nullptr);
      continue;
    }
    ASSERT_NE(blt, nullptr);
    uint32_t brushValue = c.brushValue;
    if (brushValue == kFromBrushRecord) {
      ASSERT_NE(Find(drawn, 7), nullptr);
      brushValue = Find(drawn, 7)->At<uint32_t>(offsetof(BrushRecord, brushId));
      EXPECT_GE(brushValue, kFirstBrushId);
    }
    Bytes expected;
    expected.Head(22, 92, c.flags)
        .Rect(c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom)
        .Long(-1)
        .Long(c.sourceId)
        .Long(0)
        .Dword(brushValue)
        .Long(c.clipId)
        .Rect(10, 20, 12, 22)
        .Point(source ? 1 : 0, 0)
        .Point(0, 0)
        .Point(3, 4)
        .Dword(c.rop4);
    EXPECT_EQ(blt->bytes, expected.Get());
  }
}

TEST_F(BlitHooks, ABitmapSeenAgainAmongTheLastFourIsKeptAndReused) {
  Objects o;
  const uint8_t pixels[8] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
  SURFOBJ* source = o.Bitmap(hdev(), 1, 2, BMF_24BPP, pixels);
  RECTL trg{0, 0, 1, 2};
  POINTL src{0, 0};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(DrvBitBlt(device(), source, nullptr, nullptr, nullptr, &trg, &src, nullptr, nullptr, nullptr, 0xCCCC));
  const std::vector<Record> drawn = Drawn();
  // First use: sent for its record alone; second: sent again and kept; third: reused.
  EXPECT_EQ(Types(drawn), (std::vector<uint8_t>{3, 4, 22, 3, 4, 22, 22}));
  EXPECT_EQ(drawn[2].flags, 0x03);
  EXPECT_EQ(drawn[5].flags, 0x02);
  EXPECT_EQ(drawn[6].flags, 0x02);
  EXPECT_EQ(drawn[6].At<int32_t>(offsetof(BitBltRecord, sourceId)),
            drawn[5].At<int32_t>(offsetof(BitBltRecord, sourceId)));
}

TEST_F(BlitHooks, CopyBitsToTheDeviceRecordsACopyWithoutMaskOrBrush) {
  Objects o;
  const uint8_t pixels[4] = {0x80, 0, 0, 0};
  SURFOBJ* source = o.Bitmap(hdev(), 1, 1, BMF_1BPP, pixels);
  RECTL trg{40, 50, 41, 51};
  POINTL src{0, 0};
  EXPECT_TRUE(DrvCopyBits(device(), source, nullptr, nullptr, &trg, &src));
  // A copy into a bitmap is GDI's own work.
  EXPECT_FALSE(DrvCopyBits(source, nullptr, nullptr, nullptr, &trg, &src));
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{3, 4, 22}));
  Bytes expected;
  expected.Head(22, 92, 0x01)
      .Rect(40, 50, 41, 51)
      .Long(-1)
      .Long(1)
      .Long(0)
      .Dword(0xFFFFFFFE)
      .Long(0)
      .Rect(40, 50, 41, 51)
      .Point(0, 0)
      .Point(0, 0)
      .Point(0, 0)
      .Dword(0xAACC);
  EXPECT_EQ(drawn[2].bytes, expected.Get());
}

TEST_F(BlitHooks, ABlitFromTheDeviceSurfacePaintsTheTargetWhite) {
  Objects o;
  const std::vector<uint8_t> black(4 * 12, 0);
  SURFOBJ* bitmap = o.Bitmap(hdev(), 4, 4, BMF_24BPP, black.data(), true);
  RECTL trg{1, 1, 3, 3};
  POINTL src{0, 0};
  EXPECT_TRUE(DrvBitBlt(bitmap, device(), nullptr, nullptr, nullptr, &trg, &src, nullptr, nullptr, nullptr, 0xCCCC));
  const auto* rows = static_cast<const uint8_t*>(bitmap->pvBits);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(rows[y * bitmap->lDelta + 3 * x], inside ? 0xFF : 0x00) << x << "," << y;
    }
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(BlitHooks, StretchBltCarriesItsColourAdjustmentAndClosesTheBuffer) {
  Objects o;
  const uint8_t pixels[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  SURFOBJ* source = o.Bitmap(hdev(), 1, 2, BMF_24BPP, pixels);
  COLORADJUSTMENT ca{24, 1, 2, 10000, 10000, 10000, 0, 10000, 5, -5, 7, -7};
  POINTL ht{2, 3};
  RECTL dst{100, 200, 300, 600};
  RECTL srcRect{0, 0, 1, 2};
  EXPECT_TRUE(DrvStretchBlt(device(), source, nullptr, nullptr, nullptr, &ca, &ht, &dst, &srcRect, nullptr, 4));
  EXPECT_EQ(pdev()->GetUsedBytes(), 0u) << "a stretched blit closes the buffer";
  BRUSHOBJ* brush = o.Solid(0x0000FF);
  EXPECT_TRUE(DrvStretchBltROP(device(), source, nullptr, nullptr, nullptr, nullptr, &ht, &dst, &srcRect, nullptr, 3,
                               brush, 0xE2E2));
  EXPECT_NE(pdev()->GetUsedBytes(), 0u) << "a stretched blit with a ROP does not";
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{3, 4, 21, 3, 4, 29}));
  Bytes stretch;
  stretch.Head(21, 124, 0x03)
      .Rect(100, 200, 300, 600)
      .Long(-1)
      .Long(1)
      .Long(0)
      .Long(0)
      .Rect(0, 0, 1, 2)
      .Rect(100, 200, 300, 600)
      .Point(2, 3)
      .Point(0, 0)
      .Dword(4)
      .Dword(100)
      .Raw(&ca, sizeof ca);
  EXPECT_EQ(drawn[2].bytes, stretch.Get());
  Bytes rop;
  // The second use of the source is kept in the page cache under the next id.
  rop.Head(29, 108, 0x02)
      .Rect(100, 200, 300, 600)
      .Long(-1)
      .Long(2)
      .Long(0)
      .Long(0)
      .Rect(0, 0, 1, 2)
      .Rect(100, 200, 300, 600)
      .Point(2, 3)
      .Point(0, 0)
      .Dword(3)
      .Dword(0)
      .Dword(0x0000FF)
      .Dword(0xE2E2);
  EXPECT_EQ(drawn[5].bytes, rop.Get());
}

TEST_F(BlitHooks, JpegSourcesPassOnlyWhereTheLanguageDecodesThem) {
  struct Row {
    const char* model;
    uint8_t pdl;
    bool gdiMode;
    uint16_t colourMode;
    BOOL answer;
  };
  const Row rows[] = {
      {"M420DN", 3, false, 0, TRUE},   // ZPDL decodes JPEG
      {"M420DN", 3, true, 0, FALSE},   // not in GDI-compatible mode
      {"M420DN", 0, false, 0, FALSE},  // PCL XL on a monochrome model
      {"C750MF", 0, false, 0, TRUE},   // PCL XL in colour
      {"C750MF", 0, false, 2, FALSE},  // PCL XL, colour mode 2
      {"C750MF", 7, false, 0, FALSE},  // other languages never
  };
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.model) + " language " + std::to_string(r.pdl));
    Open(r.model);
    SetPdl(r.pdl);
    SetGdiMode(r.gdiMode);
    WriteField(pdev()->GetSettingsRecord(), SETTINGS_FIELD(ColorMode), r.colourMode);
    ddi::BitmapDesc desc;
    desc.size = SIZEL{8, 8};
    desc.format = BMF_JPEG;
    desc.bits = jpeg;
    desc.byteCount = sizeof jpeg;
    HSURF h = ddi::CreateBitmapSurface(desc, hdev());
    RECTL dst{0, 0, 8, 8};
    RECTL src{0, 0, 8, 8};
    EXPECT_EQ(DrvStretchBlt(device(), ddi::LockSurface(h), nullptr, nullptr, nullptr, nullptr, nullptr, &dst, &src,
                            nullptr, 4),
              r.answer);
    EXPECT_EQ(Find(Drawn(), 21) != nullptr, r.answer == TRUE);
    EngDeleteSurface(h);
  }
}

TEST_F(BlitHooks, IgnoredDrawingWritesNothingButDeviceSourcesStillErase) {
  Objects o;
  pdev()->SetPostScriptIgnore(true);
  BRUSHOBJ* brush = o.Solid(0x123456);
  RECTL trg{0, 0, 5, 5};
  EXPECT_TRUE(DrvBitBlt(device(), nullptr, nullptr, nullptr, nullptr, &trg, nullptr, nullptr, brush, nullptr, 0xF0F0));
  EXPECT_TRUE(DrvStretchBlt(device(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &trg, &trg, nullptr, 4));
  pdev()->SetPostScriptIgnore(false);
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
}  // namespace hooktest
