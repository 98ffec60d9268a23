// Entry point of the user-interface library: keeps the module handle and owns the
// process-wide cache of libraries loaded by name.
#include <windows.h>

#include "printerdata/LoadedLibraryCache.h"

namespace {
HINSTANCE g_hModule = nullptr;
WCHAR g_szModulePath[MAX_PATH];
}  // namespace

extern "C" DRVEXPORT BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_hModule = hModule;
      GetModuleFileNameW(hModule, g_szModulePath, MAX_PATH);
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
