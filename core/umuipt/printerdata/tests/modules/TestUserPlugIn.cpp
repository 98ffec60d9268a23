// A test-only user plug-in of the plug-in SDK: it passes every module command on to the
// host's user plug-in installer and keeps a private block of 40 bytes (sub-id 7).
#include <windows.h>

#include <cstdarg>
#include <cstdlib>

#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ModuleEntry.h"
#include "printerdata/ApiPlugInModule.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class PlugInModule : public CApiPlugInModule_110 {
 public:
  int GetInterfaceVersion() override { return PLUGIN_INTERFACE_VERSION; }
  FreeRoutine GetFreeRoutine() override { return [](CApiPlugInModule_110* o) { delete o; }; }
  int GetInfo(int, void*) override { return 0; }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetHostObject(int, void*) override {}
  int Execute(PlugInRunBlock*) override { return 0; }
  bool GetPrivateDataSize(PlugInPrivateDataSize* answer) override {
    answer->wPrivateSubId = 7;
    answer->wSize = 40;
    return true;
  }
  HBITMAP LoadPngBitmap(int, int) override { return nullptr; }
};

void OwnModule() {}

}  // namespace

// Runs when the library is loaded: the tests see whether it ever was.
__attribute__((constructor)) static void MarkLoaded() { setenv("ZO_TEST_PLUGIN_LOADED", "1", 1); }

EXPORT int GetQvpSDKVersion() { return PLUGIN_SDK_VERSION; }

EXPORT void* GetClass(const char* className, unsigned version) {
  if (version != static_cast<unsigned>(kModuleHostVersion) || !className) return nullptr;
  if (lstrcmpiA(className, "CApiPlugInModule") == 0) return static_cast<CApiPlugInModule_110*>(new PlugInModule);
  return nullptr;
}

EXPORT int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...) {
  if (!host) return ModuleResultNotLoadable;
  auto* installer = static_cast<CApiUserPlugInInstaller_110*>(host->GetInterface(kUserPlugInInstallerInterface));
  if (!installer) return ModuleResultNotLoadable;
  PlugInInstallInfo info = {7, 0, 5000};
  va_list rest;
  va_start(rest, argument);
  uint32_t result = installer->RunCommand(command, host, &info, THIS_MODULE_FROM_ADDRESS(&OwnModule), argument, rest);
  va_end(rest);
  return result;
}
