// The settings of the object by id, its policies and its string handler.
#include <cstring>

#include "ResourceHandler.h"
#include "printerdata/DebugMessage.h"
#include "settings/PolicyText.h"
#include "settings/QvPolicyMgrDlg.h"

using namespace policymgr;

namespace {

constexpr WCHAR kModuleName[] = u"VZPCQX64.dll";

enum SettingId : int32_t {
  kOn = 1,
  kUserName = 2,
  kAdminUserName = 3,
  kPassword = 4,
  kAdminPassword = 5,
  kServer = 6,
  kPort = 7,
  kKeyPath = 8,
  kClientUserName = 9,
  kClientPassword = 10,
  kLoginUserName = 11,
  kLoginPassword = 12,
  kDoNotAskAgain = 13,
  kNoNotification = 14,
  kConflictAction = 15,
  kLoginPasswordStored = 16,
  kWindowsAuth = 17,
  kSilent = 18,
  kPassInput = 19,
  kTitleSetting = 20,
  kLanguage = 21,
  kLengths = 22,
  kWindowsAuthUnavailable = 30,
};

template <size_t N>
void CopyField(WCHAR (&field)[N], const WCHAR* text, size_t maxChars) {
  size_t n = 0;
  const size_t limit = maxChars < N - 1 ? maxChars : N - 1;
  for (; text[n] && n < limit; ++n) field[n] = text[n];
  for (size_t i = n; i < N; ++i) field[i] = 0;
}


// A text field into the caller's buffer (bounded by its size when a length is given: a size
// without room for the terminator gets nothing) with its length in bytes without the terminator.
bool GetTextField(const WCHAR* field, void* out, uint32_t size, bool hasLength, uint32_t* reported) {
  if (!out && !hasLength) return false;
  const size_t units = Units(field);
  *reported = static_cast<uint32_t>(units * sizeof(WCHAR));
  if (out) {
    const size_t room = hasLength ? size / sizeof(WCHAR) : units + 1;
    if (room == 0) return true;
    const size_t n = units < room - 1 ? units : room - 1;
    std::memcpy(out, field, n * sizeof(WCHAR));
    static_cast<WCHAR*>(out)[n] = 0;
  }
  return true;
}

// A fixed-size value into the caller's buffer, cut to its size when a length is given, with the
// value's own size as the answer's length.
bool GetFixedField(const void* value, uint32_t bytes, void* out, uint32_t size, bool hasLength, uint32_t* reported) {
  *reported = bytes;
  if (!out) return false;
  std::memcpy(out, value, hasLength && size < bytes ? size : bytes);
  return true;
}

}  // namespace

bool policymgr::IsRightToLeft(uint32_t language) {
  const uint32_t primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41;
}

CQvPolicyMgrDlg::CQvPolicyMgrDlg(HINSTANCE module) : m_module(module) {}

CQvPolicyMgrDlg::~CQvPolicyMgrDlg() {
  if (m_page && IsWindow(m_page)) DestroyWindow(m_page);
  if (m_uiFont) DeleteObject(m_uiFont);
  if (m_passwordFont) DeleteObject(m_passwordFont);
  Wipe(m_password, sizeof m_password);
  Wipe(m_adminPassword, sizeof m_adminPassword);
}

CResourceHandler* CQvPolicyMgrDlg::Strings() {
  if (!m_strings) m_strings = std::make_unique<CResourceHandler>(kModuleName, true, static_cast<uint16_t>(m_language));
  return m_strings.get();
}

void CQvPolicyMgrDlg::RemakeStrings() {
  m_strings.reset();
  Strings();
}

std::u16string CQvPolicyMgrDlg::LoadText(uint16_t id, size_t maxChars) {
  CResourceHandler* strings = Strings();
  if (!strings) return {};
  std::u16string text(maxChars + 1, u'\0');
  strings->LoadString(id, text.data(), static_cast<uint32_t>(maxChars + 1), nullptr, false);
  text.resize(Units(text.c_str()));
  return text;
}

bool CQvPolicyMgrDlg::GetVzpmSetting(int32_t id, void* out, uint32_t* length) {
  const uint32_t size = length ? *length : 0;
  if (length) *length = 0;
  uint32_t reported = size;
  bool answer = false;
  switch (id) {
    case kOn: answer = GetFixedField(&m_enabled, sizeof m_enabled, out, size, length != nullptr, &reported); break;
    case kUserName: answer = GetTextField(m_userName, out, size, length != nullptr, &reported); break;
    case kPassword: answer = GetTextField(m_password, out, size, length != nullptr, &reported); break;
    case kServer: answer = GetTextField(m_server, out, size, length != nullptr, &reported); break;
    case kPort: answer = GetTextField(m_port, out, size, length != nullptr, &reported) && out; break;
    case kClientUserName:
    case kLoginUserName:
      reported = size;
      answer = ReadText(id == kClientUserName ? u"QvVzpmIDClient" : u"QvVzpmIDLogin", static_cast<WCHAR*>(out), &reported);
      break;
    case kClientPassword:
    case kLoginPassword:
    case kPassInput: {
      const WCHAR* name = id == kClientPassword ? u"QvVzpmPassClient" : id == kLoginPassword ? u"QvVzpmPassLogin" : u"QvVzpmPassInput";
      reported = size;
      answer = ReadSecret(name, static_cast<WCHAR*>(out), &reported);
      break;
    }
    case kDoNotAskAgain: {
      // The 32-bit value, cut to the caller's buffer when it names a smaller one.
      const size_t room = length && size < sizeof(DWORD) ? size : sizeof(DWORD);
      DWORD value = 0;
      if (out) std::memset(out, 0, room);
      answer = ReadDword(u"DoNotAskAgain", &value);
      if (answer && out) std::memcpy(out, &value, room);
      reported = sizeof(DWORD);
      break;
    }
    case kLoginPasswordStored: {
      if (out && size) std::memset(out, 0, size);
      if (!HasKeyPath()) break;
      answer = true;
      // An older scrambled value is sealed in its place by its first read, so that the bytes
      // handed out are the sealed ones.
      {
        WCHAR opened[261] = {};
        uint32_t openedSize = sizeof opened;
        (void)ReadSecret(u"QvVzpmPassLogin", opened, &openedSize);  // a missing value is no failure here
        Wipe(opened, sizeof opened);
      }
      HKEY key = nullptr;
      if (out && size && OpenKey(KEY_READ, &key, false) == ERROR_SUCCESS) {
        DWORD type = 0, bytes = size;
        if (RegQueryValueExW(key, u"QvVzpmPassLogin", nullptr, &type, static_cast<BYTE*>(out), &bytes) == ERROR_SUCCESS)
          reported = bytes;
        else
          std::memset(out, 0, size);
        RegCloseKey(key);
      }
      break;
    }
    case kWindowsAuth:
    case kConflictAction: {
      const int32_t value = id == kWindowsAuth ? m_windowsAuth : m_conflictAction;
      answer = GetFixedField(&value, sizeof value, out, size, length != nullptr, &reported);
      break;
    }
    case kNoNotification: {
      const uint8_t value = m_noNotification ? 1 : 0;
      answer = GetFixedField(&value, sizeof value, out, size, length != nullptr, &reported);
      break;
    }
    case kTitleSetting: {
      if ((!out && !length) || !Strings()) break;
      const std::u16string title = LoadText(kTitle, 260);
      GetTextField(reinterpret_cast<const WCHAR*>(title.c_str()), out, size, length != nullptr, &reported);
      answer = !title.empty();
      break;
    }
    default:
      OutputDebugStringA("CQvPolicyMgrDlg::GetVzpmSetting() Invalid ID!! \n");
      return false;
  }
  if (length) *length = reported;
  return answer;
}

bool CQvPolicyMgrDlg::SetVzpmSetting(int32_t id, const void* in) {
  if (!in) return false;
  const auto* text = static_cast<const WCHAR*>(in);
  switch (id) {
    case kOn:
      m_enabled = *static_cast<const uint8_t*>(in);
      if (m_page) {
        CheckDlgButton(m_page, kSwitchBox, m_enabled ? BST_CHECKED : BST_UNCHECKED);
        UpdateControls();
      }
      return true;
    case kUserName:
      CopyField(m_userName, text, kUserNameUnits - 1);
      if (m_page) PutBoxText(m_page, kUserNameBox, m_userName);
      UpdateResetButton();
      return true;
    case kAdminUserName: CopyField(m_adminUserName, text, kUserNameUnits - 1); return true;
    case kPassword:
      CopyField(m_password, text, kPasswordUnits - 1);
      if (m_page) PutBoxText(m_page, kPasswordBox, m_password);
      UpdateResetButton();
      return true;
    case kAdminPassword: CopyField(m_adminPassword, text, kPasswordUnits - 1); return true;
    case kServer:
      CopyField(m_server, text, kServerUnits - 1);
      if (m_page) SetDlgItemTextW(m_page, kServerBox, m_server);
      return true;
    case kPort:
      CopyField(m_port, text, kPortUnits - 1);
      if (m_page) SetDlgItemTextW(m_page, kPortBox, m_port);
      return true;
    case kKeyPath:
      if (!*text) return false;
      SetRegistryPath(text);
      return true;
    case kClientUserName: return WriteText(u"QvVzpmIDClient", text);
    case kLoginUserName: return WriteText(u"QvVzpmIDLogin", text);
    case kClientPassword: return WriteSecret(u"QvVzpmPassClient", text);
    case kLoginPassword: return WriteSecret(u"QvVzpmPassLogin", text);
    case kDoNotAskAgain: {
      DWORD value = 0;
      std::memcpy(&value, in, sizeof value);
      return WriteDword(u"DoNotAskAgain", value);
    }
    case kNoNotification:
      m_noNotification = *static_cast<const uint8_t*>(in);
      if (m_page) {
        CheckDlgButton(m_page, kNoNotificationBox, m_noNotification ? BST_CHECKED : BST_UNCHECKED);
        UpdateConflictControls();
      }
      return true;
    case kConflictAction:
      std::memcpy(&m_conflictAction, in, sizeof m_conflictAction);
      if (m_page) {
        CheckDlgButton(m_page, kCancelRadio, m_conflictAction == 1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_page, kContinueRadio, m_conflictAction == 1 ? BST_UNCHECKED : BST_CHECKED);
      }
      return true;
    case kWindowsAuth:
      std::memcpy(&m_windowsAuth, in, sizeof m_windowsAuth);
      if (m_windowsAuthUnavailable) m_windowsAuth = 0;
      UpdateAuthControls();
      return true;
    case kSilent: m_silent = *static_cast<const uint8_t*>(in); return true;
    case kLanguage: std::memcpy(&m_language, in, sizeof m_language); return true;
    case kLengths: std::memcpy(&m_lengths, in, sizeof m_lengths); return true;
    case kWindowsAuthUnavailable:
      m_windowsAuthUnavailable = *static_cast<const uint8_t*>(in);
      if (m_windowsAuthUnavailable) m_windowsAuth = 0;
      UpdateAuthControls();
      return true;
    default:
      OutputDebugStringA("CQvPolicyMgrDlg::SetVzpmSetting() Invalid ID!! \n");
      return false;
  }
}

bool CQvPolicyMgrDlg::GetPolicy(int32_t id, int32_t* value, int32_t* length) {
  const int32_t size = length ? *length : 0;
  if (length) *length = 0;
  if (id < 1 || id > 8) {
    OutputDebugStringA("CQvPolicyMgrDlg::GetPolicy() Invalid ID!! \n");
    return false;
  }
  if (value) *value = m_policies[id - 1];
  if (length) *length = value ? static_cast<int32_t>(sizeof(int32_t)) : size;
  return true;
}

void CQvPolicyMgrDlg::SetRegistryPath(const WCHAR* path) {
  WCHAR copy[kSubKeyUnits] = {};
  for (size_t i = 0; path[i] && i < kSubKeyUnits - 1; ++i) copy[i] = path[i];
  const std::u16string whole(copy);
  const size_t slash = whole.find(u'\\');
  const std::u16string first = whole.substr(0, slash);
  if (first == u"HKEY_CURRENT_USER") m_root = HKEY_CURRENT_USER;
  else if (first == u"HKEY_LOCAL_MACHINE") m_root = HKEY_LOCAL_MACHINE;
  const std::u16string rest = slash == std::u16string::npos ? std::u16string() : whole.substr(slash + 1);
  CopyField(m_subKey, reinterpret_cast<const WCHAR*>(rest.c_str()), kSubKeyUnits - 1);
}
