// Test library that carries a version resource (testver.rc) and no code of interest.
#include <windows.h>

extern "C" DRVEXPORT int TestVerValue() { return 7; }
