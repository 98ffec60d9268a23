// Documents played by the print host through the whole rendering library into the job's
// chain: a recording member takes the main feature set's place (with the test PDL module and
// the render filter stand-in behind it) and lists every chain operation with its record's
// fields and render objects. The sample document is compared page by page with a golden
// listing; single drawing commands show which operation and objects each becomes.
//
// Set ZO_UPDATE_GOLDEN=1 to write the listing anew after a deliberate change, and review
// the difference before committing it.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HostMachine.h"
#include "EnabledPdev.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

constexpr char16_t kPrinter[] = u"Office";
constexpr char16_t kUserKey[] = u"Software\\Zembria Orlo\\Office";
constexpr char kRecorderPrefix[] = "chain: rec ";

class ChainHost : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = hostmachine::Make();
    hostmachine::UseChainModules(machine_, std::string(ZO_JOB_TEST_MODULE_DIR) + "/TestRecorder.dll",
                                 "TestRecorder.dll", "CTestRecorder");
    platform::SetDebugOutputSink([this](const std::string& text) {
      if (text.rfind(kRecorderPrefix, 0) != 0) return;
      std::lock_guard<std::mutex> guard(lock_);
      lines_.push_back(text.substr(std::strlen(kRecorderPrefix)));
    });
  }
  void TearDown() override { platform::SetDebugOutputSink({}); }

  std::vector<std::string> Print(const printhost::DocumentMaker& maker) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.clear();
    }
    printhost::PrintOptions options;
    options.printer = kPrinter;
    printhost::PrintResult result = printhost::PrintDocument(maker, options);
    EXPECT_GT(result.pages, 0u);
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }

  // The operations of a one-page document of the given commands, start and end left out.
  std::vector<std::string> Operations(std::vector<printhost::Command> commands) {
    std::vector<std::string> lines = Print([&](const GDIINFO&, ULONG) {
      printhost::Document d;
      d.name = u"One command";
      d.pages.push_back({std::move(commands)});
      return d;
    });
    std::vector<std::string> operations;
    for (const std::string& line : lines)
      if (line.rfind("Start", 0) != 0 && line.rfind("End", 0) != 0) operations.push_back(line);
    return operations;
  }

  hostmachine::Machine machine_;
  std::mutex lock_;
  std::vector<std::string> lines_;
};

void SetUserText(const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kUserKey), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, reinterpret_cast<LPCWSTR>(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

bool UserValueExists(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kUserKey), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  const bool exists = RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(name), nullptr, nullptr, nullptr, nullptr) ==
                      ERROR_SUCCESS;
  RegCloseKey(key);
  return exists;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The listing cut into pages: each from its StartPage to its EndPage.
std::vector<std::string> Pages(const std::vector<std::string>& lines) {
  std::vector<std::string> pages;
  for (const std::string& line : lines) {
    if (line.rfind("StartPage", 0) == 0) pages.emplace_back();
    if (!pages.empty()) pages.back() += line + "\n";
  }
  return pages;
}

// Font ids are the engine's font handles, unique in the process that prints (a print before
// in the same process took the first ones): they are replaced by their order of appearance
// among ids, prefix before the number, each id keeping its number as long as *ids lives.
std::string WithFontIdsInOrder(const std::string& line, std::map<std::string, int>* ids, const char* prefix) {
  static const std::regex fontId(R"( id=(\d+)\))");
  std::string out;
  std::sregex_iterator it(line.begin(), line.end(), fontId), end;
  size_t from = 0;
  for (; it != end; ++it) {
    const auto [slot, added] = ids->emplace((*it)[1].str(), static_cast<int>(ids->size()) + 1);
    out += line.substr(from, static_cast<size_t>(it->position()) - from) + " id=" + prefix +
           std::to_string(slot->second) + ")";
    from = static_cast<size_t>(it->position() + it->length());
  }
  return out + line.substr(from);
}

TEST_F(ChainHost, SampleDocumentReachesTheChainAsTheGoldenListingSays) {
  // The print-time prompt's one-shot values are taken by the job and gone after it.
  SetUserText(u"QvULUserID", u"alice");
  SetUserText(u"QvManageCode", u"1234");

  std::vector<std::string> lines =
      Print([](const GDIINFO& gdiInfo, ULONG deviceFonts) { return printhost::SampleDocument(gdiInfo, deviceFonts); });
  std::map<std::string, int> fontIds;
  for (std::string& line : lines) line = WithFontIdsInOrder(line, &fontIds, "");
  for (const char16_t* name : {u"QvULUserID", u"QvManageCode"}) EXPECT_FALSE(UserValueExists(name));

  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "StartDoc");
  EXPECT_EQ(lines.back(), "EndDoc");
  const std::string golden = std::string(PRINTHOST_GOLDEN_DIR) + "/sample-document-chain.txt";
  if (const char* update = std::getenv("ZO_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
    std::ofstream(golden, std::ios::binary) << Joined(lines);
    GTEST_SKIP() << "golden listing written: " << golden;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::stringstream expected;
  expected << in.rdbuf();
  std::vector<std::string> expectedLines;
  for (std::string line; std::getline(expected, line);) expectedLines.push_back(line);

  const std::vector<std::string> got = Pages(lines), want = Pages(expectedLines);
  ASSERT_EQ(got.size(), want.size()) << "pages";
  for (size_t page = 0; page < got.size(); ++page) EXPECT_EQ(got[page], want[page]) << "page " << page + 1;
}

// Every page's operations reach the chain member and its objects are freed when the page
// ends: a document of 200 pages of mixed content needs no more memory than one of 10.
TEST_F(ChainHost, LongDocumentThroughTheChainRunsInFlatMemory) {
  hostmachine::Run shortRun = hostmachine::RunHostForPeakMemory(machine_, {"--quiet", "--pages", "10", "Office"});
  ASSERT_EQ(shortRun.code, 0) << shortRun.err;
  hostmachine::Run longRun = hostmachine::RunHostForPeakMemory(machine_, {"--quiet", "--pages", "200", "Office"});
  ASSERT_EQ(longRun.code, 0) << longRun.err;
  RecordProperty("peak_kb_10_pages", static_cast<int>(shortRun.peakKilobytes));
  RecordProperty("peak_kb_200_pages", static_cast<int>(longRun.peakKilobytes));
  std::printf("peak resident memory through the chain: 10 pages %ld KB, 200 pages %ld KB\n", shortRun.peakKilobytes,
              longRun.peakKilobytes);
  EXPECT_LT(longRun.peakKilobytes, shortRun.peakKilobytes + 4096);
}

// Each drawing command reaches the chain as its operation, with the render objects made from
// the command's own pen, brush, font and image.
TEST_F(ChainHost, EachDrawingCommandReachesItsOperationWithItsObjects) {
  using namespace printhost;
  Figure box;
  box.start = {100, 100};
  box.LineTo(300, 100).LineTo(300, 200).LineTo(100, 200).Close();
  Figure curve;
  curve.start = {100, 300};
  curve.BezierTo({150, 250}, {250, 350}, {300, 300});
  auto photo = std::make_shared<const Image>(PhotoImage(40, 30));
  auto badge = std::make_shared<const Image>(BadgeImage(32, 0, 0xFFFFFF));
  struct Case {
    const char* name;
    Command command;
    std::vector<std::string> parts;  // texts the one operation's line must hold
  };
  const std::vector<Case> cases = {
      {"text",
       Text{u"DejaVu Sans", 40, 0x0000FF, {100, 100}, u"Hello"},
       {"TextOut 'Hello' glyphs=5", "font('DejaVu Sans'", "fg=solid(#ff0000)", "target=page"}},
      {"opaque text",
       Text{u"DejaVu Serif", 30, 0, {100, 100}, u"Boxed", 0, false, true, 0x00FFFF},
       {"TextOut 'Boxed' glyphs=5", "font('DejaVu Serif'", "fg=solid(#000000)", "opaque=", "solid(#ffff00)"}},
      {"cosmetic line", Line{{10, 10}, {400, 300}, Pen{0x00FF00}}, {"Polyline points=2 10,10 400,300", "brush=solid(#00ff00)"}},
      {"wide line", Line{{10, 10}, {400, 300}, Pen{0xFF0000, 12}}, {"StrokePath path(figures=1 points=2", "pen(w=12", "#0000ff)"}},
      {"filled shape",
       Shape{{box}, Fill::Solid(0x00FF00), false, Pen{}},
       {"FillPath path(figures=1 points=4 curves=0)", "brush=solid(#00ff00)"}},
      {"stroked curve", Shape{{curve}, Fill{}, true, Pen{0, 3}}, {"StrokePath path(figures=1 points=4 curves=1)", "pen(w=3"}},
      {"hatched and stroked",
       Shape{{box}, Fill::Hatched(Hatch::Cross, 0xFF), true, Pen{0, 2}},
       {"StrokeAndFillPath path(figures=1", "pen(w=2", "brush=hatch(4 #ff0000"}},
      {"filled rectangle",
       FillRectangle{{50, 50, 250, 150}, Fill::Solid(0x808080)},
       {"BitBlt dst=50,50,200,100", "rop=0xf00021", "source=-", "brush=solid(#808080)"}},
      {"paint", Paint{Fill::Hatched(Hatch::Vertical, 0)}, {"Paint ", "brush=hatch(1 #000000"}},
      {"image", DrawImage{photo, {20, 20, 60, 50}}, {"BitBlt dst=20,20,40,30", "rop=0xcc0020", "source=bitmap(40x30x24)"}},
      {"stretched image",
       DrawImage{photo, {20, 20, 420, 320}},
       {"StretchBlt src=0,0,40,30 dst=20,20,400,300", "source=bitmap(40x30x24)"}},
      {"stretched with a brush ROP",
       DrawImage{photo, {20, 20, 420, 320}, 0xE2, Fill::Hatched(Hatch::Cross, 0xFF)},
       {"StretchBlt", "rop=0xe20746", "brush=hatch(4 #ff0000"}},
      {"1-bit image", DrawImage{badge, {20, 20, 52, 52}}, {"BitBlt dst=20,20,32,32", "source=bitmap(32x32x1)"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> operations = Operations({c.command});
    ASSERT_EQ(operations.size(), 1u) << c.name << ":\n" << Joined(operations);
    for (const std::string& part : c.parts)
      EXPECT_NE(operations.front().find(part), std::string::npos) << c.name << ": no \"" << part << "\" in\n"
                                                                   << operations.front();
  }
}


// The printer's DEVMODE with reverse order on a face-down bin (job buffering and collate
// on, as the settings keep them together): documents are spooled and played back.
void StoreReverseOrderDevMode() {
  hostmachine::StoreDevMode([](DriverSettingsFields* settings) {
    settings->SettingFlags = (settings->SettingFlags & ~(SettingsBit::OutputBinFlag5 | SettingsBit::BinWithoutReverse)) |
                             SettingsBit::ReverseOrder | SettingsBit::Collate | SettingsBit::JobBuffered;
  });
}

// A page's listing without its StartPage line, and the page of the spooled document that
// the StartPage line's page-order entry names (0 when the page was printed directly).
struct PlayedPage {
  uint32_t page = 0;
  std::string operations;
};

std::vector<PlayedPage> PlayedPages(const std::vector<std::string>& lines) {
  std::vector<PlayedPage> pages;
  std::map<std::string, int> ids;
  bool open = false;
  for (const std::string& line : lines) {
    if (line.rfind("StartPage value=", 0) == 0) {
      const uint64_t value = std::strtoull(line.c_str() + std::strlen("StartPage value="), nullptr, 10);
      pages.push_back({static_cast<uint32_t>(value), ""});
      ids.clear();
      open = true;
      continue;
    }
    if (!open) continue;
    pages.back().operations += WithFontIdsInOrder(line, &ids, "f") + "\n";
    if (line.rfind("EndPage", 0) == 0) open = false;
  }
  return pages;
}

// A 50-page document printed once directly and once spooled for reverse order: every
// replayed page reaches the chain with the operations of the same page printed directly, in
// the order the page order computed, each page once.
TEST_F(ChainHost, SpooledDocumentReplaysEachPageAsPrintedDirectly) {
  const printhost::DocumentMaker fiftyPages = [](const GDIINFO& gdiInfo, ULONG deviceFonts) {
    return printhost::SampleDocument(gdiInfo, deviceFonts, 50);
  };
  const std::vector<PlayedPage> direct = PlayedPages(Print(fiftyPages));
  ASSERT_EQ(direct.size(), 50u);
  for (const PlayedPage& page : direct) EXPECT_EQ(page.page, 0u);

  StoreReverseOrderDevMode();
  const std::vector<std::string> lines = Print(fiftyPages);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "EndDoc");
  const std::vector<PlayedPage> replayed = PlayedPages(lines);
  ASSERT_EQ(replayed.size(), 50u);
  std::vector<bool> seen(51, false);
  for (const PlayedPage& page : replayed) {
    ASSERT_GE(page.page, 1u);
    ASSERT_LE(page.page, 50u);
    EXPECT_FALSE(seen[page.page]) << "page " << page.page << " played twice";
    seen[page.page] = true;
    EXPECT_EQ(page.operations, direct[page.page - 1].operations) << "page " << page.page;
  }
}

}  // namespace
