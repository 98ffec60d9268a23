// The one walker of subpath blocks and the check a path passes when it enters the job: every
// count is held against the stated length, whatever the blocks claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PathFixtures.h"
#include "job/ObjPath.h"
#include "job/ObjRegion.h"
#include "umcore/PathBlockWalk.h"

namespace {

using pathfix::Blocks;

// Head words and points as raw 32-bit words: a block may claim any count.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  size_t at = 0;
  for (uint32_t w : words) {
    std::memcpy(bytes.data() + at, &w, 4);
    at += 4;
  }
  return bytes;
}

constexpr uint32_t kLast = kPathBlockLast;
constexpr uint32_t kBegin = kPathBlockBeginFigure;

TEST(PathBlockWalk, EveryCountIsHeldAgainstTheLength) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    uint32_t length;  // bytes stated; the data hold at least this many
    std::vector<uint32_t> counts;  // of the blocks handed out
    pathwalk::End end;
  };
  const std::vector<uint8_t> sound = Words({kBegin, 2, 1, 2, 3, 4, kLast, 1, 5, 6});
  const std::vector<uint8_t> trailing = Words({kLast, 1, 5, 6, 0xFFFFFFFF, 0xFFFFFFFF});
  const std::vector<uint8_t> shortOne = Words({kBegin | kLast, 3, 1, 2, 3, 4});
  const std::vector<uint8_t> second = Words({kBegin, 1, 1, 2, kLast, 2, 3, 4});
  const std::vector<uint8_t> noLast = Words({kBegin, 1, 1, 2, 0, 0});
  const std::vector<uint8_t> huge = Words({kLast, 0xFFFFFFFF, 1, 2});
  const std::vector<uint8_t> wraps = Words({kLast, 0x20000000, 1, 2});  // 8 x count wraps 32 bits to 0
  const Case cases[] = {
      {"two whole blocks, the second last", sound, static_cast<uint32_t>(sound.size()), {2, 1}, pathwalk::End::kLast},
      {"bytes after the last block are not walked", trailing, static_cast<uint32_t>(trailing.size()), {1},
       pathwalk::End::kLast},
      {"a count beyond the record", shortOne, static_cast<uint32_t>(shortOne.size()), {}, pathwalk::End::kOverrun},
      {"the second block runs past the record", second, static_cast<uint32_t>(second.size()), {1},
       pathwalk::End::kOverrun},
      {"no block flagged last", noLast, static_cast<uint32_t>(noLast.size()), {1, 0}, pathwalk::End::kNoLast},
      {"the length ends inside a head", sound, 28, {2}, pathwalk::End::kNoLast},
      {"a count of 2^32 - 1", huge, static_cast<uint32_t>(huge.size()), {}, pathwalk::End::kOverrun},
      {"a count whose bytes wrap 32 bits", wraps, static_cast<uint32_t>(wraps.size()), {}, pathwalk::End::kOverrun},
      {"no blocks: fewer bytes than a head", sound, 7, {}, pathwalk::End::kNoData},
      {"no blocks: no data", {}, 0, {}, pathwalk::End::kNoData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> data = c.data;
    std::vector<uint32_t> counts;
    pathwalk::Block block;
    pathwalk::Reader reader(data.empty() ? nullptr : data.data(), c.length);
    while (reader.Next(&block)) {
      counts.push_back(block.count);
      EXPECT_LE(block.points + size_t{block.count} * pathwalk::kPointBytes, data.data() + c.length);
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(reader.GetEnd(), c.end);
    EXPECT_FALSE(reader.Next(&block)) << "an ended walk stays ended";
    EXPECT_EQ(pathwalk::Check(data.empty() ? nullptr : data.data(), c.length), c.end);
  }
}

TEST(PathBlockWalk, PointsAreReadAndWrittenUnaligned) {
  std::vector<uint8_t> bytes(1);  // one byte in front: every field is off its alignment
  const std::vector<uint8_t> blocks = Words({kBegin | kLast, 2, 7, 8, static_cast<uint32_t>(-9), 10});
  bytes.insert(bytes.end(), blocks.begin(), blocks.end());
  pathwalk::Reader reader(bytes.data() + 1, static_cast<uint32_t>(blocks.size()));
  pathwalk::Block block;
  ASSERT_TRUE(reader.Next(&block));
  EXPECT_EQ(block.Point(1).x, -9);
  block.SetPoint(0, POINT{70, 80});
  EXPECT_EQ(pathfix::PointAt(bytes.data() + 1, 0, 0), (pathfix::Pt{70, 80}));
  EXPECT_TRUE(reader.EndedAtLast() && !reader.Next(&block));
}

// A damaged chain never enters the job: the path and the region refuse it whole, and a path
// that refused has nothing to walk.
TEST(PathBlockWalk, PathsAndRegionsRefuseADamagedChain) {
  std::vector<uint8_t> beyond = Words({kBegin | kLast, 1000, 1, 2});
  std::vector<uint8_t> noLast = Words({kBegin, 1, 1, 2});
  Blocks sound = Blocks::Polygons({{{0, 0}, {10, 0}, {10, 10}}});
  for (std::vector<uint8_t>* damaged : {&beyond, &noLast}) {
    for (bool copy : {false, true}) {
      CObjPath path;
      ASSERT_TRUE(path.SetPoints(sound.Length(), 3, 0, sound.Bytes().data(), true));
      EXPECT_FALSE(path.SetPoints(static_cast<uint32_t>(damaged->size()), 1, 0, damaged->data(), copy));
      EXPECT_EQ(path.GetPoints(), nullptr);
      EXPECT_EQ(path.GetPointsLength(), 0u);
      EXPECT_EQ(pathwalk::DeviceBlocks(&path).GetEnd(), pathwalk::End::kNoData);
      EXPECT_EQ(path.GetSpans(5), nullptr);
    }
    CObjRegion region;
    ASSERT_TRUE(region.SetPath(sound.Length(), 3, 0, sound.Bytes().data()));
    EXPECT_FALSE(region.SetPath(static_cast<uint32_t>(damaged->size()), 1, 0, damaged->data()));
    ASSERT_NE(region.GetPath(), nullptr) << "the region keeps the path it had";
    EXPECT_EQ(region.GetPath()->GetPointsLength(), sound.Length());
  }
}

}  // namespace
