// Test library without DllMain that depends on ZoTestMod.dll: loading it must not run the
// dependency's DllMain as its own.
#include <windows.h>

extern "C" {
int TestModAdd(int a, int b);
extern LONG g_attachCount;

DRVEXPORT int DepAdd(int a, int b) { return TestModAdd(a, b) * 10; }
DRVEXPORT LONG DepReadsModAttachCount() { return g_attachCount; }
}
