#include "LibraryAttach.h"

#include "PrinterDataCache.h"
#include "printerdata/LoadedLibraryCache.h"

namespace {
HINSTANCE g_hModule = nullptr;
// Zero-filled sections get their lock on first use, so a lock taken before process attach
// (a program that links the entry points without loading the library) still serialises.
CRITICAL_SECTION g_upgradeLock = {};
CRITICAL_SECTION g_registrationLock = {};
}  // namespace

BOOL LibraryProcessAttach(HINSTANCE module) {
  InitLibraryCacheLock();
  g_hModule = module;
  if (!AllocatePrinterDataCacheSlot()) return FALSE;
  InitializeCriticalSection(&g_upgradeLock);
  InitializeCriticalSection(&g_registrationLock);
  return TRUE;
}

void LibraryThreadDetach() { DeleteThreadPrinterDataCache(); }

void LibraryProcessDetach() {
  DeleteLibraryCacheLock();
  DeleteThreadPrinterDataCache();
  FreePrinterDataCacheSlot();
  DeleteCriticalSection(&g_upgradeLock);
  DeleteCriticalSection(&g_registrationLock);
}

HINSTANCE GetLibraryModule() { return g_hModule; }

CRITICAL_SECTION* GetUpgradeLock() { return &g_upgradeLock; }

CRITICAL_SECTION* GetRegistrationLock() { return &g_registrationLock; }
