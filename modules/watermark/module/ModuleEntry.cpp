// Module entry layer of the watermark plug-in: the class factory and the module commands the
// module manager sends (install, uninstall, query, private record size), run by the shared
// entry from this module's table. The module's record is a "FeatureSet%d" record of kind 1231
// whose feature number is the id of the watermark's DEVMODE record; installing it needs the
// printer's plug-in support, and a module that fails to load fails the job.
#include <windows.h>

#include <cstdarg>
#include <new>

#include "controlset/ControlSetWatermark.h"
#include "featureset/Watermark.h"
#include "fskit/PlugInDescription.h"
#include "printerdata/ModuleEntry.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

constexpr uint32_t kWatermarkModuleKind = 1231;
// The plug-in lists' texts and picture, in the host's resource module.
constexpr char kModuleName[] = "Watermark";
constexpr uint32_t kTitleString = 9;
constexpr uint32_t kDescriptionString = 6501;
constexpr uint32_t kPicture = 50201;

void* NewFeatureSet(HMODULE) { return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CWatermark()); }
void* NewCollection(HMODULE module) {
  return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CControlSetWatermark(module));
}
void* NewDescription(HMODULE module) {
  return static_cast<CApiPlugInModule_110*>(
      new (std::nothrow) CPlugInModuleV3(module, kModuleName, kTitleString, kDescriptionString, kPicture));
}

// Each object is handed out as the interface its host reads it through, under its own class
// name and under its interface's.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"CWatermark", NewFeatureSet},
    {"CApiCommonFeatureSet", NewFeatureSet},
    {"CControlSetWatermark", NewCollection},
    {"CApiCtrlSetCollection", NewCollection},
    {"CApiPlugInModule", NewDescription},
    {"CPlugInModuleV3(Watermark)", NewDescription},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "JwWMark.dll Caught any exception!",
    .family = "FeatureSet",
    .kind = kWatermarkModuleKind,
    .flags = ModuleActive | ModuleRequired,
    .file = "VZWMQX64.dll",
    .renderClass = "CWatermark",
    .uiClass = "CControlSetWatermark",
    .privateRecordId = watermarkblock::kId,
    .needsPlugInSupport = true,
    .languageCheck = moduleentry::kNoLanguageCheck,
    .autoInstall = 1,
    .privateBlockSize = watermarkblock::kSize,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
