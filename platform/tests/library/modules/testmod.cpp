// Test library: DllMain counts its calls in exported counters and, when the environment
// names a log file in ZO_TESTMOD_LOG, appends "attach" or "detach" lines to it, so that a
// test can see the detach call after the library is gone.
#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace {

// A static object, so that a test can see whether any of the library's code ran: its
// constructor appends "construct" to the file that ZO_TESTMOD_CTOR_LOG names.
struct Constructed {
  Constructed() {
    if (const char* log = std::getenv("ZO_TESTMOD_CTOR_LOG"); log && *log) {
      if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "construct\n");
        std::fclose(f);
      }
    }
  }
} g_constructed;

}  // namespace

extern "C" {
DRVEXPORT LONG g_attachCount = 0;
DRVEXPORT LONG g_detachCount = 0;
DRVEXPORT HINSTANCE g_instance = nullptr;

DRVEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ++g_attachCount;
    g_instance = instance;
  } else if (reason == DLL_PROCESS_DETACH) {
    ++g_detachCount;
  }
  if (const char* log = std::getenv("ZO_TESTMOD_LOG"); log && *log) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s\n", reason == DLL_PROCESS_ATTACH ? "attach" : reason == DLL_PROCESS_DETACH ? "detach" : "other");
      std::fclose(f);
    }
  }
  return TRUE;
}

DRVEXPORT int TestModAdd(int a, int b) { return a + b; }

// The module's own handle, as a library of ours finds it.
DRVEXPORT HMODULE TestModSelf() { return THIS_MODULE_FROM_ADDRESS(TestModSelf); }
}
