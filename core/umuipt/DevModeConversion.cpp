// DrvConvertDevMode and DevQueryPrintEx: the spooler's DEVMODE conversions and its question
// whether a job is printable. Every conversion is done by a printer data bound for the call.
#include "UiEntryPoints.h"

#include <cstring>
#include <memory>
#include <new>

#include "DriverRegistration.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"

namespace {

constexpr uint32_t kDriverDevModeSize = devmode::kTotalSize;

// Bytes of a DEVMODE that its caller vouches for: its public and private parts.
uint32_t SuppliedSize(const DEVMODEW* devmode) {
  return devmode ? static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra : 0;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL NeedsBuffer(PLONG size, LONG needed) {
  *size = needed;
  return Fail(ERROR_INSUFFICIENT_BUFFER);
}

// Japanese, Korean and the two Chinese user interfaces print TrueType as bitmaps.
bool PrintsTrueTypeAsBitmaps(uint16_t language) {
  const uint8_t code = static_cast<uint8_t>(language & 0xFF);
  return code == 0x11 || code == 0x12 || code == 0xC0 || code == 0xC1;
}

// The printer value "QVP_0000_Default DevMode" when it holds exactly a driver DEVMODE, with
// dmTTOption set for the user-interface language, copied to output; false when there is
// no such value.
bool CopyDefaultSnapshot(CPrinterData* printerData, DEVMODEW* output) {
  uint32_t size = 0;
  printerData->GetPrinterDataValue("QVP_0000_Default DevMode", nullptr, &size);
  if (size != kDriverDevModeSize) return false;
  std::unique_ptr<BYTE[]> snapshot(new (std::nothrow) BYTE[kDriverDevModeSize]());
  if (!snapshot) return false;
  size = kDriverDevModeSize;
  if (!printerData->GetPrinterDataValue("QVP_0000_Default DevMode", snapshot.get(), &size) ||
      size != kDriverDevModeSize)
    return false;
  auto* devmode = reinterpret_cast<DEVMODEW*>(snapshot.get());
  devmode->dmTTOption = PrintsTrueTypeAsBitmaps(printerData->GetUILanguage()) ? DMTT_BITMAP : DMTT_DOWNLOAD;
  std::memcpy(output, snapshot.get(), kDriverDevModeSize);
  return true;
}

// The conversion with a printer data bound for it; answers the last error (0 on success),
// set by the caller once the printer data is gone.
DWORD ConvertWithPrinterData(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG size, DWORD mode) {
  std::unique_ptr<CPrinterData> printerData(new (std::nothrow) CPrinterData);
  if (!printerData) return ERROR_NOT_ENOUGH_MEMORY;
  if (!printerData->InitializeForConversion(nullptr, printerName, kEnvironmentX64, true, true, nullptr))
    return ERROR_INVALID_PRINTER_NAME;
  EnsureUserModeDriverRegistered(printerData.get());

  switch (mode) {
    case CDM_CONVERT: {
      int converted = *size;
      const DWORD error = printerData->MergeDevMode(input, SuppliedSize(input), output, &converted);
      if (error == ERROR_INSUFFICIENT_BUFFER) *size = converted;
      return error;
    }
    case CDM_CONVERT351: {
      const LONG needed = printerData->GetDefaultDevModeSize();
      if (needed <= 0) return ERROR_INVALID_PARAMETER;
      if (*size < needed || !output) {
        *size = needed;
        return ERROR_INSUFFICIENT_BUFFER;
      }
      // A conversion that could not read the input or write the output is a failure.
      if (!printerData->ConvertDevMode(input, SuppliedSize(input), output, *size, DM_MODIFY | DM_COPY, true))
        return ERROR_INVALID_PARAMETER;
      return 0;
    }
    default:
      if (CopyDefaultSnapshot(printerData.get(), output)) return 0;
      return printerData->ConvertDevMode(nullptr, 0, output, static_cast<int>(kDriverDevModeSize), DM_COPY, true)
                 ? 0
                 : ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

extern "C" DRVEXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut,
                                                   PLONG pcbNeeded, DWORD fMode) {
  if (fMode != CDM_CONVERT && fMode != CDM_CONVERT351 && fMode != CDM_DRIVER_DEFAULT) return TRUE;
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  const LONG driverSize = static_cast<LONG>(kDriverDevModeSize);
  if (fMode == CDM_CONVERT &&
      (!pdmOut || *pcbNeeded < driverSize || SuppliedSize(pdmOut) != kDriverDevModeSize))
    return NeedsBuffer(pcbNeeded, driverSize);
  if (fMode == CDM_DRIVER_DEFAULT && (!pdmOut || *pcbNeeded < driverSize)) return NeedsBuffer(pcbNeeded, driverSize);

  DWORD error = 0;
  try {
    error = ConvertWithPrinterData(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
  } catch (...) {
    debugmsg::CurrentException("DrvConvertDevMode");
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  SetLastError(error);
  return error == 0;
}

// Every job is printable on this driver.
extern "C" DRVEXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO) { return TRUE; }
