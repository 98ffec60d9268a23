// The settings page: a child dialog inside a window of the caller, its enabling rules, its
// commands and the validation of its entries (Apply).
#include "ResourceHandler.h"
#include "settings/PolicyText.h"
#include "settings/QvPolicyMgrDlg.h"
#include "uikit/Binding.h"

using namespace policymgr;

namespace {

constexpr int kResetMargin = 14;  // pixels between the Reset button and the parent's edge

void Enable(HWND page, int id, bool on) {
  if (HWND control = GetDlgItem(page, id)) EnableWindow(control, on ? TRUE : FALSE);
}

bool BoxVisible(HWND page, int id) {
  HWND box = page ? GetDlgItem(page, id) : nullptr;
  return box && IsWindowVisible(box);
}

}  // namespace

INT_PTR CALLBACK CQvPolicyMgrDlg::PolicyPageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CQvPolicyMgrDlg, &CQvPolicyMgrDlg::OnPageMessage>(window, message, wParam, lParam);
}

INT_PTR CQvPolicyMgrDlg::OnPageMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) OnCommand(wParam);
  return 0;
}

bool CQvPolicyMgrDlg::ShowPageLocked(HWND parent, const PolicyPageOffset* offset) {
  m_locked = 1;
  m_enabled = 1;
  return ShowPage(parent, offset);
}

bool CQvPolicyMgrDlg::ShowPage(HWND parent, const PolicyPageOffset* offset) {
  if (!parent) {
    const bool initialised = InitPage();
    if (initialised && m_page) ShowWindow(m_page, SW_HIDE);
    return initialised;
  }
  if (m_page) {
    SetParent(m_page, parent);
  } else {
    const bool rtl = IsRightToLeft(m_language);
    const int id = m_locked ? (rtl ? kPageLockedRtl : kPageLocked) : (rtl ? kPageFullRtl : kPageFull);
    m_page = CreateDialogParamW(m_module, MAKEINTRESOURCEW(id), parent, PolicyPageDialogProc,
                                reinterpret_cast<LPARAM>(this));
  }
  if (!InitPage()) return true;
  if (offset && (offset->x || offset->y)) {
    RECT r{};
    GetWindowRect(m_page, &r);
    SetWindowPos(m_page, nullptr, offset->x, offset->y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
  }
  ShowWindow(m_page, SW_SHOW);
  UpdateWindow(parent);
  return true;
}

bool CQvPolicyMgrDlg::InitPage() {
  if (!m_page) return false;
  SetControlFontsAndTexts(m_page);
  if (!Strings()) return false;
  AdjustLayoutForLanguage(m_page);
  CheckDlgButton(m_page, kSwitchBox, m_enabled ? BST_CHECKED : BST_UNCHECKED);
  UpdateControls();
  const bool upn = m_lengths.upnFlag && m_lengths.upnMaximum;
  const unsigned nameLimit = upn ? m_lengths.upnMaximum : m_lengths.nameMaximum ? m_lengths.nameMaximum : 321;
  SendDlgItemMessageW(m_page, kUserNameBox, EM_LIMITTEXT, nameLimit, 0);
  SendDlgItemMessageW(m_page, kPasswordBox, EM_LIMITTEXT, m_lengths.passwordMaximum ? m_lengths.passwordMaximum : 64, 0);
  SendDlgItemMessageW(m_page, kServerBox, EM_LIMITTEXT, 260, 0);
  SendDlgItemMessageW(m_page, kPortBox, EM_LIMITTEXT, 16, 0);
  if (m_locked) {
    WCHAR name[kUserNameUnits] = {};
    uint32_t length = sizeof name;
    if (GetVzpmSetting(9, name, &length)) lstrcpynW(m_userName, name, kUserNameUnits);
    WCHAR password[kPasswordUnits] = {};
    length = sizeof password;
    if (GetVzpmSetting(10, password, &length)) lstrcpynW(m_password, password, kPasswordUnits);
    Wipe(password, sizeof password);
  }
  PutBoxText(m_page, kUserNameBox, m_userName);
  PutBoxText(m_page, kPasswordBox, m_password);
  SetDlgItemTextW(m_page, kServerBox, m_server);
  SetDlgItemTextW(m_page, kPortBox, m_port);
  CheckDlgButton(m_page, kNoNotificationBox, m_noNotification ? BST_CHECKED : BST_UNCHECKED);
  UpdateConflictControls();
  if (m_locked) {
    HWND parent = GetParent(m_page);
    RECT parentClient{}, own{};
    GetClientRect(parent, &parentClient);
    GetClientRect(m_page, &own);
    RECT window{};
    GetWindowRect(m_page, &window);
    const int width = (window.right - window.left) + (parentClient.right - own.right);
    SetWindowPos(m_page, nullptr, 0, 0, width, window.bottom - window.top, SWP_NOZORDER);
    if (HWND reset = GetDlgItem(m_page, kResetButton)) {
      RECT button{};
      GetWindowRect(reset, &button);
      MapWindowPoints(nullptr, m_page, reinterpret_cast<POINT*>(&button), 2);
      const int buttonWidth = button.right - button.left;
      // At the trailing edge: a right-to-left page is mirrored, so its left edge.
      const int x = parentClient.right - kResetMargin - buttonWidth;
      SetWindowPos(reset, nullptr, x, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    UpdateResetButton();
  }
  return true;
}

bool CQvPolicyMgrDlg::UpdateControls() {
  if (!m_page) return true;
  if (m_locked) {
    Enable(m_page, kTitleText, true);
    UpdateResetButton();
  } else {
    Enable(m_page, kNoNotificationBox, m_enabled);
    UpdateConflictControls();
  }
  const bool serverOn = m_enabled && !m_locked;
  for (int id : {kServerLabelId, kServerBox, kPortLabelId, kPortBox}) Enable(m_page, id, serverOn);
  UpdateAuthControls();
  return true;
}

bool CQvPolicyMgrDlg::SetReadOnly(uint8_t flag) {
  m_readOnly = flag;
  return UpdateControls();
}

void CQvPolicyMgrDlg::UpdateAuthControls() {
  if (!m_page) return;
  Enable(m_page, kWindowsAuthRadio, m_enabled && !m_windowsAuthUnavailable);
  Enable(m_page, kSpecificNameRadio, m_enabled);
  if (m_enabled) {
    CheckDlgButton(m_page, kWindowsAuthRadio, m_windowsAuth == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_page, kSpecificNameRadio, m_windowsAuth == 1 ? BST_UNCHECKED : BST_CHECKED);
  }
  const bool names = m_enabled && !m_readOnly && m_windowsAuth == 0;
  for (int id : {kUserNameLabelId, kUserNameBox, kPasswordLabelId, kPasswordBox}) Enable(m_page, id, names);
}

void CQvPolicyMgrDlg::UpdateConflictControls() {
  if (!m_page) return;
  const bool active = m_noNotification && m_enabled;
  Enable(m_page, kContinueRadio, active);
  Enable(m_page, kCancelRadio, active);
  CheckDlgButton(m_page, kCancelRadio, active && m_conflictAction == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_page, kContinueRadio, active && m_conflictAction != 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CQvPolicyMgrDlg::UpdateResetButton() {
  if (!m_locked || !m_page) return;
  HWND reset = GetDlgItem(m_page, kResetButton);
  if (!reset) return;
  bool on = false;
  if (!m_readOnly) {
    const bool asAdministrator = std::u16string(m_userName) == m_adminUserName && std::u16string(m_password) == m_adminPassword;
    on = !asAdministrator && m_enabled;
  }
  EnableWindow(reset, on ? TRUE : FALSE);
}

void CQvPolicyMgrDlg::OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kUserNameBox || id == kPasswordBox || id == kServerBox || id == kPortBox) {
    if (code != EN_CHANGE || m_restoring) return;
    if (id == kUserNameBox) OnUserNameChanged(m_page);
    else if (id == kPasswordBox) OnPasswordChanged(m_page);
    else if (id == kPortBox) OnPortChanged(m_page);
    else GetDlgItemTextW(m_page, kServerBox, m_server, kServerUnits);
    if ((id == kUserNameBox || id == kPasswordBox) && m_locked) UpdateResetButton();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kSwitchBox:
      m_enabled = !m_enabled;
      UpdateControls();
      break;
    case kResetButton:
      lstrcpynW(m_userName, m_adminUserName, kUserNameUnits);
      lstrcpynW(m_password, m_adminPassword, kPasswordUnits);
      PutBoxText(m_page, kUserNameBox, m_adminUserName);
      PutBoxText(m_page, kPasswordBox, m_adminPassword);
      Enable(m_page, kResetButton, false);
      ResetCredentials();
      break;
    case kNoNotificationBox:
      m_noNotification = !m_noNotification;
      UpdateConflictControls();
      break;
    case kContinueRadio:
    case kCancelRadio:
      m_conflictAction = id == kCancelRadio ? 1 : 0;
      CheckDlgButton(m_page, kContinueRadio, id == kContinueRadio ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(m_page, kCancelRadio, id == kCancelRadio ? BST_CHECKED : BST_UNCHECKED);
      break;
    case kWindowsAuthRadio:
    case kSpecificNameRadio:
      m_windowsAuth = id == kWindowsAuthRadio && !m_windowsAuthUnavailable ? 1 : 0;
      UpdateAuthControls();
      break;
    default: break;
  }
}

bool CQvPolicyMgrDlg::Apply(const PolicyLengthRecord* lengths) {
  if (!m_enabled) return true;
  const PolicyLengthRecord* limits = lengths ? lengths : &m_lengths;
  if (m_page) {
    OnUserNameChanged(m_page);
    OnPasswordChanged(m_page);
    GetDlgItemTextW(m_page, kServerBox, m_server, kServerUnits);
    OnPortChanged(m_page);
  }
  if (!Strings()) return false;
  if (!ValidateUserName(m_userName, limits) || !ValidatePassword(m_password, limits)) return false;
  // An empty server is asked for as such, with or without a page: the Windows-authentication
  // message would name the wrong fault.
  if (!m_server[0]) {
    ShowMessage(m_page, kServerMissing, MB_ICONWARNING);
    return false;
  }
  if (BoxVisible(m_page, kPortBox) && !m_port[0]) {
    ShowMessage(m_page, kPortMissing, MB_ICONWARNING);
    return false;
  }
  if (!ValidateWindowsAuthServer()) {
    ShowMessage(m_page, kWindowsAuthServer, MB_ICONWARNING);
    SetVzpmSetting(6, u"");
    if (m_page) SetFocus(GetDlgItem(m_page, kServerBox));
    return false;
  }
  return true;
}
