// The media list of a spooled document: one element per page, kept in step with the pages
// started whenever a document record (a DEVMODE change) arrives, and what the page order
// reads from it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "userdriver/UserDriver.h"

namespace {

using Media = std::vector<std::pair<int16_t, int16_t>>;  // {input bin, paper size}

Media List(const CJobEntry& entry) {
  Media out;
  for (int i = 0; i < entry.pageMedia.GetCount(); ++i)
    out.emplace_back(entry.pageMedia.GetAt(i)->inputBin, entry.pageMedia.GetAt(i)->paperSize);
  return out;
}

void Record(CJobEntry* entry, uint32_t pagesStarted, int16_t bin, int16_t paper) {
  DEVMODEW dm{};
  dm.dmDefaultSource = bin;
  dm.dmPaperSize = paper;
  entry->pageCount = pagesStarted;
  CUserDriver::RecordPageMedia(entry, &dm);
}

TEST(SpoolPageMedia, EachElementIsTheMediaAPageBeganWith) {
  CJobEntry entry;
  const struct {
    uint32_t pagesStarted;
    int16_t bin;
    int16_t paper;
    Media list;
  } steps[] = {
      {0, 7, 1, {{7, 1}}},                                    // the document's start
      {1, 8, 9, {{7, 1}, {8, 9}}},                            // after page 1: page 2's media
      {1, 4, 9, {{7, 1}, {4, 9}}},                            // changed again before page 2
      {3, 2, 1, {{7, 1}, {4, 9}, {4, 9}, {2, 1}}},            // pages 2 and 3 kept page 2's
      {0, 5, 5, {{5, 5}}},                                    // a new document starts anew
  };
  for (const auto& step : steps) {
    Record(&entry, step.pagesStarted, step.bin, step.paper);
    EXPECT_EQ(List(entry), step.list) << "after " << step.pagesStarted << " pages";
  }
}

TEST(SpoolPageMedia, ChangesSourcesAndPropagation) {
  CJobEntry entry;
  Record(&entry, 0, 1, 9);
  Record(&entry, 1, 2, 9);
  Record(&entry, 2, 2, 1);
  entry.pageCount = 5;  // pages 4 and 5 began without a change

  std::vector<uint8_t> flags(5, 0);
  EXPECT_TRUE(CUserDriver::MarkSourceChanges(flags.data(), &entry));
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 0, 0, 0}));
  std::fill(flags.begin(), flags.end(), 0);
  EXPECT_TRUE(CUserDriver::MarkPaperSizeChanges(flags.data(), &entry));
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 1, 0, 0}));

  std::vector<uint32_t> sources(5, 99);
  CUserDriver::GetPageSources(&entry, sources.data());
  EXPECT_EQ(sources, (std::vector<uint32_t>{1, 2, 2, 2, 2}));

  // Pages without a change flag take their predecessor's bin; the list is padded first.
  entry.pageFlags = {0, 0, 1, 0, 0};
  CUserDriver::PropagatePageSources(&entry, false);
  EXPECT_EQ(List(entry), (Media{{1, 9}, {1, 9}, {2, 1}, {2, 1}, {2, 1}}));
  // A booklet takes the first page's bin throughout.
  CUserDriver::PropagatePageSources(&entry, true);
  EXPECT_EQ(List(entry), (Media{{1, 9}, {1, 9}, {1, 1}, {1, 1}, {1, 1}}));

  std::fill(flags.begin(), flags.end(), 0);
  EXPECT_FALSE(CUserDriver::MarkSourceChanges(flags.data(), &entry));
}

}  // namespace
