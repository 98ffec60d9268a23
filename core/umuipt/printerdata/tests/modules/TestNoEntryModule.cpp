// A test-only library without the module command entry; its initialisation leaves a mark,
// so that the tests see that the module probe never runs it.
#include <cstdlib>

__attribute__((constructor)) static void MarkLoaded() { setenv("ZO_TEST_NOENTRY_LOADED", "1", 1); }

extern "C" __attribute__((visibility("default"))) void* GetClass(const char*, unsigned) { return nullptr; }
