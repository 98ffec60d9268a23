// Single ZORBITALK commands, the group envelope, the legacy group, the JOBT decision, the
// feed edge and the PCL XL stream header line, against a job of the sample printer.
#include <gtest/gtest.h>

#include <cstring>

#include "PjlLineChecker.h"
#include "ZorbitalkFixture.h"

namespace {

using pdltest::CheckPjlLines;
using pdltest::ZorbitalkTest;

TEST_F(ZorbitalkTest, PlainJobGroupIsOneLineOfNineteenBytes) {
  const std::string group = Run(&CPDLInit::WriteZorbitalkJobCommands);
  EXPECT_EQ(group, "!R!STAK1;SIR0;EXIT;");
  EXPECT_EQ(group.size(), 19u);
  EXPECT_EQ(CheckPjlLines(group), "");
}

TEST_F(ZorbitalkTest, ColourMatchModeGroups) {
  struct {
    uint16_t word;
    int32_t values[7];
    const char* text;
  } cases[] = {
      {0, {}, "!R!SMNT1;EXIT;"},
      {4, {}, "!R!SMNT5;EXIT;"},
      {5 | (3 << 4), {640, 330, 300, 600, 150, 60, 22}, "!R!SMNT7,6500,0.640,0.330,0.300,0.600,0.150,0.060,2.2;EXIT;"},
      // An unknown white point is 5000; values outside 0-1000 print as zero; the last value
      // is at least 1.0.
      {5 | (9 << 4), {1001, 1000, 0, 45, 999, -1, 0}, "!R!SMNT7,5000,0.000,1.000,0.000,0.045,0.999,0.000,1.0;EXIT;"},
      {5 | (5 << 4), {0, 0, 0, 0, 0, 0, 123}, "!R!SMNT7,9300,0.000,0.000,0.000,0.000,0.000,0.000,12.3;EXIT;"},
      {6, {}, ""},
      {15, {}, ""},
  };
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(ColorProfileChoice), c.word);
    for (int i = 0; i < 7; ++i) Set(SETTINGS_ELEMENT(ColorProfilePrimaries, i), c.values[i]);
    EXPECT_EQ(Run(&CPDLInit::WriteColorMatchMode), c.text) << c.word;
  }
}

TEST_F(ZorbitalkTest, StreamHeaderLineNamesTheProtocolClass) {
  struct {
    uint16_t pdlClass;
    const char* start;
  } cases[] = {{20, ") HP-PCL XL;2;0;Comment "}, {21, ") HP-PCL XL;2;1;Comment "},
               {30, ") HP-PCL XL;3;0;Comment "}, {11, ") HP-PCL XL;1;1;Comment "},
               {0, ") HP-PCL XL;1;1;Comment "}};
  DisableZorbitalk();  // the stream header does not depend on it
  for (const auto& c : cases) {
    SetPdlClass(c.pdlClass);
    const std::string line = Run(&CPDLInit::WritePclXlStreamHeader);
    EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 2) << "one line ending in CR LF";
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  }
}

TEST_F(ZorbitalkTest, MediaTypeNumbers) {
  ASSERT_NE(Data()->FindCapability(modelrec::kCatMediaType, 0), nullptr) << "the sample model has media types";
  struct {
    uint32_t mediaType;
    bool unknownIs99;
    const char* text;
  } cases[] = {
      {1, false, "MTYP1;"},    {2, false, "MTYP2;"},    {257, false, "MTYP5;"},  {258, false, "MTYP6;"},
      {265, false, "MTYP13;"}, {266, false, "MTYP21;"}, {273, false, "MTYP28;"}, {276, false, "MTYP4;"},
      {277, false, "MTYP3;"},  {284, false, "MTYP0;"},  {286, false, "MTYP14;"}, {289, false, "MTYP17;"},
      {290, false, "MTYP99;"}, {275, false, "MTYP0;"},  {275, true, "MTYP99;"},  {0, true, "MTYP99;"},
  };
  for (const auto& c : cases) {
    SetModelWord(modelrec::Model::FlagsF, c.unknownIs99 ? 1u << 27 : 0);
    DevMode()->dmMediaType = c.mediaType;
    EXPECT_EQ(Run(&CPDLInit::WriteMediaTypeCommand), c.text) << c.mediaType;
  }
  // Cover sheets, page inserts or transparency interleave make it 0, and with the setup's
  // media-type switch no command is written for 0.
  DevMode()->dmMediaType = 277;
  for (auto field : {SETTINGS_FIELD(CoverFlags), SETTINGS_FIELD(PageInsertFlags), SETTINGS_FIELD(OhpInsertFlags)}) {
    Set(field, 1u);
    EXPECT_EQ(Run(&CPDLInit::WriteMediaTypeCommand), "MTYP0;");
    WriteField(SetupValues(), SetupField::PclXlOptions212, 1u << 2);
    EXPECT_EQ(Run(&CPDLInit::WriteMediaTypeCommand), "");
    WriteField(SetupValues(), SetupField::PclXlOptions212, 0u);
    Set(field, 0u);
  }
}

TEST_F(ZorbitalkTest, FixedCommandsAndTheirConditions) {
  struct {
    pdltest::Writer writer;
    const char* text;
  } plain[] = {
      {&CPDLInit::WriteZorbitalkFormOn, "!R!F_ON;EXIT;"}, {&CPDLInit::WriteZorbitalkFormOff, "!R!F_OF;EXIT;"},
      {&CPDLInit::WriteZorbitalkSem6, "!R!SEM6;EXIT;"},   {&CPDLInit::WriteZorbitalkSem9, "!R!SEM9;EXIT;"},
      {&CPDLInit::WriteJobtCommand, "JOBT;"},             {&CPDLInit::WriteStmCommand, "STM0;"},
      {&CPDLInit::WriteRpgCommand, "RPG;"},               {&CPDLInit::WriteCcpyOnCommand, "CCPY E;"},
      {&CPDLInit::WriteCcpyOffCommand, "CCPY D;"},        {&CPDLInit::WriteEndcCommand, "ENDC;"},
      {&CPDLInit::WriteTermCommand, "TERM;"},             {&CPDLInit::WriteZorbitalkReset, ""},
      {&CPDLInit::WriteResCommand, ""},                   {&CPDLInit::WriteRcltCommand, ""},
  };
  for (const auto& c : plain) EXPECT_EQ(Run(c.writer), c.text);

  SetModelBit(modelrec::ModelBit::TwoFontFiles);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkReset), "!R!RES;EXIT;");
  EXPECT_EQ(Run(&CPDLInit::WriteResCommand), "!R!RES;");

  Set(SETTINGS_FIELD(SettingFlags), 1u << 6);
  EXPECT_EQ(Run(&CPDLInit::WriteRcltCommand), "RCLT;");
  SetModelWord(modelrec::Model::FlagsE, 1);
  EXPECT_EQ(Run(&CPDLInit::WriteRcltCommand), "");
}

TEST_F(ZorbitalkTest, AccountCommandCarriesTheCodeAsOneParameter) {
  auto setCode = [&](const char* code) {
    char* field = FieldText(SetupValues(), SetupField::AccountCode);
    std::memset(field, 0, SetupField::AccountCode.end() - SetupField::AccountCode.offset);
    std::memcpy(field, code, std::strlen(code));
  };
  WriteField(SetupValues(), SetupField::UiFlags, SetupUiFlag::JobAccounting);
  setCode("4711");
  EXPECT_EQ(Run(&CPDLInit::WriteAccountCommand), "") << "only models that take the command";
  SetModelBit(modelrec::ModelBit::AccountCodeVariable);
  EXPECT_EQ(Run(&CPDLInit::WriteAccountCommand), "ACNT\"CODE\",\"4711\";");
  setCode("12\";EXIT;\r");
  EXPECT_EQ(Run(&CPDLInit::WriteAccountCommand), "ACNT\"CODE\",\"12EXIT\";");
  setCode("");
  EXPECT_EQ(Run(&CPDLInit::WriteAccountCommand), "");
  setCode("4711");
  WriteField(SetupValues(), SetupField::UiFlags, 0u);
  EXPECT_EQ(Run(&CPDLInit::WriteAccountCommand), "");
}

TEST_F(ZorbitalkTest, DisabledZorbitalkWritesNoCommandButThePjlFeedEdge) {
  DisableZorbitalk();
  SetModelBit(modelrec::ModelBit::TwoFontFiles);
  Set(SETTINGS_FIELD(SettingFlags), (1u << 6) | (1u << 10));
  SetDestination(4);
  for (pdltest::Writer writer :
       {&CPDLInit::WriteZorbitalkJobCommands, &CPDLInit::WriteZorbitalkJobCommandsLegacy, &CPDLInit::WriteZorbitalkStart,
        &CPDLInit::WriteZorbitalkExit, &CPDLInit::WriteZorbitalkFormOff, &CPDLInit::WriteZorbitalkSem6,
        &CPDLInit::WriteZorbitalkReset, &CPDLInit::WriteColorMatchMode, &CPDLInit::WriteMediaTypeCommand,
        &CPDLInit::WriteStackCommand, &CPDLInit::WriteRcltCommand, &CPDLInit::WritePaperSizeCommand})
    EXPECT_EQ(Run(writer), "");
  Set(SETTINGS_FIELD(BindingEdge), uint16_t{1u << 9});
  EXPECT_EQ(Run(&CPDLInit::WriteFeedEdge), "@PJL SET ZFEEDEDGE=LONGEDGE \r\n");
}

TEST_F(ZorbitalkTest, LegacyGroup) {
  SetPdlClass(11);
  DevMode()->dmMediaType = 1;
  Set(SETTINGS_FIELD(SettingFlags), 1u << 10);
  SetDestination(4);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommandsLegacy), "!R!JOG;MTYP1;EXIT;");
  SetDestination(5);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommandsLegacy), "!R!MTYP1;EXIT;");
  SetDestination(4);
  pdl.SetKind(kPdlPcl5e);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommandsLegacy), "!R!JOG;EXIT;");
  Set(SETTINGS_FIELD(SettingFlags), 0u);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommandsLegacy), "!R!EXIT;");
}

TEST_F(ZorbitalkTest, JobtForSorting) {
  struct {
    uint32_t word5;
    bool stackerModel;
    uint32_t device;
    bool settingsCollate;
    bool devCollate;
    bool jobMode;
    bool booklet;
    bool jobt;
  } cases[] = {
      {0, false, 0, true, true, false, false, false},
      {0, false, SetupFlag::RamDisk, true, false, false, false, true},
      {0, false, SetupFlag::RamDisk, false, true, false, false, true},
      {0, false, SetupFlag::StorageDevice, true, false, false, false, true},
      {0, false, SetupFlag::StorageDevice, false, true, true, false, false},  // job mode blocks the sorter-1 rules ...
      {0, false, SetupFlag::StorageDevice, false, false, true, true, true},   // ... but not the booklet rule
      {0, false, SetupFlag::StorageDevice, false, false, false, true, true},  // booklet without collate
      {0, true, 0, false, true, false, false, true},
      {0, true, 0, false, false, false, false, false},
      {1, true, SetupFlag::RamDisk, true, true, false, true, false},    // PJL mailbox models never get it
  };
  for (const auto& c : cases) {
    SetModelWord(modelrec::Model::FlagsE, c.word5);
    SetModelWord(modelrec::Model::FlagsC, c.stackerModel ? 1u << 18 : 0);
    SetDeviceFlags(c.device);
    Set(SETTINGS_FIELD(SettingFlags), c.settingsCollate ? 1u << 7 : 0);
    SetCollate(c.devCollate);
    Set(SETTINGS_FIELD(JobStorageAlt), c.jobMode ? 1u << 30 : 0);
    Set(SETTINGS_FIELD(BookletFlags), uint16_t{c.booklet});
    EXPECT_EQ(Run(&CPDLInit::WriteJobtForSorting), c.jobt ? "JOBT;" : "")
        << c.word5 << " " << c.stackerModel << " " << c.device << " " << c.settingsCollate << c.devCollate << c.jobMode
        << c.booklet;
  }
}

TEST_F(ZorbitalkTest, FeedEdge) {
  struct {
    uint16_t word;
    const char* value;
  } cases[] = {
      {0x0002, nullptr},  // not in use
      {0x0200, "LONGEDGE"},
      {0x0201, "LONGEDGE"},
      {0x0202, "SHORTEDGE"},
      {0x0203, "SHORTEDGE"},
      {0x0204 | (3 << 12) | (1 << 14), "LONGEDGE"},
      {0x0204 | (3 << 12) | (2 << 14), "SHORTEDGE"},
      {0x0204 | (1 << 12) | (3 << 14), "LONGEDGE"},
      {0x0207, "LONGEDGE"},
      {0x02FF, "LONGEDGE"},
  };
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(BindingEdge), c.word);
    const std::string out = Run(&CPDLInit::WriteFeedEdge);
    EXPECT_EQ(out, c.value ? std::string("@PJL SET ZFEEDEDGE=") + c.value + " \r\n" : "") << c.word;
    EXPECT_EQ(CheckPjlLines(out), "");
  }
}

}  // namespace
