// The Job tab on the printing-preferences sheet of both sample printers, made job-storage
// printers, opened as the Printers folder opens it and driven by the sheet driver as a user
// drives it: every control's state per stored mode and installed device, each mode chosen and
// stored after OK and nothing after Cancel, the leave checks with the message each shows, and
// the reset to the printer's defaults on an application's sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "JobSheetFixture.h"
#include "optiondialogs/barcode/BarcodeDlg.h"
#include "optiondialogs/userbox/UserBoxSelectDlg.h"
#include "optiondialogs/vmb/VMBSelectDlg.h"
#include "PanelSummary.h"
#include "platform/storereads.h"
#include "printerdata/SettingsLockPassword.h"
#include "tabs/frame/TabPage.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "zotest.h"

namespace {

using namespace jobsheet;

class JobSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLangId(0x409);
    platform::ClearMessageBoxLog();
  }
  // A fresh machine whose printer is a job-storage printer with the devices given and the
  // stored settings edit leaves.
  void Printer(const char16_t* printer, uint32_t devices, const storedsettings::Edit& edit = {}) {
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(MakeStorageModel(machine_, printer), "");
    Devices(printer, devices);
    if (edit) storedsettings::Store(printer, edit);
  }
  std::string machine_;
};

// The stored job storage: the switch (in the first storage word, the models' scheme), the
// mode and whether the access code is used.
storedsettings::Edit Stored(bool on, uint32_t mode, bool useCode = false, const char* code = nullptr) {
  return [=](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->JobStorage = mode | (on ? SB::JobStorageOn.mask : 0) | (useCode ? SB::JobStoragePrivate.mask : 0);
    if (code)
      for (int i = 0; i < 5; ++i) s->JobStorageCode[i] = code[i];
  };
}

// What the page shows of one printer and its stored settings.
struct Shown {
  std::string storage, name, code;
};

Shown Open(const char16_t* printer) {
  Shown shown;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Job"));
    shown = {StorageState(d), NameState(d), platform::Utf16ToUtf8(d.Text(kCode))};
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  return shown;
}

// Every control of the page from the stored settings, per stored mode and installed device:
// without a device the storage group is greyed; with the hard disk both groups are usable
// and each mode shows its own controls (the code group of modes 2 and 3 with the stored code,
// leading zeros kept; the barcode button of Temporary); a mode the printer cannot keep shows
// as the one it becomes (the mailbox without a mailbox list as Temporary, the user box of a
// model without user boxes as Proof); the second storage device takes no older mode; a RAM
// disk the model cannot store on offers nothing. The job name is usable while storage is on.
TEST_F(JobSheet, ControlsFollowTheStoredModeAndTheInstalledDevices) {
  const std::string offName = "appxv customx editx noappxv overwritex tandemx spool+ reset- ";
  const std::string onName = "app+v custom+ editx noapp+v overwrite+ tandemx spool+ reset- ";
  struct Row {
    const char* name;
    const char16_t* printer;
    uint32_t devices;
    storedsettings::Edit edit;
    const char* storage;
    std::string jobName;
    const char* code;
  };
  const Row rows[] = {
      {"mono, nothing installed", testmachine::kMono, 0, Stored(true, 3, false, "\x01\x02\x03\x04"),
       "onx tempx permx vmbx ubox- quickx proofx privatexv storex box- gallery- labelx use- codex barcode- vmbbtn- "
       "uboxbtn- ",
       "appxv customx editx noappxv overwritex tandemx spoolx reset- ", "1234"},
      {"mono hard disk, storage off", testmachine::kMono, kHardDisk, Stored(false, 0),
       "on+ tempx permx vmbx ubox- quickxv proofx privatex storex box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       offName, ""},
      {"mono hard disk, quick copy", testmachine::kMono, kHardDisk, Stored(true, 0),
       "on+v temp+ perm+ vmbx ubox- quick+v proof+ private+ store+ box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       onName, ""},
      {"mono hard disk, stored job with its code", testmachine::kMono, kHardDisk,
       Stored(true, 2, true, "\x01\x02\x03\x04"),
       "on+v temp+ perm+ vmbx ubox- quick+ proof+ private+ store+v box- gallery- label- use+v code+ barcode- vmbbtn- "
       "uboxbtn- ",
       onName, "1234"},
      {"mono hard disk, private print", testmachine::kMono, kHardDisk, Stored(true, 3, false, "\x00\x07\x01\x06"),
       "on+v temp+ perm+ vmbx ubox- quick+ proof+ private+v store+ box- gallery- label+ use- code+ barcode- vmbbtn- "
       "uboxbtn- ",
       onName, "0716"},
      {"mono hard disk, temporary", testmachine::kMono, kHardDisk, Stored(true, 5),
       "on+v temp+v perm+ vmbx ubox- quick+ proof+ private+ store+ box- gallery- label- use- code- barcode+ vmbbtn- "
       "uboxbtn- ",
       onName, ""},
      {"mono hard disk, the mailbox without a list", testmachine::kMono, kHardDisk, Stored(true, 7),
       "on+v temp+v perm+ vmbx ubox- quick+ proof+ private+ store+ box- gallery- label- use- code- barcode+ vmbbtn- "
       "uboxbtn- ",
       onName, ""},
      {"mono hard disk, the user box", testmachine::kMono, kHardDisk, Stored(true, 10),
       "on+v temp+ perm+ vmbx ubox- quick+ proof+v private+ store+ box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       onName, ""},
      {"colour second storage with a tandem unit, private print without a code", testmachine::kColour,
       kSecond | kTandemUnit, Stored(true, 3),
       "on+v tempx permx vmbx ubox- quick+ proof+ private+v store+ box- gallery- label+ use- code+ barcode- vmbbtn- "
       "uboxbtn- ",
       "app+v custom+ editx noapp+v overwrite+ tandem+ spoolx reset- ", ""},
      {"colour RAM disk the model cannot store on", testmachine::kColour, kRamDisk, Stored(true, 1),
       "onx tempx permx vmbx ubox- quickx proofxv privatex storex box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       "appxv customx editx noappxv overwritex tandemx spool+ reset- ", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(row.printer, row.devices, row.edit);
    const Shown shown = Open(row.printer);
    EXPECT_EQ(shown.storage, row.storage);
    EXPECT_EQ(shown.name, row.jobName);
    EXPECT_EQ(shown.code, row.code);
  }
}

// Each mode chosen on the page reaches the settings the sheet answers and the printer keeps
// after OK, with the code typed for it; after Cancel nothing is handed back and the stored
// settings stay as they were.
TEST_F(JobSheet, EachModeIsStoredAfterOkAndNothingAfterCancel) {
  struct Row {
    const char* name;
    int radio;
    bool useCode;
    const char16_t* typed;
    uint32_t mode, altMode;
    bool privateOn;
    std::string code;  // the stored code's five bytes
  };
  const Row rows[] = {
      {"quick copy", kQuickCopy, false, nullptr, 0, 5, false, std::string(5, '\0')},
      {"proof and hold", kProofHold, false, nullptr, 1, 5, false, std::string(5, '\0')},
      {"a stored job without a code", kStoredJob, false, nullptr, 2, 5, false, std::string(5, '\0')},
      {"a stored job with its code", kStoredJob, true, u"1234", 2, 5, true, std::string("\1\2\3\4\0", 5)},
      {"private print", kPrivatePrint, false, u"0716", 3, 5, false, std::string("\0\7\1\6\0", 5)},
      {"temporary", kTemporary, false, nullptr, 5, 5, false, std::string(5, '\0')},
      {"permanent", kPermanent, false, nullptr, 6, 6, false, std::string(5, '\0')},
  };
  for (const Row& row : rows)
    for (bool ok : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (ok ? ", OK" : ", Cancel"));
      // A code and a user box's password from an earlier job are not kept by a mode without them.
      Printer(testmachine::kMono, kHardDisk, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
        s->JobStorage = 1;
        std::memcpy(s->JobStorageCode, "\x09\x09\x09\x09", 5);
        std::memcpy(s->UserBoxPassword, "pw1", 4);
        s->SettingFlags &= ~(SB::Collate.mask | SB::CollateForced.mask);
        dm->dmCollate = DMCOLLATE_FALSE;
      });
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Job"));
        d.Click(kStorage);
        d.Click(row.radio);
        if (row.useCode) d.Click(kUseCode);
        if (row.typed) d.Type(kCode, row.typed);
        if (ok)
          d.Ok();
        else
          d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(Messages(), "");
      if (!ok) {
        EXPECT_EQ(r.answer, CPSUI_CANCEL);
        // The stored settings (and an answer, if any) keep storage off in proof and hold.
        for (const std::vector<BYTE>* devmode : {&r.output, &r.stored}) {
          const DriverSettingsFields* kept = devmode->empty() ? nullptr : Settings(*devmode);
          if (kept) {
            EXPECT_EQ(kept->JobStorage, 1u);
            EXPECT_EQ(std::string(kept->JobStorageCode, 4), "\x09\x09\x09\x09");
          }
        }
        ASSERT_NE(Settings(r.stored), nullptr);
        continue;
      }
      EXPECT_EQ(r.answer, CPSUI_OK);
      for (const std::vector<BYTE>* devmode : {&r.output, &r.stored}) {
        SCOPED_TRACE(devmode == &r.output ? "answered" : "stored");
        const DriverSettingsFields* s = Settings(*devmode);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->JobStorage & SB::JobStorageModeMask, row.mode);
        EXPECT_TRUE(s->JobStorage & SB::JobStorageOn.mask);
        EXPECT_EQ((s->JobStorage & SB::JobStoragePrivate.mask) != 0, row.privateOn);
        EXPECT_FALSE(s->JobStorageAlt & SB::JobStorageAltOn.mask) << "the model keeps its switch in the first word";
        EXPECT_EQ(s->JobStorageAlt & SB::JobStorageAltModeMask, row.altMode);
        EXPECT_EQ(std::string(s->JobStorageCode, 5), row.code);
        EXPECT_EQ(std::string(s->UserBoxPassword, 4), std::string(4, '\0'));
        // The printer collates a job it keeps (the setup data's storage scheme, the model
        // without the collation exception): collate is set, in the DEVMODE too.
        EXPECT_TRUE(s->SettingFlags & SB::Collate.mask);
        EXPECT_TRUE(s->SettingFlags & SB::CollateForced.mask);
        EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(devmode->data())->dmCollate, DMCOLLATE_TRUE);
      }
    }
}

// The Barcode button of a temporary job opens the barcode dialog over the Job page: what it
// chooses is stored after the sheet's OK, nothing after the dialog's Cancel.
TEST_F(JobSheet, TheBarcodeButtonOpensTheBarcodeDialog) {
  for (const bool dialogOk : {true, false}) {
    SCOPED_TRACE(dialogOk ? "the dialog's OK" : "the dialog's Cancel");
    Printer(testmachine::kMono, kHardDisk, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->Setting480 = 0; });
    bool opened = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      d.Click(kStorage);
      d.Click(kTemporary);
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        opened = dialog.Enabled(CBarcodeDlg::kBarcodeOn);
        dialog.Click(CBarcodeDlg::kBarcodeOn);
        dialog.Click(CBarcodeDlg::kAllPages);
        if (dialogOk)
          dialog.Ok();
        else
          dialog.Cancel();
      });
      EXPECT_TRUE(d.Click(kBarcode));
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(opened);
    const DriverSettingsFields* s = Settings(r.stored);
    ASSERT_NE(s, nullptr);
    const uint32_t chosen = SB::BarcodeOn.mask | SB::BarcodeEveryPage.mask;
    EXPECT_EQ(s->Setting480 & chosen, dialogOk ? chosen : 0u);
  }
}

// The mailbox button opens the mailbox selection over the Job page: a mailbox chosen there is
// the job's, and the sheet then takes the mailbox mode without a word.
TEST_F(JobSheet, TheMailboxButtonOpensTheMailboxSelection) {
  constexpr size_t kEntry = mailboxrec::kEntrySize;
  Printer(testmachine::kMono, kHardDisk, Stored(true, 0));
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    const uint32_t count = 2;
    ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBCount", REG_DWORD, &count, sizeof count));
    std::vector<uint8_t> list(count * kEntry, 0);
    list[0] = 'A';
    list[kEntry] = 'B';
    ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
  }
  platform::ClearMessageBoxLog();
  bool listed = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Job"));
    d.Click(kMailboxMode);
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      listed = SendMessageW(dialog.Control(CVMBSelectDlg::kList), LB_GETCOUNT, 0, 0) == 2;
      SendMessageW(dialog.Control(CVMBSelectDlg::kList), LB_SETSEL, TRUE, 1);
      dialog.Ok();
    });
    EXPECT_TRUE(d.Click(kMailbox));
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(listed);
  EXPECT_EQ(Messages(), "");
  const DriverSettingsFields* s = Settings(r.stored);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->JobStorage & SB::JobStorageModeMask, 7u);
}

// The user-box button opens the user-box selection over the Job page: its mode is the job's
// after OK, nothing after its Cancel.
TEST_F(JobSheet, TheUserBoxButtonOpensTheUserBoxSelection) {
  for (const bool dialogOk : {true, false}) {
    SCOPED_TRACE(dialogOk ? "the dialog's OK" : "the dialog's Cancel");
    // A user-box model: user boxes on the hard disk in place of virtual mailboxes.
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(MakeStorageModel(machine_, testmachine::kMono, kStorageFlagsA, kStorageFlagsE | MB::UserBoxes.mask), "");
    Devices(testmachine::kMono, kHardDisk);
    storedsettings::Store(testmachine::kMono, Stored(true, 10));
    bool opened = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        opened = dialog.Enabled(CUserBoxSelectDlg::kModeNumber);
        dialog.Click(CUserBoxSelectDlg::kModeNumber);
        dialog.Type(CUserBoxSelectDlg::kNumber, u"7");
        if (dialogOk)
          dialog.Ok();
        else
          dialog.Cancel();
      });
      EXPECT_TRUE(d.Click(kUserBox));
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_TRUE(opened);
    const DriverSettingsFields* s = Settings(r.stored);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->UserBoxMode == CUserBoxSelectDlg::kModeNumberValue, dialogOk);
  }
}

// The leave checks: a code the printer would not take is refused with its message and the
// page stays with the code selected; so is a custom job name left empty. Private print and a
// stored job with its code both need four digits the user typed: there is no built-in code.
TEST_F(JobSheet, LeavingRefusesCodesAndNamesThePrinterWouldNotTake) {
  const std::string badCode = "Enter an access code of four digits.", noName = "Enter a job name.";
  struct Row {
    const char* name;
    int radio;
    bool useCode;
    const char16_t* typed;
    bool customName;
    std::string message;  // "" accepted
  };
  const Row rows[] = {
      {"private print with a letter", kPrivatePrint, false, u"12a4", false, badCode},
      {"private print with three digits", kPrivatePrint, false, u"123", false, badCode},
      {"private print without a code", kPrivatePrint, false, nullptr, false, badCode},
      {"private print with four digits", kPrivatePrint, false, u"0000", false, ""},
      {"a stored job's code with a letter", kStoredJob, true, u"12a4", false, badCode},
      {"a stored job's code of four digits", kStoredJob, true, u"9876", false, ""},
      {"a stored job without a code", kStoredJob, false, nullptr, false, ""},
      {"a custom name left empty", kProofHold, false, nullptr, true, noName},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(testmachine::kMono, kHardDisk, Stored(true, 0));
    platform::ClearMessageBoxLog();
    bool stayed = false, selected = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      d.Click(row.radio);
      if (row.useCode) d.Click(kUseCode);
      if (row.typed) d.Type(kCode, row.typed);
      if (row.customName) d.Click(kCustomName);
      d.Ok();
      stayed = d.Open();
      if (stayed) {
        const int focus = row.customName ? kNameEdit : kCode;
        DWORD start = 1, end = 0;
        SendMessageW(d.Control(focus), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        selected = start == 0 && end == static_cast<DWORD>(d.Text(focus).size()) && GetFocus() == d.Control(focus);
        d.Cancel();
      }
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(Messages(), row.message);
    EXPECT_EQ(stayed, !row.message.empty());
    EXPECT_EQ(selected, !row.message.empty()) << "the refused value is selected, with the focus";
    if (row.message.empty()) {
      EXPECT_EQ(r.answer, CPSUI_OK);
    }
  }
}

// On an application's sheet the reset button is usable while the job settings differ from
// the printer's defaults; it brings them back (the storage, the job name and the overwrite
// choice) and the code typed for the document is gone, not taken from the default.
TEST_F(JobSheet, AnApplicationsSheetResetsToThePrintersDefaults) {
  Printer(testmachine::kMono, kHardDisk, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->JobStorage = 1;
    std::memset(s->JobStorageCode, 0, 5);
    s->JobNameFlags &= ~SB::CustomJobName.mask;
    std::memset(s->JobNameText, 0, sizeof s->JobNameText);
    s->JobNameOverwrite = 1;
  });
  // The application's DEVMODE: private print with its code, a custom name, no overwriting.
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono, true);
  request.mode = DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
    ASSERT_NE(s, nullptr);
    s->JobStorage = 3 | SB::JobStorageOn.mask;
    std::memcpy(s->JobStorageCode, "\x02\x04\x06\x08", 5);
    s->JobNameFlags |= SB::CustomJobName.mask;
    std::memcpy(s->JobNameText, "Quarterly", 10);
    s->JobNameOverwrite = 0;
    const DEVMODEW* dm = pd.GetDevMode();
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    request.devmodeIn.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  std::string before, after, codeBefore, overwriteAfter;
  bool resetAfter = true;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Job"));
        before = StorageState(d) + NameState(d);
        codeBefore = platform::Utf16ToUtf8(d.Text(kCode));
        d.Click(kReset);
        after = StorageState(d) + NameState(d);
        resetAfter = d.Enabled(kReset);
        overwriteAfter = platform::Utf16ToUtf8(d.SelectionText(kOverwriteList));
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(codeBefore, "2468");
  EXPECT_NE(before.find("private+v"), std::string::npos) << before;
  EXPECT_NE(before.find("reset+"), std::string::npos) << before;
  EXPECT_EQ(after.rfind("on+ ", 0), 0u) << "storage off, as the default has it: " << after;
  EXPECT_NE(after.find("proofxv"), std::string::npos) << after;
  EXPECT_NE(after.find("app"), std::string::npos);
  EXPECT_FALSE(resetAfter);
  EXPECT_EQ(overwriteAfter, "Overwrite");
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->JobStorage & (SB::JobStorageModeMask | SB::JobStorageOn.mask), 1u);
  EXPECT_EQ(std::string(s->JobStorageCode, 5), std::string(5, '\0')) << "the typed code is not kept";
  EXPECT_FALSE(s->JobNameFlags & SB::CustomJobName.mask);
  EXPECT_EQ(s->JobNameOverwrite, 1);
}

// The pages' pictures per mode on both printers, in English and in Hebrew (right to left),
// and the panel beside the sheet with the tab's lines.
TEST_F(JobSheet, PicturesOfThePage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    storedsettings::Edit edit;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, Stored(false, 1), "job-M420DN-off.png"},
      {testmachine::kMono, 0x409, Stored(true, 3, false, "\x01\x02\x03\x04"), "job-M420DN-private.png"},
      {testmachine::kMono, 0x409, Stored(true, 2, true, "\x01\x02\x03\x04"), "job-M420DN-stored.png"},
      {testmachine::kColour, 0x409, Stored(true, 5), "job-C750MF-temporary.png"},
      {testmachine::kColour, 0x409, Stored(true, 1), "job-C750MF-proof.png"},
      {testmachine::kMono, 0x40D, Stored(true, 3, false, "\x01\x02\x03\x04"), "job-M420DN-private-he.png"},
      {testmachine::kColour, 0x40D, Stored(true, 5), "job-C750MF-temporary-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Printer(row.printer, kHardDisk | kTandemUnit, row.edit);
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      // The Job page: before the Plug-ins tab and the watermark and poster modules' pages.
      ASSERT_TRUE(d.Page(static_cast<int>(d.PageTitles().size()) - 4));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      // The panel beside the sheet, with the tab's summary lines, for the first row.
      if (&row == &rows[1]) {
        HWND panel = panelsummary::PanelBeside(d.Window());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(zotest::CompareWithReference(panel, std::string(REFERENCE_DIR) + "/job-M420DN-private-panel.png"), "");
      }
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

std::string Joined(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::string all;
  for (const auto& [label, value] : lines) all += label + "=" + value + "; ";
  return all;
}

// The panel beside the sheet shows the tab's branch of the summary and follows each change:
// the storage mode chosen, storage switched off, the custom name, tandem printing and spool
// and print.
TEST_F(JobSheet, ThePanelSummaryFollowsTheTab) {
  Printer(testmachine::kMono, kHardDisk | kTandemUnit, Stored(true, 1));
  std::string before, chosen, off;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Job"));
    HWND panel = panelsummary::PanelBeside(d.Window());
    ASSERT_NE(panel, nullptr);
    before = Joined(panelsummary::SummaryLines(panel));
    d.Click(kPrivatePrint);
    d.Type(kCode, u"1357");
    d.Click(kCustomName);
    d.Type(kNameEdit, u"Minutes");
    d.Click(kTandem);
    d.Click(kSpoolAndPrint);
    chosen = Joined(panelsummary::SummaryLines(panel));
    d.Click(kStorage);
    off = Joined(panelsummary::SummaryLines(panel));
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const std::string branch = "Job=; Job Storage=";
  EXPECT_NE(before.find(branch + "Proof and print; Job Name=Document name; Tandem Print=Off; Spool Print=Off; "),
            std::string::npos) << before;
  EXPECT_NE(chosen.find(branch + "Secure print; Job Name=Custom name; Tandem Print=On; Spool Print=On; "), std::string::npos)
      << chosen;
  EXPECT_NE(off.find(branch + "Off; Job Name=Custom name;"), std::string::npos) << off;
}

// The virtual mailbox mode with a stored mailbox list: the list gets its first mailbox
// selected and written back when none is, and is left alone when its stored size is not what
// its count says; leaving the page without a selected mailbox and without the print-time
// prompt is refused with its message.
TEST_F(JobSheet, TheMailboxModeSelectsAMailboxOfAListOfTheRightSize) {
  constexpr uint32_t kEntry = 98, kSelected = 96;
  struct Row {
    const char* name;
    uint32_t count, entries;
    bool written;
  } rows[] = {
      {"two mailboxes, none selected", 2, 2, true},
      {"a list longer than its count", 2, 3, false},
      {"a list shorter than its count", 3, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(testmachine::kMono, kHardDisk, Stored(true, 0));
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      const uint32_t count = row.count;
      ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBCount", REG_DWORD, &count, sizeof count));
      std::vector<uint8_t> list(row.entries * kEntry, 'm');
      for (uint32_t i = 0; i < row.entries; ++i) list[i * kEntry + kSelected] = 0;
      ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
    }
    platform::ClearMessageBoxLog();
    bool stayed = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      EXPECT_TRUE(d.Enabled(kMailboxMode));
      d.Click(kMailboxMode);
      EXPECT_TRUE(d.Visible(kMailbox) && d.Enabled(kMailbox));
      // The mailbox selection opens from the button and again when the page is left without
      // a mailbox; its Cancel chooses nothing.
      d.OnNextDialog([](sheetdriver::Driver& dialog) { dialog.Cancel(); });
      d.Click(kMailbox);
      d.OnNextDialog([](sheetdriver::Driver& dialog) { dialog.Cancel(); });
      d.Ok();
      stayed = d.Open();
      if (stayed) d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Messages(), "Select at least one mailbox, or let the mailbox be chosen when printing.");
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    std::vector<uint8_t> stored(4 * kEntry);
    uint32_t size = static_cast<uint32_t>(stored.size());
    ASSERT_TRUE(pd.GetPrinterDataValue("JwVMBData", stored.data(), &size));
    EXPECT_EQ(size, row.entries * kEntry) << "the list keeps its size";
    EXPECT_EQ(stored[kSelected], row.written ? 1 : 0);
    if (row.entries > 1) {
      EXPECT_EQ(stored[kEntry + kSelected], 0);
    }
  }
}

// What withholds the page: a user who may not change the printer gets every control greyed
// (the user-box radio and spool and print aside, as the tab leaves them); the administrator's
// lock of the Job tab greys its choices and its pictures; PDF output keeps no job in the
// printer.
TEST_F(JobSheet, AReadOnlySheetTheJobTabLockAndPdfWithholdTheChoices) {
  struct Row {
    const char* name;
    bool permission;
    uint32_t locks;
    uint8_t pdl;
    const char* storage;
    const char* jobName;
  };
  const Row rows[] = {
      {"read only", false, 0, PdlLanguage::PclXl,
       "onxv tempx permx vmbx ubox- quickx proofxv privatex storex box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       "appxv customx editx noappxv overwritex tandemx spool+ reset- "},
      {"the Job tab locked", true, SetupUiFlag::LockJobTab.mask, PdlLanguage::PclXl,
       "onxv tempx permx vmbx ubox- quickx proofxv privatex storex box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       "appxv customx editx noappxv overwritex tandemx spoolx reset- "},
      {"PDF output", true, 0, PdlLanguage::Pdf,
       "onx tempx permx vmbx ubox- quickx proofxv privatex storex box- gallery- label- use- code- barcode- vmbbtn- "
       "uboxbtn- ",
       "appxv customx editx noappxv overwritex tandemx spool+ reset- "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(testmachine::kMono, kHardDisk, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      s->JobStorage = 1 | SB::JobStorageOn.mask;
      WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | row.locks);
      WriteField(setup, SetupField::PdlId, row.pdl);
    });
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    if (!row.permission) request.mode |= DM_NOPERMISSION;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      EXPECT_EQ(StorageState(d), row.storage);
      EXPECT_EQ(NameState(d), row.jobName);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// The widths by language of the storage switch and the job-name label, where the storage
// group is not available: against English, which fits both to their texts as the languages
// below do (they show its texts), Greek widens them, Russian, Danish and Polish narrow the
// switch; a Japanese user interface, not fitted (as Korean is not), has a narrower switch on
// a Japanese system and a wider switch and label on another.
TEST_F(JobSheet, TheControlsWidthsFollowTheLanguage) {
  auto widths = [&](LANGID ui, LANGID system) {
    platform::SetUserLangId(ui);
    platform::SetSystemLangId(system);
    std::pair<int, int> w{-1, -1};
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      // The Job page: before the Plug-ins tab and the watermark and poster modules' pages.
      ASSERT_TRUE(d.Page(static_cast<int>(d.PageTitles().size()) - 4));
      RECT a{}, b{};
      GetWindowRect(d.Control(kStorage), &a);
      GetWindowRect(d.Control(4100), &b);
      w = {a.right - a.left, b.right - b.left};
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    platform::SetSystemLangId(0x409);
    EXPECT_EQ(r.why, "");
    return w;
  };
  Printer(testmachine::kMono, 0);
  const std::pair<int, int> english = widths(0x409, 0x409);
  struct Row {
    const char* name;
    LANGID ui;
    int storage, jobName;  // against English
  } rows[] = {{"Greek", 0x408, 10, 13}, {"Russian", 0x419, -10, 0}, {"Danish", 0x406, -6, 0}, {"Polish", 0x415, -7, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::pair<int, int> w = widths(row.ui, 0x409);
    EXPECT_EQ(w.first - english.first, row.storage);
    EXPECT_EQ(w.second - english.second, row.jobName);
  }
  // Against Korean, neither fitted nor corrected, on the same system.
  for (LANGID system : {LANGID{0x411}, LANGID{0x409}}) {
    SCOPED_TRACE(system == 0x411 ? "a Japanese system" : "an English system");
    const std::pair<int, int> japanese = widths(0x411, system), korean = widths(0x412, system);
    EXPECT_EQ(japanese.first - korean.first, system == 0x411 ? -8 : 40);
    EXPECT_EQ(japanese.second - korean.second, system == 0x411 ? 0 : 25);
  }
}

// With a settings-lock password and the Job tab locked, the page offers its unlock button; the
// right password opens the storage and job-name choices at once and the button goes.
TEST_F(JobSheet, TheUnlockButtonOpensTheLockedJobTab) {
  Printer(testmachine::kMono, kHardDisk, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    s->JobStorage = 1 | SB::JobStorageOn.mask;
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::LockJobTab.mask |
                                               SetupUiFlag::SettingsLockInForce.mask);
  });
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
  }
  std::string locked, opened;
  bool gone = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Job"));
    ASSERT_TRUE(d.Visible(CTabPage::kUnlockButtonId));
    locked = StorageState(d) + NameState(d);
    d.OnNextDialog([](sheetdriver::Driver& prompt) {
      prompt.Type(1061, u"4711");
      prompt.Ok();
    });
    d.Click(CTabPage::kUnlockButtonId);
    gone = d.Control(CTabPage::kUnlockButtonId) == nullptr;
    opened = StorageState(d) + NameState(d);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(gone);
  EXPECT_EQ(locked.rfind("onxv tempx permx vmbx ubox- quickx proofxv", 0), 0u) << locked;
  EXPECT_EQ(opened.rfind("on+v temp+ perm+ vmbx ubox- quick+ proof+v", 0), 0u) << opened;
  EXPECT_NE(opened.find("app+v custom+"), std::string::npos) << opened;
}

// Opening the Job page (its first filling and activation) reads each stored value once: the
// profile signal among them, which the tab's own filling of its controls does not read again.
TEST_F(JobSheet, OpeningThePageReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Printer(printer, kHardDisk, Stored(true, 3, false, "\x01\x02\x03\x04"));
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(0));
      platform::StartStoreReadLog();
      ASSERT_TRUE(d.Page(u"Job"));
      reads = platform::StopStoreReadLog();
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_FALSE(reads.empty());
    for (const platform::StoreRead& read : reads) {
      const std::string name = platform::Utf16ToUtf8(read.name);
      // The printer's DEVMODE (the printer's default the tab aligns and compares with) is
      // asked its size, then read: the spooler's two calls, once.
      const bool devmode = name.find(":DevMode") != std::string::npos || name.find(":Default DevMode") != std::string::npos;
      EXPECT_EQ(read.count, devmode ? 2u : 1u) << name;
    }
  }
}

// On an application's sheet whose job settings are the printer's defaults the reset button
// stays greyed through the page's filling and each activation: the texts the tab puts into
// its edits are no change of the user's.
TEST_F(JobSheet, TheResetButtonWaitsForAChangeOfTheUsers) {
  Printer(testmachine::kMono, kHardDisk, Stored(true, 3, false, "\x01\x02\x03\x04"));
  std::vector<bool> enabled;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono, true), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Job"));
        enabled.push_back(d.Enabled(kReset));
        ASSERT_TRUE(d.Page(0));
        ASSERT_TRUE(d.Page(u"Job"));
        enabled.push_back(d.Enabled(kReset));
        d.Click(kSpoolAndPrint);  // a change of the user's is one
        enabled.push_back(d.Enabled(kReset));
        d.Cancel();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
}

// A mailbox list saved as late as the mailbox selection or later makes the selection stale:
// opening the page drops it and the print-time prompt; an older list keeps them.
TEST_F(JobSheet, ANewerMailboxListDropsTheMailboxSelection) {
  constexpr uint32_t kDate = (2026u << 16) | (12u << 8) | 29u, kTime = (9u << 24) | (30u << 16) | (15u << 8);
  struct Row {
    const char* name;
    uint32_t listDate, listTime;
    bool kept;
  } rows[] = {
      {"saved in the same second", kDate, kTime, false},
      {"saved a day later", kDate + 1, 0, false},
      {"saved a second earlier", kDate, kTime - (1u << 8), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(testmachine::kMono, kHardDisk, [&](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
      s->JobStorage = 1 | SB::JobStorageOn.mask;
      s->VirtualMailboxSelected = 1;
      s->SettingFlags |= SB::AskVirtualMailbox.mask;
      WriteField(s, kSettingsVmbSelectDate, kDate);
      WriteField(s, kSettingsVmbSelectTime, kTime);
    });
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      const uint32_t count = 1, saved[2] = {row.listDate, row.listTime};
      ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBCount", REG_DWORD, &count, sizeof count));
      ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBTime", REG_BINARY, saved, sizeof saved));
    }
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    const DriverSettingsFields* s = Settings(r.stored);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->VirtualMailboxSelected, row.kept ? 1 : 0);
    EXPECT_EQ((s->SettingFlags & SB::AskVirtualMailbox.mask) != 0, row.kept);
  }
}

// On a print-box model the print box's number is refused outside 1 to 100 with its message
// and the page stays with the number selected; a number of one or two digits is stored with
// leading zeros as the edit loses the focus.
TEST_F(JobSheet, ThePrintBoxTakesBoxNumbersFromOneToAHundred) {
  const std::string badBox = "Enter a box number from 1 to 100.";
  struct Row {
    const char16_t* typed;
    std::string message;
    const char* stored;  // the storage text, when accepted
  } rows[] = {{u"0", badBox, nullptr}, {u"101", badBox, nullptr}, {u"1a", badBox, nullptr},
              {u"100", "", "100"},    {u"7", "", "007"},        {u"42", "", "042"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.typed));
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(MakeStorageModel(machine_, testmachine::kMono), "");
    ASSERT_EQ(MakePrintBoxModel(machine_, testmachine::kMono), "");
    Devices(testmachine::kMono, kHardDisk);
    storedsettings::Store(testmachine::kMono, Stored(true, 1));
    platform::ClearMessageBoxLog();
    bool stayed = false, offered = false;
    std::string shown;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Job"));
      offered = d.Visible(kPrintBox) && d.Enabled(kPrintBox) && d.Visible(kFormGallery);
      d.Click(kPrintBox);
      d.Type(kCode, row.typed);
      d.Click(kApplicationName);  // the edit loses the focus
      shown = platform::Utf16ToUtf8(d.Text(kCode));
      d.Ok();
      stayed = d.Open();
      if (stayed) d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_TRUE(offered) << "the print box and the form gallery are the model's";
    EXPECT_EQ(Messages(), row.message);
    EXPECT_EQ(stayed, !row.message.empty());
    if (!row.stored) continue;
    EXPECT_EQ(shown, row.stored) << "the edit shows the padded number";
    const DriverSettingsFields* s = Settings(r.stored);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->JobStorage & SB::JobStorageModeMask, 8u);
    EXPECT_STREQ(s->JobStorageCode, row.stored);
  }
}

}  // namespace
