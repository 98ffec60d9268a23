#include "PrintTimeChecks.h"

#include <windows.h>
#include <winsock2.h>
#include <winspool.h>

#include <cstring>
#include <memory>
#include <vector>

#include "printerdata/FontSubstitution.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/version.h"

namespace checks {
namespace {

namespace MB = modelrec::ModelBit;

constexpr uint16_t kClassHostOrNetwork = 1, kClassNetwork = 2, kClassNetworkOnly = 3;
constexpr uint8_t kJobAccountFamily = 17;
constexpr char kEchoData[] = "Data Buffer";
constexpr uint32_t kEchoReplyBytes = 48;
constexpr uint32_t kEcho6ReplyBytes = 1072;

using RtlIpv4Fn = LONG (*)(LPCWSTR, BOOLEAN, LPCWSTR*, void*);
using RtlIpv6Fn = LONG (*)(LPCWSTR, LPCWSTR*, void*);

// The echo libraries of one PingHost call: loaded, used and freed on the calling thread, so
// two threads never share them.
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
  bool Load(const char16_t* name, const char* createName, const char* sendName, bool v6) {
    library = LoadLibraryW(name);
    if (!library) return false;
    create = reinterpret_cast<IcmpCreateFileFn>(GetProcAddress(library, createName));
    close = reinterpret_cast<IcmpCloseHandleFn>(GetProcAddress(library, "IcmpCloseHandle"));
    if (v6) send6 = reinterpret_cast<Icmp6SendEcho2Fn>(GetProcAddress(library, sendName));
    else send = reinterpret_cast<IcmpSendEchoFn>(GetProcAddress(library, sendName));
    WSADATA data{};
    if (create && close && (send || send6) && WSAStartup(v6 ? 0x0202 : 0x0101, &data) == 0) return winsock = true;
    FreeLibrary(library);
    library = nullptr;
    return false;
  }
};

std::u16string Wide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

OSVERSIONINFOW Version() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) v.dwOSVersionInfoSize = 0;
  return v;
}

bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }

}  // namespace

bool PortServesDeviceClass(uint16_t deviceClass, bool hostBased, const std::u16string& d) {
  if (deviceClass == kClassHostOrNetwork && hostBased) return Contains(d, u"USB") || Contains(d, u"VZprint");
  if (deviceClass == kClassHostOrNetwork || deviceClass == kClassNetwork)
    return Contains(d, u"TCP/IP") || Contains(d, u"USB") || Contains(d, u"WSD") || Contains(d, u"ZPrint") ||
           Contains(d, u"Internet Port");
  if (deviceClass == kClassNetworkOnly)
    return Contains(d, u"TCP/IP") || Contains(d, u"WSD") || Contains(d, u"ZPrint") || Contains(d, u"Internet Port");
  return false;
}

bool IsStatusMonitorPort(CPrinterData* pd) {
  if (!pd) return false;
  const ModelRecord* model = pd->GetModelInfo();
  uint32_t needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (!info->pPortName) return false;
  const std::u16string port = info->pPortName;
  DWORD bytes = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &bytes, &count);
  if (!bytes) return false;
  std::vector<BYTE> list(bytes);
  if (!EnumPortsW(nullptr, 2, list.data(), bytes, &bytes, &count)) return false;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(list.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!ports[i].pPortName || !ports[i].pDescription || port != ports[i].pPortName) continue;
    const uint16_t deviceClass = model ? modelrec::Value(model, modelrec::Model::Word282) : 0;
    return PortServesDeviceClass(deviceClass, model && ReadBit(model, MB::SingleRasterBand), ports[i].pDescription);
  }
  return true;
}

bool FileExistsInDriverDir(const char* fileName, CPrinterData* pd) {
  if (!pd || !fileName) return false;
  char directory[MAX_PATH] = {};
  pd->ToNarrow(directory, pd->GetDriverDirectory(), false);
  HANDLE h = CreateFileA((std::string(directory) + fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool IsStatusMonitorInstalled(CPrinterData* pd) { return FileExistsInDriverDir("VZSTMVM.EXE", pd); }

bool LoadIcmp() {
  Icmp icmp;
  return icmp.Load(u"ICMP.DLL", "IcmpCreateFile", "IcmpSendEcho", false);
}

bool LoadIcmp6() {
  Icmp icmp;
  return icmp.Load(u"IPHLPAPI.DLL", "Icmp6CreateFile", "Icmp6SendEcho2", true);
}

bool ParseIpAddress(const std::u16string& text, bool* ipv6) {
  if (ipv6) *ipv6 = false;
  if (text.empty()) return false;
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  HMODULE ntdll = LoadLibraryW((std::u16string(system) + u"\\NtDll.Dll").c_str());
  if (!ntdll) return true;
  auto v4 = reinterpret_cast<RtlIpv4Fn>(GetProcAddress(ntdll, "RtlIpv4StringToAddressW"));
  auto v6 = reinterpret_cast<RtlIpv6Fn>(GetProcAddress(ntdll, "RtlIpv6StringToAddressW"));
  bool answer = false;
  uint8_t address[16];
  LPCWSTR end = nullptr;
  if (v4) {
    if (v4(text.c_str(), TRUE, &end, address) == 0) answer = true;
    else if (!v6) answer = true;
    else if (v6(text.c_str(), &end, address) == 0) {
      if (ipv6) *ipv6 = true;
      answer = true;
    }
  } else {
    std::string narrow;
    for (char16_t c : text) narrow += static_cast<char>(c < 0x80 ? c : '?');
    const ULONG value = inet_addr(narrow.c_str());
    size_t dots = 0;
    for (char c : narrow) dots += c == '.';
    answer = value != 0 && value != INADDR_NONE && dots == 3;
  }
  FreeLibrary(ntdll);
  return answer;
}

bool PingHostName(const char* host, uint32_t timeout) {
  Icmp icmp;
  if (!host || !icmp.Load(u"IPHLPAPI.DLL", "Icmp6CreateFile", "Icmp6SendEcho2", true)) return false;
  // Only a numeric IPv6 address comes here (ParseIpAddress said so): it is its own resolution.
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  HMODULE ntdll = LoadLibraryW((std::u16string(system) + u"\\NtDll.Dll").c_str());
  auto v6 = ntdll ? reinterpret_cast<RtlIpv6Fn>(GetProcAddress(ntdll, "RtlIpv6StringToAddressW")) : nullptr;
  WinSockAddrIn6 source{AF_INET6_WINDOWS, 0, 0, {}, 0}, destination{AF_INET6_WINDOWS, 0, 0, {}, 0};
  LPCWSTR end = nullptr;
  const bool parsed = v6 && v6(Wide(host).c_str(), &end, destination.address) == 0;
  if (ntdll) FreeLibrary(ntdll);
  if (!parsed) return false;
  HANDLE handle = icmp.create();
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> reply(kEcho6ReplyBytes);
  const DWORD replies = icmp.send6(handle, nullptr, nullptr, nullptr, &source, &destination, nullptr, 0, nullptr,
                                   reply.data(), static_cast<DWORD>(reply.size()), timeout);
  icmp.close(handle);
  return replies != 0;
}

bool PingHost(CPrinterData*, const char* host, uint32_t timeout) {
  if (!host || !*host) return false;
  bool ipv6 = false;
  const bool numeric = ParseIpAddress(Wide(host), &ipv6);
  if (ipv6) return PingHostName(host, timeout);
  Icmp icmp;
  if (!icmp.Load(u"ICMP.DLL", "IcmpCreateFile", "IcmpSendEcho", false)) return false;
  ULONG address = INADDR_NONE;
  if (numeric) {
    address = inet_addr(host);
  } else if (hostent* found = gethostbyname(host); found && found->h_addr_list && found->h_addr_list[0]) {
    std::memcpy(&address, found->h_addr_list[0], sizeof address);
  } else {
    return false;
  }
  HANDLE handle = icmp.create();
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  char data[8];
  std::memcpy(data, kEchoData, sizeof data);
  uint8_t reply[kEchoReplyBytes] = {};
  const DWORD replies = icmp.send(handle, address, data, sizeof data, nullptr, reply, sizeof reply, timeout);
  icmp.close(handle);
  return replies != 0;
}

uint16_t GetFileVersionMajor(const std::u16string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (!size) return 0;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed)
    return 0;
  return HIWORD(fixed->dwFileVersionMS);
}

bool IsVistaOrLater() { return Version().dwMajorVersion > 5; }

int GetWindowsGeneration() {
  const OSVERSIONINFOW v = Version();
  if (!v.dwOSVersionInfoSize || v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 3;
  return v.dwMajorVersion == 5 ? 2 : 1;
}

bool IsUniversalDriverName(CPrinterData* pd) {
  return pd && pd->GetDriverName() && std::u16string(pd->GetDriverName()).find(u"Universal") != std::u16string::npos;
}

namespace {

bool Mark(CPrinterData* pd, const char* name) {
  const DWORD one = 1;
  return pd->SetUserValue(name, &one, REG_DWORD, sizeof one);
}

}  // namespace

bool MarkJobAccountClient(CPrinterData* pd) {
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  if (!setup || !ReadBit(setup, SetupUiFlag::JobAccounting)) return false;
  const bool client = pd->IsPrinterDataWriteProtected() || pd->IsRemotePrinter() ||
                      (model && modelrec::Code(model) == kJobAccountFamily);
  return client && Mark(pd, "QvUseJobAccountClient");
}

bool MarkUserLoginClient(CPrinterData* pd) {
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  if (!setup || !ReadField(setup, SetupField::LoginOn) || ReadBit(setup, SetupUiFlag::JobAccounting)) return false;
  return (pd->IsPrinterDataWriteProtected() || pd->IsRemotePrinter()) && Mark(pd, "QvUseUserLoginClient");
}

bool MarkPolicyClient(CPrinterData* pd) {
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  if (!setup || !ReadField(setup, SetupField::PolicyInstalled) || !ReadField(setup, SetupField::PolicyOn) ||
      ReadField(setup, SetupField::LoginOn))
    return false;
  return pd->IsPrinterDataWriteProtected() && Mark(pd, "QvUseVzdaZezezo");
}

int PrepareFontSubstitution(CPrinterData* pd) {
  HDC screen = GetDC(nullptr);
  if (!screen || !pd) {
    if (screen) ReleaseDC(nullptr, screen);
    return 1;
  }
  CFontSubstitution substitution(screen, pd);
  const int answer = substitution.Load(false);
  ReleaseDC(nullptr, screen);
  return answer;
}

}  // namespace checks
