// DrvUpgradePrinter: a new driver version was installed over an old one for a printer.
#include "UiEntryPoints.h"

#include "DriverRegistration.h"
#include "LibraryAttach.h"
#include "printerdata/DebugMessage.h"

extern "C" DRVEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD, LPBYTE pDriverUpgradeInfo) {
  if (!pDriverUpgradeInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  try {
    // Levels 1 and 2 both begin with the printer name.
    const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1W*>(pDriverUpgradeInfo);
    CPrinterData printerData;
    if (!printerData.Initialize(nullptr, info->pPrinterName, kEnvironmentX64, true, true, nullptr)) return FALSE;
    printerData.DeleteDriverBitmaps();

    CriticalSectionScope hold(GetUpgradeLock());
    if (!printerData.RebuildModuleRecords()) {
      debugmsg::Failure("DrvUpgradePrinter", "the module records cannot be rebuilt");
      return FALSE;
    }
    printerData.UpgradeSetupData();
    printerData.UpgradeDefaultDevModes(0);
    WriteUserModeDriverName(&printerData);
    return TRUE;
  } catch (...) {
    debugmsg::CurrentException("DrvUpgradePrinter");
    return FALSE;
  }
}
