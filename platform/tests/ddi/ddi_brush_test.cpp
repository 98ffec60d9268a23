// Brush objects: realisation through the device's DrvRealizeBrush, with the pattern,
// translation and hatch index the driver relies on.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ddi_engine.h"
#include "windows.h"

namespace {

// What the fake driver's DrvRealizeBrush was called with.
struct RealizeCall {
  // The pointers are stored as received, not copied, so what they point to is read while the brush
  // still exists, before DeleteBrushObj.
  BRUSHOBJ* pbo;
  SURFOBJ* target;
  SURFOBJ* pattern;
  SURFOBJ* mask;
  XLATEOBJ* xlate;
  ULONG hatch;
};
std::vector<RealizeCall> g_calls;
// The hook's return value. FALSE makes the hook fail after it has already allocated and filled its
// block.
BOOL g_answer = TRUE;
bool g_askAgain = false;          // the hook asks for the brush's realisation itself
PVOID g_answerInside = nullptr;

// Stands in for a driver. It records the call, optionally re-enters the engine, then allocates a
// block through the brush and stamps it so that a test can recognise which call produced it.
BOOL WINAPI FakeRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate,
                             ULONG hatch) {
  g_calls.push_back({pbo, target, pattern, mask, xlate, hatch});
  // This asks while the realisation is still in progress and before this call has allocated a
  // block.
  if (g_askAgain) g_answerInside = BRUSHOBJ_pvGetRbrush(pbo);
  auto* block = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 24));
  if (!block) return FALSE;
  // The push above comes first, so the size is the 1-based number of this call: the first
  // realisation is stamped 0x01000001, the second 0x01000002.
  block[0] = 0x01000000 + static_cast<ULONG>(g_calls.size());
  return g_answer;
}

class DdiBrush : public testing::Test {
 protected:
  // The recorded calls and switches are globals that outlive a test, so they are reset here.
  // g_answerInside is not; the test that reads it sets it first.
  void SetUp() override {
    g_calls.clear();
    g_answer = TRUE;
    g_askAgain = false;
    DRVFN fn{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(&FakeRealizeBrush)};
    DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5_01_SP1, 1, &fn};
    hdev = ddi::CreateDevice(&ded);
    // The fixture's address merely serves as a non-null device handle; the code here does not read
    // through it.
    target = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(this), SIZEL{100, 100}, BMF_24BPP);
    EngAssociateSurface(target, hdev, 0);
  }
  void TearDown() override {
    // The surface is associated with the device, so it goes first.
    EngDeleteSurface(target);
    ddi::DeleteDevice(hdev);
  }
  HDEV hdev = nullptr;
  HSURF target = nullptr;
};

// Pixel (x, y) of an 8 x 8 1-bit pattern surface, rows counted from the top.
bool PatternBit(const SURFOBJ* so, int x, int y) {
  // lDelta is signed and may be negative for a surface stored bottom-up. It is widened before
  // multiplying so that the row offset is computed as a signed pointer-sized value.
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(so->lDelta) * y;
  // The leftmost pixel is the highest bit of its byte: x = 4 shifts by 3, x = 7 by 0.
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

// Checks that creating the brush realises nothing, that the first request calls the hook once with
// a complete set of arguments, and that a second request reuses the result.
TEST_F(DdiBrush, HatchBrushIsRealisedWithItsPatternAndColourTable) {
  struct Case {
    ULONG hatch;
    std::function<bool(int, int)> line;  // where the hatch lines (foreground) are
  } cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y == 4; }},
      {HS_VERTICAL, [](int x, int) { return x == 4; }},
      {HS_FDIAGONAL, [](int x, int y) { return x == y; }},
      {HS_BDIAGONAL, [](int x, int y) { return x + y == 7; }},
      {HS_CROSS, [](int x, int y) { return x == 4 || y == 4; }},
      {HS_DIAGCROSS, [](int x, int y) { return x == y || x + y == 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hatch);
    // Cleared for each hatch, so that the call count is 1 again and the stamp expected below is
    // the same in each round.
    g_calls.clear();
    BRUSHOBJ* brush = ddi::CreateHatchBrushObj(hdev, c.hatch, RGB(255, 0, 0), RGB(0, 0, 255), target);
    ASSERT_NE(brush, nullptr);
    // All bits set means the brush has no single colour and the driver has to look at its
    // realisation.
    EXPECT_EQ(brush->iSolidColor, 0xFFFFFFFFu);
    EXPECT_EQ(brush->pvRbrush, nullptr);
    EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(brush), 0xFFFFFFFFu);

    auto* realised = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(brush));
    ASSERT_NE(realised, nullptr);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(realised[0], 0x01000001u);
    EXPECT_EQ(brush->pvRbrush, realised);
    const RealizeCall& call = g_calls[0];
    EXPECT_EQ(call.pbo, brush);
    // Locking the handle here has to give the very pointer the hook received, so this compares
    // identity, not contents.
    EXPECT_EQ(call.target, ddi::LockSurface(target));
    EXPECT_EQ(call.mask, nullptr);
    EXPECT_EQ(call.hatch, c.hatch);
    ASSERT_NE(call.pattern, nullptr);
    EXPECT_EQ(call.pattern->iType, STYPE_BITMAP);
    EXPECT_EQ(call.pattern->iBitmapFormat, BMF_1BPP);
    EXPECT_EQ(call.pattern->sizlBitmap.cx, 8);
    EXPECT_EQ(call.pattern->sizlBitmap.cy, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(PatternBit(call.pattern, x, y), c.line(x, y)) << x << "," << y;
    ASSERT_NE(call.xlate, nullptr);
    EXPECT_EQ(call.xlate->flXlate & XO_TABLE, XO_TABLE);
    ASSERT_EQ(call.xlate->cEntries, 2u);
    // The table is indexed by the pattern's bit: a 0 bit takes entry 0, a 1 bit, where a hatch
    // line runs, entry 1.
    EXPECT_EQ(call.xlate->pulXlate[0], RGB(0, 0, 255));  // background
    EXPECT_EQ(call.xlate->pulXlate[1], RGB(255, 0, 0));  // foreground

    // Realised once: the next request answers the same realisation.
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush), realised);
    EXPECT_EQ(g_calls.size(), 1u);
    ddi::DeleteBrushObj(brush);
  }
  // HS_DDI_MAX is the first index past the six hatches, so no brush is made.
  EXPECT_EQ(ddi::CreateHatchBrushObj(hdev, HS_DDI_MAX, 0, 0, target), nullptr);
}

TEST_F(DdiBrush, PatternBrushPassesTheCallersBitmapAndTranslation) {
  // A 16 x 16, 8-bit bitmap differs in size and depth from the 8 x 8 monochrome pattern of a hatch
  // brush.
  ddi::BitmapDesc desc;
  desc.size = SIZEL{16, 16};
  desc.format = BMF_8BPP;
  HSURF pattern = ddi::CreateBitmapSurface(desc, hdev);
  ddi::XlateDesc xd;
  XLATEOBJ* xlate = ddi::CreateXlate(xd);
  BRUSHOBJ* brush = ddi::CreatePatternBrushObj(hdev, pattern, xlate, target);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->iSolidColor, 0xFFFFFFFFu);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(brush), nullptr);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].pattern, ddi::LockSurface(pattern));
  EXPECT_EQ(g_calls[0].xlate, xlate);
  // An index above HS_DDI_MAX tells the driver that it has a pattern and not one of the predefined
  // hatches.
  EXPECT_GT(g_calls[0].hatch, HS_DDI_MAX);
  ddi::DeleteBrushObj(brush);
  // The caller's pattern and translation outlive the brush.
  EXPECT_NE(ddi::LockSurface(pattern), nullptr);
  // The default description translates an index to itself, so 7 stays 7; the answer also shows
  // that the translation still works after the brush is gone.
  EXPECT_EQ(XLATEOBJ_iXlate(xlate, 7), 7u);
  ddi::DeleteXlate(xlate);
  EngDeleteSurface(pattern);
  // The handle was deleted on the line before, so it no longer names a surface and the creation
  // fails.
  EXPECT_EQ(ddi::CreatePatternBrushObj(hdev, pattern, nullptr, target), nullptr);
}

TEST_F(DdiBrush, FailedRealisationAnswersNoneAndIsTriedAgain) {
  g_answer = FALSE;
  BRUSHOBJ* brush = ddi::CreateHatchBrushObj(hdev, HS_CROSS, 0, 0xFFFFFF, target);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush), nullptr);
  // The hook did allocate a block before it failed, yet the brush must not expose it.
  EXPECT_EQ(brush->pvRbrush, nullptr);
  g_answer = TRUE;
  EXPECT_NE(BRUSHOBJ_pvGetRbrush(brush), nullptr);
  // One call failed and one succeeded. A count of 1 would mean that the failure had been
  // remembered.
  EXPECT_EQ(g_calls.size(), 2u);
  ddi::DeleteBrushObj(brush);
}

TEST_F(DdiBrush, RequestFromInsideTheHookAnswersNone) {
  g_askAgain = true;
  // A non-null marker, so that the null expected below can only come from the hook's nested
  // request and not from a request that was never made.
  g_answerInside = reinterpret_cast<PVOID>(1);
  BRUSHOBJ* brush = ddi::CreateHatchBrushObj(hdev, HS_CROSS, 0, 0xFFFFFF, target);
  EXPECT_NE(BRUSHOBJ_pvGetRbrush(brush), nullptr);
  EXPECT_EQ(g_answerInside, nullptr);
  // The nested request must not start a second realisation, which would call the hook again
  // without end.
  EXPECT_EQ(g_calls.size(), 1u);
  ddi::DeleteBrushObj(brush);
}

TEST_F(DdiBrush, SolidBrushesAndDevicesWithoutTheHook) {
  // A solid brush is created without a device or a target; its colour is the whole answer, so no
  // hook is involved.
  BRUSHOBJ* solid = ddi::CreateSolidBrushObj(0x123456);
  EXPECT_EQ(solid->iSolidColor, 0x123456u);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(solid), 0x123456u);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid), nullptr);
  EXPECT_TRUE(g_calls.empty());
  ddi::DeleteBrushObj(solid);

  // A device whose driver offers no functions at all. Creating a hatch brush on it is allowed, but
  // there is nobody to realise it.
  DRVENABLEDATA none{DDI_DRIVER_VERSION_NT5_01_SP1, 0, nullptr};
  HDEV bare = ddi::CreateDevice(&none);
  BRUSHOBJ* hatch = ddi::CreateHatchBrushObj(bare, HS_VERTICAL, 0, 0, target);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch), nullptr);
  ddi::DeleteBrushObj(hatch);
  ddi::DeleteDevice(bare);

  // A brush structure filled in on the stack, not created by the engine. Both calls have to notice
  // that and answer null.
  BRUSHOBJ byHand{0xFFFFFFFF, nullptr, 0};
  EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&byHand, 24), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&byHand), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(nullptr), nullptr);
}

}  // namespace
