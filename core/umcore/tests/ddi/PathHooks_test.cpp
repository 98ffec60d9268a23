// The path hooks: records 25, 26 and 27 with their path batches, pen and fill words, width
// scale and style array; the refusals; paths larger than their curve count suggests.
#include <gtest/gtest.h>

#include <vector>

#include "HookFixture.h"
#include "ddi/DrawingRecordLayout.h"
#include "fsmain/DriverSettingsLayout.h"

namespace hooktest {
namespace {

class PathHooks : public HookPage {};

// The batches of a path as the records carry them, from the engine's own enumeration:
// {flags in the record's values, point count, points}.
Bytes Batches(PATHOBJ* ppo) {
  Bytes out;
  PATHOBJ_vEnumStart(ppo);
  for (bool more = true; more;) {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(ppo, &pd) != FALSE;
    uint32_t flags = more ? 0 : 0x100;
    if (pd.flags & PD_BEGINSUBPATH) flags |= 0x10;
    if (pd.flags & PD_ENDSUBPATH) flags |= 0x20;
    if (pd.flags & PD_RESETSTYLE) flags |= 0x40;
    if (pd.flags & PD_CLOSEFIGURE) flags |= 0x80;
    if (pd.flags & PD_BEZIERS) flags |= 0x04;
    out.Dword(flags).Dword(pd.count);
    for (ULONG i = 0; i < pd.count; ++i) out.Long(pd.pptfx[i].x).Long(pd.pptfx[i].y);
  }
  return out;
}

// A closed triangle, then an open figure of one Bezier.
PATHOBJ* TwoFigures(Objects& o) {
  PATHOBJ* ppo = o.Path();
  PATHOBJ_bMoveTo(ppo, Fix(1, 1));
  POINTFIX lines[] = {Fix(9, 1), Fix(9, 9)};
  PATHOBJ_bPolyLineTo(ppo, lines, 2);
  PATHOBJ_bCloseFigure(ppo);
  PATHOBJ_bMoveTo(ppo, Fix(20, 20));
  POINTFIX curve[] = {Fix(25, 10), Fix(30, 30), Fix(35, 20)};
  PATHOBJ_bPolyBezierTo(ppo, curve, 3);
  return ppo;
}

TEST_F(PathHooks, FillPathRecordsTheBatchesAfterItsFixedPart) {
  Objects o;
  PATHOBJ* ppo = TwoFigures(o);
  const Bytes batches = Batches(ppo);
  ASSERT_GT(batches.Size(), 0u);
  POINTL org{2, 3};
  CLIPOBJ* clip = o.Trivial(RECTL{0, 0, 40, 40});
  EXPECT_TRUE(DrvFillPath(device(), ppo, clip, o.Solid(0x112233), &org, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_TRUE(DrvFillPath(device(), ppo, clip, o.Solid(0x112233), nullptr, 0x0B0B, FP_WINDINGMODE));
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{25, 25}));
  Bytes expected;
  expected.Head(25, static_cast<uint32_t>(60 + batches.Size()))
      .Rect(0, 0, 40, 40)
      .Long(-1)
      .Long(0)
      .Dword(0x112233)
      .Point(2, 3)
      .Dword(ppo->cCurves)
      .Dword(0x202)
      .Dword(0x0D0D)
      .Raw(batches.Get().data(), batches.Size());
  EXPECT_EQ(drawn[0].bytes, expected.Get());
  EXPECT_EQ(drawn[1].At<uint32_t>(offsetof(FillPathRecord, fillMode)), 0x201u);
  EXPECT_EQ(drawn[1].At<uint32_t>(offsetof(FillPathRecord, brush)), kBrushNone);
  // The batch flags of the triangle: begin, end and close in the record's own values.
  EXPECT_EQ(drawn[0].At<uint32_t>(sizeof(FillPathRecord)), 0xB0u);
}

TEST_F(PathHooks, ManyOneBezierFiguresFitTheirRecord) {
  // Every figure is one Bezier: 40 bytes of batch for one curve.
  Objects o;
  PATHOBJ* ppo = o.Path();
  for (LONG i = 0; i < 400; ++i) {
    PATHOBJ_bMoveTo(ppo, Fix(i, 0));
    POINTFIX curve[] = {Fix(i, 5), Fix(i + 1, 5), Fix(i + 1, 0)};
    PATHOBJ_bPolyBezierTo(ppo, curve, 3);
  }
  ASSERT_EQ(ppo->cCurves, 400u);
  const Bytes batches = Batches(ppo);
  ASSERT_EQ(batches.Size(), 400u * 40);
  EXPECT_TRUE(DrvFillPath(device(), ppo, o.Trivial(RECTL{0, 0, 500, 10}), o.Solid(0), nullptr, 0x0D0D, 0));
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{25}));
  ASSERT_EQ(drawn[0].bytes.size(), 60 + batches.Size());
  EXPECT_EQ(std::vector<uint8_t>(drawn[0].bytes.begin() + 60, drawn[0].bytes.end()), batches.Get());
}

TEST_F(PathHooks, PenStyleWord) {
  struct Row {
    FLONG fl;
    ULONG join;
    ULONG cap;
    uint32_t word;
  };
  const Row rows[] = {
      {0, JOIN_ROUND, ENDCAP_ROUND, 0x0},
      {LA_GEOMETRIC, JOIN_BEVEL, ENDCAP_SQUARE, 0x11100},
      {LA_GEOMETRIC, JOIN_MITER, ENDCAP_BUTT, 0x12200},
      {LA_ALTERNATE, JOIN_ROUND, ENDCAP_ROUND, 0x100000},
      {LA_STARTGAP | LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, 0x200000},
  };
  Objects o;
  PATHOBJ* ppo = TwoFigures(o);
  for (const Row& r : rows) {
    LINEATTRS la{};
    la.fl = r.fl;
    la.iJoin = r.join;
    la.iEndCap = r.cap;
    if (r.fl & LA_GEOMETRIC) la.elWidth.e = 1.0f;
    else la.elWidth.l = 1;
    EXPECT_TRUE(DrvStrokePath(device(), ppo, o.Trivial(RECTL{0, 0, 40, 40}), nullptr, o.Solid(0), nullptr, &la,
                              0x0D0D));
  }
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(drawn.size(), std::size(rows));
  for (size_t i = 0; i < drawn.size(); ++i)
    EXPECT_EQ(drawn[i].At<uint32_t>(offsetof(StrokePathRecord, penStyle)), rows[i].word) << i;
}

TEST_F(PathHooks, StrokePathRecordWithWidthScaleAndStyles) {
  Objects o;
  PATHOBJ* ppo = TwoFigures(o);
  const Bytes batches = Batches(ppo);
  FLOAT_LONG styles[2];
  styles[0].e = 3.0f;
  styles[1].e = 1.5f;
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC | LA_STYLED;
  la.iJoin = JOIN_MITER;
  la.iEndCap = ENDCAP_BUTT;
  la.elWidth.e = 2.5f;
  la.eMiterLimit = 10.0f;
  la.cstyle = 2;
  la.pstyle = styles;
  XFORMOBJ* uniform = o.Xform(XFORML{-2, 0, 0, 2, 5, 5});
  POINTL org{1, 1};
  EXPECT_TRUE(DrvStrokePath(device(), ppo, o.Trivial(RECTL{0, 0, 40, 40}), uniform, o.Solid(0x00FF00), &org, &la,
                            0x0D0D));
  // One width scale cannot describe a pen that the transform stretches unevenly or shears.
  EXPECT_FALSE(DrvStrokePath(device(), ppo, nullptr, o.Xform(XFORML{2, 0, 0, 3, 0, 0}), o.Solid(0), nullptr, &la,
                             0x0D0D));
  EXPECT_FALSE(DrvStrokePath(device(), ppo, nullptr, o.Xform(XFORML{1, 0.5f, 0, 1, 0, 0}), o.Solid(0), nullptr, &la,
                             0x0D0D));
  // A cosmetic pen's width is an integer; its scale is 1 whatever the transform.
  LINEATTRS cosmetic{};
  cosmetic.elWidth.l = 1;
  EXPECT_TRUE(DrvStrokePath(device(), ppo, nullptr, o.Xform(XFORML{2, 0, 0, 3, 0, 0}), o.Solid(0), nullptr,
                            &cosmetic, 0x0D0D));
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{26, 26}));
  const uint32_t length = static_cast<uint32_t>(80 + batches.Size() + 8);
  Bytes expected;
  expected.Head(26, length)
      .Rect(0, 0, 40, 40)
      .Long(-1)
      .Long(0)
      .Dword(0x00FF00)
      .Point(1, 1)
      .Dword(ppo->cCurves)
      .Dword(0x12200)
      .Float(2.5f)
      .Float(2.0f)
      .Float(10.0f)
      .Dword(0x202)
      .Dword(0x0D0D)
      .Dword(static_cast<uint32_t>(80 + batches.Size()))
      .Raw(batches.Get().data(), batches.Size())
      .Float(3.0f)
      .Float(1.5f);
  EXPECT_EQ(drawn[0].bytes, expected.Get());
  EXPECT_EQ(drawn[1].At<float>(offsetof(StrokePathRecord, width)), 1.0f);
  EXPECT_EQ(drawn[1].At<float>(offsetof(StrokePathRecord, widthScale)), 1.0f);
  EXPECT_EQ(drawn[1].At<uint32_t>(offsetof(StrokePathRecord, styleOffset)), 0u);
}

TEST_F(PathHooks, StrokeAndFillPathRecord) {
  Objects o;
  PATHOBJ* ppo = TwoFigures(o);
  const Bytes batches = Batches(ppo);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = 4.0f;
  la.eMiterLimit = 3.0f;
  // The scale keeps the sign of eM11 and needs no uniform transform.
  XFORMOBJ* xo = o.Xform(XFORML{-2, 0, 0, 3, 0, 0});
  EXPECT_TRUE(DrvStrokeAndFillPath(device(), ppo, o.Trivial(RECTL{0, 0, 40, 40}), xo, o.Solid(0x0000FF), &la,
                                   o.Solid(0x00FFFF), nullptr, 0x0D0D, FP_WINDINGMODE));
  const std::vector<Record> drawn = Drawn();
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{27}));
  Bytes expected;
  expected.Head(27, static_cast<uint32_t>(84 + batches.Size()))
      .Rect(0, 0, 40, 40)
      .Long(-1)
      .Long(0)
      .Dword(0x0000FF)
      .Dword(0x00FFFF)
      .Point(0, 0)
      .Dword(ppo->cCurves)
      .Dword(0x10000)
      .Float(4.0f)
      .Float(-2.0f)
      .Float(3.0f)
      .Dword(0x201)
      .Dword(0x0D0D)
      .Dword(0)
      .Raw(batches.Get().data(), batches.Size());
  EXPECT_EQ(drawn[0].bytes, expected.Get());
}

TEST_F(PathHooks, StrokeAndFillPathRefusals) {
  struct Row {
    const char* name;
    bool gdiMode;
    bool clipPath;
    bool preview;
    uint8_t pdl;
    bool complexClip;
    BOOL answer;
    std::vector<uint8_t> types;
  };
  const Row rows[] = {
      {"GDI-compatible mode", true, true, false, 0, false, FALSE, {}},
      {"a complex clip without the clip-path permission", false, false, false, 0, true, FALSE, {}},
      {"print preview", false, true, true, 0, false, FALSE, {}},
      {"a complex clip with the permission", false, true, false, 0, true, TRUE, {6, 27}},
      // Refused before the record: GDI then sends the fill and the stroke, and the path is
      // drawn once.
      {"a PCL language with a complex rectangle clip", false, true, false, 1, true, FALSE, {6}},
      {"a PCL language without a complex clip", false, true, false, 2, false, TRUE, {27}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Open("M420DN");
    SetGdiMode(r.gdiMode);
    SetClipPathAllowed(r.clipPath);
    SetPdl(r.pdl);
    WriteField(pdev()->GetSettingsRecord(), SETTINGS_FIELD(PrintPreview), uint8_t{r.preview ? uint8_t{1} : uint8_t{0}});
    Objects o;
    PATHOBJ* ppo = TwoFigures(o);
    CLIPOBJ* clip = r.complexClip ? o.Rects({RECTL{0, 0, 10, 10}, RECTL{20, 20, 30, 30}}, 12)
                                  : o.Trivial(RECTL{0, 0, 40, 40});
    LINEATTRS la{};
    la.elWidth.l = 1;
    EXPECT_EQ(DrvStrokeAndFillPath(device(), ppo, clip, nullptr, o.Solid(0), &la, o.Solid(0), nullptr, 0x0D0D,
                                   FP_ALTERNATEMODE),
              r.answer);
    EXPECT_EQ(Types(Drawn()), r.types);
  }
}

TEST_F(PathHooks, ANeededBrushThatCannotBeRealisedRefuses) {
  Objects o;
  PATHOBJ* ppo = TwoFigures(o);
  BRUSHOBJ none = UnrealisableBrush();
  BRUSHOBJ* solid = o.Solid(0x00AA00);
  LINEATTRS la{};
  la.elWidth.l = 1;
  CLIPOBJ* clip = o.Trivial(RECTL{0, 0, 40, 40});
  RECTL rect{0, 0, 4, 4};
  EXPECT_FALSE(DrvFillPath(device(), ppo, clip, &none, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_FALSE(DrvStrokePath(device(), ppo, clip, nullptr, &none, nullptr, &la, 0x0D0D));
  EXPECT_FALSE(DrvStrokeAndFillPath(device(), ppo, clip, nullptr, &none, &la, solid, nullptr, 0x0D0D, 0));
  EXPECT_FALSE(DrvStrokeAndFillPath(device(), ppo, clip, nullptr, solid, &la, &none, nullptr, 0x0D0D, 0));
  EXPECT_FALSE(DrvLineTo(device(), clip, &none, 0, 0, 4, 4, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvStretchBltROP(device(), nullptr, nullptr, clip, nullptr, nullptr, nullptr, &rect, &rect, nullptr, 3,
                                &none, 0xF0F0));
  // A mix that does not use the pen leaves the brush alone.
  EXPECT_TRUE(DrvFillPath(device(), ppo, clip, &none, nullptr, 0x0B0B, FP_ALTERNATEMODE));
  EXPECT_EQ(Types(Drawn()), (std::vector<uint8_t>{25}));
}

TEST_F(PathHooks, PathHooksRefuseAComplexClipTheDeviceCannotTake) {
  SetGdiMode(false);
  SetClipPathAllowed(false);
  Objects o;
  PATHOBJ* ppo = TwoFigures(o);
  CLIPOBJ* complex = o.Rects({RECTL{0, 0, 10, 10}, RECTL{20, 20, 30, 30}}, 3);
  LINEATTRS la{};
  la.elWidth.l = 1;
  EXPECT_FALSE(DrvFillPath(device(), ppo, complex, o.Solid(0), nullptr, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_FALSE(DrvStrokePath(device(), ppo, complex, nullptr, o.Solid(0), nullptr, &la, 0x0D0D));
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
}  // namespace hooktest
