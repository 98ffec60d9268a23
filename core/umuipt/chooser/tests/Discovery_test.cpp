// The search page's discovery against loopback agents: the devices found, their order, and
// the worker stopped and joined on every path without waiting on the thread it reports to.
#include <windows.h>
#include "win/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "SnmpAgents.h"
#include "chooser/Discovery.h"
#include "platform/text.h"

namespace {

using namespace chooser;
using Clock = std::chrono::steady_clock;

// The number is left at 0 because a text value carries its content in the string.
zosnmp::Value Text(const std::string& text) { return {zosnmp::ValueKind::kText, 0, text}; }
constexpr const char* kDescr = ".1.3.6.1.2.1.25.3.2.1.3.1";

// Returns 0 for a model that is not in the list, which is how FoundDevices learns that a model is
// unlisted.
int ClassOf(const std::string& model) {
  static const std::map<std::string, int> list = {{"C750MF", 1}, {"M420DN", 2}, {"M500", 3}};
  auto found = list.find(model);
  return found == list.end() ? 0 : found->second;
}

// The page stand-in: the answers the library delivers and the ends posted.
struct Page {
  FoundDevices found{ClassOf, [](const std::string& address) { return address == "127.0.0.13"; }};
  bool showUnlisted = false;
  std::vector<WPARAM> ends;
};
// The window procedure is a plain function, so it reaches the running test's page through this
// pointer. It is null outside a test, and the messages are then ignored.
Page* g_page = nullptr;

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Both parameters are pointers to text belonging to the sender, so they are read while the
  // message is being handled.
  if (g_page && (message == kFoundIpv4Message || message == kFoundIpv6Message))
    g_page->found.Take(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam),
                       g_page->showUnlisted);
  if (g_page && message == kSearchEndedMessage) g_page->ends.push_back(wParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

class ChooserDiscovery : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"ZoSearchPageStandIn";
    // The class is not unregistered, so when a second test runs in the same process this call
    // fails and the window uses the class already there.
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"ZoSearchPageStandIn", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    g_page = &page;
  }
  void TearDown() override {
    // Cleared before the window goes, so that nothing arriving during its destruction touches the
    // page.
    g_page = nullptr;
    DestroyWindow(window);
    unsetenv("ZO_SNMP_SCAN");
  }
  // Handles the page's messages until a search has ended (at most 10 s).
  void PumpUntilEnded(size_t ends) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    // Returns on the count or on the time limit without telling which, so callers have to check
    // page.ends afterwards.
    while (page.ends.size() < ends && Clock::now() < end) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(5);
    }
  }
  // Handles what is waiting and forgets the ends seen so far.
  void Drain() {
    // Page lives as long as the test, so ends of an earlier block would otherwise satisfy the next
    // wait at once.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    page.ends.clear();
  }
  std::u16string Library() const { return platform::Utf8ToUtf16(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll"); }

  HWND window = nullptr;
  Page page;
};

TEST_F(ChooserDiscovery, ThreeModelsASilentAddressAndTheirOrder) {
  zotest::SnmpAgents agents({{"127.0.0.12", "site", kDescr, Text("M420DN")},
                             {"127.0.0.11", "site", kDescr, Text("C750MF")},
                             {"127.0.0.13", "site", kDescr, Text("M500")},
                             {"127.0.0.14", "site", kDescr, Text("Unlisted 1")}},
                            {"127.0.0.15"});
  ASSERT_TRUE(agents.ok());
  // The addresses to scan are taken from the environment, so this has to be set before Start.
  setenv("ZO_SNMP_SCAN", "127.0.0.11 127.0.0.12 127.0.0.13 127.0.0.14 127.0.0.15", 1);
  DiscoveryWorker worker(Library(), u"site", u"site-rw");
  const uint32_t generation = worker.Start(window, false);
  PumpUntilEnded(1);
  ASSERT_EQ(page.ends, std::vector<WPARAM>{generation});
  EXPECT_FALSE(worker.running());
  std::vector<FoundDevice> rows = page.found.rows();
  auto Colour = [](bool colour) { return colour ? std::u16string(u"Colour") : std::u16string(u"Mono"); };
  // Column 0 sorts by model, 1 by address and 2 by the colour's text, where "Colour" comes before
  // "Mono".
  SortFound(&rows, 0, true, Colour);
  std::vector<std::string> listed;
  for (const FoundDevice& row : rows) listed.push_back(row.model + " " + row.address + (row.colour ? " colour" : " mono"));
  // The unlisted model is left out, the open one is coloured by its colour query.
  EXPECT_EQ(listed, (std::vector<std::string>{"C750MF 127.0.0.11 colour", "M420DN 127.0.0.12 mono",
                                              "M500 127.0.0.13 colour"}));
  SortFound(&rows, 1, false, Colour);
  EXPECT_EQ(rows.front().address, "127.0.0.13");
  // The rows arrive here in the order .13, .12, .11. Both .13 and .11 are coloured, so a sort that
  // merely kept equal rows in place would leave .13 in front; .11 proves that the address decides.
  SortFound(&rows, 2, true, Colour);
  EXPECT_EQ(rows.front().colour, true);
  EXPECT_EQ(rows.front().address, "127.0.0.11") << "ties by address";
  EXPECT_EQ(agents.Requests("127.0.0.15").size(), 1u) << "the silent address was asked";
}

TEST(ChooserFoundDevices, AnswersThatGiveNoRow) {
  int colourQueries = 0;
  // Counts the calls and answers true through the comma operator.
  FoundDevices found(ClassOf, [&](const std::string&) { return ++colourQueries, true; });
  // One character over the limit. Its row also sets showUnlisted, so the length alone can refuse
  // it.
  const std::string tooLong(260, 'x');
  const struct {
    const char* name;
    const char* address;
    const char* model;
    bool showUnlisted, row;
  } rows[] = {
      {"listed", "127.0.0.2", "C750MF", false, true},
      {"the same address again", "127.0.0.2", "M420DN", false, false},
      {"no address", nullptr, "C750MF", false, false},
      {"no model", "127.0.0.3", nullptr, false, false},
      {"an address with more after it", "127.0.0.3 and more", "C750MF", false, false},
      {"no address at all", "printer.example", "C750MF", false, false},
      {"a model over 259 characters", "127.0.0.3", tooLong.c_str(), true, false},
      {"unlisted", "127.0.0.3", "ZX 1", false, false},
      {"unlisted, shown", "127.0.0.3", "ZX 1", true, true},
      {"IPv6", "::1", "M420DN", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(found.Take(row.address, row.model, row.showUnlisted).has_value(), row.row);
  }
  EXPECT_EQ(found.rows().size(), 3u);
  EXPECT_EQ(colourQueries, 1) << "only the unlisted model's colour is asked";
}

// Stop ends a search at once: while the library waits for silent addresses, while the worker
// waits in SendMessage on this thread, and when the worker object goes while it runs. A
// missing library still ends its search.
TEST_F(ChooserDiscovery, StopNeverWaitsOnTheThreadTheWorkerReportsTo) {
  zotest::SnmpAgents agents({{"127.0.0.21", "site", kDescr, Text("C750MF")}}, {"127.0.0.22"});
  ASSERT_TRUE(agents.ok());
  {
    SCOPED_TRACE("silent addresses only");
    setenv("ZO_SNMP_SCAN", "127.0.0.22", 1);
    DiscoveryWorker worker(Library(), u"site", u"site");
    worker.Start(window, true);
    // Gives the worker time to get into its wait for the silent address, so that Stop meets it
    // there.
    Sleep(100);
    const auto start = Clock::now();
    worker.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(worker.running());
  }
  {
    SCOPED_TRACE("the worker sends an answer while this thread stops it");
    // The first block's worker may have left its end in the queue, and the list below has to hold
    // exactly two.
    Drain();
    setenv("ZO_SNMP_SCAN", "127.0.0.21 127.0.0.22", 1);
    DiscoveryWorker worker(Library(), u"site", u"site");
    const auto start = Clock::now();
    const uint32_t first = worker.Start(window, false);
    Sleep(200);  // the answer is sent to this thread, which is not handling messages
    const uint32_t second = worker.Start(window, false);  // Refresh: the running one ends first
    worker.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "the send would have waited 5 s";
    // This thread has dispatched nothing since the block began, so the answer was taken inside
    // Start or Stop. An answer repeated by the second worker would add no row, as the address is
    // the same.
    EXPECT_EQ(page.found.rows().size(), 1u);
    // The ends are posted, not sent, so they stay in the queue until this thread handles messages.
    PumpUntilEnded(2);
    EXPECT_EQ(page.ends, (std::vector<WPARAM>{first, second})) << "each end names its worker";
  }
  {
    SCOPED_TRACE("the object goes while its worker runs");
    setenv("ZO_SNMP_SCAN", "127.0.0.22", 1);
    // The worker object below is a temporary, so its destructor runs as soon as Start returns,
    // with the search still waiting on the silent address.
    const auto start = Clock::now();
    { DiscoveryWorker(Library(), u"site", u"site").Start(window, false); }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  }
  {
    SCOPED_TRACE("no library");
    Drain();
    DiscoveryWorker worker(u"Z:\\no\\such\\zeZuzudevu2.dll", u"site", u"site");
    // Start gives a generation even though the library cannot be loaded, and the end posted
    // carries it, so the page need not treat this case differently.
    const uint32_t generation = worker.Start(window, false);
    PumpUntilEnded(1);
    EXPECT_EQ(page.ends, std::vector<WPARAM>{generation});
  }
}

}  // namespace
