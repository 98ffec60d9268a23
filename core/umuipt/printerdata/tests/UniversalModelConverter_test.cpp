#include "printerdata/UniversalModelConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "UniversalFilesBuilder.h"
#include "platform/ui.h"
#include "zotest.h"

namespace {

using ufb::Bytes;
using ufb::Chain;
using ufb::Put16;
using ufb::Put32;

// A model item of format `format` with `values` per-model values (the PDL ids).
Bytes ModelItem(uint16_t format, std::vector<uint16_t> values, uint32_t levels = 0, uint32_t flagsC = 0) {
  Bytes item(432 + 2 * values.size(), 0);
  Put32(item, 0, levels);
  Put16(item, 8, format);
  Put16(item, 46, static_cast<uint32_t>(values.size()));
  Put32(item, 192, flagsC);
  for (size_t i = 0; i < values.size(); ++i) Put16(item, 432 + 2 * i, values[i]);
  return item;
}

Bytes Fixed(size_t size, std::initializer_list<std::pair<size_t, uint16_t>> words = {}) {
  Bytes item(size, 0);
  for (auto [at, v] : words) Put16(item, at, v);
  return item;
}

// A paper item listing the given sub-table indices.
Bytes PaperItem(uint16_t stringId, uint16_t width, uint16_t length, std::vector<uint32_t> indices,
                uint8_t flags = 0) {
  Bytes item(24 + 4 * indices.size(), 0);
  Put16(item, 0, stringId);
  Put16(item, 10, width);
  Put16(item, 12, length);
  item[14] = flags;
  Put16(item, 20, static_cast<uint32_t>(indices.size()));
  for (size_t k = 0; k < indices.size(); ++k) Put32(item, 24 + 4 * k, indices[k]);
  return item;
}

class UniversalConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zotest::TempDir() + "/universal-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    mdu = dir + "/POOL.MDU";
    bin = dir + "/POOL.BIN";
    out = dir + "/MODEL.MDX";
  }

  // The smallest complete model: model item, one option, one paper, one media type, one
  // input bin; further lists are added by the tests.
  ufb::Index::Model& MinimalModel(const std::string& name, Bytes modelItem) {
    const uint16_t m = pool.Add(1, modelItem);
    const uint16_t o = pool.Add(2, Fixed(16, {{0, 5}, {2, 1901}}));
    const uint32_t s = pool.AddSubEntry(0, 9, {42, 42, 4761, 6816, 42, 42, 6816, 4761});
    const uint16_t p = pool.Add(3, PaperItem(1009, 2100, 2970, {s}));
    const uint16_t t = pool.Add(4, Fixed(10, {{0, 1501}, {2, 257}}));
    const uint16_t b = pool.Add(5, Fixed(32, {{0, 1601}, {2, 7}}));
    index.models.push_back({name, {{1, {m}}, {2, {o}}, {3, {p}}, {4, {t}}, {5, {b}}}});
    return index.models.back();
  }

  int Convert(const char* model = "MODEL") {
    ufb::WriteFile(mdu, pool.Build());
    ufb::WriteFile(bin, index.Build());
    CUniversalModelConverter converter(mdu.c_str(), bin.c_str());
    return converter.Convert(model, out.c_str());
  }
  Chain Output() const { return Chain(ufb::ReadFile(out)); }

  std::string dir, mdu, bin, out;
  ufb::Pool pool;
  ufb::Index index;
};

TEST_F(UniversalConverterTest, MinimalModelGivesTheRecordsInConverterOrder) {
  MinimalModel("MODEL", ModelItem(999, {0, 2, 3}));
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  ASSERT_TRUE(chain.ok);
  EXPECT_EQ(chain.heads, 0);
  EXPECT_EQ(chain.chainStart, 16u);
  std::vector<uint16_t> categories;
  for (const auto& r : chain.records) categories.push_back(r.category);
  EXPECT_EQ(categories, (std::vector<uint16_t>{1, 2, 3, 4, 5}));

  const ufb::Record& model = chain.records[0];
  EXPECT_EQ(model.bytes.size(), 444u);  // 438 + 2 x 3
  EXPECT_EQ(model.item, 0);
  EXPECT_EQ(model.U16(174), 3);
  EXPECT_EQ(model.U16(438), 0);
  EXPECT_EQ(model.U16(440), 2);
  EXPECT_EQ(model.U16(442), 3);

  const ufb::Record& paper = chain.records[2];
  EXPECT_EQ(paper.bytes.size(), 50u);
  EXPECT_EQ(paper.U16(12), 1009);
  EXPECT_EQ(paper.U16(16), 9);  // paper code from the sub-table entry
  EXPECT_EQ(paper.U16(24), 2100);
  EXPECT_EQ(paper.U16(26), 2970);
  EXPECT_EQ(paper.U16(32), 4761);
  EXPECT_EQ(paper.U16(42), 4761);
  EXPECT_EQ(chain.records[4].U16(14), 7);
}

// Every byte of the model item carries its own offset's pattern, so each copied run shows
// where it came from.
TEST_F(UniversalConverterTest, ModelRecordTakesItsBytesFromTheItemRuns) {
  Bytes item = ModelItem(999, {7, 0});
  for (size_t i = 4; i < 432; ++i) item[i] = static_cast<uint8_t>(i * 7 + 1);
  Put16(item, 8, 999);
  Put16(item, 46, 2);
  Put32(item, 188, 0x00001E00);  // flags B: sub-kind 15 in bits 9-12
  Put32(item, 192, 0x00000000);  // flags C: bit 30 clear, no paper extras
  MinimalModel("MODEL", item);
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  const ufb::Record& r = chain.records.at(0);
  ASSERT_EQ(r.bytes.size(), 442u);

  struct Run { size_t record, item, length; };
  for (Run run : {Run{12, 4, 42}, Run{54, 48, 120}, Run{176, 168, 14}, Run{190, 184, 3},
                  Run{194, 188, 22}, Run{226, 220, 24}, Run{252, 246, 52}})
    for (size_t k = 0; k < run.length; ++k)
      ASSERT_EQ(r.bytes[run.record + k], item[run.item + k]) << "record byte " << run.record + k;
  EXPECT_EQ(r.bytes[193], item[187] & 0x0F);
  for (size_t k = 216; k < 226; ++k) EXPECT_EQ(r.bytes[k], 0) << k;
  for (size_t k = 304; k < 438; ++k) ASSERT_EQ(r.bytes[k], 0) << k;
  EXPECT_EQ(r.U16(174), 2);
  EXPECT_EQ(r.U16(250), 15);  // sub-kind from flags B
  EXPECT_EQ(r.U16(438), 7);

  Put32(item, 192, 0x40000000);  // flags C bit 30: sub-kind from item 244
  Put16(item, 244, 0x0123);
  pool = {};
  index = {};
  MinimalModel("MODEL", item);
  ASSERT_EQ(Convert(), kConvertOk);
  EXPECT_EQ(Output().records.at(0).U16(250), 0x0123);
}

TEST_F(UniversalConverterTest, LanguageLevelHeadsComeFirstLevelTwoBeforeThree) {
  MinimalModel("MODEL", ModelItem(999, {0}, 0x3));
  ASSERT_EQ(Convert(), kConvertOk);
  Bytes file = ufb::ReadFile(out);
  ASSERT_GE(file.size(), 80u);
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
  Bytes s0 = Fixed(12), s1 = Fixed(12);
  Put32(s0, 0, 0); Put32(s0, 4, 0x7); Put32(s0, 8, 0x1);
  Put32(s1, 0, 1); Put32(s1, 4, 0xF); Put32(s1, 8, 0x3);
  const uint16_t a = pool.Add(8, s0), b = pool.Add(8, s1);
  model.lists.push_back({8, {b, a}});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  auto states = chain.Of(modelrec::kCatOptionState);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]->item, 0);
  EXPECT_EQ(Bytes(states[0]->bytes.begin() + 12, states[0]->bytes.end()), s1);
  EXPECT_EQ(states[1]->item, 1);
  EXPECT_EQ(Bytes(states[1]->bytes.begin() + 12, states[1]->bytes.end()), s0);
}

TEST_F(UniversalConverterTest, OptionCombinationsWeighTheOptionKinds) {
  auto& model = MinimalModel("MODEL", ModelItem(1000, {0}));
  // Three options of kinds 1, 2 and 3 (the kind is option item byte 6).
  std::vector<uint32_t> options;
  for (uint8_t kind : {1, 2, 3}) {
    Bytes o = Fixed(16, {{0, static_cast<uint16_t>(20 + kind)}});
    o[6] = kind;
    options.push_back(pool.Add(2, o));
  }
  model.lists[1] = {2, options};
  std::vector<uint32_t> a, b;
  for (uint32_t v = 0; v < 4; ++v) a.push_back(pool.Add(254, {static_cast<uint8_t>(0xA0 + v), 0, 0, 0}));
  for (uint32_t v = 0; v < 4; ++v) b.push_back(pool.Add(255, {static_cast<uint8_t>(0xB0 + v), 0, 0, 0}));
  model.lists.push_back({254, a});
  model.lists.push_back({255, b});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  auto states = chain.Of(modelrec::kCatOptionState);
  ASSERT_EQ(states.size(), 8u);
  // Option 0 weighs A by 1, option 1 weighs B by 1, option 2 weighs A by 2 and B by 2.
  const uint32_t expectA[8] = {0, 1, 0, 1, 2, 3, 2, 3};
  const uint32_t expectB[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(states[j]->item, j);
    EXPECT_EQ(states[j]->U32(12), j);
    EXPECT_EQ(states[j]->U32(16), 0xA0 + expectA[j]) << j;
    EXPECT_EQ(states[j]->U32(20), 0xB0 + expectB[j]) << j;
  }
  EXPECT_EQ(states[5]->U32(16), 0xA3u);  // options 0 and 2: A[3]
  EXPECT_EQ(states[5]->U32(20), 0xB2u);  // B[2]
  // Option records keep type, name and masks; the kind byte is not copied.
  auto opts = chain.Of(modelrec::kCatOption);
  ASSERT_EQ(opts.size(), 3u);
  EXPECT_EQ(opts[2]->U16(12), 23);
  EXPECT_EQ(opts[2]->bytes[18], 0);

  // A combination index beyond a table refuses the model.
  model.lists[5] = {254, {a[0], a[1], a[2]}};
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, PaperExtrasFollowAllPapersOnePerModelValue) {
  auto& model = MinimalModel("MODEL", ModelItem(999, {0, 7}, 0, 1u << 20));
  const uint32_t a0 = pool.AddSubEntry(0, 1, {42, 42, 5000, 6400, 42, 42, 6400, 5000});
  const uint32_t a7 = pool.AddSubEntry(7, 1, {50, 50, 4900, 6300, 50, 50, 6300, 4900});
  const uint32_t b0 = pool.AddSubEntry(0, 9, {42, 42, 4761, 6816, 42, 42, 6816, 4761});
  const uint32_t b7 = pool.AddSubEntry(7, 9, {50, 50, 4700, 6700, 50, 50, 6700, 4700});
  const uint16_t letter = pool.Add(3, PaperItem(1001, 2159, 2794, {a0, a7}, 0x3));
  const uint16_t a4 = pool.Add(3, PaperItem(1009, 2100, 2970, {b0, b7}, 0x1));
  model.lists[2] = {3, {letter, a4}};
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  std::vector<std::pair<uint16_t, uint16_t>> order;
  for (const auto& r : chain.records)
    if (r.category == 3 || r.category == 21) order.push_back({r.category, r.item});
  EXPECT_EQ(order, (std::vector<std::pair<uint16_t, uint16_t>>{{3, 0}, {3, 1}, {21, 0}, {21, 1}, {21, 2}, {21, 3}}));
  auto papers = chain.Of(modelrec::kCatPaper);
  EXPECT_EQ(papers[0]->U16(16), 1);
  EXPECT_EQ(papers[0]->U16(32), 5000);
  EXPECT_EQ(papers[0]->bytes[44], 1);  // bit 1: staple
  EXPECT_EQ(papers[0]->bytes[45], 1);  // bit 0: duplex
  EXPECT_EQ(papers[1]->bytes[44], 0);
  EXPECT_EQ(papers[1]->bytes[45], 1);
  auto extras = chain.Of(modelrec::kCatPaperExtra);
  EXPECT_EQ(Bytes(extras[3]->bytes.begin() + 12, extras[3]->bytes.end()), pool.subTable[b7]);
  EXPECT_EQ(Bytes(extras[1]->bytes.begin() + 12, extras[1]->bytes.end()), pool.subTable[a7]);

  // A paper that lists fewer entries than the model has values is refused.
  pool.blocks[3][a4] = PaperItem(1009, 2100, 2970, {b0});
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
  Bytes cmd(12 + 16, 0);
  Put16(cmd, 4, 3); Put16(cmd, 6, 1); Put16(cmd, 8, 2);
  Put32(cmd, 12, 257); Put32(cmd, 16, 4);
  Put32(cmd, 20, 258); Put32(cmd, 24, 0x80000000u | 28);
  for (char c : std::string("TRAY2")) cmd.push_back(static_cast<uint8_t>(c));
  cmd.push_back(0);
  Put32(cmd, 0, static_cast<uint32_t>(cmd.size()));
  // The literal case: a text offset of 16 lands at record offset 22.
  Bytes self(20, 0);
  Put32(self, 0, 20); Put16(self, 8, 1); Put32(self, 12, 5); Put32(self, 16, 0x80000010u);
  model.lists.push_back({13, {pool.Add(13, cmd), pool.Add(13, self)}});
  // Text tables of types 10 and 11: one entry each, UTF-16 text "AB".
  Bytes t10(8 + 6 + 6, 0);
  Put16(t10, 4, 0x55); Put16(t10, 6, 1); Put16(t10, 8, 9); Put32(t10, 10, 14);
  Put16(t10, 14, 'A'); Put16(t10, 16, 'B'); Put16(t10, 18, 0);
  Put32(t10, 0, static_cast<uint32_t>(t10.size()));
  Bytes t11 = t10;
  Put16(t11, 4, 1); Put16(t11, 6, 0);
  model.lists.push_back({10, {pool.Add(10, t10)}});
  model.lists.push_back({11, {pool.Add(11, t11)}});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  ASSERT_TRUE(chain.ok);

  auto mem = chain.Of(modelrec::kCatMemorySizes);
  ASSERT_EQ(mem.size(), 2u);
  EXPECT_EQ(mem[0]->item, 0);
  EXPECT_EQ(mem[1]->item, 0);
  EXPECT_EQ(mem[0]->bytes, (Bytes{15, 0, 0, 0, 18, 0, 0, 0, 0x64, 0x4D, 0x77, 0x4A, 2, 0, 64, 0, 128, 0}));
  EXPECT_EQ(chain.Of(modelrec::kCatRamSizes).at(0)->item, 0);
  auto order = chain.Of(modelrec::kCatCommandOrder);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0]->U16(14), 0x800C);
  EXPECT_EQ(order[0]->U16(16), 0x000D);

  auto pdl = chain.Of(modelrec::kCatPdlCommands);
  ASSERT_EQ(pdl.size(), 2u);
  EXPECT_EQ(pdl[0]->bytes.size() % 4, 0u);
  EXPECT_EQ(pdl[0]->bytes.size(), (cmd.size() + 6 + 3) / 4 * 4);
  EXPECT_EQ(pdl[0]->U16(12), 3);
  EXPECT_EQ(pdl[0]->U16(14), 1);
  EXPECT_EQ(pdl[0]->U16(16), 2);
  EXPECT_EQ(pdl[0]->U32(18), 257u);
  EXPECT_EQ(pdl[0]->U32(22), 4u);
  EXPECT_EQ(pdl[0]->U32(30), 0x80000000u | 34);
  EXPECT_STREQ(reinterpret_cast<const char*>(pdl[0]->bytes.data() + 34), "TRAY2");
  EXPECT_EQ(pdl[1]->U32(22), 0x80000000u | 22);

  auto t10r = chain.Of(modelrec::kCatTextTable).at(0);
  EXPECT_EQ(t10r->bytes.size(), t10.size() + 8);
  EXPECT_EQ(t10r->U16(12), 0x55);
  EXPECT_EQ(t10r->U16(14), 1);
  EXPECT_EQ(t10r->U16(16), 9);
  EXPECT_EQ(t10r->U32(18), 22u);
  EXPECT_EQ(t10r->U16(22), 'A');
  EXPECT_EQ(t10r->U16(24), 'B');
  auto t11r = chain.Of(modelrec::kCatFontFiles).at(0);
  EXPECT_EQ(t11r->bytes.size(), t11.size() + 6);
  EXPECT_EQ(t11r->U16(12), 1);
  EXPECT_EQ(t11r->U16(14), 9);
  EXPECT_EQ(t11r->U32(16), 20u);
  EXPECT_EQ(t11r->U16(20), 'A');

  // A text that does not end inside its item refuses the model.
  Bytes open(24, 0);
  Put32(open, 0, 24); Put16(open, 8, 1); Put32(open, 16, 0x80000000u | 20);
  std::memcpy(open.data() + 20, "XYZW", 4);
  pool.blocks[13][1] = open;
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, FixedRecordsCopyTheirRuns) {
  auto& model = MinimalModel("MODEL", ModelItem(999, {0}));
  auto pattern = [](size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(0x40 + i);
    return b;
  };
  Bytes res19 = pattern(34);
  Put16(res19, 2, 10);  // more values than the record holds: the first 8 are kept
  Bytes help(66, 0);
  for (size_t i = 0; i < 4; ++i) Put16(help, 2 * i, "a.ch"[i]);
  Put16(help, 64, 0x409);
  Bytes data12(20, 0);
  Put16(data12, 0, 1); Put16(data12, 2, 2); Put32(data12, 4, 3); Put16(data12, 8, 4);
  Put32(data12, 12, 5); Put32(data12, 16, 3);
  data12.insert(data12.end(), {0xDE, 0xAD, 0xBF});
  for (uint32_t t : {6u, 7u, 16u, 17u, 18u}) model.lists.push_back({t, {pool.Add(t, pattern(t == 6 ? 12 : t == 7 ? 18 : t == 16 ? 28 : t == 17 ? 4 : 58))}});
  model.lists.push_back({19, {pool.Add(19, res19)}});
  model.lists.push_back({20, {pool.Add(20, help)}});
  model.lists.push_back({12, {pool.Add(12, data12)}});
  model.lists[3] = {4, {pool.Add(4, pattern(10)), 99}};  // item 99 does not exist
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  ASSERT_TRUE(chain.ok);

  struct Case { uint16_t category; size_t length; std::vector<std::pair<size_t, size_t>> runs; };  // record, item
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
  EXPECT_EQ(r19.U16(14), 10);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(r19.bytes[16 + i], 0x44 + i);
  EXPECT_EQ(r19.bytes[32], 0x40 + 20);
  EXPECT_EQ(r19.bytes[45], 0x40 + 33);

  const ufb::Record& r20 = *chain.Of(modelrec::kCatHelpFile).at(0);
  EXPECT_EQ(r20.U16(12), 'a');
  EXPECT_EQ(r20.U16(18), 'h');
  EXPECT_EQ(r20.U16(20), 0);
  EXPECT_EQ(r20.U16(76), 0x409);

  const ufb::Record& r12 = *chain.Of(modelrec::kCatDataBlock).at(0);
  EXPECT_EQ(r12.bytes.size(), 36u);  // 30 + 3, rounded up to 4
  EXPECT_EQ(r12.U16(12), 1);
  EXPECT_EQ(r12.U32(16), 3u);
  EXPECT_EQ(r12.U16(20), 4);
  EXPECT_EQ(r12.U32(22), 5u);
  EXPECT_EQ(r12.U32(26), 3u);
  EXPECT_EQ(r12.bytes[30], 0xDE);
  EXPECT_EQ(r12.bytes[32], 0xBF);

  // A help file name without a terminator in its 64 bytes refuses the model.
  std::fill(pool.blocks[20][0].begin(), pool.blocks[20][0].begin() + 64, 'x');
  EXPECT_EQ(Convert(), kConvertBadModelData);
}

TEST_F(UniversalConverterTest, NameIsComparedOverElevenCharacters) {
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
    std::erase_if(model.lists, [&c](const auto& l) { return l.first == c.missing; });
    std::string debug;
    platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
    EXPECT_EQ(Convert(), kConvertBadModelData) << c.missing;
    platform::SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, c.debug);
    EXPECT_EQ(ufb::ReadFile(out), (Bytes{'O', 'L', 'D'})) << c.missing;
  }
  // A paper item that reads as empty (its number is beyond the block) refuses too.
  pool = {};
  index = {};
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
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"MODEL.MDX", "POOL.BIN", "POOL.MDU"}));
}

TEST_F(UniversalConverterTest, ArgumentsAndFilesGiveTheirResultCodes) {
  MinimalModel("MODEL", ModelItem(999, {0}));
  ASSERT_EQ(Convert(), kConvertOk);
  const Bytes goodPool = ufb::ReadFile(mdu), goodIndex = ufb::ReadFile(bin);
  auto run = [&](const Bytes& p, const Bytes& i, const char* model, const char* target) {
    ufb::WriteFile(mdu, p);
    ufb::WriteFile(bin, i);
    CUniversalModelConverter converter(mdu.c_str(), bin.c_str());
    return converter.Convert(model, target);
  };
  Bytes udzv = goodPool;
  std::memcpy(udzv.data(), "UDZV", 4);
  Bytes zeroModels = goodIndex;
  Put32(zeroModels, 4, 0);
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
  for (const Case& c : cases)
    EXPECT_EQ(run(c.pool, c.index, c.model, c.target.empty() ? nullptr : c.target.c_str()), c.code) << c.what;
  CUniversalModelConverter missing((dir + "/none.MDU").c_str(), bin.c_str());
  EXPECT_EQ(missing.Convert("MODEL", out.c_str()), kConvertBadModelFile);
  CUniversalModelConverter missingIndex(mdu.c_str(), (dir + "/none.BIN").c_str());
  EXPECT_EQ(run(goodPool, goodIndex, "MODEL", out.c_str()), kConvertOk);
  EXPECT_EQ(missingIndex.Convert("MODEL", out.c_str()), kConvertBadIndexFile);
}

// Corrupt inputs: every truncation of both files and a table of damaged heads, lengths and
// counts. Conversions either refuse or give a chain that walks cleanly; nothing is read
// outside the files (the sanitizer build of the fuzz target checks the same readers).
TEST_F(UniversalConverterTest, CorruptFilesAreRefusedOrReadWithinTheirBytes) {
  auto& model = MinimalModel("MODEL", ModelItem(1000, {0, 7}, 0, 1u << 20));
  const uint32_t s7 = pool.AddSubEntry(7, 9, {});
  pool.blocks[3][0] = PaperItem(1009, 2100, 2970, {0, s7});
  Bytes cmd(12 + 8 + 4, 0);
  Put32(cmd, 0, static_cast<uint32_t>(cmd.size())); Put16(cmd, 8, 1); Put32(cmd, 16, 0x80000000u | 20);
  cmd[20] = 'A';
  model.lists.push_back({13, {pool.Add(13, cmd)}});
  model.lists.push_back({15, {pool.Add(15, {1, 0, 64, 0})}});
  model.lists.push_back({254, {pool.Add(254, {1, 0, 0, 0})}});
  ASSERT_EQ(Convert(), kConvertOk);
  const Bytes goodPool = ufb::ReadFile(mdu), goodIndex = ufb::ReadFile(bin);

  auto run = [&](const Bytes& p, const Bytes& i) {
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
  const size_t optionalFrom = ufb::Get32(goodPool.data() + 12 + 20 * 3 + 12);
  for (size_t n = 0; n < goodPool.size(); ++n) {
    const int code = run(Bytes(goodPool.begin(), goodPool.begin() + n), goodIndex);
    if (n < 12) {
      EXPECT_EQ(code, kConvertBadModelFile) << "pool cut at " << n;
    } else if (n < optionalFrom) {
      EXPECT_NE(code, kConvertOk) << "pool cut at " << n;
    }
  }
  for (size_t n = 0; n < goodIndex.size(); ++n)
    EXPECT_NE(run(goodPool, Bytes(goodIndex.begin(), goodIndex.begin() + n)), kConvertOk) << "index cut at " << n;

  // Directory entries in type order: 1, 2, 3, 4, 5, 13, 15, 254 (12 + 20 x k).
  auto dirField = [](size_t entry, size_t field) { return 12 + 20 * entry + field; };
  struct Damage { const char* what; bool inPool; size_t at; uint32_t value; int code; };
  const Damage damages[] = {
      {"block mask with more blocks than the pool's first bytes hold", true, 4, 0xFFFFFFFF, -1},
      {"model block beyond the file", true, dirField(0, 12), 0x7FFFFFF0, kConvertBadModelData},
      {"model item count 0", true, dirField(0, 4), 0, kConvertBadModelData},
      {"paper sub-table beyond its block", true, dirField(2, 8), 0xFFFFFF00, kConvertBadModelData},
      {"paper block length beyond the file", true, dirField(2, 16), 0xFFFFFFF0, kConvertOk},
      {"huge command-table length", true, 0, 0, kConvertOk},  // patched below
      {"index model count above its entries", false, 4, 1000, kConvertOk},
      {"index entry length 0", false, 8 + 12, 0, kConvertBadIndexFile},
      {"index entry length past the file", false, 8 + 12, 0x10000, kConvertBadIndexFile},
      {"index list count past the entry", false, 8 + 16 + 4, 0xFFFF, kConvertBadModelData},
  };
  for (const Damage& d : damages) {
    Bytes p = goodPool, i = goodIndex;
    if (std::string(d.what) == "huge command-table length") {
      const size_t block = ufb::Get32(p.data() + dirField(5, 12));
      Put32(p, block, 0xFFFFFFF0);  // the item no longer fits: the list skips it
    } else if (d.inPool) {
      Put32(p, d.at, d.value);
    } else if (d.at == 8 + 16 + 4) {
      Put16(i, d.at, d.value);
    } else {
      Put32(i, d.at, d.value);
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
    Bytes item(2 + 2 * (k % 3), 0);
    Put16(item, 0, k % 3);
    numbers.push_back(pool.Add(15, item));
  }
  model.lists.push_back({15, numbers});
  ASSERT_EQ(Convert(), kConvertOk);
  Chain chain = Output();
  auto mem = chain.Of(modelrec::kCatMemorySizes);
  ASSERT_EQ(mem.size(), 20000u);
  EXPECT_EQ(mem[19999]->U16(12), 19999 % 3);
  EXPECT_EQ(mem[19999]->bytes.size(), 14u + 2 * (19999 % 3));
}

}  // namespace
