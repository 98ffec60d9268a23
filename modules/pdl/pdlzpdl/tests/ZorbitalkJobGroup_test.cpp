// The ZORBITALK job command group: golden groups of whole jobs and the member writers'
// decisions (staple count, booklet, custom size, job separation, image refinement).
#include <gtest/gtest.h>

#include <cstring>

#include "PjlLineChecker.h"
#include "ZorbitalkFixture.h"

namespace {

using pdltest::CheckPjlLines;
using pdltest::ColourZorbitalkTest;
using pdltest::ZorbitalkTest;

// Runs the whole job command group and its member writers, comparing the exact text. The group
// tests fix the order and presence of commands; the member tests vary one writer's inputs. Checks
// in a test build on each other: model bits, settings and the PDL kind stay as set until written
// again, so moving a check can change its result. The job separation tests also need a fixed clock
// and known names, because the long form prints them.
constexpr uint16_t kStapleSet = SettingsBit::StapleOn | SettingsBit::BinCanStaple;
// The punch type is or-ed into the low bits, so kPunchSet | 5 is type 5 with both enabling bits
// on.
constexpr uint16_t kPunchSet = SettingsBit::PunchOn | SettingsBit::BinCanPunch;

// Clears the whole field and copies at most capacity - 1 bytes, so the text always ends in a zero.
// The capacity must be the field's real size and at least 1, since 0 would wrap around in the
// subtraction.
void CopyText(char* field, size_t capacity, const char* text) {
  std::memset(field, 0, capacity);
  std::memcpy(field, text, std::min(std::strlen(text), capacity - 1));
}

TEST_F(ColourZorbitalkTest, GoldenColourJobWithFinishing) {
  SetModelBit(modelrec::ModelBit::ColourDevice);
  SetColourClass(2);
  // With AppCollateIgnored the collate state comes from the settings, which is why
  // SettingsBit::Collate is set next and dmCollate stays 0.
  SetDeviceFlags(SetupFlag::RamDisk | SetupFlag::AppCollateIgnored);
  Set(SETTINGS_FIELD(SettingFlags), SettingsBit::Collate | SettingsBit::QualityFlag);
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 5));
  Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(kPunchSet | 5));
  WriteField(SetupValues(), SetupField::FinisherOverride, int16_t{2});
  Set(SETTINGS_FIELD(Setting480), 4u << 3);
  Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
  // This must be the record PrintSizeIndex points to; with stapling not allowed there, STPL52
  // would drop out of the group.
  WriteField(Data()->FindCapability(modelrec::kCatPaper, 0), modelrec::Paper::StapleAllowed, uint8_t{1});
  // NeutralModel leaves the colour settings alone, so they are set here to keep the colour
  // commands independent of the default DEVMODE.
  Set(SETTINGS_FIELD(ColorMode), uint16_t{1});
  Set(SETTINGS_FIELD(ColorFlags), uint16_t{0});
  Set(SETTINGS_FIELD(ColorCorrectExtra), 0u);
  Set(SETTINGS_FIELD(ColorCorrect), 0u);
  Set(SETTINGS_FIELD(ColorAdj), 0);
  DevMode()->dmPaperSize = 9;
  DevMode()->dmCopies = 3;
  SetDestination(16);
  const std::string group = Run(&CPDLInit::WriteZorbitalkJobCommands);
  // PNCH52 comes from punch type 5 with unit 2, STPL52 from staple position 5, the 3 in JOBS from
  // dmCopies and SIR2 from QualityFlag.
  EXPECT_EQ(group, "!R!JOBT;STAK3;PNCH52;STPL52;JOBS0,3,2,4;SIR2;SCG;CMOD 2;GLOS 0;CRES;GRAY 0;EXIT;");
  // Run adds a missing !R! or EXIT; before its own check; this one takes the group exactly as
  // written.
  EXPECT_EQ(CheckPjlLines(group), "");
}

TEST_F(ZorbitalkTest, GoldenPjlFinishingJob) {
  SetModelWord(modelrec::Model::FlagsE, 1);
  Set(SETTINGS_FIELD(SettingFlags), SettingsBit::SeparationByOffset);
  Set(SETTINGS_FIELD(MailBox), uint16_t{(1u << 12) | 2});
  // The count sits from bit 10 up, so 4u << 10 becomes STPC4. With the model's limit at 0 the
  // count in this word is used. No STPL appears, as this model staples through PJL.
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 2 | (4u << 10)));
  WriteField(Model(), modelrec::Model::StapleCountLimit, uint16_t{0});
  SetDestination(8);
  const std::string group = Run(&CPDLInit::WriteZorbitalkJobCommands);
  EXPECT_EQ(group, "!R!MSTK3;JOG;STPC4;SIR0;EXIT;");
  EXPECT_EQ(CheckPjlLines(group), "");
}

// JOBT and JOBS show up only in the first two groups, which run with StorageDevice set. Later
// checks clear the device flags, so Setting480 has no visible effect although it keeps its value.
TEST_F(ZorbitalkTest, GroupMembersByModel) {
  // A booklet on a booklet-capable finisher: sorting, the booklet command and the short job
  // separation.
  SetModelBit(modelrec::ModelBit::BookletDevice);
  Set(SETTINGS_FIELD(Setting480), 4u << 3);
  SetDeviceFlags(0x1 | SetupFlag::StorageDevice);
  Set(SETTINGS_FIELD(BookletFlags), uint16_t{1});
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!JOBT;STAK1;BKLT1;JOBS0,1,2,4;SIR0;EXIT;");
  // Adding this bit to the same job removes BKLT1 and leaves the rest of the group unchanged.
  SetModelBit(modelrec::ModelBit::CustomSizeDuplex);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!JOBT;STAK1;JOBS0,1,2,4;SIR0;EXIT;");
  SetModelWord(modelrec::Model::FlagsA, 0);
  SetModelWord(modelrec::Model::FlagsC, 0);
  SetDeviceFlags(0);
  Set(SETTINGS_FIELD(BookletFlags), uint16_t{0});

  SetModelWord(modelrec::Model::FlagsE, 1u << 4);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SPSZ0,0;SIR0;EXIT;");
  SetModelWord(modelrec::Model::FlagsE, 0);
  SetPdlClass(11);
  DevMode()->dmMediaType = 2;
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;MTYP2;SIR0;EXIT;");
  // Model class and media type are unchanged, so the kind alone removes MTYP2. The kind stays PCL
  // 5e for the remaining checks.
  pdl.SetKind(kPdlPcl5e);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SIR0;EXIT;");
  // A colour model of class 1 takes no SIR.
  Set(SETTINGS_FIELD(ColorMode), uint16_t{0});
  Set(SETTINGS_FIELD(ColorFlags), uint16_t{0});
  Set(SETTINGS_FIELD(ColorCorrect), 0u);
  Set(SETTINGS_FIELD(ColorCorrectExtra), 0u);
  SetModelBit(modelrec::ModelBit::ColourDevice);
  SetColourClass(1);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SCG;CMOD 1;EXIT;");
  // SetColourClass clears the old four bits first, so class 1 followed by 4 gives 4, not 5. SIR
  // returns and the colour commands go.
  SetColourClass(4);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SIR0;EXIT;");
  // Destination 0 drops the stack command, yet the group is still opened, filled with SIR0 and
  // closed.
  SetDestination(0);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!SIR0;EXIT;");
}

// The count has three sources. Position 1 takes it from the booklet word, 7u << 4 giving STPC7 and
// 0 giving no command. Other positions take it from bits 10 up of the staple word while the
// model's limit is 0, and from StapleCount when the limit is 50: 0x0105 then gives STPC5, the
// value of its low byte.
TEST_F(ZorbitalkTest, StapleSetCountOnPjlFinishingModels) {
  SetModelWord(modelrec::Model::FlagsE, 1);
  struct {
    uint16_t staple;
    uint16_t booklet;
    uint16_t limit;
    uint16_t count;
    const char* text;
  } cases[] = {
      {kStapleSet | 1, 0, 0, 0, ""},
      {kStapleSet | 1, 7u << 4, 0, 0, "STPC7;"},
      {static_cast<uint16_t>(kStapleSet | 2 | (9u << 10)), 0, 0, 0x0105, "STPC9;"},
      {static_cast<uint16_t>(kStapleSet | 2 | (9u << 10)), 0, 50, 0x0105, "STPC5;"},
      {static_cast<uint16_t>((1u << 9) | 2 | (9u << 10)), 0, 0, 0, ""},  // the bin cannot staple
  };
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(Staple), c.staple);
    Set(SETTINGS_FIELD(BookletFlags), c.booklet);
    WriteField(Model(), modelrec::Model::StapleCountLimit, c.limit);
    Set(SETTINGS_FIELD(StapleCount), c.count);
    EXPECT_EQ(Run(&CPDLInit::WriteStapleSetCount), c.text) << c.staple;
  }
  // The same staple word gave STPC9 on a PJL finishing model, so the cleared flag word is what
  // silences the writer.
  SetModelWord(modelrec::Model::FlagsE, 0);
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 2 | (9u << 10)));
  EXPECT_EQ(Run(&CPDLInit::WriteStapleSetCount), "");
}

// Needs the booklet bit, device flag 0x1 and a storage flag (StorageDevice or RamDisk); the last
// three rows each lack one of them. The field from bit 2 up picks the number: 0 gives BKLT1, 1
// gives BKLT2 and 2 gives nothing.
TEST_F(ZorbitalkTest, BookletCommand) {
  struct {
    uint16_t booklet;
    uint32_t device;
    const char* text;
  } cases[] = {
      {1, 0x1 | SetupFlag::StorageDevice, "BKLT1;"}, {1 | (1u << 2), 0x1 | SetupFlag::RamDisk, "BKLT2;"}, {1 | (2u << 2), 0x1 | SetupFlag::StorageDevice, ""},
      {1, SetupFlag::StorageDevice, ""},             {1, 0x1, ""},                          {0, 0x1 | SetupFlag::StorageDevice, ""},
  };
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(BookletFlags), c.booklet);
    SetDeviceFlags(c.device);
    EXPECT_EQ(Run(&CPDLInit::WriteBookletCommand), c.text) << c.booklet << " " << c.device;
  }
}

TEST_F(ZorbitalkTest, CustomPaperSize) {
  pdl.SetKind(kPdlPcl5e);
  Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
  // An index past the last paper record leaves only the DEVMODE's paper to decide the size.
  Set(SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(Data()->CountCapabilities(modelrec::kCatPaper)));
  DevMode()->dmPaperSize = 256;
  Set(CUSTOM_PAPER_FIELD(0, width), 8500u);
  Set(CUSTOM_PAPER_FIELD(0, length), 11000u);
  Set(CUSTOM_PAPER_FIELD(0, flags), 0u);
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "SCSZ 8.50,11.00,i;");
  // The flag changes the divisor as well as the letter: 8500 is 8.50 with i (divided by 1000) and
  // 850.00 with m (divided by 10).
  Set(CUSTOM_PAPER_FIELD(0, flags), 2u);
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "SCSZ 850.00,1100.00,m;");
  DevMode()->dmPaperSize = 9;
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "");
  DevMode()->dmPaperSize = 300;  // past the driver's range: the custom size
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "SCSZ 850.00,1100.00,m;");

  // A print size on a paper defined by its record: the record's tenths of a millimetre.
  Set(SETTINGS_FIELD(PrintSizeFlags), 0u);
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
  ModelCapabilityRecord* paper = Data()->FindCapability(modelrec::kCatPaper, 0);
  WriteField(paper, modelrec::Paper::Code, uint16_t{288});
  WriteField(paper, modelrec::Paper::Width, uint16_t{2100});
  WriteField(paper, modelrec::Paper::Length, uint16_t{2970});
  // Slot 1 decides the unit for a print size. Slot 0 still holds 2 here, yet the result is in
  // inches: 2100 tenths are 210 mm, and 210 / 25.4 is 8.27.
  Set(CUSTOM_PAPER_FIELD(1, flags), 0u);
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "SCSZ 8.27,11.69,i;");
  Set(CUSTOM_PAPER_FIELD(1, flags), 2u);
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "SCSZ 210.00,297.00,m;");

  // The record's size holds also for the DEVMODE's custom paper.
  Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
  DevMode()->dmPaperSize = 256;
  // Now slot 0 decides the unit while slot 1 still holds 2. The size stays the record's, not the
  // 8500 by 11000 stored in slot 0.
  Set(CUSTOM_PAPER_FIELD(0, flags), 0u);
  EXPECT_EQ(Run(&CPDLInit::WriteCustomPaperSize), "SCSZ 8.27,11.69,i;");
  // Ends the record's hold on the size, so the group checks below get slot 0's 8.50 by 11.00
  // again.
  WriteField(paper, modelrec::Paper::Code, uint16_t{9});

  // In the group only on models that take it and only for the PCL kinds.
  DevMode()->dmPaperSize = 256;
  Set(CUSTOM_PAPER_FIELD(0, flags), 0u);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SIR0;EXIT;");
  SetModelBit(modelrec::ModelBit::CustomPaperCommand);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SCSZ 8.50,11.00,i;SIR0;EXIT;");
  pdl.SetKind(kPdlPclXl);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkJobCommands), "!R!STAK1;SIR0;EXIT;");
}

// Starts each test from a job that writes the long form: storage device, mode 5, two copies, fixed
// names and time. Tests then change one input at a time.
class JobSeparation : public ZorbitalkTest {
 protected:
  void SetUp() override {
    ZorbitalkTest::SetUp();
    if (HasFatalFailure()) return;
    // The text shows month, day, year, hour and minute; the 7 seconds are not printed. The base
    // TearDown releases the clock.
    FixClock(2024, 2, 3, 9, 5, 7);
    SetDeviceFlags(SetupFlag::StorageDevice);
    DevMode()->dmCopies = 2;
    Set(SETTINGS_FIELD(Setting480), 4u << 3);
    Mode(5);
    Set(SETTINGS_FIELD(JobNameFlags), 0u);
    SetDocumentName(u"Quarterly report");
    CopyText(FieldText(SetupValues(), SetupField::UserName), 32, "alice");
    CopyText(FieldText(SetupValues(), SetupField::DepartmentName), 32, "sales");
  }
  // Writes the whole word, so a new mode replaces the old one and bit 30 stays on.
  void Mode(uint32_t mode) { Set(SETTINGS_FIELD(JobStorageAlt), (1u << 30) | mode); }
  // Fills the job's own name buffer, which must have room for 127 units and the closing zero;
  // longer names are cut here.
  void SetDocumentName(const char16_t* name) {
    WCHAR* field = job->GetDocumentName();
    size_t i = 0;
    for (; name[i] && i < 127; ++i) field[i] = name[i];
    field[i] = 0;
  }
  // Once the flag is set the custom name is printed instead of the document name, until
  // JobNameFlags is cleared.
  void SetCustomName(const char* name) {
    Set(SETTINGS_FIELD(JobNameFlags), 1u);
    CopyText(FieldText(Settings(), SETTINGS_FIELD(JobNameText)), 80, name);
  }
};

TEST_F(JobSeparation, LongForms) {
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation),
            "JOBS1,2,2,4,0,\"Quarterly report\",\"alice\",\" 02/03/2024 09:05\";");
  // Mode 6 with this storage bit gives JOBS2 and the department name, where mode 5 gave JOBS1 and
  // the user name.
  Mode(6);
  Set(SETTINGS_FIELD(JobStorage), 1u << 22);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation),
            "JOBS2,2,2,4,0,\"Quarterly report\",\"sales\",\" 02/03/2024 09:05\";");
  Set(SETTINGS_FIELD(JobStorage), 0u);
  // The positioned form: landscape turns the position by two, bit 2 adds 128.
  Mode(5);
  DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  Set(SETTINGS_FIELD(Setting480), (7u << 3) | 0x1 | 0x2 | 0x4);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation),
            "JOBS1,2,1,129,0,\"Quarterly report\",\"alice\",\" 02/03/2024 09:05\";");
  // Without 0x4 the 128 goes and 129 becomes 1; without 0x2 the field before it falls from 1 to 0.
  Set(SETTINGS_FIELD(Setting480), (7u << 3) | 0x1);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation),
            "JOBS1,2,0,1,0,\"Quarterly report\",\"alice\",\" 02/03/2024 09:05\";");
  Mode(4);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "");
}

// Both names have 40 characters, but a document name keeps 31 and a custom name 30. A quote would
// end the field and a semicolon the command, so the custom name with quotes and a line break comes
// out empty and the user name loses its semicolons.
TEST_F(JobSeparation, NamesAreCutAndCannotLeaveTheirQuotes) {
  SetDocumentName(u"0123456789012345678901234567890123456789");
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation),
            "JOBS1,2,2,4,0,\"0123456789012345678901234567890\",\"alice\",\" 02/03/2024 09:05\";");
  SetCustomName("abcdefghijabcdefghijabcdefghijabcdefghij");
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation),
            "JOBS1,2,2,4,0,\"abcdefghijabcdefghijabcdefghij\",\"alice\",\" 02/03/2024 09:05\";");
  SetCustomName("Q3 \"final\"\r\n@PJL");
  CopyText(FieldText(SetupValues(), SetupField::UserName), 32, "bob;EXIT;!R!");
  const std::string out = Run(&CPDLInit::WriteJobSeparation);
  EXPECT_EQ(out, "JOBS1,2,2,4,0,\"\",\"bobEXIT!R\",\" 02/03/2024 09:05\";");
  EXPECT_EQ(CheckPjlLines("!R!" + out + "EXIT;"), "");
  // The first semicolon must also be the last character, so no name has started a second command.
  EXPECT_EQ(out.find(';'), out.size() - 1) << "one command";
}

TEST_F(JobSeparation, CutNeverSplitsADoubleByteCharacter) {
  platform::SetAnsiCodePage(932);
  // Sixteen full-width letters are 32 bytes in code page 932: the 31-byte cut keeps fifteen.
  SetDocumentName(u"\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21\uFF21");
  const std::string out = Run(&CPDLInit::WriteJobSeparation);
  std::string name;
  // Each letter is two bytes, so fifteen take 30; a 31st byte would be the first half of the
  // sixteenth letter.
  for (int i = 0; i < 15; ++i) name += "\x82\x60";
  EXPECT_EQ(out, "JOBS1,2,2,4,0,\"" + name + "\",\"alice\",\" 02/03/2024 09:05\";");
}

TEST_F(JobSeparation, ShortFormAndItsConditions) {
  // Replaces StorageDevice, which leads to the short form: a leading 0, the copies and the two
  // position fields, without names or date.
  SetDeviceFlags(SetupFlag::RamDisk);
  SetCollate(true);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "JOBS0,2,2,4;");
  SetDeviceFlags(SetupFlag::RamDisk | SetupFlag::AppCollateIgnored);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "") << "sorter kinds follow the settings' collate";
  Set(SETTINGS_FIELD(SettingFlags), SettingsBit::Collate);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "JOBS0,2,2,4;");
  Set(SETTINGS_FIELD(SettingFlags), 0u);
  // Collate is off in the settings again, so the booklet alone is enough for the short form.
  Set(SETTINGS_FIELD(BookletFlags), uint16_t{1});
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "JOBS0,2,2,4;");
  // Job storage, PJL finishing or no output bin: no JOBS at all.
  Set(SETTINGS_FIELD(JobStorage), 1u << 20);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "");
  // Cleared so that the next empty text comes from the model word alone; its value 2 silences JOBS
  // too.
  Set(SETTINGS_FIELD(JobStorage), 0u);
  SetModelWord(modelrec::Model::FlagsE, 2);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "");
}

TEST_F(ZorbitalkTest, ImageRefinement) {
  EXPECT_EQ(Run(&CPDLInit::WriteSirCommand), "SIR0;");
  Set(SETTINGS_FIELD(SettingFlags), SettingsBit::QualityFlag);
  EXPECT_EQ(Run(&CPDLInit::WriteSirCommand), "SIR2;");
  // Class 1 and the colour bit must both be present to suppress SIR, so they are added one after
  // the other.
  SetColourClass(1);
  EXPECT_EQ(Run(&CPDLInit::WriteSirCommand), "SIR2;") << "class 1 only matters on colour models";
  SetModelBit(modelrec::ModelBit::ColourDevice);
  EXPECT_EQ(Run(&CPDLInit::WriteSirCommand), "");
}

}  // namespace
