// The content-keyed cache of work done once a document: results found by their whole key, the
// least recently used entry going first when the byte or entry bound is reached, and an entry
// larger than the byte bound not kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdlkit/ContentCache.h"

namespace {

pdlkit::ContentKey Key(const std::string& bytes, int32_t size = 0) {
  pdlkit::ContentKey key;
  key.Value(size);
  key.Bytes(bytes.data(), bytes.size());
  return key;
}

TEST(ContentCache, FindsAResultByItsWholeKeyOnly) {
  pdlkit::ContentCache<std::string> cache(1 << 20, 8);
  const std::string pixels(5000, 'a');
  ASSERT_TRUE(cache.Keep(Key(pixels), "made", 4));
  ASSERT_NE(cache.Find(Key(pixels)), nullptr);
  EXPECT_EQ(*cache.Find(Key(pixels)), "made");
  // One byte anywhere, a value before the bytes, or a shorter key: not the same work.
  for (size_t at : {size_t{0}, size_t{2500}, size_t{4999}}) {
    std::string changed = pixels;
    changed[at] = 'b';
    EXPECT_EQ(cache.Find(Key(changed)), nullptr) << at;
  }
  EXPECT_EQ(cache.Find(Key(pixels, 1)), nullptr);
  EXPECT_EQ(cache.Find(Key(pixels.substr(1))), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Find(Key(pixels)), nullptr);
  EXPECT_EQ(cache.Entries(), 0u);
  EXPECT_EQ(cache.KeptBytes(), 0u);
}

TEST(ContentCache, TheLeastRecentlyUsedEntryGoesFirstAtEitherBound) {
  // Entries of 4 key bytes, 10 key bytes and 100 result bytes: 114 bytes each.
  struct Case {
    size_t bytes, entries;
  };
  for (const Case& c : {Case{3 * 114, 100}, Case{1 << 20, 3}}) {
    pdlkit::ContentCache<std::string> cache(c.bytes, c.entries);
    for (const char* name : {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}) ASSERT_TRUE(cache.Keep(Key(name), name, 100));
    ASSERT_NE(cache.Find(Key("aaaaaaaaaa")), nullptr);  // a is now the most recently used
    ASSERT_TRUE(cache.Keep(Key("dddddddddd"), "d", 100));
    EXPECT_EQ(cache.Entries(), 3u);
    EXPECT_EQ(cache.Find(Key("bbbbbbbbbb")), nullptr) << "the least recently used went";
    EXPECT_NE(cache.Find(Key("aaaaaaaaaa")), nullptr);
    EXPECT_NE(cache.Find(Key("cccccccccc")), nullptr);
    EXPECT_NE(cache.Find(Key("dddddddddd")), nullptr);
    EXPECT_LE(cache.KeptBytes(), c.bytes);
  }
}

TEST(ContentCache, AnEntryLargerThanTheByteBoundIsNotKept) {
  pdlkit::ContentCache<std::string> cache(1000, 8);
  ASSERT_TRUE(cache.Keep(Key("small"), "s", 10));
  EXPECT_FALSE(cache.Keep(Key(std::string(990, 'x')), "large", 10));
  EXPECT_EQ(cache.Find(Key(std::string(990, 'x'))), nullptr);
  EXPECT_NE(cache.Find(Key("small")), nullptr) << "nothing was dropped for it";
}

}  // namespace
