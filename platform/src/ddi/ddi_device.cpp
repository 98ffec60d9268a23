// Engine devices: the driver's hook table bound to an HDEV, so that engine services can
// call back into the driver.
#include "ddi/ddi_device.h"

#include "ddi/ddi_state.h"
#include "platform/ddi_engine.h"
#include "win/error.h"

namespace plat::ddi {

namespace {
LiveTable<Device>& Devices() {
  static auto* table = new LiveTable<Device>;
  return *table;
}
}  // namespace

Device* FindDevice(HDEV hdev) { return Devices().Find(hdev); }

}  // namespace plat::ddi

using namespace plat::ddi;

namespace ddi {

HDEV CreateDevice(const DRVENABLEDATA* enableData) {
  if (!enableData || (enableData->c != 0 && !enableData->pdrvfn)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto device = std::make_unique<Device>();
  // Indexes beyond the published range name no hook this engine calls; they are ignored.
  for (ULONG i = 0; i < enableData->c; ++i) {
    const DRVFN& fn = enableData->pdrvfn[i];
    if (fn.iFunc <= INDEX_LAST) device->hooks[fn.iFunc] = fn.pfn;
  }
  HDEV hdev = static_cast<HDEV>(NextHandle());
  Devices().Add(hdev, std::move(device));
  return hdev;
}

void DeleteDevice(HDEV hdev) { Devices().Remove(hdev); }

PFN GetHook(HDEV hdev, ULONG index) {
  Device* device = FindDevice(hdev);
  if (!device || index > INDEX_LAST) return nullptr;
  return device->hooks[index];
}

}  // namespace ddi
