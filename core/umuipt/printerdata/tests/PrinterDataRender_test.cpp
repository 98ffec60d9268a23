// The printer data as the rendering library builds it.
#include <gtest/gtest.h>

#include <vector>

#include "printerdata/PrinterData.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

TEST(PrinterDataRendering, SelectsObjectsIntoItsMemoryDC) {
  CPrinterData pd;
  ASSERT_TRUE(pd.HasMemoryDC());
  HBITMAP a = CreateBitmap(4, 4, 1, 1, nullptr);
  HBITMAP b = CreateBitmap(4, 4, 1, 1, nullptr);
  // Passing false selects and answers the DC, true releases. A release answers null whether or not
  // it took effect, so GetCurrentObject is what tells the two apart.
  HDC dc = pd.SelectObjectIntoDC(a, false);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(pd.SelectObjectIntoDC(a, false), dc) << "already selected";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a);
  EXPECT_EQ(pd.SelectObjectIntoDC(b, false), dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b);
  // b has displaced a, so a is no longer the current object; the refused release must leave b in
  // place.
  EXPECT_EQ(pd.SelectObjectIntoDC(a, true), nullptr) << "releasing an object that is not selected";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b);
  EXPECT_EQ(pd.SelectObjectIntoDC(b, true), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a) << "the displaced object is back";
  EXPECT_EQ(pd.SelectObjectIntoDC(reinterpret_cast<HGDIOBJ>(0x7777), false), nullptr) << "a failed selection";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a);
  // Releasing b put a back, and GDI does not delete a bitmap that is selected into a DC; b is out
  // and can go.
  EXPECT_FALSE(DeleteObject(a)) << "still selected";
  DeleteObject(b);
}

TEST(PrinterDataRendering, ReleasesItsBitmapsAtDestruction) {
  HBITMAP a = CreateBitmap(4, 4, 1, 1, nullptr);
  {
    // The inner scope ends the printer data's life before DeleteObject runs; while the DC still
    // held the bitmap the delete would fail, as the test above shows.
    CPrinterData pd;
    ASSERT_NE(pd.SelectObjectIntoDC(a, false), nullptr);
  }
  EXPECT_TRUE(DeleteObject(a)) << "the DC's own bitmap was selected back before the DC went";
}

// The value as the spooler reads it back through a handle of its own; empty when absent.
std::vector<uint8_t> StoredValue(const WCHAR* key, const WCHAR* name, DWORD* type) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<WCHAR*>(u"Office"), &printer, nullptr)) return {};
  std::vector<uint8_t> data(64);
  DWORD needed = 0;
  // A failure of any kind, including a value longer than the 64 bytes offered, for which the call
  // reports the size it wanted, becomes length 0 and so reads as absent.
  if (GetPrinterDataExW(printer, key, name, type, data.data(), static_cast<DWORD>(data.size()), &needed) !=
      ERROR_SUCCESS)
    needed = 0;
  ClosePrinter(printer);
  data.resize(needed);
  return data;
}

TEST(PrinterDataRendering, WritesThroughTheExtendedCall) {
  zotest::FreshMachine();
  CPrinterData unbound;
  EXPECT_FALSE(unbound.SetPrinterDataEx(u"PrinterDriverData", "X", REG_DWORD, "abcd", 4)) << "no printer";

  testmachine::AddPrinter(testmachine::Make(), "Office");
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  // A DWORD is stored low byte first, so this value reads back as the bytes 0D 0C 0B 0A.
  const DWORD value = 0x0A0B0C0D;
  ASSERT_TRUE(pd.SetPrinterDataEx(u"PrinterDriverData", "Written", REG_DWORD, &value, sizeof value));
  ASSERT_TRUE(pd.SetPrinterDataEx(u"PrinterDriverData\\Kept", "Text", REG_BINARY, "abc", 3));
  DWORD type = 0;
  EXPECT_EQ(StoredValue(u"PrinterDriverData", u"Written", &type), (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A}));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(StoredValue(u"PrinterDriverData\\Kept", u"Text", &type), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));

  // The ANSI environment kind has no extended call.
  CPrinterData ansi;
  ASSERT_TRUE(ansi.Initialize(nullptr, u"Office", kEnvironmentWin9x, true, true, nullptr));
  EXPECT_FALSE(ansi.SetPrinterDataEx(u"PrinterDriverData", "Ansi", REG_DWORD, &value, sizeof value));
  // No other write in this test uses the name Ansi, so an empty answer shows that the refused call
  // stored nothing.
  EXPECT_TRUE(StoredValue(u"PrinterDriverData", u"Ansi", &type).empty());
}

}  // namespace
