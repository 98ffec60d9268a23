// The printer data as the rendering library builds it.
#include <gtest/gtest.h>

#include "printerdata/PrinterData.h"
#include "zotest.h"

namespace {

TEST(PrinterDataRendering, SelectsObjectsIntoItsMemoryDC) {
  CPrinterData pd;
  ASSERT_TRUE(pd.HasMemoryDC());
  HBITMAP a = CreateBitmap(4, 4, 1, 1, nullptr);
  HBITMAP b = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC dc = pd.SelectObjectIntoDC(a, false);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(pd.SelectObjectIntoDC(a, false), dc) << "already selected";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a);
  EXPECT_EQ(pd.SelectObjectIntoDC(b, false), dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b);
  EXPECT_EQ(pd.SelectObjectIntoDC(a, true), nullptr) << "releasing an object that is not selected";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b);
  EXPECT_EQ(pd.SelectObjectIntoDC(b, true), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a) << "the displaced object is back";
  EXPECT_EQ(pd.SelectObjectIntoDC(reinterpret_cast<HGDIOBJ>(0x7777), false), nullptr) << "a failed selection";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a);
  EXPECT_FALSE(DeleteObject(a)) << "still selected";
  DeleteObject(b);
}

TEST(PrinterDataRendering, ReleasesItsBitmapsAtDestruction) {
  HBITMAP a = CreateBitmap(4, 4, 1, 1, nullptr);
  {
    CPrinterData pd;
    ASSERT_NE(pd.SelectObjectIntoDC(a, false), nullptr);
  }
  EXPECT_TRUE(DeleteObject(a)) << "the DC's own bitmap was selected back before the DC went";
}

TEST(PrinterDataRendering, WritesThroughTheExtendedCall) {
  zotest::FreshMachine();
  CPrinterData pd;
  EXPECT_FALSE(pd.SetPrinterDataEx(u"PrinterDriverData", "X", REG_DWORD, "abcd", 4)) << "no printer";
}

}  // namespace
