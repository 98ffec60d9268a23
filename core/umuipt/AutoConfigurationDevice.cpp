// The device asking of a run in this build: no outside configuration tool can be reached, so
// a run ends at Init without touching the printer.
#include "AutoConfiguration.h"

namespace {

class UnreachableDevice final : public AutoConfigurationDevice {
 public:
  bool CanReachTool(CZSACT&) override { return false; }
  bool IdentifyUniversalDevice(CZSACT&) override { return false; }
  bool RunAutoConfigTool(CZSACT&) override { return false; }
  bool ApplyUniversalModelName(CZSACT&, std::string*) override { return false; }
  bool ApplyUniversalResult(CZSACT&, const uint8_t*, size_t) override { return false; }
  bool IsForeignOrGenericDevice(CZSACT&) override { return false; }
};

}  // namespace

AutoConfigurationDevice& DefaultAutoConfigurationDevice() {
  static UnreachableDevice device;
  return device;
}
