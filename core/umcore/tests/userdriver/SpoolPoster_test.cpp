// Poster printing of a spooled document: each page played once per tile and, with a proof
// sheet, once per tile onto the proof sheet; face-up output turns the order around.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SpoolMachine.h"

namespace {

using namespace spooltest;


class SpoolPoster : public SpoolMachine {
 protected:
  void SetUp() override {
    SpoolMachine::SetUp();
    WriteRecords({{"FeatureSet", 1, "TestRecorder.dll", "CTestRecorder", ModuleActive | ModuleRequired},
                  {"FeatureSet", 2, "TestExtensionMembers.dll", "CTestPoster", ModuleActive},
                  {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                  {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
    Settings()->SettingFlags |= SettingsBit::PosterOn;
  }
  void TearDown() override {
    unsetenv("ZO_TEST_POSTER");
    SpoolMachine::TearDown();
  }
  // The poster's tile and proof-sheet settings and the pages played, in order.
  std::vector<std::string> PrintOnePage() {
    CPrintJob* job = Begin();
    EXPECT_NE(job, nullptr);
    if (!job) return {};
    EXPECT_TRUE(Entry(job)->spooling);
    Page(job, Buffer({Paint({1, 1, 20, 20}, 0x00FF00)}));
    TakeLog();
    driver->EndDoc(job);
    std::vector<std::string> out;
    for (const std::string& line : TakeLog()) {
      if (line.rfind("poster tile ", 0) == 0 || line.rfind("poster proof ", 0) == 0) out.push_back(line.substr(7));
      if (line.rfind("rec StartPage", 0) == 0) out.push_back("page");
    }
    return out;
  }
  static std::vector<std::string> Views(std::initializer_list<std::pair<int, int>> views) {
    std::vector<std::string> out;
    for (auto [tile, proof] : views) {
      out.push_back("tile " + std::to_string(tile));
      out.push_back("proof " + std::to_string(proof));
      out.push_back("page");
    }
    return out;
  }
};

TEST_F(SpoolPoster, FaceDownPrintsTheProofSheetFirstThenTheTiles) {
  setenv("ZO_TEST_POSTER", "proof,tiles", 1);
  EXPECT_EQ(PrintOnePage(), Views({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(SpoolPoster, FaceUpPrintsTheTilesBackwardsThenTheProofSheet) {
  setenv("ZO_TEST_POSTER", "proof,tiles", 1);
  Settings()->SettingFlags |= SettingsBit::OutputBinFlag5;
  EXPECT_EQ(PrintOnePage(), Views({{3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST_F(SpoolPoster, TilesAlone) {
  setenv("ZO_TEST_POSTER", "tiles", 1);
  EXPECT_EQ(PrintOnePage(), Views({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

// The print preview's poster views: view 0 the proof sheet, views 1-4 one tile each.
TEST_F(SpoolPoster, PreviewViewsAreTheProofSheetAndSingleTiles) {
  setenv("ZO_TEST_POSTER", "proof,tiles", 1);
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  Page(job, Buffer({Paint({1, 1, 20, 20}, 0x00FF00)}));
  Entry(job)->spooling = false;
  CApiUserDriver* pages = driver.get();
  TakeLog();
  auto view = [&](int v) {
    pages->ReplayPosterView(v, job);
    std::vector<std::string> out;
    for (const std::string& line : TakeLog()) {
      if (line.rfind("poster tile ", 0) == 0 || line.rfind("poster proof ", 0) == 0) out.push_back(line.substr(7));
      if (line.rfind("rec StartPage", 0) == 0) out.push_back("page");
    }
    return out;
  };
  EXPECT_EQ(view(0), Views({{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(view(3), Views({{2, 0}}));
  EXPECT_EQ(pages->GetPhysicalPageCount(job), 5u);
  EXPECT_TRUE(view(5).empty()) << "beyond the last view";
  driver->EndDoc(job);
}

// Without poster printing on in the member the document is not spooled for the poster.
TEST_F(SpoolPoster, APosterMemberThatIsOffPrintsThePageOnce) {
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(Entry(job)->spooling);
  Page(job, Buffer({Paint({1, 1, 20, 20}, 0x00FF00)}));
  driver->EndDoc(job);
  EXPECT_EQ(Pages(Recorded()).size(), 1u);
}

}  // namespace
