// The Job tab's rules over the records alone, as tables: where job storage can be used, the
// mode corrected for the devices and the resolution, the mode the radios show, the user box's
// availability, the checks of codes and box numbers, and how the printer's default follows.
#include <gtest/gtest.h>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/job/JobRules.h"

namespace {

namespace MB = modelrec::ModelBit;
using jobrules::Facts;

// The masks stand for single facts about a printer, so a row reads as the OR of what is installed:
// kHard | kSecond is a printer with both devices.
constexpr uint32_t kHard = SetupFlag::StorageDevice.mask, kRam = SetupFlag::RamDisk.mask, kSecond = SetupFlag::SecondStorage.mask;
// kBox alone does not make a print-box model. With kGroup | kBox and no device, the first table
// expects boxFamily true for class 3 and false for class 4.
constexpr uint32_t kGroup = MB::JobStorageOffered.mask, kBox = MB::PrintBoxStorage.mask;
constexpr uint32_t kNewer = MB::PrimaryJobStorage.mask, kOlder = MB::StorageNeedsHardDisk.mask;
constexpr uint32_t kRamStorage = MB::NormalJobStorage.mask;
// The kind is a number held in a bit field of flags word B, not a flag, so the value 2 is shifted
// into place. Make has no parameter for that word; tests assign flagsB afterwards.
constexpr uint32_t kKindTwo = 2u << MB::KindShift;

// The fields without a parameter here (flagsB, flagsE, modelNumber, locks) keep the initial values
// Facts gives them. The class comes before the resolution and both are uint16_t, so swapped
// arguments would still compile.
Facts Make(uint32_t a, uint32_t c, uint32_t devices, uint16_t modelClass = 0, uint16_t r = 0, uint8_t pdl = 0) {
  Facts f;
  f.flagsA = a;
  f.flagsC = c;
  f.devices = devices;
  f.modelClass = modelClass;
  f.resolutionMode = r;
  f.pdl = pdl;
  return f;
}

// Neighbouring rows differ in few facts to show which one decides. With kGroup and a RAM disk,
// storage is available when kRamStorage is set and unavailable without it; a hard disk without
// kGroup gives nothing, while RAM disk storage needs no group.
TEST(JobRules, WhereJobStorageCanBeUsed) {
  struct Row {
    const char* name;
    Facts f;
    bool box, available, ramOnly;
  } rows[] = {
      {"storage group, hard disk", Make(kGroup, 0, kHard), false, true, false},
      {"storage group, second device", Make(kGroup, 0, kSecond), false, true, false},
      {"storage group, print box without a device", Make(kGroup | kBox, 0, 0, 3), true, true, false},
      {"print box bit of class 4 is no print box", Make(kGroup | kBox, 0, 0, 4), false, true, false},
      {"storage group, RAM disk storage", Make(kGroup, kRamStorage, kRam), false, true, true},
      {"storage group, RAM disk the model cannot use", Make(kGroup, 0, kRam), false, false, false},
      {"storage group, nothing installed", Make(kGroup, kRamStorage, 0), false, false, false},
      {"no group, RAM disk storage", Make(0, kRamStorage, kRam), false, true, true},
      {"no group, hard disk", Make(0, 0, kHard), false, false, false},
      {"PDF output", Make(kGroup, 0, kHard, 0, 0, PdlLanguage::Pdf), false, false, false},
  };
  for (const Row& row : rows) {
    // The trace puts the row's name into each failure, and EXPECT instead of ASSERT lets the
    // remaining checks and rows run after one fails.
    SCOPED_TRACE(row.name);
    const jobrules::Availability a = jobrules::StorageAvailability(row.f);
    EXPECT_EQ(a.boxFamily, row.box);
    EXPECT_EQ(a.available, row.available);
    EXPECT_EQ(a.ramDiskOnly, row.ramOnly);
  }
}

TEST(JobRules, TheModeIsCorrectedForTheDevicesAndTheResolution) {
  // The availability is written by hand in the order box family, available, RAM disk only, not
  // taken from StorageAvailability. That keeps this table independent of the rule above and lets
  // the box rows leave out kGroup.
  const jobrules::Availability box{true, true, false}, other{false, true, false}, ramOnly{false, true, true};
  // The "class 20" of the row names is modelNumber 20 together with kind 2; modelClass itself
  // stays 3. With these facts mode 8 survives at 300 dpi (resolution mode 3), where the plain
  // class 3 printer turns it into 5.
  Facts classTwenty = Make(kGroup | kBox, 0, kHard, 3, 3);
  classTwenty.flagsB = kKindTwo;
  classTwenty.modelNumber = 20;
  // A copy that differs in the devices alone: mode 1 becomes 8 here, while a plain class 3 printer
  // with nothing installed has storage switched off.
  Facts noDeviceTwenty = classTwenty;
  noDeviceTwenty.devices = 0;
  struct Row {
    const char* name;
    Facts f;
    jobrules::Availability a;
    uint16_t mode;
    uint16_t after;
    // The last two flags report a change, not the resulting mode. Mode 0 becoming 8 sets toBox,
    // but a mode 8 that is kept does not; a change to proof, such as 5 to 1, sets neither.
    bool on, toBox, toTemporary;
  } rows[] = {
      {"box, hard disk, 600 dpi: the gallery becomes temporary", Make(kBox, 0, kHard, 3, 2), box, 9, 5, true, false, true},
      {"box, hard disk, 600 dpi keeps the print box", Make(kBox, 0, kHard, 3, 2), box, 8, 8, true, false, false},
      {"box, hard disk, 300 dpi: the print box becomes temporary", Make(kBox, 0, kHard, 3, 3), box, 8, 5, true, false, true},
      {"box, hard disk, 300 dpi, class 20 keeps the print box", classTwenty, box, 8, 8, true, false, false},
      {"box, hard disk, 300 dpi, class 20: the gallery becomes temporary", classTwenty, box, 9, 5, true, false, true},
      {"box, RAM disk storage, 1200 dpi: quick copy becomes the print box", Make(kBox, kRamStorage, kRam, 3, 0), box, 0, 8, true, true, false},
      {"box, RAM disk storage, 1200 dpi keeps private print", Make(kBox, kRamStorage, kRam, 3, 0), box, 3, 3, true, false, false},
      {"box, RAM disk storage, 600 dpi: the gallery becomes the print box", Make(kBox, kRamStorage, kRam, 3, 2), box, 9, 8, true, true, false},
      {"box, RAM disk storage, 300 dpi: temporary becomes proof", Make(kBox, kRamStorage, kRam, 3, 3), box, 5, 1, true, false, false},
      {"box, RAM disk only, 300 dpi: storage off", Make(kBox, 0, kRam, 3, 3), box, 5, 5, false, false, false},
      {"box, RAM disk only, 600 dpi: the gallery becomes the print box", Make(kBox, 0, kRam, 3, 2), box, 9, 8, true, true, false},
      {"box, nothing, 1200 dpi keeps the gallery", Make(kBox, 0, 0, 3, 0), box, 9, 9, true, false, false},
      {"box, nothing, 300 dpi, class 20: the print box", noDeviceTwenty, box, 1, 8, true, true, false},
      {"box, nothing, 300 dpi: storage off", Make(kBox, 0, 0, 3, 3), box, 1, 1, false, false, false},
      {"other, second device: the user box becomes proof", Make(kGroup, 0, kSecond), other, 10, 1, true, false, false},
      {"other, RAM disk only: temporary becomes proof", Make(0, kRamStorage, kRam), ramOnly, 5, 1, true, false, false},
      {"other, RAM disk only keeps private print", Make(0, kRamStorage, kRam), ramOnly, 3, 3, true, false, false},
      {"other, hard disk keeps the user box", Make(kGroup, 0, kHard), other, 10, 10, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The mode is passed in and out, so each row works on its own copy. When storage is switched
    // off the mode is expected to stay: 5 remains 5 and just the switch turns false.
    uint16_t mode = row.mode;
    bool on = true, toBox = false, toTemporary = false;
    jobrules::CorrectModeForDevice(row.f, row.a, &mode, &on, &toBox, &toTemporary);
    EXPECT_EQ(mode, row.after);
    EXPECT_EQ(on, row.on);
    EXPECT_EQ(toBox, row.toBox);
    EXPECT_EQ(toTemporary, row.toTemporary);
  }
}

TEST(JobRules, TheRadiosShowAModeTheModelOffers) {
  // Three scheme sets on the same hard disk, so differing results come from the schemes: mode 5
  // falls to 0 with the newer alone, and mode 3 falls to 5 with the older alone.
  const Facts both = Make(kNewer | kOlder, 0, kHard), newer = Make(kNewer, 0, kHard), older = Make(kOlder, 0, kHard);
  struct Row {
    const char* name;
    Facts f;
    uint16_t mode;
    bool noMailbox, noUserBox;
    uint16_t shown;
    int radio;
  } rows[] = {
      {"a mailbox without a list is temporary", both, 7, true, false, 5, 1450},
      {"a mailbox with a list", both, 7, false, false, 7, 1452},
      {"an unavailable user box is proof", both, 10, false, true, 1, 1022},
      {"temporary without the older group is quick copy", newer, 5, false, false, 0, 1021},
      {"private print without the newer scheme is temporary", older, 3, false, false, 5, 1450},
      {"the print box without the newer scheme is temporary", older, 8, false, false, 5, 1450},
      {"permanent without the newer scheme stays", older, 6, false, false, 6, 1451},
      {"mode 4 is temporary", both, 4, false, false, 5, 1450},
      {"a mode above 10 is temporary", both, 12, false, false, 5, 1450},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const uint16_t shown = jobrules::ShownMode(row.f, row.mode, row.noMailbox, row.noUserBox);
    EXPECT_EQ(shown, row.shown);
    // The radio is looked up from the mode just computed, which checks the two functions as a
    // chain: mode 7 without a mailbox list gives 5, and 5 gives radio 1450.
    EXPECT_EQ(jobrules::RadioOfMode(shown), row.radio);
  }
  EXPECT_EQ(jobrules::ModeOfRadio(1450), 5) << "the radio of Temporary is mode 5, not the radio-less mode 4";
  // 1476 is the storage switch itself, which stands for no mode, so the lookup has to answer -1
  // and not 0, which is quick copy.
  EXPECT_EQ(jobrules::ModeOfRadio(1476), -1);
}

TEST(JobRules, TheUserBoxIsAvailableByDevicesModelAndLock) {
  Facts userBox = Make(kNewer, 0, kHard);
  userBox.flagsE = MB::UserBoxes.mask;
  Facts secured = userBox;
  secured.locks = SetupUiFlag::LockSecurityEnable.mask;
  // The same lock as in secured, but kind 2 with model number 42 keeps the user box available.
  Facts securedKept = secured;
  securedKept.flagsB = kKindTwo;
  securedKept.modelNumber = 42;
  Facts both = userBox;
  both.devices = kHard | kSecond;
  Facts secondOnly = userBox;
  secondOnly.devices = kSecond;
  struct Row {
    const char* name;
    Facts f;
    // Apart from the two rows with both devices, previous is the opposite of the expected answer,
    // so a rule that merely handed the old answer back would fail there.
    bool ramOnly, previous, unavailable;
  } rows[] = {
      {"a user-box model", userBox, false, true, false},
      {"storage only on a RAM disk", userBox, true, false, true},
      {"the second device alone", secondOnly, false, false, true},
      {"both devices keep the previous answer (available)", both, false, false, false},
      {"both devices keep the previous answer (unavailable)", both, false, true, true},
      {"a model without user boxes", Make(kNewer, 0, kHard), false, false, true},
      {"the security lock", secured, false, false, true},
      {"the security lock on family 2, model 42", securedKept, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(jobrules::UserBoxUnavailable(row.f, row.ramOnly, row.previous), row.unavailable);
  }
}

TEST(JobRules, CodesAndBoxNumbersThePrinterTakes) {
  struct Code {
    const char* text;
    // Padding is separate from checking: "1a" becomes "01a" and "0" becomes "000" though neither
    // is a box number, an empty text stays empty, and "12345" is not cut.
    bool accessCode, boxNumber;
    const char* padded;
  } rows[] = {
      {"1234", true, false, "1234"}, {"0000", true, false, "0000"}, {"12a4", false, false, "12a4"},
      {"123", false, false, "123"},  {"12345", false, false, "12345"}, {"", false, false, ""},
      {"0", false, false, "000"},    {"1", false, true, "001"},       {"7", false, true, "007"},
      {"42", false, true, "042"},    {"100", false, true, "100"},     {"101", false, false, "101"},
      {"1a", false, false, "01a"},   {" 12", false, false, " 12"},
  };
  for (const Code& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(jobrules::IsAccessCode(row.text), row.accessCode);
    EXPECT_EQ(jobrules::IsBoxNumber(row.text), row.boxNumber);
    EXPECT_EQ(jobrules::PadBoxNumber(row.text), row.padded);
  }
  // A stored code may hold digit values 0 to 9 or digit characters. A zero byte is therefore a
  // digit and no terminator, while 0x0A is one past the values and stops the text before the final
  // '1'.
  const uint8_t values[] = {0, 7, 1, 6}, characters[] = {'4', '2', 0x0A, '1'};
  EXPECT_EQ(jobrules::CodeText(values, 4), "0716") << "leading zeros stay";
  EXPECT_EQ(jobrules::CodeText(characters, 4), "42") << "a byte neither value nor digit ends the code";
  // Filled with nines first, so a byte that CodeValues failed to write would show, above all the
  // leading zero.
  uint8_t stored[4] = {9, 9, 9, 9};
  jobrules::CodeValues("0716", stored, 4);
  // The explicit length 4 is needed because the expected bytes begin with a NUL; without it the
  // string would be empty.
  EXPECT_EQ(std::string(stored, stored + 4), std::string("\0\7\1\6", 4));
}

TEST(JobRules, TheSummaryNamesTheStoredMode) {
  // Modes 4 and 11 share text 562. Mode 4 is not turned into Temporary here, as ShownMode does,
  // since Temporary has its own text, 470.
  const uint32_t texts[][2] = {{0, 464}, {1, 465}, {2, 467}, {3, 466}, {4, 562}, {5, 470},
                               {6, 471}, {7, 1104}, {8, 499}, {9, 477}, {10, 7023}, {11, 562}};
  for (const auto& [mode, text] : texts) EXPECT_EQ(jobrules::ModeText(mode), text) << "mode " << mode;
}

// The fallbacks differ from ShownMode's and the two must not be merged: with both schemes, a
// mailbox without a list is shown as 5 but filled as 1; mode 5 without the older group is shown as
// 0 but filled as 1.
TEST(JobRules, ThePrintersDefaultFollowsTheModesTheTabShows) {
  const jobrules::Availability other{false, true, false}, ramOnly{false, true, true}, box{true, true, false};
  // Both answers are negative to stay apart from mode 0. kNothing is expected where the default
  // can stand, kNoFill where quick copy has neither scheme to fall back on.
  constexpr int kNothing = -1, kNoFill = -2;
  struct Row {
    const char* name;
    Facts f;
    jobrules::Availability a;
    uint32_t defaultMode;
    bool noMailbox, noUserBox;
    int fill;
  } rows[] = {
      {"quick copy without the newer scheme, older group: temporary", Make(kOlder, 0, kHard), other, 0, false, false, 5},
      {"quick copy without either scheme", Make(0, 0, kHard), other, 0, false, false, kNoFill},
      {"quick copy on a RAM disk only: proof", Make(kNewer, kRamStorage, kRam), ramOnly, 0, false, false, 1},
      {"quick copy with a hard disk", Make(kNewer, 0, kHard), other, 0, false, false, kNothing},
      {"private print on a print-box model without devices", Make(kNewer | kBox, 0, 0, 3), box, 3, false, false, 8},
      {"temporary without the older group, newer scheme: proof", Make(kNewer, 0, kHard), other, 5, false, false, 1},
      {"temporary on a print-box model without disks", Make(kOlder | kBox, 0, 0, 3), box, 6, false, false, 8},
      {"the mailbox without a list, newer scheme: proof", Make(kNewer | kOlder, 0, kHard), other, 7, true, false, 1},
      {"the mailbox without a list, older only: temporary", Make(kOlder, 0, kHard), other, 7, true, false, 5},
      {"the print box on another model", Make(kNewer, 0, kHard), other, 8, false, false, 1},
      {"the user box unavailable, older only", Make(kOlder, 0, kHard), other, 10, false, true, 5},
      {"the user box available", Make(kNewer, 0, kHard), other, 10, false, false, kNothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(jobrules::AlignFill(row.f, row.a, row.defaultMode, row.noMailbox, row.noUserBox), row.fill);
  }
}

}  // namespace
