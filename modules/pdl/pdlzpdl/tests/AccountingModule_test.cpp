// The job-accounting module: found among the printer's feature-set records by its file name,
// and offered the finished job through the job's chain (the stand-in "JwAcnt.dll" logs it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PdlJobFixture.h"
#include "jobcontrol/AccountingMember.h"
#include "jobcontrol/PDLInit.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

using jobtest::MemberA;
using jobtest::MemberB;
using jobtest::ModuleRecord;

ModuleRecord Accounting(int n) { return {"FeatureSet", n, "JwAcnt.dll", "CJwAccounting"}; }

class AccountingModule : public pdltest::PdlJobTest {
 protected:
  void SetUp() override {
    PdlJobTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/JwAcnt.dll", driverDir + "JwAcnt.dll");
  }
  // A job whose chain is loaded from these feature-set records, with its document name.
  CPrintJob* JobWith(const std::vector<ModuleRecord>& records, const std::u16string& document) {
    WriteRecords(records);
    CPrintJob* started = StartJob();
    if (started) {
      std::copy(document.begin(), document.end(), started->GetDocumentName());
      started->GetDocumentName()[document.size()] = 0;
    }
    TakeLog();
    return started;
  }

  CPDLInit pdl{kPdlPclXl};
};

TEST_F(AccountingModule, FoundByExactFileNameFromRecordTwoOn) {
  struct {
    std::vector<ModuleRecord> records;
    const char* file;
    bool installed;
  } cases[] = {  // the fixture clears records up to the first empty one: the gap case goes last
      {{MemberA(1), MemberB(2), Accounting(3)}, kAccountingModuleFile, true},
      {{MemberA(1), MemberB(2), Accounting(3)}, "jwacnt.dll", false},
      {{MemberA(1), MemberB(2), Accounting(3)}, "JwAcnt", false},
      {{Accounting(1), MemberA(2)}, kAccountingModuleFile, false},  // record 1 is never the module
      {{MemberA(1), Accounting(3)}, kAccountingModuleFile, false},  // the records end at the gap
  };
  for (const auto& c : cases) {
    WriteRecords(c.records);
    EXPECT_EQ(pdl.IsFeatureSetInstalled(job, c.file), c.installed) << c.file << " among " << c.records.size();
  }
}

TEST_F(AccountingModule, OfferedTheJobThroughTheChain) {
  CPrintJob* accounted = JobWith({MemberA(1), Accounting(2)}, u"Report");
  ASSERT_NE(accounted, nullptr);
  ASSERT_TRUE(pdl.IsFeatureSetInstalled(accounted, kAccountingModuleFile));
  EXPECT_TRUE(pdl.CallAccountingPlugIn(accounted));
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"accounting TakeJob Report"});

  // The module's refusal is the answer.
  CPrintJob* refused = JobWith({MemberA(1), Accounting(2)}, u"refuse");
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(pdl.CallAccountingPlugIn(refused));
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"accounting TakeJob refuse"});

  // A chain of one member, or one without the module, is not asked.
  for (const std::vector<ModuleRecord>& records :
       {std::vector<ModuleRecord>{Accounting(1)}, std::vector<ModuleRecord>{MemberA(1), MemberB(2)}}) {
    CPrintJob* other = JobWith(records, u"Report");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(pdl.CallAccountingPlugIn(other));
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("accounting", 0) == 0; }), 0);
  }
}

}  // namespace
