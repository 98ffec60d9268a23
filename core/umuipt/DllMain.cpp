// Entry point of the user-interface library: the process-wide objects by reason.
#include <windows.h>

#include "JobPrompt.h"
#include "LibraryAttach.h"
#include "chooser/PrintPrompt.h"

extern "C" DRVEXPORT BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      // The document events run the print-time prompts of this library at StartDoc.
      jobprompt::InstallPromptHooks();
      chooser::InstallPrintPromptHook();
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
