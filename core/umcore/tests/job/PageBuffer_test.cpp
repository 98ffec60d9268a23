#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ChainMemberDouble.h"
#include "job/PageBuffer.h"
#include "job/PrintJob.h"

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

// A job whose chain is one member that records, per call, the operation and the y
// coordinates the record carries at that moment.
struct ReplayJob {
  ReplayJob() {
    static const chaintest::Priorities all = chaintest::Uniform(0, 1000, 0);
    member = new chaintest::ChainMemberDouble("member", &all, nullptr);
    member->onCall = [this](int operation, int, uint64_t argument) {
      std::vector<int32_t> ys;
      if (operation == kChainTextOut) {
        auto* op = reinterpret_cast<TextOutOp*>(argument);
        for (uint32_t i = 0; i < op->glyphCount; ++i) ys.push_back(op->positions[i].y);
        ys.push_back(op->opaqueRect->top);
      } else if (operation == kChainFillRects) {
        auto* op = reinterpret_cast<FillRectsOp*>(argument);
        for (uint32_t i = 0; i < op->count; ++i) ys.push_back(op->rects[i].top);
        ys.push_back(op->bounds.bottom);
      } else if (operation == kChainBitBlt) {
        ys.push_back(reinterpret_cast<BitBltOp*>(argument)->targetY);
      }
      calls.emplace_back(operation, ys);
    };
    job.GetFeatureSets()->InsertAt(member, 1, -1);
    job.BuildChainOrder();
  }
  CPrintJob job{nullptr, 2, nullptr};
  chaintest::ChainMemberDouble* member;
  std::vector<std::pair<int, std::vector<int32_t>>> calls;
};

// A text run at rows 1000-1100 with two glyphs and an opaque rectangle, its underline as a
// FillRects entry, and a blit far below.
void FillPage(CPageBuffer& buffer) {
  const uint32_t textSize = sizeof(TextOutOp) + 2 * sizeof(POINTL) + sizeof(RECTL);
  auto* text = static_cast<TextOutOp*>(buffer.AddEntry(kPageBufferTextOut, textSize, 1000, 1100));
  *text = TextOutOp{};
  text->positions = reinterpret_cast<POINTL*>(text + 1);
  text->positions[0] = {10, 1050};
  text->positions[1] = {30, 1060};
  text->glyphCount = 2;
  text->opaqueRect = reinterpret_cast<RECTL*>(text->positions + 2);
  *text->opaqueRect = {0, 1000, 50, 1100};

  auto* rects = static_cast<FillRectsOp*>(buffer.AddEntry(kPageBufferFillRects, sizeof(FillRectsOp) + sizeof(RECTL),
                                                          1090, 1092));
  *rects = FillRectsOp{};
  rects->rects = reinterpret_cast<RECTL*>(rects + 1);
  rects->rects[0] = {0, 1090, 50, 1092};
  rects->count = 1;
  rects->bounds = {0, 1090, 50, 1092};

  auto* blit = static_cast<BitBltOp*>(buffer.AddEntry(kPageBufferBitBlt, sizeof(BitBltOp), 5000, 5100));
  *blit = BitBltOp{};
  blit->targetY = 5000;
}

using Calls = std::vector<std::pair<int, std::vector<int32_t>>>;

TEST(PageBufferTest, ReplayMovesEachEntryToTheBandItIsSentFor) {
  ReplayJob r;
  CPageBuffer buffer;
  FillPage(buffer);

  buffer.Replay(&r.job, 1000, 1999, 1000, ~0u);
  EXPECT_EQ(r.calls, (Calls{{kChainTextOut, {50, 60, 0}}, {kChainFillRects, {90, 92}}}));

  // The same band again: the same coordinates, not moved twice.
  r.calls.clear();
  buffer.Replay(&r.job, 1000, 1999, 1000, ~0u);
  EXPECT_EQ(r.calls, (Calls{{kChainTextOut, {50, 60, 0}}, {kChainFillRects, {90, 92}}}));

  // A band below moves the blit; a band no entry reaches sends nothing.
  r.calls.clear();
  buffer.Replay(&r.job, 4000, 5999, 4000, ~0u);
  buffer.Replay(&r.job, 2000, 2999, 2000, ~0u);
  EXPECT_EQ(r.calls, (Calls{{kChainBitBlt, {1000}}}));

  // Offsets 1000 then 2000 move the text by -1000 and then another -1000.
  r.calls.clear();
  buffer.Replay(&r.job, 0, 9999, 2000, kPageBufferTextOut);
  EXPECT_EQ(r.calls, (Calls{{kChainTextOut, {-950, -940, -1000}}}));
}

TEST(PageBufferTest, ResetPageReplaysOnlyItsOwnEntries) {
  ReplayJob r;
  CPageBuffer buffer;
  FillPage(buffer);
  buffer.Reset();
  auto* blit = static_cast<BitBltOp*>(buffer.AddEntry(kPageBufferBitBlt, sizeof(BitBltOp), 10, 20));
  *blit = BitBltOp{};
  blit->targetY = 10;
  buffer.Replay(&r.job, 0, 9999, 0, ~0u);
  EXPECT_EQ(r.calls, (Calls{{kChainBitBlt, {10}}}));
}

}  // namespace

namespace {

// The job's own display list: started (or reset) by BeginPageBuffer, replayed through the
// job, reset at the end of a sheet.
TEST(PageBufferTest, TheJobKeepsOneListPerPage) {
  ReplayJob r;
  EXPECT_FALSE(r.job.IsPageBufferActive());
  EXPECT_EQ(r.job.GetPageBuffer(), nullptr);
  r.job.ReplayPageBuffer(0, 100, 0, ~0u);  // nothing to replay
  r.job.BeginPageBuffer();
  ASSERT_TRUE(r.job.IsPageBufferActive());
  CPageBuffer* buffer = r.job.GetPageBuffer();
  ASSERT_NE(buffer, nullptr);
  FillPage(*buffer);
  r.job.ReplayPageBuffer(4000, 5999, 4000, kPageBufferBitBlt);
  EXPECT_EQ(r.calls, (Calls{{kChainBitBlt, {1000}}}));

  r.calls.clear();
  r.job.DispatchEndPage(0);  // sheet flag 1 is set: the sheet ends and the list is emptied
  r.calls.clear();
  r.job.ReplayPageBuffer(0, 9999, 0, ~0u);
  EXPECT_TRUE(r.calls.empty());
  r.job.BeginPageBuffer();
  EXPECT_EQ(r.job.GetPageBuffer(), buffer);
}

}  // namespace
