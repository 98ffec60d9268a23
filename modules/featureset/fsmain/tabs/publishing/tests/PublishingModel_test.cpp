// The Publishing tab's model as tables: the page lists of the inserts (each good list's pages,
// each bad list's warning and the item it names), the text rebuilt from the stored pages, the
// groups loaded from and stored into the settings record, and the default source.
#include <gtest/gtest.h>

#include <vector>

#include "fsmain/SettingsModel.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/RecordField.h"
#include "fsmain/SettingsModelPublishing.h"

namespace {

using publishing::PageListCode;
using publishing::Source;
namespace SB = SettingsBit;

// Gathers the filled slots of the fixed page array in slot order. A zero slot counts as empty,
// since no list accepts page 0, so rows of different lengths can be compared as plain vectors.
std::vector<int> Found(const std::array<int, publishing::kInsertPageCount>& pages) {
  std::vector<int> v;
  for (int p : pages)
    if (p) v.push_back(p);
  return v;
}

// Each row shows one leniency of the parser. Pages keep the order typed ("9,2,4" is not sorted), a
// repeated page is dropped ("3,5-7,5" gives 3, 5, 6, 7), a range typed backwards still runs
// upwards, a doubled dash reads as one, and empty items between commas are skipped. "2-11" fills
// all ten slots exactly.
TEST(PublishingPageList, GoodListsGiveTheirPagesInTheOrderTyped) {
  struct Row {
    const char* text;
    // With this set, page 2 is refused as well as page 1, so page 3 becomes the lowest page a list
    // may name. The row "3" with true holds that lower edge.
    bool coverBothSides;
    std::vector<int> pages;
  } rows[] = {
      {"3", false, {3}},
      {"3,5-7,5", false, {3, 5, 6, 7}},
      {"7-5", false, {5, 6, 7}},
      {"5--7", false, {5, 6, 7}},
      {"9,2,4", false, {9, 2, 4}},
      {",,3,,", false, {3}},
      {"2-11", false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"511", false, {511}},
      {"3", true, {3}},
      {"2,3,4,5,6,7,8,9,10,11", false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"4,4,4", false, {4}},
  };
  for (const Row& row : rows) {
    // The result carries the code, the pages and the item at fault together. The good rows check
    // the code before the pages, because a refused list would also come back with its pages empty.
    const auto r = publishing::ParsePageList(row.text, row.coverBothSides);
    EXPECT_EQ(r.code, PageListCode::kGood) << row.text;
    EXPECT_EQ(Found(r.pages), row.pages) << row.text;
  }
}

// The rows sit just past each limit. Page 1 is out of range, as is 512, one more than nine bits
// can hold; "2-12" is eleven pages for ten slots; and "3-4-5" has one dash too many. A range is
// judged as a whole, so "5-1" fails because it reaches page 1.
TEST(PublishingPageList, BadListsGiveTheirWarningAndNameTheWrongItem) {
  struct Row {
    const char* text;
    bool coverBothSides;
    PageListCode code;
    uint16_t warning;
    // The item the warning names is the one as typed, not the page inside it that broke the rule.
    // "2-9,10-12" counts 8 pages and then 3 more, 11 in all, so the whole item "10-12" is named. A
    // list with no page has no item to name and leaves this empty.
    const char* entry;
  } rows[] = {
      {"-3", false, PageListCode::kBadItem, 520, "-3"},
      {"4,3-4-5", false, PageListCode::kBadItem, 520, "3-4-5"},
      {"2-12", false, PageListCode::kTooMany, 521, "2-12"},
      {"2,3,4,5,6,7,8,9,10,11,12", false, PageListCode::kTooMany, 521, "12"},
      {"2-9,10-12", false, PageListCode::kTooMany, 521, "10-12"},
      {"1", false, PageListCode::kOutOfRange, 345, "1"},
      {"0", false, PageListCode::kOutOfRange, 345, "0"},
      {"3,512", false, PageListCode::kOutOfRange, 345, "512"},
      {"1234567890", false, PageListCode::kOutOfRange, 345, "1234567890"},
      {"5-1", false, PageListCode::kOutOfRange, 345, "5-1"},
      {"2", true, PageListCode::kCoverPages, 528, "2"},
      {"4,2-5", true, PageListCode::kCoverPages, 528, "2-5"},
      {"", false, PageListCode::kNoPage, 527, ""},
      {",,,", false, PageListCode::kNoPage, 527, ""},
  };
  for (const Row& row : rows) {
    const auto r = publishing::ParsePageList(row.text, row.coverBothSides);
    EXPECT_EQ(r.code, row.code) << row.text;
    // The warning is looked up from the code alone, so two lists refused for the same reason share
    // one string and differ by the item put into it.
    EXPECT_EQ(publishing::WarningString(r.code), row.warning) << row.text;
    EXPECT_EQ(r.entry, row.entry) << row.text;
    // Good items ahead of the bad one are dropped too: "4,3-4-5" does not come back with page 4. A
    // caller can therefore not store half a list by overlooking the code.
    EXPECT_TRUE(Found(r.pages).empty()) << row.text << ": a refused list keeps no page";
  }
}

// This looks at characters and not at sense. The empty text passes here although the parser
// answers it with kNoPage, because an edit control has to be allowed to become empty while the
// user types.
TEST(PublishingPageList, TheEditAcceptsDigitsDashesAndCommasOnly) {
  EXPECT_TRUE(publishing::IsPageListText(""));
  EXPECT_TRUE(publishing::IsPageListText("3,5-7"));
  EXPECT_FALSE(publishing::IsPageListText("3,5a"));
  EXPECT_FALSE(publishing::IsPageListText("3 5"));
  EXPECT_FALSE(publishing::IsPageListText("3\t5"));
}

// The item replaces the %s of the string. A string without that mark comes back unchanged and the
// item is ignored.
TEST(PublishingPageList, TheWarningNamesTheItem) {
  EXPECT_EQ(publishing::WarningText("The entry \"%s\" is wrong.", "3-4-5"), "The entry \"3-4-5\" is wrong.");
  EXPECT_EQ(publishing::WarningText("No page.", "x"), "No page.");
}

// The text is built from the filled slots only, so gaps leave no empty item: {0, 5, 0, 9} gives
// "5,9". Runs are not folded back into ranges, so a list typed as "3,5-7" returns as "3,5,6,7",
// which parses to the same pages.
TEST(PublishingPageList, TheTextOfTheStoredPages) {
  EXPECT_EQ(publishing::BuildPageListText({3, 5, 6, 7}), "3,5,6,7");
  EXPECT_EQ(publishing::BuildPageListText({3}), "3");
  EXPECT_EQ(publishing::BuildPageListText({0, 5, 0, 9}), "5,9");
  EXPECT_EQ(publishing::BuildPageListText({}), "");
}

// A record of zeros: every group off, no source marked and no page stored. Tests set just the
// words they are about.
DriverSettingsFields Record() {
  DriverSettingsFields s{};
  return s;
}

// Ten pages of nine bits are spread over four words. The flags word holds three of them above its
// three switch bits (3 + 27 = 30 bits), and each following word holds up to three. A change of the
// shifts must be made in the storing and the loading alike.
TEST(PublishingGroups, TheStoredPagesRoundTripThroughTheirNineBitFields) {
  DriverSettingsFields s = Record();
  s.PageInsertFlags = 0x7;  // on, both sides: kept beside the pages
  publishing::State st;
  st.insertOn = st.insertPrintFront = st.insertPrintBack = true;
  // 511 sets all nine bits of its field and 300 follows it, so a field written with a wrong mask
  // or shift would spill into its neighbour and change the pages read back.
  st.insertPages = {2, 511, 300, 4, 5, 6, 7, 8, 9, 10};
  publishing::StoreGroups(st, &s);
  EXPECT_EQ(publishing::StoredInsertPages(&s), st.insertPages);
  EXPECT_EQ(s.PageInsertFlags & 7u, 7u);
  // The field layout: page 1 at bits 3-11 of the flags, page 4 at bits 0-8 of the next word,
  // page 10 at bits 0-8 of the last.
  EXPECT_EQ((s.PageInsertFlags >> 3) & 0x1FF, 2u);
  // The second page follows the first directly, at bits 12-20. Page 511 must fill it without
  // touching the 2 below.
  EXPECT_EQ((s.PageInsertFlags >> 12) & 0x1FF, 511u);
  EXPECT_EQ(s.PageInsertPages[0] & 0x1FF, 4u);
  // The whole word is compared, not just its low nine bits, so the two unused fields above page 10
  // have to be zero.
  EXPECT_EQ(s.PageInsertPages[2], 10u);
  publishing::State back;
  // The second argument is the source a group takes when neither of its source words is marked. It
  // has no part in the pages checked here.
  publishing::LoadInserts(&s, {1, false}, &back);
  EXPECT_EQ(back.pageListText, "2,511,300,4,5,6,7,8,9,10");
  EXPECT_TRUE(back.insertOn && back.insertPrintFront && back.insertPrintBack);
}

// Bit 1 of the flags names a front cover and bit 2 names both covers. Exactly one of them set
// decides the kind, whatever the booklet says, as in {0x1 | 0x4, false}. With neither (0x0) or
// both (0x6) the booklet decides: both covers with it, the front cover without it. Bit 0, the on
// switch, plays no part.
TEST(PublishingGroups, TheCoverKindFollowsTheBookletWhenTheRecordNamesBothOrNeither) {
  struct Row {
    uint32_t flags;
    bool booklet, frontOnly, frontAndBack;
  } rows[] = {
      {0x1 | 0x2, false, true, false}, {0x1 | 0x4, false, false, true}, {0x1 | 0x4, true, false, true},
      {0x0, false, true, false},       {0x0, true, false, true},        {0x6, false, true, false},
      {0x6, true, false, true},
  };
  for (const Row& row : rows) {
    DriverSettingsFields s = Record();
    s.CoverFlags = row.flags;
    s.BookletFlags = row.booklet ? 1 : 0;
    publishing::State st;
    publishing::LoadCovers(&s, {1, false}, &st);
    EXPECT_EQ(st.frontCoverOnly, row.frontOnly) << row.flags << " " << row.booklet;
    EXPECT_EQ(st.frontAndBackCovers, row.frontAndBack) << row.flags << " " << row.booklet;
    // Loading also fills the remembered choice with the kind it settled on, including one derived
    // from the booklet rather than read from the record.
    EXPECT_EQ(st.remembered.frontAndBackCovers, row.frontAndBack);
  }
}

// Each group has one word for a bin and one for a media type, each with its own chosen mark. When
// both are marked the bin wins, and when neither is, the source passed in is taken. All three
// groups must follow the same order.
TEST(PublishingGroups, EachGroupsSourceLoadsWithTheBinFirstThenTheMediaTypeThenTheDefault) {
  struct Row {
    const char* name;
    uint16_t media, bin;  // the words of every group (the insert's media word shifted by one more)
    Source want;
  } rows[] = {
      {"bin 3 over media 5", 5, 3, {3, true}},
      {"media type 5", 5, 0, {5, false}},
      {"neither marked", 0, 0, {290, false}},
  };
  for (const Row& row : rows) {
    DriverSettingsFields s = Record();
    // The mark is the bit directly below the code. Code 5 gives (5 << 1) | 1 = 11 for covers and
    // transparencies, and (5 << 2) | 2 = 22 for inserts, whose bit 0 is left for the copy of the
    // printed back.
    const auto mediaWord = [&](uint32_t shift) {
      return row.media ? static_cast<uint16_t>((row.media << shift) | (1u << (shift - 1))) : uint16_t{0};
    };
    // Bin words have the same shape in all three groups: bin 3 is stored as (3 << 1) | 1 = 7. Zero
    // means neither a code nor a mark.
    const uint16_t binWord = row.bin ? static_cast<uint16_t>((row.bin << 1) | 1u) : uint16_t{0};
    s.CoverMediaSource = mediaWord(1);
    s.CoverBinSource = binWord;
    s.PageInsertMediaSource = mediaWord(2);
    s.PageInsertBinSource = binWord;
    s.OhpInsertMediaSource = mediaWord(1);
    s.OhpInsertBinSource = binWord;
    publishing::State st;
    publishing::LoadCovers(&s, {290, false}, &st);
    publishing::LoadInserts(&s, {290, false}, &st);
    publishing::LoadTransparencies(&s, {290, false}, &st);
    EXPECT_EQ(st.coverSource, row.want) << row.name;
    EXPECT_EQ(st.insertSource, row.want) << row.name;
    EXPECT_EQ(st.transparencySource, row.want) << row.name;
  }
}

// Exactly one of a group's two words may carry the mark after a store, or the loading would let
// the bin win over a media type just chosen. The other word loses its mark but not its code: the
// cover's media word goes from 11 to 10, which still holds code 5.
TEST(PublishingGroups, StoringASourceMarksItsKindAndKeepsTheOtherKindsCode) {
  DriverSettingsFields s = Record();
  s.CoverMediaSource = (5 << 1) | 1;
  s.CoverBinSource = (3 << 1);
  s.PageInsertMediaSource = (5 << 2) | 2;
  s.PageInsertBinSource = (3 << 1);
  publishing::State st;
  st.coverSource = {4, true};
  st.insertSource = {4, true};
  st.transparencySource = {8, false};
  publishing::StoreGroups(st, &s);
  EXPECT_EQ(s.CoverBinSource, (4 << 1) | 1);
  EXPECT_EQ(s.CoverMediaSource, 5 << 1);
  EXPECT_EQ(s.PageInsertBinSource, (4 << 1) | 1);
  EXPECT_EQ(s.PageInsertMediaSource, 5 << 2);
  EXPECT_EQ(s.OhpInsertMediaSource, (8 << 1) | 1);
  EXPECT_FALSE(ReadBit(&s, SB::OhpSourceIsBin));

  // The second store goes the other way over the same record. The inserts move from bin 4 to media
  // type 290, so the media word becomes 1160 + 2 + 1 = 1163 and the bin word falls back to 8,
  // still holding code 4.
  st.insertSource = {290, false};
  st.insertPrintBack = true;
  publishing::StoreGroups(st, &s);
  EXPECT_EQ(s.PageInsertMediaSource, (290 << 2) | 2 | 1) << "bit 0 copies the printed back";
  EXPECT_EQ(s.PageInsertBinSource, 4 << 1);
}

// Any group switched on brings the collation and SettingFlag15 with it. The inside bit depends on
// which sides are printed: the front cover's back or the back cover's back. In a booklet the back
// cover's front takes the place of its back, so the last two rows answer the opposite of their
// counterparts.
TEST(PublishingGroups, StoringTheGroupsSetsTheCollationAndTheCoversInside) {
  struct Row {
    const char* name;
    bool cover, insert, transparency, booklet, frontBack, backFront, backBack;
    bool collate, keepOrder, inside;
  } rows[] = {
      {"nothing on", false, false, false, false, false, false, false, false, false, false},
      {"cover", true, false, false, false, false, false, false, true, true, false},
      {"inserts", false, true, false, false, false, false, false, true, true, false},
      {"transparencies", false, false, true, false, false, false, false, true, true, false},
      {"front cover's back", true, false, false, false, true, false, false, true, true, true},
      {"back cover's back", true, false, false, false, false, false, true, true, true, true},
      {"back cover's front", true, false, false, false, false, true, false, true, true, false},
      {"booklet: back cover's front", true, false, false, true, false, true, false, true, true, true},
      {"booklet: back cover's back", true, false, false, true, false, false, true, true, true, false},
  };
  for (const Row& row : rows) {
    DriverSettingsFields s = Record();
    s.BookletFlags = row.booklet ? 1 : 0;
    publishing::State st;
    st.coverOn = row.cover;
    st.insertOn = row.insert;
    // A page is stored in every row, also where the inserts are off. The first row still expects
    // no collation, so it is the switch that counts and not the presence of pages.
    st.insertPages = {3};
    st.transparencyOn = row.transparency;
    st.frontCoverPrintBack = row.frontBack;
    st.backCoverPrintFront = row.backFront;
    st.backCoverPrintBack = row.backBack;
    publishing::StoreGroups(st, &s);
    EXPECT_EQ(ReadBit(&s, SB::Collate), row.collate) << row.name;
    EXPECT_EQ(ReadBit(&s, SB::SettingFlag15), row.keepOrder) << row.name;
    EXPECT_EQ(ReadBit(&s, SB::CoverInsidePrinted), row.inside) << row.name;
  }
}

// Round trip through the record alone: the second state starts empty, so whatever it holds came
// from the stored bits. One side of each cover is ticked, and a different one, so swapped side
// bits would show.
TEST(PublishingGroups, TheStoredGroupsLoadBackAsTheyWereChosen) {
  publishing::State st;
  st.coverOn = true;
  st.frontAndBackCovers = true;
  st.frontCoverPrintFront = st.backCoverPrintBack = true;
  st.coverSource = {2, true};
  st.transparencyOn = true;
  st.printBacking = true;
  st.transparencySource = {290, false};
  DriverSettingsFields s = Record();
  publishing::StoreGroups(st, &s);
  publishing::State back;
  // The fallback passed here, media type 1, differs from both stored sources. Had a store left out
  // a mark, the load would return {1, false} and the source checks below would fail.
  publishing::LoadCovers(&s, {1, false}, &back);
  publishing::LoadTransparencies(&s, {1, false}, &back);
  EXPECT_TRUE(back.coverOn && back.frontAndBackCovers && !back.frontCoverOnly);
  EXPECT_TRUE(back.frontCoverPrintFront && back.backCoverPrintBack);
  EXPECT_FALSE(back.frontCoverPrintBack || back.backCoverPrintFront);
  EXPECT_EQ(back.coverSource, (Source{2, true}));
  // The backing choice must also reach the remembered state when it is loaded, as the cover kind
  // does.
  EXPECT_TRUE(back.transparencyOn && back.printBacking && back.remembered.printBacking);
  EXPECT_EQ(back.transparencySource, (Source{290, false}));
}

// Media types count as sources when the model offers them and is not limited to trays, except that
// a Word178 of 11 rules them out under PDL 0 and not under PDL 1. If they are not used, the
// default is the tray passed in. If they are, it is 290 where the model has the user media type
// and the language allows it, as PDL 5 does not, and 1 otherwise.
TEST(PublishingSources, MediaTypeSourcesAndTheDefaultSource) {
  namespace MB = modelrec::ModelBit;
  struct Row {
    const char* name;
    bool offered, traysOnly, user;
    uint16_t word178;
    uint8_t pdl;
    bool used;
    Source def;
  } rows[] = {
      {"media types, PDL 0", true, false, false, 0, 0, true, {1, false}},
      {"user media type, PDL 0", true, false, true, 0, 0, true, {290, false}},
      {"user media type, PDL 7", true, false, true, 0, 7, true, {290, false}},
      {"user media type, PDL 5", true, false, true, 0, 5, true, {1, false}},
      {"media by command, PDL 0", true, false, true, 11, 0, false, {2, true}},
      {"media by command, PDL 1", true, false, true, 11, 1, true, {290, false}},
      {"trays only", true, true, true, 0, 0, false, {2, true}},
      {"no media types", false, false, true, 0, 0, false, {2, true}},
  };
  for (const Row& row : rows) {
    // The model record is read through field descriptors, so a zeroed buffer serves as one. It has
    // to reach past the furthest field used; a model of zeros offers no media types.
    std::vector<uint8_t> bytes(400, 0);
    auto* model = reinterpret_cast<ModelRecord*>(bytes.data());
    if (row.offered) WriteField(model, MB::MediaTypesOffered.field, MB::MediaTypesOffered.mask);
    // The field is read and ORed back so that bits already set in it survive; a plain write would
    // clear them.
    if (row.traysOnly) WriteField(model, MB::PublishingTraysOnly.field, ReadField(model, MB::PublishingTraysOnly.field) | MB::PublishingTraysOnly.mask);
    if (row.user) WriteField(model, MB::UserMediaType.field, MB::UserMediaType.mask);
    WriteField(model, modelrec::Model::Word178, row.word178);
    const bool used = publishing::MediaSourcesUsed(model, row.pdl);
    EXPECT_EQ(used, row.used) << row.name;
    // The last argument is the default tray's code, 2. It comes back marked as a bin only in the
    // rows where media types are not used.
    EXPECT_EQ(publishing::DefaultSource(used, model, row.pdl, 2), row.def) << row.name;
  }
}

}  // namespace

namespace {

using publishing::GroupFacts;
using publishing::GroupsUsable;

// Transparencies and the other two groups exclude each other: covers or inserts on close the
// transparencies, and transparencies on close both. A booklet leaves the covers alone, even when
// four pages per sheet are held, a setting that closes everything without a booklet. Duplex closes
// the transparencies unless a policy sets the pages per sheet.
TEST(PublishingLayout, WhatTheLayoutLeavesOfTheThreeGroups) {
  // Starts from facts under which all three groups are usable, as the first row shows, so each
  // later row displays the effect of its own change and nothing else.
  const auto F = [](auto change) {
    GroupFacts f;
    f.mediaTypesOffered = true;
    f.transparencyMedia = true;
    change(f);
    return f;
  };
  // Pages per sheet close the groups only when the value is both held and above one. Four pages
  // not held leave all three open, because switching a group on can still bring the value down to
  // one.
  struct Row {
    const char* name;
    GroupFacts f;
    GroupsUsable want;
  } rows[] = {
      {"nothing set", F([](GroupFacts&) {}), {true, true, true}},
      {"booklet", F([](GroupFacts& f) { f.booklet = true; }), {true, false, false}},
      {"booklet, pages per sheet held at 4", F([](GroupFacts& f) { f.booklet = true, f.pagesPerSheetHeld = true, f.pagesPerSheet = 4; }), {true, false, false}},
      {"duplex", F([](GroupFacts& f) { f.duplex = true; }), {true, true, false}},
      {"duplex, pages per sheet by policy", F([](GroupFacts& f) { f.duplex = true, f.policyPagesPerSheet = 1; }), {true, true, true}},
      {"pages per sheet 4 held", F([](GroupFacts& f) { f.pagesPerSheetHeld = true, f.pagesPerSheet = 4; }), {false, false, false}},
      {"pages per sheet 1 held", F([](GroupFacts& f) { f.pagesPerSheetHeld = true; }), {true, true, true}},
      {"pages per sheet 4 not held", F([](GroupFacts& f) { f.pagesPerSheet = 4; }), {true, true, true}},
      {"plain media", F([](GroupFacts& f) { f.transparencyMedia = false; }), {true, true, false}},
      {"no media types", F([](GroupFacts& f) { f.mediaTypesOffered = false; }), {true, true, false}},
      {"cover on", F([](GroupFacts& f) { f.coverOn = true; }), {true, true, false}},
      {"inserts on", F([](GroupFacts& f) { f.insertOn = true; }), {true, true, false}},
      {"transparencies on", F([](GroupFacts& f) { f.transparencyOn = true; }), {false, false, true}},
  };
  for (const Row& row : rows) {
    const GroupsUsable u = publishing::UsableGroups(row.f);
    EXPECT_EQ(u.cover, row.want.cover) << row.name;
    EXPECT_EQ(u.insert, row.want.insert) << row.name;
    EXPECT_EQ(u.transparency, row.want.transparency) << row.name;
  }
}

// A poster block that differs from a single sheet in its layout, tile count and marks, so that a
// field missed when the layout is put back shows up in the comparison. The layout carries 2 in
// each half of the word, and 2 x 2 gives the tile count of 4.
std::array<uint8_t, posterblock::kSize> TwoByTwoPoster() {
  std::array<uint8_t, posterblock::kSize> poster{};
  WriteField(poster.data(), posterblock::Layout, 0x00020002u);
  WriteField(poster.data(), posterblock::TileCount, 4u);
  WriteField(poster.data(), posterblock::OverlapEdges, 1u);
  WriteField(poster.data(), posterblock::CropMarks, 1u);
  WriteField(poster.data(), posterblock::AssemblyMarks, 1u);
  WriteField(poster.data(), posterblock::PrintFormat, uint16_t{2});
  WriteField(poster.data(), posterblock::OverlapSize, 50u);
  return poster;
}

// The order is save, make room, restore. The saved copy has to be taken before room is made, since
// making room overwrites the very values that the restore needs.
TEST(PublishingLayout, SwitchingAGroupOnAndOffPutsPagesPerSheetAndThePosterBack) {
  struct Row {
    const char* name;
    uint16_t pages;
    bool poster, booklet;
    // Pages per sheet expected while the group is on. A booklet keeps its 2 pages, as they are
    // part of its layout; other layouts go down to 1.
    uint16_t pagesWhileOn;
  } rows[] = {
      {"four pages a sheet", 4, false, false, 1},
      {"a 2 x 2 poster", 1, true, false, 1},
      {"booklet keeps its pages", 2, false, true, 2},
  };
  for (const Row& row : rows) {
    DriverSettingsFields s{};
    settingsmodel::SetNupPages(&s, row.pages);
    if (row.booklet) s.BookletFlags = 1;
    auto poster = row.poster ? TwoByTwoPoster() : std::array<uint8_t, posterblock::kSize>{};
    // A record without a poster still needs a one-by-one layout, not zeros, to describe a single
    // sheet. Its tile count stays 0 here, becomes 1 when room is made and must be 0 again after
    // the restore.
    if (!row.poster) WriteField(poster.data(), posterblock::Layout, posterblock::kOneByOne);
    // The poster's on bit lives in the settings record and its layout in the separate block. Both
    // have to be switched off and both put back, or the poster would return without its tiles or
    // stay off with them.
    settingsmodel::SetPosterOn(&s, row.poster);
    const auto before = poster;
    const publishing::SavedLayout saved = publishing::SaveLayout(&s, poster.data());

    publishing::MakeRoomForSheets(&s, poster.data());
    EXPECT_EQ(settingsmodel::PagesPerSheet(&s), row.pagesWhileOn) << row.name;
    EXPECT_FALSE(settingsmodel::PosterOn(&s)) << row.name;
    EXPECT_EQ(ReadField(poster.data(), posterblock::Layout), posterblock::kOneByOne) << row.name;
    EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 1u) << row.name;
    EXPECT_EQ(ReadField(poster.data(), posterblock::CropMarks), 0u) << row.name;

    publishing::RestoreLayout(saved, &s, poster.data());
    EXPECT_EQ(settingsmodel::PagesPerSheet(&s), row.pages) << row.name;
    EXPECT_EQ(settingsmodel::PosterOn(&s), row.poster) << row.name << ": the poster is on again with its layout";
    // The block is compared byte for byte with the copy taken before the save, so the overlap and
    // the print format must return too, not just the layout.
    EXPECT_EQ(poster, before) << row.name;
  }
}

// A null poster block is accepted by all three steps. The pages per sheet still go from 4 to 1 and
// back to 4, so the missing block must not end the restore early.
TEST(PublishingLayout, TheRestoreFinishesWithoutAPosterRecord) {
  DriverSettingsFields s{};
  settingsmodel::SetNupPages(&s, 4);
  const publishing::SavedLayout saved = publishing::SaveLayout(&s, nullptr);
  publishing::MakeRoomForSheets(&s, nullptr);
  EXPECT_EQ(settingsmodel::PagesPerSheet(&s), 1);
  publishing::RestoreLayout(saved, &s, nullptr);
  EXPECT_EQ(settingsmodel::PagesPerSheet(&s), 4);
}

// Unlike a store, which keeps the code of the kind not chosen, the reset clears the bin word
// completely and marks the default media type. For covers the word becomes (290 << 1) | 1 = 581.
TEST(PublishingGroups, AGroupSwitchedOffTakesTheDefaultMediaTypeAgain) {
  DriverSettingsFields s{};
  // The cover starts switched on with both covers (0x5) and ends as 0x2: off, with the kind back
  // to the front cover only.
  s.CoverFlags = 0x5;
  // The four bits of 0x3C are the printed sides and are cleared. Bit 0x40 is not a side and has to
  // survive.
  s.CoverOptions = 0x3C | 0x40;
  s.CoverMediaSource = (5 << 1);
  s.CoverBinSource = (3 << 1) | 1;
  s.PageInsertMediaSource = 1;  // the printed back's copy stays
  s.PageInsertBinSource = (3 << 1) | 1;
  s.OhpInsertBinSource = (3 << 1) | 1;
  // In these two words the reset clears bit 1 and keeps bit 0, so 0x3 becomes 0x1.
  s.PageListPages[0] = 0x3;
  s.PageListOptions2 = 0x3;
  publishing::ResetSource(publishing::Group::kCovers, 290, &s);
  publishing::ResetSource(publishing::Group::kInserts, 290, &s);
  publishing::ResetSource(publishing::Group::kTransparencies, 290, &s);
  EXPECT_EQ(s.CoverMediaSource, (290 << 1) | 1);
  EXPECT_EQ(s.CoverBinSource, 0);
  EXPECT_EQ(s.CoverFlags, 0x2u);
  EXPECT_EQ(s.CoverOptions, 0x40u) << "the printed sides off";
  EXPECT_EQ(s.PageInsertMediaSource, (290 << 2) | 2 | 1);
  EXPECT_EQ(s.PageInsertBinSource, 0);
  EXPECT_EQ(s.OhpInsertMediaSource, (290 << 1) | 1);
  EXPECT_EQ(s.OhpInsertBinSource, 0);
  EXPECT_EQ(s.PageListPages[0], 0x1u);
  EXPECT_EQ(s.PageListOptions2, 0x1u);
  publishing::State st;
  // Reads the reset cover back with another fallback, media type 1. Getting 290 proves that the
  // reset set the mark and not merely the code.
  publishing::LoadCovers(&s, {1, false}, &st);
  EXPECT_EQ(st.coverSource, (Source{290, false}));
}

}  // namespace

namespace {

using publishing::Bin;
using publishing::Media;
using publishing::SourceEntry;

// The codes of a list, media types as "m<code>", bins as "b<code>".
std::string Codes(const std::vector<SourceEntry>& list) {
  std::string s;
  // A space follows each code, the last one included, so the expected strings end in a space too.
  for (const SourceEntry& e : list) s += (e.isMedia ? "m" : "b") + std::to_string(e.code) + " ";
  return s;
}

// A media type is offered when an installed tray holds it, and trays follow the media types. Type
// 284 is left out although tray 1 holds it. Bin 7 is not listed either, and what it holds does not
// count: its mask has the bit for type 5, yet that type is missing from every list.
TEST(PublishingSources, EachListOffersTheInstalledTraysAndTheMediaTheyHold) {
  // Plain paper (place 0) in trays 1 and 2, transparencies (place 1) only in manual feed, the
  // user media type (place 2) in tray 2, code 284 (place 3) in tray 1, heavy (place 4) only in
  // the uninstalled tray 3.
  const std::vector<Media> media = {{1, 301, true}, {2, 302, false}, {290, 303, true}, {284, 304, true}, {5, 305, true}};
  // The third value is a mask with one bit for each place in the media list, not for each code.
  // 0x9 is places 0 and 3, so tray 1 holds types 1 and 284; 0x5 is places 0 and 2, so tray 2 holds
  // types 1 and 290. Reordering the media list changes what every mask means.
  const std::vector<Bin> bins = {{7, 401, 0x1F, true}, {1, 402, 0x9, true}, {2, 403, 0x5, true},
                                 {4, 404, 0x3, true},  {3, 405, 0x10, false}};
  struct Row {
    const char* name;
    bool mediaSources;
    uint8_t pdl;
    // The list for backing sheets leaves out media type 2 and bin 4, which the cover list offers
    // from the same model.
    bool backing;
    const char* codes;
  } rows[] = {
      {"cover list", true, PdlLanguage::PclXl, false, "m1 m2 m290 b1 b2 b4 "},
      {"backing-sheet list", true, PdlLanguage::PclXl, true, "m1 m290 b1 b2 "},
      {"a language without the user media type", true, PdlLanguage::Oakt, false, "m1 m2 b1 b2 b4 "},
      {"trays only", false, PdlLanguage::PclXl, false, "b1 b2 b4 "},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Codes(publishing::BuildSourceList(bins, media, row.mediaSources, row.pdl, row.backing)), row.codes) << row.name;
  const auto list = publishing::BuildSourceList(bins, media, true, PdlLanguage::PclXl, false);
  // The third value is the place in the model's own list, not in the list built. Bin 4 stands at
  // index 5 here but keeps place 3 among the bins.
  EXPECT_EQ(list[2], (SourceEntry{true, 290, 2, 303})) << "an entry keeps its place in the model's list";
  EXPECT_EQ(list[5], (SourceEntry{false, 4, 3, 404}));
  EXPECT_TRUE(publishing::IsMediaDuplexCapable(media, 1));
  EXPECT_FALSE(publishing::IsMediaDuplexCapable(media, 2));
  // A code the model does not have counts as not capable of duplex.
  EXPECT_FALSE(publishing::IsMediaDuplexCapable(media, 99));
}

// A source matches by kind and code together. Code 2 occurs twice, at index 1 as a media type and
// at index 2 as a bin, while {4, false} finds nothing because 4 is a bin only.
TEST(PublishingSources, TheStoredSourceIsSelectedOrReplacedByTheFirstEntry) {
  const std::vector<SourceEntry> list = {{true, 1, 0, 0}, {true, 2, 1, 0}, {false, 2, 1, 0}, {false, 4, 2, 0}};
  struct Row {
    Source stored;
    int index;
    Source after;
  } rows[] = {
      {{2, false}, 1, {2, false}},
      {{2, true}, 2, {2, true}},  // a bin is looked for among the bins
      {{4, true}, 3, {4, true}},
      {{9, true}, 0, {1, false}},
      {{4, false}, 0, {1, false}},
  };
  for (const Row& row : rows) {
    // Works on a copy because the selection writes to it: when nothing matches, the source itself
    // becomes the first entry. The list and the stored choice then agree, so {9, true} ends as {1,
    // false} with index 0.
    Source s = row.stored;
    EXPECT_EQ(publishing::SelectSource(list, &s), row.index) << row.stored.code;
    EXPECT_EQ(s, row.after) << row.stored.code;
  }
  Source s{3, true};
  // An empty list has no first entry to fall back on, so the answer is -1 and a caller must not
  // use it as an index.
  EXPECT_EQ(publishing::SelectSource({}, &s), -1);
}

// A tray no longer installed: the bin source that names it takes the default tray's code, its
// mark kept; the cover's only while a cover is on, the backing sheets' only while
// transparencies are on, the inserts' always; a code no tray has stays.
TEST(PublishingSources, ASourceOfATrayNoLongerInstalledTakesTheDefaultTray) {
  // Code 258 appears twice, first not installed and then installed. The later entry decides, so a
  // search that stopped at the first match would replace it wrongly.
  const std::vector<publishing::Bin> bins = {{7, 0, 0, true}, {257, 0, 0, true}, {258, 0, 0, false}, {258, 0, 0, true}, {259, 0, 0, false}};
  struct Row {
    const char* name;
    bool coverOn, ohpOn;
    uint16_t cover, inserts, ohp;     // the bin words stored
    uint16_t coverAfter, insertsAfter, ohpAfter;
  } rows[] = {
      {"trays installed", true, true, 257 << 1 | 1, 257 << 1, 257 << 1 | 1, 257 << 1 | 1, 257 << 1, 257 << 1 | 1},
      {"the last entry of a code decides", true, true, 258 << 1 | 1, 258 << 1, 258 << 1, 258 << 1 | 1, 258 << 1, 258 << 1},
      {"groups on", true, true, 259 << 1 | 1, 259 << 1, 259 << 1 | 1, 257 << 1 | 1, 257 << 1, 257 << 1 | 1},
      {"groups off: the inserts' alone", false, false, 259 << 1 | 1, 259 << 1 | 1, 259 << 1 | 1, 259 << 1 | 1, 257 << 1 | 1,
       259 << 1 | 1},
      {"a code no tray has", true, true, 300 << 1 | 1, 300 << 1, 300 << 1 | 1, 300 << 1 | 1, 300 << 1, 300 << 1 | 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DriverSettingsFields s{};
    s.CoverFlags = row.coverOn ? SB::CoverOn.mask : 0;
    s.OhpInsertFlags = row.ohpOn ? SB::OhpInsertOn.mask : 0;
    // The words are stored as code and mark together, so 259 << 1 | 1 is 519 and becomes 515 for
    // tray 257. An unmarked word, 518, becomes 514: the mark is neither set nor lost by the
    // replacement.
    s.CoverBinSource = row.cover;
    s.PageInsertBinSource = row.inserts;
    s.OhpInsertBinSource = row.ohp;
    publishing::ReplaceUninstalledTrays(bins, 257, &s);
    EXPECT_EQ(s.CoverBinSource, row.coverAfter);
    EXPECT_EQ(s.PageInsertBinSource, row.insertsAfter);
    EXPECT_EQ(s.OhpInsertBinSource, row.ohpAfter);
  }
}

}  // namespace

namespace {

// A media-type source word: the code above its chosen mark.
uint16_t Media16(uint16_t code, uint32_t shift) { return static_cast<uint16_t>((code << shift) | (1u << (shift - 1))); }

// Printer defaults with all groups off, a front cover as the kind and media type 1 marked for each
// group. No page is stored, no side is ticked and duplex is off.
DriverSettingsFields Defaults() {
  DriverSettingsFields d{};
  d.CoverFlags = 0x2;
  d.CoverMediaSource = Media16(1, SB::CoverMediaTypeShift);
  d.PageInsertMediaSource = Media16(1, SB::InsertMediaTypeShift);
  d.OhpInsertMediaSource = Media16(1, SB::OhpMediaTypeShift);
  return d;
}

// A difference counts only where it can have an effect. The cover's kind matters while the cover
// is on, the front cover's back while duplex is on, the transparencies while the media suits them,
// and the sources while they are not fixed. Source codes count even without their mark, but a
// changed mark or the inserts' bit 0 alone does not.
TEST(PublishingDefaults, WhatTellsTheGroupsFromThePrintersDefaults) {
  using Change = void (*)(DriverSettingsFields*);
  struct Row {
    const char* name;
    Change change;
    bool duplex, sourcesFixed, transparencyMedia;
    bool same;
  } rows[] = {
      {"nothing changed", [](DriverSettingsFields*) {}, false, false, true, true},
      {"cover on", [](DriverSettingsFields* s) { s->CoverFlags |= 1; }, false, false, true, false},
      {"the kind of a cover off", [](DriverSettingsFields* s) { s->CoverFlags = 0x4; }, false, false, true, true},
      {"the kind of a cover on", [](DriverSettingsFields* s) { s->CoverFlags = 0x5; }, false, false, true, false},
      {"the front cover's back, one-sided", [](DriverSettingsFields* s) { s->CoverOptions = SB::FrontCoverPrintBack.mask; }, false, false, true, true},
      {"the front cover's back, duplex", [](DriverSettingsFields* s) { s->CoverOptions = SB::FrontCoverPrintBack.mask; }, true, false, true, false},
      {"the back cover's front", [](DriverSettingsFields* s) { s->CoverOptions = SB::BackCoverPrintFront.mask; }, false, false, true, false},
      {"the cover's tray", [](DriverSettingsFields* s) { s->CoverBinSource = (3 << 1); }, false, false, true, false},
      {"the cover's tray, sources fixed", [](DriverSettingsFields* s) { s->CoverBinSource = (3 << 1); }, false, true, true, true},
      {"the cover's mark alone", [](DriverSettingsFields* s) { s->CoverMediaSource &= static_cast<uint16_t>(~SB::CoverSourceByMediaType.mask); }, false, false, true, true},
      {"an insert page", [](DriverSettingsFields* s) { s->PageInsertPages[2] = 7; }, false, false, true, false},
      {"the inserts' media type", [](DriverSettingsFields* s) { s->PageInsertMediaSource = (5 << 2) | 2; }, false, false, true, false},
      {"the inserts' printed-back copy", [](DriverSettingsFields* s) { s->PageInsertMediaSource |= 1; }, false, false, true, true},
      {"transparencies on", [](DriverSettingsFields* s) { s->OhpInsertFlags = 1; }, false, false, true, false},
      {"transparencies on, plain media", [](DriverSettingsFields* s) { s->OhpInsertFlags = 1; }, false, false, false, true},
  };
  for (const Row& row : rows) {
    DriverSettingsFields d = Defaults(), s = Defaults();
    // Duplex is set in both records, so the row tests what duplex makes of the cover's side and
    // not a difference in duplex itself.
    if (row.duplex) d.DuplexFlags = s.DuplexFlags = 1;
    row.change(&s);
    EXPECT_EQ(publishing::SameAsDefaults(&s, &d, row.sourcesFixed, row.transparencyMedia), row.same) << row.name;
  }
  DriverSettingsFields s = Defaults();
  s.CoverFlags = 1;
  EXPECT_TRUE(publishing::SameAsDefaults(&s, nullptr, false, true)) << "without a default nothing differs";
}

// The two flags are whether the sources are fixed and whether the media suits transparencies. The
// result tells whether the reset switched duplex off, so here, with duplex off from the start, it
// is false.
TEST(PublishingDefaults, TheResetTakesTheGroupsFromTheDefaults) {
  DriverSettingsFields d = Defaults();
  d.CoverFlags = 0x5;
  d.CoverOptions = SB::FrontCoverPrintFront.mask | SB::BackCoverPrintBack.mask;
  d.CoverBinSource = (2 << 1) | 1;
  // Inserts on with the front printed, and page 4 in the first field. With page 9 in the last
  // word, the copy has to cover all the page words and not just the flags.
  d.PageInsertFlags = 0x3 | (4u << 3);
  d.PageInsertPages[2] = 9;
  d.OhpInsertFlags = 0x3;
  DriverSettingsFields s{};
  s.CoverMediaSource = (5 << 1) | 1;   // the chosen marks stay the current ones
  s.PageInsertMediaSource = (5 << 2) | 3;
  s.CoverOptions = SB::CoverInsidePrinted.mask;           // the cover's inside follows when the page is left
  EXPECT_FALSE(publishing::CopyDefaults(&d, false, true, &s));
  EXPECT_EQ(s.CoverFlags, 0x5u);
  EXPECT_EQ(s.CoverOptions, SB::FrontCoverPrintFront.mask | SB::BackCoverPrintBack.mask | SB::CoverInsidePrinted.mask);
  // The code comes from the defaults and the mark from the current record. The default word is 5,
  // tray 2 marked; the current bin word had no mark, so 4 is stored and the media type stays the
  // chosen kind.
  EXPECT_EQ(s.CoverBinSource, (2 << 1));
  EXPECT_EQ(s.CoverMediaSource, (1 << 1) | 1);
  // Both low bits are the current ones: the mark and the copy of the printed back. The default
  // word 6 and the current 23 give 7, which is code 1 with both bits kept.
  EXPECT_EQ(s.PageInsertMediaSource, (1 << 2) | 3);
  EXPECT_EQ(publishing::StoredInsertPages(&s), publishing::StoredInsertPages(&d));
  EXPECT_EQ(s.OhpInsertFlags, 0x3u);

  // Inserts switched on by the reset end a booklet; duplex and its edge follow the defaults.
  DriverSettingsFields b{};
  // Starts as a booklet with both low duplex bits set. The defaults bring inserts with page 3, and
  // a booklet leaves inserts unusable, so the two cannot stay on together.
  b.BookletFlags = 1;
  b.DuplexFlags = 0x3;
  b.DuplexBinding = 0xC005;
  DriverSettingsFields bd = Defaults();
  bd.PageInsertFlags = 1 | (3u << 3);
  bd.DuplexBinding = 0x0002;
  EXPECT_TRUE(publishing::CopyDefaults(&bd, false, true, &b)) << "the duplex went off";
  EXPECT_FALSE(ReadBit(&b, SB::BookletOn));
  EXPECT_EQ(b.DuplexFlags & 0x3, 0);
  // Only the low part of the binding word follows the defaults. 0xC005 with a default of 0x0002
  // gives 0xC002, the two top bits being kept from the current record.
  EXPECT_EQ(b.DuplexBinding, 0xC002);

  // Sources fixed and plain media: the sources and the transparencies stay.
  DriverSettingsFields f{};
  f.CoverBinSource = (3 << 1) | 1;
  // The same defaults as in the first part, now with sources fixed and unsuitable media. Tray 3
  // stays although the default names tray 2, and the transparencies stay off although the defaults
  // have them on.
  EXPECT_FALSE(publishing::CopyDefaults(&d, true, false, &f));
  EXPECT_EQ(f.CoverBinSource, (3 << 1) | 1);
  EXPECT_EQ(f.OhpInsertFlags, 0u);
}

}  // namespace
