// Entry point of the rendering library: owns the process-wide cache of libraries loaded by
// name for as long as the library is in the process.
#include <windows.h>

#include "printerdata/LoadedLibraryCache.h"

extern "C" DRVEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      InitLibraryCacheLock();
      break;
    case DLL_PROCESS_DETACH:
      DeleteLibraryCacheLock();
      break;
    default:
      break;
  }
  return TRUE;
}
