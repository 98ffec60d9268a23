// The memory mirror around StartDoc: with a mirror start, what the chain writes at StartDoc
// reaches the spooler at once and stays in memory until the first page starts; the spooled job
// holds every byte in order.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "testmachine.h"
#include "job/PrintJob.h"
#include "printerdata/PrinterData.h"
#include "zotest.h"

namespace {

using chaintest::ChainMemberDouble;
using chaintest::Priorities;

// Each test prints through a real spooler document into a host file of its own. SetUp opens the
// printer and starts the document, the test runs a CPrintJob on that handle in an inner scope, and
// EndJob ends the document and reads the file back. The inner scope matters: the job is destroyed
// before the document ends, so nothing of it is still live when the bytes are compared.
class ChainMirrorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testmachine::AddPrinter(testmachine::Make(), "Office"); }
  void SetUp() override {
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &m_printer, nullptr));
    static int counter = 0;
    // The static counter gives each test in the process a separate file, so one test never reads
    // another's output.
    m_outputFile = zotest::TempDir() + "/chain" + std::to_string(++counter) + ".prn";
    std::u16string out(m_outputFile.begin(), m_outputFile.end());
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Chain test"), const_cast<LPWSTR>(out.c_str()), nullptr};
    m_identity.printer = m_printer;
    m_identity.jobId = StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(m_identity.jobId, 0u);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp stopped early, so the handle can still be null
    // here.
    if (m_printer) ClosePrinter(m_printer);
  }
  std::string EndJob() {
    EXPECT_TRUE(EndDocPrinter(m_printer));
    return zotest::ReadHostFile(m_outputFile);
  }
  // A member that writes a line at StartDoc and at StartPage.
  static void AddWriter(CPrintJob& job) {
    // Only phase 1 has a non-zero priority, so the member is called once per operation and each
    // line is written once.
    const Priorities priorities = chaintest::Uniform(0, 1, 0);
    auto* member = new ChainMemberDouble("pdl", &priorities, nullptr);
    member->onCall = [&job](int op, int, uint64_t) {
      if (op == kChainStartDoc) {
        EXPECT_EQ(job.Write("prolog\n", 7), 1);
      }
      if (op == kChainStartPage) {
        EXPECT_EQ(job.Write("page\n", 5), 1);
      }
    };
    // The order table is built from the members' priorities, so the member has to be in the chain
    // before BuildChainOrder runs.
    job.GetFeatureSets()->InsertAt(member, 1, -1);
    job.BuildChainOrder();
  }
  static std::vector<std::string> Mirror(CPrintJob& job) {
    std::vector<std::string> blocks;
    for (const auto& b : job.GetOutput()->GetMemoryMirror()) blocks.emplace_back(b.begin(), b.end());
    return blocks;
  }

  HANDLE m_printer = nullptr;
  JobIdentity m_identity{};
  CPrinterData m_printerData;
  std::string m_outputFile;
};

TEST_F(ChainMirrorTest, MirrorStartKeepsWhatStartDocWroteUntilThePageStarts) {
  {
    CPrintJob job(&m_identity, 2, &m_printerData);
    AddWriter(job);
    job.DispatchStartDoc(true);
    EXPECT_EQ(Mirror(job), (std::vector<std::string>{"prolog\n"}));
    EXPECT_EQ(job.Write("more\n", 5), 1);
    EXPECT_EQ(job.Flush(), 1);
    EXPECT_EQ(Mirror(job), (std::vector<std::string>{"prolog\n"})) << "the mirror keeps StartDoc's bytes only";
    // The member writes "page\n" during this same dispatch, yet the mirror is empty afterwards:
    // starting the page drops the kept block and does not mirror the page's own bytes.
    job.DispatchStartPage(0);
    EXPECT_TRUE(Mirror(job).empty());
    job.DispatchEndDoc();
    EXPECT_EQ(job.GetOutputError(), 0u);
  }
  // Each line appears once, 7 + 5 + 5 bytes, so dropping the mirror neither removes nor repeats
  // spooled output.
  EXPECT_EQ(EndJob(), "prolog\nmore\npage\n");
}

TEST_F(ChainMirrorTest, StartDocWithoutMirrorKeepsNothing) {
  {
    CPrintJob job(&m_identity, 2, &m_printerData);
    AddWriter(job);
    job.DispatchStartDoc(false);
    EXPECT_TRUE(Mirror(job).empty());
    job.DispatchEndDoc();
  }
  EXPECT_EQ(EndJob(), "prolog\n");
}

}  // namespace
