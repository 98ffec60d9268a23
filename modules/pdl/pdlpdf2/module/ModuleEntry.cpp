// Module entry layer of the PDF module: the class factory and the module commands the module
// manager sends (install, uninstall, query), run by the shared entry from this module's table.
// The module's record is a "PDL%d" record of kind 1216 for the language PDF; installing it
// checks no precondition of the printer, and the driver directory scan leaves it alone.
#include <windows.h>

#include <cstdarg>
#include <memory>
#include <new>
#include <utility>

#include "PdfDlg.h"
#include "PdfPrinter.h"
#include "PdlPdf.h"
#include "PdlPdfControlSet.h"
#include "printerdata/ModuleEntry.h"

namespace {

// The PDL object over the module's own document writer, which is also its page writer; null
// when either cannot be made.
CApiPDL* NewPdlPdf() {
  std::unique_ptr<CPdfPrinter> writer(new (std::nothrow) CPdfPrinter());
  if (!writer) return nullptr;
  return new (std::nothrow) CPdlPdf(std::move(writer));
}

// Each object is handed out as the interface its host reads it through; "PDLDLG" is the
// options dialog the PDL settings dialog runs.
constexpr moduleentry::ClassEntry kClasses[] = {
    {"PDLDLG", [](HMODULE) -> void* { return static_cast<CApiPDLDlg*>(new (std::nothrow) PDLPdfDLG()); }},
    {"CPdlPdf", [](HMODULE) -> void* { return NewPdlPdf(); }},
    {"CPdlPdfControlSet",
     [](HMODULE) -> void* { return static_cast<CApiCtrlSetCollection*>(new (std::nothrow) CPdlPdfControlSet()); }},
};

constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "PdlPDF.dll Caught any exception!",
    .family = "PDL",
    .kind = 1216,
    .flags = ModuleActive | kPdlPdf,
    .file = "VZPDQX64.dll",
    .renderClass = "CPdlPdf",
    .uiClass = "CPdlPdfControlSet",
    .privateRecordId = 0,
    .needsPlugInSupport = false,
    .languageCheck = moduleentry::kNoLanguageCheck,
    .autoInstall = 0,
    .privateBlockSize = 0,
    .classes = kClasses,
    .afterInstall = nullptr,
};

}  // namespace

ZO_MODULE_ENTRY_EXPORTS(kTable)
