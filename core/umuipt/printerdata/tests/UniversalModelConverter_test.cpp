/*
 * Builds pairs of printer-data files in memory, runs them through CUniversalModelConverter and
 * checks the record chain that comes back. Each test fills the fixture's pool (the items) and
 * index (the lists of item numbers per model), usually starting from MinimalModel and then
 * changing lists or overwriting blocks. Convert writes both to disk and returns the result code;
 * Output parses the written file. The tests cover record order and layout, the values the
 * converter computes, and refusals, where the result code matters and the target file must stay
 * untouched.
 */
#include "printerdata/UniversalModelConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "UniversalFilesBuilder.h"
#include "printerdata/UniversalFilesLayout.h"
#include "printerdata/UniversalModelLayout.h"
#include "platform/ui.h"
#include "zotest.h"

namespace {

using ufb::Bytes;
using ufb::Chain;
using ufb::Put;
namespace Item = uitem;
namespace Rec = modelrec;

// A model item of format `format` with `values` per-model values (the PDL ids).
Bytes ModelItem(uint16_t format, std::vector<uint16_t> values, uint32_t levels = 0, uint32_t flagsC = 0) {
  // The buffer starts zeroed, so each head field not set here reads as 0. The item grows by two
  // bytes per value: three values give the head plus 6 bytes, and ValueCount is taken from the
  // same vector, so count and length agree.
  Bytes item(Item::Model::kHeadSize + sizeof(uint16_t) * values.size(), 0);
  Put(item, Item::Model::Levels, levels);
  Put(item, Item::Model::Format, format);
  Put(item, Item::Model::ValueCount, values.size());
  Put(item, Item::Model::FlagsC, flagsC);
  for (size_t i = 0; i < values.size(); ++i) Put(item, FieldElement(Item::Model::Values, i), values[i]);
  return item;
}

// Builds a zero-filled item of exactly the given size and sets the listed 16-bit fields. Fields of
// another width, such as an option's Kind byte or a 32-bit mask, have to be added by the caller
// with Put.
Bytes Fixed(size_t size, std::initializer_list<std::pair<TypedField<uint16_t>, uint16_t>> words = {}) {
  Bytes item(size, 0);
  for (auto [field, v] : words) Put(item, field, v);
  return item;
}

// A paper item listing the given sub-table indices.
Bytes PaperItem(uint16_t stringId, uint16_t width, uint16_t length, std::vector<uint32_t> indices,
                uint8_t flags = 0) {
  // The offset of the index one past the last is also the item's size: with two indices, Index(2)
  // starts where Index(1) ends. IndexCount comes from the same vector, so the two cannot disagree.
  Bytes item(Item::Paper::Index(indices.size()).offset, 0);
  Put(item, Item::Paper::StringId, stringId);
  Put(item, Item::Paper::Width, width);
  Put(item, Item::Paper::Length, length);
  Put(item, Item::Paper::Abilities, flags);
  Put(item, Item::Paper::IndexCount, indices.size());
  for (size_t k = 0; k < indices.size(); ++k) Put(item, Item::Paper::Index(k), indices[k]);
  return item;
}

// The bytes of a record after its head.
Bytes Body(const ufb::Record& r) { return Bytes(r.bytes.begin() + Rec::Head::kSize, r.bytes.end()); }

// Pool and index belong together, because the index refers to pool items by number. A test that
// builds a second model from scratch resets both; resetting just one would leave numbers that
// point at other items or at none.
class UniversalConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, so tests do not overwrite each other's POOL and
    // MODEL files. One test also lists the folder's whole content, which works only while nothing
    // else writes there.
    dir = zotest::TempDir() + "/universal-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    mdu = dir + "/POOL.MDU";
    bin = dir + "/POOL.BIN";
    out = dir + "/MODEL.MDX";
  }

  // The smallest complete model: model item, one option, one paper, one media type, one
  // input bin; further lists are added by the tests.
  ufb::Index::Model& MinimalModel(const std::string& name, Bytes modelItem) {
    // Add returns the item's number within the block of its type, so each type counts separately.
    // The paper item is different: it refers to its sub-table entry by the index that AddSubEntry
    // returned, so the entry has to be added first.
    const uint16_t m = pool.Add(Item::kTypeModel, modelItem);
    const uint16_t o = pool.Add(Item::kTypeOption, Fixed(Item::Option::kSize, {{Item::Option::Code, 5}, {Item::Option::Value, 1901}}));
    const uint32_t s = pool.AddSubEntry(0, 9, {42, 42, 4761, 6816, 42, 42, 6816, 4761});
    const uint16_t p = pool.Add(Item::kTypePaper, PaperItem(1009, 2100, 2970, {s}));
    const uint16_t t = pool.Add(Item::kTypeMediaType,
                                Fixed(Item::MediaType::kSize, {{Item::MediaType::StringId, 1501}, {Item::MediaType::Value, 257}}));
    const uint16_t b = pool.Add(Item::kTypeInputBin,
                                Fixed(Item::InputBin::kSize, {{Item::InputBin::StringId, 1601}, {Item::InputBin::Value, 7}}));
    // List positions matter to the callers: lists[0] to lists[4] hold types 1 to 5, so tests
    // replace options through lists[1], papers through lists[2] and media types through lists[3].
    // The first list they append becomes lists[5]. The returned reference points into index and
    // must not be used after index is reset.
    index.models.push_back({name, {{1, {m}}, {2, {o}}, {3, {p}}, {4, {t}}, {5, {b}}}});
    return index.models.back();
  }

  // Both input files are written anew from the current pool and index on each call, so a test can
  // convert, change one block or list, and convert again to see the effect of that change alone.
  int Convert(const char* model = "MODEL") {
    ufb::WriteFile(mdu, pool.Build());
    ufb::WriteFile(bin, index.Build());
    CUniversalModelConverter converter(mdu.c_str(), bin.c_str());
    return converter.Convert(model, out.c_str());
  }
  // Parses whatever file is at the target path. After a refused conversion that is the previous
  // output, if there was one, so the result code has to be checked first.
  Chain Output() const { return Chain(ufb::ReadFile(out)); }

  std::string dir, mdu, bin, out;
  ufb::Pool pool;
  ufb::Index index;
};

TEST_F(UniversalConverterTest, MinimalModelGivesTheRecordsInConverterOrder) {
  // Levels is 0 here, so no language-level head is written and the chain starts at byte 16. With
  // two heads of 32 bytes each, the same 16 bytes would come after them and the chain would start
  // at 80.
  MinimalModel("MODEL", ModelItem(999, {0, 2, 3}));
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  ASSERT_TRUE(chain.ok);
  EXPECT_EQ(chain.heads, 0);
  EXPECT_EQ(chain.chainStart, 16u);
  std::vector<uint16_t> categories;
  for (const auto& r : chain.records) categories.push_back(r.category);
  // The records come out in the order of the types, one for each listed item. The checks below
  // rely on it: records[2] is the paper and records[4] the input bin.
  EXPECT_EQ(categories, (std::vector<uint16_t>{1, 2, 3, 4, 5}));

  const ufb::Record& model = chain.records[0];
  EXPECT_EQ(model.bytes.size(), 444u);  // 438 + 2 x 3
  EXPECT_EQ(model.item, 0);
  EXPECT_EQ(model.Get(Rec::Model::PdlIdCount), 3);
  EXPECT_EQ(model.Get(FieldElement(Rec::Model::PdlIds, 0)), 0);
  EXPECT_EQ(model.Get(FieldElement(Rec::Model::PdlIds, 1)), 2);
  EXPECT_EQ(model.Get(FieldElement(Rec::Model::PdlIds, 2)), 3);

  const ufb::Record& paper = chain.records[2];
  EXPECT_EQ(paper.bytes.size(), 50u);
  EXPECT_EQ(paper.Get(Rec::Paper::StringId), 1009);
  EXPECT_EQ(paper.Get(Rec::Paper::Code), 9);  // paper code from the sub-table entry
  EXPECT_EQ(paper.Get(Rec::Paper::Width), 2100);
  EXPECT_EQ(paper.Get(Rec::Paper::Length), 2970);
  // These two are the third and the last of the entry's eight measurements. Reading from a
  // neighbouring position would give 42 or 6816 instead of 4761.
  EXPECT_EQ(paper.Get(Rec::Paper::PortraitWidth), 4761);
  EXPECT_EQ(paper.Get(Rec::Paper::LandscapeLength), 4761);
  EXPECT_EQ(chain.records[4].Get(Rec::InputBin::Value), 7);
}

// Every byte of the model item carries its own offset's pattern, so each copied run shows
// where it came from.
TEST_F(UniversalConverterTest, ModelRecordTakesItsBytesFromTheItemRuns) {
  Bytes item = ModelItem(999, {7, 0});
  // The factor 7 is odd, so the byte values repeat only after 256 offsets: offset 10 gives 71,
  // offset 11 gives 78. The loop starts after Levels so that no language-level heads are
  // requested. It does overwrite the format, the value count and the flags, which is why they are
  // set again below.
  for (size_t i = Item::Model::Levels.end(); i < Item::Model::kHeadSize; ++i) item[i] = static_cast<uint8_t>(i * 7 + 1);
  Put(item, Item::Model::Format, 999);
  Put(item, Item::Model::ValueCount, 2);
  Put(item, Item::Model::FlagsB, 15u << Item::Model::kSubKindShift);
  Put(item, Item::Model::FlagsC, 0);  // SubKind from FlagsB, no paper extras
  MinimalModel("MODEL", item);
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  const ufb::Record& r = chain.records.at(0);
  // The record ends where a third id would start, so two ids give 438 + 2 x 2 = 442 bytes. This is
  // an ASSERT because the loops below index into the record's bytes.
  ASSERT_EQ(r.bytes.size(), FieldElement(Rec::Model::PdlIds, 2).offset);

  // Marks the record bytes that some run accounts for. What stays unmarked must be either computed
  // or zero, so a byte copied by mistake outside the runs shows up in the loop further down.
  std::vector<bool> copied(r.bytes.size());
  for (const Item::Run& run : Item::Model::kRuns)
    for (size_t k = 0; k < run.length; ++k) {
      ASSERT_EQ(r.bytes[run.recordOffset + k], item[run.itemOffset + k]) << "record byte " << run.recordOffset + k;
      copied[run.recordOffset + k] = true;
    }
  // With little-endian storage, offset + 3 is the most significant byte of the 32-bit FlagsA. It
  // is compared through a mask, because only the bits in kFlagsATopMask may pass from the item
  // into the record.
  const size_t flagsATop = Rec::Model::FlagsA.offset + 3;
  EXPECT_EQ(r.bytes[flagsATop], item[Item::Model::FlagsATop] & Item::Model::kFlagsATopMask);
  // Every other byte before the PDL ids is zero, but for the fields the converter computes.
  for (size_t k = Rec::Head::kSize; k < Rec::Model::PdlIds.offset; ++k) {
    const bool computed = k == flagsATop || (k >= Rec::Model::PdlIdCount.offset && k < Rec::Model::PdlIdCount.end()) ||
                          (k >= Rec::Model::SubKind.offset && k < Rec::Model::SubKind.end());
    if (!copied[k] && !computed) {
      ASSERT_EQ(r.bytes[k], 0) << k;
    }
  }
  EXPECT_EQ(r.Get(Rec::Model::PdlIdCount), 2);
  EXPECT_EQ(r.Get(Rec::Model::SubKind), 15);  // sub-kind from FlagsB
  EXPECT_EQ(r.Get(Rec::Model::PdlIds), 7);

  // FlagsB still holds 15 in its sub-kind bits, so a result of 0x0123 can only come from the
  // item's own SubKind field, chosen by this bit in FlagsC.
  Put(item, Item::Model::FlagsC, Rec::ModelBit::SubKindAt250);  // SubKind from the item
  Put(item, Item::Model::SubKind, 0x0123);
  // Without the reset, MinimalModel would add a second model with the same name and the first one,
  // with the old flags, would still be in the index.
  pool = {};
  index = {};
  MinimalModel("MODEL", item);
  ASSERT_EQ(Convert(), kConvertOk);
  EXPECT_EQ(Output().records.at(0).Get(Rec::Model::SubKind), 0x0123);
}

TEST_F(UniversalConverterTest, LanguageLevelHeadsComeFirstLevelTwoBeforeThree) {
  // Two bits select the heads. 0x3 asks for both levels; the second conversion below uses 0x2 and
  // yields only the head for level 3, so bit 0 stands for level 2 and bit 1 for level 3.
  MinimalModel("MODEL", ModelItem(999, {0}, 0x3));
  ASSERT_EQ(Convert(), kConvertOk);
  Bytes file = ufb::ReadFile(out);
  ASSERT_GE(file.size(), 80u);
  // A head is a fixed 32-byte field: 21 characters of text including the line end, then 11 zero
  // bytes. Comparing the whole field also checks the padding.
  auto head = [](char digit) {
    Bytes h(32, 0);
    const std::string text = std::string("*LanguageLevel: \"") + digit + "\"\r\n";
    std::memcpy(h.data(), text.data(), text.size());
    return h;
  };
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 32), head('2'));
  EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 64), head('3'));
  EXPECT_EQ(Bytes(file.begin() + 64, file.begin() + 80), Bytes(16, 0));
  Chain chain(file);
  EXPECT_TRUE(chain.ok);
  EXPECT_EQ(chain.heads, 2);

  pool = {};
  index = {};
  MinimalModel("MODEL", ModelItem(999, {0}, 0x2));
  ASSERT_EQ(Convert(), kConvertOk);
  file = ufb::ReadFile(out);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 32), head('3'));
  EXPECT_EQ(Chain(file).heads, 1);
}

TEST_F(UniversalConverterTest, OptionStatesAreCopiedBelowFormat1000) {
  auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
  Bytes s0 = Fixed(Item::OptionState::kSize), s1 = Fixed(Item::OptionState::kSize);
  Put(s0, Item::OptionState::Key, 0); Put(s0, Item::OptionState::InputBins, 0x7); Put(s0, Item::OptionState::OutputBins, 0x1);
  Put(s1, Item::OptionState::Key, 1); Put(s1, Item::OptionState::InputBins, 0xF); Put(s1, Item::OptionState::OutputBins, 0x3);
  const uint16_t a = pool.Add(Item::kTypeOptionState, s0), b = pool.Add(Item::kTypeOptionState, s1);
  // The list names the items in the reverse of their pool order. Records must follow the list and
  // be numbered by list position, so s1 with Key 1 comes first and gets item number 0.
  model.lists.push_back({Item::kTypeOptionState, {b, a}});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  auto states = chain.Of(modelrec::kCatOptionState);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]->item, 0);
  EXPECT_EQ(Body(*states[0]), s1);
  EXPECT_EQ(states[1]->item, 1);
  EXPECT_EQ(Body(*states[1]), s0);
}

TEST_F(UniversalConverterTest, OptionCombinationsWeighTheOptionKinds) {
  // From format 1000 on, the option states are not copied from items but computed, using the two
  // tables in the lists of types 254 and 255.
  auto& model = MinimalModel("MODEL", ModelItem(1000, {0}));
  // Three options of kinds 1, 2 and 3.
  std::vector<uint32_t> options;
  for (uint8_t kind : {1, 2, 3}) {
    Bytes o = Fixed(Item::Option::kSize, {{Item::Option::Code, static_cast<uint16_t>(20 + kind)}});
    Put(o, Item::Option::Kind, kind);
    options.push_back(pool.Add(Item::kTypeOption, o));
  }
  // Replaces MinimalModel's option list. Its original option stays in the pool but is no longer
  // listed, so it gets no record and does not count towards the combinations.
  model.lists[1] = {Item::kTypeOption, options};
  std::vector<uint32_t> a, b;
  // The first byte names table and row, so a result such as 0xA3 shows directly that row 3 of
  // table A was taken.
  for (uint32_t v = 0; v < 4; ++v) a.push_back(pool.Add(254, {static_cast<uint8_t>(0xA0 + v), 0, 0, 0}));
  for (uint32_t v = 0; v < 4; ++v) b.push_back(pool.Add(255, {static_cast<uint8_t>(0xB0 + v), 0, 0, 0}));
  model.lists.push_back({254, a});
  model.lists.push_back({255, b});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  auto states = chain.Of(modelrec::kCatOptionState);
  // Three options give 2 x 2 x 2 = 8 combinations, and bit k of the state's number says whether
  // option k is present. State 6 is binary 110, options 1 and 2: A gets 0 + 2 = 2, B gets 1 + 2 =
  // 3.
  ASSERT_EQ(states.size(), 8u);
  // Option 0 weighs A by 1, option 1 weighs B by 1, option 2 weighs A by 2 and B by 2.
  const uint32_t expectA[8] = {0, 1, 0, 1, 2, 3, 2, 3};
  const uint32_t expectB[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(states[j]->item, j);
    EXPECT_EQ(states[j]->Get(Rec::OptionState::Key), j);
    EXPECT_EQ(states[j]->Get(Rec::OptionState::InputBins), 0xA0 + expectA[j]) << j;
    EXPECT_EQ(states[j]->Get(Rec::OptionState::OutputBins), 0xB0 + expectB[j]) << j;
  }
  EXPECT_EQ(states[5]->Get(Rec::OptionState::InputBins), 0xA3u);  // options 0 and 2: A[3]
  EXPECT_EQ(states[5]->Get(Rec::OptionState::OutputBins), 0xB2u);  // B[2]
  // Option records keep type, name and masks; the kind byte is not copied.
  auto opts = chain.Of(modelrec::kCatOption);
  ASSERT_EQ(opts.size(), 3u);
  EXPECT_EQ(opts[2]->Get(Rec::Option::Code), 23);
  EXPECT_EQ(opts[2]->Get(Rec::Option::Conflicts), 0u);

  // A combination index beyond a table refuses the model.
  model.lists[5] = {254, {a[0], a[1], a[2]}};
  // Table A now has rows 0 to 2, while state 5 (options 0 and 2) needs row 1 + 2 = 3. The whole
  // model is refused rather than converted with a state left out.
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, PaperExtrasFollowAllPapersOnePerModelValue) {
  // Two conditions meet here: the kPaperExtras flag asks for the extra records, and the two values
  // 0 and 7 set how many each paper must supply.
  auto& model = MinimalModel("MODEL", ModelItem(999, {0, 7}, 0, Item::Model::kPaperExtras));
  // The first argument is the model value an entry belongs to and the second the paper code. All
  // four entries differ in their measurements, so a record built from the wrong one is noticed.
  const uint32_t a0 = pool.AddSubEntry(0, 1, {42, 42, 5000, 6400, 42, 42, 6400, 5000});
  const uint32_t a7 = pool.AddSubEntry(7, 1, {50, 50, 4900, 6300, 50, 50, 6300, 4900});
  const uint32_t b0 = pool.AddSubEntry(0, 9, {42, 42, 4761, 6816, 42, 42, 6816, 4761});
  const uint32_t b7 = pool.AddSubEntry(7, 9, {50, 50, 4700, 6700, 50, 50, 6700, 4700});
  const uint16_t letter =
      pool.Add(Item::kTypePaper, PaperItem(1001, 2159, 2794, {a0, a7}, Item::Paper::kDuplex | Item::Paper::kStaple));
  const uint16_t a4 = pool.Add(Item::kTypePaper, PaperItem(1009, 2100, 2970, {b0, b7}, Item::Paper::kDuplex));
  model.lists[2] = {Item::kTypePaper, {letter, a4}};
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  std::vector<std::pair<uint16_t, uint16_t>> order;
  for (const auto& r : chain.records)
    if (r.category == 3 || r.category == 21) order.push_back({r.category, r.item});
  // Both paper records come before the first extra. The extras are numbered across all papers, as
  // paper x 2 + value position: the second paper with value 7 gives 1 x 2 + 1 = 3.
  EXPECT_EQ(order, (std::vector<std::pair<uint16_t, uint16_t>>{{3, 0}, {3, 1}, {21, 0}, {21, 1}, {21, 2}, {21, 3}}));
  auto papers = chain.Of(modelrec::kCatPaper);
  // The paper record itself is filled from the first listed entry, a0: its width is 5000, not the
  // 4900 of a7. The remaining entries reach the output only through the extra records.
  EXPECT_EQ(papers[0]->Get(Rec::Paper::Code), 1);
  EXPECT_EQ(papers[0]->Get(Rec::Paper::PortraitWidth), 5000);
  EXPECT_EQ(papers[0]->Get(Rec::Paper::StapleAllowed), 1);
  EXPECT_EQ(papers[0]->Get(Rec::Paper::DuplexAllowed), 1);
  EXPECT_EQ(papers[1]->Get(Rec::Paper::StapleAllowed), 0);
  EXPECT_EQ(papers[1]->Get(Rec::Paper::DuplexAllowed), 1);
  auto extras = chain.Of(modelrec::kCatPaperExtra);
  EXPECT_EQ(Body(*extras[3]), pool.subTable[b7]);
  EXPECT_EQ(Body(*extras[1]), pool.subTable[a7]);

  // A paper that lists fewer entries than the model has values is refused.
  pool.blocks[3][a4] = PaperItem(1009, 2100, 2970, {b0});
  // The overwritten item keeps its number a4, so the list still finds it. It now has one entry
  // where the two model values need two.
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, VariableItemsKeepTheirPositionsAndShiftTheirTexts) {
  auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
  // Memory and RAM sizes: two lists each, all with item number 0.
  model.lists.push_back({15, {pool.Add(15, {2, 0, 64, 0, 128, 0}), pool.Add(15, {1, 0, 32, 0})}});
  model.lists.push_back({22, {pool.Add(22, {1, 0, 8, 0})}});
  // Command order: u16 count, two reserved bytes, the entries.
  model.lists.push_back({14, {pool.Add(14, {2, 0, 0, 0, 0x0C, 0x80, 0x0D, 0x00})}});
  // PDL commands: one number entry and one text entry whose text follows the entries.
  namespace Cmd = Item::PdlCommands;
  constexpr uint32_t kText = Rec::PdlCommands::kTextBit;
  const size_t cmdText = Cmd::Command(2).offset;  // the text follows the two entries
  Bytes cmd(cmdText, 0);
  Put(cmd, Cmd::PdlId, 3); Put(cmd, Cmd::Kind, 1); Put(cmd, Cmd::Count, 2);
  Put(cmd, Cmd::Command(0), 257); Put(cmd, Cmd::Value(0), 4);
  // With kTextBit set, the rest of the value is an offset from the start of the item; without it,
  // as in entry 0, the value is a plain number. The converter must therefore adjust the first kind
  // and leave the second alone.
  Put(cmd, Cmd::Command(1), 258); Put(cmd, Cmd::Value(1), kText | cmdText);
  for (char c : std::string("TRAY2")) cmd.push_back(static_cast<uint8_t>(c));
  cmd.push_back(0);
  // The length covers the text and its terminator too, so it can only be set once all bytes are
  // appended.
  Put(cmd, Cmd::Length, cmd.size());
  // The literal case: a text offset of 16 is raised by the item's shift.
  const uint32_t selfText = 16;
  Bytes self(Cmd::Command(1).offset, 0);
  Put(self, Cmd::Length, self.size()); Put(self, Cmd::Count, 1);
  Put(self, Cmd::Command(0), 5); Put(self, Cmd::Value(0), kText | selfText);
  model.lists.push_back({Item::kTypePdlCommands, {pool.Add(Item::kTypePdlCommands, cmd), pool.Add(Item::kTypePdlCommands, self)}});
  // Text tables of types 10 and 11: one entry each, UTF-16 text "AB".
  const size_t entries = Item::TextTable::kEntries;
  Bytes t10(entries + Item::TextEntry::kSize, 0);
  Put(t10, Item::TextTable::Value, 0x55); Put(t10, Item::TextTable::Count, 1);
  // At this moment t10.size() is the end of the entry table, which is exactly where the loop below
  // appends the text. Appending first would make the offset point past it.
  Put(t10, Item::TextValue(entries, 0), 9); Put(t10, Item::TextOffset(entries, 0), t10.size());
  const size_t t10Text = t10.size();
  const uint8_t textAB[] = {'A', 0, 'B', 0, 0, 0};
  for (uint8_t unit : textAB) t10.push_back(unit);
  Put(t10, Item::TextTable::Length, t10.size());
  // The font file table has its count where the text table has its value, and no second word.
  Bytes t11 = t10;
  Put(t11, Item::FontFiles::Count, 1); Put(t11, Item::TextTable::Count, 0);
  model.lists.push_back({Item::kTypeTextTable, {pool.Add(Item::kTypeTextTable, t10)}});
  model.lists.push_back({Item::kTypeFontFiles, {pool.Add(Item::kTypeFontFiles, t11)}});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  ASSERT_TRUE(chain.ok);

  auto mem = chain.Of(modelrec::kCatMemorySizes);
  ASSERT_EQ(mem.size(), 2u);
  EXPECT_EQ(mem[0]->item, 0);
  EXPECT_EQ(mem[1]->item, 0);
  // The full record, byte by byte: category 15, item number 0, length 18, the four marker bytes,
  // then the count 2 and the sizes 64 and 128. The head takes 12 bytes and the list 6, which gives
  // the 18.
  EXPECT_EQ(mem[0]->bytes, (Bytes{15, 0, 0, 0, 18, 0, 0, 0, 0x64, 0x4D, 0x77, 0x4A, 2, 0, 64, 0, 128, 0}));
  EXPECT_EQ(chain.Of(modelrec::kCatRamSizes).at(0)->item, 0);
  auto order = chain.Of(modelrec::kCatCommandOrder);
  ASSERT_EQ(order.size(), 1u);
  // The item's bytes 0x0C, 0x80 read as little-endian 0x800C. The two reserved bytes after the
  // count do not reach the record, where the entries directly follow the count.
  EXPECT_EQ(order[0]->Get(Rec::CountedList::Entries), 0x800C);
  EXPECT_EQ(order[0]->Get(FieldElement(Rec::CountedList::Entries, 1)), 0x000D);

  auto pdl = chain.Of(modelrec::kCatPdlCommands);
  ASSERT_EQ(pdl.size(), 2u);
  EXPECT_EQ(pdl[0]->bytes.size() % 4, 0u);
  // The record is the item plus the shift, rounded up to a multiple of 4: a sum of 45 would give
  // 48. The division has to come before the multiplication for this to round.
  EXPECT_EQ(pdl[0]->bytes.size(), (cmd.size() + Cmd::kShift + 3) / 4 * 4);
  EXPECT_EQ(pdl[0]->Get(Rec::PdlCommands::PdlId), 3);
  EXPECT_EQ(pdl[0]->Get(Rec::PdlCommands::Kind), 1);
  EXPECT_EQ(pdl[0]->Get(Rec::PdlCommands::Count), 2);
  EXPECT_EQ(pdl[0]->Get(Rec::PdlCommands::Command(0)), 257);
  EXPECT_EQ(pdl[0]->Get(Rec::PdlCommands::Value(0)), 4u);
  const size_t recordText = Rec::PdlCommands::Command(2).offset;
  EXPECT_EQ(recordText, cmdText + Cmd::kShift);
  // The record's head and fields take kShift more bytes than the item's, so the text sits that
  // much further on and its offset must grow by the same amount. Left as it was, it would point in
  // front of the text.
  EXPECT_EQ(pdl[0]->Get(Rec::PdlCommands::Value(1)), kText | recordText);
  EXPECT_STREQ(reinterpret_cast<const char*>(pdl[0]->bytes.data() + recordText), "TRAY2");
  EXPECT_EQ(pdl[1]->Get(Rec::PdlCommands::Value(0)), kText | (selfText + Cmd::kShift));

  auto t10r = chain.Of(modelrec::kCatTextTable).at(0);
  // The text table's record is its item moved up by the shift, its text offsets raised by it.
  const size_t shift = Item::TextTable::kShift;
  // The length is exactly the item plus the shift; unlike the PDL command record, it is not
  // rounded up to a multiple of 4.
  EXPECT_EQ(t10r->bytes.size(), t10.size() + shift);
  EXPECT_EQ(t10r->Get(FieldWithin(shift, Item::TextTable::Value)), 0x55);
  EXPECT_EQ(t10r->Get(FieldWithin(shift, Item::TextTable::Count)), 1);
  EXPECT_EQ(t10r->Get(FieldWithin(shift, Item::TextValue(entries, 0))), 9);
  EXPECT_EQ(t10r->Get(FieldWithin(shift, Item::TextOffset(entries, 0))), t10Text + shift);
  EXPECT_EQ(t10r->Get(TypedField<uint16_t>{t10Text + shift}), 'A');
  EXPECT_EQ(t10r->Get(TypedField<uint16_t>{t10Text + shift + 2}), 'B');
  auto t11r = chain.Of(modelrec::kCatFontFiles).at(0);
  // The font file table moves by its own shift, not the text table's, so the expected text
  // position is worked out separately although both items have the same bytes after their heads.
  const size_t t11Text = t10Text + Item::FontFiles::kShift;
  EXPECT_EQ(t11r->bytes.size(), t11.size() + Item::FontFiles::kShift);
  EXPECT_EQ(t11r->Get(Rec::FontFiles::Count), 1);
  EXPECT_EQ(t11r->Get(Rec::FontFiles::Value(0)), 9);
  EXPECT_EQ(t11r->Get(Rec::FontFiles::Name(0)), t11Text);
  EXPECT_EQ(t11r->Get(TypedField<uint16_t>{t11Text}), 'A');

  // A text that does not end inside its item refuses the model.
  Bytes open(Cmd::Value(0).end() + 4, 0);
  // The offset itself is valid and points at four bytes that exist. What is missing is a zero byte
  // before the item ends, so the text would run on into whatever follows.
  Put(open, Cmd::Length, open.size()); Put(open, Cmd::Count, 1); Put(open, Cmd::Value(0), kText | Cmd::Value(0).end());
  std::memcpy(open.data() + Cmd::Value(0).end(), "XYZW", 4);
  // Item 1 of type 13 is the second command table added above. The first one stays intact, so a
  // single bad item in a list is enough to refuse the model.
  pool.blocks[13][1] = open;
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, FixedRecordsCopyTheirRuns) {
  auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
  // Byte i holds 0x40 + i. None of the sizes used here is large enough to wrap to 0, so a copied
  // byte cannot be mistaken for a zero-filled one.
  auto pattern = [](size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(0x40 + i);
    return b;
  };
  Bytes res19 = pattern(Item::DefaultResolution::kSize);
  Put(res19, Item::DefaultResolution::Count, 10);  // more values than the record holds: the first 8 are kept
  Bytes help(Item::HelpFile::kSize, 0);
  // Each character is stored as a 16-bit unit. The rest of the name field stays zero and so
  // supplies the terminator the converter requires.
  for (size_t i = 0; i < 4; ++i) Put(help, FieldElement(Item::HelpFile::Name, i), "a.ch"[i]);
  Put(help, Item::HelpFile::Language, 0x409);
  // A data block: its 20-byte head (the words 1, 2, 3, 4, 5 and the data length 3), then the data.
  Bytes data12 = {1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0xDE, 0xAD, 0xBF};
  // Checks the hand-written bytes against the layout: if the length field moved, this would fail
  // here instead of in the record checks far below.
  ASSERT_EQ(ReadField(data12.data(), Item::DataBlock::Length), 3u);
  const std::pair<uint32_t, size_t> fixed[] = {{Item::kTypeOutputBin, Item::OutputBin::kSize},
                                               {Item::kTypeResolution, Item::Resolution::kSize},
                                               {Item::kTypeFinisher, Item::Finisher::kSize},
                                               {Item::kTypeMailbox, Item::Mailbox::kSize},
                                               {Item::kTypeBlock18, Item::Block18::kSize}};
  for (auto [t, size] : fixed) model.lists.push_back({t, {pool.Add(t, pattern(size))}});
  model.lists.push_back({Item::kTypeDefaultResolution, {pool.Add(Item::kTypeDefaultResolution, res19)}});
  model.lists.push_back({Item::kTypeHelpFile, {pool.Add(Item::kTypeHelpFile, help)}});
  model.lists.push_back({Item::kTypeDataBlock, {pool.Add(Item::kTypeDataBlock, data12)}});
  model.lists[3] = {Item::kTypeMediaType, {pool.Add(Item::kTypeMediaType, pattern(Item::MediaType::kSize)), 99}};  // item 99 does not exist
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  ASSERT_TRUE(chain.ok);

  // In the runs, an item offset of 99 is a marker: that record byte has no source and must be 0.
  // It lies beyond the offsets tested, the largest being 57, so it cannot be confused with a real
  // one.
  struct Case { uint16_t category; size_t length; std::vector<std::pair<size_t, size_t>> runs; };  // record, item
  // In the first row, record byte 18 comes from item byte 6 and must be 0x46, byte 19 has no
  // source and must be 0, and byte 20 comes from item byte 8 and must be 0x48.
  const Case cases[] = {
      {4, 22, {{12, 0}, {13, 1}, {18, 6}, {19, 99}, {20, 8}, {21, 9}}},
      {6, 24, {{12, 0}, {20, 8}, {21, 99}, {22, 10}, {23, 11}}},
      {7, 30, {{12, 0}, {28, 16}, {29, 99}}},
      {16, 36, {{12, 0}, {21, 9}, {22, 12}, {30, 20}, {31, 99}, {32, 22}, {35, 25}}},
      {17, 16, {{12, 0}, {15, 3}}},
      {18, 70, {{12, 0}, {69, 57}}},
  };
  for (const Case& c : cases) {
    auto recs = chain.Of(c.category);
    ASSERT_FALSE(recs.empty()) << c.category;
    EXPECT_EQ(recs[0]->bytes.size(), c.length) << c.category;
    for (auto [rec, item] : c.runs)
      EXPECT_EQ(recs[0]->bytes[rec], item == 99 ? 0 : 0x40 + item) << c.category << " @" << rec;
  }
  auto media = chain.Of(modelrec::kCatMediaType);
  ASSERT_EQ(media.size(), 2u);  // the unreadable item still gives its record, zero-filled
  EXPECT_EQ(media[1]->item, 1);
  EXPECT_EQ(media[1]->bytes, Bytes({4, 0, 1, 0, 22, 0, 0, 0, 0x64, 0x4D, 0x77, 0x4A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const ufb::Record& r19 = *chain.Of(modelrec::kCatDefaultResolution).at(0);
  // The count is copied unchanged even though only the first 8 values are kept, so in this record
  // it is larger than the number of values stored.
  EXPECT_EQ(r19.Get(Rec::DefaultResolution::Count), 10);
  const size_t valueBytes = Rec::DefaultResolution::kMaxValues * sizeof(uint16_t);
  for (size_t i = 0; i < valueBytes; ++i)
    EXPECT_EQ(r19.bytes[Rec::DefaultResolution::Values + i], res19[Item::DefaultResolution::Values + i]) << i;
  for (size_t i = Rec::DefaultResolution::QualityMask; i < Rec::DefaultResolution::kSize; ++i)
    EXPECT_EQ(r19.bytes[i], res19[i - Rec::DefaultResolution::QualityMask + Item::DefaultResolution::QualityMask]) << i;

  const ufb::Record& r20 = *chain.Of(modelrec::kCatHelpFile).at(0);
  EXPECT_EQ(r20.Get(Rec::HelpFile::Name), u'a');
  EXPECT_EQ(r20.Get(FieldElement(Rec::HelpFile::Name, 3)), u'h');
  EXPECT_EQ(r20.Get(FieldElement(Rec::HelpFile::Name, 4)), 0);
  EXPECT_EQ(r20.Get(Rec::HelpFile::Language), 0x409);

  const ufb::Record& r12 = *chain.Of(modelrec::kCatDataBlock).at(0);
  EXPECT_EQ(r12.bytes.size(), 36u);  // 30 + 3, rounded up to 4
  for (const Item::Run& run : Item::DataBlock::kRuns)
    for (size_t k = 0; k < run.length; ++k)
      EXPECT_EQ(r12.bytes[run.recordOffset + k], data12[run.itemOffset + k]) << run.recordOffset + k;
  EXPECT_EQ(r12.Get(Item::DataBlock::RecordLength), 3u);
  EXPECT_EQ(r12.bytes[Item::DataBlock::kRecordData], 0xDE);
  EXPECT_EQ(r12.bytes[Item::DataBlock::kRecordData + 2], 0xBF);

  // A help file name without a terminator in its 64 bytes refuses the model.
  std::fill(pool.blocks[20][0].begin(), pool.blocks[20][0].begin() + 64, 'x');
  // The 64 bytes are 32 UTF-16 units, none of them zero now, so the name has no end within its
  // field.
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, NameIsComparedOverElevenCharacters) {
  // The stored name has 12 characters. Its first 11 are enough for a match, a different 11th is
  // not, and a 10-character name fails because it ends where the stored name still has a K.
  MinimalModel("ABCDEFGHIJKL", ModelItem(999, {0}));
  EXPECT_EQ(Convert("ABCDEFGHIJK"), kConvertOk);
  EXPECT_EQ(Convert("ABCDEFGHIJX"), kConvertModelNotFound);
  EXPECT_EQ(Convert("ABCDEFGHIJ"), kConvertModelNotFound);
}

// Each required type missing in turn: code 1, the debug output names the step that refused,
// and a target file from before stays as it was.
TEST_F(UniversalConverterTest, MissingRequiredTypeRefusesAndKeepsTheOldFile) {
  ufb::WriteFile(out, {'O', 'L', 'D'});
  struct Case {
    uint32_t missing;
    const char* debug;
  };
  const Case cases[] = {
      {1, "CUniversalModelConverter::ConvertModel: the model has no model item\n"},
      {2, "CUniversalModelConverter::ConvertOptions: the model has no option items\n"},
      {3, "CUniversalModelConverter::ConvertPapers: the model has no paper items\n"},
      {4, "CUniversalModelConverter::ConvertFixed: the model has no media-type items\n"},
      {5, "CUniversalModelConverter::ConvertFixed: the model has no input-bin items\n"},
  };
  for (const Case& c : cases) {
    pool = {};
    index = {};
    auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
    // Only the list is removed; the items remain in the pool. What the converter refuses is thus a
    // model that does not list the type, not a pool without such items.
    std::erase_if(model.lists, [&c](const auto& l) { return l.first == c.missing; });
    std::string debug;
    platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
    EXPECT_EQ(Convert(), kConvertBadModelData) << c.missing;
    // The sink holds a reference to debug, which goes out of scope at the end of this round. It
    // must be removed before then, or later debug output would write into a destroyed string.
    platform::SetDebugOutputSink(nullptr);
    // An exact comparison, so the refusing step must report once and no other step may print
    // anything.
    EXPECT_EQ(debug, c.debug);
    EXPECT_EQ(ufb::ReadFile(out), (Bytes{'O', 'L', 'D'})) << c.missing;
  }
  // A paper item that reads as empty (its number is beyond the block) refuses too.
  pool = {};
  index = {};
  // The paper block holds one item, number 0, so number 5 is out of range. Unlike the media type
  // with number 99 in the test of the fixed records, a paper that cannot be read does not become a
  // zero-filled record.
  MinimalModel("MODEL", ModelItem(999, {0})).lists[2] = {3, {5}};
  EXPECT_EQ(Convert(), kConvertBadModelData);
  // The successful conversion replaces the old file.
  pool = {};
  index = {};
  MinimalModel("MODEL", ModelItem(999, {0}));
  EXPECT_EQ(Convert(), kConvertOk);
  EXPECT_TRUE(Output().ok);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted first. Comparing the full
  // list also shows that no temporary file was left beside the output.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"MODEL.MDX", "POOL.BIN", "POOL.MDU"}));
}

TEST_F(UniversalConverterTest, ArgumentsAndFilesGiveTheirResultCodes) {
  MinimalModel("MODEL", ModelItem(999, {0}));
  ASSERT_EQ(Convert(), kConvertOk);
  const Bytes goodPool = ufb::ReadFile(mdu), goodIndex = ufb::ReadFile(bin);
  // Writes both files for every case, so damage done for one case does not carry over into the
  // next.
  auto run = [&](const Bytes& p, const Bytes& i, const char* model, const char* target) {
    ufb::WriteFile(mdu, p);
    ufb::WriteFile(bin, i);
    CUniversalModelConverter converter(mdu.c_str(), bin.c_str());
    return converter.Convert(model, target);
  };
  Bytes udzv = goodPool;
  std::memcpy(udzv.data(), "UDZV", 4);
  Bytes zeroModels = goodIndex;
  Put(zeroModels, ufile::IndexHeader::ModelCount, 0);
  const std::string noFolder = dir + "/missing/MODEL.MDX";
  struct Case { const char* what; Bytes pool, index; const char* model; std::string target; int code; };
  const Case cases[] = {
      {"no model name", goodPool, goodIndex, "", out, kConvertNoModelName},
      {"no output path", goodPool, goodIndex, "MODEL", "", kConvertNoOutputPath},
      {"unknown model", goodPool, goodIndex, "OTHER", out, kConvertModelNotFound},
      {"output folder missing", goodPool, goodIndex, "MODEL", noFolder, kConvertCannotWrite},
      {"pool shorter than its header", Bytes(goodPool.begin(), goodPool.begin() + 11), goodIndex, "MODEL", out, kConvertBadModelFile},
      {"pool with the wrong magic", udzv, goodIndex, "MODEL", out, kConvertBadModelFile},
      {"index shorter than 8 bytes", goodPool, Bytes(goodIndex.begin(), goodIndex.begin() + 7), "MODEL", out, kConvertBadIndexFile},
      {"index listing no model", goodPool, zeroModels, "MODEL", out, kConvertBadIndexFile},
  };
  // An empty target in the table is passed as a null pointer, while the empty model name is passed
  // as an empty string.
  for (const Case& c : cases)
    EXPECT_EQ(run(c.pool, c.index, c.model, c.target.empty() ? nullptr : c.target.c_str()), c.code) << c.what;
  CUniversalModelConverter missing((dir + "/none.MDU").c_str(), bin.c_str());
  // The index file on disk is still the one without models from the last case, yet the result
  // names the model file: a problem there is reported ahead of one in the index.
  EXPECT_EQ(missing.Convert("MODEL", out.c_str()), kConvertBadModelFile);
  CUniversalModelConverter missingIndex(mdu.c_str(), (dir + "/none.BIN").c_str());
  // Puts both good files back and proves that they convert, so the next failure can only come from
  // the missing index path.
  EXPECT_EQ(run(goodPool, goodIndex, "MODEL", out.c_str()), kConvertOk);
  EXPECT_EQ(missingIndex.Convert("MODEL", out.c_str()), kConvertBadIndexFile);
}

// A text table whose text offset points into its own head or entry table (offset 0 would
// copy the text over the record's length) is refused, for both kinds of table; a text right
// after the entries converts.
TEST_F(UniversalConverterTest, TextsInsideTheEntryTableAreRefused) {
  const size_t entries = Item::TextTable::kEntries;
  // The first byte after the two entries, and so the lowest offset a text may have. The cases
  // below test both sides of it: tableEnd - 1 is refused, tableEnd converts.
  const size_t tableEnd = entries + 2 * Item::TextEntry::kSize;
  const struct {
    uint32_t type;
    uint32_t offset;
    int code;
  } cases[] = {
      {Item::kTypeTextTable, 0, kConvertBadModelData},
      {Item::kTypeTextTable, static_cast<uint32_t>(entries + 2), kConvertBadModelData},
      {Item::kTypeTextTable, static_cast<uint32_t>(tableEnd - 1), kConvertBadModelData},
      {Item::kTypeTextTable, static_cast<uint32_t>(tableEnd), kConvertOk},
      {Item::kTypeFontFiles, 0, kConvertBadModelData},
      {Item::kTypeFontFiles, static_cast<uint32_t>(tableEnd), kConvertOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << ", offset " << c.offset);
    pool = {};
    index = {};
    auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
    // Two entries, each naming a text; the first one's offset is the case's, the second's is
    // the text after the table.
    Bytes table(tableEnd, 0);
    if (c.type == Item::kTypeFontFiles) {
      Put(table, Item::FontFiles::Count, 2);
    } else {
      Put(table, Item::TextTable::Count, 2);
    }
    // Only the first offset varies. The second is valid in every case, so a refusal can be put
    // down to the first alone.
    Put(table, Item::TextOffset(entries, 0), c.offset);
    Put(table, Item::TextOffset(entries, 1), static_cast<uint32_t>(tableEnd));
    const uint8_t textAB[] = {'A', 0, 'B', 0, 0, 0};
    for (uint8_t unit : textAB) table.push_back(unit);
    Put(table, Item::TextTable::Length, table.size());
    model.lists.push_back({c.type, {pool.Add(c.type, table)}});
    // Clears the result of the previous round, so that the file's existence below says something
    // about this conversion only.
    std::filesystem::remove(out);
    EXPECT_EQ(Convert(), c.code);
    EXPECT_EQ(std::filesystem::exists(out), c.code == kConvertOk);
    if (c.code == kConvertOk) {
      EXPECT_TRUE(Output().ok) << "the converted record reads back";
    }
  }
}

// Corrupt inputs: every truncation of both files and a table of damaged heads, lengths and
// counts. Conversions either refuse or give a chain that walks cleanly; nothing is read
// outside the files (the sanitizer build of the fuzz target checks the same readers).
TEST_F(UniversalConverterTest, CorruptFilesAreRefusedOrReadWithinTheirBytes) {
  auto& model = MinimalModel("MODEL", ModelItem(1000, {0, 7}, 0, Item::Model::kPaperExtras));
  const uint32_t s7 = pool.AddSubEntry(7, 9, {});
  // The model has two values and asks for paper extras, so its paper needs two entries. Index 0 is
  // the entry MinimalModel added; with that one alone even the undamaged files would be refused.
  pool.blocks[Item::kTypePaper][0] = PaperItem(1009, 2100, 2970, {0, s7});
  namespace Cmd = Item::PdlCommands;
  const size_t text = Cmd::Command(1).offset;
  Bytes cmd(text + 4, 0);
  Put(cmd, Cmd::Length, cmd.size()); Put(cmd, Cmd::Count, 1); Put(cmd, Cmd::Value(0), Rec::PdlCommands::kTextBit | text);
  cmd[text] = 'A';
  model.lists.push_back({13, {pool.Add(13, cmd)}});
  model.lists.push_back({15, {pool.Add(15, {1, 0, 64, 0})}});
  model.lists.push_back({254, {pool.Add(254, {1, 0, 0, 0})}});
  // The undamaged files have to convert first; otherwise the refusals below would prove nothing
  // about the damage.
  ASSERT_EQ(Convert(), kConvertOk);
  const Bytes goodPool = ufb::ReadFile(mdu), goodIndex = ufb::ReadFile(bin);

  auto run = [&](const Bytes& p, const Bytes& i) {
    // The target is removed before each run, so there are just two accepted outcomes: success with
    // a readable chain, or a refusal with no file at all.
    std::filesystem::remove(out);
    ufb::WriteFile(mdu, p);
    ufb::WriteFile(bin, i);
    CUniversalModelConverter converter(mdu.c_str(), bin.c_str());
    const int code = converter.Convert("MODEL", out.c_str());
    if (code == kConvertOk) {
      EXPECT_TRUE(Output().ok);
    } else {
      EXPECT_FALSE(std::filesystem::exists(out));
    }
    return code;
  };
  // A cut after the paper block still converts: fixed-size items that cannot be read give
  // zero-filled records, and unreadable variable items are skipped.
  namespace D = ufile::Directory;
  // Directory slots count from 0, so slot 3 is the media-type block, the first one after the
  // papers. A cut before it loses part of the model, option or paper data, which the model cannot
  // do without.
  const size_t optionalFrom = ReadField(goodPool.data(), D::Of(3, D::Start));
  for (size_t n = 0; n < goodPool.size(); ++n) {
    const int code = run(Bytes(goodPool.begin(), goodPool.begin() + n), goodIndex);
    // Below the header size the exact code is fixed. Between the header and the media-type block
    // any refusal will do, and from there on only the checks inside run apply.
    if (n < ufile::PoolHeader::kSize) {
      EXPECT_EQ(code, kConvertBadModelFile) << "pool cut at " << n;
    } else if (n < optionalFrom) {
      EXPECT_NE(code, kConvertOk) << "pool cut at " << n;
    }
  }
  for (size_t n = 0; n < goodIndex.size(); ++n)
    EXPECT_NE(run(goodPool, Bytes(goodIndex.begin(), goodIndex.begin() + n)), kConvertOk) << "index cut at " << n;

  // Directory entries in type order: 1, 2, 3, 4, 5, 13, 15, 254.
  const size_t firstEntry = ufile::IndexHeader::kSize;
  const size_t firstList = firstEntry + ufile::IndexEntry::kHeadSize;
  // A code of -1 accepts any result, as long as the checks in run hold. The value is written as 32
  // bits unless word is set.
  struct Damage { const char* what; bool inPool; size_t at; uint32_t value; int code; bool word = false; };
  const Damage damages[] = {
      {"block mask with more blocks than the pool's first bytes hold", true, ufile::PoolHeader::BlockMask, 0xFFFFFFFF, -1},
      {"model block beyond the file", true, D::Of(0, D::Start), 0x7FFFFFF0, kConvertBadModelData},
      {"model item count 0", true, D::Of(0, D::Count), 0, kConvertBadModelData, true},
      {"paper sub-table beyond its block", true, D::Of(2, D::SubTable), 0xFFFFFF00, kConvertBadModelData},
      {"paper block length beyond the file", true, D::Of(2, D::Length), 0xFFFFFFF0, kConvertOk},
      {"huge command-table length", true, 0, 0, kConvertOk},  // patched below
      {"index model count above its entries", false, ufile::IndexHeader::ModelCount, 1000, kConvertOk},
      {"index entry length 0", false, FieldWithin(firstEntry, ufile::IndexEntry::Length), 0, kConvertBadIndexFile},
      {"index entry length past the file", false, FieldWithin(firstEntry, ufile::IndexEntry::Length), 0x10000,
       kConvertBadIndexFile},
      {"index list count past the entry", false, FieldWithin(firstList, ufile::ItemList::Count), 0xFFFF,
       kConvertBadModelData, true},
  };
  for (const Damage& d : damages) {
    // Fresh copies for each row, so every kind of damage is tried on its own.
    Bytes p = goodPool, i = goodIndex;
    Bytes& file = d.inPool ? p : i;
    // This row finds its position through directory slot 5, the type 13 block, so the text here
    // must stay the same as in the table. If they differed, the last branch would write the row's
    // 0 over the first four bytes of the pool.
    if (std::string(d.what) == "huge command-table length") {
      const size_t block = ReadField(p.data(), D::Of(5, D::Start));
      // The item no longer fits: the list skips it.
      Put(p, FieldWithin(block, Item::PdlCommands::Length), 0xFFFFFFF0);
    } else if (d.word) {
      // Counts are 16 bits wide; writing 32 bits here would also change the field next to them and
      // blur what the row is about.
      Put(file, TypedField<uint16_t>{d.at}, d.value);
    } else {
      Put(file, TypedField<uint32_t>{d.at}, d.value);
    }
    const int code = run(p, i);
    if (d.code >= 0) {
      EXPECT_EQ(code, d.code) << d.what;
    }
  }
}

// Thousands of variable-size items in one block are found in one pass each; the model that
// lists all of them converts to as many records.
TEST_F(UniversalConverterTest, LongBlocksOfVariableItemsConvertWhole) {
  auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
  std::vector<uint32_t> numbers;
  for (uint32_t k = 0; k < 20000; ++k) {
    // The items cycle through 0, 1 and 2 entries, so their sizes differ and the start of one
    // depends on the lengths of those before it. A single misread count would shift everything
    // after it.
    Bytes item(FieldElement(Item::SizeList::Entries, k % 3).offset, 0);
    Put(item, Item::SizeList::Count, k % 3);
    numbers.push_back(pool.Add(15, item));
  }
  model.lists.push_back({15, numbers});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  auto mem = chain.Of(modelrec::kCatMemorySizes);
  ASSERT_EQ(mem.size(), 20000u);
  // 19999 = 3 x 6666 + 1, so the last item has one entry and its record 14 + 2 = 16 bytes. Getting
  // it right means the positions of the items before it were right as well.
  EXPECT_EQ(mem[19999]->Get(Rec::CountedList::Count), 19999 % 3);
  EXPECT_EQ(mem[19999]->bytes.size(), 14u + 2 * (19999 % 3));
}

}  // namespace
