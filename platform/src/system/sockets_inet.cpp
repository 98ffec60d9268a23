// inet_addr: the Internet dot notation, parsed here so that the address rules are the
// Windows ones on every host.
#include <cstdint>

#include "winsock2.h"
#include "iphlpapi.h"

namespace {

// One numeric part at *p in the base its prefix gives; false without a digit, with a digit
// the base does not allow, or above 0xFFFFFFFF.
bool ParsePart(const char*& p, uint64_t* value) {
  uint64_t base = 10;
  if (*p == '0') {
    base = 8;
    if (p[1] == 'x' || p[1] == 'X') {
      base = 16;
      p += 2;
      if (!*p || *p == '.' || *p == ' ' || *p == '\t') return false;
    }
  }
  uint64_t v = 0;
  const char* start = p;
  for (;; ++p) {
    int digit;
    char c = *p;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    if (static_cast<uint64_t>(digit) >= base) return false;
    v = v * base + static_cast<uint64_t>(digit);
    if (v > 0xFFFFFFFFu) return false;
  }
  *value = v;
  return p != start;
}

}  // namespace

ULONG WINAPI inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  uint64_t parts[4] = {};
  int count = 0;
  const char* p = text;
  for (;;) {
    if (count == 4 || !ParsePart(p, &parts[count])) return INADDR_NONE;
    ++count;
    if (*p != '.') break;
    ++p;
  }
  if (*p && *p != ' ' && *p != '\t') return INADDR_NONE;
  uint64_t address = 0;
  for (int i = 0; i < count - 1; ++i) {
    if (parts[i] > 0xFF) return INADDR_NONE;
    address |= parts[i] << (24 - 8 * i);
  }
  const uint64_t lastLimit = 0xFFFFFFFFull >> (8 * (count - 1));
  if (parts[count - 1] > lastLimit) return INADDR_NONE;
  address |= parts[count - 1];
  // Network byte order: the first part is the first byte in memory.
  const auto a = static_cast<uint32_t>(address);
  return ((a & 0xFF) << 24) | ((a & 0xFF00) << 8) | ((a >> 8) & 0xFF00) | (a >> 24);
}

// WSAStartup, WSACleanup and gethostbyname over the host's resolver (sockets_resolve.cpp).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace plat {
std::vector<uint32_t> ResolveIPv4(const char* name);
struct HardwareAdapter {
  std::string name;
  unsigned index = 0;
  std::vector<uint8_t> address;
};
std::vector<HardwareAdapter> HardwareAdapters();
}  // namespace plat

namespace {
std::atomic<int> g_wsaStarts{0};
}  // namespace

int WINAPI WSAStartup(WORD version, LPWSADATA data) {
  if (LOBYTE(version) < 1 || (LOBYTE(version) == 1 && HIBYTE(version) < 1)) return WSAVERNOTSUPPORTED;
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = 0x0202;
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
  }
  ++g_wsaStarts;
  return 0;
}

int WINAPI WSACleanup() {
  if (g_wsaStarts.load() <= 0) return WSANOTINITIALISED;
  --g_wsaStarts;
  return 0;
}

struct hostent* WINAPI gethostbyname(const char* name) {
  thread_local hostent entry;
  thread_local std::string entryName;
  thread_local std::vector<uint32_t> addresses;
  thread_local std::vector<char*> list;
  thread_local char* noAliases[1] = {nullptr};
  if (!name) return nullptr;
  addresses = plat::ResolveIPv4(name);
  if (addresses.empty()) return nullptr;
  list.clear();
  for (uint32_t& a : addresses) list.push_back(reinterpret_cast<char*>(&a));
  list.push_back(nullptr);
  entryName = name;
  entry.h_name = entryName.data();
  entry.h_aliases = noAliases;
  entry.h_addrtype = AF_INET_WINDOWS;
  entry.h_length = sizeof(uint32_t);
  entry.h_addr_list = list.data();
  return &entry;
}

DWORD WINAPI GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  const std::vector<plat::HardwareAdapter> adapters = plat::HardwareAdapters();
  if (adapters.empty()) return ERROR_NO_DATA;
  const uint64_t needed = uint64_t{sizeof(IP_ADAPTER_INFO)} * adapters.size();
  if (!info || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(info, 0, static_cast<size_t>(needed));
  for (size_t i = 0; i < adapters.size(); ++i) {
    IP_ADAPTER_INFO& a = info[i];
    const plat::HardwareAdapter& h = adapters[i];
    a.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
    a.ComboIndex = h.index;
    std::strncpy(a.AdapterName, h.name.c_str(), sizeof a.AdapterName - 1);
    std::strncpy(a.Description, h.name.c_str(), sizeof a.Description - 1);
    a.AddressLength = static_cast<UINT>(std::min(h.address.size(), sizeof a.Address));
    std::memcpy(a.Address, h.address.data(), a.AddressLength);
    a.Index = h.index;
    a.Type = a.AddressLength == 6 ? MIB_IF_TYPE_ETHERNET : MIB_IF_TYPE_OTHER;
    a.CurrentIpAddress = nullptr;
  }
  return ERROR_SUCCESS;
}
