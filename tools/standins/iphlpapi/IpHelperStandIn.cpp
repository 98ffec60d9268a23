// Stand-in of the system's IP helper library: ICMPv6 echoes (below), and GetIpAddrTable answers the host's own IPv4
// interface addresses (getifaddrs), in the table layout the callers read: a u32 count, then
// 24-byte rows whose first u32 is the address with its octets in memory order.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kNoError = 0;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kInsufficientBuffer = 122;
constexpr uint32_t kRowBytes = 24;

std::vector<uint32_t> HostAddresses() {
  std::vector<uint32_t> addresses;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return addresses;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    uint32_t address = 0;
    std::memcpy(&address, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, sizeof address);
    addresses.push_back(address);
  }
  freeifaddrs(list);
  return addresses;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) uint32_t GetIpAddrTable(void* table, uint32_t* size,
                                                                          int /*sorted*/) {
  if (!size) return kInvalidParameter;
  const std::vector<uint32_t> addresses = HostAddresses();
  const uint32_t needed = static_cast<uint32_t>(sizeof(uint32_t) + addresses.size() * kRowBytes);
  if (!table || *size < needed) {
    *size = needed;
    return kInsufficientBuffer;
  }
  auto* bytes = static_cast<uint8_t*>(table);
  std::memset(bytes, 0, needed);
  const uint32_t count = static_cast<uint32_t>(addresses.size());
  std::memcpy(bytes, &count, sizeof count);
  for (size_t i = 0; i < addresses.size(); ++i) {
    uint8_t* row = bytes + sizeof(uint32_t) + i * kRowBytes;
    std::memcpy(row, &addresses[i], sizeof(uint32_t));
    const uint32_t index = static_cast<uint32_t>(i + 1);
    std::memcpy(row + 4, &index, sizeof index);
  }
  return kNoError;
}

// ICMPv6 echoes (Icmp6CreateFile, Icmp6SendEcho2, IcmpCloseHandle): one echo through an
// ICMPv6 datagram socket (a raw one where the host allows no datagram socket). The addresses
// are the Windows sockaddr_in6 (family 23). Icmp6SendEcho2 answers the replies written, each
// with the replying address and status 0. Echoes go to the loopback address ::1 only: any
// other destination never answers.
namespace {

struct WinSockAddrIn6 {
  uint16_t family;
  uint16_t port;
  uint32_t flowInfo;
  uint8_t address[16];
  uint32_t scopeId;
};
static_assert(sizeof(WinSockAddrIn6) == 28);
// ICMPV6_ECHO_REPLY: the packed IPV6_ADDRESS_EX of the replying address, the status (0:
// success) and the round trip.
#pragma pack(push, 1)
struct Ipv6AddressEx {
  uint16_t port;
  uint32_t flowInfo;
  uint8_t address[16];
  uint32_t scopeId;
};
#pragma pack(pop)
struct EchoReply6 {
  Ipv6AddressEx address;
  uint32_t status;
  uint32_t roundTrip;
};
static_assert(sizeof(EchoReply6) == 36 && offsetof(EchoReply6, status) == 28);
constexpr uint32_t kIcmp6Magic = 0x49364d50;
struct Icmp6Handle {
  uint32_t magic = kIcmp6Magic;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* Icmp6CreateFile() { return new Icmp6Handle; }

extern "C" __attribute__((visibility("default"))) int IcmpCloseHandle(void* handle) {
  auto* h = static_cast<Icmp6Handle*>(handle);
  if (!h || h->magic != kIcmp6Magic) return 0;
  delete h;
  return 1;
}

extern "C" __attribute__((visibility("default"))) uint32_t Icmp6SendEcho2(
    void* handle, void*, void*, void*, const void*, const void* destinationAddress, void* requestData,
    uint16_t requestSize, void*, void* replyBuffer, uint32_t replySize, uint32_t timeout) {
  const auto* destination = static_cast<const WinSockAddrIn6*>(destinationAddress);
  if (!handle || !destination || !replyBuffer || replySize < sizeof(EchoReply6) + requestSize) return 0;
  in6_addr target{};
  std::memcpy(&target, destination->address, 16);
  if (!IN6_IS_ADDR_LOOPBACK(&target)) return 0;
  int s = socket(AF_INET6, SOCK_DGRAM, IPPROTO_ICMPV6);
  if (s < 0) s = socket(AF_INET6, SOCK_RAW, IPPROTO_ICMPV6);
  if (s < 0) return 0;
  uint8_t packet[8 + 1024] = {};
  const size_t size = 8 + (requestSize < 1024 ? requestSize : 1024);
  packet[0] = ICMP6_ECHO_REQUEST;
  packet[6] = 1;
  if (requestData) std::memcpy(packet + 8, requestData, size - 8);
  sockaddr_in6 to{};
  to.sin6_family = AF_INET6;
  std::memcpy(&to.sin6_addr, destination->address, 16);
  to.sin6_scope_id = destination->scopeId;
  uint32_t replies = 0;
  const auto start = std::chrono::steady_clock::now();
  if (sendto(s, packet, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(size)) {
    for (;;) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (spent.count() >= static_cast<long long>(timeout)) break;
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(timeout - spent.count())) <= 0) break;
      uint8_t in[2048];
      const ssize_t got = recv(s, in, sizeof in, 0);
      if (got < 8) break;
      if (in[0] != ICMP6_ECHO_REPLY) continue;
      EchoReply6 reply{};
      std::memcpy(reply.address.address, destination->address, sizeof reply.address.address);
      std::memcpy(replyBuffer, &reply, sizeof reply);
      replies = 1;
      break;
    }
  }
  close(s);
  return replies;
}
