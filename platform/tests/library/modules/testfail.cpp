// Test library whose DllMain refuses DLL_PROCESS_ATTACH; it logs its calls as ZoTestMod does.
#include <cstdio>
#include <cstdlib>

#include <windows.h>

extern "C" {
DRVEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (const char* log = std::getenv("ZO_TESTMOD_LOG"); log && *log) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "fail-%s\n", reason == DLL_PROCESS_ATTACH ? "attach" : reason == DLL_PROCESS_DETACH ? "detach" : "other");
      std::fclose(f);
    }
  }
  return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
}
