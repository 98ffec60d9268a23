/*
 * Prepares a printer for the user-mode driver and records that in the printer value
 * "UMDriverInstalled". The ensure function reads this mark and runs the registration only when it
 * cannot be read. The registration writes the driver's file name, upgrades and saves the printer's
 * settings under the registration lock, and sets the mark last, so an incomplete run is repeated
 * on a later call.
 */
#include "DriverRegistration.h"

#include "LibraryAttach.h"
#include <string_view>

#include "printerdata/DebugMessage.h"

namespace {

constexpr char16_t kUserModeDriverFile[] = u"VZNCQX64.dll";

bool IsUniversalDriverName(const WCHAR* driverName) {
  if (!driverName) return false;
  const std::u16string_view name(driverName);
  return name.find(u"Universal") != std::u16string_view::npos;
}

}  // namespace

// Only the success of the read counts; the value's content is not examined.
bool IsUserModeDriverRegistered(CPrinterData* printerData) {
  BYTE value[520] = {};
  uint32_t size = sizeof value;
  return printerData->GetPrinterDataValue("UMDriverInstalled", value, &size);
}

bool WriteUserModeDriverName(CPrinterData* printerData) {
  constexpr uint32_t kBytes = (sizeof kUserModeDriverFile / sizeof(char16_t) - 1) * sizeof(char16_t);
  if (printerData->SetPrinterDataValue("SPLUserModePrinterDriver", REG_SZ, kUserModeDriverFile, kBytes)) return true;
  debugmsg::Failure("WriteUserModeDriverName", "\"SPLUserModePrinterDriver\" not written");
  return false;
}

bool RegisterUserModeDriver(CPrinterData* printerData) {
  WriteUserModeDriverName(printerData);
  CriticalSectionScope hold(GetRegistrationLock());
  const DWORD one = 1;
  if (IsUniversalDriverName(printerData->GetDriverName()))
    printerData->SetPrinterDataValue("UniversalZembriaDevice", REG_DWORD, &one, sizeof one);
  printerData->EnablePlugInSupport();
  printerData->UpgradeFromSpooler();
  printerData->CheckSetupData();
  const bool saved = printerData->SaveSetupData();
  printerData->UpgradeDefaultDevModes(0);
  // The default DEVMODEs are upgraded even after a failed save, but the mark is withheld.
  if (!saved) {
    debugmsg::Failure("RegisterUserModeDriver", "the setup data was not saved; the registration runs again");
    return false;
  }
  if (!printerData->SetPrinterDataValue("UMDriverInstalled", REG_DWORD, &one, sizeof one)) {
    debugmsg::Failure("RegisterUserModeDriver", "\"UMDriverInstalled\" not written");
    return false;
  }
  return true;
}

void EnsureUserModeDriverRegistered(CPrinterData* printerData) {
  if (!IsUserModeDriverRegistered(printerData)) RegisterUserModeDriver(printerData);
}
