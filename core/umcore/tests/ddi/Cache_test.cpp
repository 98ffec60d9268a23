// The page object cache: bitmaps, fonts and clips described once per page.
#include <gtest/gtest.h>

#include "ddi/Cache.h"

namespace {

SURFOBJ Bitmap(uintptr_t handle, ULONG uniq) {
  SURFOBJ so{};
  so.hsurf = reinterpret_cast<HSURF>(handle);
  so.iUniq = uniq;
  so.iType = STYPE_BITMAP;
  return so;
}

TEST(PageCache, BitmapIdsStartAtOneOnEveryPage) {
  CCache cache;
  SURFOBJ a = Bitmap(0x10, 1), b = Bitmap(0x20, 1);
  XLATEOBJ x{};
  x.iUniq = 9;
  int32_t id = 0;
  EXPECT_FALSE(cache.FindOrAddBitmap(&a, nullptr, nullptr, &id));
  EXPECT_EQ(id, 1);
  EXPECT_FALSE(cache.FindOrAddBitmap(&b, nullptr, nullptr, &id));
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(cache.FindOrAddBitmap(&a, &x, nullptr, &id)) << "another translation is another entry";
  EXPECT_EQ(id, 3);
  EXPECT_TRUE(cache.FindOrAddBitmap(&a, nullptr, nullptr, &id));
  EXPECT_EQ(id, 1);
  BOOL keep = 0;
  EXPECT_TRUE(cache.FindOrAddBitmap(&a, &x, &keep, &id));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(keep, 1) << "found sets the keep flag";
  cache.Reset();
  EXPECT_FALSE(cache.FindOrAddBitmap(&b, nullptr, nullptr, &id));
  EXPECT_EQ(id, 1);
}

TEST(PageCache, ABitmapWithAKeepFlagOfZeroIsNeverRemembered) {
  CCache cache;
  SURFOBJ a = Bitmap(0x10, 1);
  for (int32_t expected : {1, 2, 3}) {
    BOOL keep = 0;
    int32_t id = 0;
    EXPECT_FALSE(cache.FindOrAddBitmap(&a, nullptr, &keep, &id));
    EXPECT_EQ(id, expected);
  }
}

TEST(PageCache, DeviceAndMissingSurfaces) {
  CCache cache;
  SURFOBJ device{};
  device.iType = STYPE_DEVICE;
  int32_t id = 5;
  EXPECT_TRUE(cache.FindOrAddBitmap(&device, nullptr, nullptr, &id));
  EXPECT_EQ(id, -1);
  EXPECT_TRUE(cache.FindOrAddBitmap(nullptr, nullptr, nullptr, &id));
  EXPECT_EQ(id, 0);
  SURFOBJ a = Bitmap(0x10, 1);
  cache.FindOrAddBitmap(&a, nullptr, nullptr, &id);
  EXPECT_EQ(id, 1) << "neither took an id";
}

TEST(PageCache, RemovingABitmapSendsItAgain) {
  CCache cache;
  SURFOBJ a = Bitmap(0x10, 4);
  int32_t id = 0;
  cache.FindOrAddBitmap(&a, nullptr, nullptr, &id);
  cache.RemoveBitmap(0x10, 4);
  EXPECT_FALSE(cache.FindOrAddBitmap(&a, nullptr, nullptr, &id));
  EXPECT_EQ(id, 2);
}

TEST(PageCache, ClipsAreKeptInOrderOfTheirUniqueValue) {
  CCache cache;
  CLIPOBJ clips[4]{};
  const ULONG uniq[4] = {7, 3, 12, 0x80000000};
  for (int i = 0; i < 4; ++i) {
    clips[i].iUniq = uniq[i];
    EXPECT_FALSE(cache.FindOrAddClip(&clips[i])) << uniq[i];
  }
  for (int i = 3; i >= 0; --i) EXPECT_TRUE(cache.FindOrAddClip(&clips[i])) << uniq[i];
  CLIPOBJ other{};
  other.iUniq = 5;
  EXPECT_FALSE(cache.FindOrAddClip(&other));
  cache.Reset();
  EXPECT_FALSE(cache.FindOrAddClip(&clips[0]));
}

TEST(PageCache, AFontIsFoundTheSecondTimeUntilTheReset) {
  CCache cache;
  FONTOBJ font{};
  font.iUniq = 42;
  EXPECT_FALSE(cache.FindOrAddFont(&font));
  EXPECT_TRUE(cache.FindOrAddFont(&font));
  cache.Reset();
  EXPECT_FALSE(cache.FindOrAddFont(&font));
}

}  // namespace
