#include "PdfPrint.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "SampleDocument.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPrinterData.h"
#include "zotest.h"

namespace pdfprint {

bool PdfModuleReady(std::string* why) {
  const std::string path = zotest::DriverBuildDir() + "/VZPDQX64.dll";
  const std::u16string wide = u"Z:" + std::u16string(path.begin(), path.end());
  HMODULE module = LoadLibraryW(wide.c_str());
  if (!module) return *why = "the library cannot be loaded", false;
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  void* pdl = getClass ? getClass("CPdlPdf", kModuleHostVersion) : nullptr;
  delete static_cast<CApiPDL*>(pdl);
  FreeLibrary(module);
  if (!getClass) *why = "no GetClass export";
  else if (!pdl) *why = "GetClass answers no object";
  return pdl != nullptr;
}

printhost::PrintResult Print(const printhost::DocumentMaker& document) {
  printhost::PrintOptions options;
  options.printer = std::u16string(kPrinter, kPrinter + sizeof kPrinter - 1);
  return printhost::PrintDocument(document, options);
}

printhost::PrintResult PrintWithDocumentEvents(const printhost::DocumentMaker& document) {
  printhost::PrintOptions options;
  options.printer = std::u16string(kPrinter, kPrinter + sizeof kPrinter - 1);
  options.documentEvents = true;
  return printhost::PrintDocument(document, options);
}

printhost::PrintResult PrintSample(size_t pages) {
  return Print([pages](const GDIINFO& gdiInfo, ULONG deviceFonts) {
    return printhost::SampleDocument(gdiInfo, deviceFonts, pages);
  });
}

printhost::PrintResult PrintLetter() {
  return Print([](const GDIINFO& gdiInfo, ULONG) { return printhost::LetterDocument(gdiInfo); });
}

}  // namespace pdfprint
