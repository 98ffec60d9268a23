// Media size and source codes, page copies, the paper size and source commands and the
// page extent.
#include <gtest/gtest.h>

#include "ZorbitalkFixture.h"

namespace {

using pdltest::ZorbitalkTest;

class MediaCodes : public ZorbitalkTest {
 protected:
  // The DEVMODE's paper decides (no print size).
  void Paper(int16_t code) {
    Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
    DevMode()->dmPaperSize = code;
  }
  void Source(int16_t bin) { DevMode()->dmDefaultSource = bin; }
  // Hides the model's PDL command tables, so the sources come from the built-in tables.
  void HideCommandTables() {
    for (uint16_t item = 0; ModelCapabilityRecord* table = Data()->FindCapability(modelrec::kCatPdlCommands, item); ++item)
      WriteField(table, modelrec::PdlCommands::PdlId, uint16_t{0xFF});
  }
};

TEST_F(MediaCodes, SizeCodesAndPaperSizeCommand) {
  struct {
    int16_t paper;
    bool largePapers;  // the model's large-paper path, the settings leaving it open
    int basic;
    int extended;
    const char* command;
  } cases[] = {
      {1, false, 0, 106, "SPSZ6;"},
      {9, false, 2, 108, "SPSZ8;"},
      {8, false, 5, 108, "SPSZ8;"},
      {8, true, 5, 110, "SPSZ10;"},
      {12, true, 10, 111, "SPSZ11;"},
      {5, false, 1, 107, "SPSZ7;"},
      {38, false, 117, 117, "SPSZ17;"},
      {256, false, 266, 266, "SPSZ19;"},
      {270, false, 108, 108, "SPSZ10,7;"},
      {277, false, 108, 108, "SPSZ9,6;"},
      {285, false, 138, 138, "SPSZ38;"},
      {287, false, 108, 140, "SPSZ40;"},
      {290, false, 266, 266, "SPSZ19;"},
      {292, false, 108, 142, "SPSZ42;"},
      {296, false, 266, 266, "SPSZ19;"},
      {297, false, 108, 266, "SPSZ19;"},
      {100, false, 108, 108, "SPSZ8;"},
  };
  for (const auto& c : cases) {
    Paper(c.paper);
    SetModelWord(modelrec::Model::FlagsB, c.largePapers ? 1u << 19 : 0);
    EXPECT_EQ(pdl.GetMediaSizeBasic(job), c.basic) << c.paper;
    EXPECT_EQ(pdl.GetMediaSizeExtended(job), c.extended) << c.paper;
    EXPECT_EQ(Run(&CPDLInit::WritePaperSizeCommand), c.command) << c.paper;
  }
  // Large papers closed by the settings: A3 takes the A4-sized code again.
  Paper(8);
  SetModelWord(modelrec::Model::FlagsB, 1u << 19);
  Set(SETTINGS_FIELD(PolicyFlags), 1u << 2);
  EXPECT_EQ(pdl.GetMediaSizeExtended(job), 108);
  EXPECT_EQ(Run(&CPDLInit::WritePaperSizeCommand), "SPSZ8;");
  // The PDL class chooses the table.
  Paper(1);
  SetPdlClass(11);
  EXPECT_EQ(pdl.GetMediaSize(job), 0);
  SetPdlClass(20);
  EXPECT_EQ(pdl.GetMediaSize(job), 106);
}

TEST_F(MediaCodes, PrintSizePaperOrCustomSize) {
  Set(SETTINGS_FIELD(PrintSizeFlags), 0u);  // a print size applies
  const int count = Data()->CountCapabilities(modelrec::kCatPaper);
  ASSERT_GT(count, 0);
  Set(SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(count));
  EXPECT_EQ(pdl.GetMediaSizeBasic(job), 266) << "an index past the papers is the custom size";
  EXPECT_EQ(Run(&CPDLInit::WritePaperSizeCommand), "SPSZ19;");
  ModelCapabilityRecord* paper = Data()->FindCapability(modelrec::kCatPaper, 0);
  ASSERT_NE(paper, nullptr);
  WriteField(paper, modelrec::Paper::Code, uint16_t{13});
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
  EXPECT_EQ(pdl.GetMediaSizeBasic(job), 11);
  // Zoom at 100 in both directions counts as no print size.
  Set(SETTINGS_FIELD(PrintSizeFlags), (100u << 7) | (100u << 19));
  DevMode()->dmPaperSize = 1;
  EXPECT_EQ(pdl.GetMediaSizeBasic(job), 0);
}

TEST_F(MediaCodes, SourceCodes) {
  HideCommandTables();
  struct {
    int16_t bin;
    uint32_t series;  // the model's region byte
    int source;
    const char* command;
  } cases[] = {
      {1, 0, 101, "PSRC1;"},    {2, 0, 103, "PSRC3;"},    {4, 0, 100, "PSRC0;"},   {5, 0, 199, "PSRC99;"},
      {7, 0, 1, "PSRC100;"},    {15, 0, 1, "PSRC100;"},   {11, 0, 105, "PSRC5;"},  {258, 0, 105, "PSRC5;"},
      {258, 12, 104, "PSRC4;"}, {259, 0, 106, "PSRC6;"},  {267, 0, 0, "PSRC6;"},   {272, 0, 107, "PSRC7;"},
      {999, 0, 0, "PSRC100;"},
  };
  for (const auto& c : cases) {
    Source(c.bin);
    SetModelWord(modelrec::Model::CodeWord, c.series << 7);
    ASSERT_EQ(Data()->FindPdlCommand(0, 1, c.bin, nullptr, nullptr), 0) << "no model table entry for " << c.bin;
    EXPECT_EQ(pdl.GetMediaSource(job), c.source) << c.bin;
    EXPECT_EQ(Run(&CPDLInit::WritePaperSourceCommand), c.command) << c.bin;
  }
  // Cassette numbering.
  SetModelWord(modelrec::Model::CodeWord, 0);
  SetModelWord(modelrec::Model::FlagsC, 1u << 17);
  for (auto [bin, command] : {std::pair<int16_t, const char*>{7, "CASS1;"}, {5, "CASS4;"}, {4, "CASS0;"}, {2, "CASS3;"}}) {
    Source(bin);
    EXPECT_EQ(Run(&CPDLInit::WritePaperSourceCommand), command) << bin;
  }
}

TEST_F(MediaCodes, ModelCommandTablesComeFirst) {
  // The sample model lists bin 4 for PCL XL (2) and for PCL5e: the PCL XL source is the
  // table's, and a PCL5e entry leaves the ZORBITALK source command out.
  Source(4);
  uint32_t number = 0;
  ASSERT_EQ(Data()->FindPdlCommand(0, 1, 4, &number, nullptr), 1);
  ASSERT_EQ(Data()->FindPdlCommand(2, 1, 4, nullptr, nullptr), 1);
  EXPECT_EQ(pdl.GetMediaSource(job), number & 0xFF);
  EXPECT_EQ(Run(&CPDLInit::WritePaperSourceCommand), "");
  Source(2);
  EXPECT_EQ(Run(&CPDLInit::WritePaperSourceCommand), "PSRC3;");
}

TEST_F(MediaCodes, InsertedSheetSources) {
  HideCommandTables();
  Source(1);
  Set(SETTINGS_FIELD(CoverFlags), 1u);
  Set(SETTINGS_FIELD(CoverBinSource), uint16_t{1u << 1});
  EXPECT_EQ(pdl.GetInsertMediaSource(job, false), 0) << "tray 1 of an inserted sheet";
  EXPECT_EQ(pdl.GetMediaSource(job), 101) << "while the page's own bin 1";
  TakeOutput();
  pdl.WriteInsertSourceCommand(job, false);
  EXPECT_EQ(TakeOutput(), "PSRC100;");
  // The page-insert tray wins when asked for.
  Set(SETTINGS_FIELD(PageInsertBinSource), uint16_t{2u << 1});
  EXPECT_EQ(pdl.GetInsertMediaSource(job, true), 103);
  // Models whose inserted sheets default to the automatic source.
  SetModelWord(modelrec::Model::FlagsE, 1u << 20);
  Set(SETTINGS_FIELD(CoverFlags), 0u);
  EXPECT_EQ(pdl.GetInsertMediaSource(job, false), 1);
  // Transparency interleave with its option: automatic on those models, no tray elsewhere.
  Set(SETTINGS_FIELD(OhpInsertFlags), 1u);
  Set(SETTINGS_FIELD(OhpInsertMediaSource), uint16_t{1});
  Set(SETTINGS_FIELD(OhpInsertBinSource), uint16_t{3u << 1});
  EXPECT_EQ(pdl.GetInsertMediaSource(job, false), 1);
  SetModelWord(modelrec::Model::FlagsE, 0);
  EXPECT_EQ(pdl.GetInsertMediaSource(job, false), 0);
  Set(SETTINGS_FIELD(OhpInsertMediaSource), uint16_t{0});
  EXPECT_EQ(pdl.GetInsertMediaSource(job, false), 102);
}

TEST_F(MediaCodes, PageCopies) {
  struct {
    uint32_t device;
    bool settingsCollate;
    bool devCollate;
    bool storage;
    int16_t copies;
    int expected;
  } cases[] = {
      {SetupFlag::AppCollateIgnored, true, false, false, 3, 3},
      {SetupFlag::AppCollateIgnored | SetupFlag::RamDisk, true, false, false, 3, 1},
      {SetupFlag::AppCollateIgnored | SetupFlag::RamDisk, false, true, false, 3, 3},  // the settings' collate decides on sorter kinds
      {SetupFlag::RamDisk, false, true, false, 3, 1},                // the DEVMODE's elsewhere
      {SetupFlag::StorageDevice, true, false, false, 2, 2},
      {SetupFlag::StorageDevice, false, true, false, 2, 1},
      {SetupFlag::SecondStorage, false, false, true, 4, 1},
      {0, false, false, false, 0, 1},
  };
  for (const auto& c : cases) {
    SetDeviceFlags(c.device);
    Set(SETTINGS_FIELD(SettingFlags), c.settingsCollate ? 1u << 7 : 0);
    SetCollate(c.devCollate);
    Set(SETTINGS_FIELD(JobStorage), c.storage ? 1u << 20 : 0);
    DevMode()->dmCopies = c.copies;
    EXPECT_EQ(pdl.GetPageCopies(job), c.expected) << c.device << " " << c.settingsCollate << c.devCollate << c.storage;
  }
  // A sorter bin of the tray family gets the copies back.
  SetDeviceFlags(SetupFlag::RamDisk);
  SetCollate(true);
  DevMode()->dmCopies = 5;
  SetDestination(19, 0, 1);
  EXPECT_EQ(pdl.GetPageCopies(job), 5);
  SetModelWord(modelrec::Model::FlagsA, 1u << 7);
  EXPECT_EQ(pdl.GetPageCopies(job), 1);
}

TEST_F(MediaCodes, PageExtentIn720ths) {
  int32_t dots[2] = {};
  ASSERT_TRUE(Data()->GetPrintableSize(dots, 0));
  ASSERT_GT(dots[0], 0);
  EXPECT_EQ(pdl.GetPageWidth720(job, 720), dots[0]);
  EXPECT_EQ(pdl.GetPageHeight720(job, 720), dots[1]);
  EXPECT_EQ(pdl.GetPageWidth720(job, 360), 2 * dots[0]);
  EXPECT_EQ(pdl.GetPageWidth720(job, 0), 0);
}

TEST(BitList, NumbersOfTheSetBits) {
  EXPECT_EQ(CPDLInit::FormatBitList(0), ";");
  EXPECT_EQ(CPDLInit::FormatBitList(0b101), "1,3;");
  EXPECT_EQ(CPDLInit::FormatBitList(0xFFFFFFFF), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;");
}

}  // namespace
