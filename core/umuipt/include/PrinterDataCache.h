// The per-thread cache of bound printer data: the repeated calls of one print job on a
// thread reuse one CPrinterData per printer instead of reading the printer's registry data,
// model data and DEVMODE again. Entry 0 is the most recently used; a lookup leaves at most
// kPrinterDataCacheLimit entries. The objects belong to the cache (removing an entry deletes
// its object) and are used only on the thread that got them; no lock is taken.
#pragma once

#include <windows.h>

#include "printerdata/ObjArray.h"
#include "printerdata/PrinterData.h"

constexpr int kPrinterDataCacheLimit = 12;

// The calling thread's cache, created on first use (the slot too, when the process has none
// yet). Null when no slot can be had or the array cannot be made.
CObjArray<CPrinterData>* GetPrinterDataCache();

// The calling thread's printer data for this printer, moved to the front. Only a call with a
// printer handle searches: an entry matches when its handle equals printer and its printer
// name equals the name (the given one, else the spooler's level-4 name) without regard to
// case; a hit takes writeAllowed as its write-allowed flag and keeps its all-access flag.
// A miss binds a new object at the front (environment kind 2) and trims the cache. Null when
// the object cannot be made or bound: a printer that cannot be read is not cached.
CPrinterData* GetCachedPrinterData(HANDLE printer, const WCHAR* printerName, bool allAccess, bool writeAllowed);

// Removes the calling thread's entry holding this object (found by pointer), deleting it.
// False when the thread's cache does not hold it.
bool DropCachedPrinterData(CPrinterData* printerData);

// Empties the calling thread's cache, deleting every object, so every printer is read again.
void ClearPrinterDataCache();

// The slot's life, for the library's entry point: allocated at process attach (false when no
// thread-local slot is available), the calling thread's cache deleted at thread and process
// detach, the slot freed at process detach.
bool AllocatePrinterDataCacheSlot();
void DeleteThreadPrinterDataCache();
void FreePrinterDataCacheSlot();
