// Stand-in of the policy server's outside client library (dazezezo.dll): its entry
// DAZEZEZO_GetInstance answers from the script file named by $ZO_DAZEZEZO_SCRIPT, and the
// client object it hands out answers GetValue from the same script. One line a rule ("#"
// starts a comment):
//   connect <n> [<n>...]        the entry's results for successive calls since the script's
//                               text last changed (the last repeats; default 0); a non-zero
//                               result hands out no client
//   account <user> <password>   credentials the server accepts ("-" for an empty password);
//                               with any account line, other credentials answer 2
//   windows-only                only a Windows-authentication login is accepted (else 2)
//   value <name> <text...>      the value's text (the rest of the line)
//   size <name> <count>         the size query answers count instead of the text's size
//   unterminated <name> <text>  the read fills the text's bytes with no terminator
//   fail <name> <result>        both calls for the name answer result
// A name without a value line is absent (count 0, result 0). Each call appends a line to
// $ZO_DAZEZEZO_RECORD: "GetInstance server=<s> port=<p> user=<u> password=<n> bytes
// windows=<w> option=<o> tail=<null|set>,<n>" and "GetValue <name> query|read"; the password
// itself is never written.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qvpolicymgr/PolicyClientLayout.h"

namespace {

struct Value {
  std::string text;
  bool sized = false;  // the size query answers size, not the text's size with its terminator
  int32_t size = 0;
  bool terminated = true;
  uint32_t fail = 0;
};

struct Script {
  std::string text;  // the whole file
  std::vector<uint32_t> connect;
  std::vector<std::pair<std::string, std::string>> accounts;
  bool windowsOnly = false;
  std::map<std::string, Value> values;
};

void Record(const std::string& line) {
  const char* path = std::getenv("ZO_DAZEZEZO_RECORD");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

Script ReadScript() {
  Script script;
  const char* path = std::getenv("ZO_DAZEZEZO_SCRIPT");
  std::ifstream in(path ? path : "");
  std::string line;
  while (std::getline(in, line)) {
    script.text += line + "\n";
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string rule, name;
    words >> rule;
    if (rule == "connect") {
      uint32_t n = 0;
      while (words >> n) script.connect.push_back(n);
    } else if (rule == "account") {
      std::string user, password;
      words >> user >> password;
      script.accounts.emplace_back(user, password == "-" ? "" : password);
    } else if (rule == "windows-only") {
      script.windowsOnly = true;
    } else if (words >> name) {
      std::string rest;
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      Value& v = script.values[name];
      if (rule == "value") v.text = rest;
      else if (rule == "size") v.sized = true, v.size = std::atoi(rest.c_str());
      else if (rule == "unterminated") v.text = rest, v.terminated = false;
      else if (rule == "fail") v.fail = static_cast<uint32_t>(std::strtoul(rest.c_str(), nullptr, 10));
    }
  }
  return script;
}

class ScriptedClient : public PolicyClient {
 public:
  explicit ScriptedClient(std::map<std::string, Value> values) : values_(std::move(values)) {}
  uint32_t GetValue(const char* name, char* buffer, int32_t* count) override {
    Record(std::string("GetValue ") + name + (buffer ? " read" : " query"));
    const auto it = values_.find(name);
    if (it == values_.end()) {
      *count = 0;
      return 0;
    }
    const Value& v = it->second;
    if (v.fail) return v.fail;
    const int32_t natural = static_cast<int32_t>(v.text.size()) + (v.terminated ? 1 : 0);
    if (!buffer) {
      *count = v.sized ? v.size : natural;
      return 0;
    }
    // Never beyond the count the module gives.
    const int32_t room = *count;
    const int32_t n = natural < room ? natural : room;
    if (n > 0) std::memcpy(buffer, v.text.c_str(), static_cast<size_t>(n));
    return 0;
  }

 private:
  std::map<std::string, Value> values_;
};

// The calls since the script's text last changed: the library stays loaded from one test's
// script to the next.
size_t g_calls = 0;
std::string g_script;

}  // namespace

extern "C" DRVEXPORT uint32_t DAZEZEZO_GetInstance(PolicyClientLogin login, uint8_t option, PolicyClient** client) {
  const Script script = ReadScript();
  std::string line = "GetInstance server=" + std::string(login.server ? login.server : "(null)") +
                     " port=" + (login.port ? login.port : "(null)") + " user=" + (login.userName ? login.userName : "(null)") +
                     " password=" + std::to_string(login.password ? std::strlen(login.password) : 0) + " bytes" +
                     " windows=" + std::to_string(login.windowsAuth) + " option=" + std::to_string(option) +
                     " tail=" + (login.reserved40 ? "set" : "null") + "," + std::to_string(login.reserved48);
  Record(line);
  if (script.text != g_script) {
    g_script = script.text;
    g_calls = 0;
  }
  const size_t call = g_calls++;
  uint32_t result = script.connect.empty() ? 0 : script.connect[call < script.connect.size() ? call : script.connect.size() - 1];
  if (result == 0 && script.windowsOnly && !login.windowsAuth) result = 2;
  if (result == 0 && !script.accounts.empty()) {
    bool known = false;
    for (const auto& [user, password] : script.accounts)
      known = known || (login.userName && login.password && user == login.userName && password == login.password);
    if (!known) result = 2;
  }
  if (result != 0) return result;
  // The module never releases a client: each one lives as long as the process.
  *client = new ScriptedClient(script.values);
  return 0;
}
