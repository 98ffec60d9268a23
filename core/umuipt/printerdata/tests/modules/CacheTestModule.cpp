// Test library: appends "<tag> attach" / "<tag> detach" lines to the file named by
// $ZO_CACHETEST_LOG, so a test can see each load and free even after the library is gone.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  const char* log = std::getenv("ZO_CACHETEST_LOG");
  if (log && (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH)) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s %s\n", MODULE_TAG, reason == DLL_PROCESS_ATTACH ? "attach" : "detach");
      std::fclose(f);
    }
  }
  return TRUE;
}
