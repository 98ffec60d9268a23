// Module entry layer of the PCL5e module: the class factory and the module commands the
// module manager sends (install, uninstall, query), run by the shared entry from this module's
// table. The module's record is a "PDL%d" record of kind 1214 for the language PCL5e (id 2);
// installing it needs the printer's plug-in support and a model that offers PCL5e, and a
// module that fails to load fails the job.
#include <windows.h>

#include <cstdarg>
#include <new>

#include "Pcl5eDlg.h"
#include "Pdl5EControlSet.h"
#include "PdlPcl5e.h"
#include "printerdata/ModuleEntry.h"

namespace {

constexpr uint32_t kPcl5eModuleKind = 1214;

// Each object is handed out as the interface its host reads it through; the option dialog
// "PDLDLG" as the host's CApiPDLDlg.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"CPdlPcl5e", [](HMODULE) -> void* { return static_cast<CApiPDL*>(new (std::nothrow) CPdlPcl5e()); }},
    {"CPdl5EControlSet",
     [](HMODULE) -> void* { return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CPdl5EControlSet()); }},
    {"PDLDLG", [](HMODULE) -> void* { return static_cast<CApiPDLDlg*>(new (std::nothrow) PCL5EDLG()); }},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "Pdl5e.dll Caught any exception!",
    .family = "PDL",
    .kind = kPcl5eModuleKind,
    .flags = ModuleActive | ModuleRequired | kPdlPcl5e,
    .file = "VZ5EQX64.dll",
    .renderClass = "CPdlPcl5e",
    .uiClass = "CPdl5EControlSet",
    .privateRecordId = 0,
    .needsPlugInSupport = true,
    .languageCheck = kPdlPcl5e,
    .autoInstall = 1,
    .privateBlockSize = 0,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
