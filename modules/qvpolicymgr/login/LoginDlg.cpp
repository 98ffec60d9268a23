// The login sequence and the modal login dialog.
#include "login/LoginDlg.h"
#include "settings/PolicyText.h"

#include <cstring>
#include <string>

#include "ResourceHandler.h"
#include "printerdata/DebugMessage.h"
#include "uikit/Binding.h"
#include "win/help.h"

using namespace policymgr;

// The help path is cut to 259 bytes, and the last byte is set by hand because strncpy writes no
// terminator after a cut copy.
CLoginDlg::CLoginDlg(HINSTANCE module, const char* helpPath) : CQvPolicyMgrDlg(module) {
  m_language = m_resourceManager.GetUILanguage();
  if (helpPath) {
    std::strncpy(m_helpPath, helpPath, kHelpBytes - 1);
    m_helpPath[kHelpBytes - 1] = 0;
  }
}

// The client library stays loaded until here, since ConnectToServer keeps its handle and
// CreateClient the entry point found in it for further attempts.
CLoginDlg::~CLoginDlg() {
  Wipe(m_token, sizeof m_token);
  m_strings.reset();
  if (m_library) FreeLibrary(m_library);
}

// Module, server and port must be set beforehand. An attempt without the dialog comes first when
// "do not ask" is stored, Windows authentication is on or a name is already set. The dialog
// follows only if that attempt fails for a reason other than an unreachable server, and not at all
// for a silent object.
bool CLoginDlg::RunLogin(HWND parent) {
  if (!m_module || !m_server[0] || !m_port[0]) return false;
  m_parent = parent;
  bool connectFirst = false;
  DWORD doNotAsk = 0;
  if (HasKeyPath() && ReadDword(u"DoNotAskAgain", &doNotAsk) && doNotAsk) {
    connectFirst = true;
    WCHAR name[kUserNameUnits] = {};
    uint32_t length = sizeof name;
    // Lengths go in as bytes, while lstrcpynW counts characters. If a setting cannot be read, the
    // value the caller filled in stays.
    if (GetVzpmSetting(9, name, &length)) lstrcpynW(m_userName, name, kUserNameUnits);
    WCHAR password[kPasswordUnits] = {};
    length = sizeof password;
    if (GetVzpmSetting(10, password, &length)) lstrcpynW(m_password, password, kPasswordUnits);
    Wipe(password, sizeof password);
    // CreateClient replaces the name with the Windows account while m_windowsAuth is 1, so the
    // flag must go for a stored name to be used.
    if (m_userName[0]) m_windowsAuth = 0;
  } else if (m_windowsAuth) {
    if (!m_userName[0]) GetWindowsUserName(m_userName, kUserNameUnits);
    connectFirst = true;
  } else {
    connectFirst = m_userName[0] != 0;
  }
  // A silent object tries even without a name; ConnectToServer then answers kInputMissing, which
  // becomes false here.
  if (m_silent || connectFirst) {
    const uint32_t result = ConnectToServer();
    if (m_silent) return result == policyresult::kConnected;
    if (result == policyresult::kConnected) return true;
    if (result == policyresult::kUnreachable) return false;
    // The name typed in the dialog must count from now on, not the Windows account that was just
    // turned down.
    if (m_userName[0]) m_windowsAuth = 0;
  }
  const int id = IsRightToLeft(m_language) ? kLoginRtl : kLogin;
  const INT_PTR ended = DialogBoxParamW(m_module, MAKEINTRESOURCEW(id), parent, DialogProc, reinterpret_cast<LPARAM>(this));
  // OnCommand ends the dialog with 1 after a login and 0 otherwise, and DialogBoxParamW itself
  // answers -1 when it cannot open the dialog, so only a positive value is a login.
  return ended > 0;
}

// The object comes as the dialog's creation parameter, so logins of several threads each
// find their own.
INT_PTR CALLBACK CLoginDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CLoginDlg, &CLoginDlg::OnMessage>(window, message, wParam, lParam);
}

INT_PTR CLoginDlg::OnMessage(CLoginDlg* self, HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: self->OnInitDialog(window); return 0;
    case WM_SHOWWINDOW: self->CenterOnParent(); return 0;
    case WM_HELP: self->ShowHelp(); return 1;
    case WM_CONTEXTMENU: return 1;
    case WM_COMMAND: self->OnCommand(wParam); return 0;
    case WM_DESTROY:
      // The other handlers test m_page before touching the window, so clearing it keeps them off a
      // destroyed handle.
      if (self->m_page == window) self->m_page = nullptr;
      return 0;
    default: return 0;
  }
}

// m_page is set first because UpdateLoginButton at the end finds the button through it.
void CLoginDlg::OnInitDialog(HWND window) {
  if (!m_page) m_page = window;
  SetControlFontsAndTexts(window);
  SetWindowTextW(window, reinterpret_cast<LPCWSTR>(LoadText(kLoginCaption).c_str()));
  AdjustLayoutForLanguage(window);
  if (!m_userName[0]) GetWindowsUserName(m_userName, kUserNameUnits);
  const bool upn = m_lengths.upnFlag && m_lengths.upnMaximum;
  // With the UPN flag set and maximums of 64 for UPN and 20 for names the box takes 64 characters;
  // without the flag it takes 20, and with both maximums zero 321.
  const unsigned nameLimit = upn ? m_lengths.upnMaximum : m_lengths.nameMaximum ? m_lengths.nameMaximum : 321;
  SendDlgItemMessageW(window, kUserNameBox, EM_LIMITTEXT, nameLimit, 0);
  SendDlgItemMessageW(window, kPasswordBox, EM_LIMITTEXT, m_lengths.passwordMaximum ? m_lengths.passwordMaximum : 64, 0);
  PutBoxText(window, kUserNameBox, m_userName);
  PutBoxText(window, kPasswordBox, m_password);
  DWORD doNotAsk = 0;
  if (HasKeyPath())
    CheckDlgButton(window, kDoNotAskAgainBox, ReadDword(u"DoNotAskAgain", &doNotAsk) && doNotAsk ? BST_CHECKED : BST_UNCHECKED);
  UpdateLoginButton();
}

void CLoginDlg::CenterOnParent() {
  if (!m_parent || !m_page || m_parent == GetDesktopWindow()) return;
  RECT parent{}, own{};
  GetWindowRect(m_parent, &parent);
  GetWindowRect(m_page, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // A parent from 100 to 900 and a dialog 400 wide give x = 100 + (800 - 400) / 2 = 300. A 200
  // wide parent at 50 gives -50, which is raised to 0 below.
  int x = parent.left + ((parent.right - parent.left) - width) / 2;
  int y = parent.top + ((parent.bottom - parent.top) - height) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(m_page, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetActiveWindow(m_page);
  SetForegroundWindow(m_page);
}

void CLoginDlg::OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  HWND window = m_page;
  if (!window) return;
  // A change that arrives while m_restoring is set skips both edit branches and ends at the
  // BN_CLICKED test, so text put back by the program is not taken for typing.
  if (id == kUserNameBox && code == EN_CHANGE && !m_restoring) {
    OnUserNameChanged(window);
    UpdateLoginButton();
    return;
  }
  if (id == kPasswordBox && code == EN_CHANGE && !m_restoring) {
    OnPasswordChanged(window);
    return;
  }
  // BN_CLICKED is 0, the code that Enter (IDOK) and Escape (IDCANCEL) also carry, so both keys get
  // past this test.
  if (code != BN_CLICKED) return;
  if (id == kLoginButtonId || id == IDOK) {
    HWND login = GetDlgItem(window, kLoginButtonId);
    // Enter arrives as IDOK even while the button is disabled, so its state is checked here; this
    // stops a login without a name and a second one during a running attempt.
    if (login && !IsWindowEnabled(login)) return;
    if (login) EnableWindow(login, FALSE);
    const uint32_t result = ConnectToServer();
    if (result == policyresult::kConnected) {
      if (IsDlgButtonChecked(window, kDoNotAskAgainBox) == BST_CHECKED) SaveClientCredentials();
      WriteDoNotAskAgain();
      EndDialog(window, 1);
    } else if (result == policyresult::kUnreachable) {
      // An unreachable server closes the dialog as a failed login; after other failures it stays
      // open for another try.
      EndDialog(window, 0);
    } else {
      UpdateLoginButton();
    }
  } else if (id == kExitButtonId || id == IDCANCEL) {
    EndDialog(window, 0);
  }
}

void CLoginDlg::ShowHelp() {
  if (!m_helpPath[0]) return;
  // The file is opened only to learn whether it can be read; without it no help window is
  // requested.
  HANDLE file = CreateFileA(m_helpPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  CloseHandle(file);
  std::string topic = std::string(m_helpPath) + "::/88847.html";
  std::u16string wide(topic.begin(), topic.end());
  HtmlHelpW(nullptr, reinterpret_cast<LPCWSTR>(wide.c_str()), HH_DISPLAY_TOPIC, 0);
}

// The login itself stands when these fail (it is stored already); the next login then asks
// again, and the failure is said on the debug output.
void CLoginDlg::SaveClientCredentials() {
  // The password is not written when the name could not be, and either failure gives the same
  // single message.
  if (!WriteText(u"QvVzpmIDClient", m_userName) || !WriteSecret(u"QvVzpmPassClient", m_password))
    debugmsg::Failure("CLoginDlg::SaveClientCredentials", "the client credentials could not be stored");
}

void CLoginDlg::WriteDoNotAskAgain() {
  // An unchecked box stores 0 and so clears an earlier 1, which RunLogin would otherwise follow at
  // the next login.
  const bool checked = m_page && IsDlgButtonChecked(m_page, kDoNotAskAgainBox) == BST_CHECKED;
  if (!WriteDword(u"DoNotAskAgain", checked ? 1 : 0))
    debugmsg::Failure("CLoginDlg::WriteDoNotAskAgain", "\"DoNotAskAgain\" could not be stored");
}

void CLoginDlg::UpdateLoginButton() {
  // Only the name decides; an empty password leaves the button enabled and is judged by
  // ValidatePassword in ConnectToServer.
  if (HWND login = m_page ? GetDlgItem(m_page, kLoginButtonId) : nullptr) EnableWindow(login, m_userName[0] ? TRUE : FALSE);
}
