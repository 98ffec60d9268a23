// The spool file of a document printed in another order: when it is made, its nodes and
// entries as written, and what a write failure does.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "SpoolMachine.h"
#include "userdriver/SpoolFileLayout.h"
#include "userdriver/SpoolIo.h"

namespace {

using namespace spooltest;


std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The file as a listing: nodes where the links from offset 0 lead, entries between them.
std::string Listing(const Bytes& file) {
  std::set<uint64_t> nodes;
  for (uint64_t at = 0; at + spoolfile::node::kSize <= file.size() && !nodes.count(at);) {
    nodes.insert(at);
    const spoolfile::PageNode node = spoolfile::DecodeNode(file.data() + at);
    if (!node.next) break;
    at = node.next;
  }
  std::string out;
  for (uint64_t at = 0; at < file.size();) {
    if (nodes.count(at)) {
      const spoolfile::PageNode n = spoolfile::DecodeNode(file.data() + at);
      out += Format("%llu node page=%u next=%llu end=%llu region=%llu flags=%u\n", (unsigned long long)at, n.pageIndex,
                    (unsigned long long)n.next, (unsigned long long)n.pageEnd, (unsigned long long)n.regionStart,
                    n.flags);
      at += spoolfile::node::kSize;
      continue;
    }
    const uint32_t kind = ReadField(file.data() + at, spoolfile::entry::Kind);
    const uint32_t length = ReadField(file.data() + at, spoolfile::entry::DataLength);
    out += Format("%llu entry kind=%u length=%u\n", (unsigned long long)at, kind, length);
    at += spoolfile::entry::kSize + length;
  }
  return out;
}

class SpoolFile : public SpoolMachine {
 protected:
  void SpooledSettings() { Settings()->SettingFlags |= SettingsBit::Collate | SettingsBit::JobBuffered; }
};

TEST_F(SpoolFile, ADocumentThatNeedsNoReorderingIsNeverSpooled) {
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  Page(job, Buffer({Paint({0, 0, 10, 10}, 0x00FF00)}));
  EXPECT_FALSE(Entry(job)->spooling);
  EXPECT_EQ(Entry(job)->spoolFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Pages(Recorded()).size(), 1u) << "the page went to the chain at once";
  driver->EndDoc(job);
}

// One booklet page: the document node, the document entry, the page's node with its start
// and end entries; the page's node ends where its end entry does.
TEST_F(SpoolFile, AOnePageBookletIsSpooledNodeByNode) {
  Settings()->BookletFlags = 1;
  SpooledSettings();
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(Entry(job)->spooling);
  Page(job, {});
  EXPECT_TRUE(Pages(Recorded()).empty()) << "nothing reaches the chain while spooling";

  const uint32_t documentLength = static_cast<uint32_t>(DocumentRecord(u"Spooled", devmode).size());
  const uint64_t page1 = 32 + 24 + documentLength;
  const std::string expected = Format("0 node page=0 next=%llu end=0 region=0 flags=1\n", (unsigned long long)page1) +
                               Format("32 entry kind=7 length=%u\n", documentLength) +
                               Format("%llu node page=1 next=0 end=%llu region=0 flags=1\n", (unsigned long long)page1,
                                      (unsigned long long)(page1 + 32 + 48)) +
                               Format("%llu entry kind=5 length=0\n", (unsigned long long)(page1 + 32)) +
                               Format("%llu entry kind=3 length=0\n", (unsigned long long)(page1 + 56));
  EXPECT_EQ(Listing(SpoolBytes(job)), expected);

  driver->EndDoc(job);
  // The booklet's sheet: the page once, blanks for the other sides.
  const std::vector<ListedPage> pages = Pages(Recorded());
  ASSERT_FALSE(pages.empty());
  int played = 0;
  for (const ListedPage& page : pages) {
    EXPECT_TRUE(page.flags & kPageOrderFromSpool);
    if (page.page == 1) ++played;
    else EXPECT_EQ(page.page, 0u);
  }
  EXPECT_EQ(played, 1);
}

// Records between the end of page 3 and the start of page 4 are page 4's prologue; page 1
// always starts after the document prologue.
TEST_F(SpoolFile, RecordsBetweenPagesMarkTheNextPagesPrologue) {
  Settings()->BookletFlags = 1;
  SpooledSettings();
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  for (int page = 1; page <= 5; ++page) {
    if (page == 4) {
      Bytes between = Buffer({Paint({4, 4, 8, 8}, 0x0000FF)});
      uint32_t consumed = 0;
      driver->ProcessRecords(job, between.data(), static_cast<uint32_t>(between.size()), &consumed);
    }
    Page(job, Buffer({Paint({page, page, 20, 20}, 0x00FF00)}));
  }
  const Bytes file = SpoolBytes(job);
  std::vector<uint32_t> flags;
  for (uint64_t at = spoolfile::DecodeNode(file.data()).next; at && at + 32 <= file.size();) {
    const spoolfile::PageNode node = spoolfile::DecodeNode(file.data() + at);
    flags.push_back(node.flags);
    at = node.next;
  }
  EXPECT_EQ(flags, (std::vector<uint32_t>{1, 0, 0, 1, 0}));
  Recorded();
  // Played in document order.
  CJobEntry* entry = Entry(job);
  entry->pageOrder = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  entry->orderBuilt = true;
  driver->EndDoc(job);
  // Page 4's prologue comes before page 4, and before page 5, which has none of its own.
  std::vector<std::string> order;
  for (const std::string& line : Recorded()) {
    if (line.rfind("StartPage", 0) == 0) order.push_back("page");
    if (line.rfind("Paint bounds=4,4,8,8", 0) == 0) order.push_back("prologue");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"page", "page", "page", "prologue", "page", "prologue", "page"}));
}

// A failed write loses the pages written so far: the document goes on into a fresh, empty
// file, and at its end the user is told and nothing of it is printed.
TEST_F(SpoolFile, AWriteFailureEndsTheDocumentWithoutOutput) {
  ReverseSettings();
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  Page(job, Buffer({Paint({1, 1, 20, 20}, 0x00FF00)}));
  // The file cannot take more: a handle open for reading only takes its place.
  CJobEntry* entry = Entry(job);
  CloseHandle(entry->spoolFile);
  const std::string path = output + ".ro";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::u16string wide(path.begin(), path.end());
  entry->spoolFile = CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(entry->spoolFile, INVALID_HANDLE_VALUE);
  for (int page = 2; page <= 5; ++page) Page(job, Buffer({Paint({page, page, 20, 20}, 0x00FF00)}));
  EXPECT_TRUE(entry->spoolFailure);
  ASSERT_NE(entry->spoolFile, INVALID_HANDLE_VALUE);
  uint64_t size = 1;
  EXPECT_TRUE(spoolio::Size(entry->spoolFile, &size));
  EXPECT_EQ(size, 0u) << "a fresh, empty file";

  driver->EndDoc(job);
  EXPECT_FALSE(driver->IsRegistered(job));
  for (const std::string& line : Recorded()) {
    EXPECT_NE(line.rfind("StartPage", 0), 0u) << line;
    EXPECT_NE(line, "EndDoc");
  }
}

}  // namespace
