// The exports of the user-interface library that the printing system calls without a window.
#pragma once

#include <winspool.h>

extern "C" {
// Converts between DEVMODE sizes and versions (CDM_CONVERT, CDM_CONVERT351) or writes the
// driver default (CDM_DRIVER_DEFAULT); other modes answer TRUE and do nothing. FALSE with
// the reason as the last error; ERROR_INSUFFICIENT_BUFFER reports the size in *pcbNeeded.
DRVEXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                        DWORD fMode);
// TRUE: every job is printable.
DRVEXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo);
// Without property-sheet information lParam is a DOCUMENTPROPERTYHEADER: a merge when it has
// a mode and an output DEVMODE, else the DEVMODE size (9436, also written to cbOut).
DRVEXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
// A printer's life: registration, settings removal, cache refresh, auto-configuration. FALSE
// only when the printer cannot be bound for an event the driver handles.
DRVEXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD dwFlags, LPARAM lParam);
// A new driver version over an old one: picture cache, module records, setup data, default
// DEVMODEs and the user-mode driver name. FALSE without information (ERROR_INVALID_HANDLE),
// when the printer cannot be bound or the module records cannot be rebuilt.
DRVEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo);
}
