// The chooser's questions to a network printer over SNMP, one object at a time through the
// discovery library's GetSnmpRequest: its status, identity, colour, the model a typed address
// answers, and the name proposed for a new printer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace chooser {

// One request: the answer as text, empty when the device gave none.
constexpr int kSnmpInteger = 2;
constexpr int kSnmpText = 4;
using SnmpAsk = std::function<std::string(const std::string& host, const std::string& oid, int valueType)>;

// GetSnmpRequest of the discovery library at libraryPath, bound while the object lives, with
// the read and write communities given (never a built-in one). Without the library or its
// export every answer is empty.
class SnmpLibrary {
 public:
  SnmpLibrary(const std::u16string& libraryPath, std::string readCommunity, std::string writeCommunity);
  ~SnmpLibrary();
  SnmpLibrary(const SnmpLibrary&) = delete;
  SnmpLibrary& operator=(const SnmpLibrary&) = delete;
  bool bound() const { return request_ != nullptr; }
  std::string Ask(const std::string& host, const std::string& oid, int valueType) const;
  SnmpAsk Asker() const;

 private:
  using RequestFn = int (*)(const char*, const char*, unsigned char*, int, int, int, int, const char*, const char*);
  void* module_ = nullptr;
  RequestFn request_ = nullptr;
  std::string read_, write_;
};

// The second enterprise number discovery asks for a host name (the maker's own is
// printerdata::VendorEnterpriseArc()).
constexpr uint32_t kSecondVendorEnterpriseArc = 64998;

// The status strings (and whether the device counts as answering).
constexpr uint32_t kStatusOther = 8413, kStatusIdle = 8450, kStatusPrinting = 8451, kStatusWarmUp = 8452,
                   kStatusNoAnswer = 8434;
// The Type line's words.
constexpr uint32_t kTypeDuplex = 8482, kTypeSimplex = 8481, kTypeMono = 8483, kTypeColour = 6410;

// The status answer as a number: its decimal text, else the code of its first character (0
// for an empty answer).
int StatusValue(const std::string& answer);
struct Status {
  uint32_t text = kStatusNoAnswer;
  bool answering = false;
};
Status StatusOf(int value);

struct DeviceInfo {
  std::string model, ip, host, contact, location, serial;
  uint32_t status = kStatusNoAnswer;
  bool answering = false;
  uint32_t duplex = 0;  // kTypeDuplex or kTypeSimplex; 0 when not asked
  bool colour = false;
};
// The Type line: the duplex word, " / ", the colour word; empty for a device that did not
// answer.
std::u16string TypeText(const DeviceInfo& info, const std::function<std::u16string(uint32_t)>& text);

// The device's identity: status first, then host name, contact, location, serial and duplex
// (nothing more of a device that does not answer). An empty model takes the host name.
DeviceInfo QueryDeviceInfo(const SnmpAsk& ask, const std::string& model, const std::string& address, bool colour);

// Whether the device prints in colour (its third supply is toner or a toner cartridge).
bool QueryColour(const SnmpAsk& ask, const std::string& address);

// The model a typed address answers (hrDeviceDescr); empty when it does not answer.
std::string QueryDeviceModel(const SnmpAsk& ask, const std::string& address);

// The name proposed for a new printer: the maker's model name with the brand prefix and " QV"
// (unchanged for an OEM model or a model without a prefix), else the device's description;
// for Save an empty result is the model.
std::string ProposedPrinterName(const SnmpAsk& ask, const std::string& address, bool oemModel,
                                const std::function<std::string(const std::string&)>& brandPrefix, bool forSave,
                                const std::string& model);

}  // namespace chooser
