// The output destination command with its staple and punch commands, by destination code
// and finishing settings, on stacker-family and PJL-finishing models.
#include <gtest/gtest.h>

#include "ZorbitalkFixture.h"

namespace {

using pdltest::ZorbitalkTest;

using namespace pdltest::finishing;
// Checks the stack, staple position and punch writers by setting bin, settings, paper and model
// fields, running one writer and comparing the exact text it put out. Each test starts from the
// fixture's neutral model plus a stapleable portrait A4 paper and then walks a table of rows.
// Nothing is reset between rows, so a later check sees whatever earlier ones left unless that
// field is written again. Run empties the output before the writer starts, so an expected text
// belongs to that one run.
constexpr uint32_t kJog = SettingsBit::SeparationByOffset;

class Finishing : public ZorbitalkTest {
 protected:
  void SetUp() override {
    ZorbitalkTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from the function it stands in, so the
    // failure is tested here before settings and DEVMODE are written through.
    if (HasFatalFailure()) return;
    UseStapleablePortraitA4();
  }
  // Replaces the whole flag word and stays in force for the rest of the test, so checks of the
  // other models must come before it.
  void PjlFinishingModel() { SetModelWord(modelrec::Model::FlagsE, 1); }
};

// One row of WriteStackCommand input. Both loops over this type write all five values, so rows can
// be reordered; bin kind and sorter byte go to 0 through SetDestination's defaults.
struct StackCase {
  uint16_t code;
  uint32_t flags;     // settings flags
  uint16_t staple;    // staple word (position in the low byte)
  uint16_t punch;     // punch word (type in the low 14 bits)
  uint16_t mailbox;   // mailbox word
  const char* text;
};

// Code 16 shows how the settings interact: offset and punch give STAK3;JOG;PNCH;, but adding
// staple position 5 gives STAK3;PNCH;STPL52;, where the staple displaces the jog. Mailbox numbers
// are written one higher than stored, so 4 at code 6 becomes MSTK5.
TEST_F(Finishing, StackerFamily) {
  const StackCase cases[] = {
      {1, kJog, 0, 0, 0, "STAK1;"},
      {45, 0, 0, 0, 0, "STAK2;"},
      {4, kJog, 0, 0, 0, "STAK3;JOG;"},
      {4, 0, 0, 0, 0, "STAK3;"},
      {4, 0, kStapleSet | 2, 0, 0, "STPL1;"},
      {6, 0, kStapleSet | 2, 0, 0, "STPL2;"},
      {6, 0, 0, 0, SettingsBit::MailboxOn | 4, "MSTK5;"},
      {6, kJog | SettingsBit::OutputBinFlag5, 0, 0, 0, "STAK2;JOG;"},
      {9, kJog, 0, 0, 0, "STAK3;JOG;"},
      {16, kJog, 0, kPunchSet | 0, 0, "STAK3;JOG;PNCH;"},
      {16, kJog, kStapleSet | 5, kPunchSet | 0, 0, "STAK3;PNCH;STPL52;"},
      {17, 0, 0, kPunchSet | 3, 0, "STAK2;PNCH1;"},
      {18, 0, 0, 0, 0, "STAK3;"},
      {21, 0, 0, 0, 0, "STAK61;"},
      {24, kJog, 0, 0, 0, "STAK2;JOG;"},
      {26, 0, 0, 0, 1, "STAK52;MSTK2;"},
      {27, 0, 0, 0, 0, "STAK51;MSTK1;"},
      {28, kJog, 0, 0, 0, "STAK2;JOG;"},
      {29, kJog, kStapleSet | 2, 0, 0, "STAK3;STPL50;"},
      {30, kJog, 0, kPunchSet | 8, 0, "STAK62;JOG;PNCH51;"},
      {34, 0, 0, 0, 0, "FOLD1;"},
      {36, kJog, kStapleSet | 5, kPunchSet | 0, 0, "STAK52;MSTK2;JOG;PNCH;"},  // never a staple command
      {41, kJog, kStapleSet | 5, kPunchSet | 0, 0, "STAK51;MSTK2;PNCH;STPL52;"},  // no jog with the staple
      {41, kJog, 0, 0, 0, "STAK51;MSTK2;JOG;"},
      {5, 0, 0, 0, 0, "STAK1;"},
      {64, 0, 0, 0, 0, "STAK1;"},
  };
  for (const StackCase& c : cases) {
    SetDestination(c.code);
    Set(SETTINGS_FIELD(SettingFlags), c.flags);
    Set(SETTINGS_FIELD(Staple), c.staple);
    Set(SETTINGS_FIELD(Punch), c.punch);
    Set(SETTINGS_FIELD(MailBox), c.mailbox);
    EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), c.text) << "destination " << c.code;
  }
}

// Bit 9 with a position is enough for a staple command at code 6. Turning the page swaps the
// corner: position 2 is STPL1 in landscape and STPL2 in portrait.
TEST_F(Finishing, StapleOnOrientationAndTrays) {
  SetDestination(6);
  Set(SETTINGS_FIELD(Staple), uint16_t{(1u << 9) | 2});  // staple on at position 2
  Portrait(false);
  EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), "STPL1;");
  Portrait(true);
  EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), "STPL2;");

  // The tray rule of codes 19, 23 and 47, by bin staple capability and the tray option.
  struct {
    uint16_t code;
    uint16_t binKind;
    // Goes into FlagsB from bit 9 up. Classes 5 and 13 turn MSTK into a stack command, as bin
    // kinds 4 and 5 or OutputBinFlag1 do.
    uint32_t finisherClass;
    uint32_t flags;
    uint16_t staple;
    int16_t paper;
    bool landscape;
    const char* text;
  } trays[] = {
      {19, 0, 0, 0, 0, 9, false, "MSTK;"},
      {19, 4, 0, 0, 0, 9, false, "STAK3;"},
      {23, 5, 0, 0, 0, 9, false, "STAK2;"},
      {47, 0, 5, 0, 0, 9, false, "STAK3;"},
      {23, 0, 13, 0, 0, 9, false, "STAK2;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1 | kJog, 0, 9, false, "STAK3;JOG;"},
      {19, 0, 0, kJog, 1u << 8, 9, false, "STAK3;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1 | kJog, 1u << 8, 9, false, "STAK3;JOG;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1, kStapleSet | 2, 9, false, "STPL2;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1, kStapleSet | 2, 8, false, "STPL1;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1, kStapleSet | 2, 9, true, "STPL1;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1, kStapleSet | 2, 8, true, "STPL2;"},
      {19, 0, 0, SettingsBit::OutputBinFlag1, kStapleSet | 3, 8, false, "STPL3;"},
  };
  // Paper 8 and landscape each swap STPL1 and STPL2, so both together cancel out: paper 9 portrait
  // and paper 8 landscape give STPL2, the other two pairings STPL1. Position 3 gives STPL3 even on
  // paper 8.
  for (const auto& t : trays) {
    SetDestination(t.code, t.binKind);
    SetModelWord(modelrec::Model::FlagsB, t.finisherClass << 9);
    Set(SETTINGS_FIELD(SettingFlags), t.flags);
    Set(SETTINGS_FIELD(Staple), t.staple);
    DevMode()->dmPaperSize = t.paper;
    Portrait(!t.landscape);
    EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), t.text) << t.code << " kind " << t.binKind << " flags " << t.flags;
  }
}

TEST_F(Finishing, StaplePositions) {
  SetDestination(16);
  struct {
    uint8_t position;
    int16_t paper;
    bool landscape;
    uint16_t destination;
    const char* text;
  } cases[] = {
      {1, 9, false, 16, "STPC3;FOLD;"},
      {2, 9, false, 16, "STPL2;"},
      {2, 9, true, 16, "STPL1;"},
      {2, 8, false, 16, "STPL1;"},
      {2, 11, false, 16, ""},
      {2, 11, false, 29, "STPL50;"},
      {3, 12, false, 16, "STPL3;"},
      {3, 11, false, 16, ""},
      {4, 9, false, 16, "STPL1;"},
      {4, 8, true, 16, "STPL1;"},
      {4, 9, false, 42, "STPL51;"},
      {5, 11, false, 16, "STPL52;"},
      {7, 9, false, 16, "STPL54;"},
      {0, 9, false, 16, "STPL;"},
      {9, 9, false, 16, "STPL;"},
  };
  // Bits 4 and up hold the count that staple position 1 writes: 3 gives STPC3;FOLD;. The other
  // positions in the table show no trace of it.
  Set(SETTINGS_FIELD(BookletFlags), uint16_t{3u << 4});
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | c.position));
    DevMode()->dmPaperSize = c.paper;
    Portrait(!c.landscape);
    SetDestination(c.destination);
    // The braces turn the uint8_t position into an int; streamed as it is, it would print as a
    // character.
    EXPECT_EQ(Run(&CPDLInit::WriteStaplePosition), c.text) << int{c.position} << " paper " << c.paper;
  }
  // No staple command where the paper cannot be stapled, the index has no paper, or the
  // model staples through PJL.
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 5));
  // Position 5 gives STPL52 with the state the loop leaves (code 16, paper 9, portrait), so an
  // empty text here comes from the paper record alone.
  WriteField(Data()->FindCapability(modelrec::kCatPaper, 0), modelrec::Paper::StapleAllowed, uint8_t{0});
  EXPECT_EQ(Run(&CPDLInit::WriteStaplePosition), "");
  // Each condition is put back before the next is tried, otherwise the following empty text would
  // prove nothing.
  WriteField(Data()->FindCapability(modelrec::kCatPaper, 0), modelrec::Paper::StapleAllowed, uint8_t{1});
  // Indexes start at 0, so the count itself is the first index without a paper record.
  Set(SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(Data()->CountCapabilities(modelrec::kCatPaper)));
  EXPECT_EQ(Run(&CPDLInit::WriteStaplePosition), "");
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
  PjlFinishingModel();
  EXPECT_EQ(Run(&CPDLInit::WriteStaplePosition), "");
}

// The number depends on type, unit and destination together. Type 2 at code 16 gives PNCH for unit
// 1, PNCH2 for unit 2, PNCH1 for unit 3 and nothing for unit 4, while at code 25 unit 2 gives
// plain PNCH.
TEST_F(Finishing, PunchTypes) {
  struct {
    uint16_t type;
    int16_t unit;
    uint16_t destination;
    const char* text;
  } cases[] = {
      {0, 0, 16, "PNCH;"},   {2, 1, 16, "PNCH;"},    {2, 3, 16, "PNCH1;"},   {2, 2, 16, "PNCH2;"},
      {2, 2, 25, "PNCH;"},   {2, 4, 16, ""},         {3, 0, 25, "PNCH;"},    {3, 0, 16, "PNCH1;"},
      {4, 4, 16, "PNCH;"},   {4, 1, 16, "PNCH2;"},   {5, 2, 16, "PNCH52;"},  {5, 1, 16, "PNCH51;"},
      {7, 2, 16, "PNCH72;"}, {8, 2, 16, "PNCH51;"},  {13, 0, 16, "PNCH72;"}, {1, 0, 16, ""},
      {14, 0, 16, ""},
  };
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(kPunchSet | c.type));
    WriteField(SetupValues(), SetupField::FinisherOverride, c.unit);
    SetDestination(c.destination);
    EXPECT_EQ(Run(&CPDLInit::WritePunchCommand), c.text) << c.type << " unit " << c.unit;
  }
  // The type bits are 0 and the last row left unit 0 and code 16, which gave PNCH; in the first
  // row, so only the missing bin bit explains the empty text.
  Set(SETTINGS_FIELD(Punch), uint16_t{1u << 15});  // on, but the bin cannot punch
  EXPECT_EQ(Run(&CPDLInit::WritePunchCommand), "");
}

TEST_F(Finishing, PjlFinishingModelsGetMailboxAndSortCommandsOnly) {
  PjlFinishingModel();
  const StackCase cases[] = {
      {1, kJog, kStapleSet | 2, kPunchSet, 0, ""},
      {6, 0, 0, 0, 0, ""},
      {6, 0, 0, 0, SettingsBit::MailboxOn | 2, "MSTK3;"},
      {8, kJog, 0, 0, 0, "CSTK;"},
      {18, 0, 0, 0, 0, ""},
      {19, 0, 0, 0, 0, "MSTK;"},
      {19, SettingsBit::OutputBinFlag1, 0, 0, 0, ""},
      {26, 0, 0, 0, 0, "MSTK1;"},
      {37, 0, 0, 0, 0, "MSTK3;"},
      {44, 0, 0, 0, 0, "MSTK5;"},
  };
  for (const StackCase& c : cases) {
    SetDestination(c.code);
    Set(SETTINGS_FIELD(SettingFlags), c.flags);
    Set(SETTINGS_FIELD(Staple), c.staple);
    Set(SETTINGS_FIELD(Punch), c.punch);
    Set(SETTINGS_FIELD(MailBox), c.mailbox);
    EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), c.text) << "destination " << c.code;
  }
  // Code 18 wrote nothing in the table with sorter byte 0; with sorter byte 1 and collate on it
  // writes SSTK.
  SetDestination(18, 0, 1);
  SetCollate(true);
  EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), "SSTK;");
  // Sorter-kind setups follow the settings' collate, not the DEVMODE's.
  SetDeviceFlags(1u << 12);
  // DEVMODE collate is still on from above while the settings' flags are 0, so CSTK shows which of
  // the two is read.
  SetDestination(8);
  EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), "CSTK;");
  Set(SETTINGS_FIELD(SettingFlags), 1u << 7);
  EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), "SSTK;");
  SetDestination(0);
  EXPECT_EQ(Run(&CPDLInit::WriteStackCommand), "");
}

}  // namespace
