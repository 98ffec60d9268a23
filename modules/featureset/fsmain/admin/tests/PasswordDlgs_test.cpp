// The administrator and settings-lock password dialogs: the prompt in front of the
// administrator settings on both sample printers (right, wrong, none set, every older stored
// form, which the first right text replaces), the set dialogs' rules and what they store, the
// lock prompt's removal mode, and no typed password anywhere in the printer's values or the
// debug output afterwards. Pictures of each dialog in English and Hebrew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "AdminSheetSupport.h"
#include "BaseDlgFixture.h"
#include "SheetOwnerDouble.h"
#include "admin/PasswordDlgs.h"
#include "admin/SettingsLockPromptDlg.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/PasswordVerifier.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/StoredStringCipher.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using adminsheet::AdminSheet;
using Set = CPasswordSetDlg;

// The prompt test types this text as a literal of its own, so the two have to be changed together.
// Its wrong counterpart, Qx7!kPz3, differs in the last character alone.
constexpr char kSecret[] = "Qx7!kPz2";

// Asks for the size with a null buffer first, then reads into a vector of that size. A size that
// stays 0 skips the second call and gives an empty vector, and a failed read gives an empty one
// too, so callers cannot tell the two apart.
std::vector<uint8_t> ReadValue(CApiPrinterData& pd, const char* name) {
  uint32_t size = 0;
  pd.GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  if (size && !pd.GetPrinterDataValue(name, bytes.data(), &size)) bytes.clear();
  return bytes;
}

// The shapes in which StoreForm can leave the administrator password: an all-zero field for none,
// the current verifier, and the two older fixed-size fields, one encoded by CStoredStringCipher
// and one holding the text as it is.
enum class Form { None, Verifier, Scrambled, PlainField };

// Writes through a printer data of its own, so the value is in place before the sheet under test
// opens. An ASSERT that fails here leaves only this helper; the calling test runs on with the
// failure recorded.
void StoreForm(const char16_t* printer, Form form, const char* text) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  // Form::None keeps this buffer as it is: "no password" is stored as a field of zero bytes, and
  // the value is not deleted.
  std::vector<uint8_t> value(adminpassword::kOldFieldBytes, 0);
  switch (form) {
    case Form::None: break;
    // The assignment replaces the whole vector, so the verifier is written with its own length and
    // not with that of the old field.
    case Form::Verifier: value = pwverifier::Make(text); break;
    case Form::Scrambled:
      // Encode has to report the full field length; any other result stops the helper before
      // something half encoded is stored.
      ASSERT_EQ(CStoredStringCipher().Encode(value.data(), text, adminpassword::kOldFieldBytes),
                adminpassword::kOldFieldBytes);
      break;
    // Copies the text without its terminator; the zeros already in the buffer follow it. The text
    // must fit in kOldFieldBytes, since the copy does not check.
    case Form::PlainField: std::memcpy(value.data(), text, std::strlen(text)); break;
  }
  // The length is passed explicitly because the bytes are no plain string in every form: a field
  // padded with zeros has to be stored whole.
  ASSERT_TRUE(pd.SetPrinterDataValue(adminpassword::kValue, REG_SZ, value.data(), static_cast<uint32_t>(value.size())));
}

// Adds to the administrator sheet fixture a record of all debug output written while a test runs.
// The record is not emptied between the rows of a test, so a search in it also covers the rows
// before.
class PasswordSheet : public AdminSheet {
 protected:
  void SetUp() override {
    AdminSheet::SetUp();
    // The sink holds a pointer to this fixture, so it has to be taken away again before the
    // fixture goes.
    platform::SetDebugOutputSink([this](const std::string& line) {
      std::lock_guard<std::mutex> g(lock);
      debug += line;
    });
  }
  // The sink goes first, so nothing is appended to debug during the rest of the clean-up. Both
  // printers then go back to no password while the base fixture is still up, so no test leaves a
  // prompt in front of the next one's settings.
  void TearDown() override {
    platform::SetDebugOutputSink(nullptr);
    platform::SetMessageBoxResponder(nullptr);
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) StoreForm(printer, Form::None, "");
    AdminSheet::TearDown();
  }
  // Guards debug: the sink appends under it, and the test takes it before searching.
  std::mutex lock;
  std::string debug;
};

// The prompt before the administrator settings: a right text opens them, a wrong one shows
// message 1101 and opens nothing, Cancel opens nothing and says nothing; with no password the
// settings open at once. An older stored form that the right text matches is replaced by a
// verifier. Afterwards no stored value and no debug line holds the typed text.
TEST_F(PasswordSheet, ThePromptGuardsTheAdministratorSettings) {
  // kNone stands for a row in which no prompt is expected: the first dialog is then the settings
  // sheet itself, which is only cancelled.
  enum Act { kRight, kWrong, kCancel, kNone };
  struct Row {
    const char* name;
    Form form;
    Act act;
    // verifierAfter is about the stored form, not about the answer. A scrambled field met by a
    // wrong text stays scrambled (false), while a verifier met by a wrong text is still a verifier
    // (true).
    bool opens, message, verifierAfter;
  } rows[] = {
      {"no password", Form::None, kNone, true, false, false},
      {"right", Form::Verifier, kRight, true, false, true},
      {"wrong", Form::Verifier, kWrong, false, true, true},
      {"cancelled", Form::Verifier, kCancel, false, false, true},
      {"older scrambled field, right", Form::Scrambled, kRight, true, false, true},
      {"older scrambled field, wrong", Form::Scrambled, kWrong, false, true, false},
      {"older plain field, right", Form::PlainField, kRight, true, false, true},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(devicesheet::Name(printer) + " " + row.name);
      // Stored anew for each row, because a right text in an earlier row may have replaced an
      // older form by a verifier.
      StoreForm(printer, row.form, kSecret);
      platform::ClearMessageBoxLog();
      platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
      // The titles of the first dialog and of the one that follows it; second stays empty when
      // nothing follows the prompt.
      std::u16string first, second;
      const std::string failures = Administrator(printer, [&](sheetdriver::Driver& d) {
        first = d.Title();
        if (row.act == kNone) {
          d.Cancel();
          return;
        }
        // Has to be registered before OK is pressed, since that press is what brings up the
        // settings sheet. The step cancels the sheet so that the outer call can return.
        d.OnNextDialog([&](sheetdriver::Driver& admin) {
          second = admin.Title();
          admin.Cancel();
        });
        if (row.act == kCancel) {
          d.Cancel();
          return;
        }
        d.Type(CPsdConfDlg::kPasswordEdit, row.act == kRight ? u"Qx7!kPz2" : u"Qx7!kPz3");
        d.Ok();
      });
      // Without a password the settings are the first dialog, otherwise the second. For the wrong
      // text second is still empty, so opened is false.
      const bool opened = row.act == kNone ? first == u"Administrator Settings" : second == u"Administrator Settings";
      if (row.act != kNone) {
        EXPECT_EQ(first, u"Administrator Password");
        // A settings dialog that does not open leaves its step unused.
        if (row.opens) {
          EXPECT_EQ(failures, "");
        }
      } else {
        EXPECT_EQ(failures, "");
      }
      EXPECT_EQ(opened, row.opens);
      const auto boxes = platform::MessageBoxLog();
      // Fatal on purpose: the text check below indexes boxes[0].
      ASSERT_EQ(boxes.size(), row.message ? 1u : 0u);
      if (row.message) {
        EXPECT_EQ(boxes[0].text + u" / " + boxes[0].caption, u"The password is not correct. / Administrator Settings");
      }
      // A new printer data reads the value back from the printer, independent of any object the
      // dialogs used.
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      const std::vector<uint8_t> stored = ReadValue(pd, adminpassword::kValue);
      EXPECT_EQ(pwverifier::IsVerifier(stored.data(), stored.size()), row.verifierAfter);
      // Rows that end without a verifier, such as the scrambled field after a wrong text, have
      // nothing for Matches to test. In the others the verifier must accept the password although
      // no stored value contains its text.
      if (row.verifierAfter) {
        EXPECT_TRUE(pwverifier::Matches(stored.data(), stored.size(), kSecret));
        EXPECT_EQ(adminsheet::ValuesHolding(printer, kSecret), std::vector<std::u16string>{});
      }
      std::lock_guard<std::mutex> g(lock);
      EXPECT_EQ(debug.find(kSecret), std::string::npos);
      // The mistyped text must not reach the debug output either, as it is usually close to the
      // real one.
      EXPECT_EQ(debug.find("Qx7!kPz3"), std::string::npos);
    }
  }
}

// The prompt over the Device tab, as the administrator sees it, in English and Hebrew.
TEST_F(PasswordSheet, PromptPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* reference;
  } rows[] = {{testmachine::kMono, 0x0409, "admin_password_prompt.png"},
              {testmachine::kColour, 0x040D, "admin_password_prompt_hebrew.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    platform::SetUserLangId(row.language);
    // A password has to be set, or the settings would open at once and the picture would be of the
    // wrong dialog.
    StoreForm(row.printer, Form::Verifier, kSecret);
    std::string difference;
    EXPECT_EQ(Administrator(row.printer,
                            [&](sheetdriver::Driver& d) {
                              difference = zotest::CompareWithReference(
                                  d.Window(), std::string(REFERENCE_DIR "/") + row.reference);
                              d.Cancel();
                            }),
              "");
    EXPECT_EQ(difference, "");
  }
}

// A printer data whose password writes fail when asked.
class StorePrinterData : public DialogPrinterData {
 public:
  // Refuses just the two password values, so a dialog's other writes still go through and a
  // failing row shows the handling of the password store alone.
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    if (failPasswordWrites && (std::strcmp(name, adminpassword::kValue) == 0 || std::strcmp(name, lockpassword::kValue) == 0))
      return false;
    return DialogPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  bool failPasswordWrites = false;
};

// Runs the password dialogs directly by DoModal, without the sheet around them. The collection is
// pointed at this fixture's own printer data and owner double, which stand in for what the sheet
// would supply.
class PasswordDialogs : public BaseDialog {
 protected:
  void SetUp() override {
    BaseDialog::SetUp();
    ASSERT_TRUE(store.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    store.uiLanguage = 0x0409;
    // The printer data loads the resource module with its first string, as the sheet has done.
    WCHAR text[8] = {};
    store.LoadString(kBlackString, text, 8, nullptr, false);
    collection.SetPrinterData(&store);
    collection.SetUIManager(&owner);
    ClearPasswords();
  }
  void TearDown() override {
    ClearPasswords();
    platform::SetMessageBoxResponder(nullptr);
    BaseDialog::TearDown();
  }
  // The failure switch has to go off first, or the two stores below would be refused. Storing an
  // empty text is how each password is removed.
  void ClearPasswords() {
    store.failPasswordWrites = false;
    ASSERT_TRUE(adminpassword::Store(&store, {}));
    ASSERT_TRUE(lockpassword::Store(&store, {}));
  }
  // Types the two texts and presses OK; answer is the message boxes' answer.
  template <class Dialog>
  INT_PTR RunSet(Dialog& dialog, const std::u16string& fresh, const std::u16string& confirmation, int answer,
                 std::vector<std::u16string>* messages, bool* openAfterOk, std::u16string* leftInNew) {
    // The log is emptied for every run, so the messages handed back are those of this dialog only.
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([answer](const std::u16string&, const std::u16string&, UINT) { return answer; });
    // No row expects -2, so a DoModal that never returned a result cannot pass for a cancelled
    // dialog's 0.
    INT_PTR result = -2;
    const sheetdriver::DialogOutcome r = sheetdriver::RunDialog(
        [&] { result = dialog.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          // The edit numbers come from the common base class, which is why one helper can drive
          // both set dialogs.
          d.Type(Set::kNewEdit, fresh);
          d.Type(Set::kConfirmEdit, confirmation);
          d.Ok();
          *openAfterOk = d.Open();
          *leftInNew = d.Text(Set::kNewEdit);
          // A dialog that OK left open must be cancelled, or DoModal would not return. This is why
          // each row that expects the dialog open also expects the result 0.
          if (*openAfterOk) d.Cancel();
        });
    EXPECT_EQ(r.failures, "");
    for (const auto& box : platform::MessageBoxLog()) messages->push_back(box.text);
    return result;
  }
  // Expected messages are loaded from the same printer data the dialog uses, so they agree in
  // language and do not repeat the wording here.
  std::u16string Text(uint16_t id) {
    WCHAR text[400] = {};
    store.LoadString(id, text, 400, nullptr, false);
    return text;
  }
  StorePrinterData store;
  SheetOwnerDouble owner;
};

// The administrator password's set dialog: its checks in order, what it stores, and a store
// that fails.
TEST_F(PasswordDialogs, SettingTheAdministratorPassword) {
  // The seventeenth-character row shows the box's limit: 0123456789abcdefX is cut to its first 16
  // characters, equals the confirmation and is stored. leftInNew is empty in every row that stays
  // open, so abc, refused for its length, must be gone from the box.
  struct Row {
    const char* name;
    std::u16string fresh, confirmation;
    int boxAnswer;
    bool failWrites;
    INT_PTR result;
    std::vector<uint16_t> messages;
    bool open;
    std::u16string leftInNew;
    const char* stored;  // the password that matches afterwards, null: none set
  } rows[] = {
      {"four bytes", u"abcd", u"abcd", IDOK, false, 1, {}, false, u"", "abcd"},
      {"sixteen bytes", u"0123456789abcdef", u"0123456789abcdef", IDOK, false, 1, {}, false, u"", "0123456789abcdef"},
      {"a seventeenth character is not taken", u"0123456789abcdefX", u"0123456789abcdef", IDOK, false, 1, {}, false,
       u"", "0123456789abcdef"},
      {"three bytes", u"abc", u"abc", IDOK, false, 0, {Set::kLengthString}, true, u"", nullptr},
      {"differ in the last byte", u"abcd", u"abce", IDOK, false, 0, {Set::kDifferString}, true, u"", nullptr},
      {"case counts", u"abcd", u"ABCD", IDOK, false, 0, {Set::kDifferString}, true, u"", nullptr},
      {"only the confirmation", u"", u"abcd", IDOK, false, 0, {}, true, u"", nullptr},
      {"both empty, OK", u"", u"", IDOK, false, 0, {CPsdSetDlg::kBothEmptyString}, false, u"", nullptr},
      {"both empty, Cancel", u"", u"", IDCANCEL, false, 0, {CPsdSetDlg::kBothEmptyString}, true, u"", nullptr},
      {"the store fails", u"abcd", u"abcd", IDOK, true, 0, {Set::kNotStoredString}, false, u"", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearPasswords();
    // Set after ClearPasswords, which switches it off and needs working writes itself.
    store.failPasswordWrites = row.failWrites;
    CPsdSetDlg dialog;
    std::vector<std::u16string> messages;
    bool open = false;
    std::u16string left;
    EXPECT_EQ(RunSet(dialog, row.fresh, row.confirmation, row.boxAnswer, &messages, &open, &left), row.result);
    std::vector<std::u16string> expected;
    for (uint16_t id : row.messages) expected.push_back(Text(id));
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(open, row.open);
    // The text is compared only for a dialog that stayed open; a closed one has no box left to
    // judge.
    if (row.open) {
      EXPECT_EQ(left, row.leftInNew);
    }
    store.failPasswordWrites = false;
    std::vector<uint8_t> bytes;
    // Read both classifies the value and fills bytes. Rows with a null stored text, the failing
    // store among them, must end in a state other than Set.
    const adminpassword::Stored set = adminpassword::Read(&store, &bytes);
    EXPECT_EQ(set == adminpassword::Stored::Set, row.stored != nullptr);
    if (row.stored) {
      EXPECT_TRUE(pwverifier::IsVerifier(bytes.data(), bytes.size()));
      EXPECT_TRUE(adminpassword::Matches(bytes, row.stored));
      EXPECT_EQ(adminsheet::ValuesHolding(Printer(), row.stored), std::vector<std::u16string>{});
    }
  }
}

// The settings-lock password's set dialog: both boxes empty remove a set password (992, OK)
// or close without one (999, Cancel); otherwise the administrator password's rules.
TEST_F(PasswordDialogs, SettingAndRemovingTheLockPassword) {
  // The answers to the two empty-box messages work in opposite ways. With a password set, OK
  // removes it and closes with 1, and Cancel returns to the dialog; with none set, OK returns to
  // the dialog and Cancel closes it with 0.
  struct Row {
    const char* name;
    bool setBefore;
    std::u16string fresh, confirmation;
    int boxAnswer;
    INT_PTR result;
    std::vector<uint16_t> messages;
    bool open, setAfter;
  } rows[] = {
      {"set", false, u"lock1", u"lock1", IDOK, 1, {}, false, true},
      {"replace", true, u"lock2", u"lock2", IDOK, 1, {}, false, true},
      {"both empty with one set, OK removes", true, u"", u"", IDOK, 1, {CIDTrkPsdSetDlg::kRemoveString}, false, false},
      {"both empty with one set, Cancel keeps", true, u"", u"", IDCANCEL, 0, {CIDTrkPsdSetDlg::kRemoveString}, true,
       true},
      {"both empty with none, OK returns", false, u"", u"", IDOK, 0, {CIDTrkPsdSetDlg::kNoneString}, true, false},
      {"both empty with none, Cancel closes", false, u"", u"", IDCANCEL, 0, {CIDTrkPsdSetDlg::kNoneString}, false,
       false},
      {"three bytes", false, u"abc", u"abc", IDOK, 0, {Set::kLengthString}, true, false},
      {"two five-byte texts", false, u"abcde", u"abcdf", IDOK, 0, {Set::kDifferString}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearPasswords();
    // lock0 is none of the texts typed in the rows, so a replaced password can be told from the
    // one before.
    if (row.setBefore) {
      ASSERT_TRUE(lockpassword::Store(&store, "lock0"));
    }
    CIDTrkPsdSetDlg dialog;
    std::vector<std::u16string> messages;
    bool open = false;
    std::u16string left;
    EXPECT_EQ(RunSet(dialog, row.fresh, row.confirmation, row.boxAnswer, &messages, &open, &left), row.result);
    std::vector<std::u16string> expected;
    for (uint16_t id : row.messages) expected.push_back(Text(id));
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(open, row.open);
    EXPECT_EQ(lockpassword::IsSet(&store), row.setAfter);
    // Cancelling the removal also leaves a password set, but nothing was typed there to check, so
    // that row rests on IsSet alone.
    if (row.setAfter && !row.fresh.empty()) {
      EXPECT_TRUE(lockpassword::Check(&store, platform::Utf16ToUtf8(row.fresh)));
    }
    EXPECT_EQ(adminsheet::ValuesHolding(Printer(), "lock1"), std::vector<std::u16string>{});
  }
}

// The lock prompt: on the main tabs' pages it hands the text back; on any other page (the
// Device tab's) it checks the text itself, the right one removing the password, a wrong one
// showing 3424 and removing nothing; Cancel does nothing.
TEST_F(PasswordDialogs, TheLockPromptHandsBackOrRemoves) {
  // The page's title number decides the path: 5999 and 6000 hand the text back unchecked, 15 and
  // 9999 make the prompt check it. That is why "wrong" on page 5999 brings no message, while an
  // empty text on 9999 does.
  struct Row {
    const char* name;
    int pageTitle;
    std::u16string typed;
    bool ok;
    std::string entered;
    bool message, setAfter;
  } rows[] = {
      {"a tab's page hands the text back", 6000, u"lock0", true, "lock0", false, true},
      {"a tab's page, a wrong text is handed back too", 5999, u"wrong", true, "wrong", false, true},
      {"the Device tab: the right text removes", 15, u"lock0", true, "", false, false},
      {"the Device tab: a wrong text", 15, u"lock9", true, "", true, true},
      {"the Device tab: nothing typed", 9999, u"", true, "", true, true},
      {"the Device tab: Cancel", 15, u"lock0", false, "", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearPasswords();
    ASSERT_TRUE(lockpassword::Store(&store, "lock0"));
    // The prompt learns the active page from the owner, so the number must be in place before
    // DoModal.
    owner.activePageTitleId = row.pageTitle;
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    CIDTrkPsdConfDlg prompt;
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome r = sheetdriver::RunDialog(
        [&] { answer = prompt.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          d.Type(CIDTrkPsdConfDlg::kPasswordEdit, row.typed);
          row.ok ? d.Ok() : d.Cancel();
        });
    EXPECT_EQ(r.failures, "");
    // The answer tells OK from Cancel and nothing more: lock9 on the Device tab is refused with a
    // message, yet the result is 1. Whether the password was removed shows only in IsSet.
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    // Filled only on the pages that hand the text back; where the prompt does the check itself, it
    // stays empty even for the right text.
    EXPECT_EQ(prompt.Entered(), row.entered);
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), row.message ? 1u : 0u);
    if (row.message) {
      EXPECT_EQ(boxes[0].text, Text(CIDTrkPsdConfDlg::kWrongString));
      EXPECT_EQ(boxes[0].caption, Text(CIDTrkPsdConfDlg::kTitleString));
    }
    EXPECT_EQ(lockpassword::IsSet(&store), row.setAfter);
    prompt.Clear();
  }
}

// The set dialogs and the lock prompt as the administrator sees them, in English and Hebrew.
TEST_F(PasswordDialogs, Pictures) {
  enum Which { kAdminSet, kLockSet, kLockPrompt };
  struct Row {
    uint16_t language;
    Which which;
    const char* reference;
  } rows[] = {{0x0409, kAdminSet, "admin_password_set.png"},
              {0x040D, kAdminSet, "admin_password_set_hebrew.png"},
              {0x0409, kLockSet, "lock_password_set.png"},
              {0x040D, kLockSet, "lock_password_set_hebrew.png"},
              {0x0409, kLockPrompt, "lock_password_prompt.png"},
              {0x040D, kLockPrompt, "lock_password_prompt_hebrew.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    // A printer data of the language, as the sheet of a user of that language makes it.
    platform::SetUserLangId(row.language);
    // Made anew for each row, so that its strings are loaded in that row's language.
    DialogPrinterData local;
    local.uiLanguage = row.language;
    ASSERT_TRUE(local.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    WCHAR first[8] = {};
    local.LoadString(kBlackString, first, 8, nullptr, false);
    collection.SetPrinterData(&local);
    CPsdSetDlg admin;
    CIDTrkPsdSetDlg lock;
    CIDTrkPsdConfDlg prompt;
    // The three dialogs are of different classes, so each branch is cast to the common base to
    // give the conditional one type. Only the chosen dialog is run.
    COptionDlg& dialog = row.which == kLockPrompt ? static_cast<COptionDlg&>(prompt)
                         : row.which == kLockSet  ? static_cast<COptionDlg&>(lock)
                                                  : static_cast<COptionDlg&>(admin);
    std::string difference;
    const sheetdriver::DialogOutcome r = sheetdriver::RunDialog(
        [&] { dialog.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          difference = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR "/") + row.reference);
          d.Cancel();
        });
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(difference, "");
    // local ends with this pass of the loop, so the collection goes back to the fixture's store
    // before it would be left pointing at a destroyed object.
    collection.SetPrinterData(&store);
  }
  // The user language is set outside the fixture's objects and would outlast the loop, so English
  // is put back for what runs next.
  platform::SetUserLangId(0x0409);
}

}  // namespace
