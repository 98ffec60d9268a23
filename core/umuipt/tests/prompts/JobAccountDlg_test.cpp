// The job-accounting and user-login dialog driven as a user would: a typed code, a code
// picked from the administrator's list, a login checked against the user-ID list, a new login
// registered, Cancel; each form compared with its reference picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "JobAccountDlg.h"
#include "PromptMachine.h"
#include "PromptRecordsLayout.h"
#include "UserIDList.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/help.h"
#include "zotest.h"

namespace {

// The controls the tests type into and select from. The right-to-left test pairs the fields with
// their labels: 1001 with the code, 1006 with the ID and 1007 with the password.
constexpr int kCodeEdit = 1003;
constexpr int kIdEdit = 1008;
constexpr int kPasswordEdit = 1009;
constexpr int kList = 1910;

// Each test writes the setup record first, runs a dialog over the same printer data, and then
// reads the result back from that record or from the stored values. The setup pointer comes from
// the printer data member and is not released here.
class JobAccountDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    promptmachine::Make();
    ASSERT_TRUE(data_.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    setup_ = data_.GetSetupData();
    ASSERT_NE(setup_, nullptr);
    // Run hands this module to every dialog, so it stays loaded until TearDown.
    module_ = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.dll");
    ASSERT_NE(module_, nullptr);
    platform::ClearMessageBoxLog();
    // Every message box is answered with OK at once, so a refusal does not stall the test; its
    // text is still found through Boxes.
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    // The registration test expects this name in the entry that the dialog adds.
    platform::SetCurrentUser(u"tester", true);
  }
  // Takes back the responder and any dialog steps left over, so the next test does not inherit
  // them. The module is null when an assertion ended SetUp before the library was loaded.
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    platform::ClearDialogSteps();
    if (module_) FreeLibrary(module_);
  }
  // Accounting is switched on in either case. The typed bit is set or cleared explicitly and the
  // other interface flags are kept, so the outcome does not depend on what the record held before.
  void Accounting(bool typed, bool list) {
    uint32_t flags = ReadField(setup_, SetupField::UiFlags) | SetupUiFlag::JobAccounting;
    flags = typed ? flags | SetupUiFlag::AccountCodeTyped : flags & ~static_cast<uint32_t>(SetupUiFlag::AccountCodeTyped);
    WriteField(setup_, SetupField::UiFlags, flags);
    WriteField(setup_, SetupField::AccountCheckList, list ? 1 : 0);
  }
  // With the list check on, ask 1 gives the prompt that compares a login with the stored list, and
  // ask 0 gives the form that registers a new one.
  void Login(uint8_t check, uint8_t ask) {
    WriteField(setup_, SetupField::LoginOn, 1);
    WriteField(setup_, SetupField::LoginCheckList, check);
    WriteField(setup_, SetupField::LoginAsk, ask);
  }
  // Message boxes shown since the test began, by their texts.
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : platform::MessageBoxLog()) texts.push_back(box.text);
    return texts;
  }
  static std::string Code(const SetupData* setup) { return FieldText(setup, SetupField::AccountCode); }
  // A template because the two builds of the dialog are separate types that go through the same
  // runner.
  template <class Dialog>
  INT_PTR Run(Dialog& dialog, const std::function<void(sheetdriver::Driver&)>& user) {
    return promptmachine::RunDialog(dialog, module_, &data_, user);
  }

  CPrinterData data_;
  SetupData* setup_ = nullptr;
  HMODULE module_ = nullptr;
  promptmachine::LibraryCache cache_;
};

TEST_F(JobAccountDlgTest, ATypedCodeOfFourOrSevenDigitsIsTakenAndRemembered) {
  Accounting(true, false);
  std::string shot;
  CJobAccountDlg dialog;
  EXPECT_EQ(Run(dialog,
                [&](sheetdriver::Driver& d) {
                  d.Type(kCodeEdit, u"12345");
                  // The window exists only while this callback runs, so the picture is taken here
                  // and the result is kept for a check afterwards; an empty string means that it
                  // matches.
                  shot = zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/account-code.png");
                  d.Ok();                         // five digits: refused
                  d.Paste(kCodeEdit, u"12a4");  // a pasted letter empties the field
                  d.Ok();
                  // Clears the field first, so that the typed digits are the whole code.
                  d.Paste(kCodeEdit, u"");
                  d.Type(kCodeEdit, u"1234");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(shot, "");
  // Two refusals, one for the five digits and one for the field that the pasted letter emptied;
  // the dialog stays open after both, and the third OK closes it.
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"Enter a management code of 4 or 7 digits.",
                                                  u"Enter a management code of 4 or 7 digits."}));
  EXPECT_EQ(Code(setup_), "1234");
  char client[16] = {};
  // Goes in as the capacity of the buffer and comes back as the length of the value. The value is
  // expected to fill 16 bytes, although "1234" and its terminator need only 5.
  uint32_t size = sizeof client;
  ASSERT_TRUE(data_.GetUserValue("QvJobAccountClient", client, &size));
  EXPECT_EQ(size, 16u);
  EXPECT_STREQ(client, "1234");
}

// With user login off the code prompt leaves no login for the job: the user's own login of the
// client settings (its ID and password values) stays as it was.
TEST_F(JobAccountDlgTest, WithLoginOffTheUsersOwnLoginStays) {
  Accounting(true, false);
  WriteField(setup_, SetupField::LoginOn, 0);
  // The lengths include the terminator: 5 + 1 bytes for "clerk" and 6 + 1 for "sealed".
  ASSERT_TRUE(data_.SetUserValue("QvUserLoginIDClient", "clerk", REG_BINARY, 6));
  ASSERT_TRUE(data_.SetUserValue("QvUserLoginPassClient", "sealed", REG_BINARY, 7));
  CJobAccountDlg first;
  CJobAccountDlg2 second;
  // Both builds run over the same stored values, which are written only once, so the second pass
  // also relies on the first having left them alone.
  for (bool secondBuild : {false, true}) {
    SCOPED_TRACE(secondBuild ? "the second build" : "the first build");
    const auto user = [&](sheetdriver::Driver& d) {
      d.Type(kCodeEdit, u"1234");
      d.Ok();
    };
    EXPECT_EQ(secondBuild ? Run(second, user) : Run(first, user), IDOK);
    for (const auto& [name, text] : {std::pair{"QvUserLoginIDClient", "clerk"}, std::pair{"QvUserLoginPassClient", "sealed"}}) {
      char value[32] = {};
      // Set anew for each value, because the call before may have replaced it with a stored
      // length.
      uint32_t size = sizeof value;
      ASSERT_TRUE(data_.GetUserValue(name, value, &size)) << name;
      EXPECT_STREQ(value, text) << name;
    }
  }
}

TEST_F(JobAccountDlgTest, TheSecondBuildTakesOneToEightDigits) {
  Accounting(true, false);
  CJobAccountDlg2 dialog;
  EXPECT_EQ(Run(dialog,
                [](sheetdriver::Driver& d) {
                  // The empty field is refused with this build's own message; the eight digits
                  // typed next are the longest code it takes.
                  d.Ok();  // empty
                  d.Type(kCodeEdit, u"12345678");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"Enter a management code of 1 to 8 digits."}));
  // Compares the first eight characters only; whatever the field's text holds after them is not
  // checked.
  EXPECT_EQ(Code(setup_).substr(0, 8), "12345678");
}

TEST_F(JobAccountDlgTest, ACodePickedFromTheListEnablesOk) {
  Accounting(false, true);
  // The count is stored apart from the records and has to agree with the three entries built
  // below.
  const uint32_t count = 3;
  promptmachine::SetPrinterBytes("JwManageListCount", REG_DWORD, &count, sizeof count);
  // Zero-filled, so each text copied in is terminated and the bytes not written stay zero. Entry i
  // starts at i times the entry size, with code and description at their own offsets inside it.
  std::vector<uint8_t> records(3 * managecoderec::kEntrySize, 0);
  const char* codes[] = {"1111", "2222", "3333"};
  const char* names[] = {"Sales", "Research", "Printing room"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(reinterpret_cast<char*>(records.data() + i * managecoderec::kEntrySize + managecoderec::Code), codes[i]);
    std::strcpy(reinterpret_cast<char*>(records.data() + i * managecoderec::kEntrySize + managecoderec::Description),
                names[i]);
  }
  promptmachine::SetPrinterBytes("JwManageListA", REG_BINARY, records);
  // Both start as the opposite of what is expected, so the test fails if the callback never runs.
  bool okBefore = true, okAfter = false;
  std::string shot;
  CJobAccountDlg dialog;
  EXPECT_EQ(Run(dialog,
                [&](sheetdriver::Driver& d) {
                  okBefore = d.Enabled(IDOK);
                  // Rows count from zero, so row 1 is the entry "2222" that the setup record must
                  // hold at the end.
                  d.Select(kList, 1);  // a click on the second row
                  okAfter = d.Enabled(IDOK);
                  shot = zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/account-list.png");
                  d.Ok();
                }),
            IDOK);
  EXPECT_FALSE(okBefore);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(shot, "");
  EXPECT_EQ(Code(setup_), "2222");
}

TEST_F(JobAccountDlgTest, ALoginIsCheckedAgainstTheUserIdListAndCancelLeavesItEmpty) {
  Login(1, 1);
  CUserIDList list;
  // The list has to be saved before the dialog runs, since the dialog is given the printer data
  // and not this object.
  ASSERT_TRUE(list.Append("4711", "0042", "tester"));
  ASSERT_TRUE(list.Save(&data_, nullptr));
  std::string shot;
  CJobAccountDlg dialog;
  EXPECT_EQ(Run(dialog,
                [&](sheetdriver::Driver& d) {
                  d.Type(kIdEdit, u"47a11");  // the letter does not appear
                  d.Type(kPasswordEdit, u"0041");
                  shot = zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/account-login.png");
                  // The password differs from the stored "0042" in its last digit. The dialog
                  // reports it and stays open, with the ID still in its field, so only the
                  // password is entered again.
                  d.Ok();  // wrong password
                  d.Paste(kPasswordEdit, u"0042");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(shot, "");
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"The password is not correct."}));
  EXPECT_STREQ(FieldText(setup_, SetupField::LoginNameShort), "4711");
  EXPECT_STREQ(FieldText(setup_, SetupField::LoginPasswordShort), "0042");

  // The setup record still holds 4711 and 0042 from the run before. That is what gives the empty
  // fields after Cancel a meaning: the old login must not remain for the job.
  CJobAccountDlg again;
  EXPECT_EQ(Run(again,
                [](sheetdriver::Driver& d) {
                  d.Type(kIdEdit, u"4711");
                  d.Cancel();
                }),
            IDCANCEL);
  EXPECT_STREQ(FieldText(setup_, SetupField::LoginNameShort), "");
  EXPECT_STREQ(FieldText(setup_, SetupField::LoginPasswordShort), "");
}

TEST_F(JobAccountDlgTest, TheRegistrationModeAddsANewLoginWithTheWindowsUser) {
  Login(1, 0);
  CUserIDList list;
  ASSERT_TRUE(list.Append("1000", "1", "someone"));
  ASSERT_TRUE(list.Save(&data_, nullptr));
  CJobAccountDlg dialog;
  EXPECT_EQ(Run(dialog,
                [](sheetdriver::Driver& d) {
                  d.Type(kIdEdit, u"1000");
                  d.Type(kPasswordEdit, u"77");
                  // 1000 is in the list already, so nothing is added and the dialog stays open.
                  // The password 77 remains in its field and is stored with the ID 2000 on the
                  // second OK.
                  d.Ok();  // already registered
                  d.Paste(kIdEdit, u"2000");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"This user login ID is already registered."}));
  // A fresh object loaded from the printer data shows what was really saved; the list above still
  // holds only its own entry.
  CUserIDList stored;
  ASSERT_TRUE(stored.Load(&data_));
  ASSERT_EQ(stored.Count(), 2);
  // The new login comes after the existing one, so it is at index 1.
  EXPECT_STREQ(stored.At(1)->loginName, "2000");
  EXPECT_STREQ(stored.At(1)->password, "77");
  EXPECT_STREQ(stored.At(1)->windowsUser, "tester");
}

// Help (F1) opens the family's English topic file when the language's own file is missing:
// "VZGOEN29.CHM" for the "RUVE" family, "VZGKEN29.CHM" for "DIVA", the choice the sheets make.
TEST_F(JobAccountDlgTest, HelpFallsBackToTheEnglishFileOfTheModelsFamily) {
  Accounting(true, false);
  ModelRecord* model = data_.GetModelInfo();
  ASSERT_NE(model, nullptr);
  // The original flags are the base for both cases and are written back at the end, so only the
  // family bit differs between the runs.
  const uint32_t flags = ReadField(model, modelrec::Model::FlagsA);
  struct Case {
    bool ruve;
    const char16_t* file;
  } cases[] = {{true, u"\\VZGOEN29.CHM"}, {false, u"\\VZGKEN29.CHM"}};
  for (const Case& c : cases) {
    const uint32_t bit = modelrec::ModelBit::HelpFamilyRuve.mask;
    WriteField(model, modelrec::Model::FlagsA, c.ruve ? flags | bit : flags & ~bit);
    // Emptied for each case, so that exactly one entry belongs to this dialog.
    platform::ClearHelpCallLog();
    CJobAccountDlg dialog;
    EXPECT_EQ(Run(dialog,
                  [](sheetdriver::Driver& d) {
                    d.Press(sheetdriver::Key::F1);
                    d.Cancel();
                  }),
              IDCANCEL);
    const auto log = platform::HelpCallLog();
    ASSERT_EQ(log.size(), 1u) << c.ruve;
    EXPECT_EQ(log[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
    const std::u16string file = log[0].file;
    // The expected ending is 13 characters long with its backslash, so a longer name proves that a
    // folder stands before it.
    EXPECT_TRUE(file.size() > 13 && file.ends_with(c.file)) << c.ruve << ": " << std::string(file.begin(), file.end());
    // For this command the data is a pointer to the topic's name; a null one is compared as an
    // empty text and fails without being read.
    const auto* topic = reinterpret_cast<const char16_t*>(log[0].data);
    EXPECT_EQ(std::u16string(topic ? topic : u""), u"74427.html") << "login off: the code topic";
  }
  WriteField(model, modelrec::Model::FlagsA, flags);
}

// A Japanese dialog gives its password field a font of its own, 8 points on the screen; other
// languages keep the template's font on it.
TEST_F(JobAccountDlgTest, AJapaneseDialogGivesThePasswordFieldItsOwnFont) {
  struct Case {
    LANGID language;
    bool own;
  } cases[] = {{0x411, true}, {0x409, false}};
  for (const Case& c : cases) {
    // Set before the printer data and the dialog are made, so that both come up in this language.
    // The fixture's own data was initialized earlier, in SetUp, and is therefore not used here.
    platform::SetUserLangId(c.language);
    CPrinterData data;
    ASSERT_TRUE(data.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteField(data.GetSetupData(), SetupField::LoginOn, 1);
    WriteField(data.GetSetupData(), SetupField::LoginCheckList, 1);
    WriteField(data.GetSetupData(), SetupField::LoginAsk, 1);
    // Zeroed, so a control that reports no font leaves an empty face name and a height of 0.
    LOGFONTW password{}, id{};
    int pixelsPerInch = 0;
    CJobAccountDlg dialog;
    EXPECT_EQ(promptmachine::RunDialog(dialog, module_, &data,
                  [&](sheetdriver::Driver& d) {
                    HFONT own = reinterpret_cast<HFONT>(SendMessageW(d.Control(kPasswordEdit), WM_GETFONT, 0, 0));
                    HFONT other = reinterpret_cast<HFONT>(SendMessageW(d.Control(kIdEdit), WM_GETFONT, 0, 0));
                    // The font's description is copied while the dialog is open, so the checks
                    // below do not depend on the handle outliving it.
                    if (own) GetObjectW(own, sizeof password, &password);
                    if (other) GetObjectW(other, sizeof id, &id);
                    HDC screen = GetDC(nullptr);
                    pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
                    ReleaseDC(nullptr, screen);
                    d.Cancel();
                  }),
              IDCANCEL);
    platform::SetUserLangId(0);
    const std::u16string face = reinterpret_cast<const char16_t*>(password.lfFaceName);
    // The ID field serves as the measure of the template's font: without a font of its own the
    // password field must agree with it in face and height.
    if (!c.own) {
      EXPECT_EQ(face, std::u16string(reinterpret_cast<const char16_t*>(id.lfFaceName))) << std::hex << c.language;
      EXPECT_EQ(password.lfHeight, id.lfHeight) << std::hex << c.language;
      continue;
    }
    EXPECT_EQ(face, data.IsVistaOrLater() ? u"Segoe UI" : u"Microsoft Sans Serif");
    // A negative height asks for the character height without the internal leading. The division
    // drops the fraction: at 96 pixels per inch, 8 * 96 / 72 gives 10, so the height is -10.
    EXPECT_EQ(password.lfHeight, -(8 * pixelsPerInch / 72));
    EXPECT_EQ(password.lfWeight, FW_NORMAL);
    EXPECT_EQ(password.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(password.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(password.lfClipPrecision, CLIP_EMBEDDED);
    EXPECT_EQ(password.lfQuality, PROOF_QUALITY);
  }
}

// The right-to-left prompt form (Arabic, Hebrew, Farsi) is the left-to-right one mirrored:
// every label at the right beside its field, inside the dialog, right-aligned, and Cancel left
// of OK, in the code row and in the login rows that take its place.
TEST_F(JobAccountDlgTest, TheRightToLeftFormPutsEachLabelBesideItsField) {
  struct Case {
    bool login;
    const char* picture;
    std::vector<std::pair<int, int>> rows;  // label, field
  } cases[] = {{false, "/account-code-rtl.png", {{1001, kCodeEdit}}},
               {true, "/account-login-rtl.png", {{1006, kIdEdit}, {1007, kPasswordEdit}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    platform::SetUserLangId(0x401);
    CPrinterData data;
    ASSERT_TRUE(data.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    SetupData* setup = data.GetSetupData();
    // The code prompt is switched on in both cases; with login on as well, the login rows are
    // expected in its place.
    WriteField(setup, SetupField::UiFlags,
               ReadField(setup, SetupField::UiFlags) | SetupUiFlag::JobAccounting | SetupUiFlag::AccountCodeTyped);
    WriteField(setup, SetupField::LoginOn, c.login ? 1 : 0);
    WriteField(setup, SetupField::LoginAsk, c.login ? 1 : 0);
    std::string shot;
    CJobAccountDlg dialog;
    EXPECT_EQ(promptmachine::RunDialog(dialog, module_, &data,
                                       [&](sheetdriver::Driver& d) {
                                         RECT client{};
                                         GetClientRect(d.Window(), &client);
                                         // Window rectangles come in screen coordinates. Mapping
                                         // both corners into the dialog lets them be compared with
                                         // each other and with its client area.
                                         auto place = [&d](int id) {
                                           RECT r{};
                                           GetWindowRect(d.Control(id), &r);
                                           MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&r), 2);
                                           return r;
                                         };
                                         for (const auto& [labelId, fieldId] : c.rows) {
                                           const RECT label = place(labelId), field = place(fieldId);
                                           // The label may touch its field but not overlap it: its
                                           // left edge lies at or beyond the field's right edge.
                                           EXPECT_GE(label.left, field.right) << labelId << " right of " << fieldId;
                                           EXPECT_LE(label.right, client.right) << labelId << " inside the dialog";
                                           EXPECT_NE(GetWindowLongW(d.Control(labelId), GWL_STYLE) & SS_RIGHT, 0)
                                               << labelId;
                                         }
                                         // Compares facing edges, so the buttons must not only be
                                         // in this order but also have a gap between them.
                                         EXPECT_LT(place(IDCANCEL).right, place(IDOK).left) << "Cancel left of OK";
                                         shot = zotest::CompareWithReference(
                                             d.Window(), std::string(PROMPT_REFERENCE_DIR) + c.picture);
                                         d.Cancel();
                                       }),
              IDCANCEL);
    // Back to the default before the next case and the tests that follow, which expect English
    // texts.
    platform::SetUserLangId(0);
    EXPECT_EQ(shot, "");
  }
}

}  // namespace
