// The preview pipe link against the stand-in preview program: the announcement on the job's
// link, the handshake, the messages of a picture and the answers to the user's commands,
// compared as sequences with golden listings (golden/); and the link's limits
// (chunks, progress texts, names it refuses, silence).
//
// Set ZO_UPDATE_GOLDEN=1 to write the listings anew after a deliberate change; review them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "preview/PreviewPayloadLayout.h"
#include "preview/PrintWindow.h"
#include "preview/PrintWindow2.h"
#include "umcore/PreviewPipeMessage.h"
#include "win/namedpipe.h"
#include "zotest.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PreviewLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = zotest::TempDir() + "/previewlink" + std::to_string(++counter);
    std::filesystem::create_directories(dir_);
    setenv("ZO_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    record_ = dir_ + "/messages.bin";
  }
  void TearDown() override {
    if (link_ != INVALID_HANDLE_VALUE && link_) CloseHandle(link_);
    if (program_ > 0) {
      kill(program_, SIGTERM);
      waitpid(program_, nullptr, 0);
    }
    unsetenv("ZO_RUNTIME_DIR");
    unsetenv("ZO_PREVIEW_SCRIPT");
  }
  // Starts the program with the user's answers and opens its instancing pipe as the job's
  // preview link does.
  void StartProgram(const char* script) {
    setenv("ZO_PREVIEW_SCRIPT", script, 1);
    const std::string path = std::string(ZO_STANDIN_DIR) + "/VZPRPVW";
    std::vector<std::string> args = {path, record_};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&program_, path.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record_ + ".ready")) {
      ASSERT_LT(Clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    link_ = CreateFileW(u"\\\\.\\pipe\\PrintPreviewInstancingPipe(0xff010310)", GENERIC_READ | GENERIC_WRITE, 0,
                        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(link_, INVALID_HANDLE_VALUE);
  }
  std::vector<std::string> Session() {
    std::vector<std::string> lines;
    std::istringstream in(Read(record_ + ".session"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Waits for the program to end its session (its last line "end").
  std::vector<std::string> FinishedSession() {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<std::string> lines = Session();
      if (!lines.empty() && lines.back() == "end") return lines;
      if (Clock::now() > deadline) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void ExpectGolden(const std::vector<std::string>& lines, const std::string& name) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string golden = std::string(PREVIEW_GOLDEN_DIR) + "/" + name;
    if (const char* update = std::getenv("ZO_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
      std::ofstream(golden, std::ios::binary) << text;
      return;
    }
    EXPECT_EQ(text, Read(golden)) << golden;
  }

  std::string dir_, record_;
  pid_t program_ = 0;
  HANDLE link_ = nullptr;
};

// A picture of 4 x 2 grey pixels (rows padded to 4 bytes).
const uint8_t kPixels[8] = {0, 85, 170, 255, 255, 170, 85, 0};
const PreviewPageInfo kInfo{4, 2, 8, 4, 8};

TEST_F(PreviewLinkTest, HandshakePictureAndCommandsGoAsTheGoldenSequenceSays) {
  StartProgram("next,previous,close");
  CPrintWindow2 link(link_);
  ASSERT_EQ(link.CreatePipe(), 0u);
  ASSERT_TRUE(link.HasClient());
  EXPECT_EQ(link.CreatePipe(), 1u) << "a second call";
  // The driver pipe's name: the base and two lower-case hexadecimal numbers.
  const std::string name(link.PipeName().begin(), link.PipeName().end());
  EXPECT_EQ(name.rfind("\\\\.\\pipe\\PrintPreviewDriverPipe", 0), 0u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", std::strlen("\\\\.\\pipe\\PrintPreviewDriverPipe")),
            std::string::npos);
  // The announcement reached the program on the job's link.
  const std::string announced = Read(record_);
  ASSERT_GE(announced.size(), sizeof(PreviewPipeMessage));
  PreviewPipeMessage head;
  std::memcpy(&head, announced.data(), sizeof head);
  EXPECT_EQ(head.command, previewpipe::kAnnounce);
  EXPECT_EQ(head.payloadType, previewpipe::kText);
  EXPECT_EQ(head.length, (link.PipeName().size() + 1) * 2);

  int command = 0;
  std::vector<int> commands;
  for (uint32_t mask : {0x3Cu, 0x3Fu, 0x33u}) {
    ASSERT_EQ(link.SendPage(mask, u"Sheet", &kInfo, kPixels), 0u);
    ASSERT_EQ(link.ReadLoop(&command), 0u);
    commands.push_back(command);
  }
  EXPECT_EQ(commands, (std::vector<int>{CPrintWindow2::kNext, CPrintWindow2::kPrevious, CPrintWindow2::kClose}));
  ExpectGolden(FinishedSession(), "next-previous-close.txt");
}

TEST_F(PreviewLinkTest, PrintIsAcknowledgedWithTheEndOfThePreview) {
  StartProgram("print");
  CPrintWindow2 link(link_);
  ASSERT_EQ(link.CreatePipe(), 0u);
  ASSERT_EQ(link.SendPage(0x30, u"Only sheet", &kInfo, kPixels), 0u);
  int command = 0;
  ASSERT_EQ(link.ReadLoop(&command), 0u);
  EXPECT_EQ(command, CPrintWindow2::kPrint);
  ExpectGolden(FinishedSession(), "print.txt");
}

TEST_F(PreviewLinkTest, LargePicturesGoInChunksWithProgressDots) {
  StartProgram("close");
  CPrintWindow2 link(link_);
  ASSERT_EQ(link.CreatePipe(), 0u);
  const uint32_t size = CPrintWindow2::kChunkBytes + 1;
  std::vector<uint8_t> pixels(size, 0x80);
  const PreviewPageInfo info{size, 1, 8, size, size};
  ASSERT_EQ(link.SendPage(0x30, u"Big", &info, pixels.data()), 0u);
  int command = 0;
  ASSERT_EQ(link.ReadLoop(&command), 0u);
  std::vector<std::string> chunks, texts;
  for (const std::string& line : FinishedSession()) {
    if (line.rfind("208 ", 0) == 0) chunks.push_back(line);
    if (line.rfind("205 ", 0) == 0) texts.push_back(line);
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"208 202 10239984 at 0 bytes 10239976", "208 202 9 at 10239976 bytes 1"}));
  // After each chunk whose end passes the next multiple of 2,355,200 bytes, one dot more.
  EXPECT_EQ(texts, (std::vector<std::string>{"205 10 8 \"...\"", "205 10 10 \"....\"", "205 10 12 \".....\"",
                                             "205 10 8 \"Big\""}));
}

TEST_F(PreviewLinkTest, AProgramThatHangsUpEndsTheWaitWithAnError) {
  StartProgram("hangup");
  CPrintWindow2 link(link_);
  ASSERT_EQ(link.CreatePipe(), 0u);
  ASSERT_EQ(link.SendPage(0x30, u"Sheet", &kInfo, kPixels), 0u);
  int command = 0;
  EXPECT_EQ(link.ReadLoop(&command), static_cast<uint32_t>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(link.ReadLoop(&command), 6u) << "the pipes are gone";
}

TEST_F(PreviewLinkTest, ASilentProgramIsAskedFiveTimesThenGivenUp) {
  StartProgram("silent");
  CPrintWindow2 link(link_);
  link.SetTiming({5, 1000, 40, 5});
  ASSERT_EQ(link.CreatePipe(), 0u);
  ASSERT_EQ(link.SendPage(0x30, u"Sheet", &kInfo, kPixels), 0u);
  int command = 0;
  EXPECT_EQ(link.ReadLoop(&command), 258u);
  // The program answers each request, which keeps the wait alive: here it is silent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::vector<std::string> lines = Session();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "301 0 0"), 5);
}

TEST_F(PreviewLinkTest, WithoutAProgramTheLinkGivesUpAfterTheConnectionWait) {
  CPrintWindow2 link(nullptr);
  link.SetTiming({5, 100, 5000, 5});
  const auto start = Clock::now();
  EXPECT_EQ(link.CreatePipe(), 258u);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_FALSE(link.HasClient());
}

TEST_F(PreviewLinkTest, MessagesAndArgumentsTheLinkRefuses) {
  CPrintWindow2 link(nullptr);
  int command = 0;
  EXPECT_EQ(link.ReadLoop(nullptr), 87u);
  EXPECT_EQ(link.ReadLoop(&command), 6u);
  EXPECT_EQ(link.SendPage(0, nullptr, &kInfo, kPixels), 87u);
  EXPECT_EQ(link.SendPage(0, u"t", &kInfo, kPixels), 6u);
  EXPECT_EQ(CPrintWindow2::SendMessage(nullptr, 1, 0, 0, nullptr), 87u);
  PreviewPipeMessage wrong{0x12345678, 101, 0, 0};
  EXPECT_EQ(CPrintWindow2::CheckMagic(&wrong), 50u);
  EXPECT_EQ(CPrintWindow2::CheckMagic(nullptr), 87u);
}

TEST(PreviewTitle, ANameOfMoreThanFiftyCharactersIsShortened) {
  const std::u16string fifty(50, u'a');
  EXPECT_EQ(CPrintWindow::Title(u"Sheet", 1, fifty), u"Sheet 1 (" + fifty + u")");
  const std::u16string longer = std::u16string(39, u'x') + u"0123456789ABCD";  // 53 characters
  EXPECT_EQ(CPrintWindow::Title(u"Sheet", 2, longer), u"Sheet 2 (" + std::u16string(39, u'x') + u"...6789ABCD)");
  EXPECT_EQ(CPrintWindow::Title(u"Sheet", 3, u""), u"Sheet 3");
}

}  // namespace
