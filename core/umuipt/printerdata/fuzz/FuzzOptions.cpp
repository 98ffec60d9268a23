// Sanitizer defaults of every fuzz program. The fuzz build links the sanitizer runtime as a
// shared library (the driver's libraries need its symbols), and libFuzzer's own C++ runtime
// is named before it in the program's library list; nothing in that library is intercepted,
// so the order check is off.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }
