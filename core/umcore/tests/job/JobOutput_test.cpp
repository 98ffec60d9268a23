#include "job/JobOutput.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "umcore/CaptureSink.h"
#include "umcore/FaultSink.h"

namespace {

// Distinct bytes for every position of the job, so a lost, doubled or reordered byte shows.
struct Job {
  std::vector<uint8_t> written;
  std::vector<uint8_t> Next(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<uint8_t>((written.size() * 7 + written.size() / 251) & 0xFF), written.push_back(b);
    return bytes;
  }
};

bool Put(CJobOutput& out, Job& job, size_t length) {
  std::vector<uint8_t> bytes = job.Next(length);
  return out.Write(bytes.data(), bytes.size());
}

struct BoundaryCase {
  size_t buffered;                      // bytes written (and buffered) before
  size_t length;                        // the write under test
  std::vector<size_t> passedOn;         // the writes the next stage sees
  size_t bufferedAfter;
};

TEST(JobOutputTest, BuffersShortWritesAndPassesLargeOnesStraightThrough) {
  const BoundaryCase cases[] = {
      {8100, 100, {8100}, 100},         // does not fit: flush, then buffer
      {8100, 91, {}, 8191},             // fills the buffer to its last byte
      {10, 8200, {10, 8200}, 0},        // flush, then straight through
      {0, 4096, {}, 4096},              // fits: buffered although large
      {4096, 4096, {4096, 4096}, 0},    // does not fit and is large
      {4096, 4095, {}, 8191},
      {4097, 4095, {4097}, 4095},       // does not fit, short: buffered after the flush
      {0, 8191, {}, 8191},
      {0, 8192, {8192}, 0},             // an empty buffer is not written
      {0, 0, {}, 0},
      {17, 0, {}, 17},
  };
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.buffered) + " buffered, write " + std::to_string(c.length));
    CCaptureSink sink;
    CJobOutput out(&sink);
    Job job;
    ASSERT_TRUE(Put(out, job, c.buffered));
    ASSERT_TRUE(sink.lengths().empty());
    EXPECT_TRUE(Put(out, job, c.length));
    EXPECT_EQ(sink.lengths(), c.passedOn);
    EXPECT_EQ(out.GetBufferedLength(), c.bufferedAfter);
    EXPECT_TRUE(out.Finish());
    EXPECT_EQ(sink.bytes(), job.written);
    EXPECT_FALSE(sink.finished()) << "the next stage is the caller's to finish";
  }
}

TEST(JobOutputTest, ManyWritesArriveByteExactInPiecesOfAtMost8191) {
  CCaptureSink sink;
  CJobOutput out(&sink);
  Job job;
  const size_t lengths[] = {1, 3, 40, 4095, 4096, 9000, 2, 8191, 5, 70000, 11, 300};
  for (int round = 0; round < 20; ++round)
    for (size_t length : lengths) ASSERT_TRUE(Put(out, job, length + round));
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(out.GetBufferedLength(), 0u);
  EXPECT_EQ(sink.bytes(), job.written);
  EXPECT_LT(sink.writes(), 20 * 12) << "short writes are collected";
  for (size_t length : sink.lengths()) EXPECT_GT(length, 0u);
  EXPECT_TRUE(out.Flush()) << "an empty buffer flushes successfully";
}

// A lost byte fails the job: the write that saw it answers false, every later write and
// the job's end answer false too, and nothing more reaches the next stage.
TEST(JobOutputTest, LostBytesFailTheOutputForGood) {
  struct FaultCase {
    const char* name;
    size_t budget;
    size_t buffered, length;
    bool writeAnswer;
  };
  const FaultCase cases[] = {
      {"flush before a buffered write", 0, 8100, 100, false},
      {"flush before a direct write", 5, 10, 8200, false},
      {"short direct write", 5000, 0, 8200, false},
      {"flush at the end", 50, 100, 10, true},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFaultSink sink(c.budget);
    CJobOutput out(&sink);
    Job job;
    ASSERT_TRUE(Put(out, job, c.buffered));
    EXPECT_EQ(Put(out, job, c.length), c.writeAnswer);
    EXPECT_FALSE(out.Finish());
    EXPECT_TRUE(out.HasFailed());
    size_t delivered = sink.bytes().size();
    EXPECT_FALSE(Put(out, job, 10));
    EXPECT_FALSE(Put(out, job, 5000));
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(sink.bytes().size(), delivered);
    EXPECT_LE(delivered, c.budget);
  }
}

TEST(JobOutputTest, PreviewModeDiscardsEverything) {
  CCaptureSink sink, mirror;
  CJobOutput out(&sink);
  ASSERT_TRUE(out.SetMirrorFile(&mirror));
  out.SetPreviewMode(true);
  Job job;
  EXPECT_TRUE(Put(out, job, 10));
  EXPECT_TRUE(Put(out, job, 9000));
  EXPECT_TRUE(out.Finish());
  EXPECT_TRUE(sink.bytes().empty());
  EXPECT_TRUE(mirror.bytes().empty());
  EXPECT_EQ(out.GetBufferedLength(), 0u);
}

TEST(JobOutputTest, CaptureTakesTheBytesInsteadOfSpoolerAndMirror) {
  CCaptureSink spooler, capture, mirror;
  CJobOutput out(&spooler);
  ASSERT_TRUE(out.SetMirrorFile(&mirror));
  Job before, during, after;
  ASSERT_TRUE(Put(out, before, 100));
  ASSERT_TRUE(out.BeginCapture(&capture));
  EXPECT_EQ(spooler.bytes(), before.written) << "the buffer is flushed before the capture starts";
  ASSERT_TRUE(Put(out, during, 30));
  ASSERT_TRUE(Put(out, during, 6000));
  ASSERT_TRUE(Put(out, during, 3000));
  ASSERT_TRUE(out.EndCapture());
  EXPECT_EQ(capture.bytes(), during.written);
  ASSERT_TRUE(Put(out, after, 20));
  ASSERT_TRUE(out.Finish());
  std::vector<uint8_t> spooled = before.written;
  spooled.insert(spooled.end(), after.written.begin(), after.written.end());
  EXPECT_EQ(spooler.bytes(), spooled);
  EXPECT_EQ(mirror.bytes(), spooled);
}

// The memory mirror holds the output written at the start of the document; a mirror file
// set later receives it first, then the rest of the job.
TEST(JobOutputTest, MirrorFileReceivesTheHeaderThenTheRest) {
  CCaptureSink spooler, mirror;
  CJobOutput out(&spooler);
  Job job;
  out.BeginMemoryMirror();
  ASSERT_TRUE(Put(out, job, 40));
  ASSERT_TRUE(Put(out, job, 12));
  ASSERT_TRUE(out.Flush());
  out.EndMemoryMirror();
  ASSERT_EQ(out.GetMemoryMirror().size(), 1u);
  ASSERT_TRUE(Put(out, job, 500));  // still buffered when the file is set
  ASSERT_TRUE(out.SetMirrorFile(&mirror));
  EXPECT_TRUE(out.GetMemoryMirror().empty());
  ASSERT_TRUE(Put(out, job, 7000));
  ASSERT_TRUE(Put(out, job, 9000));
  ASSERT_TRUE(out.Finish());
  EXPECT_EQ(spooler.bytes(), job.written);
  EXPECT_EQ(mirror.bytes(), job.written);

  out.BeginMemoryMirror();
  ASSERT_TRUE(Put(out, job, 5));
  out.DropMemoryMirror();
  EXPECT_TRUE(out.GetMemoryMirror().empty());
}

// A failed mirror loses only the copy: the direct write that fed it says so, the job goes on.
TEST(JobOutputTest, FailedMirrorLeavesTheJobGoing) {
  CCaptureSink spooler;
  CFaultSink mirror(100);
  CJobOutput out(&spooler);
  ASSERT_TRUE(out.SetMirrorFile(&mirror));
  Job job;
  EXPECT_TRUE(Put(out, job, 50));
  EXPECT_FALSE(Put(out, job, 9000)) << "the direct write answers for its copy";
  EXPECT_TRUE(out.HasMirrorFailed());
  EXPECT_FALSE(out.HasFailed());
  EXPECT_TRUE(Put(out, job, 10));
  EXPECT_TRUE(out.Finish());
  EXPECT_EQ(spooler.bytes(), job.written);
}

}  // namespace
