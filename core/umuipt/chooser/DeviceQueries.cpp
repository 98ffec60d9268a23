#include "chooser/DeviceQueries.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "printerdata/VendorEnterprise.h"

namespace chooser {
namespace {

constexpr int kValueBytes = 260;
constexpr int kTimeout = 5;
constexpr int kRetries = 1;
constexpr size_t kCommunityLimit = 259;

constexpr const char* kPrinterStatus = ".1.3.6.1.2.1.25.3.5.1.1.1";
constexpr const char* kDeviceDescr = ".1.3.6.1.2.1.25.3.2.1.3.1";
constexpr const char* kSysName = ".1.3.6.1.2.1.1.5.0";
constexpr const char* kSysContact = ".1.3.6.1.2.1.1.4.0";
constexpr const char* kSysLocation = ".1.3.6.1.2.1.1.6.0";
constexpr const char* kSerialNumber = ".1.3.6.1.2.1.43.5.1.1.17.1";
constexpr const char* kMediaPath2 = "1.3.6.1.2.1.43.13.4.1.9.1.2";
constexpr const char* kMediaPath3 = "1.3.6.1.2.1.43.13.4.1.9.1.3";
constexpr const char* kSupply3Type = ".1.3.6.1.2.1.43.11.1.1.5.1.3";
constexpr long kToner = 3, kTonerCartridge = 21;

std::string Vendor(const char* suffix) {
  return ".1.3.6.1.4.1." + std::to_string(printerdata::VendorEnterpriseArc()) + "." + suffix;
}
std::string SecondVendor(const char* suffix) {
  return ".1.3.6.1.4.1." + std::to_string(kSecondVendorEnterpriseArc) + "." + suffix;
}

bool IsDecimal(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

bool IsLettersAndDigits(const std::string& text) {
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

SnmpLibrary::SnmpLibrary(const std::u16string& libraryPath, std::string readCommunity, std::string writeCommunity)
    : read_(readCommunity.substr(0, kCommunityLimit)), write_(writeCommunity.substr(0, kCommunityLimit)) {
  HMODULE module = LoadLibraryW(libraryPath.c_str());
  module_ = module;
  if (module) request_ = reinterpret_cast<RequestFn>(GetProcAddress(module, "GetSnmpRequest"));
}

SnmpLibrary::~SnmpLibrary() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

std::string SnmpLibrary::Ask(const std::string& host, const std::string& oid, int valueType) const {
  if (!request_ || host.empty() || host.size() >= kValueBytes) return std::string();
  unsigned char value[kValueBytes] = {};
  request_(host.c_str(), oid.c_str(), value, kValueBytes, valueType, kTimeout, kRetries, read_.c_str(), write_.c_str());
  value[kValueBytes - 1] = 0;  // whatever the library wrote, the text ends in the buffer
  return std::string(reinterpret_cast<const char*>(value));
}

SnmpAsk SnmpLibrary::Asker() const {
  return [this](const std::string& host, const std::string& oid, int valueType) { return Ask(host, oid, valueType); };
}

int StatusValue(const std::string& answer) {
  const int value = std::atoi(answer.c_str());
  if (value != 0) return value;
  return answer.empty() ? 0 : static_cast<unsigned char>(answer[0]);
}

Status StatusOf(int value) {
  switch (value) {
    case 1:
    case 2:
      return {kStatusOther, true};
    case 3:
      return {kStatusIdle, true};
    case 4:
      return {kStatusPrinting, true};
    case 5:
      return {kStatusWarmUp, true};
    default:
      return {kStatusNoAnswer, false};
  }
}

std::u16string TypeText(const DeviceInfo& info, const std::function<std::u16string(uint32_t)>& text) {
  if (!info.answering || !info.duplex) return std::u16string();
  return text(info.duplex) + u" / " + text(info.colour ? kTypeColour : kTypeMono);
}

DeviceInfo QueryDeviceInfo(const SnmpAsk& ask, const std::string& model, const std::string& address, bool colour) {
  DeviceInfo info;
  info.model = model;
  info.ip = address;
  info.colour = colour;
  const Status status = StatusOf(StatusValue(ask(address, kPrinterStatus, kSnmpInteger)));
  info.status = status.text;
  info.answering = status.answering;
  if (!info.answering) return info;
  info.host = ask(address, Vendor("40.10.1.1.5.1"), kSnmpText);
  if (info.host.empty()) info.host = ask(address, SecondVendor("1.3.5.4.2.0"), kSnmpText);
  if (info.host.empty()) info.host = ask(address, kSysName, kSnmpText);
  info.contact = ask(address, kSysContact, kSnmpText);
  info.location = ask(address, kSysLocation, kSnmpText);
  info.serial = ask(address, kSerialNumber, kSnmpText);
  if (info.serial.empty()) info.serial = ask(address, Vendor("43.5.1.1.28.1"), kSnmpText);
  if (!IsLettersAndDigits(info.serial)) info.serial.clear();
  const bool duplex = !ask(address, kMediaPath2, kSnmpInteger).empty() || !ask(address, kMediaPath3, kSnmpInteger).empty();
  info.duplex = duplex ? kTypeDuplex : kTypeSimplex;
  if (info.model.empty()) info.model = info.host;
  return info;
}

bool QueryColour(const SnmpAsk& ask, const std::string& address) {
  long value = 0;
  return IsDecimal(ask(address, kSupply3Type, kSnmpInteger), &value) && (value == kToner || value == kTonerCartridge);
}

std::string QueryDeviceModel(const SnmpAsk& ask, const std::string& address) {
  return ask(address, kDeviceDescr, kSnmpText);
}

std::string ProposedPrinterName(const SnmpAsk& ask, const std::string& address, bool oemModel,
                                const std::function<std::string(const std::string&)>& brandPrefix, bool forSave,
                                const std::string& model) {
  std::string name = ask(address, Vendor("43.5.1.1.1.1"), kSnmpText);
  if (name.empty()) {
    name = QueryDeviceModel(ask, address);
  } else if (!oemModel) {
    const std::string prefix = brandPrefix ? brandPrefix(name).substr(0, 31) : std::string();
    if (!prefix.empty()) name = prefix + name + " QV";
  }
  if (forSave && name.empty()) name = model;
  return name;
}

}  // namespace chooser
