// The item lists of the two sample models, bound to printers made with the administration
// tool: counts, values and flags of every list as golden tables, the option-state lookups,
// the part masks, and the bin-reassignment table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterCommonDataFields.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

// The DEVMODE's driver settings come from the test; the setup data is the printer's own.
class SettingsPrinterData : public CPrinterData {
 public:
  // Null until a test assigns settings; the record is borrowed and has to outlive the calls that
  // build lists from it.
  DriverSettingsRecord* GetDriverSettings() override { return settings; }
  DriverSettingsRecord* settings = nullptr;
};

// Printer() puts a model file into dir, registers it with the administration tool and opens it, so
// the lists under test come from a printer that went through the tool and not from a hand-made
// image.
class SampleModelLists : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
  }

  // A failed ASSERT returns from this helper only, so the caller carries on after a failed
  // command. args must not be empty, because args[0] names the command in the message.
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }

  // A printer bound to the sample model's compiled file.
  std::unique_ptr<SettingsPrinterData> Printer(const std::string& model) {
    const std::string path = dir + "/" + model + ".MDX";
    modelfix::WriteBytes(path, modelfix::ReadBytes(std::string(ZO_MODELS_DIR) + "/" + model + ".MDX"));
    Admin({"add-printer", model, "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file", path});
    auto pd = std::make_unique<SettingsPrinterData>();
    // Widens char by char, which is right for plain ASCII model names such as M420DN and for
    // nothing else.
    std::u16string name(model.begin(), model.end());
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failed
    // Initialize therefore still hands back an object.
    EXPECT_TRUE(pd->Initialize(nullptr, name.c_str(), kEnvironmentX64, true, true, nullptr));
    return pd;
  }

  std::string dir;
};

// Reads the field through the item's record pointer. A count of 0, or the -1 the callers start
// with, skips the loop and gives an empty vector, which cannot match a non-empty golden list.
template <class Item>
std::vector<int> Values(const Item* items, int count, TypedField<uint16_t> field) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(modelrec::Value(items[i].record, field));
  return out;
}

std::vector<int> Flags(const InstallItem* items, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(items[i].flag);
  return out;
}

std::vector<int> Installed(const OptionItem* items, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(items[i].installed);
  return out;
}

template <class Copy>
std::vector<int> CopyValues(const Copy* items, int count, TypedField<uint16_t> field) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(ReadField(items[i].bytes, field));
  return out;
}

using V = std::vector<int>;

// The lists of one model with the installed-options word `word`.
struct Golden {
  // Bit i of the word stands for option item i: with the options {1, 1, 13, 8, 3}, word 5 (bits 0
  // and 2) means the first item and the finisher.
  uint32_t word;
  V inBins, inFlags, outBins, outFlags, paperCodes, offered, media, optionCodes, optionFlags, finisherCodes;
  int extras;
  uint32_t optionMask, binMask;
  int16_t optionClass;
};

// Runs one golden row through a fresh CPrinterCommonData. The order matters towards the end: the
// option items give the option mask, which is the start value of the bin mask, and the bin mask
// also reads the input-bin flags set further up.
void ExpectLists(CPrinterData* pd, const Golden& g) {
  SCOPED_TRACE("installed options " + std::to_string(g.word));
  SetupData* setup = pd->GetSetupData();
  ASSERT_NE(setup, nullptr);
  // Written before any list is asked for, since the option items and FindCurrentOptionState take
  // the word from the setup data and have no argument for it.
  WriteField(setup, SetupField::InstalledOptions, g.word);
  CPrinterCommonData common(pd);

  InstallItem* in = nullptr;
  int inCount = -1;
  ASSERT_TRUE(common.GetInputBins(&in, &inCount));
  EXPECT_EQ(Values(in, inCount, modelrec::InputBin::Value), g.inBins);
  EXPECT_EQ(Flags(in, inCount), V(g.inBins.size(), 0)) << "flags 0 until marked";
  EXPECT_TRUE(common.SetMediaSourceInstallFlag(in, inCount, g.word));
  EXPECT_EQ(Flags(in, inCount), g.inFlags);

  InstallItem* out = nullptr;
  int outCount = -1;
  ASSERT_TRUE(common.GetOutputBins(&out, &outCount));
  EXPECT_EQ(Values(out, outCount, modelrec::OutputBin::Value), g.outBins);
  EXPECT_TRUE(common.SetOutputBinInstallFlags(out, outCount, g.word));
  EXPECT_EQ(Flags(out, outCount), g.outFlags);
  EXPECT_TRUE(common.HasOutputBin());

  InstallItem* papers = nullptr;
  int paperCount = -1;
  ASSERT_TRUE(common.GetPaperSizes(&papers, &paperCount));
  EXPECT_EQ(Values(papers, paperCount, modelrec::Paper::Code), g.paperCodes);
  EXPECT_EQ(Flags(papers, paperCount), g.offered);

  MediaTypeCopy* media = nullptr;
  int mediaCount = -1;
  ASSERT_TRUE(common.GetMediaTypes(&media, &mediaCount));
  EXPECT_EQ(CopyValues(media, mediaCount, modelrec::MediaType::Value), g.media);

  OptionItem* options = nullptr;
  int optionCount = -1;
  ASSERT_TRUE(common.GetInstalledOptionItems(&options, &optionCount));
  EXPECT_EQ(Values(options, optionCount, modelrec::Option::Code), g.optionCodes);
  EXPECT_EQ(Installed(options, optionCount), g.optionFlags);

  FinisherCopy* finishers = nullptr;
  int finisherCount = -1;
  // A model without finishers makes the call fail, and an empty golden list stands for that.
  // CopyValues then gives an empty vector whether the count became 0 or stayed at -1.
  EXPECT_EQ(common.GetFinishers(&finishers, &finisherCount), !g.finisherCodes.empty());
  EXPECT_EQ(CopyValues(finishers, finisherCount, modelrec::Finisher::Code), g.finisherCodes);

  const ModelCapabilityRecord** extras = nullptr;
  int extraCount = -1;
  ASSERT_TRUE(common.GetPaperSizeExtras(&extras, &extraCount));
  EXPECT_EQ(extraCount, g.extras);
  EXPECT_EQ(extras[extraCount - 1]->wItem, g.extras - 1);

  const uint32_t optionMask = common.ComputeOptionFeatureMask(options, optionCount, 0);
  EXPECT_EQ(optionMask, g.optionMask);
  EXPECT_EQ(common.ClassifyInstalledOptions(options, optionCount), g.optionClass);
  // The option bits stay in the result: for the monochrome model with word 1, 0x10000 from duplex,
  // 0x1000 from bin 4 and 0x8 from bin 257 make 0x11008.
  EXPECT_EQ(common.ComputeBinFeatureMask(in, inCount, optionMask), g.binMask);
  EXPECT_EQ(modelrec::Value(common.FindCurrentOptionState(), modelrec::OptionState::Key), g.word);
  common.Clear();
}

// The option items are {5, 1}, so word 1 installs duplex and word 3 installs both. Only the flag
// of bin 258 changes between the rows.
TEST_F(SampleModelLists, MonochromePrinter) {
  auto pd = Printer("M420DN");
  ASSERT_EQ(ReadField(pd->GetSetupData(), SetupField::InstalledOptions), 0u) << "no option installed by default";
  const V inBins = {7, 4, 257, 258}, outBins = {1, 2}, papers = {1, 5, 7, 9, 11, 13, 257, 20, 27, 28, 37};
  const V media = {257, 258, 259, 260, 261, 2, 262}, options = {5, 1};
  const V offered(papers.size(), 1);
  const Golden cases[] = {
      // Nothing installed: Auto, Manual, Tray1. Duplex (code 5) alone: the duplex part.
      {0, inBins, {1, 1, 1, 0}, outBins, {1, 1}, papers, offered, media, options, {0, 0}, {}, 44, 0, 0x1000 | 0x8, 0},
      {1, inBins, {1, 1, 1, 0}, outBins, {1, 1}, papers, offered, media, options, {1, 0}, {}, 44, 0x10000,
       0x10000 | 0x1000 | 0x8, 0},
      // Both: Tray2 (258) adds its part.
      {3, inBins, {1, 1, 1, 1}, outBins, {1, 1}, papers, offered, media, options, {1, 1}, {}, 44, 0x10000,
       0x10000 | 0x1000 | 0x8 | 0x10, 0},
  };
  for (const Golden& g : cases) ExpectLists(pd.get(), g);

  CPrinterCommonData common(pd.get());
  namespace DR = modelrec::DefaultResolution;
  namespace OS = modelrec::OptionState;
  EXPECT_EQ(modelrec::Value(common.FindDefaultResolution(7), DR::PdlId), 7);
  EXPECT_EQ(modelrec::Value(common.FindDefaultResolution(7), DR::Values), 600);
  EXPECT_EQ(modelrec::Value(common.FindDefaultResolution(5), DR::PdlId), 0) << "unknown PDL: item 0";
  // 0xF has bits 0 to 3 set, one for each of the four input bins.
  EXPECT_EQ(modelrec::Value(common.FindOptionState(2), OS::InputBins), 0xFu);
  EXPECT_EQ(modelrec::Value(common.FindOptionState(9), OS::Key), 0u) << "unknown key: item 0";
  uint32_t kind = 7, subKind = 7;
  EXPECT_TRUE(common.GetModelKinds(&kind, &subKind));
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(subKind, 0u);
}

TEST_F(SampleModelLists, ColourDevice) {
  auto pd = Printer("C750MF");
  ASSERT_EQ(ReadField(pd->GetSetupData(), SetupField::InstalledOptions), 0u);
  const V inBins = {7, 4, 257, 258, 259, 260}, outBins = {1, 16, 4, 11, 12, 13, 14};
  const V papers = {1, 5, 7, 4, 8, 9, 11, 12, 13, 257, 20, 27, 28};
  // Flags B bit 19 is clear: A3 (8) and B4 (12) are not offered.
  const V offered = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1};
  const V media = {257, 258, 263, 264, 260, 265, 266, 261, 2, 262}, options = {1, 1, 13, 8, 3};
  const V finishers = {0, 2};
  // The option mask grows from 0 to 0x100000 with code 13, then to 0x900000 when code 8 brings
  // 0x800000; codes 1 and 3 add no bit here. The class stays 3 in the last row because codes 8 and
  // 3, which come after 13, do not change it.
  const Golden cases[] = {
      {0, inBins, {1, 1, 1, 1, 0, 0}, outBins, {1, 0, 0, 0, 0, 0, 0}, papers, offered, media, options,
       {0, 0, 0, 0, 0}, finishers, 52, 0, 0x1000 | 0x8 | 0x10, 0},
      // Tray3 and the finisher (code 13, class 3): the finisher part; Tray3 (259) adds its part.
      {5, inBins, {1, 1, 1, 1, 1, 0}, outBins, {1, 1, 1, 0, 0, 0, 0}, papers, offered, media, options,
       {1, 0, 1, 0, 0}, finishers, 52, 0x100000, 0x100000 | 0x1000 | 0x8 | 0x10 | 0x20, 3},
      // Everything: the mailbox (code 8) adds its part, Tray4 (260) the same part as the bypass.
      {31, inBins, {1, 1, 1, 1, 1, 1}, outBins, {1, 1, 1, 1, 1, 1, 1}, papers, offered, media, options,
       {1, 1, 1, 1, 1}, finishers, 52, 0x900000, 0x900000 | 0x1000 | 0x8 | 0x10 | 0x20, 3},
  };
  for (const Golden& g : cases) ExpectLists(pd.get(), g);

  // The setup data's "eight media types fewer" leaves the first two; the list follows.
  CPrinterCommonData common(pd.get());
  MediaTypeCopy* media8 = nullptr;
  int count = 0;
  ASSERT_TRUE(common.GetMediaTypes(&media8, &count));
  EXPECT_EQ(count, 10);
  SetupData* setup = pd->GetSetupData();
  // The flag changes under an object that has already given out ten items, so the next call has to
  // notice the new count, 10 - 8 = 2. The list pointer must be taken again from that call.
  WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::FewerMediaTypes);
  ASSERT_TRUE(common.GetMediaTypes(&media8, &count));
  EXPECT_EQ(CopyValues(media8, count, modelrec::MediaType::Value), (V{257, 258}));

  // Driver settings that bar large papers keep A3 and B4 out on any model.
  DriverSettingsRecord settings{};
  WriteField(&settings, SETTINGS_FIELD(PolicyFlags), SettingsBit::PaperForced);
  // Set before this object's first GetPaperSizes call. The model's own bit already keeps the two
  // papers out, so the expected flags equal those of the golden rows.
  pd->settings = &settings;
  InstallItem* papersOut = nullptr;
  ASSERT_TRUE(common.GetPaperSizes(&papersOut, &count));
  EXPECT_EQ(Flags(papersOut, count), offered);
}

// Takes one printer through four states: table not in force, no stored value, wrong size, right
// size. The first three each use a CPrinterCommonData in a scope of its own, so nothing cached
// reaches the next state.
TEST_F(SampleModelLists, BinReassignTable) {
  auto pd = Printer("M420DN");
  SetupData* setup = pd->GetSetupData();
  ASSERT_NE(setup, nullptr);
  WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) & ~SetupFlag::BinReassignment);
  // A non-null start value, never dereferenced, that makes the nullptr written by the first call
  // visible.
  const uint32_t* table = reinterpret_cast<const uint32_t*>(1);
  {
    CPrinterCommonData common(pd.get());
    EXPECT_TRUE(common.GetBinReassignTable(&table)) << "not in force";
    EXPECT_EQ(table, nullptr);
    EXPECT_FALSE(common.GetBinReassignTable(nullptr));
  }
  WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::BinReassignment);
  {
    CPrinterCommonData common(pd.get());
    EXPECT_FALSE(common.GetBinReassignTable(&table)) << "no value";
  }
  // Stored while pd is already open, so the results below depend on the value being looked up when
  // it is asked for. Twelve bytes make three 4-byte entries.
  Admin({"set-data", "M420DN", "BinReassign", "binary-hex", "0000 0100 0000 0700 0000 0E00"});
  {
    CPrinterCommonData common(pd.get());
    EXPECT_FALSE(common.GetBinReassignTable(&table)) << "3 entries for 4 input bins";
  }
  // Sixteen bytes fill four entries, read as little-endian words: the first, 00 00 01 00, becomes
  // 0x00010000 and the last, 00 00 04 00, becomes 0x00040000.
  Admin({"set-data", "M420DN", "BinReassign", "binary-hex", "0000 0100 0000 0700 0000 0E00 0000 0400"});
  CPrinterCommonData common(pd.get());
  ASSERT_TRUE(common.GetBinReassignTable(&table));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 0x00010000u);
  EXPECT_EQ(table[3], 0x00040000u);
  // Cached: given again even after the flag is cleared.
  WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) & ~SetupFlag::BinReassignment);
  const uint32_t* again = nullptr;
  EXPECT_TRUE(common.GetBinReassignTable(&again));
  EXPECT_EQ(again, table);
}

}  // namespace
