// ICMP.DLL: one IPv4 echo at a time through an ICMP datagram socket (a raw socket where the
// host allows no datagram one). IcmpSendEcho answers the number of replies written. Echoes go
// to loopback addresses (127.0.0.0/8) only: any other destination never answers.
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#define ICMPAPI extern "C" __attribute__((visibility("default")))

namespace {

// ICMP_ECHO_REPLY of 64-bit Windows: address, status, round trip, data size, reserved, data
// pointer, options (8 bytes and a pointer).
struct EchoReply {
  uint32_t address;
  uint32_t status;
  uint32_t roundTrip;
  uint16_t dataSize;
  uint16_t reserved;
  void* data;
  uint8_t options[16];
};
// The fields before the pointer take 16 bytes, the pointer 8 and the options 16, which makes 40.
// Callers read this layout directly from their buffer, so a build with another pointer size must
// fail here.
static_assert(sizeof(EchoReply) == 40);

struct Handle {
  int magic = 0x49434d50;
};

// The Internet checksum: 16-bit words are summed, carries are folded back in and the result is
// inverted. The echo header sent below, without data, sums to 0x0008 + 0x005A + 0x0001 = 0x0063
// and gives 0xFF9C.
uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] | (data[i + 1] << 8));
  if (size & 1) sum += data[size - 1];
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

ICMPAPI void* IcmpCreateFile() { return new Handle; }

ICMPAPI int IcmpCloseHandle(void* handle) {
  auto* h = static_cast<Handle*>(handle);
  if (!h || h->magic != 0x49434d50) return 0;
  delete h;
  return 1;
}

ICMPAPI uint32_t IcmpSendEcho(void* handle, uint32_t destination, void* requestData, uint16_t requestSize, void*,
                              void* replyBuffer, uint32_t replySize, uint32_t timeout) {
  // The buffer must have room for the reply structure and the request's data: 32 bytes of data
  // need at least 40 + 32 = 72.
  if (!handle || !replyBuffer || replySize < sizeof(EchoReply) + requestSize) return 0;
  // The address arrives in network byte order, so it is converted before its first part is
  // compared.
  if ((ntohl(destination) >> 24) != 127) return 0;
  bool raw = false;
  int s = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (s < 0) {
    s = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    raw = true;
  }
  if (s < 0) return 0;
  uint8_t packet[8 + 1024] = {};
  const size_t size = 8 + (requestSize < 1024 ? requestSize : 1024);
  packet[0] = ICMP_ECHO;
  packet[4] = 0x5A;
  packet[6] = 1;
  if (requestData) std::memcpy(packet + 8, requestData, size - 8);
  // The sum is taken while bytes 2 and 3, its own place in the header, are still zero.
  const uint16_t sum = Checksum(packet, size);
  std::memcpy(packet + 2, &sum, 2);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = destination;
  const auto start = std::chrono::steady_clock::now();
  uint32_t replies = 0;
  if (sendto(s, packet, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(size)) {
    // Packets that do not match are skipped, and the remaining time is worked out again on each
    // pass, so unrelated traffic cannot extend the wait beyond the timeout.
    for (;;) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (spent.count() >= static_cast<long long>(timeout)) break;
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(timeout - spent.count())) <= 0) break;
      uint8_t in[2048];
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      const ssize_t got = recvfrom(s, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
      if (got <= 0) break;
      // A raw socket delivers the IP header too. The low half of its first byte counts 4-byte
      // words, so 0x45 means 5 * 4 = 20 bytes to skip.
      const size_t skip = raw ? static_cast<size_t>((in[0] & 0x0F) * 4) : 0;
      // The length is tested first, so the type byte is read only from data that arrived. A raw
      // socket on loopback can also see the outgoing request, which the type test passes over.
      if (static_cast<size_t>(got) < skip + 8 || in[skip] != ICMP_ECHOREPLY || from.sin_addr.s_addr != destination)
        continue;
      EchoReply reply{};
      reply.address = from.sin_addr.s_addr;
      reply.roundTrip = static_cast<uint32_t>(spent.count());
      reply.dataSize = requestSize;
      std::memcpy(replyBuffer, &reply, sizeof reply);
      replies = 1;
      break;
    }
  }
  close(s);
  return replies;
}
