// Colour translations and transforms as drivers query them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ddi_engine.h"
#include "windows.h"

namespace {

TEST(DdiXlate, TableTranslation) {
  const ULONG vector[] = {0x0000FF, 0x00FF00, 0xFF0000};
  ddi::XlateDesc desc;
  desc.flXlate = XO_TABLE;
  desc.srcType = PAL_INDEXED;
  desc.vector = vector;
  desc.entries = 3;
  XLATEOBJ* x = ddi::CreateXlate(desc);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->flXlate, XO_TABLE);
  EXPECT_EQ(x->cEntries, 3u);
  ASSERT_NE(x->pulXlate, nullptr);
  EXPECT_NE(x->pulXlate, vector);  // a copy
  EXPECT_EQ(XLATEOBJ_piVector(x), x->pulXlate);
  EXPECT_EQ(XLATEOBJ_iXlate(x, 1), 0x00FF00u);
  EXPECT_EQ(XLATEOBJ_iXlate(x, 3), 0u);  // beyond the table
  // The descriptor sets no unique value, so the engine must supply one. 0xFFFFFFFF is excluded as
  // well; the copy test below uses that value for a driver's own copy.
  EXPECT_NE(x->iUniq, 0u);
  EXPECT_NE(x->iUniq, 0xFFFFFFFFu);
  ddi::DeleteXlate(x);
}

TEST(DdiXlate, PalettesAnswerCountThenEntries) {
  const ULONG src[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
  const ULONG dst[] = {0xFFFFFF, 0x000000};
  const ULONG fields[] = {0xF800, 0x07E0, 0x001F};
  ddi::XlateDesc desc;
  desc.flXlate = 0;
  desc.srcType = PAL_INDEXED;
  desc.dstType = PAL_INDEXED;
  desc.srcPalette = src;
  desc.srcCount = 4;
  desc.dstPalette = dst;
  desc.dstCount = 2;
  // Both palettes and the source bit fields are set on one object so that all three queries can be
  // tested on it. The destination bit fields are left out, and their query answers 0.
  desc.bitfields = fields;
  desc.uniq = 77;
  XLATEOBJ* x = ddi::CreateXlate(desc);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->iUniq, 77u);

  struct Case {
    ULONG iPal;
    std::vector<ULONG> entries;
  } cases[] = {{XO_SRCPALETTE, {src, src + 4}}, {XO_DESTPALETTE, {dst, dst + 2}}, {XO_SRCBITFIELDS, {fields, fields + 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iPal);
    // Without a buffer the call returns the number of entries available.
    EXPECT_EQ(XLATEOBJ_cGetPalette(x, c.iPal, 0, nullptr), c.entries.size());
    // Eight slots are more than any list here holds: the returned count stops at the real one, and
    // the filler shows an entry that was counted but not written.
    std::vector<ULONG> got(8, 0xEEEEEEEE);
    EXPECT_EQ(XLATEOBJ_cGetPalette(x, c.iPal, 8, got.data()), c.entries.size());
    got.resize(c.entries.size());
    EXPECT_EQ(got, c.entries);
    ULONG one = 0;
    // When fewer entries are asked for than exist, the count returned is the number copied.
    EXPECT_EQ(XLATEOBJ_cGetPalette(x, c.iPal, 1, &one), 1u);
    EXPECT_EQ(one, c.entries[0]);
  }
  EXPECT_EQ(XLATEOBJ_cGetPalette(x, XO_DESTBITFIELDS, 0, nullptr), 0u);

  // Without a table an indexed source is translated through both palettes: red and green
  // are nearest to black, white stays white.
  EXPECT_EQ(XLATEOBJ_iXlate(x, 1), 0u);
  EXPECT_EQ(XLATEOBJ_iXlate(x, 0), 1u);
  EXPECT_EQ(XLATEOBJ_iXlate(x, 2), 1u);
  // The vector has one destination index per source entry. Black is entry 1 of the destination and
  // white entry 0. Red is 255 away from black in one channel but from white in two, so it goes to
  // 1, and green likewise.
  ULONG* v = XLATEOBJ_piVector(x);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::vector<ULONG>(v, v + 4), (std::vector<ULONG>{1, 0, 1, 1}));
  ddi::DeleteXlate(x);
}

TEST(DdiXlate, DirectColourTranslations) {
  const ULONG fields[] = {0x7C00, 0x03E0, 0x001F};
  // RGB to BGR swaps the outer bytes, 0x123456 to 0x563412. Five-bit fields are widened to eight:
  // 0x7C00 is red 31 and becomes 255, while 0x0200 is green 16 and becomes 132, or 0x84, in the
  // middle byte.
  struct Case {
    USHORT src, dst;
    ULONG in, out;
  } cases[] = {
      {PAL_RGB, PAL_RGB, 0x123456, 0x123456},
      {PAL_RGB, PAL_BGR, 0x123456, 0x563412},
      {PAL_BGR, PAL_RGB, 0x123456, 0x563412},
      {PAL_BITFIELDS, PAL_RGB, 0x7C00, 0x0000FF},  // 5-5-5 red: red in the low byte
      {PAL_BITFIELDS, PAL_BGR, 0x001F, 0x0000FF},  // 5-5-5 blue
      {PAL_BITFIELDS, PAL_RGB, 0x0200, 0x008400},  // green 16 of 31
  };
  for (const Case& c : cases) {
    ddi::XlateDesc desc;
    desc.flXlate = 0;
    desc.srcType = c.src;
    desc.dstType = c.dst;
    desc.bitfields = fields;
    XLATEOBJ* x = ddi::CreateXlate(desc);
    EXPECT_EQ(XLATEOBJ_iXlate(x, c.in), c.out) << c.src << " -> " << c.dst;
    // A direct colour source has no small set of indices, so there is no vector to hand out.
    EXPECT_EQ(XLATEOBJ_piVector(x), nullptr);
    ddi::DeleteXlate(x);
  }
  // The default descriptor, and likewise a null XLATEOBJ, leaves colours unchanged.
  ddi::XlateDesc trivial;
  XLATEOBJ* x = ddi::CreateXlate(trivial);
  EXPECT_EQ(XLATEOBJ_iXlate(x, 0xABCDEF), 0xABCDEFu);
  ddi::DeleteXlate(x);
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 5), 5u);
}

// A driver may keep a copy of a translation (with a unique value of its own): the engine
// answers from the copy's public fields and never reads through it as its own.
TEST(DdiXlate, CopiesAnswerFromTheirFields) {
  const ULONG vector[] = {9, 8};
  ddi::XlateDesc desc;
  desc.flXlate = XO_TABLE;
  desc.srcType = PAL_INDEXED;
  desc.vector = vector;
  desc.entries = 2;
  desc.srcPalette = vector;
  desc.srcCount = 2;
  XLATEOBJ* x = ddi::CreateXlate(desc);
  // The copy shares the table pointer, so x has to outlive it. The palette is set on x, but the
  // copy's query must answer 0, because palettes are not among the public fields.
  XLATEOBJ copy = *x;
  copy.iUniq = 0xFFFFFFFF;
  EXPECT_EQ(XLATEOBJ_iXlate(&copy, 1), 8u);
  EXPECT_EQ(XLATEOBJ_piVector(&copy), x->pulXlate);
  EXPECT_EQ(XLATEOBJ_cGetPalette(&copy, XO_SRCPALETTE, 0, nullptr), 0u);
  ddi::DeleteXlate(x);
}

TEST(DdiXform, Classification) {
  // Entries off the diagonal make a transform general, even a plain quarter turn. A flip is still
  // a scale, also with a move added.
  struct Case {
    XFORML m;
    ULONG expected;
  } cases[] = {
      {{1, 0, 0, 1, 0, 0}, GX_IDENTITY},  {{1, 0, 0, 1, 5, 0}, GX_OFFSET},
      {{2, 0, 0, 2, 0, 0}, GX_SCALE},     {{1, 0, 0, -1, 3, 4}, GX_SCALE},
      {{0, 1, -1, 0, 0, 0}, GX_GENERAL},  {{1, 0.5f, 0, 1, 0, 0}, GX_GENERAL},
  };
  for (const Case& c : cases) {
    XFORMOBJ* x = ddi::CreateXform(c.m);
    XFORML got{};
    EXPECT_EQ(XFORMOBJ_iGetXform(x, &got), c.expected);
    EXPECT_EQ(got.eM11, c.m.eM11);
    EXPECT_EQ(got.eM12, c.m.eM12);
    EXPECT_EQ(got.eDy, c.m.eDy);
    EXPECT_EQ(XFORMOBJ_iGetXform(x, nullptr), c.expected);
    ddi::DeleteXform(x);
  }
  // A zeroed XFORMOBJ was not made by CreateXform, so the query has to report an error and not
  // classify it.
  XFORMOBJ unknown{};
  EXPECT_EQ(XFORMOBJ_iGetXform(&unknown, nullptr), DDI_ERROR);
}

TEST(DdiXform, ApplyInEachMode) {
  // A quarter turn (x' = -y, y' = x) scaled by 2, then moved by (10, 20).
  XFORMOBJ* x = ddi::CreateXform(XFORML{0, 2, -2, 0, 10, 20});
  // For the point (3, 4): x' = -2 * 4 + 10 = 2 and y' = 2 * 3 + 20 = 26.
  POINTL in[2] = {{1, 0}, {3, 4}};
  POINTL out[2];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_LTOL, 2, in, out));
  EXPECT_EQ(out[0].x, 10);
  EXPECT_EQ(out[0].y, 22);
  EXPECT_EQ(out[1].x, 2);
  EXPECT_EQ(out[1].y, 26);

  POINTL back[2];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_INV_LTOL, 2, out, back));
  EXPECT_EQ(back[1].x, 3);
  EXPECT_EQ(back[1].y, 4);

  POINTFIX fx[2];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_LTOFX, 2, in, fx));
  // Fixed point 28.4 counts sixteenths, so 2 becomes 32 and 26 becomes 416.
  EXPECT_EQ(fx[1].x, 2 * 16);
  EXPECT_EQ(fx[1].y, 26 * 16);

  POINTFIX half[1] = {{2 * 16 + 8, 26 * 16}};  // (2.5, 26) in 28.4
  POINTL l[1];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_INV_FXTOL, 1, half, l));
  // x = (y' - 20) / 2 = 3, y = (10 - x') / 2 = 3.75, rounded to 4.
  EXPECT_EQ(l[0].x, 3);
  EXPECT_EQ(l[0].y, 4);

  // In place, as POINTL and POINTFIX share a layout.
  POINTL inplace[1] = {{1, 0}};
  // Both results must be computed before either is stored. If x were overwritten with 10 first, y
  // would become 2 * 10 + 20 = 40 and not 22.
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_LTOL, 1, inplace, inplace));
  EXPECT_EQ(inplace[0].x, 10);
  EXPECT_EQ(inplace[0].y, 22);

  EXPECT_FALSE(XFORMOBJ_bApplyXform(x, 7, 1, in, out));
  EXPECT_FALSE(XFORMOBJ_bApplyXform(x, XF_LTOL, 1, nullptr, out));
  ddi::DeleteXform(x);

  // The determinant is 1 * 1 - 1 * 1 = 0, so there is no inverse to apply.
  XFORMOBJ* singular = ddi::CreateXform(XFORML{1, 1, 1, 1, 0, 0});
  EXPECT_FALSE(XFORMOBJ_bApplyXform(singular, XF_INV_LTOL, 1, in, out));
  ddi::DeleteXform(singular);

  XFORMOBJ* huge = ddi::CreateXform(XFORML{1e10f, 0, 0, 1, 0, 0});
  EXPECT_FALSE(XFORMOBJ_bApplyXform(huge, XF_LTOFX, 1, in, out));  // does not fit 28.4
  ddi::DeleteXform(huge);
}

}  // namespace
