// The paging the print preview asks of a spooled document through CApiUserDriver: the
// physical pages, their grouping into preview sheets, with the job's output held back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SpoolMachine.h"
#include "job/PrintJob.h"

namespace {

using namespace spooltest;

class SpoolPreview : public SpoolMachine {
 protected:
  // Four pages spooled for the preview, then ready to be paged as EndDoc leaves them for
  // the preview: no longer spooling, the order built (every page once).
  CPrintJob* PreviewDocument(uint16_t pagesPerSheet) {
    Settings()->PrintPreview = 1;
    Settings()->NupPages = pagesPerSheet;
    CPrintJob* job = Begin();
    if (!job) return nullptr;
    EXPECT_TRUE(Entry(job)->spooling);
    for (int page = 1; page <= 4; ++page) Page(job, Buffer({Paint({page, page, 20, 20}, 0x00FF00)}));
    CJobEntry* entry = Entry(job);
    entry->spooling = false;
    entry->pageOrder = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    entry->orderBuilt = true;
    Recorded();
    return job;
  }
  std::vector<std::pair<uint32_t, uint32_t>> Sheets(CPrintJob* job, int* count, bool* last) {
    CObjArray<PreviewSheetRange> sheets;
    CApiUserDriver* pages = driver.get();
    *count = pages->GetPreviewSheets(job, &sheets, last);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int i = 0; i < sheets.GetCount(); ++i) out.emplace_back(sheets.GetAt(i)->firstEntry, sheets.GetAt(i)->lastEntry);
    EXPECT_EQ(pages->FreePreviewSheets(&sheets), 0);
    EXPECT_EQ(sheets.GetCount(), 0);
    return out;
  }
};

TEST_F(SpoolPreview, SheetsGroupTheEntriesByPagesPerSheet) {
  const struct {
    uint16_t perSheet;
    std::vector<std::pair<uint32_t, uint32_t>> sheets;
  } cases[] = {
      {1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {2, {{0, 1}, {2, 3}}},
      {4, {{0, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perSheet);
    CPrintJob* job = PreviewDocument(c.perSheet);
    ASSERT_NE(job, nullptr);
    CApiUserDriver* pages = driver.get();
    EXPECT_EQ(pages->GetPhysicalPageCount(job), 4u);
    int count = 0;
    bool last = false;
    EXPECT_EQ(Sheets(job, &count, &last), c.sheets);
    EXPECT_EQ(count, static_cast<int>(c.sheets.size()));
    EXPECT_TRUE(last);
    EXPECT_FALSE(job->GetSkipOutput()) << "the output is on again";
    // Every physical page was played for the preview.
    EXPECT_EQ(Pages(Recorded()).size(), 4u);
    driver->EndDoc(job);
    Recorded();
  }
}

TEST_F(SpoolPreview, OnePhysicalPageAtATime) {
  CPrintJob* job = PreviewDocument(1);
  ASSERT_NE(job, nullptr);
  CApiUserDriver* pages = driver.get();
  pages->ReplayPhysicalPage(2, job);
  pages->ReplayPhysicalPage(9, job);  // beyond the order: nothing
  const std::vector<ListedPage> played = Pages(Recorded());
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].page, 3u);
  EXPECT_NE(played[0].text.find("Paint bounds=3,3,20,20"), std::string::npos) << played[0].text;
  EXPECT_FALSE(pages->IsMixedPaperAccepted(job));
  EXPECT_EQ(pages->GetPreviewSheets(job, nullptr, nullptr), -1);
  EXPECT_EQ(pages->FreePreviewSheets(nullptr), -1);
  driver->EndDoc(job);
}

}  // namespace
