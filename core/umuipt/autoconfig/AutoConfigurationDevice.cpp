// The device asking of a run in this build: the printer's port and the outside configuration
// tool, and for the universal driver the device's SNMP identification.
#include "autoconfig/AutoConfiguration.h"

namespace {

class ToolDevice final : public AutoConfigurationDevice {
 public:
  bool CanReachTool(CZSACT& run) override { return run.GetToolInstallPath() && run.IsNetworkPort(); }
  // A device that names no model over SNMP keeps the model bound; the tool then asks it.
  bool IdentifyUniversalDevice(CZSACT& run) override {
    run.IdentifyUniversalDevice();
    return run.CheckUniversalToolUsable();
  }
  bool RunAutoConfigTool(CZSACT& run) override { return run.RunAutoConfigTool(); }
  bool ApplyUniversalModelName(CZSACT& run, std::string* modelName) override {
    return run.ApplyUniversalModelName(modelName);
  }
  bool ApplyUniversalResult(CZSACT& run, const std::string& modelName, const uint8_t* result, size_t size) override {
    return run.ApplyUniversalResult(modelName, result, size);
  }
  bool IsForeignOrGenericDevice(CZSACT& run) override { return run.IsForeignOrGenericDevice(); }
};

}  // namespace

AutoConfigurationDevice& DefaultAutoConfigurationDevice() {
  static ToolDevice device;
  return device;
}
