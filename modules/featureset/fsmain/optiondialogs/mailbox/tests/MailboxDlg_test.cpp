// The mailbox dialog as a user meets it: the printing preferences of the colour sample printer
// opened as the Printers folder opens them, an output bin chosen on the Basic tab, the tab's
// mailbox button clicked and the dialog driven through the sheet driver; the settings' mailbox
// word (+402) the sheet stores, its pictures in both directions, and the mailbox the printed job
// names.
//
// The colour sample has four mailboxes (category-17 records) and four output bins of the
// mailbox unit, but with codes no mailbox bin has; the variant here gives the finisher's upper
// tray and the four mailbox-unit bins the codes of the mailbox bins and masks of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "StoredSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

constexpr int kOutputBin = 1925, kMailboxButton = 11693;
constexpr int kSwitch = 1366, kMailboxList = 1337;
// The colour sample's installed options (a word of one bit per option item): the finisher
// (item 2) and the mailbox unit (item 3), which needs the finisher.
constexpr uint32_t kFinisherInstalled = 4, kMailboxUnitInstalled = 8;
// Its output bins with both installed, in list order: the centre tray, the finisher's two
// trays, the mailbox unit's four bins.
constexpr uint16_t kCentre = 0, kFinisherMain = 1, kFinisherUpper = 2, kUnit1 = 3, kUnit2 = 4, kUnit3 = 5, kUnit4 = 6;
// The names of the four mailboxes (their records' strings 1751-1754).
const std::u16string kNames[] = {u"Mailbox Bin 1", u"Mailbox Bin 2", u"Mailbox Bin 3", u"Mailbox Bin 4"};
constexpr uint16_t kOn = SettingsBit::MailboxOn.mask;

// An output-bin record from its string id on (bytes 12-23: name, code, finisher, direction,
// sorter, mailbox mask).
std::string BinBytes(uint16_t name, uint16_t code, uint16_t finisher, uint16_t mask) {
  const uint16_t words[] = {name, code, finisher, 0, 0, mask};
  std::string bytes;
  for (uint16_t w : words) bytes += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
  return bytes;
}

// The variant's bins: the finisher's upper tray (code 27, mailboxes 0-1), then the unit's bins
// of codes 61 (mailboxes 0 and 2), 26 (all four), 18 (all four) and 62 (mailbox 3).
void MakeMailboxVariant(const std::string& machine) {
  struct Edit {
    uint16_t name, code, finisher, mask, newCode, newMask;
  };
  const Edit edits[] = {{1705, 4, 1, 0, 27, 0x3},
                        {1711, 11, 0, 1, 61, 0x5},
                        {1712, 12, 0, 2, 26, 0xF},
                        {1713, 13, 0, 3, 18, 0xF},
                        {1716, 14, 0, 4, 62, 0x8}};
  for (const Edit& e : edits)
    ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, BinBytes(e.name, e.code, e.finisher, e.mask),
                                            BinBytes(e.name, e.newCode, e.finisher, e.newMask)),
              "")
        << "bin " << e.name;
}

uint16_t StoredWord(const std::vector<BYTE>& devmode) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
  return s ? s->MailBox : 0;
}

std::string Joined(const std::vector<std::u16string>& texts) {
  std::string all;
  for (const std::u16string& t : texts) all += platform::Utf16ToUtf8(t) + "; ";
  return all;
}

class MailboxDialog : public ::testing::Test {
 protected:
  void SetUp() override { machine_ = testmachine::Make(testmachine::SamplePrinters()); }

  // The printer's settings: the installed options, the output bin and the mailbox word, on a
  // printer of a language whose jobs name their output bin (a PDF job names none).
  static void Store(uint32_t installed, uint16_t bin, uint16_t word) {
    storedsettings::Store(testmachine::kColour, [=](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(setup, SetupField::InstalledOptions, installed);
      s->OutputBin = bin;
      s->MailBox = word;
    });
  }
  static sheetdriver::SheetRequest Preferences() {
    sheetdriver::SheetRequest request;
    request.printer = testmachine::kColour;
    return request;
  }

  std::string machine_;
};

// The mailbox button is there when an installed bin is a mailbox bin: not for the sample's
// own bins, not for mailbox bins that are not installed, and for the one mailbox bin of the
// finisher alone.
TEST_F(MailboxDialog, TheButtonIsShownWhenAnInstalledBinIsAMailboxBin) {
  struct Row {
    const char* name;
    bool variant;
    uint32_t installed;
    bool shown;
  };
  const Row rows[] = {
      {"the sample's bins, all installed", false, kFinisherInstalled | kMailboxUnitInstalled, false},
      {"the variant with nothing installed", true, 0, false},
      {"the variant with the finisher's code-27 tray", true, kFinisherInstalled, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    if (row.variant) MakeMailboxVariant(machine);
    Store(row.installed, kCentre, 0);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_EQ(IsWindowVisible(d.Control(kMailboxButton)) != 0, row.shown);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// Each bin chosen in turn on one sheet: the button is enabled for the mailbox bins only; the
// bins that always deliver into a mailbox switch the mailbox on and fix the switch, code 18
// leaves the switch as it was and lets the user change it, any other bin switches it off.
TEST_F(MailboxDialog, EachBinDecidesTheButtonAndTheSwitch) {
  MakeMailboxVariant(machine_);
  Store(kFinisherInstalled | kMailboxUnitInstalled, kCentre, 0);
  struct Step {
    const char* name;
    uint16_t bin;
    bool enabled;
    int switchState;  // BST_CHECKED or BST_UNCHECKED, as the dialog opens
    bool switchEnabled;
  };
  const Step steps[] = {
      {"finisher main tray, code 16", kFinisherMain, false, 0, false},
      {"code 18 with the mailbox off", kUnit3, true, BST_UNCHECKED, true},
      {"code 61", kUnit1, true, BST_CHECKED, false},
      {"code 18 after code 61", kUnit3, true, BST_CHECKED, true},
      {"code 27", kFinisherUpper, true, BST_CHECKED, false},
      {"code 26", kUnit2, true, BST_CHECKED, false},
      {"code 62", kUnit4, true, BST_CHECKED, false},
      {"centre tray, code 1", kCentre, false, 0, false},
  };
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    // Each bin under its own name: the unit's fourth bin is no "Install..." button text.
    EXPECT_EQ(Joined(d.Items(kOutputBin)),
              "Centre Tray; Finisher Tray 1; Finisher Tray 2; Mailbox 1; Mailbox 2; Mailbox 3; Mailbox 4; ");
    EXPECT_TRUE(IsWindowVisible(d.Control(kMailboxButton)));
    EXPECT_FALSE(d.Enabled(kMailboxButton)) << "the centre tray is no mailbox bin";
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      ASSERT_TRUE(d.Select(kOutputBin, step.bin));
      ASSERT_EQ(d.Enabled(kMailboxButton), step.enabled);
      if (!step.enabled) continue;
      int opened = 0;
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        ++opened;
        EXPECT_EQ(dialog.Checked(kSwitch), step.switchState);
        EXPECT_EQ(dialog.Enabled(kSwitch), step.switchEnabled);
        EXPECT_EQ(dialog.Enabled(kMailboxList), step.switchState == BST_CHECKED);
        dialog.Cancel();
      });
      d.Click(kMailboxButton);
      EXPECT_EQ(opened, 1) << "the button opens the mailbox dialog";
    }
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.stored.empty());
  EXPECT_EQ(StoredWord(r.stored) & kOn, 0) << "the centre tray took the mailbox off";
}

// The dialog opened for a stored bin and mailbox word, acted on, closed with OK or Cancel, and
// the sheet closed with OK or Cancel: the mailboxes offered, the one selected, the switch, and
// the word the printer keeps.
TEST_F(MailboxDialog, WhatTheDialogOffersAndWhatItStores) {
  struct Row {
    const char* name;
    uint16_t bin, word;
    std::vector<int> offered;  // mailbox numbers, in list order
    int selected;              // list position
    int switchState;
    bool switchEnabled;
    std::function<void(sheetdriver::Driver&)> act;
    bool dialogOk, sheetOk;
    uint16_t stored;
  };
  const auto pick = [](int position) { return [position](sheetdriver::Driver& d) { d.Select(kMailboxList, position); }; };
  const Row rows[] = {
      {"mask 0x0005 offers mailboxes 0 and 2 in that order", kUnit1, kOn | 0, {0, 2}, 0, BST_CHECKED, false, pick(1), true,
       true, kOn | 2},
      {"a stored mailbox the bin cannot reach becomes the first offered", kUnit1, kOn | 1, {0, 2}, 0, BST_CHECKED, false,
       nullptr, true, true, kOn | 0},
      {"code 61 switches the mailbox on for good; another mailbox keeps it on", kUnit1, 2, {0, 2}, 1, BST_CHECKED, false,
       pick(0), true, true, kOn | 0},
      {"switching off writes mailbox 0 with the switch off", kUnit3, kOn | 3, {0, 1, 2, 3}, 3, BST_CHECKED, true,
       [](sheetdriver::Driver& d) {
         d.Click(kSwitch);
         EXPECT_FALSE(d.Enabled(kMailboxList));
       },
       true, true, 0},
      {"Cancel after code 26 leaves the switch on and the number as it was", kUnit2, 2, {0, 1, 2, 3}, 2, BST_CHECKED, false,
       pick(0), false, true, kOn | 2},
      {"switching on takes the listed mailbox; bits 13-15 stay", kUnit3, 0xE000 | 1, {0, 1, 2, 3}, 1, BST_UNCHECKED, true,
       [](sheetdriver::Driver& d) {
         d.Click(kSwitch);
         EXPECT_TRUE(d.Enabled(kMailboxList));
       },
       true, true, 0xE000 | kOn | 1},
      {"choosing the stored mailbox again after another one", kUnit3, kOn | 1, {0, 1, 2, 3}, 1, BST_CHECKED, true,
       [](sheetdriver::Driver& d) {
         d.Select(kMailboxList, 2);
         d.Select(kMailboxList, 1);
       },
       true, true, kOn | 1},
      {"the sheet's Cancel keeps what the printer had", kUnit3, kOn | 1, {0, 1, 2, 3}, 1, BST_CHECKED, true, pick(2), true,
       false, kOn | 1},
  };
  MakeMailboxVariant(machine_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Store(kFinisherInstalled | kMailboxUnitInstalled, row.bin, row.word);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        std::vector<std::u16string> expected;
        for (int n : row.offered) expected.push_back(kNames[n]);
        const std::vector<std::u16string> items = dialog.Items(kMailboxList);
        EXPECT_EQ(items, expected) << Joined(items);
        for (size_t i = 0; i < row.offered.size() && i < items.size(); ++i)
          EXPECT_EQ(SendMessageW(dialog.Control(kMailboxList), CB_GETITEMDATA, i, 0), row.offered[i])
              << "the item data is the mailbox number";
        EXPECT_EQ(dialog.Selection(kMailboxList), row.selected);
        EXPECT_EQ(dialog.Checked(kSwitch), row.switchState);
        EXPECT_EQ(dialog.Enabled(kSwitch), row.switchEnabled);
        EXPECT_EQ(dialog.Enabled(kMailboxList), row.switchState == BST_CHECKED);
        if (row.act) row.act(dialog);
        if (row.dialogOk)
          dialog.Ok();
        else
          dialog.Cancel();
      });
      d.Click(kMailboxButton);
      if (row.sheetOk)
        d.Ok();
      else
        d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    ASSERT_FALSE(r.stored.empty());
    EXPECT_EQ(StoredWord(r.stored), row.stored);
  }
}

// On a sheet an application opened, a mailbox other than the printer's default offers the
// restore button, and choosing the default's mailbox again takes the offer back.
TEST_F(MailboxDialog, OnAnApplicationsSheetTheMailboxDecidesTheRestoreButton) {
  constexpr int kRestore = 5124;
  MakeMailboxVariant(machine_);
  Store(kFinisherInstalled | kMailboxUnitInstalled, kUnit3, kOn | 1);
  sheetdriver::SheetRequest request = Preferences();
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    ASSERT_FALSE(d.Enabled(kRestore));
    const auto choose = [&](int position) {
      d.OnNextDialog([position](sheetdriver::Driver& dialog) {
        dialog.Select(kMailboxList, position);
        dialog.Ok();
      });
      d.Click(kMailboxButton);
    };
    choose(2);
    EXPECT_TRUE(d.Enabled(kRestore)) << "another mailbox than the default's";
    choose(1);
    EXPECT_FALSE(d.Enabled(kRestore)) << "the default's mailbox again";
    choose(3);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  EXPECT_EQ(StoredWord(r.output), kOn | 3) << "the application's DEVMODE carries the mailbox";
}

// The dialog in a right-to-left language is the mirrored form.
TEST_F(MailboxDialog, TheRightToLeftDialogIsMirrored) {
  MakeMailboxVariant(machine_);
  Store(kFinisherInstalled | kMailboxUnitInstalled, kUnit3, kOn | 2);
  platform::SetUserLangId(0x40D);
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(0));
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      RECT box{}, list{};
      GetWindowRect(dialog.Control(kSwitch), &box);
      GetWindowRect(dialog.Control(kMailboxList), &list);
      EXPECT_GT(box.right, list.right) << "the switch stands out on the right";
      EXPECT_EQ(zotest::CompareWithReference(dialog.Window(), std::string(REFERENCE_DIR) + "/mailbox-rtl.png"), "");
      dialog.Cancel();
    });
    d.Click(kMailboxButton);
    d.Cancel();
  });
  platform::SetUserLangId(0x409);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// A mailbox chosen in the dialog reaches the printed job: on the variant that finishes by PJL
// (its model word at +206 with the job-retention bit), the PCL XL job's OUTBIN line names the
// mailbox's tray of the code-61 bin.
TEST_F(MailboxDialog, TheChosenMailboxReachesThePrintedJob) {
  MakeMailboxVariant(machine_);
  const std::string model = zotest::ReadHostFile(zotest::DriverDirectory(machine_) + "/C750MF.MDX");
  // The model record's flag words A, B and C (+190) and the two after them (+202, +206).
  const uint32_t flags[] = {0x0000090D, 0x04100000, 0x80900000, 0, 0};
  std::string was;
  for (uint32_t f : flags)
    for (int k = 0; k < 4; ++k) was += static_cast<char>((f >> (8 * k)) & 0xFF);
  std::string now = was;
  now[16] = static_cast<char>(modelrec::ModelBit::JobRetention.mask);
  ASSERT_EQ(testmachine::EditModelBytes(machine_, testmachine::kColour, was, now), "");
  Store(kFinisherInstalled | kMailboxUnitInstalled, kCentre, 0);
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    ASSERT_TRUE(d.Select(kOutputBin, kUnit1));
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      EXPECT_EQ(zotest::CompareWithReference(dialog.Window(), std::string(REFERENCE_DIR) + "/mailbox.png"), "");
      dialog.SelectText(kMailboxList, kNames[2]);
      dialog.Ok();
    });
    d.Click(kMailboxButton);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(r.failures, "");
  ASSERT_FALSE(r.stored.empty());
  EXPECT_EQ(StoredWord(r.stored), kOn | 2);
  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  const printhost::PrintResult printed =
      printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
  ASSERT_EQ(printed.pages, 1u);
  const std::string job = zotest::ReadHostFile(machine_ + "/root/out/C750MF.prn");
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  EXPECT_NE(read.before.find("@PJL SET OUTBIN=ZTRAY3FACEUP \r\n"), std::string::npos) << read.before;
}

}  // namespace
