// A feature-set plug-in module for the job's tests: GetClass answers "CApiPlugInFeatureSet"
// with a plug-in of interface version TEST_PLUGIN_VERSION, and nothing else.
#include <windows.h>

#include <cstring>

#include "ChainLog.h"
#include "umcore/ApiPlugInFeatureSet.h"

namespace {

class CTestPlugIn final : public CApiPlugInFeatureSet {
 public:
  uint32_t GetVersion() override {
    LogCall("plug-in", "GetVersion");
    return TEST_PLUGIN_VERSION;
  }
  void Reserved1() override {}
  void Reserved2() override {}
  FreeRoutine GetFreeRoutine() override {
    return [](CApiPlugInFeatureSet* plugIn) { delete static_cast<CTestPlugIn*>(plugIn); };
  }
  uint32_t SetHelper(CApiPlugInFSHelper_121*) override { return 1; }
  void Reserved5() override {}
  uint32_t StartDoc(uint32_t) override { return 1; }
  uint32_t StartPage(uint32_t) override { return 1; }
  uint32_t EndPage(uint32_t) override { return 1; }
  uint32_t EndDoc(uint32_t) override { return 1; }
  void OnJobEnvelope(uint8_t, uint32_t, uint32_t) override {}
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CApiPlugInFeatureSet") != 0) return nullptr;
  return static_cast<CApiPlugInFeatureSet*>(new CTestPlugIn());
}
