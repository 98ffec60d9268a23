#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testmachine.h"
#include "umcore/FileSink.h"
#include "job/JobInfo.h"
#include "job/JobOutput.h"
#include "job/PrintJob.h"
#include "job/SpoolerSink.h"
#include "zotest.h"

namespace {

std::vector<uint8_t> Pattern(size_t length, uint8_t seed) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 256);
  return bytes;
}

class SpoolerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool made = false;
    if (!made) {
      std::string dir = testmachine::Make();
      testmachine::AddPrinter(dir, "Office");
      made = true;
    }
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &m_printer, nullptr));
  }
  void TearDown() override {
    if (m_printer) ClosePrinter(m_printer);
  }
  // Starts a spooled job whose bytes the spooler delivers to a file of the test.
  void StartJob() {
    static int counter = 0;
    m_outputFile = zotest::TempDir() + "/spooled" + std::to_string(++counter) + ".prn";
    std::u16string out(m_outputFile.begin(), m_outputFile.end());
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Output test"), const_cast<LPWSTR>(out.c_str()), nullptr};
    m_jobId = StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(m_jobId, 0u);
  }
  std::string EndJob() {
    EXPECT_TRUE(EndDocPrinter(m_printer));
    return zotest::ReadHostFile(m_outputFile);
  }

  HANDLE m_printer = nullptr;
  DWORD m_jobId = 0;
  std::string m_outputFile;
};

TEST_F(SpoolerOutputTest, JobArrivesByteExactAtThePort) {
  StartJob();
  CSpoolerSink spooler(m_printer);
  CJobOutput out(&spooler);
  std::string expected;
  const size_t lengths[] = {5, 4096, 8191, 3, 4095, 100000, 1, 8100, 92};
  uint8_t seed = 1;
  for (size_t length : lengths) {
    std::vector<uint8_t> bytes = Pattern(length, seed++);
    ASSERT_TRUE(out.Write(bytes.data(), bytes.size()));
    expected.append(bytes.begin(), bytes.end());
  }
  ASSERT_TRUE(out.Finish());
  EXPECT_EQ(EndJob(), expected);
}

// The spooler refuses the job's bytes once the document was aborted: the job's output fails
// and says so at the end, instead of ending a shortened job as if it were whole.
TEST_F(SpoolerOutputTest, RefusedWriteFailsTheJob) {
  StartJob();
  CSpoolerSink spooler(m_printer);
  CJobOutput out(&spooler);
  std::vector<uint8_t> bytes = Pattern(3000, 9);
  ASSERT_TRUE(out.Write(bytes.data(), bytes.size()));
  ASSERT_TRUE(AbortPrinter(m_printer));
  EXPECT_TRUE(out.Write(bytes.data(), 10)) << "still buffered";
  std::vector<uint8_t> more = Pattern(6000, 4);
  EXPECT_FALSE(out.Write(more.data(), more.size())) << "the flush before it fails";
  EXPECT_FALSE(out.Finish());
  EXPECT_TRUE(spooler.HasFailed());
  EXPECT_NE(spooler.GetError(), 0u);
}

// What the modules see: the job's Write and Flush answer 1 while every byte reaches the
// spooled job in order, and 0 once the spooler lost bytes; the job keeps the error.
TEST_F(SpoolerOutputTest, TheJobsOutputArrivesWholeOrFailsVisibly) {
  StartJob();
  JobIdentity identity{};
  identity.printer = m_printer;
  identity.jobId = m_jobId;
  {
    CPrintJob job(&identity, 2, nullptr);
    std::string expected;
    uint8_t seed = 7;
    for (size_t length : {size_t{12}, size_t{4096}, size_t{9000}, size_t{1}}) {
      std::vector<uint8_t> bytes = Pattern(length, seed++);
      ASSERT_EQ(job.Write(bytes.data(), bytes.size()), 1);
      expected.append(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(job.GetOutput()->GetBufferedLength(), 1u);
    ASSERT_EQ(job.Flush(), 1);
    EXPECT_EQ(job.GetOutputError(), 0u);
    EXPECT_EQ(EndJob(), expected);
  }

  StartJob();
  identity.jobId = m_jobId;
  CPrintJob job(&identity, 2, nullptr);
  std::vector<uint8_t> bytes = Pattern(100, 1);
  ASSERT_EQ(job.Write(bytes.data(), bytes.size()), 1);
  ASSERT_TRUE(AbortPrinter(m_printer));
  EXPECT_EQ(job.Flush(), 0);
  EXPECT_EQ(job.Write(bytes.data(), bytes.size()), 0) << "a failed job takes no more bytes";
  EXPECT_NE(job.GetOutputError(), 0u);
}

TEST_F(SpoolerOutputTest, MirrorFileKeepsACopyOfTheJob) {
  StartJob();
  std::string mirrorPath = zotest::TempDir() + "/mirror.bin";
  std::u16string wide(mirrorPath.begin(), mirrorPath.end());
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CSpoolerSink spooler(m_printer);
  CFileSink mirror(file);
  CJobOutput out(&spooler);
  out.BeginMemoryMirror();
  std::vector<uint8_t> header = Pattern(64, 3), body = Pattern(20000, 5);
  ASSERT_TRUE(out.Write(header.data(), header.size()));
  ASSERT_TRUE(out.Flush());
  out.EndMemoryMirror();
  ASSERT_TRUE(out.SetMirrorFile(&mirror));
  ASSERT_TRUE(out.Write(body.data(), body.size()));
  ASSERT_TRUE(out.Finish());
  CloseHandle(file);
  std::string expected(header.begin(), header.end());
  expected.append(body.begin(), body.end());
  EXPECT_EQ(EndJob(), expected);
  EXPECT_EQ(zotest::ReadHostFile(mirrorPath), expected);
}

TEST_F(SpoolerOutputTest, JobInformationOfBothLevels) {
  StartJob();
  CJobInfo info(m_printer, m_jobId);
  JOB_INFO_1W* level1 = info.GetJobInfo1();
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(level1->JobId, m_jobId);
  ASSERT_NE(level1->pDocument, nullptr);
  EXPECT_EQ(std::u16string(level1->pDocument), u"Output test");
  JOB_INFO_2W* level2 = info.GetJobInfo2();
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(level2->JobId, m_jobId);
  ASSERT_NE(level2->pPrinterName, nullptr);
  EXPECT_EQ(std::u16string(level2->pPrinterName), u"Office");
  EXPECT_NE(info.GetJobInfo1(), nullptr) << "asked again";
  EndJob();

  CJobInfo unknown(m_printer, m_jobId + 1000);
  EXPECT_EQ(unknown.GetJobInfo1(), nullptr);
  EXPECT_EQ(unknown.GetJobInfo2(), nullptr);
}

}  // namespace
