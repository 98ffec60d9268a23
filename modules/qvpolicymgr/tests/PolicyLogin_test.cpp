// Logins through the module's two login slots against the scripted client library: the
// automatic attempts (stored credentials, Windows account, silent), the login dialog driven
// as a user drives it, what a login stores, the messages of each failure, and the client
// library taken from the driver directory only.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "PolicyMachine.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "win/help.h"
#include "zotest.h"

namespace policylogin {

using namespace policytest;

constexpr int kUserBox = 201, kPasswordBox = 204, kDoNotAsk = 1008, kLogin = 1005, kExit = 1009;
constexpr int kUserLabel = 202, kPasswordLabel = 203;
constexpr char16_t kServer[] = u"policy.example";
constexpr char16_t kPort[] = u"8443";

const char kAccepting[] =
    "account alice s3cret\n"
    "value DriverAccess.PasswordToken tok-42\n"
    "value JE.FullColorPrint ON\n"
    "value DR.DuplexRestriction PV.On\n"
    "value DR.SetA3ToA4Printing PV.On\n"
    "value DR.MultiplePagePerSheetRestriction PV.4.Pages\n";

std::u16string WindowsUser() {
  WCHAR name[322] = {};
  DWORD size = 322;
  GetUserNameW(name, &size);
  return name;
}

size_t Count(const std::vector<std::string>& lines, const std::string& start) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

class PolicyLogin : public PolicyMachine {
 protected:
  // Slot 9 run as a user meets it: user acts on the dialog when one shows.
  sheetdriver::DialogOutcome LoginForJob(CApiQvPolicyMgrDlg* object, const char16_t* user, const char16_t* password,
                                         bool* loggedIn, const std::function<void(sheetdriver::Driver&)>& actions) {
    return sheetdriver::RunDialog(
        [&] { *loggedIn = object->LoginForJob(GetDesktopWindow(), kServer, kPort, user, password, kKeyPath, nullptr); },
        actions);
  }
  int32_t Policy(CApiQvPolicyMgrDlg* object, int32_t id) {
    int32_t value = -1;
    EXPECT_TRUE(object->GetPolicy(id, &value, nullptr));
    return value;
  }
};

TEST_F(PolicyLogin, TheDialogLogsInWithWhatTheUserTypes) {
  Script(kAccepting);
  CApiQvPolicyMgrDlg* object = LoginObject();
  bool loggedIn = false;
  std::u16string shownUser, caption;
  bool emptyDisables = true, typedEnables = false, openAfterRefusal = false;
  std::vector<std::string> refusal;
  const sheetdriver::DialogOutcome run = LoginForJob(object, u"", u"", &loggedIn, [&](sheetdriver::Driver& d) {
    caption = d.Title();
    shownUser = d.Text(kUserBox);
    d.Type(kUserBox, u"\b");
    emptyDisables = !d.Enabled(kLogin);
    d.Type(kUserBox, u"a");
    typedEnables = d.Enabled(kLogin);
    d.Type(kUserBox, u"alice");
    d.Type(kPasswordBox, u"wrong");
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/login-dialog.png"), "");
    d.Click(kLogin);
    refusal = TakeMessages();
    openAfterRefusal = d.Open();
    d.Type(kPasswordBox, u"s3cret");
    d.Click(kDoNotAsk);
    d.Click(kLogin);
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_TRUE(run.shown);
  EXPECT_EQ(caption, u"Policy Manager Login");
  EXPECT_EQ(shownUser, WindowsUser()) << "an empty user name shows the Windows account";
  EXPECT_TRUE(emptyDisables);
  EXPECT_TRUE(typedEnables);
  EXPECT_EQ(refusal, (std::vector<std::string>{"Login failed. The user name or password you entered is incorrect."}));
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_TRUE(loggedIn);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  const std::vector<std::string> record = TakeRecord();
  ASSERT_EQ(Count(record, "GetInstance"), 2u);
  EXPECT_EQ(record.back(), "GetValue DR.LockQuickPrintTabRestriction query") << "an absent value is only asked for its size";
  EXPECT_EQ(Count(record, "GetValue DR.MultiplePagePerSheetRestriction read"), 1u);
  EXPECT_NE(std::find(record.begin(), record.end(),
                      "GetInstance server=policy.example port=8443 user=alice password=6 bytes windows=0 option=1 tail=null,0"),
            record.end());
  // Policies of the login: full colour 1, duplex 1, A3 to A4 gives A4, four pages per sheet.
  EXPECT_EQ(Policy(object, 2), 1);
  EXPECT_EQ(Policy(object, 4), 1);
  EXPECT_EQ(Policy(object, 5), 9);
  EXPECT_EQ(Policy(object, 8), 4);
  EXPECT_EQ(Policy(object, 1), 0);
  // What a login with "Do not ask again" stores.
  EXPECT_EQ(StoredValue(u"QvVzpmIDLogin"), (std::vector<uint8_t>{'a', 0, 'l', 0, 'i', 0, 'c', 0, 'e', 0}));
  EXPECT_EQ(StoredValue(u"QvVzpmIDClient"), StoredValue(u"QvVzpmIDLogin"));
  EXPECT_EQ(Unsealed(u"QvVzpmPassLogin"), "tok-42");
  EXPECT_EQ(Unsealed(u"QvVzpmPassClient"), "s3cret");
  EXPECT_EQ(Unsealed(u"QvVzpmPassInput"), "s3cret");
  EXPECT_EQ(StoredValue(u"DoNotAskAgain"), (std::vector<uint8_t>{1, 0, 0, 0}));
  for (const char16_t* name : {u"QvVzpmPassLogin", u"QvVzpmPassClient", u"QvVzpmPassInput"}) {
    const std::vector<uint8_t> bytes = StoredValue(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("s3cret"), std::string::npos) << Narrow(name);
  }

  // The next login asks nothing: the stored credentials log in at once.
  CApiQvPolicyMgrDlg* again = LoginObject();
  bool second = false;
  const sheetdriver::DialogOutcome quiet = LoginForJob(again, u"", u"", &second, [](sheetdriver::Driver&) {});
  EXPECT_FALSE(quiet.shown);
  EXPECT_TRUE(second);
  EXPECT_EQ(Count(TakeRecord(), "GetInstance server=policy.example port=8443 user=alice password=6 bytes"), 1u);

  // A reset leaves no password of the user behind, the one typed at the last login included.
  EXPECT_EQ(again->ResetCredentials(), 0u);
  for (const char16_t* name : {u"QvVzpmIDClient", u"QvVzpmPassClient", u"QvVzpmIDLogin", u"QvVzpmPassLogin",
                               u"QvVzpmPassInput", u"DoNotAskAgain"})
    EXPECT_FALSE(HasValue(name)) << Narrow(name);
}

TEST_F(PolicyLogin, ALoginWithoutDoNotAskAgainSwitchesTheAutomaticLoginOff) {
  Script(kAccepting);
  CApiQvPolicyMgrDlg* object = LoginObject();
  const uint32_t on = 1;
  ASSERT_TRUE(object->SetVzpmSetting(13, &on));
  ASSERT_TRUE(object->SetVzpmSetting(9, u"alice"));
  ASSERT_TRUE(object->SetVzpmSetting(10, u"old-password"));
  bool loggedIn = false;
  std::u16string shownUser;
  int checked = -1;
  const sheetdriver::DialogOutcome run = LoginForJob(object, u"", u"", &loggedIn, [&](sheetdriver::Driver& d) {
    shownUser = d.Text(kUserBox);
    checked = d.Checked(kDoNotAsk);
    d.Click(kDoNotAsk);
    d.Type(kPasswordBox, u"s3cret");
    d.Click(kLogin);
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Login failed. The user name or password you entered is incorrect."})
      << "the stored password was refused before the dialog";
  EXPECT_EQ(shownUser, u"alice");
  EXPECT_EQ(checked, BST_CHECKED);
  EXPECT_TRUE(loggedIn);
  EXPECT_EQ(StoredValue(u"DoNotAskAgain"), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Unsealed(u"QvVzpmPassClient"), "old-password") << "the client credentials stay";
}

TEST_F(PolicyLogin, FailedAutomaticAttemptsShowTheirMessage) {
  struct Row {
    const char* connect;
    const char* message;
    bool dialog;
  } rows[] = {
      {"1", "Unable to connect to the server.", false},
      {"2", "Login failed. The user name or password you entered is incorrect.", true},
      {"3", "Your account has been locked. Contact your administrator.", true},
      {"4", "Error communicating with the Policy Manager server.", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.connect);
    Script(std::string("connect ") + row.connect + "\n" + kAccepting);
    CApiQvPolicyMgrDlg* object = LoginObject();
    bool loggedIn = true;
    std::u16string shownUser;
    const sheetdriver::DialogOutcome run = LoginForJob(object, u"bob", u"pw", &loggedIn, [&](sheetdriver::Driver& d) {
      shownUser = d.Text(kUserBox);
      d.Click(kExit);
    });
    EXPECT_EQ(run.shown, row.dialog);
    EXPECT_FALSE(loggedIn);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{row.message});
    const std::vector<std::string> record = TakeRecord();
    EXPECT_EQ(Count(record, "GetInstance"), 1u);
    EXPECT_EQ(Count(record, "GetValue"), 0u) << "no policy is read";
    if (row.dialog) {
      EXPECT_EQ(shownUser, u"bob");
    }
    EXPECT_FALSE(HasValue(u"DoNotAskAgain")) << "Exit stores nothing";
  }
}

// The screen columns, first and last, where a control's text is drawn in its dialog's picture
// (dark pixels); {0, -1} when none.
std::pair<LONG, LONG> InkColumns(HWND dialog, HWND control) {
  HBITMAP picture = platform::RenderWindow(dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, picture);
  RECT d{}, c{};
  GetWindowRect(dialog, &d);
  GetWindowRect(control, &c);
  std::pair<LONG, LONG> ink{0, -1};
  for (LONG x = c.left; x < c.right; ++x)
    for (LONG y = c.top; y < c.bottom; ++y) {
      const COLORREF p = GetPixel(dc, x - d.left, y - d.top);
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) >= 300) continue;
      if (ink.second < ink.first) ink.first = x;
      ink.second = x;
    }
  DeleteDC(dc);
  DeleteObject(picture);
  return ink;
}

// Inside the dialog: a Log in press that cannot reach the server ends the dialog (after its
// message); the right-to-left languages use the mirrored template, each label drawn with its
// field: above it and ending at the field's right edge, the fields at the dialog's right.
TEST_F(PolicyLogin, ALogInThatCannotReachTheServerEndsTheDialog) {
  Script("connect 2 1\n");
  CApiQvPolicyMgrDlg* object = LoginObject();
  const uint32_t arabic = 1025;
  object->SetVzpmSetting(21, &arabic);
  bool loggedIn = true, openAfter = true;
  const sheetdriver::DialogOutcome run = LoginForJob(object, u"bob", u"pw", &loggedIn, [&](sheetdriver::Driver& d) {
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/login-dialog-rtl.png"), "");
    RECT dialog{};
    GetWindowRect(d.Window(), &dialog);
    for (const auto& [label, field] : {std::pair{kUserLabel, kUserBox}, std::pair{kPasswordLabel, kPasswordBox}}) {
      SCOPED_TRACE(label);
      RECT box{};
      GetWindowRect(d.Control(field), &box);
      EXPECT_GT(box.left - dialog.left, dialog.right - box.right) << "the field stands in the right half";
      const auto [first, last] = InkColumns(d.Window(), d.Control(label));
      ASSERT_LE(first, last) << "the label is drawn";
      EXPECT_GE(first, box.left) << "the label's text starts above its field";
      EXPECT_LE(last, box.right) << "and ends within it";
      EXPECT_GE(last, box.right - 12) << "at its right edge";
    }
    d.Click(kLogin);
    openAfter = d.Open();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_TRUE(run.shown);
  EXPECT_FALSE(openAfter);
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Login failed. The user name or password you entered is incorrect.",
                                                      "Unable to connect to the server."}));
  EXPECT_FALSE(HasValue(u"DoNotAskAgain"));
}

// Missing input: no server or port ends the login at once (no dialog, no library call); an
// empty password is sent as an empty text.
TEST_F(PolicyLogin, MissingInputCallsNothingAndAnEmptyPasswordIsSent) {
  Script(kAccepting);
  for (const char16_t* server : {u"", kServer}) {
    for (const char16_t* port : {u"", kPort}) {
      if (*server && *port) continue;
      CApiQvPolicyMgrDlg* object = LoginObject();
      bool loggedIn = true;
      const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
          [&] { loggedIn = object->LoginForJob(GetDesktopWindow(), server, port, u"alice", u"s3cret", kKeyPath, nullptr); },
          [](sheetdriver::Driver& d) { d.Click(kExit); });
      EXPECT_FALSE(run.shown);
      EXPECT_FALSE(loggedIn);
      EXPECT_EQ(TakeRecord(), std::vector<std::string>{});
      EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    }
  }
  Script("account alice -\n");
  CApiQvPolicyMgrDlg* object = LoginObject();
  bool loggedIn = false;
  LoginForJob(object, u"alice", u"", &loggedIn, [](sheetdriver::Driver& d) { d.Click(kExit); });
  EXPECT_TRUE(loggedIn);
  EXPECT_EQ(Count(TakeRecord(), "GetInstance server=policy.example port=8443 user=alice password=0 bytes"), 1u);
}

TEST_F(PolicyLogin, WindowsAuthenticationLogsInWithTheAccountName) {
  Script(std::string("windows-only\n") + "value DriverAccess.PasswordToken t\nvalue JE.MonoPrint ON\n");
  CApiQvPolicyMgrDlg* object = LoginObject();
  bool loggedIn = false;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { loggedIn = object->LoginWithWindowsAuth(GetDesktopWindow(), kServer, kPort, kKeyPath, nullptr); },
      [](sheetdriver::Driver& d) { d.Click(kExit); });
  EXPECT_FALSE(run.shown);
  EXPECT_TRUE(loggedIn);
  EXPECT_EQ(Policy(object, 1), 1);
  const std::string user = Narrow(WindowsUser());
  EXPECT_EQ(Count(TakeRecord(), "GetInstance server=policy.example port=8443 user=" + user + " password=0 bytes windows=1"), 1u);
  std::vector<uint8_t> expected;
  for (char16_t c : WindowsUser()) expected.insert(expected.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  EXPECT_EQ(StoredValue(u"QvVzpmIDLogin"), expected);

  // Refused: the message, then the dialog with the account name; its Log in no longer uses
  // Windows authentication.
  Script("connect 2 2\n");
  CApiQvPolicyMgrDlg* refused = LoginObject();
  std::u16string shownUser;
  const sheetdriver::DialogOutcome second = sheetdriver::RunDialog(
      [&] { loggedIn = refused->LoginWithWindowsAuth(GetDesktopWindow(), kServer, kPort, kKeyPath, nullptr); },
      [&](sheetdriver::Driver& d) {
        shownUser = d.Text(kUserBox);
        d.Click(kLogin);
        d.Click(kExit);
      });
  EXPECT_TRUE(second.shown);
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(shownUser, WindowsUser());
  const std::vector<std::string> record = TakeRecord();
  ASSERT_EQ(Count(record, "GetInstance"), 2u);
  EXPECT_NE(record[0].find("windows=1"), std::string::npos) << record[0];
  EXPECT_NE(record[1].find("windows=0"), std::string::npos) << record[1];
}

TEST_F(PolicyLogin, BrokenAnswersOfTheClientRefuseTheLoginQuietlyWhenSilent) {
  struct Row {
    const char* what;
    const char* script;
    bool loggedIn;
  } rows[] = {
      {"a policy without terminator", "unterminated JE.MonoPrint ON\n", false},
      {"a size beyond any value", "size JE.FullColorPrint 2000000000\n", false},
      {"a negative size", "size DR.DimPrintRestriction -5\n", false},
      {"a failing policy read", "fail DR.DuplexRestriction 6\n", false},
      {"a token without terminator", "unterminated DriverAccess.PasswordToken abc\n", false},
      {"a token longer than its field", nullptr, true},
      {"absent values", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Script(row.script ? std::string(row.script) : "value DriverAccess.PasswordToken " + std::string(400, 'k') + "\n");
    CApiQvPolicyMgrDlg* object = LoginObject();
    const uint8_t silent = 1;
    object->SetVzpmSetting(18, &silent);
    bool loggedIn = !row.loggedIn;
    const sheetdriver::DialogOutcome run = LoginForJob(object, u"carol", u"", &loggedIn, [](sheetdriver::Driver& d) { d.Click(kExit); });
    EXPECT_FALSE(run.shown);
    EXPECT_EQ(loggedIn, row.loggedIn);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(HasValue(u"QvVzpmIDLogin"), row.loggedIn);
    if (!row.script) {
      EXPECT_EQ(Unsealed(u"QvVzpmPassLogin"), std::string(259, 'k')) << "cut to its field";
    }
    for (int32_t id = 1; id <= 8; ++id) EXPECT_EQ(Policy(object, id), 0);
    object->ResetCredentials();
    TakeRecord();
  }
}

// A login the server accepts but that cannot be stored under the policy key (a key of the
// machine's, which a user who is no administrator cannot write) is no login.
TEST_F(PolicyLogin, ALoginThatCannotBeStoredFails) {
  Script(kAccepting);
  CApiQvPolicyMgrDlg* object = NewObject();
  const uint8_t silent = 1;
  object->SetVzpmSetting(18, &silent);
  const std::u16string user = platform::CurrentUser();
  platform::SetCurrentUser(user, false);
  bool loggedIn = true;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] {
        loggedIn = object->LoginForJob(GetDesktopWindow(), kServer, kPort, u"alice", u"s3cret",
                                       u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembria Orlo\\PolicyManager", nullptr);
      },
      [](sheetdriver::Driver& d) { d.Click(kExit); });
  platform::SetCurrentUser(user, true);
  EXPECT_FALSE(run.shown);
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(Count(TakeRecord(), "GetInstance"), 1u) << "the server was asked";
  for (int32_t id = 1; id <= 8; ++id) EXPECT_EQ(Policy(object, id), 0) << "no policy of a failed login";
}

// F1 in the dialog shows the help topic of the driver's help file when that file exists, and
// nothing without a help path or with a missing file.
TEST_F(PolicyLogin, HelpShowsItsTopicOnlyFromAnExistingHelpFile) {
  const std::string file = platform::WindowsRoot() + "/PolicyHelp.chm";
  std::ofstream(file) << "help";
  struct Row {
    const char* help;
    std::u16string shown;  // the file and topic asked of HTML Help; empty: no call
  } rows[] = {{nullptr, u""}, {"C:\\Missing.chm", u""}, {"C:\\PolicyHelp.chm", u"C:\\PolicyHelp.chm::/88847.html"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.help ? row.help : "(none)");
    CApiQvPolicyMgrDlg* object = LoginObject();
    platform::ClearHelpCallLog();
    bool loggedIn = true;
    sheetdriver::RunDialog(
        [&] { loggedIn = object->LoginForJob(GetDesktopWindow(), kServer, kPort, u"", u"", kKeyPath, row.help); },
        [](sheetdriver::Driver& d) {
          d.Press(sheetdriver::Key::F1);
          d.Click(kExit);
        });
    const std::vector<platform::HelpCallRecord> calls = platform::HelpCallLog();
    if (row.shown.empty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].api, "HtmlHelp");
      EXPECT_EQ(calls[0].file, row.shown);
      EXPECT_EQ(calls[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
    }
  }
}

TEST_F(PolicyLogin, TheClientLibraryIsTakenFromBesideTheModuleOnly) {
  // A copy of the module in a folder without the client library, with a client library on
  // the search path: the attempt does not load that one.
  const std::string folder = platform::WindowsRoot() + "/Lonely";
  std::filesystem::create_directories(folder);
  zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZPCQX64.dll", folder + "/VZPCQX64.dll");
  setenv("ZO_DLL_DIR", ZO_STANDIN_DIR, 1);
  HMODULE lonely = LoadLibraryW(u"C:\\Lonely\\VZPCQX64.dll");
  ASSERT_NE(lonely, nullptr);
  auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(lonely, "GetClass"));
  CApiQvPolicyMgrDlg* object = getClass();
  object->SetVzpmSetting(8, kKeyPath);
  bool loggedIn = true;
  const sheetdriver::DialogOutcome run = LoginForJob(object, u"dave", u"pw", &loggedIn, [](sheetdriver::Driver& d) { d.Click(kExit); });
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(TakeMessages().front(), "Cannot load a Policy Manager component.");
  EXPECT_EQ(TakeRecord(), std::vector<std::string>{}) << "no client library was called";
  delete object;
  FreeLibrary(lonely);
  unsetenv("ZO_DLL_DIR");
}

}  // namespace policylogin
