// The print preview on the whole path: a document printed with the preview on is spooled,
// and at its end the main feature set replays it sheet by sheet into pictures that the
// stand-in preview program shows in its window (saved as PNG, compared with references in
// reference/preview/); the user pages forward and back and then prints or closes. Closing
// drops the document; printing sends it to the port whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <windows.h>
#include <winspool.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PclXlMachine.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/png.h"
#include "printerdata/PrinterData.h"
#include "zotest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty when two PNG files show the same picture within the tolerance per colour channel.
std::string ComparePng(const std::string& file, const std::string& reference, int tolerance) {
  HBITMAP a = platform::LoadPngFile(file, RGB(255, 255, 255));
  HBITMAP b = platform::LoadPngFile(reference, RGB(255, 255, 255));
  std::string result;
  BITMAP ba{}, bb{};
  if (!a || !b) {
    result = "cannot read " + std::string(a ? reference : file);
  } else if (!GetObjectW(a, sizeof ba, &ba) || !GetObjectW(b, sizeof bb, &bb) || ba.bmWidth != bb.bmWidth ||
             ba.bmHeight != bb.bmHeight) {
    result = "the sizes differ";
  } else {
    const auto* pa = static_cast<const uint8_t*>(ba.bmBits);
    const auto* pb = static_cast<const uint8_t*>(bb.bmBits);
    size_t differing = 0;
    for (size_t i = 0; i < static_cast<size_t>(ba.bmWidthBytes) * static_cast<size_t>(ba.bmHeight); ++i)
      if (std::abs(int{pa[i]} - int{pb[i]}) > tolerance) ++differing;
    if (differing) result = std::to_string(differing) + " channel values differ";
  }
  if (a) DeleteObject(a);
  if (b) DeleteObject(b);
  return result;
}

class PreviewToThePrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pclxlmachine::Make();
    setenv("ZO_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    record_ = dir_ + "/preview.bin";
    // The printer's settings ask for the preview.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    DriverSettingsRecord* record = pd.GetDriverSettings();
    ASSERT_NE(record, nullptr);
    WriteField(record, SETTINGS_FIELD(PrintPreview), static_cast<uint8_t>(1));
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
    PRINTER_INFO_8W info{pd.GetDevMode()};
    EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGTERM);
      waitpid(program_, nullptr, 0);
    }
    unsetenv("ZO_RUNTIME_DIR");
    unsetenv("ZO_PREVIEW_SCRIPT");
  }
  void StartProgram(const char* script) {
    setenv("ZO_PREVIEW_SCRIPT", script, 1);
    const std::string path = std::string(ZO_STANDIN_DIR) + "/VZPRPVW";
    std::vector<std::string> args = {path, record_};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&program_, path.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record_ + ".ready")) {
      ASSERT_LT(Clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  printhost::PrintResult Print() {
    printhost::PrintOptions options;
    options.printer = u"Office";
    return printhost::PrintDocument(
        [](const GDIINFO& gdi, ULONG fonts) { return printhost::SampleDocument(gdi, fonts, 3); }, options);
  }
  std::vector<std::string> Session() {
    std::vector<std::string> lines;
    std::istringstream in(Read(record_ + ".session"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The titles and button masks of the pictures the program was shown, and its answers.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    std::string title;
    for (const std::string& line : Session()) {
      if (line.rfind("205 10 ", 0) == 0 && line.find("\"...") == std::string::npos) title = line.substr(line.find('"'));
      if (line.rfind("204 5 4 0x", 0) == 0 && line != "204 5 4 0x0") shown.push_back(title + " " + line.substr(8));
      if (line.rfind("user ", 0) == 0) shown.push_back(line);
    }
    return shown;
  }

  std::string dir_, record_;
  pid_t program_ = 0;
};

TEST_F(PreviewToThePrinter, TheUserPagesForwardAndBackThenClosesAndNothingPrints) {
  StartProgram("next,next,previous,close");
  // The dropped document ends as a cancelled print: the end of the document fails.
  try {
    Print();
    ADD_FAILURE() << "the document was printed";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("DrvEndDoc failed: the job was cancelled (GetLastError 63)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "\"Print Preview - Sheet 1 (Sample document)\" 0x3c", "user next",
                         "\"Print Preview - Sheet 2 (Sample document)\" 0x3f", "user next",
                         "\"Print Preview - Sheet 3 (Sample document)\" 0x33", "user previous",
                         "\"Print Preview - Sheet 2 (Sample document)\" 0x3f", "user close"}));
  const std::string job = fs::exists(dir_ + "/root/out/job.prn") ? Read(dir_ + "/root/out/job.prn") : "";
  EXPECT_EQ(job.find("@PJL ENTER LANGUAGE"), std::string::npos) << "a closed preview prints nothing";
  // What the user saw: the first sheet and the third, each in the program's window.
  for (const char* sheet : {"1", "3"}) {
    const std::string shot = record_ + ".sheet-" + sheet + ".png";
    ASSERT_TRUE(fs::exists(shot)) << shot;
    const std::string reference = std::string(PRINTHOST_REFERENCE_DIR) + "/preview/sheet-" + sheet + ".png";
    if (const char* update = std::getenv("ZO_UPDATE_REFERENCES"); update && std::string(update) == "1") {
      zotest::ReplaceWithCopy(shot, reference);
      continue;
    }
    EXPECT_EQ(ComparePng(shot, reference, 8), "") << shot << " against " << reference;
  }
}

TEST_F(PreviewToThePrinter, PrintInThePreviewSendsTheWholeDocument) {
  StartProgram("last,print");
  const printhost::PrintResult result = Print();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"\"Print Preview - Sheet 1 (Sample document)\" 0x3c", "user last",
                                               "\"Print Preview - Sheet 3 (Sample document)\" 0x33", "user print"}));
  const std::string job = Read(dir_ + "/root/out/job.prn");
  EXPECT_NE(job.find("@PJL ENTER LANGUAGE=PCLXL"), std::string::npos);
  EXPECT_EQ(result.pages, 3u);
}

// The machine switch that turns the preview off: the document prints at once, without the
// program being asked.
TEST_F(PreviewToThePrinter, ThePreviewSwitchedOffOnTheMachinePrintsTheDocument) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD off = 1;
  RegSetValueExW(key, u"PrintPreview", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
  StartProgram("close");
  const printhost::PrintResult result = Print();
  EXPECT_EQ(result.pages, 3u);
  EXPECT_TRUE(Shown().empty());
  EXPECT_NE(Read(dir_ + "/root/out/job.prn").find("@PJL ENTER LANGUAGE=PCLXL"), std::string::npos);
}

}  // namespace
