// Which pages carry the watermark: the page lists as the feature set reads them, the page
// filter over the start-page value, and the checks and rules the Watermark tab runs on the
// list and the document's other settings.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "featureset/Watermark.h"
#include "featureset/WatermarkGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "rules/PageListRules.h"
#include "umcore/ApiUserDriver.h"
#include "umcore/ChainOpRecords.h"

namespace wb = watermarkblock;

namespace {

using Block = std::array<uint8_t, wb::kSize>;

// Starts from a zeroed block, so the fields not written here read as 0 in the filter and the cover
// rule.
Block PageRecord(int32_t selection, const char* list = "", int32_t onCover = 0) {
  Block r{};
  WriteField(r.data(), wb::PageSelection, selection);
  // strncpy pads a short list with zeros but writes no terminator when the list fills the field,
  // so a full list ends only at the field's size.
  std::strncpy(FieldText(r.data(), wb::PageRange), list, sizeof(decltype(wb::PageRange)::type));
  WriteField(r.data(), wb::PrintOnCover, onCover);
  return r;
}

// Each page found is followed by a space, so the expected strings end in one. Counting starts at 0
// to show that page 0 is in none of the lists, not even the empty one, which holds 1 to 8.
std::string PagesIn(const char* list, uint32_t upTo = 8) {
  std::string pages;
  for (uint32_t n = 0; n <= upTo; ++n)
    if (wmgeometry::IsPageInList(n, list, std::strlen(list))) pages += std::to_string(n) + " ";
  return pages;
}

// The reader is lenient: stray characters and empty items are passed over, and a range may run
// backwards, so "5-2" gives 2 to 5. An empty list holds every page from 1, but a lone comma, dash
// or 0 holds none.
TEST(WatermarkPageList, ListsHoldTheirPages) {
  struct {
    const char* list;
    const char* pages;  // of 0-8
  } rows[] = {
      {"", "1 2 3 4 5 6 7 8 "},
      {"0", ""},
      {",", ""},
      {"-", ""},
      {"3,1-2", "1 2 3 "},
      {"5-2", "2 3 4 5 "},
      {"1-3-5", "1 2 3 4 5 "},
      // An open range holds every page (the range's second number 0 lets both tests pass).
      {"5-", "1 2 3 4 5 6 7 8 "},
      {"5-0", "1 2 3 4 5 6 7 8 "},
      {"2, 7 x", "2 7 "},
      {"3-3", "3 "},
      {"1,,4", "1 4 "},
  };
  for (const auto& row : rows) EXPECT_EQ(PagesIn(row.list), row.pages) << '"' << row.list << '"';
  // A list of the whole field's 40 characters is read to its end.
  const std::string full = "1,3,5,7,9,11,13,15,17,19,21,23,25,27,290";
  ASSERT_EQ(full.size(), 40u);
  EXPECT_TRUE(wmgeometry::IsPageInList(290, full.c_str(), 40));
  // A reader that stopped one character early would take the last number, 290, for 29.
  EXPECT_FALSE(wmgeometry::IsPageInList(29, full.c_str(), 40));
}

// The cover rows show that selecting all pages does not reach an inserted cover while PrintOnCover
// is 0. A played blank is refused even with all pages selected.
TEST(WatermarkPageFilter, TheSelectionAndThePageOrderDecide) {
  const uint64_t inOrder = 0;
  struct {
    const char* name;
    Block record;
    int counter;
    // With 0 the counter gives the page. Otherwise the value's own page counts: StartPageValue(1,
    // 0) is drawn as page 1 although the counter is at 4, and StartPageValue(2, 0) is refused as
    // page 2 at counter 1.
    uint64_t start;
    bool drawn;
  } rows[] = {
      {"first page only, page 1", PageRecord(wb::kFirstPageOnly), 1, inOrder, true},
      {"first page only, page 2", PageRecord(wb::kFirstPageOnly), 2, inOrder, false},
      {"replayed: the order entry's page counts", PageRecord(wb::kFirstPageOnly), 4, StartPageValue(1, 0), true},
      {"replayed page 2 at counter 1", PageRecord(wb::kFirstPageOnly), 1, StartPageValue(2, 0), false},
      {"all but the first, page 1", PageRecord(wb::kAllButFirstPage), 1, inOrder, false},
      {"all but the first, page 2", PageRecord(wb::kAllButFirstPage), 2, inOrder, true},
      {"list 2-3, page 3", PageRecord(wb::kOnSpecifiedPages, "2-3"), 3, inOrder, true},
      {"list 2-3, page 4", PageRecord(wb::kOnSpecifiedPages, "2-3"), 4, inOrder, false},
      {"unknown selection: every page", PageRecord(7), 9, inOrder, true},
      {"an inserted cover, covers on", PageRecord(wb::kFirstPageOnly, "", 1), 0, StartPageValue(0, kPageOrderInsertTray), true},
      {"an inserted cover, covers off", PageRecord(wb::kAllPages), 0, StartPageValue(0, kPageOrderInsertTray), false},
      {"a played blank", PageRecord(wb::kAllPages), 0, uint64_t{kPageOrderBlankPlayed} << 32 | 5, false},
      {"page 0 with a page behind it", PageRecord(wb::kFirstPageOnly), 0, uint64_t{5}, true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(CWatermark::IsPageSelected(row.record.data(), row.counter, row.start), row.drawn) << row.name;
}

// Every prefix must pass, the empty one and "1,3,5-" included, or the user could not type the list
// character by character.
TEST(WatermarkPageListChecks, TypingAcceptsWhatCanGrowIntoAList) {
  const std::string list = "1,3,5-12";
  for (size_t n = 0; n <= list.size(); ++n) EXPECT_TRUE(wmrules::IsTypedPageListAccepted(list.substr(0, n))) << n;
  // Refused at once because no further typing mends them: a letter, a leading zero, a range ending
  // in 0, a space between numbers.
  for (const char* refused : {"a", "01", "1,03", "2-0", "1 2"}) EXPECT_FALSE(wmrules::IsTypedPageListAccepted(refused)) << refused;
}

// Stricter than the typing check on unfinished text ("5-" and "1," fail here) but looser on
// spaces: "  4 9" passes.
TEST(WatermarkPageListChecks, AFinishedListIsWellFormed) {
  struct {
    // The last rows place the length limit on a single number: the 40-character list passes, and
    // so do 33 digits in a row, but 34 fail although that text has only 36 characters.
    std::string text;
    bool accepted;
  } rows[] = {
      {"1,3,5-12", true}, {"7", true},   {"2-9", true},   {"", false},     {"5-", false},  {"-3", false},
      {"1,,2", false},    {"1-2-3", false}, {"1,", false}, {",1", false},  {"  4 9", true}, {"   ", false},
      {"1,3,5,7,9,11,13,15,17,19,21,23,25,27,290", true},
      {"1," + std::string(33, '2'), true}, {"1," + std::string(34, '2'), false},
  };
  for (const auto& row : rows) EXPECT_EQ(wmrules::IsWellFormedPageList(row.text), row.accepted) << '"' << row.text << '"';
}

// With covers on and the first page printed on the cover, the box is locked and page 1 overrides
// the stored value both ways: all pages turns 0 into 1, list 2-4 turns 1 into 0.
TEST(WatermarkCoverRule, PageOneDecidesWhenTheFirstPagePrintsOnTheCover) {
  auto settings = [](bool covers, bool firstPageOnCover) {
    std::array<uint8_t, sizeof(DriverSettingsFields)> s{};
    uint32_t flags = covers ? SettingsBit::CoverOn.mask : 0;
    WriteField(s.data(), SettingsBit::CoverOn.field, flags);
    // This replaces the whole field, so the two bits must live in different fields or CoverOn
    // would be lost.
    WriteField(s.data(), SettingsBit::FrontCoverPrintFront.field,
               firstPageOnCover ? SettingsBit::FrontCoverPrintFront.mask : 0u);
    return s;
  };
  struct {
    const char* name;
    bool covers, firstPageOnCover;
    Block record;
    // The caller's wish to have the box enabled; true still gives a disabled box without covers or
    // when page 1 decides.
    bool enable;
    bool checked, enabled;
    int32_t onCover;
  } rows[] = {
      {"no covers", false, true, PageRecord(wb::kAllPages, "", 1), true, false, false, 0},
      {"the user decides", true, false, PageRecord(wb::kAllPages, "", 1), true, true, true, 1},
      {"the user decides, page off", true, false, PageRecord(wb::kAllPages), false, false, false, 0},
      {"all pages", true, true, PageRecord(wb::kAllPages), true, true, false, 1},
      {"all but the first", true, true, PageRecord(wb::kAllButFirstPage, "", 1), true, false, false, 0},
      {"list 1,4", true, true, PageRecord(wb::kOnSpecifiedPages, "1,4"), true, true, false, 1},
      {"list 2-4", true, true, PageRecord(wb::kOnSpecifiedPages, "2-4", 1), true, false, false, 0},
      // The cover rule's page test: 1-1 is no range that holds page 1.
      {"list 1-1", true, true, PageRecord(wb::kOnSpecifiedPages, "1-1", 1), true, false, false, 0},
  };
  // Not const, because the rule writes PrintOnCover back into the row's record, which is checked
  // below.
  for (auto& row : rows) {
    const auto s = settings(row.covers, row.firstPageOnCover);
    const wmrules::CoverBox box = wmrules::ApplyCoverRule(s.data(), row.record.data(), row.enable);
    EXPECT_EQ(box.checked, row.checked) << row.name;
    EXPECT_EQ(box.enabled, row.enabled) << row.name;
    EXPECT_EQ(ReadField(row.record.data(), wb::PrintOnCover), row.onCover) << row.name;
  }
}

// This test reads lists differently from IsPageInList, so the two cannot stand in for each other:
// here an empty list holds nothing, "5-" starts at 5 and leaves out 4, and "3-3" does not hold 3.
TEST(WatermarkCoverRule, TheCoverPageTestMatchesOnlyWhatItNames) {
  struct {
    uint32_t page;
    const char* list;
    bool has;
  } rows[] = {{1, "1,4", true}, {4, "1,4", true}, {2, "1,4", false}, {3, "3-3", false}, {7, "5-", true},
              {4, "5-", false}, {1, "", false},   {0, "0-", false},  {4, "1-3-5", true}, {1, "0", false}};
  for (const auto& row : rows) EXPECT_EQ(wmrules::CoverListHasPage(row.page, row.list), row.has) << row.list << " " << row.page;
}

}  // namespace
