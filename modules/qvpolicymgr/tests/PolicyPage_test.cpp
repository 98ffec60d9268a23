// The settings page inside a caller's dialog, driven as a user drives it: the enabling rules,
// the filters of the user-name, password and port boxes, Apply's validation with its
// messages, and the locked page's Reset. Pictures of both forms are kept under reference/.
#include "PolicyMachine.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "zotest.h"

namespace policypage {

using namespace policytest;

enum : int {
  kUserBox = 201, kPasswordBox = 204, kServerLabel = 205, kServerBox = 206, kPortBox = 208, kSwitch = 1001, kReset = 1004,
  kNoNotification = 1011, kContinue = 1012, kCancelPrinting = 1013, kWindows = 1014, kSpecific = 1015
};

// The caller's dialog: it shows the page at WM_INITDIALOG and, at OK, closes only when the
// page's entries pass Apply.
struct Host {
  CApiQvPolicyMgrDlg* object = nullptr;
  bool locked = false;
  PolicyLengthRecord lengths{};
  int applyFailures = 0;

  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!host) return FALSE;
    const PolicyPageOffset origin{0, 0};
    if (message == WM_INITDIALOG) {
      host->locked ? host->object->ShowPageLocked(window, &origin) : host->object->ShowPage(window, &origin);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      if (host->object->Apply(&host->lengths)) EndDialog(window, IDOK);
      else ++host->applyFailures;
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      EndDialog(window, IDCANCEL);
      return TRUE;
    }
    return FALSE;
  }
};

class PolicyPage : public PolicyMachine {
 protected:
  void SetUp() override {
    PolicyMachine::SetUp();
    hostModule = LoadLibraryA(ZO_POLICY_HOST);
    ASSERT_NE(hostModule, nullptr);
  }
  void TearDown() override {
    PolicyMachine::TearDown();
    if (hostModule) FreeLibrary(hostModule);
  }
  sheetdriver::DialogOutcome Show(Host& host, const std::function<void(sheetdriver::Driver&)>& user) {
    return sheetdriver::RunDialog(
        [&] { DialogBoxParamW(hostModule, MAKEINTRESOURCEW(900), nullptr, Host::Proc, reinterpret_cast<LPARAM>(&host)); },
        user);
  }
  // An object with the settings a client settings dialog gives: a key path, a server and port.
  CApiQvPolicyMgrDlg* PageObject(const char16_t* server = u"policy.example", const char16_t* port = u"8443") {
    CApiQvPolicyMgrDlg* object = LoginObject();
    object->SetVzpmSetting(6, server);
    object->SetVzpmSetting(7, port);
    return object;
  }
  std::u16string Setting(CApiQvPolicyMgrDlg* object, int32_t id) {
    char16_t text[322] = {};
    uint32_t length = sizeof text;
    EXPECT_TRUE(object->GetVzpmSetting(id, text, &length));
    return text;
  }
  HMODULE hostModule = nullptr;
};

TEST_F(PolicyPage, ControlsFollowTheSwitchTheAuthenticationAndTheConflictChoice) {
  Host host;
  host.object = PageObject();
  struct State {
    bool server, user, windows, specific, noNotification, conflict;
  };
  auto read = [](sheetdriver::Driver& d) {
    return State{d.Enabled(kServerBox), d.Enabled(kUserBox), d.Enabled(kWindows), d.Checked(kSpecific) == BST_CHECKED,
                 d.Enabled(kNoNotification), d.Enabled(kContinue)};
  };
  State off{}, on{}, windows{};
  int conflictAfterClicks = -1, cancelChecked = -1;
  const sheetdriver::DialogOutcome run = Show(host, [&](sheetdriver::Driver& d) {
    EXPECT_EQ(d.Text(kSwitch), u"&Policy Manager");
    EXPECT_EQ(d.Text(kServerBox), u"policy.example");
    off = read(d);
    d.Click(kSwitch);
    on = read(d);
    d.Click(kNoNotification);
    d.Click(kCancelPrinting);
    cancelChecked = d.Checked(kCancelPrinting);
    d.Click(kWindows);
    windows = read(d);
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/policy-page.png"), "");
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_FALSE(off.server || off.user || off.windows || off.noNotification || off.conflict);
  EXPECT_TRUE(on.server && on.user && on.windows && on.specific && on.noNotification);
  EXPECT_FALSE(on.conflict) << "continue/cancel only with no notification";
  EXPECT_EQ(cancelChecked, BST_CHECKED);
  EXPECT_FALSE(windows.user) << "Windows authentication needs no user name";
  EXPECT_FALSE(windows.specific);
  uint32_t length = 4;
  host.object->GetVzpmSetting(15, &conflictAfterClicks, &length);
  EXPECT_EQ(conflictAfterClicks, 1);

  // Windows authentication unavailable: its choice is disabled and the specific name chosen.
  Host second;
  second.object = PageObject();
  const uint8_t one = 1, unavailable = 1;
  const int32_t windowsAuth = 1;
  second.object->SetVzpmSetting(1, &one);
  second.object->SetVzpmSetting(17, &windowsAuth);
  second.object->SetVzpmSetting(30, &unavailable);
  bool windowsEnabled = true;
  int specific = -1;
  Show(second, [&](sheetdriver::Driver& d) {
    windowsEnabled = d.Enabled(kWindows);
    specific = d.Checked(kSpecific);
    d.Cancel();
  });
  EXPECT_FALSE(windowsEnabled);
  EXPECT_EQ(specific, BST_CHECKED);
}

TEST_F(PolicyPage, TheBoxesRefuseWhatTheirFilterRefuses) {
  struct Row {
    const char* what;
    uint16_t nameMaximum;
    int box;
    std::u16string typed;
    std::u16string shown;   // the box afterwards
    std::u16string stored;  // the setting afterwards (UTF-8 bytes as ANSI characters)
  };
  const Row rows[] = {
      {"digits only with a name maximum of 16", 16, kUserBox, u"12a", u"12", u"12"},
      {"a CJK character takes three UTF-8 bytes", 64, kUserBox, u"ab\u4E2D", u"ab", u"ab"},
      {"an accented letter is two UTF-8 bytes", 64, kUserBox, u"Jos\u00E9", u"Jos\u00E9", u"Jos\u00C3\u00A9"},
      {"the password box refuses the same way", 64, kPasswordBox, u"p\u65E5", u"p", u"p"},
      {"the port takes digits only", 64, kPortBox, u"84x", u"84", u"84"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Host host;
    host.object = PageObject(u"policy.example", u"");
    const uint8_t one = 1;
    host.object->SetVzpmSetting(1, &one);
    PolicyLengthRecord lengths{};
    lengths.nameMaximum = row.nameMaximum;
    lengths.passwordMaximum = 64;
    host.object->SetVzpmSetting(22, &lengths);
    std::u16string shown;
    DWORD caret = 99;
    Show(host, [&](sheetdriver::Driver& d) {
      d.Type(row.box, row.typed);
      shown = d.Text(row.box);
      SendMessageW(d.Control(row.box), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
      d.Cancel();
    });
    EXPECT_EQ(shown, row.shown);
    const int32_t setting = row.box == kUserBox ? 2 : row.box == kPasswordBox ? 4 : 7;
    EXPECT_EQ(Setting(host.object, setting), row.stored);
    if (row.shown != row.typed) {
      EXPECT_EQ(caret, row.typed.size() - 1) << "one before the caret after the refused character";
    }
  }
}

TEST_F(PolicyPage, ApplyKeepsTheDialogOpenUntilTheEntriesAreValid) {
  struct Row {
    const char* what;
    const char16_t* server;
    const char16_t* port;
    bool windows;
    PolicyLengthRecord lengths;
    const char16_t* user;
    std::vector<std::string> messages;
    bool serverEmptied;
  };
  const PolicyLengthRecord plain{0, 0, 0, 64, 64, {}};
  const PolicyLengthRecord upn{1, 0, 20, 8, 64, {}};
  const std::string upnMessage =
      "Enter a valid Login User Name that is in the user principal name (UPN) format.  (user@example.com)";
  const Row rows[] = {
      {"valid entries", u"policy.example", u"8443", false, plain, u"erin", {}, false},
      {"an empty server", u"", u"8443", false, plain, u"erin", {"Please enter a server address."}, false},
      {"an empty port", u"policy.example", u"", false, plain, u"erin", {"Please enter a port number."}, false},
      {"a dotted address with Windows authentication", u"10.0.0.7", u"8443", true, plain, u"",
       {"You must enter a server name for Windows authentication."}, true},
      {"a server name with Windows authentication", u"policy.example", u"8443", true, plain, u"", {}, false},
      {"a name over its maximum", u"policy.example", u"8443", false, PolicyLengthRecord{0, 0, 0, 3, 64, {}}, u"erin",
       {"Enter a Login User Name of up to 3 characters in length."}, false},
      {"a UPN name", u"policy.example", u"8443", false, upn, u"erin@corp.example", {}, false},
      {"a UPN name ending in @", u"policy.example", u"8443", false, upn, u"erin@", {upnMessage}, false},
      {"a UPN name with a dot before @", u"policy.example", u"8443", false, upn, u"erin.@corp", {upnMessage}, false},
      {"a UPN name with two @", u"policy.example", u"8443", false, upn, u"a@b@c", {upnMessage}, false},
      {"a UPN name ending in a dot", u"policy.example", u"8443", false, upn, u"erin@corp.", {upnMessage}, false},
      {"a UPN name over its part's maximum", u"policy.example", u"8443", false, upn, u"erin-long@corp",
       {"Enter a Login User Name of up to 8 characters in length."}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Host host;
    host.object = PageObject(row.server, row.port);
    host.lengths = row.lengths;
    const uint8_t one = 1;
    host.object->SetVzpmSetting(1, &one);
    const int32_t windows = row.windows ? 1 : 0;
    host.object->SetVzpmSetting(17, &windows);
    bool open = false;
    std::u16string serverBox;
    const sheetdriver::DialogOutcome run = Show(host, [&](sheetdriver::Driver& d) {
      if (*row.user) d.Type(kUserBox, row.user);
      d.Ok();
      open = d.Open();
      serverBox = d.Text(kServerBox);
      if (open) d.Cancel();
    });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(TakeMessages(), row.messages);
    EXPECT_EQ(open, !row.messages.empty());
    if (row.serverEmptied) {
      EXPECT_EQ(serverBox, u"");
      EXPECT_EQ(Setting(host.object, 6), u"");
    }
  }

  // Without a page: the stored values are validated; an empty server is asked for as such.
  CApiQvPolicyMgrDlg* bare = PageObject(u"", u"8443");
  const uint8_t one = 1;
  bare->SetVzpmSetting(1, &one);
  EXPECT_FALSE(bare->Apply(&plain));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Please enter a server address."});
  const uint8_t off = 0;
  bare->SetVzpmSetting(1, &off);
  EXPECT_TRUE(bare->Apply(&plain)) << "the policy manager off: nothing to validate";
}

// The UI font by language, and in Japanese the password box's own 8-point font.
TEST_F(PolicyPage, FontsFollowTheLanguage) {
  struct Row {
    uint32_t language;
    std::u16string face, passwordFace;
    BYTE charset;
  } rows[] = {{1033, u"Segoe UI", u"Segoe UI", DEFAULT_CHARSET},
              {1041, u"Ms UI Gothic", u"Segoe UI", SHIFTJIS_CHARSET},
              {1037, u"Microsoft Sans Serif", u"Microsoft Sans Serif", HEBREW_CHARSET},
              {3084, u"Microsoft Sans Serif", u"Microsoft Sans Serif", DEFAULT_CHARSET}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    Host host;
    host.object = PageObject();
    host.object->SetVzpmSetting(21, &row.language);
    LOGFONTW user{}, password{};
    Show(host, [&](sheetdriver::Driver& d) {
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(d.Control(kUserBox), WM_GETFONT, 0, 0)), sizeof user, &user);
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(d.Control(kPasswordBox), WM_GETFONT, 0, 0)), sizeof password,
                 &password);
      d.Cancel();
    });
    EXPECT_EQ(std::u16string(user.lfFaceName), row.face);
    EXPECT_EQ(user.lfCharSet, row.charset);
    EXPECT_EQ(std::u16string(password.lfFaceName), row.passwordFace);
  }
}

TEST_F(PolicyPage, TheLockedPageResetsToTheAdministratorsCredentials) {
  for (uint32_t language : {1033u, 1025u}) {
    SCOPED_TRACE(language);
    Host host;
    host.locked = true;
    host.object = PageObject();
    host.object->SetVzpmSetting(21, &language);
    host.object->SetVzpmSetting(2, u"admin");
    host.object->SetVzpmSetting(3, u"admin");
    host.object->SetVzpmSetting(4, u"adminpw");
    host.object->SetVzpmSetting(5, u"adminpw");
    ASSERT_TRUE(host.object->SetVzpmSetting(9, u"frank"));
    ASSERT_TRUE(host.object->SetVzpmSetting(10, u"frankpw"));
    const uint32_t on = 1;
    host.object->SetVzpmSetting(13, &on);
    std::u16string userBefore, userAfter;
    bool resetBefore = false, resetAfter = true, serverEditable = true;
    RECT reset{}, client{};
    Show(host, [&](sheetdriver::Driver& d) {
      userBefore = d.Text(kUserBox);
      resetBefore = d.Enabled(kReset);
      serverEditable = d.Enabled(kServerBox);
      GetWindowRect(d.Control(kReset), &reset);
      MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&reset), 2);
      GetClientRect(d.Window(), &client);
      if (language == 1033) {
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/policy-page-locked.png"), "");
      }
      d.Click(kReset);
      userAfter = d.Text(kUserBox);
      resetAfter = d.Enabled(kReset);
      d.Cancel();
    });
    EXPECT_EQ(userBefore, u"frank") << "the locked page shows the user's own stored credentials";
    EXPECT_TRUE(resetBefore);
    EXPECT_FALSE(serverEditable);
    if (language == 1033) {
      EXPECT_EQ(reset.right, client.right - 14);
    } else {
      EXPECT_EQ(reset.left, 14) << "right to left: 14 pixels from the left edge";
    }
    EXPECT_EQ(userAfter, u"admin");
    EXPECT_FALSE(resetAfter);
    EXPECT_EQ(Setting(host.object, 4), u"adminpw");
    for (const char16_t* value : {u"QvVzpmIDClient", u"QvVzpmPassClient", u"DoNotAskAgain"})
      EXPECT_FALSE(HasValue(value)) << Narrow(value);
  }
}

}  // namespace policypage
