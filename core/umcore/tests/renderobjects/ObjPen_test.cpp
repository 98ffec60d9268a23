// The pen object: attributes, dashes and their scaling, and the GDI pens it makes for its
// target, read back through the platform GDI.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "RenderObjectJobDouble.h"
#include "job/ObjBitmap.h"
#include "job/ObjPen.h"
#include "umcore/ApiObjBrush.h"

namespace {

// A pool brush: realises a solid colour that is in the palette as BS_SOLID, any other
// colour as an 8 x 8 pattern, and a brush-record brush as its own pattern.
class PoolBrush : public CApiObjBrush {
 public:
  // Starts as a solid brush whatever the key is. The description changes to a pattern only in
  // GetHandle.
  explicit PoolBrush(uint32_t value) : m_log{BS_SOLID, value, 0}, m_value(value) {}
  ~PoolBrush() override {
    ++deleted;
  }
  // The style is settled on the first call and then kept, so SetPaletteMatch has an effect only
  // before it. Grey tested and not found becomes a pattern, grey never tested stays solid, and a
  // key above 0xFFFFFF becomes a pattern without a test.
  HBRUSH GetHandle() override {
    if (!m_realized) {
      m_realized = true;
      if (m_value > 0xFFFFFF || (m_tested && !m_found)) m_log = LOGBRUSH{BS_DIBPATTERNPT, 0, reinterpret_cast<ULONG_PTR>(m_pattern)};
    }
    // The brush's own address serves as a unique handle. It is no GDI object and must not be
    // passed to GDI.
    return reinterpret_cast<HBRUSH>(this);
  }
  LOGBRUSH* GetLogBrush() override { return &m_log; }
  void SetForeColor(COLORREF) override {}
  void SetBackColor(COLORREF) override {}
  COLORREF GetForeColor() override { return m_value; }
  COLORREF GetBackColor() override { return 0; }
  bool IsRealized() override { return m_realized; }
  bool IsColorInPalette() override { return m_found; }
  bool IsHatched() override { return false; }
  bool IsSolid() override { return m_log.lbStyle == BS_SOLID; }
  // Goes by the key alone, so a dithered colour reports false here even though its LOGBRUSH holds
  // a pattern.
  bool IsPattern() override { return m_value > 0xFFFFFF; }
  bool IsScaled() override { return false; }
  void SetPatternSize(int32_t, int32_t) override {}
  void SetTargetBitmap(CApiObjBitmap*) override {}
  CApiObjBitmap* GetTargetBitmap() override { return nullptr; }
  RGBQUAD* GetPatternColorTable() override { return nullptr; }
  BYTE* GetPatternBits() override { return m_pattern; }
  void SetOrigin(int32_t, int32_t) override {}
  POINT* GetOrigin() override { return &m_origin; }
  void SetBandOffset(int32_t) override {}
  CApiObjBrush* CopyFrom(CApiObjBrush*) override { return this; }
  BITMAPINFO* GetPatternDib() override { return nullptr; }
  BITMAPINFO* AllocPatternDib(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
  bool BuildHatchPattern(int32_t, int32_t, bool, int32_t, int32_t) override { return false; }
  bool BuildHalftonePattern(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return false; }
  void CreatePatternBrush(int32_t, int32_t, int32_t, int32_t) override {}
  void SetRgbQuadOrder(bool) override {}
  bool IsHatchBuilt() override { return false; }
  void SetPaletteMatch(bool found) override {
    m_tested = true;
    m_found = found;
  }
  RGBQUAD* GetPatternColors() override { return nullptr; }

  // Shared by all tests in the process and never reset, so tests compare it with a value taken
  // beforehand.
  static inline int deleted = 0;
  // Public so that tests can see whether the pen passed a palette result to the brush.
  bool m_tested = false;

 private:
  LOGBRUSH m_log;
  uint32_t m_value;
  bool m_realized = false;
  bool m_found = false;
  POINT m_origin{};
  BYTE m_pattern[64]{};
};

// No object lives at this address. It may be compared, as the pool does, but never dereferenced.
CApiPrintJob* const kJob = reinterpret_cast<CApiPrintJob*>(0x1000);

// A one-bit target whose colour table holds black and white.
struct MonoTarget {
  MonoTarget() {
    BITMAPINFOHEADER* h = bitmap.GetInfoHeader();
    h->biWidth = 8;
    h->biHeight = 8;
    h->biPlanes = 1;
    h->biBitCount = 1;
    // Only entry 1 is written. Entry 0 stays as the bitmap created it, and the tests count on it
    // being black.
    bitmap.GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
  }
  CObjBitmap bitmap;
};

// The pool of a test: hands out one brush per key and keeps them.
struct Pool {
  Pool() {
    // The hook is global and captures this, so only one Pool may be active at a time and it must
    // not be copied or moved. A test declares it before its pens, so that they are destroyed while
    // the brushes still exist.
    renderjobdouble::findBrush = [this](CApiPrintJob* job, COLORREF key, CApiObjBitmap*) -> CApiObjBrush* {
      if (job != kJob) return nullptr;
      for (auto& b : brushes)
        if (b->GetForeColor() == key) return b.get();
      brushes.push_back(std::make_unique<PoolBrush>(key));
      return brushes.back().get();
    };
  }
  ~Pool() { renderjobdouble::findBrush = nullptr; }
  // Held through pointers so that a brush keeps its address when the vector grows, since pens
  // store that address.
  std::vector<std::unique_ptr<PoolBrush>> brushes;
};

// OBJ_PEN is the type of a plain pen. One made with ExtCreatePen reports OBJ_EXTPEN and is read by
// ReadExtPen, so choosing a reader also checks which kind was made.
LOGPEN ReadLogPen(HPEN pen) {
  LOGPEN log{};
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  GetObject(pen, sizeof log, &log);
  return log;
}

struct ExtPen {
  EXTLOGPEN head;
  std::vector<DWORD> entries;
};

// An extended pen varies in length with its dash entries, so the first GetObject call asks for the
// size and the second fetches the data.
ExtPen ReadExtPen(HPEN pen) {
  ExtPen out{};
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_EXTPEN));
  std::vector<BYTE> buffer(static_cast<size_t>(GetObject(pen, 0, nullptr)));
  // 28 is the offset of the dash entries with an eight-byte elpHatch: four DWORDs, the hatch, then
  // the entry count. A null handle or a plain pen gives fewer bytes and returns a zeroed result,
  // so the caller's checks fail without a read past the buffer.
  if (buffer.size() < 28) return out;
  GetObject(pen, static_cast<int>(buffer.size()), buffer.data());
  std::memcpy(&out.head, buffer.data(), 28);
  out.entries.resize(out.head.elpNumEntries);
  if (!out.entries.empty())
    std::memcpy(out.entries.data(), buffer.data() + 28, out.entries.size() * sizeof(DWORD));
  return out;
}

// Reset is not a return to the constructed state: the width goes to 0 instead of 1, and the style
// is left alone.
TEST(ObjPen, DefaultsAndReset) {
  CObjPen pen;
  EXPECT_EQ(pen.GetStyle(), 0x1000u);
  EXPECT_EQ(pen.GetWidth(), 1u);
  EXPECT_EQ(pen.GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(pen.GetDashCount(), 0u);
  EXPECT_EQ(pen.GetDashes(), nullptr);
  EXPECT_EQ(pen.GetDashesFloat(), nullptr);
  EXPECT_EQ(pen.Realize(), nullptr) << "no colour and no pool: no pen";
  pen.SetStyle(PS_DASH, 0);
  pen.Reset();
  EXPECT_EQ(pen.GetWidth(), 0u);
  EXPECT_EQ(pen.GetStyle(), static_cast<uint32_t>(PS_DASH)) << "the style stays";
}

// HasHandle only looks, whereas Realize would make a new pen and hide that the old one was
// dropped. Each check therefore needs a realised pen before the change.
TEST(ObjPen, WidthsAndStylesDropTheHandleWhenTheyChange) {
  MonoTarget target;
  CObjPen pen;
  pen.SetColor(RGB(0, 0, 0), &target.bitmap);
  // SetWidth raises 0 to 1, while SetWidthExact stores 0 as given.
  pen.SetWidth(0);
  EXPECT_EQ(pen.GetWidth(), 1u);
  pen.SetWidthExact(0);
  EXPECT_EQ(pen.GetWidth(), 0u);
  pen.SetWidth(4);
  ASSERT_NE(pen.Realize(), nullptr);
  pen.SetWidth(4);
  EXPECT_TRUE(pen.HasHandle()) << "same width";
  pen.SetWidthExact(5);
  EXPECT_FALSE(pen.HasHandle());
  pen.Realize();
  // Repeating the style keeps the handle, even with 3 as the second argument.
  pen.SetStyle(pen.GetStyle(), 3);
  EXPECT_TRUE(pen.HasHandle()) << "same style";
  pen.SetStyle(PS_DOT, 0);
  EXPECT_FALSE(pen.HasHandle());
}

TEST(ObjPen, AColourInTheTargetsTableMakesAPlainPen) {
  MonoTarget target;
  CObjPen pen;
  pen.SetColor(RGB(0, 0, 0), &target.bitmap);
  EXPECT_TRUE(pen.IsColorInPalette());
  pen.SetWidth(3);
  // The extra bits stay in the pen's own style, as GetStyle shows below, but are masked out for
  // GDI.
  pen.SetStyle(PS_SOLID | 0x00300000, 0);
  HPEN handle = pen.Realize();
  ASSERT_NE(handle, nullptr);
  LOGPEN log = ReadLogPen(handle);
  EXPECT_EQ(log.lopnStyle, static_cast<UINT>(PS_SOLID)) << "stroke-record bits never reach GDI";
  EXPECT_EQ(log.lopnWidth.x, 3);
  EXPECT_EQ(log.lopnColor, RGB(0, 0, 0));
  EXPECT_EQ(pen.GetStyle(), static_cast<uint32_t>(PS_SOLID | 0x00300000));

  int32_t dashes[] = {6, 2};
  // A plain pen cannot carry custom dashes, so the pen must become geometric. Here, unlike above,
  // the change is also written back to the stored style.
  pen.SetStyle(PS_USERSTYLE, 0);
  pen.SetDashes(dashes, 2, false);
  ExtPen ext = ReadExtPen(pen.Realize());
  EXPECT_EQ(ext.head.elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_USERSTYLE));
  EXPECT_EQ(ext.head.elpWidth, 3u);
  EXPECT_EQ(ext.head.elpBrushStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(ext.entries, (std::vector<DWORD>{6, 2}));
  EXPECT_EQ(pen.GetStyle(), static_cast<uint32_t>(PS_GEOMETRIC | PS_USERSTYLE));
}

TEST(ObjPen, ADeeperTargetTakesEveryColour) {
  CObjBitmap rgb;
  rgb.GetInfoHeader()->biBitCount = 24;
  CObjPen pen;
  pen.SetColor(RGB(12, 34, 56), &rgb);
  EXPECT_EQ(ReadLogPen(pen.Realize()).lopnColor, RGB(12, 34, 56));
  CObjPen untargeted;
  // Without a target there is no colour table to search, and the colour still makes a pen without
  // a pool.
  untargeted.SetColor(RGB(1, 2, 3), nullptr);
  EXPECT_NE(untargeted.Realize(), nullptr);
}

// Realize asks the pool for a brush, hands it the failed palette result, realises it and builds
// the pen from its LOGBRUSH. With another order the brush would still be solid when the pen reads
// it.
TEST(ObjPen, AColourMissingFromThePaletteIsDrawnWithADitheredPoolBrush) {
  Pool pool;
  MonoTarget target;
  const int deletedBefore = PoolBrush::deleted;
  CObjPen pen;
  // The owner is the job that the pool lookup receives. The test pool returns null for any other
  // job, and then there would be no brush.
  pen.SetOwner(kJob);
  pen.SetColor(RGB(128, 128, 128), &target.bitmap);
  EXPECT_FALSE(pen.IsColorInPalette());
  HPEN handle = pen.Realize();
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(pool.brushes.size(), 1u);
  PoolBrush& brush = *pool.brushes[0];
  EXPECT_EQ(pen.GetBrush(), &brush);
  EXPECT_TRUE(brush.m_tested) << "the brush dithers the colour";
  ExtPen ext = ReadExtPen(handle);
  EXPECT_EQ(ext.head.elpPenStyle & PS_TYPE_MASK, static_cast<DWORD>(PS_GEOMETRIC));
  EXPECT_EQ(ext.head.elpBrushStyle, static_cast<UINT>(BS_DIBPATTERNPT));
  // The pen's hatch field carries the pattern pointer straight from the brush.
  EXPECT_EQ(ext.head.elpHatch, reinterpret_cast<ULONG_PTR>(brush.GetPatternBits()));
  EXPECT_EQ(pen.GetSolidBrush(), &brush);
  // A pool brush is borrowed, so Reset may forget it but must not delete it.
  pen.Reset();
  EXPECT_EQ(PoolBrush::deleted, deletedBefore) << "the pool keeps its brushes";
}

TEST(ObjPen, ABrushRecordBrushKeepsItsPattern) {
  Pool pool;
  MonoTarget target;
  // Above 0xFFFFFF, so it cannot be an RGB colour and works as the key of a recorded brush.
  const COLORREF brushId = 0x01000005;
  // Looked up first, so that the brush is already in the pool and the pen gets this same object.
  CApiObjBrush* recorded = renderjobdouble::findBrush(kJob, brushId, &target.bitmap);
  CObjPen pen;
  pen.SetOwner(kJob);
  pen.SetColorAndTarget(brushId, &target.bitmap);
  ExtPen ext = ReadExtPen(pen.Realize());
  EXPECT_FALSE(pool.brushes[0]->m_tested) << "no palette test forced on the pooled brush";
  EXPECT_EQ(ext.head.elpBrushStyle, static_cast<UINT>(BS_DIBPATTERNPT));
  // The brush is shared with fills, so neither Realize nor GetSolidBrush may turn its LOGBRUSH
  // into a solid one.
  EXPECT_EQ(recorded->GetLogBrush()->lbStyle, static_cast<UINT>(BS_DIBPATTERNPT))
      << "the fill that follows still gets the pattern";
  EXPECT_EQ(pen.GetSolidBrush(), recorded);
  EXPECT_EQ(recorded->GetLogBrush()->lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
}

TEST(ObjPen, TheBlackPenHasTheSameGeometry) {
  MonoTarget target;
  CObjPen pen;
  pen.SetColor(RGB(255, 255, 255), &target.bitmap);
  pen.SetWidth(2);
  ExtPen black = ReadExtPen(pen.GetBlackPen());
  EXPECT_EQ(black.head.elpColor, RGB(0, 0, 0));
  EXPECT_EQ(black.head.elpWidth, 2u);
  // The style was never set here: the default 0x1000 equals PS_JOIN_BEVEL, and the pen adds
  // PS_GEOMETRIC.
  EXPECT_EQ(black.head.elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_JOIN_BEVEL));
  EXPECT_EQ(ReadExtPen(pen.GetBlackPen()).head.elpColor, RGB(0, 0, 0)) << "kept while black";
  // The pen has to tell a black handle from a real one. Otherwise Realize would return the cached
  // black pen for a white colour.
  ExtPen real = ReadExtPen(pen.Realize());
  EXPECT_EQ(real.head.elpColor, RGB(255, 255, 255)) << "a new pen in the real colour";

  // No colour is set, which makes Realize return null, yet the black pen needs none. PS_SOLID also
  // drops the default join, so a plain pen results.
  CObjPen plain;
  plain.SetStyle(PS_SOLID, 0);
  EXPECT_EQ(ReadLogPen(plain.GetBlackPen()).lopnColor, RGB(0, 0, 0));
}

TEST(ObjPen, ScalingRoundsAndKeepsLengthsPositive) {
  CObjPen pen;
  int32_t dashes[] = {0, 1, 4};
  pen.SetDashes(dashes, 3, true);
  // A zero dash stays zero, while 1 * 0.5 gives 1 and 4 * 0.5 gives 2.
  pen.ScaleDashes(0.5f);
  EXPECT_EQ(std::vector<int32_t>(pen.GetDashes(), pen.GetDashes() + 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(dashes[2], 4) << "the pen scaled its own copy";
  pen.SetWidth(3);
  // 3 * 0.1 rounds to 0 and is raised to 1. The dashes are scaled along with the width, and here
  // even the zero dash becomes 1, which ScaleDashes alone leaves at 0.
  pen.ScaleWidth(0.1f);
  EXPECT_EQ(pen.GetWidth(), 1u);
  EXPECT_EQ(std::vector<int32_t>(pen.GetDashes(), pen.GetDashes() + 3), (std::vector<int32_t>{1, 1, 1}));
  pen.SetWidth(3);
  pen.ScaleWidth(2.5f);
  EXPECT_EQ(pen.GetWidth(), 8u) << "trunc(7.5 + 0.5)";

  float lengths[] = {0.0f, 0.2f, 10.0f};
  // Borrowed, so the scaling below writes into the caller's array: 0.2 * 0.5 is 0.1 and is raised
  // to 1, while 0 stays 0.
  pen.SetDashesFloat(1.0f, lengths, 3, false);
  pen.ScaleDashes(0.5f);
  EXPECT_EQ(lengths[0], 0.0f);
  EXPECT_EQ(lengths[1], 1.0f);
  EXPECT_EQ(lengths[2], 5.0f);
}

// Dash values come from drawing records: scaled or converted beyond the int32 range they are
// held to it (NaN becomes 0), never converted out of range.
TEST(ObjPen, DashesBeyondTheIntRangeAreHeldToIt) {
  CObjPen pen;
  int32_t dashes[] = {0x7FFFFFFF, -0x7FFFFFFF, 3};
  pen.SetDashes(dashes, 3, true);
  pen.ScaleDashes(4.0f);
  EXPECT_EQ(std::vector<int32_t>(pen.GetDashes(), pen.GetDashes() + 3),
            (std::vector<int32_t>{INT32_MAX, INT32_MIN, 12}));
  float lengths[] = {3.0e38f, -3.0e38f, std::numeric_limits<float>::quiet_NaN(), 2.5f};
  // 3e38 * 1e30 overflows to infinity, and 2.5 * 1e30 stays finite in a float but is still far
  // beyond int32. Both must end at INT32_MAX when GetDashes converts them.
  pen.SetDashesFloat(1.0e30f, lengths, 4, true);
  EXPECT_EQ(std::vector<int32_t>(pen.GetDashes(), pen.GetDashes() + 4),
            (std::vector<int32_t>{INT32_MAX, INT32_MIN, 0, INT32_MAX}));
}

TEST(ObjPen, DashArraysAreBorrowedOrCopied) {
  CObjPen pen;
  float lengths[] = {2.0f, 3.5f};
  // The factor is applied to the caller's array before the copy is taken, so passing the same
  // array again would scale it twice.
  pen.SetDashesFloat(2.0f, lengths, 2, true);
  EXPECT_EQ(lengths[0], 4.0f) << "the caller's values are scaled";
  EXPECT_EQ(lengths[1], 7.0f);
  float* own = pen.GetDashesFloat();
  EXPECT_NE(own, lengths);
  EXPECT_EQ(own[1], 7.0f);
  EXPECT_TRUE(pen.GetFlags() & CObjPen::kOwnsFloatDashes);
  // The integer form is made from the float dashes on request and belongs to the pen, which the
  // flag checked below records.
  int32_t* asInts = pen.GetDashes();
  ASSERT_NE(asInts, nullptr);
  EXPECT_EQ(asInts[0], 4);
  EXPECT_TRUE(pen.GetFlags() & CObjPen::kOwnsIntDashes);

  int32_t ints[] = {5, 6, 7};
  // Borrowing clears both ownership flags, so own and asInts must not be read from here on, and
  // ints has to outlive its use by the pen.
  pen.SetDashes(ints, 3, false);
  EXPECT_EQ(pen.GetDashes(), ints);
  EXPECT_EQ(pen.GetDashCount(), 3u);
  EXPECT_FALSE(pen.GetFlags() & (CObjPen::kOwnsIntDashes | CObjPen::kOwnsFloatDashes));
  float* floats = pen.GetDashesFloat();
  ASSERT_NE(floats, nullptr);
  EXPECT_EQ(floats[2], 7.0f);
  pen.SetDashes(nullptr, 4, true);
  EXPECT_EQ(pen.GetDashCount(), 0u) << "no array, no dashes";
}

TEST(ObjPen, PaletteTestIsRememberedAndSetColorDropsAnOwnedBrush) {
  MonoTarget target;
  CObjPen pen;
  EXPECT_FALSE(pen.IsColorInPalette()) << "no target";
  // A new colour and target discard the earlier negative answer, which the next check would
  // otherwise repeat.
  pen.SetColorAndTarget(RGB(255, 255, 255), &target.bitmap);
  EXPECT_TRUE(pen.IsColorInPalette());
  // White is now gone from the table, so a fresh search would fail and only the stored result can
  // give true.
  target.bitmap.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
  EXPECT_TRUE(pen.IsColorInPalette()) << "remembered";

  int before = PoolBrush::deleted;
  pen.SetBrush(new PoolBrush(RGB(1, 1, 1)), true);
  EXPECT_EQ(pen.GetSolidBrush(), nullptr) << "the colour is a plain pen colour";
  CApiObjBrush* same = pen.GetBrush();
  // Setting the brush it already holds must change only the ownership. Deleting the old brush
  // first would leave the pen with a dangling pointer.
  pen.SetBrush(same, false);
  EXPECT_EQ(PoolBrush::deleted, before) << "a change of ownership keeps the brush";
  // Ownership is taken back so that the colour change below has a brush to delete. With a borrowed
  // one the count would not move.
  pen.SetBrush(same, true);
  pen.SetColor(RGB(9, 9, 9), &target.bitmap);
  EXPECT_EQ(PoolBrush::deleted, before + 1);
  EXPECT_EQ(pen.GetBrush(), nullptr);
}

}  // namespace
