// The registry values of the policy key (setting 8): texts as REG_SZ without a terminator,
// passwords scrambled with the stored-string cipher as REG_BINARY, and the login switch as a
// REG_DWORD; and the deletion of the stored credentials.
#include <cstring>

#include "printerdata/DebugMessage.h"
#include "printerdata/StoredStringCipher.h"
#include "settings/PolicyText.h"
#include "settings/QvPolicyMgrDlg.h"

using namespace policymgr;

namespace {

constexpr int kScrambledBytes = 260;


}  // namespace

LSTATUS CQvPolicyMgrDlg::OpenKey(REGSAM access, HKEY* key, bool create) {
  LSTATUS status = RegOpenKeyExW(m_root, m_subKey, 0, access, key);
  if (status != ERROR_SUCCESS && create)
    status = RegCreateKeyExW(m_root, m_subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key, nullptr);
  return status;
}

bool CQvPolicyMgrDlg::ReadText(const WCHAR* value, WCHAR* out, uint32_t* length) {
  if (!out) return false;
  const uint32_t size = *length;
  // A block without room for one character is cleared as far as it reaches, and gets nothing.
  std::memset(out, 0, size);
  if (!HasKeyPath() || size < sizeof(WCHAR)) return false;
  HKEY key = nullptr;
  if (OpenKey(KEY_READ, &key, false) != ERROR_SUCCESS) return false;
  // One unit stays for the terminator the stored text lacks.
  DWORD type = 0, bytes = (size / sizeof(WCHAR) - 1) * sizeof(WCHAR);
  const LSTATUS status = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    std::memset(out, 0, size);
    return false;
  }
  out[bytes / sizeof(WCHAR)] = 0;
  *length = bytes;
  return true;
}

bool CQvPolicyMgrDlg::WriteText(const WCHAR* value, const WCHAR* text) {
  if (!HasKeyPath()) return false;
  HKEY key = nullptr;
  if (OpenKey(KEY_ALL_ACCESS, &key, true) != ERROR_SUCCESS) return false;
  const DWORD bytes = static_cast<DWORD>(std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
  const LSTATUS status = RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CQvPolicyMgrDlg::WriteScrambled(const WCHAR* value, const WCHAR* text) {
  if (!HasKeyPath() || !Strings()) return false;
  char narrow[kScrambledBytes] = {};
  const int converted = WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, kScrambledBytes, nullptr, nullptr);
  if (converted <= 0) {
    Wipe(narrow, sizeof narrow);
    debugmsg::Failure("CQvPolicyMgrDlg::WriteScrambled", "the text does not fit the stored field");
    return false;
  }
  uint8_t field[kScrambledBytes] = {};
  CStoredStringCipher cipher;
  const int fieldLength = static_cast<int>(std::strlen(narrow)) + 1;
  const bool encoded = cipher.Encode(field, narrow, fieldLength) == fieldLength;
  Wipe(narrow, sizeof narrow);
  bool written = false;
  HKEY key = nullptr;
  if (encoded && OpenKey(KEY_ALL_ACCESS, &key, true) == ERROR_SUCCESS) {
    written = RegSetValueExW(key, value, 0, REG_BINARY, field, static_cast<DWORD>(fieldLength)) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  Wipe(field, sizeof field);
  return written;
}

bool CQvPolicyMgrDlg::ReadScrambled(const WCHAR* value, WCHAR* out, uint32_t* length) {
  if (!out) return false;
  const uint32_t size = *length;
  if (size >= sizeof(WCHAR)) out[0] = 0;
  if (!HasKeyPath() || size < sizeof(WCHAR)) return false;
  HKEY key = nullptr;
  if (OpenKey(KEY_READ, &key, false) != ERROR_SUCCESS) return false;
  uint8_t field[kScrambledBytes] = {};
  DWORD type = 0, bytes = size < kScrambledBytes ? size : kScrambledBytes;
  const LSTATUS status = RegQueryValueExW(key, value, nullptr, &type, field, &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  *length = bytes;
  if (CStoredStringCipher::IsSet(field, static_cast<int>(bytes))) {
    char text[kScrambledBytes + 1] = {};
    CStoredStringCipher cipher;
    // A field that holds no terminator once decoded reads as empty.
    if (cipher.Decode(text, field, static_cast<int>(bytes)) < 0) text[0] = 0;
    text[kScrambledBytes] = 0;
    const int units = static_cast<int>(size / sizeof(WCHAR));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, out, units) <= 0) out[0] = 0;
    out[units - 1] = 0;
    Wipe(text, sizeof text);
  }
  Wipe(field, sizeof field);
  return true;
}

bool CQvPolicyMgrDlg::ReadDword(const WCHAR* value, DWORD* out) {
  if (!HasKeyPath()) return false;
  HKEY key = nullptr;
  if (OpenKey(KEY_READ, &key, false) != ERROR_SUCCESS) return false;
  DWORD type = 0, bytes = sizeof(DWORD), data = 0;
  const LSTATUS status = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  *out = data;
  return true;
}

bool CQvPolicyMgrDlg::WriteDword(const WCHAR* value, DWORD data) {
  if (!HasKeyPath()) return false;
  HKEY key = nullptr;
  if (OpenKey(KEY_ALL_ACCESS, &key, true) != ERROR_SUCCESS) return false;
  const LSTATUS status = RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CQvPolicyMgrDlg::SetVzpmPassInput(const WCHAR* password) { return WriteScrambled(u"QvVzpmPassInput", password); }

// The typed password of the last login goes with the other credentials, so a reset leaves no
// password of the user behind; the answer is the status of the last of the five others.
uint32_t CQvPolicyMgrDlg::ResetCredentials() {
  if (!HasKeyPath()) return ERROR_SUCCESS;
  HKEY key = nullptr;
  const LSTATUS opened = RegOpenKeyExW(m_root, m_subKey, 0, KEY_ALL_ACCESS, &key);
  if (opened != ERROR_SUCCESS) return static_cast<uint32_t>(opened);
  RegDeleteValueW(key, u"QvVzpmPassInput");
  LSTATUS status = ERROR_SUCCESS;
  for (const WCHAR* name : {u"QvVzpmIDClient", u"QvVzpmPassClient", u"QvVzpmIDLogin", u"QvVzpmPassLogin", u"DoNotAskAgain"})
    status = RegDeleteValueW(key, name);
  RegCloseKey(key);
  return static_cast<uint32_t>(status);
}
