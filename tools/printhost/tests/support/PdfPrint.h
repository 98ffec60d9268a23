// Printing on the printer "Office" that testmachine::OfficePrinter makes (the README's main
// job's setup: the PDF module, the render filter's record, PDF as its output language), in
// this process, as the print host program does.
#pragma once

#include <string>

#include "PrintHost.h"

namespace pdfprint {

constexpr char kPrinter[] = "Office";

// Whether the built VZPDQX64.dll makes the PDL object "CPdlPdf"; why not, when it does not.
bool PdfModuleReady(std::string* why);

// Prints the document the maker makes on "Office" in this process, as the print host program
// does.
printhost::PrintResult Print(const printhost::DocumentMaker& document);
// The same with GDI's document events to the configuration library, as the printing system
// sends them (the watermark's outline goes to the job with them).
printhost::PrintResult PrintWithDocumentEvents(const printhost::DocumentMaker& document);
// Prints the built-in sample document (pages 0: its own three pages) on "Office" in this
// process, as the print host program does.
printhost::PrintResult PrintSample(size_t pages = 0);
// The built-in letter, likewise.
printhost::PrintResult PrintLetter();

}  // namespace pdfprint

// Skips the test while the PDF module is not built yet (its library makes no "CPdlPdf").
#define SKIP_UNLESS_PDF_MODULE()                                                               \
  do {                                                                                         \
    std::string why_;                                                                          \
    if (!pdfprint::PdfModuleReady(&why_))                                                      \
      GTEST_SKIP() << "VZPDQX64.dll makes no \"CPdlPdf\" PDL object yet (" << why_ << ")";    \
  } while (0)
