/*
 * Drives the per-thread cache of printer data through its lookup function and checks which entries
 * it holds, in what order and with which flags. The suite sets up its printers once, while each
 * test opens fresh handles, since a handle is part of what a lookup matches. Entries are compared
 * by address, so an equal pointer means a hit and a different one a new binding. The cache
 * outlives a single test on the same thread, so the fixture empties it on both sides of each test.
 */
#include "PrinterDataCache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EntryMachine.h"

namespace {

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII names used here; a null
// pointer gives an empty string.
std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// The printers' names of the calling thread's cache, front first.
std::vector<std::string> CacheOrder() {
  std::vector<std::string> names;
  CObjArray<CPrinterData>* cache = GetPrinterDataCache();
  for (int i = 0; cache && i < cache->GetCount(); ++i) names.push_back(Narrow(cache->GetAt(i)->GetPrinterName()));
  return names;
}

// Thirteen printers P01-P13 on one machine, with a handle of each.
class PrinterDataCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new std::string(testmachine::Make());
    for (int i = 1; i <= 13; ++i) testmachine::AddPrinter(*dir, Name(i));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    // Entries left on this thread by an earlier test would change the counts and the order.
    ClearPrinterDataCache();
    for (int i = 1; i <= 13; ++i) {
      std::u16string name = entrymachine::Wide(Name(i));
      HANDLE h = nullptr;
      ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
      handles.push_back(h);
    }
  }
  void TearDown() override {
    // The cache is emptied before the handles are closed, so no entry is left with a closed
    // handle.
    ClearPrinterDataCache();
    for (HANDLE h : handles) ClosePrinter(h);
  }
  static std::string Name(int i) { return (i < 10 ? "P0" : "P") + std::to_string(i); }
  // Printers count from 1 and handles from 0, so Lookup(13) uses handles[12]. Every lookup made
  // this way asks for all access.
  CPrinterData* Lookup(int i, const char16_t* name = nullptr, bool write = true) {
    return GetCachedPrinterData(handles[i - 1], name, true, write);
  }

  static std::string* dir;
  std::vector<HANDLE> handles;
};
std::string* PrinterDataCacheTest::dir = nullptr;

TEST_F(PrinterDataCacheTest, KeepsTheTwelveMostRecentFirst) {
  CPrinterData* first = Lookup(1);
  ASSERT_NE(first, nullptr);
  for (int i = 2; i <= 12; ++i) ASSERT_NE(Lookup(i), nullptr);
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 12);
  EXPECT_EQ(CacheOrder().back(), "P01");

  ASSERT_NE(Lookup(13), nullptr);
  std::vector<std::string> expected;
  for (int i = 13; i >= 2; --i) expected.push_back(Name(i));
  EXPECT_EQ(CacheOrder(), expected) << "the thirteenth lookup evicts the least recently used";

  // P01 was evicted, so this binds it anew and pushes out P02, the last of P13 to P02; P03 is then
  // at the back.
  CPrinterData* again = Lookup(1);
  EXPECT_EQ(CacheOrder().front(), "P01");
  EXPECT_EQ(CacheOrder().back(), "P03");
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 12);
  EXPECT_EQ(again->GetPrinterHandle(), handles[0]) << "P01 bound again after its eviction";
}

TEST_F(PrinterDataCacheTest, HitMovesToTheFrontWithBothKeys) {
  CPrinterData* a = Lookup(1);
  CPrinterData* b = Lookup(2);
  CPrinterData* c = Lookup(3);
  EXPECT_EQ(CacheOrder(), (std::vector<std::string>{"P03", "P02", "P01"}));

  EXPECT_EQ(Lookup(1, u"p01"), a) << "names compare without case";
  EXPECT_EQ(CacheOrder(), (std::vector<std::string>{"P01", "P03", "P02"}));
  EXPECT_EQ(Lookup(1), a) << "without a name the spooler's name is the key";
  EXPECT_EQ(Lookup(1), a);
  EXPECT_EQ(CacheOrder(), (std::vector<std::string>{"P01", "P03", "P02"})) << "a hit at the front changes nothing";
  EXPECT_EQ(Lookup(2), b);
  EXPECT_EQ(Lookup(3), c);

  // The same printer behind another handle is another entry.
  std::u16string name = u"P01";
  HANDLE second = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &second, nullptr));
  CPrinterData* other = GetCachedPrinterData(second, nullptr, true, true);
  EXPECT_NE(other, a);
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 4);
  // The extra handle is not in the fixture's list, so its entry has to go before the handle is
  // closed here, ahead of TearDown.
  ClearPrinterDataCache();
  ClosePrinter(second);
}

TEST_F(PrinterDataCacheTest, HitTakesTheWriteFlagAndKeepsAllAccess) {
  CPrinterData* pd = GetCachedPrinterData(handles[0], nullptr, true, true);
  ASSERT_NE(pd, nullptr);
  EXPECT_TRUE(pd->GetStateFlags() & kStateWriteAllowed);
  // A hit ignores the all-access argument but applies the write argument, so this call clears the
  // write flag of the entry it finds.
  EXPECT_EQ(GetCachedPrinterData(handles[0], nullptr, false, false), pd);
  EXPECT_FALSE(pd->GetStateFlags() & kStateWriteAllowed);
  EXPECT_TRUE(pd->GetStateFlags() & kStateAllAccess) << "the all-access flag stays as bound";
  EXPECT_EQ(GetCachedPrinterData(handles[0], nullptr, false, true), pd);
  EXPECT_TRUE(pd->GetStateFlags() & kStateWriteAllowed);

  // The reverse case: an entry bound without all access gains the write flag on a later hit, but
  // never all access.
  CPrinterData* readOnly = GetCachedPrinterData(handles[1], nullptr, false, false);
  EXPECT_EQ(GetCachedPrinterData(handles[1], nullptr, true, true), readOnly);
  EXPECT_TRUE(readOnly->GetStateFlags() & kStateWriteAllowed);
  EXPECT_FALSE(readOnly->GetStateFlags() & kStateAllAccess);
}

TEST_F(PrinterDataCacheTest, WithoutAHandleEveryCallBindsANewFrontEntry) {
  CPrinterData* previous = nullptr;
  for (int n = 1; n <= 14; ++n) {
    CPrinterData* pd = GetCachedPrinterData(nullptr, u"P05", true, true);
    ASSERT_NE(pd, nullptr);
    // The previous entry is still in the cache while the new one is made, so its address cannot
    // have been reused.
    EXPECT_NE(pd, previous);
    EXPECT_EQ(GetPrinterDataCache()->GetAt(0), pd);
    previous = pd;
  }
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 12);
}

TEST_F(PrinterDataCacheTest, APrinterThatCannotBeBoundIsNotCached) {
  Lookup(1);
  EXPECT_EQ(GetCachedPrinterData(nullptr, u"Nowhere", true, true), nullptr);
  // With neither a handle nor a name there is nothing to bind.
  EXPECT_EQ(GetCachedPrinterData(nullptr, nullptr, true, true), nullptr);
  EXPECT_EQ(CacheOrder(), (std::vector<std::string>{"P01"}));
}

TEST_F(PrinterDataCacheTest, DropRemovesOneEntryAndClearEmptiesTheCache) {
  CPrinterData* a = Lookup(1);
  CPrinterData* b = Lookup(2);
  Lookup(3);
  EXPECT_TRUE(DropCachedPrinterData(b));
  EXPECT_FALSE(DropCachedPrinterData(b)) << "gone with its entry";
  EXPECT_EQ(CacheOrder(), (std::vector<std::string>{"P03", "P01"}));
  EXPECT_EQ(Lookup(1), a);
  ClearPrinterDataCache();
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 0);
}

TEST_F(PrinterDataCacheTest, EachThreadHasItsOwnCache) {
  CPrinterData* mine = Lookup(1);
  CObjArray<CPrinterData>* myCache = GetPrinterDataCache();
  CPrinterData* theirs = nullptr;
  int theirCount = -1;
  int countAfterDetach = -1;
  // The thread only records values; they are checked after the join, on the test's own thread.
  std::thread other([&] {
    theirCount = GetPrinterDataCache()->GetCount();
    theirs = GetCachedPrinterData(handles[0], nullptr, true, true);
    DeleteThreadPrinterDataCache();
    countAfterDetach = GetPrinterDataCache()->GetCount();
    // The count just above made a new cache for this thread, so it is deleted again before the
    // thread ends.
    DeleteThreadPrinterDataCache();
  });
  other.join();
  EXPECT_EQ(theirCount, 0);
  // Only the addresses are compared, as the other thread's entry is already gone. Both objects
  // existed at the same time, so they must differ.
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(countAfterDetach, 0) << "thread detach deletes the thread's cache; the next use starts empty";
  EXPECT_EQ(GetPrinterDataCache(), myCache);
  EXPECT_EQ(CacheOrder(), (std::vector<std::string>{"P01"}));
}

}  // namespace
