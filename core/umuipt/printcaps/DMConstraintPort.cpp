// Whether the printer's port is a local one: a fixed local port name, or a port of the
// machine whose description says so.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

namespace {

constexpr const char16_t* kLocalPortNames[] = {u"LPT1:", u"LPT2:", u"LPT3:", u"COM1:",
                                                u"COM2:", u"COM3:", u"COM4:", u"FILE:"};

std::u16string Bounded(const WCHAR* text) {
  std::u16string out;
  for (size_t i = 0; text && i < MAX_PATH && text[i]; ++i) out.push_back(text[i]);
  return out;
}

}  // namespace

bool CDMConstraint::IsLocalPort() {
  if (!printerData_) return true;
  uint32_t needed = 0;
  printerData_->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<uint8_t> info(needed, 0);
  if (!printerData_->GetPrinterInfo(2, info.data(), needed, &needed)) return false;
  const std::u16string port = Bounded(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
  for (const char16_t* name : kLocalPortNames)
    if (port == name) return true;

  DWORD size = 0;
  DWORD count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &size, &count);
  if (size == 0) return false;
  std::vector<uint8_t> ports(size, 0);
  if (!EnumPortsW(nullptr, 2, ports.data(), size, &size, &count)) return false;
  const auto* list = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!list[i].pPortName || !list[i].pDescription || Bounded(list[i].pPortName) != port) continue;
    const std::u16string description = Bounded(list[i].pDescription);
    if (description.find(u"USB") != std::u16string::npos || description == u"Local Port") return true;
    if (description.find(u"TCP/IP") != std::u16string::npos || description.find(u"ZPrint") != std::u16string::npos ||
        description.find(u"Port Set Up") != std::u16string::npos)
      return false;
  }
  return false;
}
