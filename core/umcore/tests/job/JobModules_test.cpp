// The job's modules loaded from the printer's module records, as the user driver starts a job:
// the chain's members in record order, the records the chain leaves out, the PDL module and
// the render filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobFixture.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiRenderFilter.h"

namespace {

using jobtest::JobFixture;
using jobtest::MemberA;
using jobtest::MemberB;
using jobtest::ModuleRecord;
using Log = std::vector<std::string>;

TEST_F(JobFixture, ChainMembersAreMadeInRecordOrderThenAttachedAndDestroyedWithTheJob) {
  WriteRecords({MemberA(1), MemberB(2)});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->GetFeatureSets()->GetCount(), 2);
  EXPECT_EQ(TakeLog(), (Log{"A SetIndex 1", "B SetIndex 2", "A Attach", "B Attach"}));

  const std::u16string driverPath = reinterpret_cast<const char16_t*>(job->GetJobIdentity()->driverPath);
  EXPECT_EQ(driverPath, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.dll");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(job->GetJobIdentity()->driverName)).rfind(u"Zembria Orlo Test", 0), 0u);
  EXPECT_NE(job->GetPrinterData(), nullptr);

  EndJob(job);
  EXPECT_EQ(TakeLog(), (Log{"A destroyed", "B destroyed"}));
}

// A first record whose file version differs from its file's asks for a rebuild of the
// records; the job's handle only uses the printer, so the rebuild cannot write them and the
// record is loaded as it is.
TEST_F(JobFixture, FirstRecordOfAnotherVersionIsLoadedWhenTheRecordsCannotBeRebuilt) {
  ModuleRecord stale = MemberA(1);
  stale.fileVersion = 0x0001000200030004ull;
  WriteRecords({stale, MemberB(2)});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(TakeLog(), (Log{"A SetIndex 1", "B SetIndex 2", "A Attach", "B Attach"}));
}

struct ChainCase {
  const char* name;
  std::vector<ModuleRecord> records;
  Log log;  // the calls of the chain load
  int members;
  bool failsTheJob = false;  // the document then fails at its start
};

class ChainRecords : public JobFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainRecords, LoadAsTheRecordsSay) {
  WriteRecords(GetParam().records);
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(TakeLog(), GetParam().log);
  EXPECT_EQ(job->GetFeatureSets()->GetCount(), GetParam().members);
  if (!GetParam().failsTheJob) return;
  // A chain that failed to load fails the document at its start with the module error, and
  // none of its members (never attached) is called.
  job->DispatchStartDoc(false);
  EXPECT_TRUE(job->HasChainFailed());
  EXPECT_EQ(job->GetModuleError(), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(TakeLog(), Log{});
}

const ModuleRecord kOutsideUi{"FeatureSet", 2, "TestFeatureSetB.dll", "CTestFeatureSet", ModuleActive, "VZSWQX64.dll"};

INSTANTIATE_TEST_SUITE_P(
    Job, ChainRecords,
    ::testing::Values(
        ChainCase{"InactiveFirstRecordIsSkipped", {MemberA(1, 0), MemberB(2)}, {"B SetIndex 2", "B Attach"}, 1},
        ChainCase{"OutsideUiModuleIsSkippedAndTheNextRecordRead",
                  {MemberA(1), kOutsideUi, MemberB(3)},
                  {"A SetIndex 1", "B SetIndex 3", "A Attach", "B Attach"},
                  2},
        ChainCase{"MissingLibraryEndsTheChainAndKeepsTheMembersBefore",
                  {MemberA(1), {"FeatureSet", 2, "Missing.dll", "CTestFeatureSet"}, MemberB(3)},
                  {"A SetIndex 1", "A Attach"},
                  1},
        ChainCase{"MissingRequiredLibraryFailsTheChainBeforeAnyAttach",
                  {MemberA(1), {"FeatureSet", 2, "Missing.dll", "CTestFeatureSet", ModuleActive | ModuleRequired},
                   MemberB(3)},
                  {"A SetIndex 1"},
                  1, true},
        ChainCase{"RelativePathIsRefused",
                  {MemberA(1), {"FeatureSet", 2, "..\\3\\TestFeatureSetB.dll", "CTestFeatureSet"}},
                  {"A SetIndex 1", "A Attach"},
                  1},
        ChainCase{"FullPathIsRefused",
                  {MemberA(1),
                   {"FeatureSet", 2, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TestFeatureSetB.dll",
                    "CTestFeatureSet"}},
                  {"A SetIndex 1", "A Attach"},
                  1},
        ChainCase{"ClassTheModuleDoesNotMakeFailsTheChain",
                  {MemberA(1), {"FeatureSet", 2, "TestFeatureSetB.dll", "CNoSuchClass"}},
                  {"A SetIndex 1"},
                  1, true},
        ChainCase{"PlugInOfANewerInterfaceIsLeftOut",
                  {{"FeatureSet", 1, "TestPlugIn123.dll", "CTestFeatureSet"}, MemberA(2)},
                  {"plug-in GetVersion", "A SetIndex 2", "A Attach"},
                  1},
        ChainCase{"PlugInOfTheLastWrappableInterfaceIsWrapped",
                  {{"FeatureSet", 1, "TestPlugIn122.dll", "CTestFeatureSet"}, MemberA(2)},
                  {"plug-in GetVersion", "plug-in SetHelper", "A SetIndex 2", "A Attach"},
                  2},
        ChainCase{"NoActiveRecordLoadsNothing", {MemberA(1, 0)}, {}, 0}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(JobFixture, PosterAndSecurityMembersAreFoundOnlyInAChainOfSeveral) {
  // Member B answers for the poster kind.
  WriteRecords({MemberB(1)});
  CPrintJob* alone = StartJob();
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->FindPosterFeatureSet(), nullptr);

  WriteRecords({MemberA(1), MemberB(2)});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->FindPosterFeatureSet(), job->GetFeatureSets()->GetAt(1));
  EXPECT_EQ(job->FindSecurityFeatureSet(), nullptr);
}

struct RenderCase {
  const char* name;
  ModuleRecord render;
  bool loaded;
};

class RenderRecords : public JobFixture, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderRecords, FilterLoadsByTheFilterRule) {
  WriteRecords({MemberA(1), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()}, GetParam().render});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  TakeLog();
  EXPECT_EQ(job->LoadPdlModules(), GetParam().loaded);
  ASSERT_NE(job->GetPdl(), nullptr);
  EXPECT_EQ(job->GetPdl()->GetPdlNumber(), 1);
  EXPECT_EQ(TakeLog(), (Log{"pdl SetPdlNumber 1", "pdl Attach"}));
  if (!GetParam().loaded) {
    EXPECT_EQ(job->GetRenderFilter(), nullptr);
    return;
  }
  ASSERT_NE(job->GetRenderFilter(), nullptr);
  EXPECT_EQ(job->GetRenderFilter()->GetNumber(), 1);

  // Numbers unchanged: the modules stay as they are.
  CApiPDL* pdl = job->GetPdl();
  CApiRenderFilter* filter = job->GetRenderFilter();
  EXPECT_TRUE(job->LoadPdlModules());
  EXPECT_EQ(job->GetPdl(), pdl);
  EXPECT_EQ(job->GetRenderFilter(), filter);
  EXPECT_TRUE(TakeLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Job, RenderRecords,
    ::testing::Values(
        // Another family's name stands for the filter of that family under its one class.
        RenderCase{"OtherFamilyLoadsTheFilterUnderItsClass", {"Render", 1, "VZRZQX64.dll", "CAnything"}, true},
        RenderCase{"FilterRecordLoadsItsOwnNames", {"Render", 1, "VZRFQX64.dll", "CRndrF"}, true},
        RenderCase{"FilterRecordKeepsItsOwnClass", {"Render", 1, "VZRFQX64.dll", "CAnything"}, false},
        RenderCase{"FilterRecordOfAMissingFile", {"Render", 1, "VZRFNONE.dll", "CRndrF"}, false}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

TEST_F(JobFixture, PdlRecordThatNamesAPathIsRefused) {
  WriteRecords({MemberA(1), {"PDL", 1, "..\\3\\TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(job->LoadPdlModules());
  EXPECT_EQ(job->GetPdl(), nullptr);
  EXPECT_EQ(job->GetRenderFilter(), nullptr);
}

}  // namespace
