// The outer shell of the rendering library: the hook table handed to GDI, the process-wide
// exit callbacks that DrvDisableDriver runs, and two helpers of the font hooks.
#pragma once

#include <windows.h>

#include <cstddef>

#include "win/winddi.h"

class CPrinter;

constexpr ULONG kDriverDdiVersion = DDI_DRIVER_VERSION_NT5_01_SP1;  // 0x00030101
constexpr ULONG kHookCount = 31;

// The table DrvEnableDriver answers, in the order GDI receives it.
const DRVFN* GetHookTable();

// Links a callback in front of the exit list; 0 on success, 1 when no node can be had.
int RegisterExitCallback(void (*callback)());
// Runs and unlinks every callback, last registered first, each once.
void RunExitCallbacks();

// Length of the vector (a, b) rounded up, in integer arithmetic only.
int VectorLength(int32_t a, int32_t b);

// The 8-bit name under which a downloaded font is known to the printer, written into a
// buffer of capacity bytes; a longer name is cut there and terminated.
void SynthesizeDeviceFontName(CPrinter* pdev, char* out, size_t capacity, FONTOBJ* pfo);
// The same from the font's metrics and type flags (FO_*).
void SynthesizeDeviceFontName(const IFIMETRICS* pifi, FLONG fontType, char* out, size_t capacity);
