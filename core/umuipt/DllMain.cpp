// Entry point of the user-interface library: the process-wide objects by reason.
#include <windows.h>

#include "LibraryAttach.h"

extern "C" DRVEXPORT BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return LibraryProcessAttach(hModule);
    case DLL_THREAD_DETACH:
      LibraryThreadDetach();
      return TRUE;
    case DLL_PROCESS_DETACH:
      LibraryProcessDetach();
      return TRUE;
    default:
      return TRUE;
  }
}
