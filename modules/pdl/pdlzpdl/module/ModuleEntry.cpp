// Module entry layer of the ZPDL module: the class factory and the module commands the
// module manager sends (install, uninstall, query), run by the shared entry from this module's
// table. The module's record is a "PDL%d" record of kind 1212 for the language ZPDL (id 3);
// installing it needs the printer's plug-in support and a model that offers ZPDL, and a
// module that fails to load fails the job.
#include <windows.h>

#include <cstdarg>
#include <new>

#include "PdlZpdl.h"
#include "ZpdlDlg.h"
#include "ZpdlControlSet.h"
#include "printerdata/ModuleEntry.h"

namespace {

constexpr uint32_t kZpdlModuleKind = 1212;

// Each object is handed out as the interface its host reads it through; "PDLDLG" is the
// option dialog the PDL settings dialog runs.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"PDLDLG", [](HMODULE) -> void* { return static_cast<CApiPDLDlg*>(new (std::nothrow) ZPDLDLG()); }},
    {"CPdlZpdl", [](HMODULE module) -> void* { return static_cast<CApiPDL*>(new (std::nothrow) CPdlZpdl(module)); }},
    {"CPdlZpdlControlSet",
     [](HMODULE) -> void* { return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CPdlZpdlControlSet()); }},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "PdlZpdl.dll Caught any exception!",
    .family = "PDL",
    .kind = kZpdlModuleKind,
    .flags = ModuleActive | ModuleRequired | kPdlZpdl,
    .file = "VZPSQX64.dll",
    .renderClass = "CPdlZpdl",
    .uiClass = "CPdlZpdlControlSet",
    .privateRecordId = 0,
    .needsPlugInSupport = true,
    .languageCheck = kPdlZpdl,
    .autoInstall = 1,
    .privateBlockSize = 0,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
