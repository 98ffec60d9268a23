#include "chooser/Reachability.h"

#include <windows.h>
#include <winsock2.h>

#include <cstring>
#include <string>
#include <vector>

namespace chooser {
namespace {

using RtlIpv4Fn = LONG (*)(LPCWSTR, BOOLEAN, LPCWSTR*, void*);
using RtlIpv6Fn = LONG (*)(LPCWSTR, LPCWSTR*, void*);

constexpr char kEchoData[] = "Data Buffer";  // its first eight characters are sent

// The system's ntdll, for the address parsers.
struct NtDll {
  HMODULE module = nullptr;
  NtDll() {
    WCHAR system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    module = LoadLibraryW((std::u16string(system) + u"\\NtDll.Dll").c_str());
  }
  ~NtDll() {
    if (module) FreeLibrary(module);
  }
  template <typename Fn>
  Fn Get(const char* name) const {
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
  }
};

// One echo library and WinSock, prepared for one check and released after it.
struct Icmp {
  HMODULE library = nullptr;
  IcmpCreateFileFn create = nullptr;
  IcmpCloseHandleFn close = nullptr;
  IcmpSendEchoFn send = nullptr;
  Icmp6SendEcho2Fn send6 = nullptr;
  bool winsock = false;
  ~Icmp() {
    if (winsock) WSACleanup();
    if (library) FreeLibrary(library);
  }
  bool Prepare(bool v6) {
    library = LoadLibraryW(v6 ? u"IPHLPAPI.DLL" : u"ICMP.DLL");
    if (!library) return false;
    create = reinterpret_cast<IcmpCreateFileFn>(GetProcAddress(library, v6 ? "Icmp6CreateFile" : "IcmpCreateFile"));
    close = reinterpret_cast<IcmpCloseHandleFn>(GetProcAddress(library, "IcmpCloseHandle"));
    if (v6) send6 = reinterpret_cast<Icmp6SendEcho2Fn>(GetProcAddress(library, "Icmp6SendEcho2"));
    else send = reinterpret_cast<IcmpSendEchoFn>(GetProcAddress(library, "IcmpSendEcho"));
    WSADATA data{};
    if (!create || !close || !(send || send6) || WSAStartup(v6 ? 0x0202 : 0x0101, &data) != 0) return false;
    winsock = true;
    return true;
  }
};

uint32_t ReadU32(const uint8_t* p) {
  uint32_t value = 0;
  std::memcpy(&value, p, sizeof value);
  return value;
}

bool Ping6(const std::u16string& text, uint32_t timeoutMs) {
  WinSockAddrIn6 source{AF_INET6_WINDOWS, 0, 0, {}, 0}, destination{AF_INET6_WINDOWS, 0, 0, {}, 0};
  {
    NtDll ntdll;
    auto v6 = ntdll.Get<RtlIpv6Fn>("RtlIpv6StringToAddressW");
    LPCWSTR end = nullptr;
    if (!v6 || v6(text.c_str(), &end, destination.address) != 0 || !end || *end) return false;
  }
  Icmp icmp;
  if (!icmp.Prepare(true)) return false;
  HANDLE handle = icmp.create();
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> reply(echoreply::kV6Bytes);
  const DWORD replies = icmp.send6(handle, nullptr, nullptr, nullptr, &source, &destination, nullptr, 0, nullptr,
                                   reply.data(), static_cast<DWORD>(reply.size()), timeoutMs);
  icmp.close(handle);
  return IsEcho6Answer(reply.data(), reply.size(), replies, destination.address);
}

}  // namespace

bool IsAddressLiteral(const std::u16string& text, bool* ipv6) {
  if (ipv6) *ipv6 = false;
  if (text.empty() || text.find(u'\0') != std::u16string::npos) return false;
  NtDll ntdll;
  auto v4 = ntdll.Get<RtlIpv4Fn>("RtlIpv4StringToAddressW");
  uint8_t address[16];
  LPCWSTR end = nullptr;
  if (v4) {
    if (v4(text.c_str(), TRUE, &end, address) == 0 && end && !*end) return true;
    auto v6 = ntdll.Get<RtlIpv6Fn>("RtlIpv6StringToAddressW");
    end = nullptr;
    if (v6 && v6(text.c_str(), &end, address) == 0 && end && !*end) {
      if (ipv6) *ipv6 = true;
      return true;
    }
    return false;
  }
  // Without the system's parser: four dotted decimal parts inet_addr accepts.
  std::string narrow;
  for (char16_t c : text) {
    if (c >= 0x80) return false;
    narrow += static_cast<char>(c);
  }
  size_t dots = 0;
  for (char c : narrow) dots += c == '.';
  const ULONG value = inet_addr(narrow.c_str());
  return dots == 3 && value != 0 && value != INADDR_NONE;
}

bool IsShortHostName(const std::u16string& text) {
  if (text.empty() || text.size() > 15) return false;
  for (char16_t c : text)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'))
      return false;
  return true;
}

std::string ResolveToIpv4(const std::string& text) {
  if (text.empty() || text.size() > 259 || IsAddressLiteral(std::u16string(text.begin(), text.end()))) return text;
  WSADATA data{};
  if (WSAStartup(0x0101, &data) != 0) return text;
  std::string resolved = text;
  if (hostent* found = gethostbyname(text.c_str()); found && found->h_addr_list && found->h_addr_list[0]) {
    const auto* b = reinterpret_cast<const uint8_t*>(found->h_addr_list[0]);
    resolved = std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
  }
  WSACleanup();
  return resolved;
}

bool IsIcmpAvailable() {
  Icmp icmp;
  if (!icmp.Prepare(false)) return false;
  HANDLE handle = icmp.create();
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  icmp.close(handle);
  return true;
}

bool IsEchoAnswer(const uint8_t* reply, size_t size, uint32_t replies, uint32_t destination) {
  if (!reply || replies == 0 || size < echoreply::kStatus + 4) return false;
  return ReadU32(reply + echoreply::kAddress) == destination && ReadU32(reply + echoreply::kStatus) == echoreply::kSuccess;
}

bool IsEcho6Answer(const uint8_t* reply, size_t size, uint32_t replies, const uint8_t destination[16]) {
  if (!reply || replies == 0 || size < echoreply::kV6Status + 4) return false;
  return std::memcmp(reply + echoreply::kV6Address, destination, 16) == 0 &&
         ReadU32(reply + echoreply::kV6Status) == echoreply::kSuccess;
}

bool Ping(const std::string& host, uint32_t timeoutMs) {
  if (host.empty() || host.size() > 259) return false;
  const std::u16string wide(host.begin(), host.end());
  bool ipv6 = false;
  const bool literal = IsAddressLiteral(wide, &ipv6);
  if (ipv6) return Ping6(wide, timeoutMs);
  Icmp icmp;
  if (!icmp.Prepare(false)) return false;
  ULONG address = INADDR_NONE;
  if (literal) {
    address = inet_addr(host.c_str());
  } else if (hostent* found = gethostbyname(host.c_str()); found && found->h_addr_list && found->h_addr_list[0]) {
    std::memcpy(&address, found->h_addr_list[0], sizeof address);
  } else {
    return false;
  }
  HANDLE handle = icmp.create();
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  char data[8];
  std::memcpy(data, kEchoData, sizeof data);
  uint8_t reply[echoreply::kBytes] = {};
  const DWORD replies = icmp.send(handle, address, data, sizeof data, nullptr, reply, sizeof reply, timeoutMs);
  icmp.close(handle);
  return IsEchoAnswer(reply, sizeof reply, replies, address);
}

}  // namespace chooser
