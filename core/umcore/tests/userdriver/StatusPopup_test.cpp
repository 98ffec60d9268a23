// Status pop-ups through the pop-up manager: the message as the manager receives it, its
// answer, and the exchange failing without a manager or an answer.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "JobFixture.h"
#include "printerdata/ApiPrinterData.h"
#include "userdriver/StatusPopupLayout.h"

extern char** environ;

namespace {

// A UTF-16 field of the message: its text up to the terminator, and whether every unit
// after the terminator is zero.
std::u16string Field(const char16_t (&field)[260], bool* zeroAfter) {
  const std::u16string text(field, field + 260);
  const size_t end = text.find(u'\0');
  *zeroAfter = end != std::u16string::npos && text.find_first_not_of(u'\0', end) == std::u16string::npos;
  return text.substr(0, end);
}

template <size_t N>
bool AllZero(const uint8_t (&bytes)[N]) {
  for (uint8_t b : bytes)
    if (b) return false;
  return true;
}

class StatusPopup : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    // The driver and the manager program find mailslots in the same runtime folder.
    runtime = dir + "/run";
    setenv("ZO_RUNTIME_DIR", runtime.c_str(), 1);
    record = dir + "/popup.bin";
    driver.SetPopupTiming({3, 20, 5000});
  }
  void TearDown() override {
    if (manager > 0) waitpid(manager, nullptr, 0);
    unsetenv("ZO_RUNTIME_DIR");
    JobFixture::TearDown();
  }
  // Starts the manager stand-in and waits until it listens.
  void StartManager(const char* answer, bool noise = false) {
    const std::string program = std::string(ZO_STANDIN_DIR) + "/VZPOPUPMGR";
    const char* argv[] = {program.c_str(), "Office", answer, record.c_str(), noise ? "--noise" : nullptr, nullptr};
    ASSERT_EQ(posix_spawn(&manager, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record + ".ready")) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  int ManagerExit() {
    int status = -1;
    waitpid(manager, &status, 0);
    manager = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  CUserDriver driver;
  std::string runtime, record;
  pid_t manager = 0;
};

TEST_F(StatusPopup, TheManagerReceivesTheMessageAndItsAnswerComesBack) {
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  // The reply mailslot of the plain printer name is taken (a second pop-up, or another
  // process): this pop-up still gets through on a name of its own.
  HANDLE squatter = CreateMailslotW(u"\\\\.\\mailslot\\Office", 0, 0, nullptr);
  ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
  StartManager("2");
  EXPECT_EQ(driver.ShowStatusPopup(job, u"Printing", u"Paper jam\nOpen tray 2", 0x50011), IDCANCEL);
  EXPECT_EQ(ManagerExit(), 0);
  CloseHandle(squatter);

  const std::string bytes = Read(record);
  ASSERT_EQ(bytes.size(), sizeof(StatusPopupMessage));
  StatusPopupMessage m;
  std::memcpy(&m, bytes.data(), sizeof m);
  EXPECT_EQ(m.size, 1660u);
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.style, 0x50011);
  EXPECT_TRUE(AllZero(m.reserved12));
  bool zeroAfter = false;
  EXPECT_EQ(Field(m.caption, &zeroAfter), u"Printing");
  EXPECT_TRUE(zeroAfter);
  EXPECT_EQ(Field(m.text, &zeroAfter), u"Paper jam\nOpen tray 2");
  EXPECT_TRUE(zeroAfter);
  EXPECT_TRUE(AllZero(m.reserved1060));
  const std::u16string reply = Field(m.replySlot, &zeroAfter);
  EXPECT_TRUE(zeroAfter);
  EXPECT_EQ(reply.rfind(u"\\\\.\\mailslot\\Office\\", 0), 0u) << std::string(reply.begin(), reply.end());
  EXPECT_GT(reply.size(), std::u16string(u"\\\\.\\mailslot\\Office\\").size() + 16);
  // The reply mailslot is gone with the exchange.
  EXPECT_EQ(CreateFileW(reinterpret_cast<LPCWSTR>(reply.c_str()), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(record + ".args"), "Office\n2\n");
}

TEST_F(StatusPopup, OnlyAFourByteButtonIdIsAnAnswer) {
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  StartManager("1", true);
  EXPECT_EQ(driver.ShowStatusPopup(job, u"Printing", u"Turn the paper over", MB_OKCANCEL), IDOK);
  EXPECT_EQ(ManagerExit(), 0);
}

TEST_F(StatusPopup, NoManagerOrNoAnswerLeavesTheDecisionToTheCaller) {
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(driver.ShowStatusPopup(job, u"c", u"t", MB_OK), 0);
  // Three attempts to open, each followed by its pause.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));

  driver.SetPopupTiming({3, 20, 300});
  StartManager("none");
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(driver.ShowStatusPopup(job, u"c", u"t", MB_OK), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(ManagerExit(), 0);
}

TEST(StripCsrPrefix, DropsTheConnectionPrefixOnly) {
  struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\\\\CSR|srv01", u"srv01"},
      {u"\\\\srv01", u"\\\\srv01"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    std::u16string name = c.in;
    CUserDriver::StripCsrPrefix(name.data());
    EXPECT_EQ(std::u16string(name.c_str()), c.out);
  }
}

}  // namespace
