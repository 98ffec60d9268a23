// Module entry layer of the PCL XL module: the class factory and the module commands the
// module manager sends (install, uninstall, query), run by the shared entry from this module's
// table. The module's record is a "PDL%d" record of kind 1211 for the language PCL XL (id 0);
// installing it needs the printer's plug-in support and a model that offers PCL XL, and a
// module that fails to load fails the job.
#include <windows.h>

#include <cstdarg>
#include <new>

#include "MainControlSet.h"
#include "PclXLDlg.h"
#include "PdlPclXL.h"
#include "printerdata/ModuleEntry.h"

namespace {

constexpr uint32_t kPclXlModuleKind = 1211;

// Each object is handed out as the interface its host reads it through; the option dialog
// "PDLDLG" as the host's CApiPDLDlg.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"CPdlPclXL", [](HMODULE) -> void* { return static_cast<CApiPDL*>(new (std::nothrow) CPdlPclXL()); }},
    {"CMainControlSet",
     [](HMODULE) -> void* { return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CMainControlSet()); }},
    {"PDLDLG", [](HMODULE) -> void* { return static_cast<CApiPDLDlg*>(new (std::nothrow) PCLXLDLG()); }},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "PdlXL.dll Caught any exception!",
    .family = "PDL",
    .kind = kPclXlModuleKind,
    .flags = ModuleActive | ModuleRequired | kPdlPclXl,
    .file = "VZXLQX64.dll",
    .renderClass = "CPdlPclXL",
    .uiClass = "CMainControlSet",
    .privateRecordId = 0,
    .needsPlugInSupport = true,
    .languageCheck = kPdlPclXl,
    .autoInstall = 1,
    .privateBlockSize = 0,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
