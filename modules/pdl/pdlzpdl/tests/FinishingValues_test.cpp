// The PJL output bin and finishing variables by destination code and finishing settings, the
// manual duplex and job offset switches, and the job-manager code with its print-time choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZorbitalkFixture.h"

namespace {

using pdltest::ZorbitalkTest;

using namespace pdltest::finishing;

// The tests set destination, finishing settings and model words in memory, run one PJL writer of
// CPDLInit through the fixture's Run and compare the exact text it puts out. The set-up gives a
// stapleable portrait A4 job on a model with PJL finishing, so a table row changes only what its
// case needs. Tables give the value alone, and the loop builds the full PJL line from it, an empty
// value standing for no output. After a table, gates are closed one at a time, with the others
// left open, to show which one stops the line. JobManagerCode builds on the same set-up and adds
// accounting data and the per-user values of a choice made at print time.
class FinishingValues : public ZorbitalkTest {
 protected:
  void SetUp() override {
    ZorbitalkTest::SetUp();
    if (HasFatalFailure()) return;
    UseStapleablePortraitA4();
    PjlFinishingModel(true);
  }
  // Writes the whole word, not one bit, so anything else in FlagsE is cleared as well.
  void PjlFinishingModel(bool on) { SetModelWord(modelrec::Model::FlagsE, on ? 1 : 0); }
};

TEST_F(FinishingValues, OutputBinByDestination) {
  // Some codes fix the value alone, others need more fields. Code 6 shows the order of the tests:
  // a mailbox in use gives no line, then the flag gives LOWER, and otherwise the bin is
  // OPTIONFACEDOWN. For codes 61 and 62 the tray is the mailbox number plus one, at most 7: 0
  // gives ZTRAY1, 5 gives ZTRAY6 and 9 gives ZTRAY7; without MailboxOn there is no line.
  struct {
    uint16_t code;
    uint32_t flags;
    uint16_t mailbox;
    uint16_t binKind;
    uint8_t sorter;
    uint32_t finisherClass;
    uint16_t staple;
    const char* value;  // "" for no line
  } cases[] = {
      {21, 0, 0, 0, 0, 0, 0, "STACKER "},
      {1, 0, 0, 0, 0, 0, 0, "UPPER "},
      {69, 0, 0, 0, 0, 0, 0, "UPPER "},
      {76, 0, 0, 0, 0, 0, 0, "UPPER "},
      {45, 0, 0, 0, 0, 0, 0, "LOWER "},
      {63, 0, 0, 0, 0, 0, 0, "OPTIONFACEDOWN "},
      {6, 0, SettingsBit::MailboxOn | 2, 0, 0, 0, 0, ""},
      {6, SettingsBit::OutputBinFlag5, 0, 0, 0, 0, 0, "LOWER "},
      {6, 0, 0, 0, 0, 0, 0, "OPTIONFACEDOWN "},
      {9, SettingsBit::OutputBinFlag5, 0, 0, 0, 0, 0, "LOWER "},
      {18, 0, 0, 0, 0, 0, 0, "OPTIONFACEDOWN "},
      {18, 0, 0, 0, 1, 0, 0, ""},
      {19, 0, 0, 0, 0, 0, SettingsBit::BinCanStaple, "OPTIONFACEDOWN "},
      {19, 0, 0, 5, 0, 0, 0, "LOWER "},
      {19, 0, 0, 0, 0, 0, 0, ""},
      {47, 0, 0, 0, 0, 13, 0, "OPTIONFACEDOWN "},
      {23, SettingsBit::OutputBinFlag1, 0, 0, 0, 0, 0, "LOWER "},
      {23, 0, 0, 4, 0, 0, 0, "OPTIONFACEDOWN "},
      {23, 0, 0, 0, 0, 5, 0, "LOWER "},
      {37, 0, 0, 0, 0, 0, 0, "ZMAILBOXFACEUP "},
      {42, 0, 0, 0, 0, 0, 0, "ZMAILBOXFACEDOWN "},
      {48, 0, 0, 0, 0, 0, 0, "ZOPTIONSUBFACEUP "},
      {72, 0, 0, 0, 0, 0, 0, "ZOPTIONSUBFACEDOWN "},
      {51, 0, 0, 0, 0, 0, 0, "ZTRAY3FACEUP "},
      {56, 0, 0, 0, 0, 0, 0, "ZTRAY3FACEDOWN "},
      {66, 0, 0, 0, 0, 0, 0, "ZTRAY3FACEDOWN "},
      {61, 0, SettingsBit::MailboxOn | 9, 0, 0, 0, 0, "ZTRAY7FACEUP "},
      {61, 0, SettingsBit::MailboxOn | 0, 0, 0, 0, 0, "ZTRAY1FACEUP "},
      {61, 0, 9, 0, 0, 0, 0, ""},
      {62, 0, SettingsBit::MailboxOn | 5, 0, 0, 0, 0, "ZTRAY6FACEDOWN "},
      {70, 0, 0, 0, 0, 0, 0, "ZOPTIONSUB2FACEUP "},
      {75, 0, 0, 0, 0, 0, 0, "ZOPTIONSUB2FACEDOWN "},
      {73, 0, 0, 0, 0, 0, 0, "ZJOBSEPARATOR2FACEDOWN "},
      {0, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SetDestination(c.code, c.binKind, c.sorter);
    // Every field is written for every row, zeros included, so that no row inherits a setting from
    // the one before.
    Set(SETTINGS_FIELD(SettingFlags), c.flags);
    Set(SETTINGS_FIELD(MailBox), c.mailbox);
    Set(SETTINGS_FIELD(Staple), c.staple);
    // The class sits in the word from bit 9 up: class 13 is stored as 13 x 512 = 6656.
    SetModelWord(modelrec::Model::FlagsB, c.finisherClass << 9);
    // The blank at the end of each value is part of the expected line and stands before the CR LF.
    const std::string expected = *c.value ? std::string("@PJL SET OUTBIN=") + c.value + "\r\n" : "";
    EXPECT_EQ(Run(&CPDLInit::WritePjlOutBin), expected) << "destination " << c.code;
  }
  // Models without PJL finishing take their output bin in the ZORBITALK group only.
  SetDestination(21);
  // Destination 21 gives STACKER when the gate is open, so an empty result here comes from the
  // model alone.
  PjlFinishingModel(false);
  EXPECT_EQ(Run(&CPDLInit::WritePjlOutBin), "");
  SetModelWord(modelrec::Model::FlagsE, 1);
  // FlagsE is on again, yet the legacy header bit alone stops the line: the output bin needs both
  // halves of the test, unlike the punch option further down.
  SetModelBit(modelrec::ModelBit::LegacyJobHeader);
  EXPECT_EQ(Run(&CPDLInit::WritePjlOutBin), "");
}

TEST_F(FinishingValues, StapleOptionByPositionPaperAndOrientation) {
  // The same position can give different values, because destination, paper and orientation decide
  // which corner it means. Position 2 on destination 19 is ONEOPPOSED for landscape A4 (paper 9),
  // but ONE for portrait A4 or landscape A3 (paper 8). Positions 0 and 8 on destination 1 still
  // send both lines, with DEFAULT.
  struct {
    uint16_t code;
    int position;
    int16_t paper;
    bool landscape;
    uint16_t orientationWord;  // with the model's per-setting bit when non-zero
    const char* value;         // "" for neither line
  } cases[] = {
      {4, 1, 9, false, 0, ""},
      {4, 3, 9, false, 0, "TWO"},
      {19, 3, 8, true, 0, "TWO"},
      {63, 3, 9, false, 0, "TWO"},
      {19, 2, 9, true, 0, "ONEOPPOSED"},
      {19, 2, 8, true, 0, "ONE"},
      {19, 2, 9, false, 0, "ONE"},
      {4, 2, 9, false, 0, "ONEOPPOSED"},
      {6, 2, 9, true, 0, "ONEOPPOSED"},
      {6, 2, 9, false, 0, "ONE"},
      // The paper rule of the corner destinations: letter, A4, B5 and 16K against the rest.
      {16, 2, 9, false, 0, "ONE"},
      {16, 2, 8, false, 0, "ONEOPPOSED"},
      {57, 2, 287, true, 0, "ONEOPPOSED"},
      {16, 4, 9, false, 0, "ONEOPPOSED"},
      {16, 4, 8, true, 0, "ONEOPPOSED"},
      // The per-setting rule: rule 4 takes the portrait sub-choice b (bits 12-13) ...
      {16, 2, 9, false, SettingsBit::BindingInForce | 4 | (3u << 12), "ONE"},
      {16, 4, 9, false, SettingsBit::BindingInForce | 4 | (3u << 12), "ONEOPPOSED"},
      // ... or for a landscape default the sub-choice c (bits 14-15).
      {16, 2, 9, true, SettingsBit::BindingInForce | 4 | (2u << 14), "ONE"},
      {16, 2, 9, false, SettingsBit::StapleOn | 0 | (1u << 10), "ONE"},
      {16, 2, 9, true, SettingsBit::StapleOn | 0 | (2u << 10), "ONEOPPOSED"},
      {16, 2, 9, false, SettingsBit::StapleOn | 9, "ONE"},
      {41, 2, 9, false, 0, "ZUPPERLEFT"},
      {65, 4, 9, false, 0, "ZUPPERRIGHT"},
      {63, 2, 9, false, 0, "ONE"},
      {1, 2, 9, false, 0, "ONEOPPOSED"},
      {1, 4, 9, false, 0, "ONE"},
      {1, 5, 9, false, 0, "ZLEFTTWO"},
      {1, 6, 9, false, 0, "ZRIGHTTWO"},
      {1, 7, 9, false, 0, "ZUPPERTWO"},
      {1, 0, 9, false, 0, "DEFAULT"},
      {1, 8, 9, false, 0, "DEFAULT"},
  };
  for (const auto& c : cases) {
    SetDestination(c.code);
    // The position shares the word with the bits that mark stapling as set; either part alone
    // gives no line.
    Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | c.position));
    Set(SETTINGS_FIELD(BindingEdge), c.orientationWord);
    // Bit 17 makes the model use the per-setting rule in BindingEdge. Rows with a zero word turn
    // it off and so test the rules by destination and paper.
    SetModelWord(modelrec::Model::FlagsF, c.orientationWord ? 1u << 17 : 0);
    DevMode()->dmPaperSize = c.paper;
    Portrait(!c.landscape);
    // The option and the FINISH line come as a pair, in this order, or not at all.
    const std::string expected =
        *c.value ? std::string("@PJL SET STAPLEOPTION=") + c.value + "\r\n@PJL SET FINISH=STAPLE \r\n" : "";
    EXPECT_EQ(Run(&CPDLInit::WriteStapleOption), expected)
        << "destination " << c.code << " position " << c.position << " paper " << c.paper;
  }

  // No line without a paper that can be stapled, without the staple set, or off PJL finishing.
  SetDestination(1);
  SetModelWord(modelrec::Model::FlagsF, 0);
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 3));
  // Only the paper's permission is taken away; it is given back below so that the next check fails
  // for its own reason.
  WriteField(Data()->FindCapability(modelrec::kCatPaper, 0), modelrec::Paper::StapleAllowed, uint8_t{0});
  EXPECT_EQ(Run(&CPDLInit::WriteStapleOption), "");
  WriteField(Data()->FindCapability(modelrec::kCatPaper, 0), modelrec::Paper::StapleAllowed, uint8_t{1});
  // Position 3 is still there, but bit 9 is not enough to count as stapling set.
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>((1u << 9) | 3));
  EXPECT_EQ(Run(&CPDLInit::WriteStapleOption), "");
  // The staple setting is complete again, which leaves the model as the only reason for the empty
  // result.
  Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 3));
  PjlFinishingModel(false);
  EXPECT_EQ(Run(&CPDLInit::WriteStapleOption), "");
}

TEST_F(FinishingValues, PunchOptionByTypeAndUnit) {
  // Types 5 to 7 take the side from the type and MAIN or SUB from the unit: type 5 is LEFTSUB with
  // unit 2 and LEFTMAIN with unit 1. Types 8 and 11 carry both in the type, so type 8 is LEFTMAIN
  // even with unit 2 and type 11 LEFTSUB even with unit 1. For types 2 and 3, destination 25 gives
  // DEFAULT where destination 1 gives SUB1 or MAIN. Types 1 and 14 write nothing.
  struct {
    uint16_t type;
    int16_t unit;
    uint16_t code;
    const char* value;  // "" for neither line
  } cases[] = {
      {5, 2, 1, "LEFTSUB"},  {5, 1, 1, "LEFTMAIN"},  {6, 2, 1, "RIGHTSUB"}, {7, 3, 1, "UPPERMAIN"},
      {0, 0, 1, "DEFAULT"},  {2, 1, 1, "DEFAULT"},   {2, 3, 1, "MAIN"},     {2, 2, 25, "DEFAULT"},
      {2, 2, 1, "SUB1"},     {2, 4, 1, ""},          {3, 0, 25, "DEFAULT"}, {3, 0, 1, "MAIN"},
      {4, 4, 1, "DEFAULT"},  {4, 3, 1, "SUB1"},      {4, 1, 1, ""},         {8, 2, 1, "LEFTMAIN"},
      {11, 1, 1, "LEFTSUB"}, {13, 0, 1, "UPPERSUB"}, {1, 0, 1, ""},         {14, 0, 1, ""},
  };
  for (const auto& c : cases) {
    SetDestination(c.code);
    Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(kPunchSet | c.type));
    WriteField(SetupValues(), SetupField::FinisherOverride, c.unit);
    const std::string expected =
        *c.value ? std::string("@PJL SET ZPUNCHOPTION=") + c.value + "\r\n@PJL SET FINISH=ZPUNCH \r\n" : "";
    EXPECT_EQ(Run(&CPDLInit::WritePunchOption), expected) << "type " << c.type << " unit " << c.unit;
  }

  // Either half of the PJL-finishing test admits the model; both failing writes nothing.
  SetDestination(1);
  // Type 9 with unit 0, which is left over from the table's last row.
  Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(kPunchSet | 9));
  PjlFinishingModel(false);
  EXPECT_EQ(Run(&CPDLInit::WritePunchOption), "@PJL SET ZPUNCHOPTION=RIGHTMAIN\r\n@PJL SET FINISH=ZPUNCH \r\n");
  // FlagsE is still 0, so now neither half admits the model.
  SetModelBit(modelrec::ModelBit::LegacyJobHeader);
  EXPECT_EQ(Run(&CPDLInit::WritePunchOption), "");
  Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>((1u << 15) | 9));
  // FlagsE alone admits the model again although the legacy bit stays set, so the empty result
  // comes from the punch word, where bit 15 is not enough.
  PjlFinishingModel(true);
  EXPECT_EQ(Run(&CPDLInit::WritePunchOption), "");
}

TEST_F(FinishingValues, FoldRotationDuplexAndOffsetSwitches) {
  // On destination 1 with position 1, either the booklet word (2 in bits 4 and up, 32) or fold
  // class 3 asks for the fold; with position 2 neither does. Destination 34 folds without both.
  // Destination 69 turns to ZREVERSEFOLD only if the model has the reverse fold.
  struct {
    uint16_t code;
    int position;
    uint16_t bookletWord;
    uint32_t foldFlags;
    uint16_t foldClass;
    bool reverseFoldModel;
    const char* value;
  } folds[] = {
      {1, 1, 2u << 4, 0, 0, false, "ZFOLD "},
      {1, 1, 0, 0, 3, false, "ZFOLD "},
      {1, 1, 0, 0, 0, false, ""},
      {1, 1, 2u << 4, 1, 0, false, ""},  // a chosen bi-fold takes the fold line's place
      {34, 2, 0, 0, 0, false, "ZFOLD "},
      {69, 1, 2u << 4, 0, 0, true, "ZREVERSEFOLD "},
      {69, 1, 2u << 4, 0, 0, false, "ZFOLD "},
      {1, 2, 2u << 4, 0, 5, false, ""},
  };
  for (const auto& f : folds) {
    SetDestination(f.code);
    Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | f.position));
    Set(SETTINGS_FIELD(BookletFlags), f.bookletWord);
    Set(SETTINGS_FIELD(BookletFold), f.foldFlags);
    WriteField(Model(), modelrec::Model::FinisherClass, f.foldClass);
    // Bit 7 of FlagsF is the model's reverse fold; writing the whole word clears it again for the
    // next row.
    SetModelWord(modelrec::Model::FlagsF, f.reverseFoldModel ? 1u << 7 : 0);
    const std::string expected = *f.value ? std::string("@PJL SET FINISH=") + f.value + "\r\n" : "";
    EXPECT_EQ(Run(&CPDLInit::WriteFoldFinish), expected) << "destination " << f.code << " position " << f.position;
  }

  // Both separation flags are set at once, so each writer must pick out its own.
  Set(SETTINGS_FIELD(SettingFlags), SettingsBit::SeparationByRotation | SettingsBit::SeparationByOffset);
  EXPECT_EQ(Run(&CPDLInit::WriteRotatedCollation), "@PJL SET ZROTATEDCOLLATION=ON \r\n");
  // This line uses DEFAULT, which in PJL changes the printer's stored default, where the other
  // lines use SET for the current job.
  EXPECT_EQ(Run(&CPDLInit::WriteJobOffsetDefault), "@PJL DEFAULT JOBOFFSET=ON \r\n");
  PjlFinishingModel(false);
  EXPECT_EQ(Run(&CPDLInit::WriteRotatedCollation), "");
  EXPECT_EQ(Run(&CPDLInit::WriteJobOffsetDefault), "");

  // Bit 1 asks for manual duplex, but the model has no command for it yet, so nothing is written.
  Set(SETTINGS_FIELD(DuplexFlags), uint16_t{1u << 1});
  EXPECT_EQ(Run(&CPDLInit::WriteManualDuplex), "");
  SetModelBit(modelrec::ModelBit::ManualDuplexCommand);
  // PJL finishing is still off at this point: manual duplex depends on its own model bit and not
  // on that gate.
  EXPECT_EQ(Run(&CPDLInit::WriteManualDuplex), "@PJL SET ZMANUALDUPLEX=ON \r\n");
  // Bit 0 alone is no request for manual duplex, even on a model that has the command.
  Set(SETTINGS_FIELD(DuplexFlags), uint16_t{1u << 0});
  EXPECT_EQ(Run(&CPDLInit::WriteManualDuplex), "");
}

// Starts with both model bits set and accounting on but no stored code, so each test adds the code
// or the choice it needs.
class JobManagerCode : public FinishingValues {
 protected:
  void SetUp() override {
    FinishingValues::SetUp();
    if (HasFatalFailure()) return;
    SetModelBit(modelrec::ModelBit::AccountCodeVariable);
    SetModelBit(modelrec::ModelBit::JobManagerCode);
    Accounting(1u << 2, "");
  }
  void Accounting(uint32_t flags, const char* code) {
    WriteField(SetupValues(), SetupField::UiFlags, flags);
    char* field = FieldText(SetupValues(), SetupField::AccountCode);
    // Ten bytes are cleared and at most nine copied, so the field always ends in a zero and keeps
    // nothing of a longer earlier code.
    std::memset(field, 0, 10);
    std::strncpy(field, code, 9);
  }
  // Stores the two user values that make up a print-time choice: the mark that a code was chosen,
  // and the code itself with its closing zero counted in the size.
  void PrintTimeChoice(const std::string& code) {
    const DWORD yes = 1;
    ASSERT_TRUE(Data()->SetUserValue("QvUseJobAccountClient", &yes, REG_DWORD, sizeof yes));
    ASSERT_TRUE(Data()->SetUserValue("QvJobAccountClient", code.c_str(), REG_SZ, static_cast<uint32_t>(code.size() + 1)));
  }
  bool UserValueExists(const char* name) {
    uint32_t size = 0;
    // Without a buffer the call only tells whether the value is there; the size is not used.
    return Data()->GetUserValue(name, nullptr, &size);
  }
};

TEST_F(JobManagerCode, StoredCodeAndItsGates) {
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "");  // accounting on, no code, no print-time choice
  Accounting(1u << 2, "4711");
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "@PJL SET ZJOBMANAGERCODE=\"4711\"\r\n");
  // The code is still stored, but with bit 2 of the flags off accounting is off and no line goes
  // out.
  Accounting(0, "4711");
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "");
  Accounting(1u << 2, "4711");
  SetModelWord(modelrec::Model::FlagsC, 0);
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "");
  SetModelBit(modelrec::ModelBit::AccountCodeVariable);
  // With only the AccountCodeVariable bit put back, the number 17 from bit 7 up (17 x 128 = 2176)
  // is enough to let the code out.
  SetModelWord(modelrec::Model::CodeWord, 17u << 7);
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "@PJL SET ZJOBMANAGERCODE=\"4711\"\r\n");
}

TEST_F(JobManagerCode, PrintTimeCodeServesOneJob) {
  Accounting((1u << 2) | (1u << 4), "4711");
  // The PJL line deletes a one-use code on the one-use mark alone, without the account check
  // list that the ZPDL job-management feature asks for as well.
  WriteField(SetupValues(), SetupField::AccountCheckList, uint8_t{0});
  // A hostile code can neither end the line nor start a command of its own.
  PrintTimeChoice("12\"\r\n@PJL SET OUTBIN=UPPER");
  // The quote, CR and LF are dropped and the rest stays, so the text remains one quoted value on
  // one line. Its 23 characters also show that a print-time code may be longer than the nine the
  // stored field takes.
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "@PJL SET ZJOBMANAGERCODE=\"12@PJL SET OUTBIN=UPPER\"\r\n");
  EXPECT_FALSE(UserValueExists("QvJobAccountClient"));
  EXPECT_FALSE(UserValueExists("QvUseJobAccountClient"));
  // With both user values gone, the second job falls back to the stored code.
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "@PJL SET ZJOBMANAGERCODE=\"4711\"\r\n");

  // Without the one-use mark the code stays for the next choice; the choice itself is used up.
  Accounting(1u << 2, "");
  PrintTimeChoice("8080");
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "@PJL SET ZJOBMANAGERCODE=\"8080\"\r\n");
  EXPECT_TRUE(UserValueExists("QvJobAccountClient"));
  EXPECT_FALSE(UserValueExists("QvUseJobAccountClient"));
  // The choice mark is used up and no stored code exists, so the 8080 that is still there is not
  // sent again.
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "");

  // A code longer than any accounting code is refused (the stored one goes out) and, marked
  // for one use, still deleted.
  Accounting((1u << 2) | (1u << 4), "4711");
  PrintTimeChoice(std::string(400, '9'));
  EXPECT_EQ(Run(&CPDLInit::WriteZJobManagerCode), "@PJL SET ZJOBMANAGERCODE=\"4711\"\r\n");
  // Deletion follows the one-use mark and not whether the code was sent, so a refused code does
  // not stay behind for a later job.
  EXPECT_FALSE(UserValueExists("QvJobAccountClient"));
}

}  // namespace
