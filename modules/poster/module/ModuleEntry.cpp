// Module entry layer of the poster plug-in: the class factory and the module commands the
// module manager sends (install, uninstall, query, private record size), run by the shared
// entry from this module's table. The module's record is a "FeatureSet%d" record of kind 1237
// whose feature number is the id of the poster's DEVMODE record; installing it needs the
// printer's plug-in support, and a module that fails to load fails the job.
#include <windows.h>

#include <new>

#include "controlset/ControlSetPoster.h"
#include "featureset/Poster.h"
#include "fskit/PlugInDescription.h"
#include "printerdata/ModuleEntry.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

constexpr uint32_t kPosterModuleKind = 1237;

void* NewFeatureSet(HMODULE) { return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CPoster()); }
void* NewCollection(HMODULE module) {
  return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CControlSetPoster(module));
}
// The plug-in lists' texts and picture, in the host's resource module: the Plug-ins tab's
// button opens the Poster page through it.
constexpr char kModuleName[] = "Poster";
constexpr uint32_t kTitleString = 12;
constexpr uint32_t kDescriptionString = 3303;
constexpr uint32_t kPicture = 50292;
void* NewDescription(HMODULE module) {
  return static_cast<CApiPlugInModule_110*>(
      new (std::nothrow) CPlugInModuleV3(module, kModuleName, kTitleString, kDescriptionString, kPicture));
}

// Each object is handed out as the interface its host reads it through, under its own class
// name and, for the collection and the description, under its interface's.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"CPoster", NewFeatureSet},
    {"CControlSetPoster", NewCollection},
    {"CApiCtrlSetCollection", NewCollection},
    {"CApiPlugInModule", NewDescription},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "VZPOQX64.dll Caught any exception!",
    .family = "FeatureSet",
    .kind = kPosterModuleKind,
    .flags = ModuleActive | ModuleRequired,
    .file = "VZPOQX64.dll",
    .renderClass = "CPoster",
    .uiClass = "CControlSetPoster",
    .privateRecordId = posterblock::kId,
    .needsPlugInSupport = true,
    .languageCheck = moduleentry::kNoLanguageCheck,
    .autoInstall = 1,
    .privateBlockSize = posterblock::kSize,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
