// Replay of a spooled document: pages in another order keep what earlier pages set up,
// and a damaged spool file ends the job cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpoolMachine.h"
#include "userdriver/SpoolFileLayout.h"

namespace {

using namespace spooltest;

constexpr uint32_t kBrush = kFirstBrushId + 7;

// Three pages sharing one hatched brush, realised on the first page only (as the PDEV
// writes a brush once per realisation), with a brush set up again on the last page.
std::vector<Bytes> SharedBrushPages() {
  return {Buffer({HatchBrush(kBrush, 0x0000FF), Paint({10, 10, 50, 50}, kBrush)}),
          Buffer({Paint({20, 20, 60, 60}, kBrush)}),
          Buffer({Paint({30, 30, 70, 70}, kBrush), Paint({5, 5, 9, 9}, 0x00FF00)})};
}

// Where the node of a page lies, following the links from the document node.
size_t NodeAt(const Bytes& file, uint32_t page) {
  size_t at = 0;
  for (uint32_t i = 0; i < page; ++i) at = static_cast<size_t>(spoolfile::DecodeNode(file.data() + at).next);
  return at;
}

class SpoolReplay : public SpoolMachine {
 protected:
  std::vector<ListedPage> PrintDirect(const std::vector<Bytes>& pages) {
    PlainSettings();
    CPrintJob* job = Begin();
    EXPECT_NE(job, nullptr);
    if (!job) return {};
    EXPECT_FALSE(Entry(job)->spooling);
    for (const Bytes& page : pages) Page(job, page);
    driver->EndDoc(job);
    return Pages(Recorded());
  }
  // Spooled with reverse order, played back in the order given.
  std::vector<ListedPage> PrintInOrder(const std::vector<Bytes>& pages, const std::vector<uint32_t>& order) {
    ReverseSettings();
    CPrintJob* job = Begin();
    EXPECT_NE(job, nullptr);
    if (!job) return {};
    EXPECT_TRUE(Entry(job)->spooling);
    for (const Bytes& page : pages) Page(job, page);
    CJobEntry* entry = Entry(job);
    entry->pageOrder.clear();
    for (uint32_t page : order) entry->pageOrder.push_back({page, 0});
    entry->orderBuilt = true;
    driver->EndDoc(job);
    EXPECT_FALSE(driver->IsRegistered(job));
    return Pages(Recorded());
  }
};

// Played backwards, the pages still draw with the brush the first page realised, and each
// replayed page lists the same operations as the page printed directly.
TEST_F(SpoolReplay, PagesOutOfOrderKeepTheBrushOfAnEarlierPage) {
  const std::vector<ListedPage> direct = PrintDirect(SharedBrushPages());
  ASSERT_EQ(direct.size(), 3u);
  for (const ListedPage& page : direct) EXPECT_NE(page.text.find("brush=hatch("), std::string::npos) << page.text;

  const std::vector<ListedPage> replayed = PrintInOrder(SharedBrushPages(), {3, 1, 2});
  ASSERT_EQ(replayed.size(), 3u);
  const uint32_t expected[] = {3, 1, 2};
  for (size_t i = 0; i < replayed.size(); ++i) {
    EXPECT_EQ(replayed[i].page, expected[i]);
    EXPECT_EQ(replayed[i].flags, kPageOrderFromSpool);
    EXPECT_EQ(replayed[i].text, direct[expected[i] - 1].text) << "page " << expected[i];
  }
}

// A blank entry of the order is a page of its own with nothing drawn, flagged as played.
TEST_F(SpoolReplay, BlankEntriesPrintEmptyPages) {
  ReverseSettings();
  CPrintJob* job = Begin();
  ASSERT_NE(job, nullptr);
  Page(job, Buffer({Paint({1, 1, 9, 9}, 0x00FF00)}));
  CJobEntry* entry = Entry(job);
  entry->pageOrder = {{0, 0}, {1, 0}, {0, 0}};
  entry->orderBuilt = true;
  driver->EndDoc(job);
  const std::vector<ListedPage> pages = Pages(Recorded());
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].text, "StartPage\nEndPage blank=1\n");
  EXPECT_NE(pages[1].text.find("Paint"), std::string::npos);
  EXPECT_EQ(pages[2].text, "StartPage\nEndPage blank=1\n");
}

// A workbook printed with interleaved transparencies and their plain-paper copies: each
// page twice, first on the transparency; the last entry (one copy) is the last of the job.
TEST_F(SpoolReplay, InterleavedTransparenciesOfAWorkbookPrintEachPageTwice) {
  auto print = [this](const std::u16string& name) {
    ReverseSettings();
    Settings()->OhpInsertFlags = 0x3;
    CPrintJob* job = Begin(name);
    EXPECT_NE(job, nullptr);
    if (!job) return std::vector<std::pair<uint32_t, uint32_t>>{};
    EXPECT_TRUE(Entry(job)->spooling);
    for (int page = 1; page <= 2; ++page) Page(job, Buffer({Paint({page, page, 20, 20}, 0x00FF00)}));
    Recorded();
    driver->EndDoc(job);
    std::vector<std::pair<uint32_t, uint32_t>> played;
    for (const ListedPage& page : Pages(Recorded()))
      played.emplace_back(page.page, page.flags & (kPageOrderFromSpool | kPageOrderLastOfLastCopy |
                                                   kPageOrderTransparency | kPageOrderBlankPlayed));
    return played;
  };
  // The page order interleaves other documents itself; a workbook's order is interleaved
  // by the replay, entry by entry, as each page's settings come into force.
  const std::vector<std::pair<uint32_t, uint32_t>> workbook = print(u"Budget.xls");
  ASSERT_EQ(workbook.size(), 4u);
  for (size_t i = 0; i < workbook.size(); i += 2) {
    EXPECT_EQ(workbook[i].first, workbook[i + 1].first);
    EXPECT_TRUE(workbook[i].second & kPageOrderTransparency);
    EXPECT_FALSE(workbook[i + 1].second & kPageOrderTransparency);
  }
  EXPECT_NE(workbook[0].first, workbook[2].first);
  EXPECT_TRUE(workbook.back().second & kPageOrderLastOfLastCopy);
  // Another document gets the same pages from the page order itself, without the
  // transparency mark.
  const std::vector<std::pair<uint32_t, uint32_t>> other = print(u"Budget");
  ASSERT_EQ(other.size(), workbook.size());
  for (size_t i = 0; i < other.size(); ++i) {
    EXPECT_EQ(other[i].first, workbook[i].first);
    EXPECT_FALSE(other[i].second & kPageOrderTransparency);
  }
}

// Whatever the damage, the job ends with the spool error: no crash, no end of document in
// the chain, the job gone from the driver.
TEST_F(SpoolReplay, ADamagedSpoolFileEndsTheJob) {
  struct Damage {
    const char* what;
    void (*apply)(Bytes& file);
  };
  const Damage damages[] = {
      {"empty", [](Bytes& f) { f.clear(); }},
      {"cut in the document node", [](Bytes& f) { f.resize(20); }},
      {"cut in the document entry", [](Bytes& f) { f.resize(40); }},
      {"cut in the last page", [](Bytes& f) { f.resize(f.size() - 30); }},
      {"last byte missing", [](Bytes& f) { f.pop_back(); }},
      {"document node links back to itself",
       [](Bytes& f) { WriteField(f.data(), spoolfile::node::NextLow, 0u); }},
      {"second page node links back to the first",
       [](Bytes& f) {
         const size_t second = NodeAt(f, 2);
         WriteField(f.data() + second, spoolfile::node::NextLow, static_cast<uint32_t>(NodeAt(f, 1)));
       }},
      {"page node out of sequence",
       [](Bytes& f) { WriteField(f.data() + NodeAt(f, 2), spoolfile::node::PageIndex, 7u); }},
      {"entry longer than the file",
       [](Bytes& f) { WriteField(f.data() + spoolfile::node::kSize, spoolfile::entry::DataLength, 0xFFFFFFF0u); }},
      {"entry of a kind never written",
       [](Bytes& f) { WriteField(f.data() + NodeAt(f, 1) + spoolfile::node::kSize, spoolfile::entry::Kind, uint16_t{2}); }},
      {"page end beyond the file",
       [](Bytes& f) { WriteField(f.data() + NodeAt(f, 2), spoolfile::node::PageEndHigh, 1u); }},
      {"document record replaced by noise",
       [](Bytes& f) {
         for (size_t i = spoolfile::node::kSize + spoolfile::entry::kSize; i < spoolfile::node::kSize + 64; ++i) f[i] = 0xA5;
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    ReverseSettings();
    CPrintJob* job = Begin();
    ASSERT_NE(job, nullptr);
    for (const Bytes& page : SharedBrushPages()) Page(job, page);
    // The file as EndDoc closes it: the last page's node linked to the file's end.
    Bytes file = SpoolBytes(job);
    WriteField(file.data() + NodeAt(file, 3), spoolfile::node::PageIndex, 3u);
    WriteField(file.data() + NodeAt(file, 3), spoolfile::node::NextLow, static_cast<uint32_t>(file.size()));
    damage.apply(file);
    RewriteSpool(job, file);
    Recorded();
    driver->EndDoc(job);
    EXPECT_FALSE(driver->IsRegistered(job));
    for (const std::string& line : Recorded()) EXPECT_NE(line, "EndDoc");
  }
}

}  // namespace
