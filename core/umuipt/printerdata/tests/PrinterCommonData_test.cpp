// Item lists over small model chains: the part masks as tables, the model kinds, the media
// count rule, option-state fallbacks, offered papers, finisher codes, failed lists and the
// answers without printer data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterCommonDataFields.h"

namespace {

using modelfix::Rec;
namespace M = modelrec::Model;
using modelrec::kCatFinisher;
using modelrec::kCatOption;
using modelrec::kCatOptionState;
// The last byte of a finisher record: set to see that lists copy whole records.
constexpr TypedField<uint8_t> kFinisherLastByte{modelrec::Finisher::kSize - 1};

// The setup data and the DEVMODE's driver settings come from the test.
class ListPrinterData : public CPrinterData {
 public:
  DriverSettingsRecord* GetDriverSettings() override { return settings; }
  // Null until a test assigns setup, which is how the cases without setup data are made. The
  // pointer is borrowed from the test.
  SetupData* GetSetupData() override { return setup; }
  DriverSettingsRecord* settings = nullptr;
  SetupData* setup = nullptr;
};

// Turns the records into a model file in memory and loads it without any printer being installed.
// The buffer is destroyed on return while the tests go on reading records, so this helper depends
// on LoadModelImage keeping its own copy of the bytes.
std::unique_ptr<ListPrinterData> Loaded(std::initializer_list<Rec> records) {
  auto pd = std::make_unique<ListPrinterData>();
  std::vector<BYTE> file = modelfix::File(modelfix::Chain(records));
  pd->LoadModelImage(file.data(), static_cast<uint32_t>(file.size()));
  return pd;
}

// A model record of kind k and sub-kind s: sub-kinds above 15 are given at 250 (flags C
// bit 30), smaller ones in flags B.
Rec KindModel(uint32_t k, uint32_t s, uint32_t flagsC = 0, uint8_t flagsD = 0) {
  // In flags B the kind starts at bit 5 and the sub-kind at bit 9, four bits each. (2, 13) gives
  // 0x40 | 0x1A00 = 0x1A40. (2, 39) leaves only 0x40 there and puts 39 into the separate field,
  // with the flags C bit telling the reader to look there.
  Rec model = modelfix::Model({0});
  // 15 is the largest value four bits hold; 16 << 9 would set bit 13, outside the sub-kind, which
  // would then read as 0.
  if (s > 15) {
    model.set(M::FlagsB, k << 5).set(M::FlagsC, flagsC | modelrec::ModelBit::SubKindAt250).set(M::SubKind, static_cast<uint16_t>(s));
  } else {
    model.set(M::FlagsB, (k << 5) | (s << 9)).set(M::FlagsC, flagsC);
  }
  return model.set(M::FlagsD, flagsD);
}

// The defaults keep the tables short: {13} is an installed option with state 0, {13, 0} is one
// that is not installed, and {13, 0, 2} is not installed but has state 2.
struct Opt {
  uint16_t code;
  uint8_t installed = 1;
  uint16_t state = 0;
};

// Option items over records made from the codes; the records live as long as the object.
struct Options {
  // The items point into these records. A copy of the whole object would still point into the
  // records of the original, so it is built in place and used through the one variable.
  std::vector<Rec> records;
  std::vector<OptionItem> items;
  explicit Options(const std::vector<Opt>& opts) {
    for (size_t i = 0; i < opts.size(); ++i) records.push_back(Rec(kCatOption, static_cast<uint16_t>(i), modelrec::Option::kSize).set(modelrec::Option::Code, opts[i].code));
    // A second loop, because growing the records vector may move its elements; pointers are taken
    // only once the last record is in.
    for (size_t i = 0; i < opts.size(); ++i)
      items.push_back({reinterpret_cast<const ModelCapabilityRecord*>(records[i].bytes.data()), opts[i].installed,
                       opts[i].state});
  }
};

struct Bin {
  uint16_t value;
  uint8_t installed = 1;
};

// Built like Options: all records first, then the items that point to them. The value goes into
// the record, the installed state into the item's flag, which is what the bin mask looks at.
struct Bins {
  std::vector<Rec> records;
  std::vector<InstallItem> items;
  explicit Bins(const std::vector<Bin>& bins) {
    for (size_t i = 0; i < bins.size(); ++i) records.push_back(modelfix::InputBin(static_cast<uint16_t>(i), 1, bins[i].value));
    for (size_t i = 0; i < bins.size(); ++i)
      items.push_back({reinterpret_cast<const ModelCapabilityRecord*>(records[i].bytes.data()), bins[i].installed});
  }
};

// The first two rows differ only in flags C bit 30, so the same record gives sub-kind 13 or 39.
// The all-ones row shows that both values are cut to four bits and that higher flag bits do not
// leak in.
TEST(PrinterCommonData, ModelKinds) {
  struct Case {
    uint32_t flagsB, flagsC;
    uint16_t at250;
    uint32_t kind, subKind;
  };
  const Case cases[] = {
      {(2u << 5) | (13u << 9), 0, 39, 2, 13},        // flags C bit 30 clear: sub-kind from flags B
      {(2u << 5) | (13u << 9), 1u << 30, 39, 2, 39}, // bit 30 set: sub-kind at 250
      {0xFFFFFFFFu, 0, 0, 15, 15},
  };
  for (const Case& c : cases) {
    auto pd = Loaded({modelfix::Model({0}).set(M::FlagsB, c.flagsB).set(M::FlagsC, c.flagsC).set(M::SubKind, c.at250)});
    CPrinterCommonData common(pd.get());
    uint32_t kind = 99, subKind = 99;
    EXPECT_TRUE(common.GetModelKinds(&kind, &subKind));
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(subKind, c.subKind);
  }
  CPrinterCommonData empty;
  // 99 is not a value the calls could give for the records above, so finding it again proves that
  // the failed call wrote nothing.
  uint32_t kind = 99, subKind = 99;
  EXPECT_FALSE(empty.GetModelKinds(&kind, &subKind));
  EXPECT_EQ(kind, 99u) << "untouched without a model record";
}

// The mask is built up in item order from a start value that depends on the model kinds, and the
// class comes from a separate call over the same items. A row therefore fixes both results for one
// model and one option list.
TEST(PrinterCommonData, OptionMaskAndClass) {
  struct Case {
    uint32_t k, s;
    std::vector<Opt> options;
    // Mode 0 goes by the installed flag and mode 1 by the item's state. The class has no mode and
    // goes by the installed flag: {13, 1, 0} in mode 1 gives mask 0 but class 3, and {13, 0, 2}
    // gives mask 0x100000 but class 0.
    int mode;
    uint32_t mask;
    int16_t optionClass;
  };
  // Kinds (2, 39) show how the start value behaves. Code 25 adds 0x300000 to the starting 0x80000
  // and gives 0x380000, while code 13 drops the start and gives 0x120000. Order matters as well:
  // {21}, {31} and {31}, {21} both give 0x1000000 | 0x8000000 = 0x9000000, but their classes are 1
  // and 2.
  const Case cases[] = {
      {2, 16, {}, 0, 0, 0},                       // no items: 0 whatever the start
      {2, 16, {{1}}, 0, 0x80000, 0},              // starting masks
      {1, 18, {{1}}, 0, 0x80000, 0},
      {2, 44, {{1}}, 0, 0x80000, 0},
      {1, 16, {{1}}, 0, 0, 0},
      {2, 39, {{13}}, 0, 0x120000, 3},            // 0x80000 replaced
      {2, 42, {{24}}, 0, 0x120000, 3},
      {0, 0, {{13}}, 0, 0x100000, 3},
      {1, 39, {{13}}, 0, 0x100000, 3},            // sub-kind conditions hold for kind 2 only
      {0, 0, {{2}, {9}, {10}}, 0, 0x200000, 0},
      {2, 19, {{5}}, 0, 0x20000, 0},
      {2, 30, {{5}}, 0, 0x20000, 0},
      {1, 19, {{5}}, 0, 0x10000, 0},
      {0, 0, {{7}, {8}, {12}, {15}, {19}, {29}, {30}, {32}, {36}}, 0, 0xD10778, 0},
      {0, 0, {{11}, {14}}, 0, 0x500000, 0},
      {2, 30, {{21}}, 0, 0x100000, 2},
      {0, 0, {{21}}, 0, 0x1000000, 2},
      {2, 16, {{25}}, 0, 0x300000, 0},            // 0x80000 cleared for (2, 16) and (1, 18)
      {1, 18, {{26}}, 0, 0x100000, 0},
      {2, 39, {{25}}, 0, 0x380000, 0},
      {0, 0, {{2}, {27}}, 0, 0x800000, 0},        // 27 clears what 2 set ...
      {0, 0, {{27}, {2}}, 0, 0xA00000, 0},        // ... but not what comes after it
      {2, 22, {{28}}, 0, 0x200000, 0},
      {1, 41, {{28}}, 0, 0x200000, 0},
      {1, 22, {{28}}, 0, 0x400000, 0},
      {0, 0, {{28}}, 0, 0x400000, 0},
      {2, 37, {{31}}, 0, 0x1020000, 1},
      {2, 51, {{42}}, 0, 0x1020000, 3},
      {2, 43, {{35}}, 0, 0x8020000, 3},
      {2, 39, {{31}}, 0, 0x80A0000, 1},
      {0, 0, {{42}}, 0, 0x8000000, 3},
      {0, 0, {{21}, {31}}, 0, 0x9000000, 1},      // the last classified option wins
      {0, 0, {{31}, {21}}, 0, 0x9000000, 2},
      {0, 0, {{21}, {13, 0}}, 0, 0x1000000, 2},   // not installed: neither counted nor classed
      {0, 0, {{13, 1, 0}}, 1, 0, 3},              // mode 1 counts states 2 and 5 only
      {0, 0, {{13, 0, 2}}, 1, 0x100000, 0},
      {0, 0, {{8, 0, 5}, {13, 0, 1}}, 1, 0x800000, 0},
      {0, 0, {{3}, {99}}, 0, 0, 0},               // codes without a part
  };
  for (const Case& c : cases) {
    auto pd = Loaded({KindModel(c.k, c.s)});
    CPrinterCommonData common(pd.get());
    Options options(c.options);
    const int count = static_cast<int>(options.items.size());
    SCOPED_TRACE("kinds " + std::to_string(c.k) + "," + std::to_string(c.s) + ", first code " +
                 (c.options.empty() ? std::string("-") : std::to_string(c.options[0].code)));
    // For the row without options, data() may be a null pointer; the count of 0 goes with it.
    EXPECT_EQ(common.ComputeOptionFeatureMask(options.items.data(), count, c.mode), c.mask);
    EXPECT_EQ(common.ClassifyInstalledOptions(options.items.data(), count), c.optionClass);
  }
}

// The kinds and both flag words matter because part of the mask comes from the model itself and
// not from a bin.
TEST(PrinterCommonData, BinMask) {
  struct Case {
    uint32_t k, s, flagsC;
    uint8_t flagsD;
    // The mask handed in, in real use the option mask. Bins can test its bits and clear them as
    // well as add to them, so the result is not simply start | parts.
    uint32_t start;
    std::vector<Bin> bins;
    uint32_t mask;
  };
  // Bin 266 shows the dependence on the start value: from 0x100000 it gives 0x100000 | 0x1000000 |
  // 0x2 = 0x1100002, from 4 it clears the 4 and leaves 2, and when not installed it leaves the 4
  // alone. With no bins at all even the start value is dropped, so 5 becomes 0.
  const Case cases[] = {
      {0, 0, 0, 0, 5, {}, 0},                                   // no items: 0
      {0, 0, 0, 0, 0x100000, {{266}}, 0x1100002},               // 266 after 0x100000
      {0, 0, 0, 0, 4, {{266}}, 2},
      {0, 0, 0, 0, 4, {{266, 0}}, 4},                           // not installed
      {2, 37, 0, 0, 0x100, {{2}}, 0x2400006},                   // then kind 2, sub-kind 37
      {0, 0, 0, 0, 0, {{2}}, 4},
      {2, 38, 0, 0, 0, {{3}}, 0x2400100},
      {0, 0, 0, 0, 0, {{3}}, 2},
      {1, 0, 0, 0, 0, {{4}}, 0x800},
      {0, 0, 0, 0, 0, {{4}}, 0x1000},
      {0, 0, 0, 0, 0, {{5}, {14}, {259}, {260}, {261}, {267}, {268}, {271}, {275}}, 0x1673},
      {2, 13, 0, 0, 0, {{11}}, 0x200},
      {2, 13, 0, 0, 0, {{262}}, 0x200},
      {1, 13, 0, 0, 0, {{263}}, 0x100},
      {1, 18, 0, 0, 7, {{257}}, 1},                             // clears 6
      {2, 16, 0, 0, 7, {{257}}, 0x801},
      {2, 39, 0, 0x2, 0, {{257}}, 0x4000000},                   // no part; flags D bit 1
      {0, 0, 0, 0, 0, {{257}}, 8},
      {1, 18, 0, 0, 0x100004, {{258}}, 0x1100002},              // as 266
      {0, 0, 0, 0, 0, {{258}}, 0x10},
      {0, 0, 0, 0, 0, {{264}}, 4},
      {0, 0, 0, 0, 0, {{269}}, 4},
      {0, 0, 0, 0, 6, {{265}}, 0},
      {0, 0, 0, 0, 0, {{270}, {273}}, 8},
      {0, 0, 0x4, 0, 0, {{7}}, 1},                              // flags C bit 2
      {2, 17, 0, 0, 0, {{7}}, 0x4000000},
      {2, 36, 0, 0, 0, {{7}}, 0x4000000},
      {2, 23, 0, 0, 0, {{7}}, 0x2000000},
      {2, 29, 0, 0x2, 0, {{7}}, 0x4000000},
      {2, 29, 0, 0, 0, {{7}}, 0x2000000},
      {2, 51, 0, 0, 0, {{7}}, 0x2400000},
      {1, 29, 0, 0, 0, {{7}}, 0},
  };
  for (const Case& c : cases) {
    auto pd = Loaded({KindModel(c.k, c.s, c.flagsC, c.flagsD)});
    CPrinterCommonData common(pd.get());
    Bins bins(c.bins);
    SCOPED_TRACE("kinds " + std::to_string(c.k) + "," + std::to_string(c.s) + ", first bin " +
                 (c.bins.empty() ? std::string("-") : std::to_string(c.bins[0].value)));
    EXPECT_EQ(common.ComputeBinFeatureMask(bins.items.data(), static_cast<int>(bins.items.size()), c.start), c.mask);
  }
}

// Covers three outcomes that are easy to mix up: a model that offers no media types succeeds with
// an empty list, a reduced count gives the first records only, and a count reduced to 0 on a model
// that does offer them is a failure.
TEST(PrinterCommonData, MediaTypesFollowTheCount) {
  using namespace modelfix;
  auto none = Loaded({Model({0}), Media(0, 1, 257)});
  CPrinterCommonData withoutMedia(none.get());
  // A non-null start value, never dereferenced, so that the nullptr check below proves that the
  // call cleared the pointer.
  MediaTypeCopy* list = reinterpret_cast<MediaTypeCopy*>(1);
  int count = -1;
  EXPECT_TRUE(withoutMedia.GetMediaTypes(&list, &count)) << "flags A bit 3 clear";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, nullptr);

  // Twelve records, so that taking eight away leaves a list that is neither empty nor complete.
  // The last one also carries a staple value, used further down to check the bytes behind the
  // media value.
  auto pd = Loaded({Model({0}).set(M::FlagsA, modelrec::ModelBit::MediaTypesOffered), Media(0, 1, 300), Media(1, 1, 301), Media(2, 1, 302), Media(3, 1, 303),
                    Media(4, 1, 304), Media(5, 1, 305), Media(6, 1, 306), Media(7, 1, 307), Media(8, 1, 308),
                    Media(9, 1, 309), Media(10, 1, 310), Media(11, 1, 311).set(modelrec::MediaType::StapleAllowed, 1)});
  SetupData setup{};
  WriteField(&setup, SetupField::UiFlags, SetupUiFlag::FewerMediaTypes);
  pd->setup = &setup;
  CPrinterCommonData common(pd.get());
  ASSERT_TRUE(common.GetMediaTypes(&list, &count));
  // 12 - 8 = 4, and the value 303 in the last place shows that the first four records are kept.
  ASSERT_EQ(count, 4);
  EXPECT_EQ(ReadField(list[3].bytes, modelrec::MediaType::Value), 303);

  // Same object, flag cleared: the cached four-item list no longer fits the count of 12. The old
  // list pointer is not to be used after the next call.
  WriteField(&setup, SetupField::UiFlags, 0);
  ASSERT_TRUE(common.GetMediaTypes(&list, &count));
  ASSERT_EQ(count, 12) << "a grown count rebuilds the list";
  EXPECT_EQ(ReadField(list[11].bytes, modelrec::MediaType::StapleAllowed), 1) << "whole record copied";
  EXPECT_EQ(ReadField(list[11].bytes, modelrec::Head::Tag), kModelRecordTag);
  EXPECT_EQ(common.CountMediaTypes(), 12);

  // Two records less eight would be -6. The setup data is shared with the printer above, where the
  // flag was cleared, so it has to be set again before counting.
  auto few = Loaded({Model({0}).set(M::FlagsA, modelrec::ModelBit::MediaTypesOffered), Media(0, 1, 300), Media(1, 1, 301)});
  few->setup = &setup;
  WriteField(&setup, SetupField::UiFlags, SetupUiFlag::FewerMediaTypes);
  CPrinterCommonData fewer(few.get());
  EXPECT_EQ(fewer.CountMediaTypes(), 0) << "never below 0";
  EXPECT_FALSE(fewer.GetMediaTypes(&list, &count));
}

TEST(PrinterCommonData, InstallFlagsFromOptionStates) {
  using namespace modelfix;
  // The two masks of a state hold one bit per list item, input bins first, then output bins. Key 0
  // has input mask 0x3, which marks items 0 and 1 and leaves item 2 clear; key 2 marks all of
  // them.
  auto pd = Loaded({Model({0}), InputBin(0, 1, 7), InputBin(1, 1, 4), InputBin(2, 1, 257),
                    State(0, 0, 0x3, 0x1), State(1, 2, 0xFFFFFFFF, 0x2)});
  CPrinterCommonData common(pd.get());
  InstallItem* bins = nullptr;
  int count = 0;
  ASSERT_TRUE(common.GetInputBins(&bins, &count));
  ASSERT_EQ(count, 3);

  struct Case {
    uint32_t key;
    std::vector<int> flags;
  };
  for (const Case& c : {Case{2, {1, 1, 1}}, Case{0, {1, 1, 0}}, Case{7, {1, 1, 0}} /* missing: item 0 */}) {
    // A guard item past the count: a mask longer than the items never reaches it.
    std::vector<InstallItem> items(bins, bins + count);
    items.push_back({nullptr, 7});
    // Works on the copy, so the list owned by common keeps its flags and the next key starts from
    // the same values.
    ASSERT_TRUE(common.SetMediaSourceInstallFlag(items.data(), count, c.key));
    EXPECT_EQ((std::vector<int>{items[0].flag, items[1].flag, items[2].flag}), c.flags) << "key " << c.key;
    EXPECT_EQ(items[3].flag, 7);
  }
  // Both flags start at 1, so output mask 0x2 has to clear item 0 as well as leave item 1 set;
  // starting from 0 would not show the clearing.
  std::vector<InstallItem> out(2, InstallItem{nullptr, 1});
  ASSERT_TRUE(common.SetOutputBinInstallFlags(out.data(), 2, 2));
  EXPECT_EQ(out[0].flag, 0);
  EXPECT_EQ(out[1].flag, 1);
  // An empty list and a null list are refused, unlike the case without state records below, which
  // succeeds.
  EXPECT_FALSE(common.SetMediaSourceInstallFlag(bins, 0, 0));
  EXPECT_FALSE(common.SetOutputBinInstallFlags(nullptr, 2, 0));

  // No option-state records: every flag cleared.
  auto bare = Loaded({Model({0}), InputBin(0, 1, 7), InputBin(1, 1, 4)});
  CPrinterCommonData noStates(bare.get());
  std::vector<InstallItem> items(2, InstallItem{nullptr, 1});
  EXPECT_TRUE(noStates.SetMediaSourceInstallFlag(items.data(), 2, 0));
  EXPECT_EQ(items[0].flag + items[1].flag, 0);
  EXPECT_EQ(noStates.FindOptionState(0), nullptr);
  EXPECT_EQ(noStates.FindCurrentOptionState(), nullptr) << "no setup data";
}

// The list is built once, and later calls refresh only the installed flags. Callers may therefore
// keep their own states in the items between calls.
TEST(PrinterCommonData, OptionFlagsFollowTheSetupData) {
  using namespace modelfix;
  auto pd = Loaded({Model({0}), Option(0, 13), Option(1, 21), Option(2, 31)});
  CPrinterCommonData common(pd.get());
  OptionItem* items = nullptr;
  int count = 0;
  ASSERT_TRUE(common.GetInstalledOptionItems(&items, &count));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(items[0].installed + items[1].installed + items[2].installed, 0) << "no setup data";

  SetupData setup{};
  // 0x6 has bits 1 and 2 set, which installs codes 21 and 31 and leaves code 13 out.
  WriteField(&setup, SetupField::InstalledOptions, 0x6);
  pd->setup = &setup;
  items[1].state = 5;
  OptionItem* again = nullptr;
  ASSERT_TRUE(common.GetInstalledOptionItems(&again, &count));
  EXPECT_EQ(again, items) << "the same list, flags set again";
  EXPECT_EQ((std::vector<int>{again[0].installed, again[1].installed, again[2].installed}), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(again[1].state, 5) << "states are the callers'";
  // Codes 21 and 31 are both installed and both have a class, 2 and 1; the later item decides, so
  // the answer is 1.
  EXPECT_EQ(common.ClassifyInstalledOptions(again, count), 1);
}

TEST(PrinterCommonData, OfferedPapersAndFinisherCodes) {
  using namespace modelfix;
  // Papers 8 and 12 depend on the model's large-paper bit, 266 is offered in none of the cases
  // below, and 9 is offered in all of them.
  auto papers = [](uint32_t flagsB) {
    return Loaded({Model({0}).set(M::FlagsB, flagsB), Paper(0, 1, 8, 2970, 4200), Paper(1, 1, 12, 2570, 3640),
                   Paper(2, 1, 266, 1000, 1000), Paper(3, 1, 9, 2100, 2970)});
  };
  DriverSettingsRecord barred{};
  WriteField(&barred, SETTINGS_FIELD(PolicyFlags), SettingsBit::PaperForced);
  struct Case {
    uint32_t flagsB;
    DriverSettingsRecord* settings;
    std::vector<int> offered;
  };
  // The third case has the same model bit as the second, so only the driver settings can turn the
  // large papers off again. All four papers stay in the list in any case; just the flags differ.
  for (const Case& c : {Case{0, nullptr, {0, 0, 0, 1}}, Case{modelrec::ModelBit::LargePapers, nullptr, {1, 1, 0, 1}},
                        Case{modelrec::ModelBit::LargePapers, &barred, {0, 0, 0, 1}}}) {
    auto pd = papers(c.flagsB);
    pd->settings = c.settings;
    CPrinterCommonData common(pd.get());
    InstallItem* items = nullptr;
    int count = 0;
    ASSERT_TRUE(common.GetPaperSizes(&items, &count));
    std::vector<int> offered;
    for (int i = 0; i < count; ++i) offered.push_back(items[i].flag);
    EXPECT_EQ(offered, c.offered) << "flags B " << c.flagsB << (c.settings ? " barred" : "");
  }

  SetupData setup{};
  // The override of 4 takes effect only when the setup data is there and flags C has bit 0x2; the
  // cases below take away one of the two in turn. It replaces the code 2 of item 1 and leaves the
  // 0 of item 0 as it is.
  WriteField(&setup, SetupField::FinisherOverride, 4);
  struct Finishers {
    uint32_t flagsC;
    SetupData* setup;
    std::vector<int> codes;
  };
  for (const Finishers& c : {Finishers{0x2, &setup, {0, 4}}, Finishers{0x2, nullptr, {0, 2}},
                             Finishers{0, &setup, {0, 2}}}) {
    namespace F = modelrec::Finisher;
    auto pd = Loaded({Model({0}).set(M::FlagsC, c.flagsC), Rec(kCatFinisher, 0, F::kSize),
                      Rec(kCatFinisher, 1, F::kSize).set(F::Code, 2).set(kFinisherLastByte, 1)});
    pd->setup = c.setup;
    CPrinterCommonData common(pd.get());
    FinisherCopy* items = nullptr;
    int count = 0;
    ASSERT_TRUE(common.GetFinishers(&items, &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ((std::vector<int>{ReadField(items[0].bytes, F::Code), ReadField(items[1].bytes, F::Code)}), c.codes);
    // Holds in the overridden case too: only the code in the copy changes, and the rest of the
    // record comes through.
    EXPECT_EQ(ReadField(items[1].bytes, kFinisherLastByte), 1) << "whole record copied";
  }
}

TEST(PrinterCommonData, FailedListsAreNotHandedOutLater) {
  using namespace modelfix;
  // Items 0 and 2: two input bins counted, item 1 missing.
  auto pd = Loaded({Model({0}), InputBin(0, 1, 7), InputBin(2, 1, 4), OutputBin(0, 1, 1)});
  CPrinterCommonData common(pd.get());
  InstallItem* items = reinterpret_cast<InstallItem*>(1);
  int count = -1;
  // Asked twice, because a half-built list kept from the first failure could be handed out as a
  // success on the second call.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(common.GetInputBins(&items, &count)) << "attempt " << attempt;
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0);
  }
  ASSERT_TRUE(common.GetOutputBins(&items, &count));
  InstallItem* first = items;
  ASSERT_TRUE(common.GetOutputBins(&items, &count));
  EXPECT_EQ(items, first) << "kept";
  // Clear drops the lists but not the counts, so the list can be built again on the next call. The
  // pointer in first must not be used from here on.
  common.Clear();
  EXPECT_EQ(common.CountOutputBins(), 1) << "counts stay";
  ASSERT_TRUE(common.GetOutputBins(&items, &count));
  EXPECT_EQ(count, 1);
  FinisherCopy* finishers = nullptr;
  EXPECT_FALSE(common.GetFinishers(&finishers, &count)) << "no finishers";
}

// Starts from an object without printer data, then attaches a printer and resets again, so the
// same object is seen in all three conditions.
TEST(PrinterCommonData, NothingAttached) {
  CPrinterCommonData common;
  InstallItem* items = nullptr;
  OptionItem* options = nullptr;
  MediaTypeCopy* media = nullptr;
  const ModelCapabilityRecord** extras = nullptr;
  const uint32_t* table = nullptr;
  int count = -1;
  EXPECT_FALSE(common.GetInputBins(&items, &count));
  EXPECT_FALSE(common.GetPaperSizes(&items, &count));
  EXPECT_FALSE(common.GetOutputBins(&items, &count));
  EXPECT_FALSE(common.GetMediaTypes(&media, &count));
  EXPECT_FALSE(common.GetInstalledOptionItems(&options, &count));
  EXPECT_FALSE(common.GetPaperSizeExtras(&extras, &count));
  EXPECT_FALSE(common.GetInputBins(nullptr, &count));
  EXPECT_FALSE(common.GetBinReassignTable(&table));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(common.CountInputBins() + common.CountPaperSizes() + common.CountMediaTypes() + common.CountOptions() +
                common.CountOutputBins() + common.CountFinishers() + common.CountPaperExtras(),
            0);
  EXPECT_EQ(common.FindOptionState(0), nullptr);
  EXPECT_EQ(common.FindDefaultResolution(0), nullptr);
  EXPECT_FALSE(common.HasOutputBin());

  // Without a model record the kinds are 0 and the model's own parts are left out.
  Bins bins(std::vector<Bin>{{4}, {258}});
  // The bins still add their own parts: 0x100000 from the start value, 0x1000 from bin 4 and 0x10
  // from bin 258.
  EXPECT_EQ(common.ComputeBinFeatureMask(bins.items.data(), 2, 0x100000), 0x101010u);
  Options opts(std::vector<Opt>{{5}});
  EXPECT_EQ(common.ComputeOptionFeatureMask(opts.items.data(), 1, 0), 0x10000u);

  auto pd = Loaded({KindModel(2, 23), modelfix::InputBin(0, 1, 7)});
  common.Attach(pd.get());
  EXPECT_EQ(common.CountInputBins(), 1);
  // Now the attached model adds its own part: kinds (2, 23) bring 0x2000000 on top of the 0x1000
  // and 0x10 of the same two bins.
  EXPECT_EQ(common.ComputeBinFeatureMask(bins.items.data(), 2, 0), 0x2001010u);
  // Unlike Clear, Reset also takes the counts back to 0, and the object answers as it did before
  // Attach.
  common.Reset();
  EXPECT_EQ(common.CountInputBins(), 0);
  EXPECT_FALSE(common.GetInputBins(&items, &count));
}

}  // namespace
