// The device asking of a run in this build: the printer's port and the outside configuration
// tool, and for the universal driver the device's SNMP identification.
#include "autoconfig/AutoConfiguration.h"

namespace {

class ToolDevice final : public AutoConfigurationDevice {
 public:
  bool CanReachTool(CZSACT& run) override { return run.GetToolInstallPath() && run.IsNetworkPort(); }
  bool IdentifyUniversalDevice(CZSACT& run) override { return run.IdentifyUniversalDevice(); }
  bool RunAutoConfigTool(CZSACT& run) override { return run.RunAutoConfigTool(); }
  // The universal driver's steps on the model name and the result record that the tool
  // answered are not built: such a run changes nothing.
  bool ApplyUniversalModelName(CZSACT&, std::string*) override { return false; }
  bool ApplyUniversalResult(CZSACT&, const uint8_t*, size_t) override { return false; }
  bool IsForeignOrGenericDevice(CZSACT&) override { return false; }
};

}  // namespace

AutoConfigurationDevice& DefaultAutoConfigurationDevice() {
  static ToolDevice device;
  return device;
}
