// A policy-manager client for the sheet tests, in the place of VZPCQX64: its login and its
// policies come from the environment's ZO_TEST_POLICY ("login=1;1=1;5=9;user=erin": the
// login's answer, policy id = value, the stored user id); settings it is given are kept in
// the per-process log ZO_TEST_POLICY_LOG (one "set <id>" line each).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"

namespace {

// Splits ZO_TEST_POLICY at semicolons; an unset variable gives an empty map. In "login=1;5=9" the
// first item ends at index 7, so the next one starts at 8 and stores "9" under the key "5".
std::map<std::string, std::string> Script() {
  std::map<std::string, std::string> values;
  const char* text = std::getenv("ZO_TEST_POLICY");
  std::string s = text ? text : "";
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find(';', at);
    if (end == std::string::npos) end = s.size();
    const std::string item = s.substr(at, end - at);
    const size_t eq = item.find('=');
    // Only the first equals sign divides an item. An item without one is dropped, and a repeated
    // key keeps its last value.
    if (eq != std::string::npos) values[item.substr(0, eq)] = item.substr(eq + 1);
    at = end + 1;
  }
  return values;
}

void Log(const std::string& line) {
  // The file is opened for appending and closed again for each line, so earlier lines stay and a
  // test can read the log while the module is still loaded.
  if (const char* path = std::getenv("ZO_TEST_POLICY_LOG"))
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
}

class CTestPolicy : public CApiQvPolicyMgrDlg {
 public:
  bool ShowPage(HWND, const PolicyPageOffset*) override { return false; }
  bool ShowPageLocked(HWND, const PolicyPageOffset*) override { return false; }
  bool UpdateControls() override { return false; }
  bool SetReadOnly(uint8_t) override { return false; }
  bool GetVzpmSetting(int32_t id, void* out, uint32_t* length) override {
    if (id == kPolicySettingUserId && out && length) {
      const std::string user = m_script["user"];
      auto* text = static_cast<char16_t*>(out);
      size_t n = 0;
      // The length counts bytes, two to a character: with 8 bytes the loop stops after three
      // characters, and the terminator takes the last two bytes.
      for (; n < user.size() && (n + 1) * 2 < *length; ++n) text[n] = static_cast<char16_t>(user[n]);
      text[n] = 0;
      return true;
    }
    return false;
  }
  bool SetVzpmSetting(int32_t id, const void*) override {
    Log("set " + std::to_string(id));
    return true;
  }
  bool Apply(const PolicyLengthRecord*) override { return true; }
  uint32_t ResetCredentials() override { return 0; }
  bool LoginForJob(HWND, const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*, const char*) override {
    Log("login");
    // A script without a login key gives an empty string here, so the login counts as refused.
    return m_script["login"] == "1";
  }
  bool GetPolicy(int32_t id, int32_t* value, int32_t*) override {
    const auto it = m_script.find(std::to_string(id));
    // Keys are decimal texts, so "5=9" answers 9 for policy 5; an id the script does not name
    // answers 0, and the call still succeeds.
    if (value) *value = it == m_script.end() ? 0 : std::atoi(it->second.c_str());
    return true;
  }
  bool Reserved11() override {
    Log("after policies");
    return true;
  }
  bool LoginWithWindowsAuth(HWND, const WCHAR*, const WCHAR*, const WCHAR*, const char*) override {
    Log("windows login");
    return m_script["login"] == "1";
  }

 private:
  // Read once, when the object is made: a later change of the environment reaches only objects
  // that GetClass makes after it.
  std::map<std::string, std::string> m_script = Script();
};

}  // namespace

extern "C" DRVEXPORT CApiQvPolicyMgrDlg* GetClass() { return new CTestPolicy; }
