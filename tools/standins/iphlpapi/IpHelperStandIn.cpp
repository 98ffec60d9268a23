// Stand-in of the system's IP helper library: GetIpAddrTable answers the host's own IPv4
// interface addresses (getifaddrs), in the table layout the callers read: a u32 count, then
// 24-byte rows whose first u32 is the address with its octets in memory order.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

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
