// The system information block: 36 PJL SET lines in a fixed order, each ending in a line
// feed alone, built from the printer data's record of the machine and the job's settings.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "JobControlFixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SystemInfo : public pdltest::JobControlTest {
 protected:
  std::string Run() {
    TakeOutput();
    pdl.WriteSystemInfo(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(pdltest::CheckPjlLines(out, {.allowZorbitalkGroups = false, .allowLfLineEnds = true}), "") << out;
    EXPECT_EQ(out.find('\r'), std::string::npos);
    return out;
  }
};

TEST_F(SystemInfo, ThirtySixLinesInOrderWithTheJobsValues) {
  WriteField(Settings(), SETTINGS_FIELD(GutterA), 0.125);
  WriteField(Settings(), SETTINGS_FIELD(GutterB), 0.0);
  WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{4});
  WriteField(Settings(), SETTINGS_FIELD(ScalingPercent), uint16_t{85});
  const std::string out = Run();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  const std::vector<std::string> lines = Lines(out);
  const char* const variables[36] = {
      "OSVERSION",        "SERVICEPACKS",      "REGIONALSETTING",     "DRIVERVERSION",   "PRINTERMODEL",
      "SERVER",           "WORKSTATION",       "TOTALPHYSICALMEMORY", "AVAILPHYSICALMEMORY", "IEVERSION",
      "USERMODEDRIVER",   "KERNELMODEDRIVER",  "PRINTINGPORT",        "PDLSELECTION",    "GDIMODE",
      "PAGESIZE",         "PRINTSIZE",         "PAGEORIENTATION",     "PAGEROTATED",     "PAGESPERSHEET",
      "SCALING",          "DUPLEX",            "BOOKLETMODE",         "GUTTERWIDTH_LE",  "GUTTERWIDTH_SE",
      "REDUCEIMAGETOFIT", "DOWNLOADTTFBITMAP", "DOWNLOADTTFOUTLINE",  "DISABLEDEVICEFONT", "PRINTTEXTASBLACK",
      "MIRRORPRINTING",   "OUTPUTCOPIES",      "COLLATE",             "REVERSEORDER",    "WATERMARK",
      "PROLOGEPILOG"};
  ASSERT_EQ(lines.size(), 36u) << out;
  for (size_t i = 0; i < 36; ++i)
    EXPECT_EQ(lines[i].substr(0, lines[i].find('=') + 1), std::string("@PJL SET ") + variables[i] + "=") << lines[i];
  // Memory texts are held without a line feed, the model name with one: each is one line.
  EXPECT_EQ(lines[7].substr(lines[7].size() - 2), " K");
  EXPECT_EQ(lines[4], "@PJL SET PRINTERMODEL=Office");
  EXPECT_EQ(lines[12], "@PJL SET PRINTINGPORT=" + std::string(lines[12].substr(22)));
  EXPECT_EQ(lines[19], "@PJL SET PAGESPERSHEET=4");
  EXPECT_EQ(lines[20], "@PJL SET SCALING=85%");
  EXPECT_EQ(lines[23], "@PJL SET GUTTERWIDTH_LE=12%");
  EXPECT_EQ(lines[24], "@PJL SET GUTTERWIDTH_SE=0%");
  // Flags answer in their own vocabulary.
  for (size_t i : {5, 6, 10, 11}) {
    const std::string value = lines[i].substr(lines[i].find('=') + 1);
    EXPECT_TRUE(value == "YES" || value == "NO") << lines[i];
  }
  for (size_t i : {14, 18, 21, 22, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35}) {
    const std::string value = lines[i].substr(lines[i].find('=') + 1);
    EXPECT_TRUE(value == "ON" || value == "OFF") << lines[i];
  }
}

// The model name comes from the DEVMODE, which applications fill: a line break inside it
// stays inside the one value instead of starting a command line of its own.
TEST_F(SystemInfo, ALineBreakInADevModeTextStaysInItsLine) {
  const char16_t hostile[] = u"Office\r\n@PJL ENTER LANGUAGE=PS";
  std::memcpy(DevMode()->dmDeviceName, hostile, sizeof hostile);
  const std::vector<std::string> lines = Lines(Run());
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[4], "@PJL SET PRINTERMODEL=Office@PJL ENTER LANGUAGE=PS");
}

TEST_F(SystemInfo, NothingWithoutARecord) {
  pdl.WriteSystemInfo(nullptr);
  EXPECT_EQ(TakeOutput(), "");
}

}  // namespace
