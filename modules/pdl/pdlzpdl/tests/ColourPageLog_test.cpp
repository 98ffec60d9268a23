// The colour page counter log: its header and job lines, one line per object for multiple
// copies, the 30-day prune, and two writers appending at once without losing a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "JobControlFixture.h"

namespace {

using pdltest::JobControlTest;

// The tests log page counts through a job object or the static CPDLInit helpers, then compare the
// log text exactly, line ends included. The fixture starts without a log file, with the log switch
// on, a document named Report and three copies, so logged counts come out tripled. Lines written
// for a job carry 2026/12/16 09:05:07, the time of the fixed clock. The prune and the append can
// also be called without a job, with today's date passed in.
constexpr char kHeader[] = "[Date, Job Name, Color Page Count, Monochrome Page Count]\r\n";
// Names the same file as Folder() below, but in the Windows form that the append takes. The two
// must stay in step, or the test would read another file than the one written.
constexpr char kLogPath[] = "C:\\Windows\\System32\\spool\\drivers\\w32x86\\VZACNT.log";

SYSTEMTIME Day(WORD year, WORD month, WORD day) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  return t;
}

std::string JobLine(const char* date, const char* name) { return std::string(date) + " 10:00:00, " + name + ", Color = 1, Mono = 2"; }

class ColourPageLog : public JobControlTest {
 protected:
  void SetUp() override {
    JobControlTest::SetUp();
    // A fatal assertion in the base set-up returns from that function only, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(Folder());
    std::filesystem::remove(Folder() / "VZACNT.log");
    SetMachineSwitch("IsColorPageCounterLog", 1);
    SetDocumentName(u"Report");
    WriteField(Settings(), SETTINGS_FIELD(CopyCount), uint16_t{3});
  }
  static std::filesystem::path Folder() {
    return std::filesystem::path(platform::WindowsRoot()) / "Windows/System32/spool/drivers/w32x86";
  }
  static std::string ReadLog() {
    // Binary mode keeps the CR LF pairs that the tests compare; a missing file reads as an empty
    // string.
    std::ifstream in(Folder() / "VZACNT.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void StoreLog(const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next call reads it.
    std::ofstream(Folder() / "VZACNT.log", std::ios::binary) << text;
  }
  // Files of the log's folder other than the log (temporary files, the lock).
  static std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      if (entry.path().filename() != "VZACNT.log") names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST_F(ColourPageLog, HeaderLineThenJobLinesCountedPerCopy) {
  EXPECT_EQ(pdl.WriteColorPageLog(job, 2, 5), 1);
  // Three copies of 2 colour and 5 monochrome pages: 3 x 2 = 6 and 3 x 5 = 15.
  const std::string first = std::string(kHeader) + "2026/12/16 09:05:07, Report, Color = 6, Mono = 15";
  EXPECT_EQ(ReadLog(), first);
  // With several copies the object logs its document once, however often it is asked.
  EXPECT_EQ(pdl.WriteColorPageLog(job, 2, 5), 1);
  EXPECT_EQ(ReadLog(), first);

  // The next document's line follows after a line end; the file never ends with one. A
  // document name cannot break the log's lines.
  pdltest::JobControl next;
  // One copy leaves the counts 0 and 4 as they are. A new object is needed because pdl has already
  // logged its document.
  WriteField(Settings(), SETTINGS_FIELD(CopyCount), uint16_t{1});
  SetDocumentName(u"Q3\r\n2026/12/16 fake");
  EXPECT_EQ(next.WriteColorPageLog(job, 0, 4), 1);
  EXPECT_EQ(ReadLog(), first + "\r\n2026/12/16 09:05:07, Q32026/12/16 fake, Color = 0, Mono = 4");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ColourPageLog, SwitchOffOrLogUnwritable) {
  // A log that is switched off counts as success, 1 without a file; 0 is the answer when the line
  // cannot be written.
  SetMachineSwitch("IsColorPageCounterLog", 0);
  EXPECT_EQ(pdl.WriteColorPageLog(job, 1, 1), 1);
  EXPECT_FALSE(std::filesystem::exists(Folder() / "VZACNT.log"));

  SetMachineSwitch("IsColorPageCounterLog", 1);
  std::filesystem::remove_all(Folder());
  pdltest::JobControl other;
  EXPECT_EQ(other.WriteColorPageLog(job, 1, 1), 0);
}

TEST_F(ColourPageLog, LongDocumentNameIsLeftOut) {
  // A name of 80 characters is dropped whole, not cut short: its field stays empty and the line is
  // still written with its counts.
  SetDocumentName(std::u16string(80, u'x'));
  EXPECT_EQ(pdl.WriteColorPageLog(job, 1, 0), 1);
  EXPECT_EQ(ReadLog(), std::string(kHeader) + "2026/12/16 09:05:07, , Color = 3, Mono = 0");
}

// Lines go from the top until the first one young enough, so an old line after a kept one stays.
// 15 November is day 319 and 16 December day 350, 31 days apart, so it goes; 16 November is 30
// days away and stays. Across New Year the old year's length counts, and in 2024 the leap day does
// too. A line without a readable date goes like an old one, while a text without a line end comes
// back unchanged.
TEST_F(ColourPageLog, PruneKeepsTheLastThirtyDays) {
  const std::string old = JobLine("2026/11/15", "old");      // 31 days before 16 December
  const std::string edge = JobLine("2026/11/16", "edge");    // 30 days
  const std::string today = JobLine("2026/12/16", "today");
  const std::string lastYear = JobLine("2025/12/31", "eve");
  struct {
    std::string log;
    SYSTEMTIME today;
    std::string kept;
  } cases[] = {
      {kHeader + old + "\r\n" + old, Day(2026, 12, 16), kHeader},
      {kHeader + old + "\r\n" + edge + "\r\n" + old, Day(2026, 12, 16), kHeader + edge + "\r\n" + old},
      {kHeader + old + "\r\n" + today, Day(2026, 12, 16), kHeader + today},
      {kHeader + lastYear, Day(2026, 1, 15), kHeader + lastYear},
      {kHeader + lastYear, Day(2026, 1, 31), kHeader},
      {kHeader + JobLine("2024/12/31", "two years"), Day(2026, 1, 1), kHeader},
      {kHeader + JobLine("2024/02/28", "leap"), Day(2024, 3, 29), kHeader + JobLine("2024/02/28", "leap")},
      {kHeader + JobLine("2024/02/28", "leap"), Day(2024, 3, 30), kHeader},
      {kHeader + std::string("garbage\r\n") + today, Day(2026, 12, 16), kHeader + today},
      {"[no line end]", Day(2026, 12, 16), "[no line end]"},
  };
  for (const auto& c : cases) EXPECT_EQ(CPDLInit::PruneColorPageLog(c.log, c.today), c.kept) << c.log;

  // The job's own append prunes first.
  StoreLog(kHeader + old + "\r\n" + old);
  EXPECT_EQ(pdl.WriteColorPageLog(job, 1, 1), 1);
  // Both old lines are gone, so the new line directly follows the header, whose own line end is
  // already there.
  EXPECT_EQ(ReadLog(), std::string(kHeader) + "2026/12/16 09:05:07, Report, Color = 3, Mono = 3");
}

TEST_F(ColourPageLog, LockLeftByAnEndedProcessIsBroken) {
  const std::filesystem::path lock = Folder() / "VZACNT.lck";
  std::ofstream(lock) << "";
  // The age marks the lock as abandoned: the append must remove it, write its line and leave no
  // lock behind.
  std::filesystem::last_write_time(lock, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5));
  EXPECT_EQ(pdl.WriteColorPageLog(job, 1, 0), 1);
  EXPECT_EQ(ReadLog(), std::string(kHeader) + "2026/12/16 09:05:07, Report, Color = 3, Mono = 0");
  EXPECT_TRUE(Leftovers().empty());
}

// 1 March is day 31 + 28 + 1 = 60, or 61 in a leap year; 2000 is a leap year and 1900 is not. A
// month outside 1 to 12 adds nothing, so the day comes back alone.
TEST(ColourPageLogDays, DayOfYear) {
  struct {
    int year, month, day, number;
  } cases[] = {{2026, 1, 1, 1},     {2026, 3, 1, 60},   {2024, 3, 1, 61},  {2024, 2, 29, 60},
               {2000, 12, 31, 366}, {1900, 12, 31, 365}, {2026, 13, 5, 5}, {2024, 0, 5, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(CPDLInit::DayOfYear(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
}

TEST_F(ColourPageLog, TwoWritersAppendingAtOnceLoseNothing) {
  constexpr int kLines = 40;
  const SYSTEMTIME today = Day(2026, 12, 16);
  // Names run from a0 to a39 and b0 to b39, so each line is unique and can be counted. All carry
  // today's date, so the prune removes none.
  auto writer = [&](char who) {
    for (int i = 0; i < kLines; ++i)
      EXPECT_TRUE(CPDLInit::AppendToColorPageLog(kLogPath, JobLine("2026/12/16", (who + std::to_string(i)).c_str()), today));
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();

  const std::string log = ReadLog();
  // Searching backwards from position 0 can match only at the start, so this checks that the log
  // begins with the header.
  ASSERT_EQ(log.rfind(kHeader, 0), 0u);
  std::istringstream lines(log.substr(std::string(kHeader).size()));
  std::vector<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    seen.push_back(line);
  }
  ASSERT_EQ(seen.size(), 2u * kLines);
  for (char who : {'a', 'b'})
    for (int i = 0; i < kLines; ++i) {
      // A count of exactly one rules out lost and doubled lines; the order in which the two
      // writers' lines mix is left open.
      const std::string line = JobLine("2026/12/16", (who + std::to_string(i)).c_str());
      EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 1) << line;
    }
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
