// The address of the device behind a WSD port: the PnP-X device instance that names the port
// (a property of id 2 whose text is the port's name) gives its PNPX_IpAddress. The port and
// the address must come from one instance: an address seen in another device's instance is
// never taken, whatever the order in which the properties come.
#include "autoconfig/AutoConfiguration.h"

#include <cstring>
#include <string>

#include "printerdata/PlainText.h"

namespace {

// PKEY_PNPX_IpAddress.
constexpr GUID kPnpxFormat = {0x656A3BB3, 0xECC0, 0x43FD, {0x84, 0x77, 0x4A, 0xE0, 0x40, 0x4A, 0x96, 0xCD}};
constexpr DWORD kPnpxIpAddressId = 12297;
constexpr DWORD kPortNameId = 2;
constexpr size_t kAddressUnits = 259;

bool IsIpAddressKey(const CZSACT::WsdProperty& property) {
  return property.id == kPnpxIpAddressId && std::memcmp(&property.format, &kPnpxFormat, sizeof kPnpxFormat) == 0;
}

}  // namespace

bool CZSACT::GetWsdDeviceAddress(WCHAR* address, const char* portName) {
  if (!address || !portName) return false;
  const std::u16string port = PlainWiden(portName);
  std::vector<WsdInstance> instances;
  if (!Access()->WsdInstances(&instances)) return true;
  for (const WsdInstance& instance : instances) {
    bool namesPort = false;
    std::u16string found;
    for (const WsdProperty& property : instance) {
      if (!property.isText || property.texts.empty()) continue;
      if (IsIpAddressKey(property) && found.empty()) found = property.texts.front();
      else if (property.id == kPortNameId && property.texts.size() == 1 && property.texts.front() == port)
        namesPort = true;
    }
    if (!namesPort || found.empty()) continue;
    // An address longer than the caller's buffer is no address of a device.
    if (found.size() > kAddressUnits) return true;
    std::memcpy(address, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
    return true;
  }
  return true;
}
