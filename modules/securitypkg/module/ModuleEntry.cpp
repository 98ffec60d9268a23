// Module entry layer of the security watermark module: the class factory and the module
// commands the module manager sends (install, uninstall, query, private record size), run by
// the shared entry from this module's table. The module's record is a "FeatureSet%d" record of
// kind 1238 whose feature number is the id of the module's DEVMODE record; the module is not
// required by a job, and the driver directory's scan does not install it on its own.
#include <windows.h>

#include <cstdarg>
#include <new>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "featureset/SecurityPkg.h"
#include "fskit/PlugInDescription.h"
#include "printerdata/ModuleEntry.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

constexpr uint32_t kSecurityModuleKind = 1238;
// The plug-in lists' texts and picture, in the host's resource module.
constexpr char kModuleName[] = "SecurityPkg";
constexpr uint32_t kTitleString = 8200;
constexpr uint32_t kDescriptionString = 8232;
constexpr uint32_t kPicture = 50202;

void* NewFeatureSet(HMODULE) { return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CSecurityPkg()); }
void* NewCollection(HMODULE module) {
  return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CCtrlSetColnSecurityPkg(module));
}
void* NewDescription(HMODULE module) {
  return static_cast<CApiPlugInModule_110*>(
      new (std::nothrow) CPlugInModuleV3(module, kModuleName, kTitleString, kDescriptionString, kPicture));
}

// Each object is handed out as the interface its host reads it through, under its own class
// name and under its interface's.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"CSecurityPkg", NewFeatureSet},
    {"CApiCommonFeatureSet", NewFeatureSet},
    {"CCtrlSetColnSecurityPkg", NewCollection},
    {"CApiCtrlSetCollection", NewCollection},
    {"CApiPlugInModule", NewDescription},
    {"CPlugInModuleV3(SecurityPkg)", NewDescription},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "VZSPQX64.dll Caught any exception!",
    .family = "FeatureSet",
    .kind = kSecurityModuleKind,
    .flags = ModuleActive,
    .file = "VZSPQX64.dll",
    .renderClass = "CSecurityPkg",
    .uiClass = "CCtrlSetColnSecurityPkg",
    .privateRecordId = securityblock::kId,
    .needsPlugInSupport = true,
    .languageCheck = moduleentry::kNoLanguageCheck,
    .autoInstall = 0,
    .privateBlockSize = securityblock::kSize,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
