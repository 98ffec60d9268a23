// Sanitizer defaults of every fuzz program. The fuzz build links the sanitizer runtime as a
// shared library (the driver's libraries need its symbols), and libFuzzer's own C++ runtime
// is named before it in the program's library list; nothing in that library is intercepted,
// so the order check is off.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }

// The system's font configuration library, behind the platform's font calls, keeps its
// caches until exit by design: its allocations are not the driver's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
