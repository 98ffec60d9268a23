// The registration of the user-mode driver in a printer's data: the printer value that names
// the user-mode driver library, the marker that the registration ran, and the registration
// steps of the printer data. Run by the printer events, the driver upgrade and the DEVMODE
// conversion.
#pragma once

#include "printerdata/PrinterData.h"

// The printer value "UMDriverInstalled" exists and reads without error.
bool IsUserModeDriverRegistered(CPrinterData* printerData);

// Writes "SPLUserModePrinterDriver", then under the registration lock runs the printer
// data's registration steps (plug-in support, spooler DEVMODE upgrade, setup data check and
// save, default-DEVMODE snapshots) and writes "UniversalZembriaDevice" for a universal
// driver. "UMDriverInstalled" = 1 is written last and only when the setup data was saved,
// so that a registration that did not complete runs again at the next event. True when the
// marker was written.
bool RegisterUserModeDriver(CPrinterData* printerData);

// RegisterUserModeDriver unless the printer is registered already.
void EnsureUserModeDriverRegistered(CPrinterData* printerData);

// Writes "SPLUserModePrinterDriver" (REG_SZ, two bytes per character, no terminator).
bool WriteUserModeDriverName(CPrinterData* printerData);
