// The growable list as the rendering library uses it: Add, InsertAt, Release and DetachAt,
// which removes entries without destroying their blocks, beside RemoveAt, which does.
#include <gtest/gtest.h>

#include "printerdata/ObjArray.h"

namespace {

struct Counted {
  static int destroyed;
  virtual ~Counted() { ++destroyed; }
};
int Counted::destroyed = 0;

TEST(ObjArrayRendering, AddGrowsByTheStep) {
  CObjArray<uint32_t> a;
  ASSERT_NE(a.Add(1, 1, -1, true, true), nullptr);
  EXPECT_EQ(a.GetCapacity(), 4);
  for (int i = 0; i < 4; ++i) a.Add(-1, 1, -1, true, true);
  EXPECT_EQ(a.GetCount(), 5) << "a negative number of entries means one";
  EXPECT_EQ(a.GetCapacity(), 8);
  CObjArray<uint32_t> stepped;
  stepped.SetGrowBy(32);
  stepped.Add(1, 1, -1, true, true);
  EXPECT_EQ(stepped.GetCapacity(), 32);
}

TEST(ObjArrayRendering, InsertAtStoresASingleElementAsCountZero) {
  CObjArray<uint32_t> a;
  EXPECT_EQ(a.InsertAt(new uint32_t(5), 1, -1), 1);
  EXPECT_EQ(a.GetBlockSize(0), 1);
  uint32_t orphan = 0;
  EXPECT_EQ(a.InsertAt(&orphan, 0, -1), 0) << "an element count of 0 inserts nothing";
  EXPECT_EQ(a.InsertAt(&orphan, -3, -1), 0);
  EXPECT_EQ(a.GetCount(), 1);
}

TEST(ObjArrayRendering, DetachAtLeavesTheBlocksAndRemoveAtDestroysThem) {
  struct Case {
    int count, index, n, answer;
    const char* left;  // entries left, by their original position
  };
  const Case cases[] = {{1, 0, 1, 0, ""},     {5, -1, 1, 4, "0123"}, {5, 2, 5, 2, "01"},
                        {5, 6, 1, -1, "01234"}, {5, 0, -1, -1, "01234"}, {5, -1, 7, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << ": " << c.index << "," << c.n);
    Counted blocks[5];
    CObjArray<Counted> detached;
    detached.SetOwnsItems(false);
    for (int i = 0; i < c.count; ++i) detached.InsertAt(&blocks[i], 1, -1);
    Counted::destroyed = 0;
    EXPECT_EQ(detached.DetachAt(c.index, c.n), c.answer);
    EXPECT_EQ(Counted::destroyed, 0) << "DetachAt destroys nothing";
    std::string left;
    for (int i = 0; i < detached.GetCount(); ++i) left += static_cast<char>('0' + (detached[i] - blocks));
    EXPECT_EQ(left, c.left);
    if (c.answer == 0) {
      EXPECT_EQ(detached.GetCapacity(), 0) << "the entry array is freed";
    }

    CObjArray<Counted> owned;
    for (int i = 0; i < c.count; ++i) owned.InsertAt(new Counted, 1, -1);
    Counted::destroyed = 0;
    EXPECT_EQ(owned.RemoveAt(c.index, c.n), c.answer);
    EXPECT_EQ(Counted::destroyed, c.count - static_cast<int>(std::string(c.left).size())) << "RemoveAt destroys";
  }
  Counted::destroyed = 0;
}

TEST(ObjArrayRendering, ReleaseFreesOnlyWhatTheListOwns) {
  Counted::destroyed = 0;
  {
    CObjArray<Counted> a;
    ASSERT_NE(a.Add(1, 3, -1, true, false), nullptr);
    EXPECT_EQ(a.GetBlockSize(0), 3);
    a.Release();
    EXPECT_EQ(Counted::destroyed, 3) << "an array of three runs three destructors";
  }
  Counted kept;
  {
    CObjArray<Counted> a;
    a.SetOwnsItems(false);
    a.InsertAt(&kept, 1, -1);
    Counted::destroyed = 0;
  }
  EXPECT_EQ(Counted::destroyed, 0) << "a list that does not own its blocks frees none";
}

TEST(ObjArrayRendering, ShrinksWhenMoreThanEightEntriesStandEmpty) {
  CObjArray<uint32_t> a;
  for (int i = 0; i < 20; ++i) a.Add(1, 1, -1, true, true);
  EXPECT_EQ(a.GetCapacity(), 20);
  EXPECT_EQ(a.RemoveAt(0, 8), 12);
  EXPECT_EQ(a.GetCapacity(), 20) << "12 is not below 20 - 8";
  EXPECT_EQ(a.RemoveAt(0, 1), 11);
  EXPECT_EQ(a.GetCapacity(), 12) << "11 rounded up to the step";
}

}  // namespace
