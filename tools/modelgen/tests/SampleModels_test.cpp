// The sample printers' compiled model files, walked record by record.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "UniversalFilesBuilder.h"

namespace {

using ufb::Chain;
using ufb::Record;

Chain Load(const char* model) { return Chain(ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/" + model + ".MDX")); }

// The chain rules: the records of a category are contiguous and numbered 0, 1, 2, ... (15 and
// 22 carry item 0 only).
void ExpectChainRules(const Chain& chain) {
  ASSERT_TRUE(chain.ok);
  std::set<uint16_t> finished;
  for (size_t i = 0; i < chain.records.size(); ++i) {
    const Record& r = chain.records[i];
    const bool continues = i > 0 && chain.records[i - 1].category == r.category;
    if (!continues) {
      EXPECT_FALSE(finished.count(r.category)) << "category " << r.category << " split";
      finished.insert(r.category);
    }
    const uint16_t expect = r.category == 15 || r.category == 22 ? 0 : continues ? chain.records[i - 1].item + 1 : 0;
    EXPECT_EQ(r.item, expect) << "category " << r.category;
  }
}

// The PDL command lookup: the number or text of `command` in the table of (pdl, kind).
std::string PdlCommand(const Chain& chain, uint16_t pdl, uint16_t kind, int32_t command) {
  for (const Record* r : chain.Of(modelrec::kCatPdlCommands)) {
    if (r->U16(12) != pdl || r->U16(14) != kind) continue;
    for (uint16_t j = 0; j < r->U16(16); ++j) {
      if (static_cast<int32_t>(r->U32(18 + 8 * j)) != command) continue;
      const uint32_t value = r->U32(22 + 8 * j);
      if (value & 0x80000000u) return reinterpret_cast<const char*>(r->bytes.data() + (value & 0x7FFFFFFF));
      return std::to_string(value);
    }
  }
  return "-";
}

// The zero-terminated UTF-16 text at a record offset (empty when it runs past the record).
std::u16string RecordText(const Record& r, size_t at) {
  std::u16string text;
  for (; at + 2 <= r.bytes.size(); at += 2) {
    const char16_t c = static_cast<char16_t>(r.U16(at));
    if (!c) return text;
    text.push_back(c);
  }
  return {};
}

int Dots(int tenthsMm, int dpi) { return (dpi * tenthsMm + 127) / 254; }

TEST(SampleModels, MonochromeA4Printer) {
  Chain chain = Load("M420DN");
  ExpectChainRules(chain);
  EXPECT_EQ(chain.heads, 0);
  std::vector<uint16_t> order;
  for (const Record& r : chain.records)
    if (order.empty() || order.back() != r.category) order.push_back(r.category);
  EXPECT_EQ(order, (std::vector<uint16_t>{1, 2, 8, 3, 21, 4, 5, 6, 7, 19, 15, 22, 11, 13}));
  // One font file, its name at record offset 20.
  const Record& fonts = *chain.Of(modelrec::kCatFontFiles).at(0);
  EXPECT_EQ(fonts.U16(12), 1);
  EXPECT_EQ(fonts.U32(16), 20u);
  EXPECT_EQ(RecordText(fonts, 20), u"VZBitPCL.fdf");

  const Record& model = *chain.Of(modelrec::kCatModel).at(0);
  ASSERT_EQ(model.bytes.size(), 438u + 2 * 4);
  EXPECT_EQ(model.U16(16), 999);  // the format number
  EXPECT_EQ(model.U16(174), 4);
  EXPECT_EQ((std::vector<uint16_t>{model.U16(438), model.U16(440), model.U16(442), model.U16(444)}),
            (std::vector<uint16_t>{0, 2, 3, 7}));
  EXPECT_EQ(model.U16(48), 600);
  EXPECT_EQ(model.U16(50), 600);
  EXPECT_EQ(model.U16(228), 40);
  EXPECT_EQ(model.U32(190), 0x108u);
  EXPECT_EQ(model.U32(198), 0x80100000u);
  EXPECT_EQ((model.U32(202) >> 7) & 0xFF, 0u);
  // Defaults: A4 (paper 3), Plain, Auto, FaceDown, 600 dpi; the DMRES items.
  EXPECT_EQ(model.U16(22), 3);
  EXPECT_EQ(model.U16(24), 0);
  EXPECT_EQ(model.U16(26), 0);
  EXPECT_EQ(model.U16(28), 0);
  EXPECT_EQ(model.U16(30), 1);
  EXPECT_EQ(model.U16(32), 2);
  EXPECT_EQ(model.U16(38), 0);

  auto papers = chain.Of(modelrec::kCatPaper);
  ASSERT_EQ(papers.size(), 11u);
  const Record& a4 = *papers[3];
  EXPECT_EQ(a4.U16(12), 1009);
  EXPECT_EQ(a4.U16(16), 9);
  EXPECT_EQ(a4.U16(24), 2100);
  EXPECT_EQ(a4.U16(26), 2970);
  EXPECT_EQ(a4.U16(28), 42);
  EXPECT_EQ(a4.U16(32), Dots(2100, 600) - 200);  // 4961 - 200
  EXPECT_EQ(a4.U16(34), Dots(2970, 600) - 200);  // 7016 - 200
  EXPECT_EQ(a4.U16(40), Dots(2970, 600) - 200);
  EXPECT_EQ(a4.U16(42), Dots(2100, 600) - 200);
  EXPECT_EQ(a4.bytes[45], 1);
  EXPECT_EQ(papers[0]->U16(16), 1);        // Letter
  EXPECT_EQ(papers[0]->U16(24), 2159);
  EXPECT_EQ(papers[6]->U16(16), 70);       // A6: no duplex
  EXPECT_EQ(papers[6]->bytes[45], 0);
  EXPECT_EQ(papers[10]->U16(16), 37);      // Monarch envelope
  EXPECT_EQ(papers[10]->U16(24), 984);

  // One paper extra per paper and PDL: A4 for PCL5e is item 3 x 4 + 1.
  auto extras = chain.Of(modelrec::kCatPaperExtra);
  ASSERT_EQ(extras.size(), 44u);
  const Record& a4pcl = *extras[13];
  EXPECT_EQ(a4pcl.U16(12), 2);
  EXPECT_EQ(a4pcl.U16(14), 9);
  EXPECT_EQ(a4pcl.U16(16), 50);
  EXPECT_EQ(a4pcl.U16(20), Dots(2100, 600) - 236);
  EXPECT_EQ(extras[15]->U16(12), 7);

  ASSERT_EQ(chain.Of(modelrec::kCatMediaType).size(), 7u);
  EXPECT_EQ(chain.Of(modelrec::kCatMediaType)[0]->U16(14), 257);
  EXPECT_EQ(chain.Of(modelrec::kCatMediaType)[0]->bytes[17], 1);
  auto bins = chain.Of(modelrec::kCatInputBin);
  ASSERT_EQ(bins.size(), 4u);
  EXPECT_EQ(bins[0]->U16(14), 7);
  EXPECT_EQ(bins[0]->bytes[40], 1);
  EXPECT_EQ(bins[0]->U32(16), 0x7FFu);  // every paper
  EXPECT_EQ(bins[1]->U16(14), 4);
  EXPECT_EQ(bins[1]->bytes[36], 1);     // custom sizes
  EXPECT_EQ(bins[1]->U16(28), 3556);
  EXPECT_EQ(bins[1]->U16(30), 1270);
  EXPECT_EQ(bins[3]->U16(14), 258);
  EXPECT_EQ(chain.Of(modelrec::kCatOutputBin).size(), 2u);
  auto res = chain.Of(modelrec::kCatResolution);
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[2]->U16(14), 1200);
  EXPECT_EQ(res[2]->bytes[28], 1);
  EXPECT_EQ(static_cast<int16_t>(res[0]->U16(26)), -1);

  ASSERT_EQ(chain.Of(modelrec::kCatOption).size(), 2u);
  EXPECT_EQ(chain.Of(modelrec::kCatOption)[0]->U16(12), 5);
  auto states = chain.Of(modelrec::kCatOptionState);
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[2]->U32(12), 2u);    // Tray2 installed
  EXPECT_EQ(states[2]->U32(16), 0xFu);  // and its bin offered
  EXPECT_EQ(states[0]->U32(16), 0x7u);

  auto defaults = chain.Of(modelrec::kCatDefaultResolution);
  ASSERT_EQ(defaults.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(defaults[i]->U16(12), model.U16(438 + 2 * i));
  EXPECT_EQ(defaults[0]->U16(14), 3);
  EXPECT_EQ(defaults[0]->U16(20), 1200);
  EXPECT_EQ(chain.Of(modelrec::kCatMemorySizes).at(0)->U16(12), 4);
  EXPECT_EQ(chain.Of(modelrec::kCatMemorySizes).at(0)->U16(14), 64);

  ASSERT_EQ(chain.Of(modelrec::kCatPdlCommands).size(), 4u);
  for (const Record* r : chain.Of(modelrec::kCatPdlCommands)) EXPECT_EQ(r->bytes.size() % 4, 0u);
  EXPECT_EQ(PdlCommand(chain, 0, 1, 258), "5");
  EXPECT_EQ(PdlCommand(chain, 2, 1, 7), "7");
  EXPECT_EQ(PdlCommand(chain, 7, 1, 4), "3");
  EXPECT_EQ(PdlCommand(chain, 7, 2, 4), "-");
}

TEST(SampleModels, ColourMultifunctionDevice) {
  Chain chain = Load("C750MF");
  ExpectChainRules(chain);
  ASSERT_EQ(chain.heads, 1);
  const ufb::Bytes file = ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/C750MF.MDX");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "*LanguageLevel: \"3\"\r\n");
  EXPECT_EQ(chain.chainStart, 48u);

  const Record& model = *chain.Of(modelrec::kCatModel).at(0);
  EXPECT_EQ(model.U16(16), 1000);
  EXPECT_EQ(model.U32(190) & 0x1, 1u);  // colour
  EXPECT_EQ(model.U32(198) & (1u << 23), 1u << 23);
  EXPECT_EQ((model.U32(194) >> 26) & 0xF, 1u);
  // Two font files (flags B bit 20): the Japanese one first, at the offsets of bytes 16 and 22.
  EXPECT_TRUE(model.U32(194) & 0x100000);
  const Record& fonts = *chain.Of(modelrec::kCatFontFiles).at(0);
  EXPECT_EQ(fonts.U16(12), 2);
  EXPECT_EQ(RecordText(fonts, fonts.bytes.at(16)), u"VZJpns.fdf");
  EXPECT_EQ(RecordText(fonts, fonts.bytes.at(22)), u"VZBitPCL.fdf");
  EXPECT_EQ(model.U16(230), 984);
  EXPECT_EQ(model.U16(232), 1480);
  EXPECT_EQ(model.U16(234), 3200);
  EXPECT_EQ(model.U16(236), 4572);
  EXPECT_EQ(model.U16(52), 512);
  EXPECT_EQ(model.U16(228), 45);

  ASSERT_EQ(chain.Of(modelrec::kCatPaper).size(), 13u);
  EXPECT_EQ(chain.Of(modelrec::kCatPaper)[4]->U16(16), 8);  // A3
  EXPECT_EQ(chain.Of(modelrec::kCatPaper)[4]->bytes[44], 1);
  EXPECT_EQ(chain.Of(modelrec::kCatPaperExtra).size(), 13u * 4);

  // 5 options: 32 combinations. Tray3 (option 0) and Finisher (option 2) is combination 5.
  ASSERT_EQ(chain.Of(modelrec::kCatOption).size(), 5u);
  EXPECT_EQ(chain.Of(modelrec::kCatOption)[1]->U32(22), 1u);  // Tray4 requires Tray3
  auto states = chain.Of(modelrec::kCatOptionState);
  ASSERT_EQ(states.size(), 32u);
  EXPECT_EQ(states[5]->U32(12), 5u);
  EXPECT_EQ(states[5]->U32(16), 0x1Fu);  // Auto, Bypass, Tray1-3
  EXPECT_EQ(states[5]->U32(20), 0x07u);  // Centre, Finisher1, Finisher2
  EXPECT_EQ(states[0]->U32(16), 0x0Fu);
  EXPECT_EQ(states[0]->U32(20), 0x01u);
  EXPECT_EQ(states[31]->U32(16), 0x3Fu);
  EXPECT_EQ(states[31]->U32(20), 0x7Fu);
  EXPECT_EQ(states[16]->U32(20), 0x01u);  // the hard disk adds no bin

  ASSERT_EQ(chain.Of(modelrec::kCatInputBin).size(), 6u);
  auto outs = chain.Of(modelrec::kCatOutputBin);
  ASSERT_EQ(outs.size(), 7u);
  EXPECT_EQ(outs[1]->U16(16), 1);  // finisher record 1
  EXPECT_EQ(outs[6]->U16(22), 4);  // mailbox 4
  auto finishers = chain.Of(modelrec::kCatFinisher);
  ASSERT_EQ(finishers.size(), 2u);
  EXPECT_EQ(finishers[1]->bytes[13], 1);  // staple
  EXPECT_EQ(finishers[1]->U16(16), 2);    // punch
  EXPECT_EQ(chain.Of(modelrec::kCatMailbox).size(), 4u);
  EXPECT_EQ(chain.Of(modelrec::kCatResolution).at(0)->bytes[28], 2);
  EXPECT_EQ(chain.Of(modelrec::kCatDefaultResolution).size(), 4u);
  EXPECT_EQ(chain.Of(modelrec::kCatRamSizes).at(0)->U16(12), 4);

  EXPECT_EQ(PdlCommand(chain, 3, 1, 1000), "<</ManualFeed true>>");
  EXPECT_EQ(PdlCommand(chain, 2, 1, 260), "20");
}

// Both models share one pool; the index names both, and identical items are stored once.
TEST(SampleModels, PoolAndIndexHoldBothModels) {
  const ufb::Bytes index = ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/VZUPDQX64.BIN");
  ASSERT_GE(index.size(), 8u);
  EXPECT_EQ(std::string(index.begin(), index.begin() + 4), "VZDU");
  EXPECT_EQ(ufb::Get32(index.data() + 4), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(index.data() + 8), "M420DN");
  const ufb::Bytes pool = ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/VZUPDQX64.MDU");
  ASSERT_GE(pool.size(), 12u);
  EXPECT_EQ(std::string(pool.begin(), pool.begin() + 4), "VZDU");
}

}  // namespace
