// Lookups of the model chain on a realistic model: counts and values of every category,
// the regional papers, the current records of the driver settings, the PDL command tables,
// and corrupt files that end every walk.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "printerdata/ModelChain.h"
#include "ModelFixtures.h"
#include "printerdata/PrinterData.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using modelfix::Rec;

// The DEVMODE's driver settings, the setup data and the user-interface language come
// from the test in place of the stores that hold them.
class ModelPrinterData : public CPrinterData {
 public:
  DriverSettingsRecord* GetDriverSettings() override { return settings; }
  SetupData* GetSetupData() override { return setup; }
  uint16_t GetUILanguage() override { return language; }
  // Left null until a test attaches a record of its own; GetCurrentMediaType is expected to return
  // null in that state.
  DriverSettingsRecord* settings = nullptr;
  // While this is null, all ten media types can be found by value;
  // MediaTypeByValueHidesTheLastEight attaches one to restrict them.
  SetupData* setup = nullptr;
  // The default is a language that hides the regional papers, so tests that leave it alone count 7
  // papers although the chain holds 10.
  uint16_t language = 0x409;
};

// A colour model with four PDLs, seven papers and the three regional papers of the Spanish
// and Portuguese speaking regions at the end, ten media types, five input bins, three output
// bins, three resolutions and the tables of every PDL.
std::vector<BYTE> RealisticChain() {
  using namespace modelfix;
  using modelrec::kCatCommandOrder;
  using modelrec::kCatMemorySizes;
  using modelrec::kCatRamSizes;
  namespace M = modelrec::Model;
  namespace OB = modelrec::OutputBin;
  namespace RS = modelrec::Resolution;
  // The expected values in the tests below are tied to the item numbers and order used here, so a
  // changed record needs its expectations changed too. Papers 7 to 9 share string id 1995 and
  // width 2159 and differ in code and length. In a PdlTable the arguments are item, PDL, kind and
  // then entries of command, number and text. The split literal "\x1B""E" is needed because E is a
  // hex digit and would otherwise be read as part of the escape.
  return Chain({
      Model({0, 2, 3, 7})
          .set(M::DefaultPaperItem, 1).set(M::DefaultMediaTypeItem, 0).set(M::DefaultInputBinItem, 0)
          .set(M::DefaultOutputBinItem, 1).set(M::DefaultResolutionItem, 1)
          .set(M::ResolutionMediumItem, 1).set(M::ResolutionLowItem, 0).set(M::ResolutionDraftItem, 0)
          .set(M::DpiX, 600).set(M::DpiY, 600)
          .set(M::FlagsA, modelrec::ModelBit::ColourDevice | modelrec::ModelBit::MediaTypesOffered)
          .set(M::FlagsC, modelrec::ModelBit::StapleCapable).set(M::PrintRate, 35),
      Option(0, 1).set(modelrec::Option::Value, 2101),
      Option(1, 2).set(modelrec::Option::Value, 2102),
      Paper(0, 2001, 1, 2159, 2794), Paper(1, 2002, 9, 2100, 2970), Paper(2, 2003, 5, 2159, 3556),
      Paper(3, 2004, 7, 1841, 2667), Paper(4, 2005, 11, 1480, 2100), Paper(5, 2006, 13, 1820, 2570),
      Paper(6, 2007, 8, 2970, 4200), Paper(7, 1995, 288, 2159, 3302), Paper(8, 1995, 289, 2159, 3400),
      Paper(9, 1995, 290, 2159, 3429),
      Media(0, 1870, 284), Media(1, 1871, 285), Media(2, 1872, 286), Media(3, 1873, 287), Media(4, 1874, 288),
      Media(5, 1875, 289), Media(6, 1876, 291), Media(7, 1877, 292), Media(8, 1878, 293), Media(9, 1879, 294),
      InputBin(0, 1880, 7), InputBin(1, 1881, 4), InputBin(2, 1882, 1), InputBin(3, 1883, 2), InputBin(4, 1884, 259),
      OutputBin(0, 1900, 1), OutputBin(1, 1901, 69).set(OB::Finisher, 2).set(OB::Sorter, 1),
      OutputBin(2, 1902, 70).set(OB::Mailbox, 1),
      Resolution(0, 1910, 300, 300).set(RS::ColourFormat, 2), Resolution(1, 1911, 600, 600).set(RS::ColourFormat, 1),
      Resolution(2, 1912, 1200, 1200).set(RS::ColourFormat, 1),
      State(0, 0, 0x1F, 0x7),
      PdlTable(0, 0, 1, {{7, 0, nullptr}, {4, 1, nullptr}, {1, 2, nullptr}, {2, 3, nullptr}, {259, 4, nullptr}}),
      PdlTable(1, 2, 1, {{7, 0, nullptr}, {4, 2, nullptr}, {1, 1, nullptr}, {2, 4, nullptr}, {259, 5, nullptr}}),
      PdlTable(2, 2, 2, {{10, 0, "@PJL SET RESOLUTION=600"}, {11, 0, "\x1B""E"}, {12, 3, nullptr}}),
      PdlTable(3, 3, 1, {{7, 0, nullptr}, {1, 1, nullptr}, {2, 2, nullptr}}),
      PdlTable(4, 7, 1, {{7, 0, nullptr}, {1, 1, nullptr}}),
      List(kCatCommandOrder, 0, {0x800A, 0x000B, 0x800C}), List(kCatCommandOrder, 1, {0x0020}),
      List(kCatMemorySizes, 0, {0, 256, 512, 1024}),
      Finisher(0, 3),
      Mailbox(0, 1950, 101), Mailbox(1, 1951, 102),
      DefaultResolution(0, 0, {600, 1200}), DefaultResolution(1, 2, {300, 600}),
      DefaultResolution(2, 3, {600}), DefaultResolution(3, 7, {600}),
      List(kCatRamSizes, 0, {64, 128}),
  });
}

// Callers pass a temporary vector that is gone once pd is initialised, so every lookup afterwards
// relies on the loaded model not pointing into it. The load result is dropped here; the tests on
// corrupt files call LoadModelImage themselves to check it.
std::unique_ptr<ModelPrinterData> LoadedModel(const std::vector<BYTE>& file) {
  auto pd = std::make_unique<ModelPrinterData>();
  pd->LoadModelImage(file.data(), static_cast<uint32_t>(file.size()));
  return pd;
}

// Takes an untyped pointer so that one helper reads model records and capability records alike;
// the result type follows from the field descriptor. The record must not be null, which is why
// callers assert that first where a lookup might miss.
template <class T>
T GetLookupField(const void* record, TypedField<T> field) {
  return ReadField(record, field);
}

TEST(ModelLookup, CountsOfEveryCategory) {
  auto pd = LoadedModel(modelfix::File(RealisticChain()));
  struct Case {
    uint16_t category;
    int count;
  };
  // Category 3 gives 7 and not 10 because of the default language. Categories 0, 9, 21 and 30 have
  // no record in the chain and must count 0 rather than fail. The listed counts add up to 48, the
  // total that the prefix test at the end expects.
  const Case cases[] = {{0, 0},  {1, 1},  {2, 2},  {3, 7},  {4, 10}, {5, 5},  {6, 3},  {7, 3},  {8, 1},
                        {9, 0},  {13, 5}, {14, 2}, {15, 1}, {16, 1}, {17, 2}, {19, 4}, {21, 0}, {22, 1},
                        {30, 0}};
  for (const Case& c : cases) EXPECT_EQ(pd->CountCapabilities(c.category), c.count) << "category " << c.category;
}

TEST(ModelLookup, ValuesOfTheRecordsInOrder) {
  auto pd = LoadedModel(modelfix::File(RealisticChain()));
  struct Case {
    uint16_t category, item;
    TypedField<uint16_t> field;
    uint16_t value;
  };
  using namespace modelrec;
  // Each row names a record by category and item and one 16-bit field of it. FieldElement picks a
  // later array element: element 1 of the first default resolution list {600, 1200} is 1200, while
  // a bare CountedList::Entries reads the first element.
  const Case cases[] = {
      {kCatMediaType, 0, MediaType::Value, 284},
      {kCatMediaType, 1, MediaType::Value, 285},
      {kCatMediaType, 6, MediaType::Value, 291},
      {kCatMediaType, 9, MediaType::Value, 294},
      {kCatMediaType, 9, MediaType::StringId, 1879},
      {kCatInputBin, 0, InputBin::Value, 7},
      {kCatInputBin, 1, InputBin::Value, 4},
      {kCatInputBin, 4, InputBin::Value, 259},
      {kCatOutputBin, 1, OutputBin::Value, 69},
      {kCatOutputBin, 1, OutputBin::Finisher, 2},
      {kCatOutputBin, 2, OutputBin::Mailbox, 1},
      {kCatResolution, 0, Resolution::DpiX, 300},
      {kCatResolution, 2, Resolution::DpiY, 1200},
      {kCatPaper, 1, Paper::Code, 9},
      {kCatPaper, 6, Paper::Length, 4200},
      {kCatMailbox, 1, Mailbox::Value, 102},
      {kCatDefaultResolution, 2, DefaultResolution::PdlId, 3},
      {kCatDefaultResolution, 0, FieldElement(DefaultResolution::Values, 1), 1200},
      {kCatFinisher, 0, Finisher::Code, 3},
      {kCatCommandOrder, 1, CountedList::Entries, 0x20},
      {kCatOption, 1, Option::Value, 2102},
  };
  for (const Case& c : cases) {
    ModelCapabilityRecord* record = pd->FindCapability(c.category, c.item);
    // The assertion has to stop the test here, since the next lines read through the pointer.
    ASSERT_NE(record, nullptr) << c.category << "/" << c.item;
    // Comparing the head of the record found catches a lookup that returns a neighbour which
    // happens to hold the same value.
    EXPECT_EQ(record->wCategory, c.category);
    EXPECT_EQ(record->wItem, c.item);
    EXPECT_EQ(GetLookupField(record, c.field), c.value) << c.category << "/" << c.item << " at " << c.field.offset;
  }
  EXPECT_EQ(Value(pd->FindCapability(kCatResolution, 0), Resolution::ColourFormat), 2);
  // Item 10 is one past the last media type, as the ten items are numbered 0 to 9.
  EXPECT_EQ(pd->FindCapability(modelrec::kCatMediaType, 10), nullptr);
  EXPECT_EQ(pd->FindCapability(9, 0), nullptr);

  // Enumerating continues from the last hit; a lower item is found again from the start.
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(pd->FindCapability(kCatInputBin, i)->wItem, i);
  // The loop above ended on item 4, so asking for item 0 goes backwards in the chain.
  EXPECT_EQ(GetLookupField(pd->FindCapability(kCatInputBin, 0), InputBin::Value), 7);
  // From item 0 this moves forward to 3, and the next line moves back by one to 2. The values 2
  // and 1 belong to input bins 3 and 2, so a position that was not reset would show up as a null
  // or a wrong value.
  EXPECT_EQ(GetLookupField(pd->FindCapability(kCatInputBin, 3), InputBin::Value), 2);
  EXPECT_EQ(GetLookupField(pd->FindCapability(kCatInputBin, 2), InputBin::Value), 1);

  ModelRecord* model = pd->GetModelInfo();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(GetLookupField(model, Model::PdlIdCount), 4);
  // Element 3 is the last of the four PDL ids {0, 2, 3, 7}.
  EXPECT_EQ(GetLookupField(model, FieldElement(Model::PdlIds, 3)), 7);
  EXPECT_EQ(pd->GetPrintRate(), 35u);
  EXPECT_TRUE(pd->IsColorDevice());
  EXPECT_TRUE(pd->IsStapleCapable());

  ModelCapabilityRecord* memory = pd->GetMemorySizes();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GetLookupField(memory, CountedList::Count), 4);
  EXPECT_EQ(GetLookupField(memory, FieldElement(CountedList::Entries, 3)), 1024);
  EXPECT_EQ(GetLookupField(pd->GetMaxRamSizes(), FieldElement(CountedList::Entries, 1)), 128);
  // The chain has two command order lists. 0x800A opens item 0 and 0x0020 opens item 1, so this
  // shows that the getter returns the first one.
  EXPECT_EQ(GetLookupField(pd->GetCommandOrder(), CountedList::Entries), 0x800A);
  // Asking twice must give the same record: a repeated call may not move on to the second list.
  EXPECT_EQ(pd->GetCommandOrder(), pd->GetCommandOrder());
}

TEST(ModelLookup, ACategoryWithoutItemZeroIsNotFoundAndHighCategoriesFromTheStart) {
  using namespace modelfix;
  // Category 30 has no layout: its records carry one word after the head.
  constexpr TypedField<uint16_t> kFirstWord{modelrec::Head::kSize};
  // The mailbox record has item 1 and no item 0 before it, while category 30 has both items. The
  // two words 77 and 78 tell the category 30 records apart.
  auto pd = LoadedModel(File(Chain({Media(0, 1, 284), Mailbox(1, 0, 5), Rec(30, 0, 16).set(kFirstWord, 77),
                               Rec(30, 1, 16).set(kFirstWord, 78)})));
  EXPECT_EQ(pd->FindCapability(modelrec::kCatMailbox, 0), nullptr);
  EXPECT_EQ(pd->FindCapability(modelrec::kCatMailbox, 1), nullptr) << "only item 0 is indexed";
  // The count agrees with the lookups: a category that cannot be entered through item 0 counts as
  // empty even though a record of it is in the chain.
  EXPECT_EQ(pd->CountCapabilities(modelrec::kCatMailbox), 0);
  // Item 1 is asked for before item 0, so a hit on the later record must not hide the earlier one
  // from the next lookup.
  ASSERT_NE(pd->FindCapability(30, 1), nullptr);
  EXPECT_EQ(GetLookupField(pd->FindCapability(30, 0), kFirstWord), 77);
  EXPECT_EQ(pd->CountCapabilities(30), 2);
}

TEST(ModelLookup, RegionalPapersByLanguage) {
  auto pd = LoadedModel(modelfix::File(RealisticChain()));
  struct Case {
    uint16_t language;
    int count;
    uint16_t regionalCode;  // paper code of item 7; 0 when it is hidden
  };
  // A language shows at most one of the three regional papers, and whichever it is answers to item
  // 7. With 0x80A, for example, item 7 yields code 289, which the chain stores as item 8. The last
  // row, 0x40A, shows that a related language id alone does not bring a paper in.
  const Case cases[] = {{0x409, 7, 0},     {0x80A, 8, 289},  {0x200A, 8, 288}, {0x300A, 8, 288},
                        {0x416, 8, 290},   {0x100A, 8, 290}, {0x2C0A, 8, 290}, {0x40A, 7, 0}};
  for (const Case& c : cases) {
    // The language changes on an already loaded model, so the choice of regional paper has to
    // follow the current language and may not be fixed at load time.
    pd->language = c.language;
    EXPECT_EQ(pd->CountCapabilities(modelrec::kCatPaper), c.count) << std::hex << c.language;
    // The seven ordinary papers keep their item numbers under every language; the regional one is
    // added behind them.
    for (uint16_t i = 0; i < 7; ++i) EXPECT_EQ(pd->FindCapability(modelrec::kCatPaper, i)->wItem, i) << std::hex << c.language;
    ModelCapabilityRecord* regional = pd->FindCapability(modelrec::kCatPaper, 7);
    if (c.regionalCode) {
      ASSERT_NE(regional, nullptr) << std::hex << c.language;
      EXPECT_EQ(GetLookupField(regional, modelrec::Paper::Code), c.regionalCode);
    } else {
      EXPECT_EQ(regional, nullptr) << std::hex << c.language;
    }
    // The regional lookup before this went to the end of the papers, so finding item 0 again
    // checks that it leaves no position behind that spoils the next search.
    EXPECT_EQ(GetLookupField(pd->FindPaperRecord(0), modelrec::Paper::Code), 1) << "back to the first paper";
  }
}

TEST(ModelLookup, CurrentRecordsFollowTheDriverSettings) {
  auto pd = LoadedModel(modelfix::File(RealisticChain()));
  EXPECT_EQ(pd->GetCurrentMediaType(), nullptr) << "no driver settings";
  DriverSettingsRecord settings = {};
  pd->settings = &settings;
  // The four settings hold item numbers, not the values stored in the records, whatever the field
  // is called: OutputBin 1 selects the record with value 69, and ModelResolutionCode 2 selects the
  // one with 1200 dpi.
  WriteField(&settings, SETTINGS_FIELD(InputBinIndex), 4);
  WriteField(&settings, SETTINGS_FIELD(MediaTypeIndex), 2);
  WriteField(&settings, SETTINGS_FIELD(OutputBin), 1);
  WriteField(&settings, SETTINGS_FIELD(ModelResolutionCode), 2);
  EXPECT_EQ(GetLookupField(pd->GetCurrentInputBin(), modelrec::InputBin::Value), 259);
  EXPECT_EQ(GetLookupField(pd->GetCurrentMediaType(), modelrec::MediaType::Value), 286);
  EXPECT_EQ(GetLookupField(pd->GetCurrentOutputBin(), modelrec::OutputBin::Value), 69);
  EXPECT_EQ(GetLookupField(pd->GetCurrentResolution(), modelrec::Resolution::DpiX), 1200);
  // The settings are changed in place with no reload, and the next call must already return the
  // newly selected record.
  WriteField(&settings, SETTINGS_FIELD(MediaTypeIndex), 9);
  WriteField(&settings, SETTINGS_FIELD(ModelResolutionCode), 0);
  EXPECT_EQ(GetLookupField(pd->GetCurrentMediaType(), modelrec::MediaType::Value), 294);
  EXPECT_EQ(GetLookupField(pd->GetCurrentResolution(), modelrec::Resolution::DpiX), 300);
  // The output bins are items 0 to 2, so 3 is the first number without a record; the result is
  // null and not a fallback to the default bin.
  WriteField(&settings, SETTINGS_FIELD(OutputBin), 3);
  EXPECT_EQ(pd->GetCurrentOutputBin(), nullptr) << "an item the model does not have";
}

TEST(ModelLookup, MediaTypeByValueHidesTheLastEight) {
  auto pd = LoadedModel(modelfix::File(RealisticChain()));
  EXPECT_EQ(pd->FindMediaTypeByValue(286)->wItem, 2);
  EXPECT_EQ(pd->FindMediaTypeByValue(294)->wItem, 9);
  // The values have a gap: item 5 is 289 and item 6 is 291, so 290 must miss and not settle on a
  // neighbour.
  EXPECT_EQ(pd->FindMediaTypeByValue(290), nullptr);
  SetupData setup = {};
  // With this flag set, eight of the ten media types disappear from the search by value and items
  // 0 and 1 remain. The checks below take the last one kept, 285, and both ends of the hidden
  // range, 286 and 294.
  WriteField(&setup, SetupField::UiFlags, 0x2);
  pd->setup = &setup;
  EXPECT_EQ(pd->FindMediaTypeByValue(285)->wItem, 1);
  EXPECT_EQ(pd->FindMediaTypeByValue(286), nullptr) << "media types 2-9 are not offered";
  EXPECT_EQ(pd->FindMediaTypeByValue(294), nullptr);
}

TEST(ModelLookup, PdlCommandTables) {
  auto pd = LoadedModel(modelfix::File(RealisticChain()));
  struct Case {
    uint16_t pdl, kind;
    int32_t command;
    int result;
    uint32_t number;
    std::string text;
  };
  // Result 1 means a number was found, 2 a text and 0 nothing. The three misses differ in cause:
  // PDL 2 has a kind 2 table without command 13, PDL 5 has no table, and PDL 0 has a kind 1 table
  // but none of kind 2.
  const Case cases[] = {
      {0, 1, 259, 1, 4, ""},  {2, 1, 4, 1, 2, ""},   {2, 1, 259, 1, 5, ""}, {3, 1, 2, 1, 2, ""},
      {7, 1, 1, 1, 1, ""},    {2, 2, 10, 2, 0, "@PJL SET RESOLUTION=600"}, {2, 2, 11, 2, 0, "\x1B""E"},
      {2, 2, 12, 1, 3, ""},   {2, 2, 13, 0, 0, ""},  {5, 1, 7, 0, 0, ""},   {0, 2, 7, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Both outputs start with marker values that no row expects, so a call that reports a hit
    // without writing its output fails the comparison.
    uint32_t number = 0xDEAD;
    char text[64] = "untouched";
    int result = pd->FindPdlCommand(c.pdl, c.kind, c.command, &number, text);
    EXPECT_EQ(result, c.result) << c.pdl << "/" << c.kind << "/" << c.command;
    // Just the output that belongs to the result is compared; for a text hit the number column of
    // the row is a filler.
    if (result == 1) {
      EXPECT_EQ(number, c.number);
    } else if (result == 2) {
      EXPECT_EQ(std::string(text), c.text);
    }
  }
  char text[64] = {};
  EXPECT_EQ(pd->FindPdlCommand(2, 2, 10, nullptr, text), 2) << "no number pointer";
  EXPECT_STREQ(text, "@PJL SET RESOLUTION=600");
  // Both outputs may be null: the call still reports that the command exists and has a number.
  EXPECT_EQ(pd->FindPdlCommand(0, 1, 7, nullptr, nullptr), 1);
}

TEST(ModelLookup, HeadsAndEmptyChains) {
  std::vector<BYTE> chain = RealisticChain();
  // The count is the number of language heads put before the file; the chain behind them must read
  // the same with none, one or two.
  for (int heads : {0, 1, 2}) {
    ModelPrinterData pd;
    std::vector<BYTE> file = modelfix::File(chain, heads);
    EXPECT_TRUE(pd.LoadModelImage(file.data(), static_cast<uint32_t>(file.size()))) << heads << " heads";
    EXPECT_EQ(pd.CountCapabilities(modelrec::kCatMediaType), 10) << heads << " heads";
    EXPECT_NE(pd.GetModelInfo(), nullptr);
  }
  ModelPrinterData empty;
  std::vector<BYTE> file = modelfix::File({});
  // Sixteen bytes hold the times and no record. This is the smallest file that loads, and the
  // lookups on it give null or 0 instead of failing; with 15 bytes the load itself is refused, as
  // the corrupt files below show.
  EXPECT_TRUE(empty.LoadModelImage(file.data(), 16));
  EXPECT_EQ(empty.GetModelInfo(), nullptr);
  EXPECT_EQ(empty.CountCapabilities(modelrec::kCatMediaType), 0);
  EXPECT_EQ(empty.FindCapability(modelrec::kCatMediaType, 0), nullptr);
  EXPECT_EQ(empty.FindPdlCommand(0, 1, 7, nullptr, nullptr), 0);
  EXPECT_EQ(empty.GetPrintRate(), 0u);
}

// Corrupt files: each ends the walk at the bad record; the records before it stay usable
// and nothing behind it is seen.
TEST(ModelLookup, CorruptFilesEndTheWalk) {
  using namespace modelfix;
  // Each media record takes 22 bytes, so the records begin at 0, 22 and 44 in the chain. The
  // offsets in the cases below build on this, with the length at 4 and the tag at 8 within a head.
  const std::vector<BYTE> good = Chain({Media(0, 1, 284), Media(1, 2, 285), OutputBin(0, 3, 1)});
  // Works on a fresh copy for each case, and on the chain before File puts the 16 bytes of times
  // in front. Offsets given to it therefore count from the first record, whereas the cases that
  // resize a finished file have to add 16.
  auto with = [&](auto change) {
    std::vector<BYTE> chain = good;
    change(chain);
    return File(chain);
  };
  // Copies bytes because the targets, such as 22 + 4 = 26, are not aligned for a 32-bit store.
  auto put32 = [](std::vector<BYTE>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
  // A language head is 32 bytes and the times need 16 more. The three buffers stop right after one
  // head, one byte short of the times after one head, and one byte short after two.
  std::vector<BYTE> langOnly(32, 0);
  std::memcpy(langOnly.data(), "*Lang", 5);
  std::vector<BYTE> langShort = langOnly;
  langShort.resize(32 + 15);
  std::vector<BYTE> twoHeadsShort = File({}, 2);
  twoHeadsShort.resize(64 + 15);
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    // False means that a bad record ended the walk or that the file is too short for its times. It
    // does not mean an empty model: several cases expect false together with media types that are
    // still found.
    bool loads;
    int media;        // media types counted
    bool outputBin;   // the third record is seen
  };
  // Leftover bytes too few for a head are accepted as the end of the file, so the cut at 16 + 22 +
  // 6 loads with one media type, while a cut inside a record body does not load. A length of 0
  // would keep a walk on the same record for good. The huge length guards against overflow: 22 +
  // 0xFFFFFFF0 wraps to 6 in 32 bits and would pass a check made on the sum.
  const std::vector<Case> cases = {
      {"sound", File(good), true, 2, true},
      {"truncated in the last record", [&] { auto f = File(good); f.resize(f.size() - 5); return f; }(), false, 2, false},
      {"truncated in the second head", [&] { auto f = File(good); f.resize(16 + 22 + 6); return f; }(), true, 1, false},
      {"wrong tag", with([&](auto& c) { put32(c, 22 + 8, 0x4A775064); }), false, 1, false},
      {"zero length", with([&](auto& c) { put32(c, 22 + 4, 0); }), false, 1, false},
      {"length past the end", with([&](auto& c) { put32(c, 44 + 4, 25); }), false, 2, false},
      {"huge length", with([&](auto& c) { put32(c, 22 + 4, 0xFFFFFFF0u); }), false, 1, false},
      {"length inside the head", with([&](auto& c) { put32(c, 22 + 4, 4); }), false, 1, false},
      {"record shorter than its layout", File(Chain({Rec(4, 0, 12)})), false, 0, false},
      {"list count past its record", File(Chain({Media(0, 1, 284), List(modelrec::kCatMemorySizes, 0, {1, 2}).set(modelrec::CountedList::Count, 900)})), false, 1,
       false},
      {"PDL table count past its record", File(Chain({Media(0, 1, 284), PdlTable(0, 0, 1, {}).set(modelrec::PdlCommands::Count, 3)})), false,
       1, false},
      {"model record count past its record", File(Chain({Media(0, 1, 284), Model({0}).set(modelrec::Model::PdlIdCount, 2)})), false, 1,
       false},
      {"trailing bytes shorter than a head", [&] { auto f = File(good); f.resize(f.size() + 11); return f; }(), true,
       2, true},
      {"two language heads", File(good, 2), true, 2, true},
      {"zero length file", {}, false, 0, false},
      {"shorter than the times", std::vector<BYTE>(15, 0), false, 0, false},
      {"language head without times", langOnly, false, 0, false},
      {"language head and 15 bytes", langShort, false, 0, false},
      {"two language heads and 15 bytes", twoHeadsShort, false, 0, false},
  };
  for (const Case& c : cases) {
    ModelPrinterData pd;
    // The bytes in a buffer of their own size, so that a read past them is a read past a heap block.
    std::unique_ptr<BYTE[]> exact(new BYTE[c.file.size() + 1]);
    // An empty vector may return a null pointer from data(), which memcpy may not be given even
    // for zero bytes.
    if (!c.file.empty()) std::memcpy(exact.get(), c.file.data(), c.file.size());
    EXPECT_EQ(pd.LoadModelImage(exact.get(), static_cast<uint32_t>(c.file.size())), c.loads) << c.name;
    EXPECT_EQ(pd.CountCapabilities(modelrec::kCatMediaType), c.media) << c.name;
    EXPECT_EQ(pd.FindCapability(modelrec::kCatOutputBin, 0) != nullptr, c.outputBin) << c.name;
    // No case holds a third media type, so a hit here would mean that the search read something
    // behind the last good record.
    EXPECT_EQ(pd.FindCapability(modelrec::kCatMediaType, 2), nullptr) << c.name;
    EXPECT_EQ(pd.FindCapability(40, 0), nullptr) << c.name;
    // In the case with the overstated PDL table, the table is for exactly this PDL and kind but
    // has no entries, so a search that trusted its count of 3 would read beyond the record.
    EXPECT_EQ(pd.FindPdlCommand(0, 1, 7, nullptr, nullptr), 0) << c.name;
  }
}

TEST(ModelLookup, TextEntriesOutsideTheirTableAreRefused) {
  using namespace modelfix;
  Rec outside = PdlTable(0, 2, 2, {{10, 0, "abc"}});
  // The text bit turns the value into an offset to a text. 400 lies far behind a table that holds
  // one entry and the four bytes of "abc" with its end.
  outside.set(modelrec::PdlCommands::Value(0), modelrec::PdlCommands::kTextBit | 400);
  Rec unterminated = PdlTable(1, 3, 2, {{10, 0, "abc"}});
  // As the last record of the chain, it has nothing but the end of the file behind it, so a search
  // for the missing terminator would run out of the data.
  unterminated.bytes.resize(modelrec::PdlCommands::kEntries + modelrec::PdlCommands::kEntrySize + 3);  // 3 text bytes, no end
  // The length in the head must match the shortened bytes. Otherwise the walk would refuse the
  // record for its length and the check on the text would not be reached.
  unterminated.set(modelrec::Head::Length, static_cast<uint32_t>(unterminated.bytes.size()));
  auto pd = LoadedModel(File(Chain({outside, unterminated})));
  char text[16] = {};
  EXPECT_EQ(pd->FindPdlCommand(2, 2, 10, nullptr, text), 0);
  EXPECT_EQ(pd->FindPdlCommand(3, 2, 10, nullptr, text), 0);
}

TEST(ModelLookup, EveryPrefixOfAFileShowsTheRecordsItHolds) {
  std::vector<BYTE> file = modelfix::File(RealisticChain(), 1);
  int previous = 0;
  // Runs from an empty file to the complete one, both included, so every possible cut is tried: in
  // the language head, in the times, in a record head and in a record body.
  for (size_t size = 0; size <= file.size(); ++size) {
    ModelPrinterData pd;
    std::unique_ptr<BYTE[]> exact(new BYTE[size + 1]);
    std::memcpy(exact.get(), file.data(), size);
    // The result is ignored because it differs with the place of the cut; the number of records
    // found is what counts.
    pd.LoadModelImage(exact.get(), static_cast<uint32_t>(size));
    int seen = 0;
    // Categories 0 to 22 cover everything in the chain, whose highest category is 22.
    for (uint16_t category = 0; category < 23; ++category) seen += pd.CountCapabilities(category);
    // One more byte may complete a record but may not make an earlier one disappear.
    EXPECT_GE(seen, previous) << size;
    previous = seen;
  }
  // The chain has 51 records, and the default language hides 3 papers, which leaves 48.
  EXPECT_EQ(previous, 48) << "every record of the whole file, the regional papers hidden";
}

}  // namespace
