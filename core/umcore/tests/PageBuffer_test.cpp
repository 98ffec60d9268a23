#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "job/PageBuffer.h"

namespace {

// Entry sizes at the edges of a standard block: the data area, the block it lands in, and
// that block's capacity (bytes after its 8-byte head).
struct SizeCase {
  uint32_t size;
  size_t blockCount;
  uint32_t capacity;
};

TEST(PageBufferTest, EntriesLandInStandardOrOwnBlocks) {
  const SizeCase cases[] = {
      {4064, 1, 4088},         // 4064 + 24 = 4088: fills an empty standard block exactly
      {4068, 1, 4072 + 24},    // rounded to 4072: too large for a standard block
      {5001, 1, 5008 + 24},    // rounded to 5008, a block of its own
      {1, 1, 4088},
  };
  for (const SizeCase& c : cases) {
    CPageBuffer buffer;
    void* data = buffer.AddEntry(kPageBufferTextOut, c.size, 0, 10);
    ASSERT_NE(data, nullptr) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 8, 0u) << c.size;
    EXPECT_EQ(buffer.GetBlockCount(), c.blockCount) << c.size;
    EXPECT_EQ(buffer.GetBlockCapacity(0), c.capacity) << c.size;
    std::memset(data, 0xAB, c.size);  // the whole area is the caller's
  }
}

TEST(PageBufferTest, ResetKeepsBlocksForTheNextPage) {
  CPageBuffer buffer;
  for (int i = 0; i < 100; ++i) ASSERT_NE(buffer.AddEntry(kPageBufferBitBlt, 200, i, i), nullptr);
  const size_t blocks = buffer.GetBlockCount();
  const uint64_t total = buffer.GetTotalBytes();
  EXPECT_GT(blocks, 1u);
  for (int page = 0; page < 3; ++page) {
    buffer.Reset();
    for (int i = 0; i < 100; ++i) ASSERT_NE(buffer.AddEntry(kPageBufferBitBlt, 200, i, i), nullptr);
    EXPECT_EQ(buffer.GetBlockCount(), blocks);
    EXPECT_EQ(buffer.GetTotalBytes(), total);
  }
}

TEST(PageBufferTest, ReplayOfAnEmptyListSendsNothing) {
  CPageBuffer buffer;
  buffer.Replay(nullptr, 0, 100, 0, ~0u);
  EXPECT_EQ(buffer.GetBlockCount(), 0u);
}

}  // namespace
