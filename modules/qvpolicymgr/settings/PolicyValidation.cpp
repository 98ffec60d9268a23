// The policy manager's message box and the checks of the login texts against the limits of a
// PolicyLengthRecord.
#include <cstdio>
#include <string>

#include "ResourceHandler.h"
#include "settings/PolicyText.h"
#include "settings/QvPolicyMgrDlg.h"

using namespace policymgr;

void CQvPolicyMgrDlg::ShowMessage(HWND owner, uint16_t id, UINT style) {
  if (m_silent || !Strings()) return;
  const std::u16string caption = LoadText(kTitle, 63);
  const std::u16string text = LoadText(id, 259);
  const uint32_t primary = m_language & 0xFF;
  if (primary == 1 || primary == 13) style |= MB_RTLREADING | MB_RIGHT;
  MessageBoxW(owner, reinterpret_cast<const WCHAR*>(text.c_str()), reinterpret_cast<const WCHAR*>(caption.c_str()), style);
}

namespace {

// A message with the limit in place of its %d, owned by the page or dialog window.
void ShowLimit(HWND owner, const std::u16string& caption, const std::u16string& format, int limit) {
  std::u16string wide = format;
  const size_t at = wide.find(u"%d");
  const std::string number = std::to_string(limit);
  if (at != std::u16string::npos) wide.replace(at, 2, std::u16string(number.begin(), number.end()));
  if (wide.size() > 259) wide.resize(259);
  MessageBoxW(owner, reinterpret_cast<const WCHAR*>(wide.c_str()), reinterpret_cast<const WCHAR*>(caption.c_str()),
              MB_ICONWARNING);
}

}  // namespace

bool CQvPolicyMgrDlg::ValidateUserName(const WCHAR*, const PolicyLengthRecord* record) {
  if (!record) return false;
  if (m_windowsAuth) return true;
  std::u16string name(m_userName);
  HWND owner = m_page;
  if (record->upnFlag && record->upnMaximum != 0) {
    if (name.size() > record->upnMaximum) {
      if (owner && Strings()) ShowLimit(owner, LoadText(kTitle, 63), LoadText(kNameTooLong), record->upnMaximum);
      return false;
    }
    const size_t at = name.find(u'@');
    if (at != std::u16string::npos) {
      const bool bad = at == 0 || at == name.size() - 1 || name.find(u'@', at + 1) != std::u16string::npos ||
                       name[at - 1] == u'.' || name.back() == u'.';
      if (bad) {
        ShowMessage(owner, kNotUpn, MB_ICONWARNING);
        return false;
      }
      name.resize(at);
    }
  }
  if (record->nameMaximum != 0 && name.size() > record->nameMaximum) {
    if (owner && Strings()) ShowLimit(owner, LoadText(kTitle, 63), LoadText(kNameTooLong), record->nameMaximum);
    return false;
  }
  return true;
}

bool CQvPolicyMgrDlg::ValidatePassword(const WCHAR*, const PolicyLengthRecord* record) {
  if (!record) return false;
  if (m_windowsAuth || record->passwordMaximum == 0) return true;
  if (Units(m_password) <= record->passwordMaximum) return true;
  if (m_page && Strings()) ShowLimit(m_page, LoadText(kTitle, 63), LoadText(kPasswordTooLong), record->passwordMaximum);
  return false;
}

bool CQvPolicyMgrDlg::ValidateWindowsAuthServer() {
  if (!m_server[0]) return false;
  if (!m_windowsAuth) return true;
  if (!Strings()) return false;
  char narrow[kServerUnits * 2] = {};
  if (WideCharToMultiByte(CP_ACP, 0, m_server, -1, narrow, sizeof narrow, nullptr, nullptr) <= 0) return false;
  // A dotted IPv4 address: four decimal parts of 0-255.
  unsigned parts[4] = {};
  char end = 0;
  const bool address = std::sscanf(narrow, "%3u.%3u.%3u.%3u%c", &parts[0], &parts[1], &parts[2], &parts[3], &end) == 4 &&
                       parts[0] < 256 && parts[1] < 256 && parts[2] < 256 && parts[3] < 256;
  return !address;
}
