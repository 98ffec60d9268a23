// The Device tab's dialog flow: which dialog an option opens by its type and the model's bits,
// the RAM-disk notice, the punch dialog opened for real, and the administrator flow with the
// administrator password in every stored form, the later dialogs handed in as a recorder.
#include "DeviceOptionsFixture.h"

#include <algorithm>
#include <cstring>

#include "SheetOwnerDouble.h"
#include "controlsets/MainControlSets.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "optiondialogs/punch/PunchDlg.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/PasswordVerifier.h"
#include "printerdata/StoredStringCipher.h"
#include "tabs/device/DeviceDialogs.h"
#include "win/spooler.h"

namespace {

using namespace deviceoptions;
using D = CDeviceDialogs;
using Dialog = CDeviceDialogs::OptionDialog;
namespace M = modelrec::Model;
namespace B = modelrec::ModelBit;

// A model record of its own words only: the flag words the rows name.
std::vector<uint8_t> Model(uint32_t flagsA, uint32_t flagsC, uint32_t flagsE) {
  // The buffer ends where the PdlIds field would begin and is all zeros, so each flag word must
  // lie before that offset, and a bit that no row names reads as clear.
  std::vector<uint8_t> r(modelrec::Model::PdlIds.offset, 0);
  auto* head = reinterpret_cast<ModelCapabilityRecord*>(r.data());
  head->wCategory = modelrec::kCatModel;
  // The length stored in the header is the real size of the buffer, so the record describes itself
  // consistently although it is cut short before PdlIds.
  head->dwLength = static_cast<uint32_t>(r.size());
  head->dwTag = kModelRecordTag;
  WriteField(r.data(), M::FlagsA, flagsA);
  WriteField(r.data(), M::FlagsC, flagsC);
  WriteField(r.data(), M::FlagsE, flagsE);
  return r;
}

// Which dialog each option type opens, by the model's bits, the printer language and, after
// a tick, the hard-disk flag that the tick has just set.
TEST(DeviceDialogRows, OptionDialogsByTypeAndModelBits) {
  // The rows combine these three masks. They belong to different flag words: virtual mailboxes go
  // into flagsA, option dialogs into flagsC and hard-disk user boxes into flagsE, so a mask placed
  // in another column would set an unrelated bit.
  const uint32_t userBoxes = B::HardDiskUserBoxes.mask, mailboxes = B::VirtualMailboxes.mask;
  const uint32_t dialogs = B::OptionDialogs.mask;
  struct Row {
    const char* name;
    uint16_t type;
    uint32_t flagsA, flagsC, flagsE;
    uint8_t pdl;
    bool hardDiskFlag, afterTicking;
    // The expected answer in full: the dialog, the option type (filled in for punch rows), a bool
    // that is false for type 9 and true for types 13, 25 and 42, and the option's name, which the
    // user-box rows carry. An empty {} means the default choice.
    D::OptionDialogChoice choice;
  } rows[] = {
      {"hard disk with user boxes, ticked", 3, 0, 0, userBoxes, PdlLanguage::PclXl, true, true,
       {Dialog::UserBoxes, 0, false, 1907}},
      {"hard disk under ZORBITALK", 3, 0, 0, userBoxes, PdlLanguage::Zorbitalk, true, true, {}},
      {"the second hard-disk type with virtual mailboxes", 6, mailboxes, 0, 0, PdlLanguage::Pdf, true, true,
       {Dialog::VirtualMailboxes}},
      {"user boxes win over virtual mailboxes", 3, mailboxes, 0, userBoxes, PdlLanguage::PclXl, true, false,
       {Dialog::UserBoxes, 0, false, 1907}},
      {"virtual mailboxes under ZORBITALK", 6, mailboxes, 0, 0, PdlLanguage::Zorbitalk, true, true, {}},
      {"a hard disk without storage dialogs", 3, 0, dialogs, 0, PdlLanguage::PclXl, true, true, {}},
      {"ticked, the hard-disk flag not set", 3, 0, 0, userBoxes, PdlLanguage::PclXl, false, true, {}},
      {"a double click, the hard-disk flag not set", 3, 0, 0, userBoxes, PdlLanguage::PclXl, false, false,
       {Dialog::UserBoxes, 0, false, 1907}},
      {"punch unit", 9, 0, dialogs, 0, PdlLanguage::PclXl, false, true, {Dialog::Punch, 9, false, 0}},
      {"finisher punch", 13, 0, dialogs, 0, PdlLanguage::PclXl, false, false, {Dialog::Punch, 13, true, 0}},
      {"feeder punch", 25, 0, dialogs, 0, PdlLanguage::PclXl, false, true, {Dialog::Punch, 25, true, 0}},
      {"second punch", 42, 0, dialogs, 0, PdlLanguage::PclXl, false, true, {Dialog::Punch, 42, true, 0}},
      {"punch unit without the model's dialogs", 9, 0, 0, userBoxes, PdlLanguage::PclXl, false, true, {}},
      {"RAM disk", 4, 0, 0, 0, PdlLanguage::PclXl, false, true, {Dialog::RamDiskNotice}},
      {"duplex unit", 5, mailboxes, dialogs, userBoxes, PdlLanguage::PclXl, true, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<uint8_t> model = Model(row.flagsA, row.flagsC, row.flagsE);
    SetupData setup{};
    WriteField(&setup, SetupField::PdlId, row.pdl);
    // The whole flags word is written, so the hard-disk flag is the one bit that can be set. It
    // counts only after a tick: type 3 with user boxes and the flag clear gives {} when
    // afterTicking is true, but the user-box dialog when it is false, as on a double click.
    WriteField(&setup, SetupField::Flags, row.hardDiskFlag ? SetupFlag::StorageDevice.mask : 0u);
    // Every row passes the name 1907, yet the punch rows expect 0 back, which proves that the name
    // is handed on for user boxes and not for punch dialogs.
    const D::OptionDialogChoice got = D::ChooseOptionDialog(row.type, 1907, reinterpret_cast<const ModelRecord*>(model.data()),
                                                            &setup, row.afterTicking);
    // The dialog is compared first as a number, so that a failure prints both values; the
    // comparison after it covers the type, the bool and the name as well.
    EXPECT_EQ(static_cast<int>(got.dialog), static_cast<int>(row.choice.dialog));
    EXPECT_TRUE(got == row.choice);
  }
}

// The later dialogs as a recorder: what ran, with what, and what each answers.
struct RunsRecorder : CDeviceDialogRuns {
  // One entry per dialog in the order they ran, so comparing the whole vector checks the order and
  // also that nothing else was opened.
  std::vector<std::string> calls;
  INT_PTR promptAnswer = IDOK, adminAnswer = IDOK, clientAnswer = IDOK;
  std::string typed;
  // Points at the caller's own buffer, not at a copy, so a test can see whether it was wiped. It
  // is read after OnAdministrator has returned, so the buffer must outlive that call. It stays
  // null when no prompt ran.
  TypedPassword* promptBuffer = nullptr;
  uint16_t userBoxName = 0;
  INT_PTR RunPasswordPrompt(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*, TypedPassword& out) override {
    calls.push_back("prompt");
    promptBuffer = &out;
    // Copies the text without a terminator and leaves at least the last element untouched, so the
    // caller's buffer must already be zeroed for the text to end properly. "Secret1" fills seven
    // elements. With an answer other than IDOK nothing is copied, as when a real prompt is
    // cancelled.
    if (promptAnswer == IDOK) std::memcpy(out.data(), typed.data(), std::min(typed.size(), out.size() - 1));
    return promptAnswer;
  }
  INT_PTR RunAdminSettings(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*) override {
    calls.push_back("administrator");
    return adminAnswer;
  }
  INT_PTR RunClientAdminSettings(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*) override {
    calls.push_back("client");
    return clientAnswer;
  }
  INT_PTR RunUserBoxes(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*, uint16_t name) override {
    calls.push_back("user boxes");
    userBoxName = name;
    return IDOK;
  }
  INT_PTR RunVirtualMailboxes(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*) override {
    calls.push_back("virtual mailboxes");
    return IDOK;
  }
};

// Fixture for the flow over a real page. Edits to pd come first, then Prepare, then Flow, because
// Flow hands on the page and the settings record that Prepare has set up.
class DeviceDialogs : public OptionPage {
 protected:
  // The page, the settings record and the collection over the printer data of the printer.
  void Prepare(const char16_t* printer) {
    Open(printer, 0);
    // A failed ASSERT in this helper leaves Prepare alone; GoogleTest records the failure, but the
    // calling test body carries on.
    ASSERT_NE(pd->GetDevMode(), nullptr);
    pd->SetPrivateRecordsEditable(true);
    // The preparer lives just until the end of Prepare. What is needed later is fetched again from
    // pd, so the settings record is checked on pd once the private block has been prepared.
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(pd.get());
    ASSERT_NE(preparer.PreparePrivateBlock(pd.get()), nullptr);
    ASSERT_NE(pd->GetDriverSettings(), nullptr);
    collection.SetPrinterData(pd.get());
    collection.SetUIManager(&owner);
    ShowList();
    // Cleared last, so that messages from opening the page or from an earlier row do not count in
    // the box totals the tests check.
    platform::ClearMessageBoxLog();
  }
  // The flow gets plain pointers to the fixture's objects and to the recorder, so a test must
  // declare its recorder before the flow; it is then destroyed after it.
  std::unique_ptr<D> Flow(CDeviceDialogRuns* runs) {
    return std::make_unique<D>(page, pd->GetDriverSettings(), &collection, pd.get(), runs);
  }
  CCtrlSetCollectionBase collection;
  SheetOwnerDouble owner;
};

// The RAM-disk notice: its text chosen by the model's bits 25 and 0 of the word at 190, with
// the caption 1971 and the exclamation icon; no dialog opens.
TEST_F(DeviceDialogs, TheRamDiskNotice) {
  // The four rows are all the combinations of the two bits: B alone gives 1972, both give 1973,
  // neither gives 1974 and A alone gives 1975.
  struct Row {
    uint32_t flagsA;
    uint32_t text;
  } rows[] = {{B::RamDiskNoticeB.mask, 1972},
              {B::RamDiskNoticeB.mask | B::RamDiskNoticeA.mask, 1973},
              {0, 1974},
              {B::RamDiskNoticeA.mask, 1975}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Fresh();
    // Set after Fresh and before Prepare, so that the page and the flow see the edited model from
    // the start.
    pd->modelEdits = {{M::FlagsA, row.flagsA}};
    Prepare(testmachine::kColour);
    EXPECT_EQ(D::RamDiskNoticeText(pd->GetModelInfo()), row.text);
    RunsRecorder runs;
    // Answers the notice at once; without a user at the machine the box would otherwise have
    // nobody to close it. The call is still logged and checked below.
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    EXPECT_EQ(Flow(&runs)->OpenOptionDialog(4, 1903, true).dialog, Dialog::RamDiskNotice);
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Resource(row.text));
    EXPECT_EQ(boxes[0].caption, u"RAM Disk");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(runs.calls.empty());
  }
}

// The punch rows open the punch dialog, made for the option's type; the storage rows ask the
// dialog runs the tab handed in, the user boxes with the option's name.
TEST_F(DeviceDialogs, OptionRowsOpenTheirDialogs) {
  // Both bits are needed in one model: the option-dialogs bit lets the punch types open their
  // dialog, the user-box bit does the same for the hard disk, type 3.
  pd->modelEdits = {{M::FlagsC, B::OptionDialogs.mask}, {M::FlagsE, B::HardDiskUserBoxes.mask}};
  Prepare(testmachine::kColour);
  RunsRecorder runs;
  auto flow = Flow(&runs);
  // One type for each form of the punch choice: 9 has the bool false, 13 has it true.
  for (uint16_t type : {9, 13}) {
    SCOPED_TRACE(type);
    bool asked = false;
    // The first function opens the dialog and returns once it is closed; the second drives it
    // meanwhile and has to close it, here with Cancel.
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog(
        [&] { EXPECT_EQ(flow->OpenOptionDialog(type, 1905, false).dialog, Dialog::Punch); },
        [&](sheetdriver::Driver& d) {
          // Finding the punch dialog's own first control shows that this dialog came up and not
          // merely some window. The variable stays false if the driver function never ran.
          asked = d.Control(CPunchDlg::kFirst) != nullptr;
          d.Cancel();
        });
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    EXPECT_TRUE(asked) << "the punch dialog showed";
  }
  // Opened as by a double click, not after a tick, so the hard-disk flag in the settings does not
  // have to be set first.
  EXPECT_EQ(flow->OpenOptionDialog(3, CDeviceOptions::kPlainHardDiskName, false).dialog, Dialog::UserBoxes);
  // A single entry, although two punch dialogs were opened before: the flow opens those itself and
  // does not go through the runs.
  EXPECT_EQ(runs.calls, (std::vector<std::string>{"user boxes"}));
  EXPECT_EQ(runs.userBoxName, CDeviceOptions::kPlainHardDiskName);
  // Without runs of its own the flow opens the hard-disk user-box dialog.
  D pending(page, pd->GetDriverSettings(), &collection, pd.get());
  // The same option type as above, but now a real window must appear, since this flow was given no
  // recorder to answer in its place.
  const sheetdriver::DialogOutcome opened = sheetdriver::RunDialog(
      [&] { EXPECT_EQ(pending.OpenOptionDialog(3, 1907, false).dialog, Dialog::UserBoxes); },
      [](sheetdriver::Driver& d) { d.Cancel(); });
  EXPECT_TRUE(opened.shown);
  EXPECT_EQ(opened.failures, "");
  // Its administrator button opens the administrator settings; Cancel there answers false.
  const sheetdriver::DialogOutcome admin = sheetdriver::RunDialog(
      [&] { EXPECT_FALSE(pending.OnAdministrator(false)); },
      [](sheetdriver::Driver& d) {
        EXPECT_EQ(d.Title(), u"Administrator Settings");
        d.Cancel();
      });
  EXPECT_TRUE(admin.shown);
  EXPECT_EQ(admin.failures, "");
}

// The administrator button's flow with the client settings, every stored form of "Password",
// right and wrong passwords, Cancel and dialogs that cannot be made: which dialogs ran, the
// message 1101/1102, the answer, the focus on the administrator button after a refusal, and
// the typed password cleared after the check.
TEST_F(DeviceDialogs, TheAdministratorFlow) {
  // kMissing and kUnreadable both leave the printer without a value, but must end differently: a
  // missing password opens the settings unasked, while an unreadable one opens neither prompt nor
  // settings and returns false.
  enum Stored { kMissing, kEmpty, kZeros, kVerifier, kPlain, kPlainField, kScrambled, kUnreadable };
  struct Row {
    const char* name;
    bool client;
    Stored stored;
    // What the prompt returns: IDOK, IDCANCEL, or -1 for a dialog that cannot be made. The last
    // two both end the flow without a message; the wrong-password message belongs to a text that
    // was entered and checked.
    INT_PTR prompt;
    const char* typed;
    INT_PTR admin;
    std::vector<std::string> calls;
    bool message, result;
  } rows[] = {
      {"client settings: no password asked", true, kVerifier, IDOK, "Secret1", IDOK, {"client"}, false, true},
      {"client dialog cancelled", true, kMissing, IDOK, "", IDCANCEL, {"client"}, false, false},
      {"client dialog that cannot be made", true, kMissing, IDOK, "", -1, {"client"}, false, false},
      {"no password", false, kMissing, IDOK, "", IDOK, {"administrator"}, false, true},
      {"an empty value", false, kEmpty, IDOK, "", IDOK, {"administrator"}, false, true},
      {"a value of zeros", false, kZeros, IDOK, "", IDOK, {"administrator"}, false, true},
      {"unreadable", false, kUnreadable, IDOK, "Secret1", IDOK, {}, false, false},
      {"the right password", false, kVerifier, IDOK, "Secret1", IDOK, {"prompt", "administrator"}, false, true},
      {"the right password, settings cancelled", false, kVerifier, IDOK, "Secret1", IDCANCEL,
       {"prompt", "administrator"}, false, false},
      {"the right password, settings cannot be made", false, kVerifier, IDOK, "Secret1", -1,
       {"prompt", "administrator"}, false, false},
      {"a wrong password", false, kVerifier, IDOK, "Secret2", IDOK, {"prompt"}, true, false},
      {"the password in other letters", false, kVerifier, IDOK, "secret1", IDOK, {"prompt"}, true, false},
      {"nothing typed", false, kVerifier, IDOK, "", IDOK, {"prompt"}, true, false},
      {"the prompt cancelled", false, kVerifier, IDCANCEL, "Secret1", IDOK, {"prompt"}, false, false},
      {"a prompt that cannot be made", false, kVerifier, -1, "Secret1", IDOK, {"prompt"}, false, false},
      {"an older plain text", false, kPlain, IDOK, "Secret1", IDOK, {"prompt", "administrator"}, false, true},
      {"an older plain text: other letters", false, kPlain, IDOK, "SECRET1", IDOK, {"prompt"}, true, false},
      {"an older plain text: a longer text", false, kPlain, IDOK, "Secret12", IDOK, {"prompt"}, true, false},
      {"an older plain field", false, kPlainField, IDOK, "Secret1", IDOK, {"prompt", "administrator"}, false, true},
      {"an older scrambled field", false, kScrambled, IDOK, "Secret1", IDOK, {"prompt", "administrator"}, false,
       true},
      {"an older scrambled field: wrong", false, kScrambled, IDOK, "Secret", IDOK, {"prompt"}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    // Set on the new printer data before Prepare, so that the password already counts as
    // unreadable when the flow asks for it.
    pd->unreadablePassword = row.stored == kUnreadable;
    Prepare(testmachine::kColour);
    std::vector<uint8_t> value;
    switch (row.stored) {
      case kEmpty: break;
      case kZeros: value.assign(adminpassword::kOldFieldBytes, 0); break;
      case kVerifier: value = pwverifier::Make("Secret1"); break;
      // Eight bytes, the seven letters and a closing zero, so this form is shorter than the old
      // fixed field. Typing "Secret12" against it must fail, which catches a comparison that stops
      // at the end of the stored text.
      case kPlain: value.assign({'S', 'e', 'c', 'r', 'e', 't', '1', 0}); break;
      case kPlainField:
        value.assign(adminpassword::kOldFieldBytes, 0);
        // The field was zeroed first, so the bytes after the seven letters end the text. The same
        // letters are accepted here as in the short form.
        std::memcpy(value.data(), "Secret1", 7);
        break;
      case kScrambled:
        value.assign(adminpassword::kOldFieldBytes, 0);
        // Encodes in place over the zeroed field and must report the full field length. Typing
        // "Secret" against it must fail, so a matching beginning is not enough.
        ASSERT_EQ(CStoredStringCipher().Encode(value.data(), "Secret1", adminpassword::kOldFieldBytes),
                  adminpassword::kOldFieldBytes);
        break;
      default: break;
    }
    std::u16string name = u"Password";
    // Removes a value left on the printer, so that kMissing really means none. The result is not
    // checked, because having nothing to delete is fine. The name is a local string because the
    // call takes a writable pointer.
    DeletePrinterDataW(pd->GetPrinterHandle(), name.data());
    // kEmpty does get written, as a value of zero bytes, which keeps it apart from kMissing, where
    // no value exists.
    if (row.stored != kMissing && row.stored != kUnreadable) {
      ASSERT_TRUE(pd->SetPrinterDataValue(adminpassword::kValue, REG_BINARY, value.data(),
                                          static_cast<uint32_t>(value.size())));
    }
    RunsRecorder runs;
    runs.promptAnswer = row.prompt;
    runs.typed = row.typed;
    // One column serves both settings dialogs, since a row runs at most one of them; the call list
    // tells which.
    runs.adminAnswer = runs.clientAnswer = row.admin;
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    // Puts the focus elsewhere first, so that finding it on the administrator button afterwards
    // proves that the flow moved it.
    SetFocus(tree);
    auto flow = Flow(&runs);
    EXPECT_EQ(flow->OnAdministrator(row.client), row.result);
    EXPECT_EQ(runs.calls, row.calls);
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), row.message ? 1u : 0u);
    if (row.message) {
      EXPECT_EQ(boxes[0].text, Resource(D::kWrongPasswordText));
      EXPECT_EQ(boxes[0].caption, Resource(D::kWrongPasswordCaption));
      // Checks the words themselves besides the resource numbers, so that a changed or swapped
      // string would be noticed.
      EXPECT_EQ(boxes[0].text + u" / " + boxes[0].caption, u"The password is not correct. / Administrator Settings");
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
    // Refused means that the administrator settings never opened: a wrong password, a prompt
    // cancelled or not made, or an unreadable value. Settings that opened and were then cancelled
    // also return false but do not count, and neither does the client flow.
    const bool refused = !row.client && std::find(row.calls.begin(), row.calls.end(), "administrator") == row.calls.end();
    if (refused) {
      EXPECT_EQ(GetFocus(), GetDlgItem(page, kAdminButton)) << "the focus goes to the administrator button";
    }
    // Applies to every row that reached the prompt, whether the password was right, wrong or never
    // entered. The whole buffer is compared with zeros, not just the typed length, so leftover
    // characters at any position fail.
    if (runs.promptBuffer) {
      const CDeviceDialogRuns::TypedPassword zeros{};
      EXPECT_EQ(*runs.promptBuffer, zeros) << "the typed password is cleared after the check";
    }
  }
}

}  // namespace
