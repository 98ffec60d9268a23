// One connection attempt to the policy server through its outside client library, the
// reading of the token and the policies, and what a successful login stores.
#include <cstring>
#include <vector>

#include "ResourceHandler.h"
#include "login/LoginDlg.h"
#include "settings/PolicyText.h"
#include "login/PolicyValues.h"
#include "printerdata/DebugMessage.h"

using namespace policymgr;

namespace {

constexpr WCHAR kClientLibrary[] = u"dazezezo.dll";
constexpr UINT kLoginStyle = MB_TASKMODAL | MB_ICONWARNING;


// A text in the ANSI code page; empty when it does not convert.
std::vector<char> Narrow(const WCHAR* text) {
  std::vector<char> out(std::char_traits<char16_t>::length(text) * 4 + 1, 0);
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr) <= 0) out[0] = 0;
  return out;
}

}  // namespace

uint32_t CLoginDlg::ConnectToServer() {
  if (!m_library) {
    // The client library is taken from the driver directory only: a library of that name
    // elsewhere on the search path is never loaded into the spooler's or an application's
    // process.
    WCHAR path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(m_module, path, MAX_PATH);
    std::u16string file(path, path + (length < MAX_PATH ? length : 0));
    const size_t cut = file.find_last_of(u"\\/");
    if (cut != std::u16string::npos) {
      file = file.substr(0, cut + 1) + kClientLibrary;
      m_library = LoadLibraryW(reinterpret_cast<LPCWSTR>(file.c_str()));
    }
    if (!m_library) debugmsg::Failure("CLoginDlg::ConnectToServer", "the client library beside the module cannot be loaded");
  }
  if (!m_library) {
    ShowMessage(m_page, kComponentMissingText, kLoginStyle);
    return policyresult::kComponentMissing;
  }
  if (!m_server[0] || !m_port[0] || !m_userName[0]) return policyresult::kInputMissing;
  std::memset(m_token, 0, sizeof m_token);
  if (!ValidateUserName(m_userName, &m_lengths) || !ValidatePassword(m_password, &m_lengths))
    return policyresult::kInputMissing;
  uint32_t result = CreateClient(m_library);
  if (result != 0) return result;
  result = ReadServerPolicies(m_client);
  if (result != 0) return result;
  if (!StoreLogin()) {
    debugmsg::Failure("CLoginDlg::StoreLogin", "the login could not be stored under the policy key");
    return policyresult::kStoreFailed;
  }
  return policyresult::kConnected;
}

uint32_t CLoginDlg::CreateClient(HMODULE library) {
  if (!library) return policyresult::kInputMissing;
  if (!m_entry) m_entry = reinterpret_cast<DazezezoGetInstanceFn>(GetProcAddress(library, "DAZEZEZO_GetInstance"));
  if (!m_entry) {
    ShowMessage(m_page, kComponentMissingText, kLoginStyle);
    return policyresult::kComponentMissing;
  }
  if (!Strings()) return policyresult::kInputMissing;
  if (m_windowsAuth == 1) GetWindowsUserName(m_userName, kUserNameUnits);
  std::vector<char> server = Narrow(m_server), port = Narrow(m_port), user = Narrow(m_userName),
                    password = Narrow(m_password);
  PolicyClientLogin login{};
  login.server = server.data();
  login.port = port.data();
  login.userName = user.data();
  login.password = password.data();
  login.windowsAuth = m_windowsAuth ? 1 : 0;
  m_client = nullptr;
  uint32_t result = m_entry(login, 1, &m_client);
  Wipe(password.data(), password.size());
  // A success without a client object is a broken answer, not a login.
  if (result == 0 && !m_client) result = policyresult::kMalformedAnswer;
  if (result == 0) return 0;
  const uint16_t message = result == policyresult::kUnreachable ? kUnreachableText
                           : result == policyresult::kRefused   ? kRefusedText
                           : result == policyresult::kLocked    ? kLockedText
                                                                : kCommunicationText;
  ShowMessage(m_page, message, kLoginStyle);
  return result;
}

uint32_t CLoginDlg::ReadServerPolicies(PolicyClient* client) {
  policyvalues::ServerAnswers answers;
  std::memcpy(answers.policies, m_policies, sizeof m_policies);
  int failedAt = 0;
  const uint32_t result = policyvalues::ReadServerAnswers(client, &answers, &failedAt);
  std::memcpy(m_policies, answers.policies, sizeof m_policies);
  if (result != 0 && failedAt < 0) {
    Wipe(answers.token.data(), answers.token.size());
    return result;
  }
  // The token as UTF-16, cut to its field.
  std::vector<WCHAR> wide(answers.token.size() + 1, 0);
  if (!answers.token.empty() &&
      MultiByteToWideChar(CP_ACP, 0, answers.token.c_str(), -1, wide.data(), static_cast<int>(wide.size())) <= 0)
    wide[0] = 0;
  lstrcpynW(m_token, wide.data(), kTokenUnits);
  Wipe(wide.data(), wide.size() * sizeof(WCHAR));
  Wipe(answers.token.data(), answers.token.size());
  if (result != 0) ShowMessage(m_page, result == policyresult::kUnreachable ? kUnreachableText : kCommunicationText, kLoginStyle);
  return result;
}

bool CLoginDlg::StoreLogin() {
  if (!HasKeyPath()) return true;
  return WriteText(u"QvVzpmIDLogin", m_userName) && WriteSecret(u"QvVzpmPassLogin", m_token) &&
         SetVzpmPassInput(m_password);
}

// The account name of the calling thread's user; empty when it cannot be had (another
// account's name, such as the machine's last logged-on user, is never taken in its place).
void CLoginDlg::GetWindowsUserName(WCHAR* buffer, size_t capacity) {
  DWORD size = static_cast<DWORD>(capacity);
  if (!GetUserNameW(buffer, &size)) buffer[0] = 0;
  buffer[capacity - 1] = 0;
}
