// The settings object's two login slots: a CLoginDlg for one login, filled from the caller's
// texts and this object's settings, and the login and policies copied back.
#include <cstring>
#include <memory>
#include <new>

#include "login/LoginDlg.h"
#include "settings/PolicyText.h"

using namespace policymgr;

namespace {


const WCHAR* OrEmpty(const WCHAR* text) { return text ? text : u""; }

}  // namespace

// Settings 9 and 10 of this object come before the caller's name and password, which serve only
// when the setting cannot be read. A null port becomes an empty one, and RunLogin then returns
// false.
bool CQvPolicyMgrDlg::LoginForJob(HWND parent, const WCHAR* server, const WCHAR* port, const WCHAR* userName,
                                  const WCHAR* password, const WCHAR* registryPath, const char* helpPath) {
  if (!m_module || !server) return false;
  std::unique_ptr<CLoginDlg> login(new (std::nothrow) CLoginDlg(m_module, helpPath));
  if (!login) return false;
  WCHAR name[kUserNameUnits] = {};
  uint32_t length = sizeof name;
  if (!GetVzpmSetting(9, name, &length)) lstrcpynW(name, OrEmpty(userName), kUserNameUnits);
  WCHAR secret[kPasswordUnits] = {};
  length = sizeof secret;
  if (!GetVzpmSetting(10, secret, &length)) lstrcpynW(secret, OrEmpty(password), kPasswordUnits);
  const int32_t windowsAuth = 0;
  login->SetVzpmSetting(2, name);
  login->SetVzpmSetting(4, secret);
  // The login object has its password by now, so the copy on the stack is cleared before the
  // dialog can run.
  Wipe(secret, sizeof secret);
  login->SetVzpmSetting(6, server);
  login->SetVzpmSetting(7, OrEmpty(port));
  if (registryPath) login->SetVzpmSetting(8, registryPath);
  login->SetVzpmSetting(22, &m_lengths);
  login->SetVzpmSetting(17, &windowsAuth);
  login->SetVzpmSetting(18, &m_silent);
  login->SetVzpmSetting(21, &m_language);
  const bool loggedIn = login->RunLogin(parent);
  CQvPolicyMgrDlg& done = *login;
  // A failed attempt may have changed some policies in the login object already; copying only
  // after success keeps this object's login and policies as they were.
  if (loggedIn) {
    lstrcpynW(m_userName, done.m_userName, kUserNameUnits);
    lstrcpynW(m_password, done.m_password, kPasswordUnits);
    std::memcpy(m_policies, done.m_policies, sizeof m_policies);
  }
  // The key path is taken over last and even after a failed login; an empty path leaves the
  // present one in place.
  if (registryPath && *registryPath) SetVzpmSetting(8, registryPath);
  return loggedIn;
}

// No name or password is handed over, so RunLogin takes the Windows account unless stored
// credentials apply. Lengths and language are not passed on either, unlike in LoginForJob.
bool CQvPolicyMgrDlg::LoginWithWindowsAuth(HWND parent, const WCHAR* server, const WCHAR* port,
                                           const WCHAR* registryPath, const char* helpPath) {
  if (!m_module || !server) return false;
  std::unique_ptr<CLoginDlg> login(new (std::nothrow) CLoginDlg(m_module, helpPath));
  if (!login) return false;
  const int32_t windowsAuth = 1;
  login->SetVzpmSetting(6, server);
  login->SetVzpmSetting(7, OrEmpty(port));
  if (registryPath) login->SetVzpmSetting(8, registryPath);
  login->SetVzpmSetting(17, &windowsAuth);
  login->SetVzpmSetting(18, &m_silent);
  const bool loggedIn = login->RunLogin(parent);
  CQvPolicyMgrDlg& done = *login;
  if (loggedIn) {
    // If the automatic attempt failed and the user logged in through the dialog, this is the name
    // typed there.
    lstrcpynW(m_userName, done.m_userName, kUserNameUnits);
    lstrcpynW(m_password, done.m_password, kPasswordUnits);
    std::memcpy(m_policies, done.m_policies, sizeof m_policies);
  }
  if (registryPath && *registryPath) SetVzpmSetting(8, registryPath);
  return loggedIn;
}
