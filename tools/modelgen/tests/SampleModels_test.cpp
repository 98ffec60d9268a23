// The sample printers' compiled model files, walked record by record.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "UniversalFilesBuilder.h"
#include "printerdata/UniversalFilesLayout.h"

namespace {

using ufb::Chain;
using ufb::Record;

// Reads a compiled model file from the models folder and parses it at once. A parse that fails
// shows only in the chain's ok flag, which ExpectChainRules tests first.
Chain Load(const char* model) { return Chain(ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/" + model + ".MDX")); }

// The chain rules: the records of a category are contiguous and numbered 0, 1, 2, ... (15 and
// 22 carry item 0 only).
void ExpectChainRules(const Chain& chain) {
  ASSERT_TRUE(chain.ok);
  // A category is entered here when its run starts, not when it ends. With categories 3, 3, 4, 3
  // the fourth record starts a new run, finds 3 already entered and is reported as split.
  std::set<uint16_t> finished;
  for (size_t i = 0; i < chain.records.size(); ++i) {
    const Record& r = chain.records[i];
    const bool continues = i > 0 && chain.records[i - 1].category == r.category;
    if (!continues) {
      EXPECT_FALSE(finished.count(r.category)) << "category " << r.category << " split";
      finished.insert(r.category);
    }
    // The expected number builds on the item actually found before, so one gap gives one failure:
    // items 0, 1, 3, 4 fail at 3 only, since 4 is again one more than its neighbour.
    const uint16_t expect = r.category == 15 || r.category == 22 ? 0 : continues ? chain.records[i - 1].item + 1 : 0;
    EXPECT_EQ(r.item, expect) << "category " << r.category;
  }
}

// The PDL command lookup: the number or text of `command` in the table of (pdl, kind).
std::string PdlCommand(const Chain& chain, uint16_t pdl, uint16_t kind, int32_t command) {
  // The search does not stop at the first table of the pair: if the command is not in it, later
  // records with the same PDL and kind are searched too.
  for (const Record* r : chain.Of(modelrec::kCatPdlCommands)) {
    if (r->Get(modelrec::PdlCommands::PdlId) != pdl || r->Get(modelrec::PdlCommands::Kind) != kind) continue;
    for (uint16_t j = 0; j < r->Get(modelrec::PdlCommands::Count); ++j) {
      if (r->Get(modelrec::PdlCommands::Command(j)) != command) continue;
      const uint32_t value = r->Get(modelrec::PdlCommands::Value(j));
      // With the text bit set, the other bits are the byte offset of a zero-terminated text,
      // counted from the start of the record. With it clear, the value is the number itself,
      // returned in decimal, so the number 5 and the text "5" give the same result.
      if (value & modelrec::PdlCommands::kTextBit)
        return reinterpret_cast<const char*>(r->bytes.data() + (value & ~modelrec::PdlCommands::kTextBit));
      return std::to_string(value);
    }
  }
  // Stands for both cases, no table for the pair and no such command in it, so a test can check
  // that a command is absent.
  return "-";
}

// The zero-terminated UTF-16 text at a record offset (empty when it runs past the record).
std::u16string RecordText(const Record& r, size_t at) {
  std::u16string text;
  // Both bytes of a character must lie in the record: from offset 20 in a record of 23 bytes, only
  // the character at 20 is read, because 22 + 2 is past the end.
  for (; at + 2 <= r.bytes.size(); at += 2) {
    const char16_t c = static_cast<char16_t>(r.U16(at));
    if (!c) return text;
    text.push_back(c);
  }
  // The characters gathered so far are dropped, so a name without its terminator cannot pass for
  // the expected one.
  return {};
}

// An inch is 254 tenths of a millimetre, and adding 127, half of that, rounds to the nearest dot.
// For 2100 at 600 dpi, 1260127 / 254 gives 4961, where plain division would give 4960.
int Dots(int tenthsMm, int dpi) { return (dpi * tenthsMm + 127) / 254; }

// Lists read by position have their size asserted first, because indexing past the end of a vector
// is undefined. Single records are taken with at(0), which throws if the category has none.
TEST(SampleModels, MonochromeA4Printer) {
  Chain chain = Load("M420DN");
  ExpectChainRules(chain);
  EXPECT_EQ(chain.heads, 0);
  // Holds one entry per run of equal categories, so the comparison below fixes the order of the
  // categories whatever the number of records in each.
  std::vector<uint16_t> order;
  for (const Record& r : chain.records)
    if (order.empty() || order.back() != r.category) order.push_back(r.category);
  EXPECT_EQ(order, (std::vector<uint16_t>{1, 2, 8, 3, 21, 4, 5, 6, 7, 19, 15, 22, 11, 13}));
  // One font file, its name at record offset 20.
  const Record& fonts = *chain.Of(modelrec::kCatFontFiles).at(0);
  EXPECT_EQ(fonts.Get(modelrec::FontFiles::Count), 1);
  // The value is a byte offset from the start of the record, and the next line reads the text at
  // that same offset.
  EXPECT_EQ(fonts.Get(modelrec::FontFiles::Name(0)), 20u);
  EXPECT_EQ(RecordText(fonts, 20), u"VZBitPCL.fdf");

  const Record& model = *chain.Of(modelrec::kCatModel).at(0);
  // The PDL ids end the record, two bytes each, so its size depends on their count. It is asserted
  // before the four ids are read.
  ASSERT_EQ(model.bytes.size(), modelrec::Model::PdlIds + 2u * 4);
  EXPECT_EQ(model.Get(modelrec::Model::FormatNumber), 999);  // the format number
  EXPECT_EQ(model.Get(modelrec::Model::PdlIdCount), 4);
  EXPECT_EQ((std::vector<uint16_t>{model.Get(FieldElement(modelrec::Model::PdlIds, 0)), model.Get(FieldElement(modelrec::Model::PdlIds, 1)),
                                   model.Get(FieldElement(modelrec::Model::PdlIds, 2)), model.Get(FieldElement(modelrec::Model::PdlIds, 3))}),
            (std::vector<uint16_t>{0, 2, 3, 7}));
  EXPECT_EQ(model.Get(modelrec::Model::DpiX), 600);
  EXPECT_EQ(model.Get(modelrec::Model::DpiY), 600);
  EXPECT_EQ(model.Get(modelrec::Model::PrintRate), 40);
  EXPECT_EQ(model.Get(modelrec::Model::FlagsA), 0x10Cu);
  EXPECT_EQ(model.Get(modelrec::Model::FlagsC), 0x80100000u);
  EXPECT_EQ(modelrec::Code(reinterpret_cast<const ModelCapabilityRecord*>(model.bytes.data())), 0u);
  // Defaults: A4 (paper 3), Plain, Auto, FaceDown, 600 dpi; the DMRES items.
  EXPECT_EQ(model.Get(modelrec::Model::DefaultPaperItem), 3);
  EXPECT_EQ(model.Get(modelrec::Model::DefaultMediaTypeItem), 0);
  EXPECT_EQ(model.Get(modelrec::Model::DefaultInputBinItem), 0);
  EXPECT_EQ(model.Get(modelrec::Model::DefaultOutputBinItem), 0);
  // The resolution fields hold item numbers, not dpi values: 0, 1 and 2 pick among the three
  // resolution records checked below, and item 2 is the one with 1200 dpi.
  EXPECT_EQ(model.Get(modelrec::Model::DefaultResolutionItem), 1);
  EXPECT_EQ(model.Get(modelrec::Model::ResolutionHighItem), 2);
  EXPECT_EQ(model.Get(modelrec::Model::ResolutionDraftItem), 0);

  auto papers = chain.Of(modelrec::kCatPaper);
  ASSERT_EQ(papers.size(), 11u);
  const Record& a4 = *papers[3];
  EXPECT_EQ(a4.Get(modelrec::Paper::StringId), 385);
  // The code differs from the item number: the model's default paper is item 3, and that record
  // carries code 9.
  EXPECT_EQ(a4.Get(modelrec::Paper::Code), 9);
  EXPECT_EQ(a4.Get(modelrec::Paper::Width), 2100);
  EXPECT_EQ(a4.Get(modelrec::Paper::Length), 2970);
  EXPECT_EQ(a4.Get(modelrec::Paper::PortraitLeft), 42);
  // The page is measured in dots at 600 dpi and is 200 dots smaller than the sheet each way: 4761
  // by 6816.
  EXPECT_EQ(a4.Get(modelrec::Paper::PortraitWidth), Dots(2100, 600) - 200);  // 4961 - 200
  EXPECT_EQ(a4.Get(modelrec::Paper::PortraitLength), Dots(2970, 600) - 200);  // 7016 - 200
  // Landscape swaps the two sides, so the width comes from the sheet's length: 6816 by 4761.
  EXPECT_EQ(a4.Get(modelrec::Paper::LandscapeWidth), Dots(2970, 600) - 200);
  EXPECT_EQ(a4.Get(modelrec::Paper::LandscapeLength), Dots(2100, 600) - 200);
  EXPECT_EQ(a4.Get(modelrec::Paper::DuplexAllowed), 1);
  EXPECT_EQ(papers[0]->Get(modelrec::Paper::Code), 1);        // Letter
  EXPECT_EQ(papers[0]->Get(modelrec::Paper::Width), 2159);
  EXPECT_EQ(papers[6]->Get(modelrec::Paper::Code), 257);      // A6, the model's own code: no duplex
  EXPECT_EQ(papers[6]->Get(modelrec::Paper::DuplexAllowed), 0);
  EXPECT_EQ(papers[10]->Get(modelrec::Paper::Code), 37);      // Monarch envelope
  EXPECT_EQ(papers[10]->Get(modelrec::Paper::Width), 984);

  // One paper extra per paper and PDL: A4 for PCL5e is item 3 x 4 + 1.
  auto extras = chain.Of(modelrec::kCatPaperExtra);
  // 11 papers times 4 PDLs. The extras run paper by paper and, within a paper, in the order of the
  // model's PDL ids 0, 2, 3, 7.
  ASSERT_EQ(extras.size(), 44u);
  const Record& a4pcl = *extras[13];
  EXPECT_EQ(a4pcl.Get(modelrec::PaperExtra::Variant), 2);
  EXPECT_EQ(a4pcl.Get(modelrec::PaperExtra::PaperCode), 9);
  EXPECT_EQ(a4pcl.Get(modelrec::PaperExtra::Replacement), 50);  // portrait left margin
  // The third replacement value is 4961 - 236 = 4725, which is 36 dots less than the portrait
  // width of 4761 in the paper's own record.
  EXPECT_EQ(a4pcl.Get(FieldElement(modelrec::PaperExtra::Replacement, 2)), Dots(2100, 600) - 236);
  // Item 3 x 4 + 3 is the same A4 paper for the fourth PDL id, 7.
  EXPECT_EQ(extras[15]->Get(modelrec::PaperExtra::Variant), 7);

  ASSERT_EQ(chain.Of(modelrec::kCatMediaType).size(), 7u);
  EXPECT_EQ(chain.Of(modelrec::kCatMediaType)[0]->Get(modelrec::MediaType::Value), 257);
  EXPECT_EQ(chain.Of(modelrec::kCatMediaType)[0]->Get(modelrec::MediaType::DuplexAllowed), 1);
  auto bins = chain.Of(modelrec::kCatInputBin);
  ASSERT_EQ(bins.size(), 4u);
  EXPECT_EQ(bins[0]->Get(modelrec::InputBin::Value), 7);
  EXPECT_EQ(bins[0]->Get(modelrec::InputBin::DuplexAllowed), 1);
  // The mask has its 11 low bits set, one for each of the 11 paper records.
  EXPECT_EQ(bins[0]->Get(modelrec::InputBin::PaperMask), 0x7FFu);  // every paper
  EXPECT_EQ(bins[1]->Get(modelrec::InputBin::Value), 4);
  EXPECT_EQ(bins[1]->Get(modelrec::InputBin::CustomSizes), 1);     // custom sizes
  EXPECT_EQ(bins[1]->Get(modelrec::InputBin::ExtentY), 3556);
  EXPECT_EQ(bins[1]->Get(modelrec::InputBin::MinExtentY), 1270);
  EXPECT_EQ(bins[3]->Get(modelrec::InputBin::Value), 258);
  EXPECT_EQ(chain.Of(modelrec::kCatOutputBin).size(), 2u);
  auto res = chain.Of(modelrec::kCatResolution);
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[2]->Get(modelrec::Resolution::DpiX), 1200);
  EXPECT_EQ(res[2]->Get(modelrec::Resolution::ColourFormat), 1);
  EXPECT_EQ(res[0]->Get(modelrec::Resolution::ErrorDiffusionTransfer), -1);

  ASSERT_EQ(chain.Of(modelrec::kCatOption).size(), 2u);
  EXPECT_EQ(chain.Of(modelrec::kCatOption)[0]->Get(modelrec::Option::Code), 5);
  auto states = chain.Of(modelrec::kCatOptionState);
  // Two options give 2 x 2 = 4 combinations. The number of a state is the bit mask of its
  // installed options, so state 2, binary 10, has option 1 alone.
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[2]->Get(modelrec::OptionState::Key), 2u);    // Tray2 installed
  EXPECT_EQ(states[2]->Get(modelrec::OptionState::InputBins), 0xFu);  // and its bin offered
  // With no option installed, bit 3 is clear and the fourth input bin is missing; 0xF in state 2
  // has it.
  EXPECT_EQ(states[0]->Get(modelrec::OptionState::InputBins), 0x7u);

  auto defaults = chain.Of(modelrec::kCatDefaultResolution);
  ASSERT_EQ(defaults.size(), 4u);
  // There is one record per PDL, in the order of the model's PDL ids, so the same index serves
  // both lists.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(defaults[i]->Get(modelrec::DefaultResolution::PdlId), model.Get(FieldElement(modelrec::Model::PdlIds, i)));
  EXPECT_EQ(defaults[0]->Get(modelrec::DefaultResolution::Count), 3);
  EXPECT_EQ(defaults[0]->Get(FieldElement(modelrec::DefaultResolution::Values, 2)), 1200);
  EXPECT_EQ(chain.Of(modelrec::kCatMemorySizes).at(0)->Get(modelrec::CountedList::Count), 4);
  EXPECT_EQ(chain.Of(modelrec::kCatMemorySizes).at(0)->Get(modelrec::CountedList::Entries), 64);

  ASSERT_EQ(chain.Of(modelrec::kCatPdlCommands).size(), 4u);
  // A text need not fill whole groups of four bytes, so a table that holds texts meets this only
  // if its record is padded.
  for (const Record* r : chain.Of(modelrec::kCatPdlCommands)) EXPECT_EQ(r->bytes.size() % 4, 0u);
  // The commands 258, 7 and 4 looked up here are values of the input bins checked above.
  EXPECT_EQ(PdlCommand(chain, 0, 1, 258), "5");
  EXPECT_EQ(PdlCommand(chain, 2, 1, 7), "7");
  EXPECT_EQ(PdlCommand(chain, 7, 1, 4), "3");
  // Command 4 exists for this PDL under kind 1 but not under kind 2, so the kind is part of the
  // key.
  EXPECT_EQ(PdlCommand(chain, 7, 2, 4), "-");
}

TEST(SampleModels, ColourMultifunctionDevice) {
  Chain chain = Load("C750MF");
  ExpectChainRules(chain);
  ASSERT_EQ(chain.heads, 1);
  // The text stands before the chain, so it is read from the file's raw bytes. The string built
  // from them ends at the first zero.
  const ufb::Bytes file = ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/C750MF.MDX");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "*LanguageLevel: \"3\"\r\n");
  // The text takes 22 bytes with its zero, so the start of the chain does not follow from its
  // length and is checked separately.
  EXPECT_EQ(chain.chainStart, 48u);

  const Record& model = *chain.Of(modelrec::kCatModel).at(0);
  EXPECT_EQ(model.Get(modelrec::Model::FormatNumber), 1000);
  EXPECT_TRUE(model.Get(modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice);
  EXPECT_TRUE(model.Get(modelrec::Model::FlagsC) & modelrec::ModelBit::StapleCapable);
  // Bits 26 to 29 form one four-bit number; the value 1 means that bit 26 is set and the other
  // three are clear.
  EXPECT_EQ((model.Get(modelrec::Model::FlagsB) >> 26) & 0xF, 1u);
  // Two font files (flags B bit 20): the Japanese one first, at the offsets of bytes 16 and 22.
  EXPECT_TRUE(model.Get(modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles);
  const Record& fonts = *chain.Of(modelrec::kCatFontFiles).at(0);
  EXPECT_EQ(fonts.Get(modelrec::FontFiles::Count), 2);
  // The offset is taken from a single byte, so this way of reading works only for names that start
  // below offset 256.
  EXPECT_EQ(RecordText(fonts, fonts.bytes.at(modelrec::FontFiles::Name(0))), u"VZJpns.fdf");
  EXPECT_EQ(RecordText(fonts, fonts.bytes.at(modelrec::FontFiles::Name(1))), u"VZBitPCL.fdf");
  EXPECT_EQ(model.Get(modelrec::Model::CustomMinWidth), 984);
  EXPECT_EQ(model.Get(modelrec::Model::CustomMinLength), 1480);
  EXPECT_EQ(model.Get(modelrec::Model::CustomMaxWidth), 3200);
  EXPECT_EQ(model.Get(modelrec::Model::CustomMaxLength), 4572);
  EXPECT_EQ(model.Get(modelrec::Model::Word52), 512);
  EXPECT_EQ(model.Get(modelrec::Model::PrintRate), 45);

  ASSERT_EQ(chain.Of(modelrec::kCatPaper).size(), 13u);
  EXPECT_EQ(chain.Of(modelrec::kCatPaper)[4]->Get(modelrec::Paper::Code), 8);  // A3
  EXPECT_EQ(chain.Of(modelrec::kCatPaper)[4]->Get(modelrec::Paper::StapleAllowed), 1);
  EXPECT_EQ(chain.Of(modelrec::kCatPaperExtra).size(), 13u * 4);

  // 5 options: 32 combinations. Tray3 (option 0) and Finisher (option 2) is combination 5.
  ASSERT_EQ(chain.Of(modelrec::kCatOption).size(), 5u);
  // The field is a bit mask over option numbers: 1 is bit 0, which is option 0.
  EXPECT_EQ(chain.Of(modelrec::kCatOption)[1]->Get(modelrec::Option::Requires), 1u);  // Tray4 requires Tray3
  auto states = chain.Of(modelrec::kCatOptionState);
  // Every combination has a record, even those with Tray4 but without the Tray3 it requires, so a
  // mask can be used directly as an index.
  ASSERT_EQ(states.size(), 32u);
  // Options 0 and 2 give 1 + 4 = 5, which is both the item number and the key.
  EXPECT_EQ(states[5]->Get(modelrec::OptionState::Key), 5u);
  EXPECT_EQ(states[5]->Get(modelrec::OptionState::InputBins), 0x1Fu);  // Auto, Bypass, Tray1-3
  EXPECT_EQ(states[5]->Get(modelrec::OptionState::OutputBins), 0x07u);  // Centre, Finisher1, Finisher2
  EXPECT_EQ(states[0]->Get(modelrec::OptionState::InputBins), 0x0Fu);
  EXPECT_EQ(states[0]->Get(modelrec::OptionState::OutputBins), 0x01u);
  // With all five options the masks cover all six input bins and all seven output bins.
  EXPECT_EQ(states[31]->Get(modelrec::OptionState::InputBins), 0x3Fu);
  EXPECT_EQ(states[31]->Get(modelrec::OptionState::OutputBins), 0x7Fu);
  // 16 is bit 4 alone, so the result equals that of state 0.
  EXPECT_EQ(states[16]->Get(modelrec::OptionState::OutputBins), 0x01u);  // the hard disk adds no bin

  ASSERT_EQ(chain.Of(modelrec::kCatInputBin).size(), 6u);
  auto outs = chain.Of(modelrec::kCatOutputBin);
  ASSERT_EQ(outs.size(), 7u);
  EXPECT_EQ(outs[1]->Get(modelrec::OutputBin::Finisher), 1);  // finisher record 1
  // The four mailbox records are items 0 to 3, so this number counts from 1.
  EXPECT_EQ(outs[6]->Get(modelrec::OutputBin::Mailbox), 4);  // mailbox 4
  auto finishers = chain.Of(modelrec::kCatFinisher);
  ASSERT_EQ(finishers.size(), 2u);
  EXPECT_EQ(finishers[1]->Get(modelrec::Finisher::Staple), 1);  // staple
  EXPECT_EQ(finishers[1]->Get(modelrec::Finisher::Code), 2);    // punch
  EXPECT_EQ(chain.Of(modelrec::kCatMailbox).size(), 4u);
  EXPECT_EQ(chain.Of(modelrec::kCatResolution).at(0)->Get(modelrec::Resolution::ColourFormat), 2);
  EXPECT_EQ(chain.Of(modelrec::kCatDefaultResolution).size(), 4u);
  EXPECT_EQ(chain.Of(modelrec::kCatRamSizes).at(0)->Get(modelrec::CountedList::Count), 4);

  // This value has the text bit set, so the lookup follows its offset into the record.
  EXPECT_EQ(PdlCommand(chain, 3, 1, 1000), "<</ManualFeed true>>");
  EXPECT_EQ(PdlCommand(chain, 2, 1, 260), "20");
}

// Both models share one pool; the index names both, and identical items are stored once.
TEST(SampleModels, PoolAndIndexHoldBothModels) {
  const ufb::Bytes index = ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/VZUPDQX64.BIN");
  // Asserted before the header and the head of the first entry are read, so that neither read can
  // pass the end of the file.
  ASSERT_GE(index.size(), ufile::IndexHeader::kSize + ufile::IndexEntry::kHeadSize);
  // The signature has no terminating zero, so exactly four bytes are compared.
  EXPECT_EQ(std::string(index.begin(), index.begin() + 4), "VZDU");
  EXPECT_EQ(ReadField(index.data(), ufile::IndexHeader::ModelCount), 2u);
  // Entries follow the header in the order in which the models were added, which makes this the
  // first model.
  EXPECT_STREQ(FieldText(index.data() + ufile::IndexHeader::kSize, ufile::IndexEntry::Name), "M420DN");
  const ufb::Bytes pool = ufb::ReadFile(std::string(ZO_MODELS_DIR) + "/VZUPDQX64.MDU");
  ASSERT_GE(pool.size(), ufile::PoolHeader::kSize);
  EXPECT_EQ(std::string(pool.begin(), pool.begin() + 4), "VZDU");
}

}  // namespace
