// The host resolver behind gethostbyname: the IPv4 addresses of a name, in network order.
// Compiled alone: the host's netdb.h declares what winsock2.h declares for Windows code.
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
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

}  // namespace plat
