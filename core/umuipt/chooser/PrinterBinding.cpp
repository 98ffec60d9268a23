#include "chooser/PrinterBinding.h"

#include <cstring>
#include <vector>

#include "chooser/FavoriteRecord.h"
#include "chooser/RecentList.h"
#include "printerdata/ApiPrinterData.h"

namespace binding {
namespace {

constexpr char16_t kMonitor[] = u",XcvMonitor Standard TCP/IP Port";
constexpr DWORD kRawPortNumber = 9100;
// Characters the port monitor's fields hold without their terminators.
constexpr size_t kMostPortChars = sizeof(PORT_DATA_1{}.sztPortName) / sizeof(WCHAR) - 1;
constexpr size_t kMostAddressChars = sizeof(PORT_DATA_1{}.sztHostAddress) / sizeof(WCHAR) - 1;
constexpr size_t kMostCommunityChars = sizeof(PORT_DATA_1{}.sztSNMPCommunity) / sizeof(WCHAR) - 1;

void CopyInto(WCHAR* field, size_t capacity, const std::u16string& text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

std::string Narrow(const std::u16string& text) {
  char out[1024] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr);
  return out;
}

// The printer's PRINTER_INFO_2 (empty when it cannot be read).
std::vector<uint64_t> PrinterInfo2(CApiPrinterData* printer) {
  uint32_t needed = 0;
  printer->GetPrinterInfo(2, nullptr, 0, &needed);
  if (!needed) return {};
  std::vector<uint64_t> info((needed + 7) / 8 + 1, 0);
  if (!printer->GetPrinterInfo(2, info.data(), needed, &needed)) return {};
  return info;
}

}  // namespace

std::u16string PortNameOf(const Device& device, bool vistaOrLater) {
  const std::u16string port = device.port.empty() ? device.address : device.port;
  if (vistaOrLater || port.find(u"IP_") != std::u16string::npos || !favrecord::IsIpv4Text(port)) return port;
  return u"IP_" + port;
}

bool IsAddPrinterPossible(CApiPrinterData* printer) {
  if (printer->IsVistaOrLater()) return true;
  DWORD known = 0;
  uint32_t size = sizeof known;
  if (printer->GetUserValue(kAddPrinterPossibleValue, &known, &size) && size == sizeof known) {
    if (known == kAddPrinterPossible) return true;
    if (known == kAddPrinterNotPossible) return false;
  }
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE monitor = nullptr;
  std::u16string name = kMonitor;
  const bool possible = OpenPrinterW(name.data(), &monitor, &defaults) != FALSE;
  if (possible) ClosePrinter(monitor);
  const DWORD answer = possible ? kAddPrinterPossible : kAddPrinterNotPossible;
  (void)printer->SetUserValue(kAddPrinterPossibleValue, &answer, REG_DWORD, sizeof answer);
  return possible;
}

bool PortExists(CApiPrinterData* printer, const std::u16string& port) {
  (void)printer;  // the printer's ports are its machine's: this spooler serves no other server
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (!needed) return false;
  std::vector<uint64_t> buffer(needed / 8 + 1, 0);
  if (!EnumPortsW(nullptr, 2, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed, &count)) return false;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (ports[i].pPortName && port == ports[i].pPortName) return true;
  return false;
}

DWORD AddTcpIpPort(CApiPrinterData* printer, const std::u16string& port, const std::u16string& address,
                   const std::u16string& community) {
  (void)printer;
  if (port.size() > kMostPortChars || address.size() > kMostAddressChars) return ERROR_INVALID_PARAMETER;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE monitor = nullptr;
  std::u16string name = kMonitor;
  if (!OpenPrinterW(name.data(), &monitor, &defaults)) return GetLastError();
  PORT_DATA_1 data{};
  CopyInto(data.sztPortName, sizeof data.sztPortName / sizeof(WCHAR), port);
  data.dwVersion = 1;
  data.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  data.cbSize = sizeof data;
  CopyInto(data.sztHostAddress, sizeof data.sztHostAddress / sizeof(WCHAR), address);
  CopyInto(data.sztSNMPCommunity, sizeof data.sztSNMPCommunity / sizeof(WCHAR),
           community.empty() || community.size() > kMostCommunityChars ? u"public" : community);
  data.dwPortNumber = kRawPortNumber;
  data.dwSNMPEnabled = 1;
  data.dwSNMPDevIndex = 1;
  DWORD status = ERROR_SUCCESS, out = 0;
  DWORD error = ERROR_SUCCESS;
  if (!XcvDataW(monitor, u"AddPort", reinterpret_cast<PBYTE>(&data), sizeof data, nullptr, 0, &out, &status))
    error = GetLastError();
  else
    error = status;
  ClosePrinter(monitor);
  return error;
}

Outcome Bind(CApiPrinterData* printer, const Device& device, const std::u16string& community,
             const std::function<void()>& warnPortChange) {
  Outcome outcome;
  outcome.port = PortNameOf(device, printer->IsVistaOrLater());
  if (!favrecord::IsAddressText(device.address) || !favrecord::IsPortNameText(outcome.port) ||
      device.address.size() > kMostAddressChars || outcome.port.size() > kMostPortChars)
    return outcome;
  if (!PortExists(printer, outcome.port)) {
    outcome.error = AddTcpIpPort(printer, outcome.port, device.address, community);
    if (outcome.error != ERROR_SUCCESS) {
      outcome.result = Result::kPortNotMade;
      return outcome;
    }
    outcome.portCreated = true;
  }
  std::vector<uint64_t> info = PrinterInfo2(printer);
  if (info.empty()) {
    outcome.result = Result::kPortNotSet;
    outcome.error = GetLastError();
    return outcome;
  }
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  if (!p2->pPortName || outcome.port != p2->pPortName) {
    if (warnPortChange) warnPortChange();
    std::u16string port = outcome.port;
    p2->pPortName = port.data();
    // The settings stay the printer's: only the port changes.
    p2->pDevMode = nullptr;
    p2->pSecurityDescriptor = nullptr;
    bool set = SetPrinterW(printer->GetPrinterHandle(), 2, reinterpret_cast<LPBYTE>(p2), 0) != FALSE;
    if (!set && p2->pPrinterName) {
      HANDLE all = nullptr;
      PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
      if (OpenPrinterW(p2->pPrinterName, &all, &defaults)) {
        set = SetPrinterW(all, 2, reinterpret_cast<LPBYTE>(p2), 0) != FALSE;
        if (!set) outcome.error = GetLastError();
        ClosePrinter(all);
      } else {
        outcome.error = GetLastError();
      }
    }
    if (!set) {
      if (!outcome.error) outcome.error = ERROR_ACCESS_DENIED;
      outcome.result = Result::kPortNotSet;
      return outcome;
    }
    outcome.portChanged = true;
  }
  if (!device.model.empty()) {
    const std::string model = Narrow(device.model);
    printer->BindUniversalModel(model.c_str());
    printer->SetLastKnownPrinterName(model.c_str());
  }
  printer->SetLastKnownPrinterPort(Narrow(outcome.port).c_str());
  if (device.remember) {
    std::vector<recentlist::Entry> recent = recentlist::Read(printer);
    recentlist::Push(recent, {device.address, device.host, device.model, device.contact, device.location,
                              device.serial, device.type, outcome.port});
    (void)recentlist::Write(printer, recent);  // the binding holds; the list is a convenience
  }
  outcome.result = Result::kBound;
  return outcome;
}

}  // namespace binding
