// The policy-manager module for the policy check's tests: GetClass answers a client whose
// login result, stored credentials and policy values come from the environment variable
// ZO_TEST_POLICY, a comma list of key=value: login (1 accepted, else refused), user (the
// stored login user ID), logs (the user ID an accepted login stores in its place), password
// (the stored password text), kept (the stored password bytes as the module keeps them), p<id>
// (the value of
// policy id). It logs its calls as "chain: policy <call>"; passwords are never logged, only
// whether one was given.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ChainLog.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"

namespace {

std::map<std::string, std::string> Script() {
  std::map<std::string, std::string> script;
  const char* env = std::getenv("ZO_TEST_POLICY");
  std::string text = env ? env : "";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const size_t eq = item.find('=');
    if (eq != std::string::npos) script[item.substr(0, eq)] = item.substr(eq + 1);
    at = end + 1;
  }
  return script;
}

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

class TestPolicyManager : public CApiQvPolicyMgrDlg {
 public:
  ~TestPolicyManager() override { LogCall("policy", "destroyed"); }
  bool ShowPage(HWND, const PolicyPageOffset*) override { return false; }
  bool ShowPageLocked(HWND, const PolicyPageOffset*) override { return false; }
  bool UpdateControls() override { return true; }
  bool SetReadOnly(uint8_t) override { return true; }
  bool GetVzpmSetting(int32_t id, void* out, uint32_t* length) override {
    LogCall("policy", "GetVzpmSetting " + std::to_string(id));
    std::string text;
    if (id == kPolicySettingUserId) text = m_script["user"];
    else if (id == kPolicySettingPasswordText) text = m_script["password"];
    else if (id == kPolicySettingStoredPassword) text = m_script["kept"];
    else return false;
    if (id == kPolicySettingStoredPassword) {
      const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(text.size()), *length);
      std::memcpy(out, text.data(), n);
      *length = n;
      return true;
    }
    auto* wide = static_cast<WCHAR*>(out);
    const size_t room = *length / sizeof(WCHAR);
    size_t n = 0;
    for (; n + 1 < room && n < text.size(); ++n) wide[n] = static_cast<WCHAR>(text[n]);
    if (room) wide[n] = 0;
    *length = static_cast<uint32_t>((n + 1) * sizeof(WCHAR));
    return true;
  }
  bool SetVzpmSetting(int32_t id, const void* in) override {
    if (id == kPolicySettingKeyPath) LogCall("policy", "SetVzpmSetting 8 " + Narrow(static_cast<const WCHAR*>(in)));
    else if (id == kPolicySettingSilent) LogCall("policy", "SetVzpmSetting 18 " + std::to_string(*static_cast<const uint8_t*>(in)));
    else LogCall("policy", "SetVzpmSetting " + std::to_string(id));
    return true;
  }
  bool Apply(const PolicyLengthRecord*) override { return true; }
  uint32_t ResetCredentials() override { return 0; }
  bool LoginForJob(HWND, const WCHAR* server, const WCHAR* port, const WCHAR* userName, const WCHAR* password,
                   const WCHAR*, const char*) override {
    LogCall("policy", "LoginForJob " + Narrow(server) + " " + Narrow(port) + " " + Narrow(userName) +
                          (password && *password ? " with password" : " without password"));
    const bool accepted = m_script["login"] == "1";
    // An accepted login stores whom it logged in.
    if (accepted && m_script.count("logs")) m_script["user"] = m_script["logs"];
    return accepted;
  }
  bool GetPolicy(int32_t id, int32_t* value, int32_t*) override {
    LogCall("policy", "GetPolicy " + std::to_string(id));
    const auto it = m_script.find("p" + std::to_string(id));
    if (value) *value = it == m_script.end() ? 0 : std::atoi(it->second.c_str());
    return true;
  }
  bool Reserved11() override {
    LogCall("policy", "Reserved11");
    return true;
  }
  bool LoginWithWindowsAuth(HWND, const WCHAR* server, const WCHAR* port, const WCHAR*, const char*) override {
    LogCall("policy", "LoginWithWindowsAuth " + Narrow(server) + " " + Narrow(port));
    return m_script["login"] == "1";
  }

 private:
  std::map<std::string, std::string> m_script = Script();
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CApiQvPolicyMgrDlg* GetClass() {
  LogCall("policy", "GetClass");
  return new TestPolicyManager;
}
