// The settings API's model data reader over small model files: where the chain starts, damaged
// chains refused whole with their message, the installed output bins of a bin set and the bin
// flags its finishers give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ModelFixtures.h"
#include "settingsapi/CompiledModelReader.h"

namespace {

using modelfix::Rec;
using settingsapi::CCompiledModelReader;
namespace M = modelrec;

Rec ModelRec(uint32_t flagsA = 0) { return modelfix::Model({0}).set(M::Model::FlagsA, flagsA); }

// What the reader wrote to standard output while loading.
std::string Load(CCompiledModelReader& reader, const std::vector<BYTE>& file, bool* loaded) {
  // Only the load runs between the two capture calls, and no check can return early between them,
  // so the capture started here is ended by this same call. The text takes the return value, which
  // is why the load's own answer goes out through the pointer.
  testing::internal::CaptureStdout();
  *loaded = reader.LoadBytes(file.data(), file.size());
  return testing::internal::GetCapturedStdout();
}

TEST(SettingsApiModelReader, FindsTheChainBehindTheHeadsAndRefusesADamagedOneWhole) {
  const std::vector<BYTE> good = modelfix::Chain({ModelRec(), modelfix::Paper(0, 100, 9, 2100, 2970)});
  std::vector<BYTE> badTag = good, zeroLength = good;
  // The paper record starts where the model record ends, so this size is the offset of the second
  // record. The damage falls behind a good first record, which shows that nothing read before the
  // fault is kept.
  const size_t second = ModelRec().bytes.size();
  // Flipping all bits changes the byte whatever value it held, so the tag is sure to differ.
  badTag[second + M::Head::Tag] ^= 0xFF;
  // A length of 0 would leave a walk along the chain standing on the same record.
  std::memset(zeroLength.data() + second + M::Head::Length, 0, 4);
  std::vector<BYTE> truncated(good.begin(), good.end() - 1);
  struct Row {
    const char* name;
    std::vector<BYTE> file;
    bool loads;
    int papers;
    const char* printed;
  } rows[] = {
      {"no head", modelfix::File(good), true, 1, ""},
      {"a *Lang head", modelfix::File(good, 1), true, 1, ""},
      {"an empty chain", modelfix::File({}), true, 0, ""},
      {"shorter than the file times", std::vector<BYTE>(10, 0), false, 0, "Invalid PPD Header\n"},
      {"a record of another tag", modelfix::File(badTag), false, 0, "Invalid MD_SIGNATURE\n"},
      {"a record of length 0", modelfix::File(zeroLength), false, 0, "Invalid MD_SIGNATURE\n"},
      {"a record past the end", modelfix::File(truncated), false, 0, "Invalid MD_SIGNATURE\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CCompiledModelReader reader;
    bool loaded = false;
    EXPECT_EQ(Load(reader, row.file, &loaded), row.printed);
    EXPECT_EQ(loaded, row.loads);
    EXPECT_EQ(reader.PaperCount(), row.papers);
    // The empty chain loads but has no model record, so the expectation follows the paper count
    // and not the load's answer.
    EXPECT_EQ(reader.ModelCaps() != nullptr, row.papers > 0);
    if (row.papers) {
      // The paper was built with 2100 and the table gives a tenth of it, 210, which a float holds
      // exactly.
      EXPECT_EQ(reader.MediaTable().at(0).width, 210.0f);
    }
  }
}

TEST(SettingsApiModelReader, TheBinSetDecidesWhichOutputBinsAreInstalled) {
  // Each state record pairs a bin set with a mask of bin indexes: 0x5 for set 7 is bits 0 and 2,
  // giving {1, 0, 1}, and 0x2 for set 8 is bin 1 alone. Set 9 has no record, so all bins count as
  // installed, as they do when no set is selected.
  const std::vector<BYTE> file = modelfix::File(modelfix::Chain(
      {ModelRec(), modelfix::OutputBin(0, 10, 1), modelfix::OutputBin(1, 11, 2), modelfix::OutputBin(2, 12, 3),
       modelfix::State(0, 7, 0, 0x5), modelfix::State(1, 8, 0, 0x2)}));
  struct Row {
    bool select;
    uint32_t set;
    std::vector<uint16_t> installed;
  } rows[] = {{true, 7, {1, 0, 1}}, {true, 8, {0, 1, 0}}, {true, 9, {1, 1, 1}}, {false, 7, {1, 1, 1}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.set) + (row.select ? " selected" : " not selected"));
    CCompiledModelReader reader;
    if (row.select) reader.SelectBinSet(row.set);
    bool loaded = false;
    Load(reader, file, &loaded);
    ASSERT_TRUE(loaded);
    std::vector<uint16_t> installed;
    for (const auto& e : reader.OutputBinTable()) installed.push_back(e.installed);
    EXPECT_EQ(installed, row.installed);
  }
}

TEST(SettingsApiModelReader, ABinsFinisherGivesItsFlagsAndDirection) {
  namespace F = M::Finisher;
  Rec stapler = modelfix::Finisher(0, 0);
  Rec faceUpPuncher = modelfix::Finisher(1, 2);
  faceUpPuncher.set(F::Direction, 2).set(F::OffsetStacks, 1);
  // No bin below is given this finisher, and no expected word holds a staple flag.
  stapler.set(F::Staple, 1);
  // Bin 0 face up by its own direction; bin 1 by its finisher's; bin 2 names a finisher the
  // list lacks, so it has none; bin 3 a mailbox bin.
  const std::vector<BYTE> file = modelfix::File(modelfix::Chain(
      {ModelRec(), modelfix::OutputBin(0, 10, 1).set(M::OutputBin::Direction, 2),
       modelfix::OutputBin(1, 11, 2).set(M::OutputBin::Finisher, 1),
       modelfix::OutputBin(2, 12, 3).set(M::OutputBin::Finisher, 9), modelfix::OutputBin(3, 13, 4).set(M::OutputBin::Mailbox, 1),
       stapler, faceUpPuncher}));
  CCompiledModelReader reader;
  bool loaded = false;
  Load(reader, file, &loaded);
  ASSERT_TRUE(loaded);
  std::vector<uint32_t> flags, extFlags;
  for (const auto& e : reader.OutputBinTable()) flags.push_back(e.flags);
  for (const auto& e : reader.OutputBinTableExt()) extFlags.push_back(e.flags);
  using namespace settingsapi::binflag;
  // Bin 1 takes face up, punch and offset from finisher 1, whose record comes after the bins in
  // the chain, so the link cannot depend on the finisher being read first.
  EXPECT_EQ(flags, (std::vector<uint32_t>{kFaceUp, kFaceUp | kPunch | kOffset, 0, kMailbox}));
  EXPECT_EQ(extFlags, flags);
  // Bin 1 was built with 11 and 2, different numbers, so a mix-up of string id and value id would
  // show.
  EXPECT_EQ(reader.OutputBinTableExt().at(1).stringId, 11u);
  EXPECT_EQ(reader.OutputBinTable().at(1).valueId, 2u);
}

}  // namespace
