// The Poster tab's rules: the size list's texts, the page list's checks and what leaving the
// page writes into the record, the driver settings and the DEVMODE.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "record/PosterBlock.h"
#include "rules/PosterTabRules.h"

namespace pb = posterblock;
namespace pt = postertab;

namespace {

// The argument is the number of sheets along each side, and both measures are multiplied by it:
// for 3, 3 x 8.50 = 25.50 and 3 x 11.00 = 33.00, shown with two decimals.
TEST(PosterTabRules, TheSizeListRunsFromOneSheetToFiveByFive) {
  EXPECT_EQ(pt::SizeItemText(1), "1 x 1 (8.50 x 11.00 in.)");
  EXPECT_EQ(pt::SizeItemText(3), "3 x 3 (25.50 x 33.00 in.)");
  EXPECT_EQ(pt::SizeItemText(5), "5 x 5 (42.50 x 55.00 in.)");
}

// The two checks differ on purpose-made input: the first looks at text as it is typed and accepts
// an empty list, while the second refuses an empty one but takes a leading blank that the first
// would not.
TEST(PosterTabRules, PageListsAreCheckedWhileTypingAndWhenThePageIsLeft) {
  EXPECT_TRUE(pt::IsPageListText(""));
  EXPECT_TRUE(pt::IsPageListText("1,3,5-12"));
  EXPECT_FALSE(pt::IsPageListText("1 3"));
  EXPECT_FALSE(pt::IsPageListText("a"));
  struct Row {
    const char* list;
    pt::ListCheck check;
  };
  using C = pt::ListCheck;
  // An open end as in "5-" is valid. A range running backwards names no tile, and one part out of
  // range is enough to refuse the list, as "1,12-15" shows although tile 1 exists.
  const Row rows[] = {
      {"1,3,5-12", C::kValid}, {"5-", C::kValid},       {"5-5", C::kValid},   {" 4", C::kValid},
      {"2 x", C::kValid},  // cut at its first blank
      {"", C::kMalformed},     {",1", C::kMalformed},   {"1,", C::kMalformed}, {"1,,2", C::kMalformed},
      {"-5", C::kMalformed},   {"1-2-3", C::kMalformed}, {"x", C::kMalformed},
      {"9-5", C::kNamesNoTile}, {"0", C::kNamesNoTile}, {"10", C::kNamesNoTile}, {"1,12-15", C::kNamesNoTile},
  };
  // Nine tiles, as on a 3 x 3 poster, so 0 and 10 lie just outside either end. The quotes keep the
  // empty list visible in a failure message.
  for (const Row& row : rows) EXPECT_EQ(pt::CheckPageList(row.list, 9), row.check) << '"' << row.list << '"';
}

// Holds the three things LeavePage writes to, all zeroed at first. The vectors are sized with
// parentheses because braces would ask for a single element of that value.
struct Written {
  std::vector<uint8_t> record = std::vector<uint8_t>(pb::kSize);
  std::vector<uint8_t> settings = std::vector<uint8_t>(sizeof(DriverSettingsFields));
  DEVMODEW devmode{};
};

// Sets N-up, duplex, scaling and cover to values that a poster has to change, so that a setting
// LeavePage fails to touch shows up in the test.
Written Start() {
  Written w;
  const posterrecord::Block fresh = posterrecord::DefaultRecord();
  std::memcpy(w.record.data(), fresh.data(), fresh.size());
  void* s = w.settings.data();
  WriteField(s, SETTINGS_FIELD(NupPages), uint16_t{4});
  // Sets the five low bits, so the test can see some flags cleared while the field as a whole
  // stays nonzero.
  WriteField(s, SETTINGS_FIELD(NupFlags), 0x1Fu);
  WriteBit(s, SettingsBit::DuplexOn, true);
  // The high bits must survive: leaving the page with a poster turns 0xC005 into 0xC002.
  WriteField(s, SETTINGS_FIELD(DuplexBinding), uint16_t{0xC005});
  WriteField(s, SETTINGS_FIELD(ScalingPercent), uint16_t{50});
  // The cast takes its type from the field itself, so the write fits whatever width the field has.
  WriteField(s, SETTINGS_FIELD(PaperSizeIndex), static_cast<decltype(ReadField(s, SETTINGS_FIELD(PaperSizeIndex)))>(7));
  WriteBit(s, SettingsBit::CoverOn, true);
  WriteBit(s, SettingsBit::CoverFrontOnly, true);
  w.devmode.dmDuplex = DMDUP_VERTICAL;
  return w;
}

TEST(PosterTabRules, LeavingThePageWritesThePosterAndItsFlag) {
  // A 3 x 3 poster of the listed tiles with the proof sheet.
  Written w = Start();
  pt::ListCheck why = pt::ListCheck::kValid;
  ASSERT_TRUE(pt::LeavePage({0x30003, pb::kPosterAndProof, pb::kListedTiles, "1,5-"}, w.record.data(),
                            w.settings.data(), &w.devmode, &why));
  const uint8_t* r = w.record.data();
  EXPECT_EQ(ReadField(r, pb::Layout), 0x30003u);
  EXPECT_EQ(ReadField(r, pb::TileCount), 9u);
  EXPECT_EQ(ReadField(r, pb::PrintFormat), pb::kPosterAndProof);
  EXPECT_EQ(ReadField(r, pb::PrintRange), pb::kListedTiles);
  // The open range is stored as typed, not expanded to "1,5-9".
  EXPECT_STREQ(reinterpret_cast<const char*>(FieldBytes(r, pb::PageList)), "1,5-");
  // This pointer is used again after the second LeavePage call. That call gets only raw pointers,
  // so it cannot move the vector's buffer.
  const void* s = w.settings.data();
  EXPECT_TRUE(ReadField(s, SettingsBit::PosterOn.field) & SettingsBit::PosterOn.mask) << "the poster prints";
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(NupPages)), 1u);
  for (const auto bit : {SettingsBit::NupBorders, SettingsBit::NupFlag1, SettingsBit::NupFlag2, SettingsBit::CellsTurned})
    EXPECT_FALSE(ReadBit(s, bit));
  EXPECT_TRUE(ReadField(s, SETTINGS_FIELD(NupFlags)) != 0) << "the N-up flags above them stay";
  // Start() leaves the order and the spacing at zero, so 12 and 30 can only come from LeavePage.
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(NupOrder)), 12u);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(CellSpacing)), 30u);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(ScalingPercent)), 100u);
  // Start() writes 7 to the paper size index alone, so finding it here shows that it was copied to
  // the print size.
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PrintSizeIndex)), 7u);
  EXPECT_FALSE(ReadBit(s, SettingsBit::DuplexOn));
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(DuplexBinding)), 0xC002u);
  EXPECT_FALSE(ReadBit(s, SettingsBit::CoverOn));
  EXPECT_TRUE(ReadBit(s, SettingsBit::CoverFrontOnly)) << "the cover's other settings stay";
  // The duplex choice is kept in the DEVMODE's public part as well as in the settings, and both
  // have to be turned off.
  EXPECT_EQ(w.devmode.dmDuplex, DMDUP_SIMPLEX);

  // One sheet again: the record and the flag, and the other settings left as they are.
  ASSERT_TRUE(pt::LeavePage({0x10001, 0, 0, ""}, w.record.data(), w.settings.data(), &w.devmode, &why));
  // The same record is used again, so these values replace the 3 x 3 layout and the 9 tiles of the
  // first call.
  EXPECT_EQ(ReadField(w.record.data(), pb::Layout), pb::kOneByOne);
  EXPECT_EQ(ReadField(w.record.data(), pb::TileCount), 1u);
  EXPECT_FALSE(ReadField(s, SettingsBit::PosterOn.field) & SettingsBit::PosterOn.mask);

  // A list that names no tile keeps the page and writes nothing; on one sheet it is not read.
  Written bad = Start();
  // A 2 x 2 poster has four tiles, so "5" lies one past the end.
  EXPECT_FALSE(pt::LeavePage({0x20002, 0, pb::kListedTiles, "5"}, bad.record.data(), bad.settings.data(),
                             &bad.devmode, &why));
  EXPECT_EQ(why, pt::ListCheck::kNamesNoTile);
  // The layout and the 4 N-up pages are still those of Start(), so the list is checked before
  // anything is written.
  EXPECT_EQ(ReadField(bad.record.data(), pb::Layout), pb::kOneByOne);
  EXPECT_EQ(ReadField(bad.settings.data(), SETTINGS_FIELD(NupPages)), 4u);
  // "0" would be refused for a poster of several sheets, but passes here even with the listed
  // tiles chosen.
  EXPECT_TRUE(pt::LeavePage({0x10001, 0, pb::kListedTiles, "0"}, bad.record.data(), bad.settings.data(),
                            &bad.devmode, &why));
}

}  // namespace
