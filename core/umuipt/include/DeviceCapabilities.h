// DrvDeviceCapabilities: the printer's answers to the DeviceCapabilities queries of the
// printing system and of applications.
#pragma once

#include <winspool.h>

// The private index that lists the output bins (16-bit bin codes), asked by the profile module.
constexpr WORD kCapabilityOutputBins = 1001;

extern "C" {
// Binds the printer for the call, merges pDevMode (when given, as its dmSize and
// dmDriverExtra say) into the printer's DEVMODE, and answers index iDevCap. With a null
// pvOutput a list index writes nothing and answers the entries the caller must provide; with
// an output it writes at most that many entries and answers how many it holds. GDI_ERROR when
// the printer or its setup data cannot be read, for an unknown index, and on an exception.
DRVEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                             PDEVMODEW pDevMode);
}
