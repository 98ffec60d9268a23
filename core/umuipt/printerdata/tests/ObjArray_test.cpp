/*
 * Exercises CObjArray through its public calls: insertion of caller-made objects and array-made
 * blocks, removal, moving, capacity and destruction. Tracked elements append their name to a
 * vector that the fixture points the static log at, so a test can compare what was destroyed, and
 * in which order, as plain strings. Names flattens the array's current order into one string for
 * the same purpose. The tests on plain integer types need no log and run without the fixture.
 */
#include "printerdata/ObjArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An element with a virtual destructor that records its destruction.
struct Tracked {
  // Must point at a live vector before a Tracked is destroyed, because the destructor dereferences
  // it unchecked.
  static std::vector<std::string>* log;
  std::string name = "?";
  Tracked() = default;
  virtual ~Tracked() { log->push_back(name); }
};
std::vector<std::string>* Tracked::log = nullptr;

class ObjArrayTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so the log has to be aimed again at that
  // fixture's own empty vector.
  void SetUp() override { Tracked::log = &destroyed; }
  Tracked* Make(const char* name) {
    auto* t = new Tracked;
    t->name = name;
    return t;
  }
  std::string Names(const CObjArray<Tracked>& a) {
    std::string s;
    for (int i = 0; i < a.GetCount(); ++i) s += a[i] ? a[i]->name : std::string("-");
    return s;
  }
  std::vector<std::string> destroyed;
};

TEST_F(ObjArrayTest, AppendsGrowByStepAndKeepOrder) {
  CObjArray<Tracked> a;
  // Insert answers the count after the insertion: 1 for "A" up to 5 for "E".
  for (const char* n : {"A", "B", "C", "D", "E"}) ASSERT_EQ(a.Insert(Make(n), 1, -1), static_cast<int>(n[0] - 'A' + 1));
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetCapacity(), 8);
  EXPECT_EQ(Names(a), "ABCDE");
  EXPECT_EQ(a.GetBlockSize(0), 1);
  EXPECT_EQ(a.Insert(Make("Z"), 0, -1), 0) << "element count 0 inserts nothing";
}

TEST_F(ObjArrayTest, InsertAtFrontShiftsOthers) {
  CObjArray<Tracked> a;
  for (const char* n : {"A", "B", "C"}) a.Insert(Make(n), 1, -1);
  a.Insert(Make("X"), 1, 0);
  EXPECT_EQ(Names(a), "XABC");
  a.Insert(Make("Y"), 1, 99);  // beyond the count: at the end
  EXPECT_EQ(Names(a), "XABCY");
}

TEST(ObjArrayPlain, CreatedBlocksAndSingleItems) {
  CObjArray<uint8_t> bytes;
  uint8_t* block = bytes.InsertNew(1, 100, -1, true, true);
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0);
  EXPECT_EQ(bytes.GetBlockSize(0), 100);
  ASSERT_NE(bytes.InsertNew(1, 1, -1, true, true), nullptr);
  EXPECT_EQ(bytes.GetBlockSize(1), 1);
  // Index 0 puts the two empty entries in front, so the block of 100 moves from index 0 to 2 and
  // the single byte from 1 to 3.
  EXPECT_EQ(bytes.InsertNew(2, 0, 0, false, false), nullptr) << "empty entries have no item";
  EXPECT_EQ(bytes.GetCount(), 4);
  EXPECT_EQ(bytes.GetBlockSize(0), 0);
  EXPECT_EQ(bytes.GetBlockSize(2), 100);
  EXPECT_EQ(bytes.InsertNew(0, 1, -1, true, false), nullptr);
  EXPECT_EQ(bytes.GetCount(), 4);
  EXPECT_EQ(bytes.GetBlockSize(4), 0);
  EXPECT_EQ(bytes.GetBlockSize(-1), 0);
}

TEST(ObjArrayPlain, InsertValuesCopiesABlock) {
  CObjArray<int32_t> a;
  const int32_t values[] = {7, 8, 9};
  EXPECT_EQ(a.InsertValues(values, 3, -1), 1);
  EXPECT_EQ(a.InsertValues(values, 0, -1), -1);
  EXPECT_EQ(a.GetBlockSize(0), 3);
  EXPECT_EQ(a[0][2], 9);
}

TEST_F(ObjArrayTest, RemoveAtCases) {
  struct Case {
    int index, n, expect;
    const char* left;
    std::vector<std::string> gone;
  };
  // Index -1 means the last n entries, otherwise the run starts at the index and is clipped at the
  // end. The result is the count left, or -1 when nothing was removed.
  const Case cases[] = {
      {-1, 1, 3, "ABC", {"D"}},                 // last entry
      {1, 2, 2, "AD", {"B", "C"}},              // middle run
      {2, 5, 2, "AB", {"C", "D"}},              // cut to the end
      {5, 1, -1, "ABCD", {}},                   // index above the count
      {0, 4, 0, "", {"A", "B", "C", "D"}},      // everything
      {-1, 4, 0, "", {"A", "B", "C", "D"}},     // the last four are all of them
  };
  for (const Case& c : cases) {
    destroyed.clear();
    {
      CObjArray<Tracked> a;
      for (const char* n : {"A", "B", "C", "D"}) a.Insert(Make(n), 1, -1);
      EXPECT_EQ(a.RemoveAt(c.index, c.n), c.expect) << c.index << "," << c.n;
      EXPECT_EQ(Names(a), c.left) << c.index << "," << c.n;
      EXPECT_EQ(destroyed, c.gone) << c.index << "," << c.n;
      a.SetOwnsItems(false);
      a.RemoveAll();  // RemoveAll destroys whatever the ownership switch says
    }
  }
}

TEST(ObjArrayPlain, RemovalShrinksOnlyPastEightUnused) {
  CObjArray<int32_t> a;
  for (int i = 0; i < 20; ++i) a.InsertNew(1, 1, -1, true, false)[0] = i;
  for (int i = 0; i < 8; ++i) a.RemoveAt(-1, 1);
  ASSERT_EQ(a.GetCount(), 12);
  ASSERT_EQ(a.GetCapacity(), 20) << "11 and fewer unused entries keep the array";
  // Eight unused of 20 kept the array; this removal of the values 5 and 6 leaves 10 used and 10
  // unused, and the capacity drops to 12.
  EXPECT_EQ(a.RemoveAt(5, 2), 10);
  EXPECT_EQ(a.GetCapacity(), 12);
  const int expect[] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 11};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(*a[i], expect[i]);
}

TEST_F(ObjArrayTest, MoveRotatesTheRun) {
  CObjArray<Tracked> a;
  for (const char* n : {"A", "B", "C", "D"}) a.Insert(Make(n), 1, -1);
  // The destination comes first: the entry at 3 goes to 0 and those between shift up by one.
  EXPECT_TRUE(a.Move(0, 3));
  EXPECT_EQ(Names(a), "DABC");
  EXPECT_TRUE(a.Move(3, 0));
  EXPECT_EQ(Names(a), "ABCD");
  EXPECT_FALSE(a.Move(2, 2));
  EXPECT_FALSE(a.Move(4, 0));
  EXPECT_FALSE(a.Move(0, -1));
}

TEST_F(ObjArrayTest, OwnershipDecidesWhatDestructionFrees) {
  Tracked* kept = Make("K");
  {
    CObjArray<Tracked> a;
    a.SetOwnsItems(false);
    a.Insert(kept, 1, -1);
  }
  EXPECT_TRUE(destroyed.empty());
  {
    CObjArray<Tracked> a;
    a.Insert(kept, 1, -1);
    // One entry holding three objects: destroying it must run three destructors, hence three "?"
    // in the log.
    ASSERT_NE(a.InsertNew(1, 3, -1, true, false), nullptr);  // a block of three objects
    EXPECT_EQ(a.GetBlockSize(1), 3);
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"K", "?", "?", "?"}));
}

}  // namespace
