// Stand-in of the outside SNMP discovery library, speaking SNMP v2c over UDP (SnmpWire.cpp).
// It sends only to loopback addresses (127.0.0.0/8, ::1; the name "localhost" is 127.0.0.1):
// any other host is answered as a device that does not answer, without a datagram sent. The
// agents' UDP port is $ZO_SNMP_PORT (161 without it), so tests run their agents on a port the
// kernel chose. Discovery asks the addresses of $ZO_SNMP_SCAN (loopback addresses separated by
// spaces or commas; 127.0.0.1 and ::1 without it) in place of a broadcast.
//
// Time-outs: GetSnmpRequest's time-out counts tenths of a second per try (at most 10 s), its
// retries the tries after the first (at most 5).
#include <windows.h>
#include "win/window.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SnmpWire.h"

#define SNMPAPI extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<bool> g_stopDiscovery{false};

struct Peer {
  sockaddr_storage address{};
  socklen_t size = 0;
  std::string text;  // as it is delivered to the discovery's window
};

uint16_t AgentPort() {
  const char* text = std::getenv("ZO_SNMP_PORT");
  if (!text || !*text) return 161;
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  return (*end == '\0' && port > 0 && port < 65536) ? static_cast<uint16_t>(port) : 161;
}

// A loopback peer for the text, else false (nothing is resolved: a name other than
// "localhost" is no peer).
bool LoopbackPeer(const std::string& host, Peer* peer) {
  const uint16_t port = htons(AgentPort());
  in_addr v4{};
  in6_addr v6{};
  if (host == "localhost" || inet_pton(AF_INET, host.c_str(), &v4) == 1) {
    if (host == "localhost") v4.s_addr = htonl(INADDR_LOOPBACK);
    if ((ntohl(v4.s_addr) >> 24) != 127) return false;
    auto* in = reinterpret_cast<sockaddr_in*>(&peer->address);
    in->sin_family = AF_INET;
    in->sin_port = port;
    in->sin_addr = v4;
    peer->size = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    if (!IN6_IS_ADDR_LOOPBACK(&v6)) return false;
    auto* in = reinterpret_cast<sockaddr_in6*>(&peer->address);
    in->sin6_family = AF_INET6;
    in->sin6_port = port;
    in->sin6_addr = v6;
    peer->size = sizeof(sockaddr_in6);
  } else {
    return false;
  }
  peer->text = host;
  return true;
}

bool SamePeer(const sockaddr_storage& from, socklen_t fromSize, const Peer& peer) {
  if (fromSize != peer.size || from.ss_family != peer.address.ss_family) return false;
  if (from.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(from);
    const auto& b = reinterpret_cast<const sockaddr_in&>(peer.address);
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
  }
  const auto& a = reinterpret_cast<const sockaddr_in6&>(from);
  const auto& b = reinterpret_cast<const sockaddr_in6&>(peer.address);
  return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
}

long NewRequestId() {
  static std::atomic<long> next{[] {
    std::random_device device;
    return static_cast<long>(device() & 0x3FFFFFFF);
  }()};
  return (next.fetch_add(1) & 0x3FFFFFFF) + 1;
}

std::string Narrow(const WCHAR* text, size_t limit) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i] && i < limit; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Bounded(const char* text) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, zosnmp::kMaxCommunity));
}

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// Asks one object of the device at host; writes the answer into value: a text as its text, an
// INTEGER asked as one (value type 2) as its decimal text, an INTEGER asked as a text as its
// low byte; NUL-terminated, cut to valueSize. Answers 1 when the device answered, else 0 and
// value stays as it was.
SNMPAPI int GetSnmpRequest(const char* host, const char* oid, unsigned char* value, int valueSize, int valueType,
                           int timeout, int retries, const char* readCommunity, const char*) {
  if (!host || !oid || !value || valueSize <= 0) return 0;
  Peer peer;
  zosnmp::Oid name;
  if (!LoopbackPeer(std::string(host, strnlen(host, 260)), &peer) || !zosnmp::ParseOid(oid, &name)) return 0;
  const std::string community = Bounded(readCommunity);
  const long requestId = NewRequestId();
  const std::vector<uint8_t> request = zosnmp::EncodeGet(zosnmp::kVersion2c, community, requestId, name);
  if (request.empty()) return 0;
  // Connected, so a closed port is told at once (and only the device's datagrams arrive).
  const int s = socket(peer.address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  if (connect(s, reinterpret_cast<const sockaddr*>(&peer.address), peer.size) != 0) {
    close(s);
    return 0;
  }
  const int tryMs = std::clamp(timeout, 1, 100) * 100;
  const int tries = std::clamp(retries, 0, 5) + 1;
  zosnmp::Value answer;
  bool answered = false, noValue = false;
  for (int attempt = 0; attempt < tries && !answered; ++attempt) {
    if (send(s, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) break;
    const auto end = Clock::now() + std::chrono::milliseconds(tryMs);
    while (!answered) {
      pollfd p{s, POLLIN, 0};
      const int left = RemainingMs(end);
      if (left == 0 || poll(&p, 1, left) <= 0) break;
      uint8_t datagram[zosnmp::kMaxDatagram + 1];
      sockaddr_storage from{};
      socklen_t fromSize = sizeof from;
      const ssize_t got = recvfrom(s, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
      if (got < 0) break;  // e.g. the port is closed: no answer on this try
      if (!SamePeer(from, fromSize, peer) || static_cast<size_t>(got) > zosnmp::kMaxDatagram) continue;
      const zosnmp::Answer read = zosnmp::ReadAnswer(datagram, static_cast<size_t>(got), zosnmp::kVersion2c,
                                                     community, requestId, name, &answer);
      if (read == zosnmp::Answer::kValue) answered = true;
      if (read == zosnmp::Answer::kNoValue) {
        noValue = true;  // the device has none: no retry either
        break;
      }
    }
    if (!answered && noValue) break;
  }
  close(s);
  if (!answered) return 0;
  const size_t room = static_cast<size_t>(valueSize) - 1;
  if (answer.kind == zosnmp::ValueKind::kInteger && valueType != 2) {
    std::memset(value, 0, static_cast<size_t>(valueSize));
    if (room) value[0] = static_cast<unsigned char>(answer.integer & 0xFF);
    return 1;
  }
  const std::string text = answer.kind == zosnmp::ValueKind::kInteger ? std::to_string(answer.integer) : answer.text;
  const size_t size = std::min(text.size(), room);
  std::memcpy(value, text.data(), size);
  value[size] = 0;
  return 1;
}

// Asks oid of every scanned address of the run's family at once and delivers each answer to
// window as message (wParam the address text, lParam the value as text), on the calling
// thread, until timeoutMs has passed, every address answered, or StopDiscoverSnmp was called.
SNMPAPI int DiscoverDevicesByOID(HWND window, UINT message, int timeoutMs, BYTE ipv6, const WCHAR* oidText, void*,
                                 const WCHAR* readCommunity, const WCHAR*) {
  g_stopDiscovery.store(false);
  zosnmp::Oid name;
  if (!zosnmp::ParseOid(Narrow(oidText, 260), &name)) return 0;
  const std::string community = Narrow(readCommunity, zosnmp::kMaxCommunity);
  const char* scan = std::getenv("ZO_SNMP_SCAN");
  std::string list = scan ? scan : (ipv6 ? "::1" : "127.0.0.1");
  std::replace(list.begin(), list.end(), ',', ' ');
  std::vector<Peer> peers;
  size_t at = 0;
  while (at < list.size() && peers.size() < 256) {
    const size_t end = std::min(list.find(' ', at), list.size());
    Peer peer;
    if (end > at && LoopbackPeer(list.substr(at, end - at), &peer) &&
        (peer.address.ss_family == AF_INET6) == (ipv6 != 0))
      peers.push_back(peer);
    at = end + 1;
  }
  if (peers.empty()) return 0;
  const int s = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  std::vector<long> ids(peers.size());
  std::vector<bool> answered(peers.size(), false);
  for (size_t i = 0; i < peers.size(); ++i) {
    ids[i] = NewRequestId();
    const std::vector<uint8_t> request = zosnmp::EncodeGet(zosnmp::kVersion2c, community, ids[i], name);
    if (!request.empty())
      sendto(s, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&peers[i].address), peers[i].size);
  }
  const auto end = Clock::now() + std::chrono::milliseconds(std::clamp(timeoutMs, 0, 60000));
  size_t left = peers.size();
  int found = 0;
  while (left && !g_stopDiscovery.load()) {
    pollfd p{s, POLLIN, 0};
    const int wait = std::min(RemainingMs(end), 50);
    if (wait == 0) break;
    if (poll(&p, 1, wait) <= 0) continue;
    uint8_t datagram[zosnmp::kMaxDatagram + 1];
    sockaddr_storage from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = recvfrom(s, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0 || static_cast<size_t>(got) > zosnmp::kMaxDatagram) continue;
    for (size_t i = 0; i < peers.size(); ++i) {
      zosnmp::Value value;
      if (answered[i] || !SamePeer(from, fromSize, peers[i])) continue;
      const zosnmp::Answer read =
          zosnmp::ReadAnswer(datagram, static_cast<size_t>(got), zosnmp::kVersion2c, community, ids[i], name, &value);
      if (read == zosnmp::Answer::kNoValue) {  // a device without the object is no printer found
        answered[i] = true;
        --left;
      }
      if (read != zosnmp::Answer::kValue) continue;
      answered[i] = true;
      --left;
      std::string text = value.kind == zosnmp::ValueKind::kInteger ? std::to_string(value.integer) : value.text;
      text = text.substr(0, std::min(strnlen(text.c_str(), text.size()), size_t{259}));
      std::string address = peers[i].text.substr(0, 259);
      SendMessageW(window, message, reinterpret_cast<WPARAM>(address.c_str()), reinterpret_cast<LPARAM>(text.c_str()));
      ++found;
      break;
    }
  }
  close(s);
  return found;
}

SNMPAPI BYTE IsIPv6Supported() {
  const int s = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  close(s);
  return 1;
}

// Ends a discovery running on another thread within 50 ms.
SNMPAPI int StopDiscoverSnmp() {
  g_stopDiscovery.store(true);
  return 1;
}
