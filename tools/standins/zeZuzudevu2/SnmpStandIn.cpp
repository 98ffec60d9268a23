// Stand-in of the outside SNMP discovery library: answers "GetSnmpRequest" from a fixture of
// devices instead of the network. The fixture (the file named by $ZO_SNMP_DEVICES) has one
// line per object: "<address> <community> <oid> <integer value>"; '#' starts a comment.
// Only loopback addresses are served, so a test can never reach a real device.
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

// Writes the integer value of oid on the device at address into answer (its first byte is the
// value of an integer object). Answers 1 when the device answered, 0 otherwise.
extern "C" __attribute__((visibility("default"))) int GetSnmpRequest(const char* address, const char* oid,
                                                                    unsigned char* answer, int size, int, int, int,
                                                                    const char* readCommunity, const char*) {
  if (!address || !oid || !answer || size <= 0 || !IsLoopback(address)) return 0;
  const char* fixture = std::getenv("ZO_SNMP_DEVICES");
  if (!fixture) return 0;
  std::ifstream in(fixture);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string host, community, object;
    long value = 0;
    if (!(fields >> host >> community >> object >> value)) continue;
    if (host == address && object == oid && readCommunity && community == readCommunity) {
      std::memset(answer, 0, static_cast<size_t>(size));
      answer[0] = static_cast<unsigned char>(value & 0xFF);
      return 1;
    }
  }
  return 0;
}
