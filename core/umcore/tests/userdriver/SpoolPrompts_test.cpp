// Questions and messages of spooled documents through the pop-up manager stand-in: a
// booklet whose pages change paper size (Cancel prints nothing, OK prints every page), and
// the spool error.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SpoolMachine.h"
#include "userdriver/StatusPopupLayout.h"

extern char** environ;

namespace {

using namespace spooltest;


class SpoolPrompts : public SpoolMachine {
 protected:
  void SetUp() override {
    SpoolMachine::SetUp();
    runtime = dir + "/run";
    // Has to be set before StartManager, because the child gets this process's environment through
    // environ.
    setenv("ZO_RUNTIME_DIR", runtime.c_str(), 1);
    record = dir + "/popup.bin";
    driver->SetPopupTiming({3, 20, 5000});
  }
  void TearDown() override {
    // Covers a test that stopped before ShownStyle, which sets manager back to 0 after its own
    // wait.
    if (manager > 0) waitpid(manager, nullptr, 0);
    unsetenv("ZO_RUNTIME_DIR");
    SpoolMachine::TearDown();
  }
  // The answer is the button's id as text: "1" is IDOK and "2" is IDCANCEL.
  void StartManager(const char* answer) {
    const std::string program = std::string(ZO_STANDIN_DIR) + "/VZPOPUPMGR";
    const char* argv[] = {program.c_str(), "Office", answer, record.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&manager, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record + ".ready")) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The style of the message the manager received.
  int32_t ShownStyle() {
    waitpid(manager, nullptr, 0);
    manager = 0;
    std::ifstream in(record, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    // A missing record reads as empty text, so it also ends here with -1, which equals none of the
    // styles expected.
    if (text.size() != sizeof(StatusPopupMessage)) return -1;
    StatusPopupMessage m;
    std::memcpy(&m, text.data(), sizeof m);
    return m.style;
  }
  // A two-page booklet whose second page is on another paper size (a DEVMODE change
  // between the pages).
  CPrintJob* MixedBooklet() {
    Settings()->BookletFlags = 1;
    Settings()->SettingFlags |= SettingsBit::Collate | SettingsBit::JobBuffered;
    DevMode()->dmFields |= DM_PAPERSIZE;
    DevMode()->dmPaperSize = DMPAPER_LETTER;
    CPrintJob* job = Begin();
    if (!job) return nullptr;
    EXPECT_TRUE(Entry(job)->spooling);
    Page(job, Buffer({Paint({1, 1, 20, 20}, 0x00FF00)}));
    DevMode()->dmPaperSize = DMPAPER_A4;
    Bytes change = DocumentRecord(u"", devmode);
    uint32_t consumed = 0;
    driver->ProcessRecords(job, change.data(), static_cast<uint32_t>(change.size()), &consumed);
    Page(job, Buffer({Paint({2, 2, 20, 20}, 0x00FF00)}));
    // Drops the lines logged so far, so that the tests count just the pages EndDoc plays.
    Recorded();
    return job;
  }

  std::string runtime, record;
  pid_t manager = 0;
};

TEST_F(SpoolPrompts, CancelOnMixedBookletPaperPrintsNothing) {
  CPrintJob* job = MixedBooklet();
  ASSERT_NE(job, nullptr);
  StartManager("2");
  driver->EndDoc(job);
  EXPECT_EQ(ShownStyle(), static_cast<int32_t>(MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND));
  EXPECT_FALSE(driver->IsRegistered(job));
  EXPECT_TRUE(Pages(Recorded()).empty());
}

TEST_F(SpoolPrompts, OkOnMixedBookletPaperPrintsEveryPage) {
  CPrintJob* job = MixedBooklet();
  ASSERT_NE(job, nullptr);
  StartManager("1");
  driver->EndDoc(job);
  EXPECT_EQ(ShownStyle(), static_cast<int32_t>(MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND));
  const std::vector<ListedPage> pages = Pages(Recorded());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].page, 1u);
  EXPECT_EQ(pages[1].page, 2u);
}


// A spool file found damaged at EndDoc is reported to the user as the spool error.
TEST_F(SpoolPrompts, ADamagedSpoolFileIsReportedAtEndDoc) {
  ReverseSettings();
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  for (int page = 1; page <= 2; ++page) Page(job, Buffer({Paint({page, page, 20, 20}, 0x00FF00)}));
  Bytes file = SpoolBytes(job);
  // The job is still open here; losing the last 10 bytes leaves the spooled data short when EndDoc
  // reads it back.
  file.resize(file.size() - 10);
  RewriteSpool(job, file);
  StartManager("1");
  driver->EndDoc(job);
  // No MB_OKCANCEL this time: MB_OK is 0, so the message only informs and has a single button.
  EXPECT_EQ(ShownStyle(), static_cast<int32_t>(MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND));
  EXPECT_FALSE(driver->IsRegistered(job));
}

}  // namespace
