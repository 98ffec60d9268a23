// The registry values of the policy key (setting 8): texts as REG_SZ without a terminator,
// passwords sealed with the system's data protection as REG_BINARY, and the login switch as a
// REG_DWORD; and the deletion of the stored credentials.
#include <cstring>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"
#include "settings/PolicyText.h"
#include "settings/QvPolicyMgrDlg.h"

using namespace policymgr;

namespace {

// The longest password in the code page's bytes, its terminator included.
constexpr int kPasswordBytes = 260;
// The largest value a password can be stored in: a sealed blob of kPasswordBytes.
constexpr DWORD kLargestStored = sealedsecret::kLargestStored;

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

bool CQvPolicyMgrDlg::WriteSecret(const WCHAR* value, const WCHAR* text) {
  if (!HasKeyPath() || !Strings()) return false;
  char narrow[kPasswordBytes] = {};
  const int converted = WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, kPasswordBytes, nullptr, nullptr);
  if (converted <= 0) {
    Wipe(narrow, sizeof narrow);
    debugmsg::Failure("CQvPolicyMgrDlg::WriteSecret", "the text does not fit the stored field");
    return false;
  }
  // The text and its terminator, sealed for the key's owner: the user of a user's key, the
  // machine for a key below HKEY_LOCAL_MACHINE.
  const auto scope = m_root == HKEY_LOCAL_MACHINE ? sealedsecret::Scope::kMachine : sealedsecret::Scope::kUser;
  std::vector<uint8_t> sealed;
  const bool protectedOk =
      sealedsecret::Seal(narrow, std::strlen(narrow) + 1, scope, value, &sealed, "CQvPolicyMgrDlg::WriteSecret");
  Wipe(narrow, sizeof narrow);
  if (!protectedOk) return false;
  bool written = false;
  HKEY key = nullptr;
  if (OpenKey(KEY_ALL_ACCESS, &key, true) == ERROR_SUCCESS) {
    written = RegSetValueExW(key, value, 0, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  return written;
}

bool CQvPolicyMgrDlg::ReadSecret(const WCHAR* value, WCHAR* out, uint32_t* length) {
  if (!out) return false;
  const uint32_t size = *length;
  if (size >= sizeof(WCHAR)) out[0] = 0;
  if (!HasKeyPath() || size < sizeof(WCHAR)) return false;
  HKEY key = nullptr;
  if (OpenKey(KEY_READ, &key, false) != ERROR_SUCCESS) return false;
  DWORD type = 0, bytes = 0;
  LSTATUS status = RegQueryValueExW(key, value, nullptr, &type, nullptr, &bytes);
  std::vector<uint8_t> stored(bytes && bytes <= kLargestStored ? bytes : 1, 0);
  if (status == ERROR_SUCCESS && bytes <= kLargestStored)
    status = RegQueryValueExW(key, value, nullptr, &type, stored.data(), &bytes);
  else if (status == ERROR_SUCCESS)
    status = ERROR_INVALID_DATA;
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  stored.resize(bytes);

  // The text in the code page's bytes, terminated, and the size it was stored with.
  char text[kPasswordBytes + 1] = {};
  DWORD textBytes = 0;
  const bool older = !sealedsecret::IsSealed(stored.data(), stored.size());
  if (older) {
    textBytes = static_cast<DWORD>(stored.size());
    if (textBytes > kPasswordBytes) textBytes = kPasswordBytes + 1;  // never a field of the older form
    // A field that holds no terminator once decoded reads as empty.
    if (CStoredStringCipher::IsSet(stored.data(), static_cast<int>(stored.size())) && textBytes <= kPasswordBytes &&
        CStoredStringCipher().Decode(text, stored.data(), static_cast<int>(stored.size())) < 0)
      text[0] = 0;
  } else {
    std::vector<uint8_t> plain;
    if (!sealedsecret::Open(stored.data(), stored.size(), value, &plain, "CQvPolicyMgrDlg::ReadSecret")) {
      Wipe(stored.data(), stored.size());
      return false;
    }
    textBytes = static_cast<DWORD>(plain.size());
    if (plain.size() <= kPasswordBytes) std::memcpy(text, plain.data(), plain.size());
    sealedsecret::Wipe(plain.data(), plain.size());
  }
  Wipe(stored.data(), stored.size());
  // The caller's block bounds what may be read, as it bounds the stored field.
  if (textBytes > (size < kPasswordBytes ? size : kPasswordBytes)) {
    Wipe(text, sizeof text);
    return false;
  }
  text[kPasswordBytes] = 0;
  *length = textBytes;
  const int units = static_cast<int>(size / sizeof(WCHAR));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, out, units) <= 0) out[0] = 0;
  out[units - 1] = 0;
  Wipe(text, sizeof text);
  // The older form is read once: it is sealed in its place at once.
  if (older && out[0] && !WriteSecret(value, out))
    debugmsg::Failure("CQvPolicyMgrDlg::ReadSecret", "the older stored password is not replaced");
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

bool CQvPolicyMgrDlg::SetVzpmPassInput(const WCHAR* password) { return WriteSecret(u"QvVzpmPassInput", password); }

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
