// Stand-in of the outside SNMP discovery library: answers "GetSnmpRequest" from a fixture of
// devices instead of the network. The fixture (the file named by $ZO_SNMP_DEVICES) has one
// line per object: "<address> <community> <oid> <value>", the value an integer or a text in
// double quotes (to the line's last double quote); '#' starts a comment. Only loopback
// addresses are served, so a test can never reach a real device.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

}  // namespace

// Writes the value of oid on the device at address into answer: a text object as its text
// (NUL-terminated, cut to size), an integer asked as an integer (value type 2) as its decimal
// text, an integer asked otherwise as its value in the first byte. Answers 1 when the device
// answered, 0 otherwise.
extern "C" __attribute__((visibility("default"))) int GetSnmpRequest(const char* address, const char* oid,
                                                                    unsigned char* answer, int size, int valueType,
                                                                    int, int, const char* readCommunity, const char*) {
  if (!address || !oid || !answer || size <= 0 || !IsLoopback(address)) return 0;
  const char* fixture = std::getenv("ZO_SNMP_DEVICES");
  if (!fixture) return 0;
  std::ifstream in(fixture);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string host, community, object;
    if (!(fields >> host >> community >> object)) continue;
    if (host != address || object != oid || !readCommunity || community != readCommunity) continue;
    fields >> std::ws;
    std::string text;
    if (fields.peek() == '"') {
      const size_t open = line.find('"');
      const size_t close = line.rfind('"');
      if (close <= open) continue;
      text = line.substr(open + 1, close - open - 1);
    } else {
      long value = 0;
      if (!(fields >> value)) continue;
      if (valueType != 2) {
        std::memset(answer, 0, static_cast<size_t>(size));
        answer[0] = static_cast<unsigned char>(value & 0xFF);
        return 1;
      }
      text = std::to_string(value);
    }
    std::memset(answer, 0, static_cast<size_t>(size));
    std::memcpy(answer, text.data(), std::min(text.size(), static_cast<size_t>(size) - 1));
    return 1;
  }
  return 0;
}
