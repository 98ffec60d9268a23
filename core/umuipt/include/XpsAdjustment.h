// MxdcGetPDEVAdjustment: the XPS document converter's question for the page adjustment of a
// DEVMODE (imageable area and resolution).
#pragma once

#include <winspool.h>

#include <cstdint>

#include "win/printproperties.h"

// a x b / c rounded half away from zero (a x b taken in 32 bits); 0 when c is 0.
int32_t ScaleRounded(int32_t a, int32_t b, int32_t c);

extern "C" {
// Fills the properties of the collection that it knows, matched by exact name:
// "MxdcImageableArea" becomes a 16-byte buffer of four signed 32-bit micrometre values (left,
// top, right, bottom from the paper's top-left corner), written only into a buffer the
// property gives with at least 16 bytes; "MxdcDotsPerInch" becomes the DEVMODE's resolution.
// The DEVMODE is read within cbDevMode bytes and its own dmSize + dmDriverExtra. S_OK once the
// collection is walked; E_FAIL without printer, collection or a non-zero
// adjustmentRequested, or when the DEVMODE has no driver settings record.
DRVEXPORT HRESULT WINAPI MxdcGetPDEVAdjustment(HANDLE hPrinter, DWORD cbDevMode, PDEVMODEW pDevMode,
                                               ULONG cbReserved, PVOID pReserved, DWORD adjustmentRequested,
                                               PrintPropertiesCollection* pAdjustment);
}
