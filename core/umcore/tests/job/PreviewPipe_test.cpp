// The job's link to the print-preview program, against the stand-in program over the
// platform's named pipes: the keep-alive messages as the program receives them, the machine
// switch that turns the preview off, a busy program, and closing the link.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "job/PreviewPipeClient.h"
#include "job/PrintJob.h"
#include "zotest.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char16_t kSharedFiles[] = u"SOFTWARE\\Zembria Orlo\\Shared Files";

void SetPreviewSwitch(const DWORD* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSharedFiles, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (value) {
    EXPECT_EQ(RegSetValueExW(key, u"PrintPreview", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), 4),
              ERROR_SUCCESS);
  } else {
    RegDeleteValueW(key, u"PrintPreview");
  }
  RegCloseKey(key);
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PreviewLink : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir = zotest::TempDir() + "/preview" + std::to_string(++counter);
    std::filesystem::create_directories(dir);
    // The job and the program find the pipe in the same runtime folder.
    setenv("ZO_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    record = dir + "/messages.bin";
    SetPreviewSwitch(nullptr);
  }
  void TearDown() override {
    if (program > 0) {
      kill(program, SIGTERM);
      waitpid(program, nullptr, 0);
    }
    unsetenv("ZO_RUNTIME_DIR");
  }
  // Starts the stand-in program and waits until its pipe exists.
  void StartProgram(std::vector<std::string> args = {}) {
    const std::string path = std::string(ZO_STANDIN_DIR) + "/VZPRPVW";
    args.insert(args.begin(), {path, record});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&program, path.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record + ".ready")) {
      ASSERT_LT(Clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  int ProgramExit() {
    int status = -1;
    waitpid(program, &status, 0);
    program = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(Read(record + ".log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string dir, record;
  pid_t program = 0;
};

TEST_F(PreviewLink, KeepsTheProgramAliveEveryHalfSecondUntilClosed) {
  StartProgram();
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(job.GetPreviewPipe(), nullptr);
  ASSERT_EQ(job.OpenPreviewSession(), 0u);
  HANDLE pipe = job.GetPreviewPipe();
  ASSERT_NE(pipe, nullptr);
  // A second request keeps the running link.
  EXPECT_EQ(job.OpenPreviewSession(), 0u);
  EXPECT_EQ(job.GetPreviewPipe(), pipe);

  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const auto closing = Clock::now();
  job.ClosePreviewSession();
  EXPECT_LT(Clock::now() - closing, std::chrono::milliseconds(400)) << "closing does not wait out an interval";
  EXPECT_EQ(job.GetPreviewPipe(), nullptr);
  EXPECT_EQ(ProgramExit(), 0);

  // Sent at 0, 500 and 1000 ms; a loaded machine may shift one across the close.
  const std::string bytes = Read(record);
  ASSERT_EQ(bytes.size() % 16, 0u);
  const size_t count = bytes.size() / 16;
  EXPECT_GE(count, 2u);
  EXPECT_LE(count, 4u);
  const unsigned char keepAlive[16] = {0x10, 0x03, 0x01, 0xFF, 0x2E, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ(std::memcmp(bytes.data() + 16 * i, keepAlive, 16), 0) << "message " << i;
  std::vector<std::string> expected = {"connect"};
  expected.insert(expected.end(), count, "message 16");
  expected.push_back("closed");
  EXPECT_EQ(Log(), expected);
}

TEST_F(PreviewLink, MachineSwitchOfOneTurnsThePreviewOff) {
  StartProgram({"--sessions", "3"});
  struct Case {
    const char* what;
    bool present;
    DWORD value;
  };
  const Case linkedCases[] = {{"absent", false, 0}, {"0", true, 0}, {"2", true, 2}};
  for (const Case& c : linkedCases) {
    SCOPED_TRACE(c.what);
    SetPreviewSwitch(c.present ? &c.value : nullptr);
    CPreviewPipeClient client;
    EXPECT_EQ(client.Start(), 0u);
    EXPECT_NE(client.GetPipe(), nullptr);
    EXPECT_TRUE(client.IsThreadRunning());
    client.Close();
    EXPECT_EQ(client.GetPipe(), nullptr);
    EXPECT_FALSE(client.IsThreadRunning());
  }
  EXPECT_EQ(ProgramExit(), 0);
  // Switched off, the link does not even look for the program (which is gone: a look would
  // fail and answer its error).
  const DWORD off = 1;
  SetPreviewSwitch(&off);
  CPreviewPipeClient client;
  EXPECT_EQ(client.Start(), 0u);
  EXPECT_EQ(client.GetPipe(), nullptr);
  EXPECT_FALSE(client.IsThreadRunning());
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "connect"), 3);
}

TEST_F(PreviewLink, WithoutTheProgramTheLinkStaysClosed) {
  CPreviewPipeClient client;
  EXPECT_EQ(client.Start(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(client.GetPipe(), nullptr);
  EXPECT_FALSE(client.IsThreadRunning());
  // The job ignores the failure: the session answers 0 and there is no pipe.
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(job.OpenPreviewSession(), 0u);
  EXPECT_EQ(job.GetPreviewPipe(), nullptr);
  job.ClosePreviewSession();
}

TEST_F(PreviewLink, ABusyProgramIsWaitedForThenGivenUp) {
  StartProgram({"--sessions", "2"});
  CPreviewPipeClient first;
  ASSERT_EQ(first.Start(), 0u);

  // The program's one instance is busy until the first link lets go: the second waits for it.
  CPreviewPipeClient second;
  uint32_t secondStart = 1;
  std::thread starting([&] { secondStart = second.Start(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  first.Close();
  starting.join();
  EXPECT_EQ(secondStart, 0u);
  EXPECT_NE(second.GetPipe(), nullptr);

  // With a program that keeps its client, every attempt's wait runs out.
  CPreviewPipeClient third;
  third.SetBusyWait(100);
  EXPECT_EQ(third.Start(), static_cast<uint32_t>(ERROR_SEM_TIMEOUT));
  EXPECT_EQ(third.GetPipe(), nullptr);
  second.Close();
  EXPECT_EQ(ProgramExit(), 0);
  std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "connect"), 2);
}

TEST(PreviewPipeClient, RefusesWhatIsNotAnOpenPipe) {
  EXPECT_EQ(CPreviewPipeClient::SendMessage(nullptr, 302), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CPreviewPipeClient::SendMessage(INVALID_HANDLE_VALUE, 302), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CPreviewPipeClient::KeepAliveThread(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CPreviewPipeClient client;
  EXPECT_EQ(client.OpenPipe(nullptr), nullptr);
  EXPECT_EQ(client.OpenPipe(u""), nullptr);
}

}  // namespace
