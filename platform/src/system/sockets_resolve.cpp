// The host resolver behind gethostbyname: the IPv4 addresses of a name, in network order.
// Compiled alone: the host's netdb.h declares what winsock2.h declares for Windows code.
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

std::vector<uint32_t> ResolveIPv4(const char* name) {
  std::vector<uint32_t> addresses;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (!name || getaddrinfo(name, nullptr, &hints, &found) != 0) return addresses;
  for (addrinfo* a = found; a; a = a->ai_next)
    if (a->ai_family == AF_INET) addresses.push_back(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return addresses;
}

// The interfaces with a hardware address, loopback and all-zero addresses left out, by index.
struct HardwareAdapter {
  std::string name;
  unsigned index = 0;
  std::vector<uint8_t> address;
};
std::vector<HardwareAdapter> HardwareAdapters() {
  std::vector<HardwareAdapter> adapters;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return adapters;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    const size_t n = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
    if (n == 0 || std::all_of(link->sll_addr, link->sll_addr + n, [](unsigned char b) { return b == 0; })) continue;
    HardwareAdapter h;
    h.name = a->ifa_name ? a->ifa_name : "";
    h.index = static_cast<unsigned>(link->sll_ifindex);
    h.address.assign(link->sll_addr, link->sll_addr + n);
    adapters.push_back(std::move(h));
  }
  freeifaddrs(list);
  std::sort(adapters.begin(), adapters.end(), [](const HardwareAdapter& x, const HardwareAdapter& y) { return x.index < y.index; });
  return adapters;
}

}  // namespace plat
