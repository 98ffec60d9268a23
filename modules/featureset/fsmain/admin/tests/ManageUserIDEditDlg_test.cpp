// The user list entry dialog opened by its own code on both sample printers and driven through
// the sheet driver: what it shows for each user-ID kind and width, the keys each kind refuses,
// the user name that follows the user ID, the user-ID check at OK with its messages, what OK
// hands back (a user name of any length up to its field) and that Cancel hands back nothing,
// its help number and its pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "admin/ManageUserIDEditDlg.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

namespace userentrytest {

using D = ManageUserIDEditDlg;
using Act = std::function<void(sheetdriver::Driver&)>;

constexpr uint16_t kEnglishUs = 0x0409, kHebrew = 0x040D;

// The caller's three buffers, as the user-login page hands them over (the user ID's as large as
// the widest user ID).
struct Buffers {
  char id[645] = {};
  char password[D::kPasswordBufferBytes] = {};
  char name[D::kUserNameBufferBytes] = {};
};

// The model's login values the dialog reads.
struct Login {
  uint16_t kind = 0;
  uint16_t width = 0;
  bool capable = true;
};

class UserEntryDialog : public BaseDialog {
 protected:
  void SetUp() override {
    BaseDialog::SetUp();
    Keep(pd.GetModelInfo());
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  void TearDown() override {
    Restore();
    platform::SetMessageBoxResponder(nullptr);
    platform::SetUserLangId(kEnglishUs);
    BaseDialog::TearDown();
  }
  void Keep(ModelRecord* record) {
    model = reinterpret_cast<uint8_t*>(record);
    ASSERT_NE(model, nullptr);
    kind = ReadField(model, modelrec::Model::LoginTextKind);
    width = ReadField(model, modelrec::Model::LoginNameLength);
    flagsE = ReadField(model, modelrec::Model::FlagsE);
  }
  void Restore() {
    if (!model) return;
    WriteField(model, modelrec::Model::LoginTextKind, kind);
    WriteField(model, modelrec::Model::LoginNameLength, width);
    WriteField(model, modelrec::Model::FlagsE, flagsE);
  }
  // The dialog runs on the other sample printer, its strings in that language.
  void OnPrinter(const char16_t* printer, uint16_t language) {
    Restore();
    platform::SetUserLangId(language);
    other = std::make_unique<DialogPrinterData>();
    ASSERT_TRUE(other->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    other->LoadString(kBlackString, text, 8, nullptr, false);
    other->uiLanguage = language;
    collection.SetPrinterData(other.get());
    Keep(other->GetModelInfo());
  }
  void Model(const Login& login) {
    WriteField(model, modelrec::Model::LoginTextKind, login.kind);
    WriteField(model, modelrec::Model::LoginNameLength, login.width);
    const uint32_t bit = modelrec::ModelBit::UserLoginSupported.mask;
    WriteField(model, modelrec::Model::FlagsE, login.capable ? (flagsE | bit) : (flagsE & ~bit));
  }
  INT_PTR Run(D::Mode mode, Buffers& buffers, const Act& user) {
    D dialog(mode, buffers.id, buffers.password, buffers.name);
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection, mode == D::kAdd ? 1 : 0); }, user);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(dialog.CallerFlag(), mode == D::kAdd ? 1 : 0);
    return answer;
  }
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) shown.push_back(box.text + u" | " + box.caption);
    return shown;
  }
  static void Fill(Buffers& b, const char* id, const char* password, const char* name) {
    std::strcpy(b.id, id);
    std::strcpy(b.password, password);
    std::strcpy(b.name, name);
  }

  std::unique_ptr<DialogPrinterData> other;
  uint8_t* model = nullptr;
  uint16_t kind = 0, width = 0;
  uint32_t flagsE = 0;
};

TEST(UserEntryRules, CharactersAndWidths) {
  struct Row {
    const char* text;
    bool kind0, kind1;
  } rows[] = {
      {"", true, true},          {"0123456789", true, true}, {"ann", false, true},   {"a b~!@", false, true},
      {"12\x7F", false, false},  {"\xE9t\xE9", false, false}, {"\t", false, true},    {"\xC3\xA9", false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(D::CheckText(r.text, 0), r.kind0) << r.text;
    EXPECT_EQ(D::CheckText(r.text, 1), r.kind1) << r.text;
    EXPECT_FALSE(D::CheckText(r.text, 2)) << "every text fails for other kinds: " << r.text;
  }
  EXPECT_EQ(D::UserIdWidth(0, 0), 16u);
  EXPECT_EQ(D::UserIdWidth(0, 1), 64u);
  EXPECT_EQ(D::UserIdWidth(0, 2), 16u);
  EXPECT_EQ(D::UserIdWidth(32, 0), 32u);
  EXPECT_EQ(D::UserIdWidth(644, 1), 644u);
}

// As the dialog opens on either sample printer, for each kind, width and mode: title, labels,
// OK's state, the boxes' texts (a stored user name whole, whatever its length) and limits, and
// the focus on the user-ID box with its text selected.
TEST_F(UserEntryDialog, WhatTheDialogShowsAsItOpens) {
  const std::string longName = "Alexandra Konstantinopoulou-Smythe";  // 34 characters
  struct Row {
    const char* what;
    Login login;
    D::Mode mode;
    std::u16string title, idLabel, nameLabel;
    size_t idLimit, passwordLimit;
  } rows[] = {
      {"kind 0, adding", {0, 0}, D::kAdd, u"Add User", u"User login ID:", u"User name:", 16, 16},
      {"kind 0, editing", {0, 0}, D::kEdit, u"Edit User", u"User login ID:", u"User name:", 16, 16},
      {"kind 1, adding", {1, 0}, D::kAdd, u"Add User Login Name", u"User login name:", u"Windows user name:", 64, 64},
      {"kind 1, editing", {1, 0}, D::kEdit, u"Edit User Login Name", u"User login name:", u"Windows user name:", 64, 64},
      {"width 32, kind 0", {0, 32}, D::kEdit, u"Edit User", u"User login ID:", u"User name:", 32, 16},
      {"width 100, kind 1", {1, 100}, D::kAdd, u"Add User Login Name", u"User login name:", u"Windows user name:", 100,
       64},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer) + ": " + row.what);
    OnPrinter(printer, kEnglishUs);
    Model(row.login);
    Buffers b;
    const bool edit = row.mode == D::kEdit;
    if (edit) Fill(b, row.login.kind ? "ann" : "1234", row.login.kind ? "secret" : "9876", longName.c_str());
    EXPECT_EQ(Run(row.mode, b, [&](sheetdriver::Driver& d) {
                EXPECT_EQ(d.Title(), row.title);
                EXPECT_EQ(d.Text(D::kUserIdLabel), row.idLabel);
                EXPECT_EQ(d.Text(D::kPasswordLabel), u"User Login Password:");
                EXPECT_EQ(d.Text(D::kUserNameLabel), row.nameLabel);
                EXPECT_EQ(d.Enabled(IDOK), edit);
                EXPECT_EQ(d.Text(D::kUserIdEdit), edit ? platform::Utf8ToUtf16(b.id) : u"");
                EXPECT_EQ(d.Text(D::kPasswordEdit), edit ? platform::Utf8ToUtf16(b.password) : u"");
                EXPECT_EQ(d.Text(D::kUserNameEdit), edit ? platform::Utf8ToUtf16(longName) : u"");
                HWND id = d.Control(D::kUserIdEdit);
                EXPECT_EQ(GetFocus(), id);
                DWORD start = 1, end = 0;
                SendMessageW(id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(end, edit ? std::strlen(b.id) : 0u);
                d.Type(D::kUserIdEdit, std::u16string(700, u'7'));
                EXPECT_EQ(d.Text(D::kUserIdEdit).size(), row.idLimit);
                d.Type(D::kPasswordEdit, std::u16string(100, u'5'));
                EXPECT_EQ(d.Text(D::kPasswordEdit).size(), row.passwordLimit);
                d.Type(D::kUserNameEdit, std::u16string(200, u'n'));
                EXPECT_EQ(d.Text(D::kUserNameEdit).size(), D::kUserNameBytes);
                d.Cancel();
              }),
              0);
  }
}

// Keys outside the kind's characters are undone as they are typed, in the user-ID and the
// password box alike, the caret where the typing was; OK follows whether a user ID is there.
TEST_F(UserEntryDialog, EachKindRefusesItsOwnCharacters) {
  struct Row {
    const char* what;
    uint16_t kind;
    int box;
    std::vector<std::u16string> keys;
    std::u16string shown;
    DWORD caret;
  } rows[] = {
      {"kind 0: a letter after digits in the user ID", 0, D::kUserIdEdit, {u"12", u"a", u"3"}, u"123", 3},
      {"kind 0: a letter in the password", 0, D::kPasswordEdit, {u"45", u"x"}, u"45", 2},
      {"kind 0: a letter first", 0, D::kUserIdEdit, {u"b"}, u"", 0},
      {"kind 1: ASCII with an at sign", 1, D::kUserIdEdit, {u"ann@example.com"}, u"ann@example.com", 15},
      {"kind 1: an accented letter", 1, D::kUserIdEdit, {u"ren", u"\u00E9"}, u"ren", 3},
      {"kind 1: an accented letter in the password", 1, D::kPasswordEdit, {u"p4ss", u"\u00FC", u"!"}, u"p4ss!", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Model({row.kind, 0});
    Buffers b;
    EXPECT_EQ(Run(D::kAdd, b, [&](sheetdriver::Driver& d) {
                for (const std::u16string& k : row.keys) d.Type(row.box, k, false);
                EXPECT_EQ(d.Text(row.box), row.shown);
                DWORD start = 0, end = 0;
                SendMessageW(d.Control(row.box), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
                EXPECT_EQ(start, row.caret);
                EXPECT_EQ(d.Enabled(IDOK), row.box == D::kUserIdEdit && !row.shown.empty());
                d.Cancel();
              }),
              0);
  }
}

// Adding with kind 1, the user name follows the user ID, however long, until it is given a text
// of its own; with kind 0 and when editing it never follows.
TEST_F(UserEntryDialog, TheUserNameFollowsTheUserIdUntilItIsTyped) {
  const std::u16string id25 = u"abcdefghijklmnopqrstuvwxy";
  Model({1, 0});
  Buffers b;
  EXPECT_EQ(Run(D::kAdd, b, [&](sheetdriver::Driver& d) {
              d.Type(D::kUserIdEdit, u"ann");
              EXPECT_EQ(d.Text(D::kUserNameEdit), u"ann");
              d.Type(D::kUserIdEdit, id25);
              EXPECT_EQ(d.Text(D::kUserNameEdit), id25) << "a user ID past 20 characters is still followed";
              d.Type(D::kUserNameEdit, u"Ann Lee");
              d.Type(D::kUserIdEdit, u"bob");
              EXPECT_EQ(d.Text(D::kUserNameEdit), u"Ann Lee");
              d.Ok();
            }),
            1);
  EXPECT_STREQ(b.id, "bob");
  EXPECT_STREQ(b.name, "Ann Lee");

  for (D::Mode mode : {D::kAdd, D::kEdit}) {
    SCOPED_TRACE(mode == D::kAdd ? "kind 0, adding" : "kind 1, editing");
    Model({mode == D::kAdd ? uint16_t{0} : uint16_t{1}, 0});
    Buffers c;
    if (mode == D::kEdit) Fill(c, "carl", "", "Carl Berg");
    EXPECT_EQ(Run(mode, c, [&](sheetdriver::Driver& d) {
                d.Type(D::kUserIdEdit, u"1234");
                EXPECT_EQ(d.Text(D::kUserNameEdit), mode == D::kAdd ? u"" : u"Carl Berg");
                d.Cancel();
              }),
              0);
  }
}

// OK checks the user ID: with the model's width by ValidateCode, its messages captioned with
// the long titles; without a width only an empty user ID is refused, captioned with the
// dialog's title. A refusal keeps the dialog open with the user ID selected and hands back
// nothing; a model without user login takes no OK at all.
TEST_F(UserEntryDialog, OkChecksTheUserId) {
  struct Row {
    const char* what;
    Login login;
    D::Mode mode;
    std::u16string id;
    std::vector<std::u16string> messages;  // none: accepted
  } rows[] = {
      {"kind 0, digits", {0, 0}, D::kAdd, u"1234", {}},
      {"kind 1, a name", {1, 0}, D::kEdit, u"ann.lee", {}},
      {"kind 0, empty", {0, 0}, D::kAdd, u"", {u"Enter a user login ID of 1 to 16 digits. | Add User"}},
      {"kind 1, empty", {1, 0}, D::kEdit, u"",
       {u"Enter a user login name of 1 to 64 characters. | Edit User Login Name"}},
      {"width 64, a name at a domain", {1, 64}, D::kAdd, u"ann@example.com", {}},
      {"width 64, at sign first", {1, 64}, D::kAdd, u"@example.com",
       {u"The @ of the user login name is misplaced. | Add User Login Name"}},
      {"width 64, at sign last", {1, 64}, D::kEdit, u"ann@",
       {u"The @ of the user login name is misplaced. | Edit User Login Name"}},
      {"width 64, two at signs", {1, 64}, D::kAdd, u"a@b@c",
       {u"The @ of the user login name is misplaced. | Add User Login Name"}},
      {"width 64, a full stop before the at sign", {1, 64}, D::kAdd, u"ann.@example.com",
       {u"The @ of the user login name is misplaced. | Add User Login Name"}},
      {"width 32, kind 0, 17 digits", {0, 32}, D::kAdd, u"12345678901234567",
       {u"Enter a user login ID of 1 to 16 digits. | Add User Login Name"}},
      {"width 100, kind 1, 65 characters before the at sign", {1, 100}, D::kEdit, std::u16string(65, u'a') + u"@x",
       {u"Enter a user login name of 1 to 64 characters. | Edit User Login Name"}},
      {"width 32, empty", {1, 32}, D::kAdd, u"",
       {u"The user login name is empty or too long. | Add User Login Name"}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer) + ": " + row.what);
    OnPrinter(printer, kEnglishUs);
    Model(row.login);
    platform::ClearMessageBoxLog();
    Buffers b;
    if (row.mode == D::kEdit) Fill(b, "9", "", "Someone");
    const Buffers before = b;
    const bool refused = !row.messages.empty();
    const INT_PTR answer = Run(row.mode, b, [&](sheetdriver::Driver& d) {
      d.Type(D::kUserIdEdit, row.id.empty() ? u"\b" : row.id);
      d.Type(D::kPasswordEdit, u"0000");
      if (row.id.empty()) {
        // OK is disabled while the user ID is empty; Enter still sends the dialog its OK.
        EXPECT_FALSE(d.Enabled(IDOK));
        SendMessageW(d.Window(), WM_COMMAND, IDOK, 0);
      } else {
        d.Ok();
      }
      EXPECT_EQ(Messages(), row.messages);
      EXPECT_EQ(d.Open(), refused);
      if (!refused) return;
      HWND id = d.Control(D::kUserIdEdit);
      EXPECT_EQ(GetFocus(), id);
      DWORD start = 1, end = 0;
      SendMessageW(id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, row.id.size());
      d.Cancel();
    });
    EXPECT_EQ(answer, refused ? 0 : 1);
    if (refused) {
      EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
      continue;
    }
    EXPECT_EQ(std::string(b.id), platform::Utf16ToUtf8(row.id));
    EXPECT_STREQ(b.password, "0000");
  }

  SCOPED_TRACE("a model without user login");
  Model({0, 0, false});
  Buffers b;
  EXPECT_EQ(Run(D::kAdd, b, [&](sheetdriver::Driver& d) {
              d.Type(D::kUserIdEdit, u"1234");
              d.Ok();
              EXPECT_TRUE(d.Open());
              d.Cancel();
            }),
            0);
  EXPECT_STREQ(b.id, "");
}

// What OK hands back: the three texts as typed, each zero-terminated with the rest of its buffer
// zero; a user name longer than 20 characters whole, and one in Hebrew in the dialog's code page.
TEST_F(UserEntryDialog, OkHandsBackTheWholeEntry) {
  const std::u16string hebrewName = u"\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF";
  struct Row {
    const char* what;
    uint16_t language;
    std::u16string name;
    std::string stored;
  } rows[] = {
      {"a long name", kEnglishUs, u"Alexandra Konstantinopoulou-Smythe", "Alexandra Konstantinopoulou-Smythe"},
      {"a name of 128 characters", kEnglishUs, std::u16string(128, u'w'), std::string(128, 'w')},
      {"a Hebrew name", kHebrew, hebrewName, "\xE3\xF0\xE4 \xEB\xE4\xEF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OnPrinter(testmachine::kMono, row.language);
    Model({1, 0});
    Buffers b;
    Fill(b, "old-id-that-is-long", "old-password", "Old Name That Is Longer Than The New One By Far");
    EXPECT_EQ(Run(D::kEdit, b, [&](sheetdriver::Driver& d) {
                d.Type(D::kUserIdEdit, u"ann");
                d.Type(D::kPasswordEdit, u"s3cret");
                d.Type(D::kUserNameEdit, row.name);
                d.Ok();
              }),
              1);
    EXPECT_STREQ(b.id, "ann");
    EXPECT_STREQ(b.password, "s3cret");
    EXPECT_EQ(std::string(b.name), row.stored);
    for (size_t i = 3; i < 65; ++i) EXPECT_EQ(b.id[i], 0) << "user ID byte " << i;
    for (size_t i = 6; i < sizeof b.password; ++i) EXPECT_EQ(b.password[i], 0) << "password byte " << i;
    for (size_t i = row.stored.size(); i < sizeof b.name; ++i) EXPECT_EQ(b.name[i], 0) << "user name byte " << i;
  }
}

// Cancel and the close box hand back nothing, after any typing.
TEST_F(UserEntryDialog, CancelHandsBackNothing) {
  Model({1, 0});
  for (bool closeBox : {false, true}) {
    Buffers b;
    Fill(b, "ann", "secret", "Ann Lee");
    const Buffers before = b;
    EXPECT_EQ(Run(D::kEdit, b, [&](sheetdriver::Driver& d) {
                d.Type(D::kUserIdEdit, u"bob");
                d.Type(D::kPasswordEdit, u"other");
                d.Type(D::kUserNameEdit, u"Bob Jones");
                if (closeBox)
                  d.Close();
                else
                  d.Cancel();
              }),
              0);
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
  }
}

// A stored entry whose texts break the kind's rule (an older list, a model of another kind)
// opens without looping, its boxes emptied by the rule; the administrator types a new entry.
TEST_F(UserEntryDialog, AStoredEntryBreakingTheRuleOpensEmptied) {
  Model({0, 0});
  Buffers b;
  Fill(b, "ann", "pw", "Ann");
  EXPECT_EQ(Run(D::kEdit, b, [&](sheetdriver::Driver& d) {
              EXPECT_EQ(d.Text(D::kUserIdEdit), u"");
              EXPECT_EQ(d.Text(D::kPasswordEdit), u"");
              EXPECT_EQ(d.Text(D::kUserNameEdit), u"Ann");
              EXPECT_FALSE(d.Enabled(IDOK));
              d.Type(D::kUserIdEdit, u"42");
              d.Ok();
            }),
            1);
  EXPECT_STREQ(b.id, "42");
  EXPECT_STREQ(b.password, "");
  EXPECT_STREQ(b.name, "Ann");
}

// The resource module's re-layout, F1 on a control and a right click get the dialog's number.
TEST_F(UserEntryDialog, HelpAndReLayoutTakeTheDialogsNumber) {
  Buffers b;
  HWND window = nullptr, id = nullptr;
  EXPECT_EQ(Run(D::kAdd, b, [&](sheetdriver::Driver& d) {
              window = d.Window();
              id = d.Control(D::kUserIdEdit);
              d.Press(sheetdriver::Key::F1);
              d.RightClick(D::kUserIdEdit);
              d.Cancel();
            }),
            0);
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{
                              "ReLayOutDlg_Controls window " + Hex(window) + " dialog 1068 with collection",
                              "CallBigHelp item " + Hex(id) + " context 1068 control 1508 with collection",
                              "CallSmallHelp window " + Hex(id) + " help 1068 with collection",
                          }));
}

// The dialog as the administrator sees it: editing a kind-1 entry in English on the monochrome
// printer, and adding one in Hebrew (the mirrored template) on the colour printer.
TEST_F(UserEntryDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    D::Mode mode;
    std::u16string name;
    const char* picture;
  } rows[] = {
      {testmachine::kMono, kEnglishUs, D::kEdit, u"Ann Lee", "user-entry.png"},
      {testmachine::kColour, kHebrew, D::kAdd, u"\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF", "user-entry-rtl.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    OnPrinter(row.printer, row.language);
    Model({1, 0});
    Buffers b;
    if (row.mode == D::kEdit) Fill(b, "ann.lee", "secret", "Ann Lee");
    bool mirrored = false;
    EXPECT_EQ(Run(row.mode, b, [&](sheetdriver::Driver& d) {
                if (row.mode == D::kAdd) {
                  d.Type(D::kUserIdEdit, u"dana");
                  d.Type(D::kPasswordEdit, u"secret");
                  d.Type(D::kUserNameEdit, row.name);
                }
                mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
                EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
                d.Cancel();
              }),
              0);
    EXPECT_EQ(mirrored, row.language == kHebrew);
  }
}

}  // namespace userentrytest
