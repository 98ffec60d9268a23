// The exports of VZPCQX64: DllMain keeps the module handle; GetClass (no arguments) makes a
// policy-manager object, which the caller deletes through its virtual destructor before it
// frees the library.
#include <windows.h>

#include <new>

#include "printerdata/DebugMessage.h"
#include "settings/QvPolicyMgrDlg.h"

namespace {

HINSTANCE g_module = nullptr;

}  // namespace

extern "C" DRVEXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

extern "C" DRVEXPORT CApiQvPolicyMgrDlg* GetClass() {
  try {
    if (!g_module) g_module = THIS_MODULE_FROM_ADDRESS(&GetClass);
    return new (std::nothrow) CQvPolicyMgrDlg(g_module);
  } catch (...) {
    OutputDebugStringA("QvPolicyMgr.dll Caught any exception!");
    return nullptr;
  }
}
