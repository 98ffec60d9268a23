// The settings model's covers and inserts: each rule on a settings record made by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "fsmain/SettingsModelCovers.h"

namespace covers_test {

namespace sm = settingsmodel;
using namespace SettingsBit;
using sm::SheetPrinting;

// The cover choices of CoverFlags (bits 0-3) and CoverOptions (bits 1-6), as one test reads them.
constexpr uint32_t kOn = CoverOn.mask, kFrontOnly = CoverFrontOnly.mask, kBack = CoverBack.mask, kBit3 = CoverBit3.mask;
constexpr uint32_t kOpt1 = CoverOption1.mask, kFF = FrontCoverPrintFront.mask, kFB = FrontCoverPrintBack.mask,
                   kBB = BackCoverPrintBack.mask, kBF = BackCoverPrintFront.mask, kInside = CoverInsidePrinted.mask;
constexpr uint32_t kHighCover = 0xF0;      // CoverFlags bits no operation names
constexpr uint32_t kHighOptions = 0x180;  // CoverOptions bits above the choices

// Ten 9-bit pages in four words, the first page at firstShift of the first word.
void PackPages(uint32_t words[4], uint32_t firstShift, const uint32_t (&pages)[10]) {
  static const int kPerWord[4] = {3, 3, 3, 1};
  for (int w = 0, at = 0; w < 4; ++w)
    for (int i = 0; i < kPerWord[w]; ++i, ++at) words[w] |= pages[at] << ((w == 0 ? firstShift : 0) + 9 * i);
}

TEST(SettingsModelCovers, TheSheetsLayoutRefusesTheExtrasItCannotPrint) {
  struct {
    const char* what;
    bool booklet, duplex;
    uint32_t coverFlags, coverOptions, inserts, ohp, pageList;
  } cases[] = {
      // A booklet: front and back covers, no inserts of either list, no transparencies.
      {"booklet", true, false, kOn | kBack | kBit3, 0x7F, 0x1F8, 0, 0x1FC},
      {"booklet in duplex", true, true, kOn | kBack | kBit3, 0x7F, 0x1F8, 0, 0x1FC},
      // One-sided: no back printed on a cover or an insert.
      {"one-sided", false, false, 0xF, 0x7F & ~(kOpt1 | kFB | kBB), 0x1FB, 0x3, 0x1FF},
      // Duplex: no transparency interleave.
      {"duplex", false, true, 0xF, 0x7F, 0x1FF, 0, 0x1FF},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.BookletFlags = c.booklet ? BookletOn.mask : 0;
    s.DuplexFlags = c.duplex ? DuplexOn.mask : 0;
    s.CoverFlags = 0xF | kHighCover;
    s.CoverOptions = 0x7F | kHighOptions;
    s.PageInsertFlags = 0x1FF;  // on, both sides and a page
    s.OhpInsertFlags = 0x3;
    s.PageListPages[0] = 0x1FF;
    sm::FitInsertsToSheets(&s);
    EXPECT_EQ(s.CoverFlags, c.coverFlags | kHighCover) << c.what;
    EXPECT_EQ(s.CoverOptions, c.coverOptions | kHighOptions) << c.what;
    EXPECT_EQ(s.PageInsertFlags, c.inserts) << c.what;
    EXPECT_EQ(s.OhpInsertFlags, c.ohp) << c.what;
    EXPECT_EQ(s.PageListPages[0], c.pageList) << c.what;
  }
}

TEST(SettingsModelCovers, TheCoversInsideAndItsPrintingFollowTheSidesAndTheBooklet) {
  struct {
    uint32_t options;
    bool booklet, inside, printed;
  } cases[] = {
      {0, false, false, false},
      {kFF, false, false, true},   // the front cover's outside alone
      {kFB, false, true, true},    // the front cover's back is its inside
      {kBB, false, true, true},    // the back cover's back faces the job
      {kBB, true, false, true},    // folded round a booklet the back cover's back is outside
      {kBF, true, true, true},
      {kBF, false, false, true},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.BookletFlags = c.booklet ? BookletOn.mask : 0;
    s.CoverOptions = c.options | (c.inside ? 0 : kInside);  // the old answer is replaced
    s.CoverFlags = c.printed ? 0 : kBit3;
    EXPECT_EQ(sm::CoverInsideWanted(&s), c.inside) << c.options << c.booklet;
    sm::MarkCoverPrinting(&s);
    EXPECT_EQ(s.CoverOptions, c.options | (c.inside ? kInside : 0)) << c.options << c.booklet;
    EXPECT_EQ(s.CoverFlags, c.printed ? kBit3 : 0) << c.options << c.booklet;
  }
}

TEST(SettingsModelCovers, ThePrintTicketsCoversSetTheCoverFlagsAndSides) {
  struct {
    const char* what;
    bool back;  // the back cover's feature, else the front cover's
    SheetPrinting printing;
    uint32_t flagsBefore, optionsBefore, flags, options;
  } cases[] = {
      {"front none alone", false, SheetPrinting::kNone, kOn | kFrontOnly | kBit3, kFF | kFB, kBit3, 0},
      {"front none with a back cover", false, SheetPrinting::kNone, kOn | kBack, kFF | kBB, kOn | kBack, kBB},
      {"front blank", false, SheetPrinting::kBlank, 0, kFF, kOn | kFrontOnly, 0},
      {"front front", false, SheetPrinting::kFront, 0, 0, kOn | kFrontOnly | kBit3, kFF},
      {"front back", false, SheetPrinting::kBack, 0, 0, kOn | kFrontOnly | kBit3, kFB | kInside},
      {"front both with a back cover", false, SheetPrinting::kBoth, kOn | kBack, kBB, kOn | kBack | kBit3,
       kFF | kFB | kBB | kInside},
      {"back none alone", true, SheetPrinting::kNone, kOn | kBack, kBB | kBF | kFF, 0, kFF},
      {"back none with a front cover alone", true, SheetPrinting::kNone, kOn | kFrontOnly, kFF, kOn | kFrontOnly, kFF},
      {"back blank after a front cover alone", true, SheetPrinting::kBlank, kOn | kFrontOnly, kFF, kOn | kBack, kFF},
      {"back front", true, SheetPrinting::kFront, 0, 0, kOn | kBack | kBit3, kBF},
      {"back both", true, SheetPrinting::kBoth, 0, 0, kOn | kBack | kBit3, kBB | kBF},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.CoverFlags = c.flagsBefore | kHighCover;
    s.CoverOptions = c.optionsBefore;
    if (c.back)
      sm::TakeTicketBackCover(&s, c.printing);
    else
      sm::TakeTicketFrontCover(&s, c.printing);
    EXPECT_EQ(s.CoverFlags, c.flags | kHighCover) << c.what;
    EXPECT_EQ(s.CoverOptions, c.options) << c.what;
  }
}

TEST(SettingsModelCovers, ThePrintTicketsInsertsAndTransparenciesAndTheInsertSource) {
  constexpr uint32_t kInsertsOn = PageInsertsOn.mask, kFront = PageInsertPrintFront.mask, kBackSide = PageInsertPrintBack.mask;
  constexpr uint16_t kSourcePrinted = InsertSourcePrinted.mask;
  struct {
    SheetPrinting printing;
    uint32_t before, after;
    uint16_t source;  // after CopyInsertPrintedToSource, from a source with the bit set
  } cases[] = {
      {SheetPrinting::kNone, kInsertsOn | kBackSide, kBackSide, kSourcePrinted},  // off: sides and source stay
      {SheetPrinting::kNone, kInsertsOn, 0, kSourcePrinted},  // the source is not the inserts' while they are off
      {SheetPrinting::kBlank, kFront | kBackSide, kInsertsOn, 0},
      {SheetPrinting::kFront, 0, kInsertsOn | kFront, 0},
      {SheetPrinting::kBack, kFront, kInsertsOn | kBackSide, kSourcePrinted},
      {SheetPrinting::kBoth, 0, kInsertsOn | kFront | kBackSide, kSourcePrinted},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.PageInsertFlags = c.before | (7u << InsertPagesFirstShift);  // a page stays
    s.PageInsertMediaSource = static_cast<uint16_t>(kSourcePrinted | 0x40);
    sm::TakeTicketPageInserts(&s, c.printing);
    sm::CopyInsertPrintedToSource(&s);
    EXPECT_EQ(s.PageInsertFlags, c.after | (7u << InsertPagesFirstShift)) << int(c.printing);
    EXPECT_EQ(s.PageInsertMediaSource, c.source | 0x40) << int(c.printing);
  }
  // The page order: the printed back goes to the source only in duplex.
  for (bool duplex : {false, true})
    for (bool printed : {false, true}) {
      DriverSettingsFields s{};
      s.PageInsertFlags = printed ? PageInsertPrinted.mask : 0;
      s.PageInsertMediaSource = static_cast<uint16_t>(duplex ? 0x40 : (0x40 | kSourcePrinted));
      sm::SetInsertPrintedInDuplex(&s, duplex);
      EXPECT_EQ(s.PageInsertMediaSource, 0x40 | (duplex && printed ? kSourcePrinted : 0)) << duplex << printed;
    }
  struct {
    sm::Interleave interleave;
    uint32_t before, after;
  } ohp[] = {
      {sm::Interleave::kNone, 0x3, OhpPrintBacking.mask},  // off, the backing kept
      {sm::Interleave::kBlank, OhpPrintBacking.mask, OhpInsertOn.mask},
      {sm::Interleave::kPrintBacking, 0, OhpInsertOn.mask | OhpPrintBacking.mask},
  };
  for (const auto& c : ohp) {
    DriverSettingsFields s{};
    s.OhpInsertFlags = c.before | 0x100;
    sm::TakeTicketTransparencies(&s, c.interleave);
    EXPECT_EQ(s.OhpInsertFlags, c.after | 0x100) << int(c.interleave);
  }
}

TEST(SettingsModelCovers, NewAndClearedRecordsTakeTheMediaTypeAndKeepTheOtherBits) {
  constexpr uint16_t kMedia = 290;
  DriverSettingsFields s;
  std::memset(&s, 0xFF, sizeof s);
  sm::ClearCoversAndInserts(&s, kMedia);
  EXPECT_EQ(s.CoverFlags, ~0xFu);
  EXPECT_EQ(s.CoverOptions, ~0x7Fu);
  EXPECT_EQ(s.PageInsertFlags, ~0x7u);  // the insert pages stay
  EXPECT_EQ(s.OhpInsertFlags, ~0x3u);
  EXPECT_EQ(s.CoverBinSource, 0);
  EXPECT_EQ(s.PageInsertBinSource, 0);
  EXPECT_EQ(s.OhpInsertBinSource, 0);
  // By media type: bit 0 below the type for the cover and the transparencies, bit 1 below it
  // for the inserts (bit 0 is theirs for the printed back).
  EXPECT_EQ(s.CoverMediaSource, (kMedia << 1) | 1);
  EXPECT_EQ(s.PageInsertMediaSource, (kMedia << 2) | 2);
  EXPECT_EQ(s.OhpInsertMediaSource, (kMedia << 1) | 1);
  EXPECT_EQ(s.PageListFlags, ~0u);  // the page list is not the newer choices'

  sm::ClearPageList(&s);
  EXPECT_EQ(s.PageListFlags, PageListFrontCover.mask);
  EXPECT_EQ(s.PageListMode, 4);
  EXPECT_EQ(s.PageListOptions, ~3u);
  EXPECT_EQ(s.PageListPages[0], ~0x1FFFFFFFu);
  EXPECT_EQ(s.PageListPages[1], ~0x7FFFFFFu);
  EXPECT_EQ(s.PageListPages[2], ~0x7FFFFFFu);
  EXPECT_EQ(s.PageListPages[3], ~0x1FFu);
  EXPECT_EQ(s.PageListValue1, 1);
  EXPECT_EQ(s.PageListOptions2, ~3u);
  EXPECT_EQ(s.PageListValue2, 1);

  DriverSettingsFields fresh{};
  sm::FirstCoversAndInserts(&fresh, 1);
  EXPECT_EQ(fresh.PageListFlags, PageListFrontCover.mask);
  EXPECT_EQ(fresh.PageListMode, 4);
  EXPECT_EQ(fresh.PageListValue1, 1);
  EXPECT_EQ(fresh.PageListValue2, 1);
  EXPECT_EQ(fresh.CoverMediaSource, 3);
  EXPECT_EQ(fresh.PageInsertMediaSource, 6);
  EXPECT_EQ(fresh.OhpInsertMediaSource, 3);
}

TEST(SettingsModelCovers, InsertPagesLeaveTheFrontCoversPages) {
  const uint32_t pages[10] = {1, 2, 3, 1, 9, 2, 511, 1, 4, 2};
  struct {
    bool frontBothSides;  // the cover on, printed on both sides of its front sheet
    uint32_t kept[10];
  } cases[] = {
      {false, {0, 2, 3, 0, 9, 2, 511, 0, 4, 2}},
      {true, {0, 0, 3, 0, 9, 0, 511, 0, 4, 0}},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.CoverFlags = CoverOn.mask;
    s.CoverOptions = c.frontBothSides ? (kFF | kFB) : kFF;
    uint32_t list[4] = {PageListInsertOn.mask | PageListInsertPages.mask}, inserts[4] = {PageInsertsOn.mask};
    PackPages(list, 2, pages);
    PackPages(inserts, InsertPagesFirstShift, pages);
    std::memcpy(s.PageListPages, list, sizeof list);
    s.PageInsertFlags = inserts[0];
    std::memcpy(s.PageInsertPages, inserts + 1, sizeof s.PageInsertPages);
    sm::DropCoveredInsertPages(&s);
    uint32_t keptList[4] = {PageListInsertOn.mask | PageListInsertPages.mask}, keptInserts[4] = {PageInsertsOn.mask};
    PackPages(keptList, 2, c.kept);
    PackPages(keptInserts, InsertPagesFirstShift, c.kept);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(s.PageListPages[w], keptList[w]) << c.frontBothSides << " word " << w;
    EXPECT_EQ(s.PageInsertFlags, keptInserts[0]) << c.frontBothSides;
    for (int w = 0; w < 3; ++w) EXPECT_EQ(s.PageInsertPages[w], keptInserts[w + 1]) << c.frontBothSides << " word " << w;
  }
  // A list that is off keeps its pages.
  const uint32_t firstPageOnly[10] = {1};
  uint32_t list[4] = {}, inserts[4] = {};
  PackPages(list, 2, firstPageOnly);
  PackPages(inserts, InsertPagesFirstShift, firstPageOnly);
  DriverSettingsFields s{};
  std::memcpy(s.PageListPages, list, sizeof list);
  s.PageInsertFlags = inserts[0];
  sm::DropCoveredInsertPages(&s);
  EXPECT_EQ(s.PageListPages[0], list[0]);
  EXPECT_EQ(s.PageInsertFlags, inserts[0]);
}

TEST(SettingsModelCovers, UninstalledInsertBinsTakeTheDefaultBin) {
  constexpr uint32_t kInstalled = 0b0101;  // bins 0 and 2
  constexpr int kBins = 4;
  constexpr uint16_t kDefault = 2;
  auto source = [](uint16_t bin, bool isBin) { return static_cast<uint16_t>((bin << 1) | (isBin ? 1 : 0)); };
  struct {
    bool coverOn, ohpOn;
    uint16_t bin;
    uint16_t cover, ohp, insert;  // the bins after
  } cases[] = {
      {true, true, 1, kDefault, kDefault, kDefault},  // bin 1 is not installed
      {false, false, 1, 1, 1, kDefault},               // the inserts' bin is checked even while off
      {true, true, 2, 2, 2, 2},                        // installed
      {true, true, 5, 5, 5, 5},                        // not one of the model's bins
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.CoverFlags = c.coverOn ? CoverOn.mask : 0;
    s.OhpInsertFlags = c.ohpOn ? OhpInsertOn.mask : 0;
    s.CoverBinSource = source(c.bin, true);
    s.OhpInsertBinSource = source(c.bin, false);
    s.PageInsertBinSource = source(c.bin, true);
    sm::ReplaceUninstalledInsertBins(&s, kInstalled, kBins, kDefault);
    EXPECT_EQ(s.CoverBinSource, source(c.cover, true)) << c.bin;
    EXPECT_EQ(s.OhpInsertBinSource, source(c.ohp, false)) << c.bin;
    EXPECT_EQ(s.PageInsertBinSource, source(c.insert, true)) << c.bin;
  }
}

TEST(SettingsModelCovers, DroppingExtrasTouchesOnlyTheirSwitchesAndANullRecordIsLeft) {
  DriverSettingsFields s;
  std::memset(&s, 0xFF, sizeof s);
  EXPECT_TRUE(sm::AnyInsertOn(&s));
  sm::DropInserts(&s);
  EXPECT_FALSE(sm::AnyInsertOn(&s));
  EXPECT_EQ(s.CoverFlags, ~CoverOn.mask);
  EXPECT_EQ(s.PageInsertFlags, ~PageInsertsOn.mask);
  EXPECT_EQ(s.OhpInsertFlags, ~OhpInsertOn.mask);
  std::memset(&s, 0xFF, sizeof s);
  sm::DropTransparencies(&s);
  EXPECT_EQ(s.OhpInsertFlags, ~0x3u);
  EXPECT_EQ(s.CoverFlags, ~0u);
  sm::DropCover(&s);
  EXPECT_EQ(s.CoverFlags, ~CoverOn.mask);
  sm::DropPageInserts(&s);
  EXPECT_EQ(s.PageInsertFlags, ~0x7u) << "on, its option and its printed side off; the pages stay";
  sm::SetPageListCover(&s, false);
  EXPECT_EQ(s.PageListFlags, ~PageListFlag0.mask);

  // Every write leaves a null record alone.
  sm::FitInsertsToSheets(nullptr);
  sm::MarkCoverPrinting(nullptr);
  sm::TakeTicketFrontCover(nullptr, SheetPrinting::kBoth);
  sm::TakeTicketBackCover(nullptr, SheetPrinting::kBoth);
  sm::TakeTicketPageInserts(nullptr, SheetPrinting::kBoth);
  sm::TakeTicketTransparencies(nullptr, sm::Interleave::kBlank);
  sm::CopyInsertPrintedToSource(nullptr);
  sm::SetInsertPrintedInDuplex(nullptr, true);
  sm::ClearCoversAndInserts(nullptr, 1);
  sm::FirstCoversAndInserts(nullptr, 1);
  sm::ClearPageList(nullptr);
  sm::DropCoveredInsertPages(nullptr);
  sm::ReplaceUninstalledInsertBins(nullptr, 0, 4, 0);
  sm::DropInserts(nullptr);
  sm::DropPageInserts(nullptr);
  EXPECT_FALSE(sm::AnyInsertOn(nullptr));
  EXPECT_FALSE(sm::CoverInsideWanted(nullptr));
}

}  // namespace covers_test
