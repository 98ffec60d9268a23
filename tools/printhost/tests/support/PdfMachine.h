// A machine made as the README's main job makes it, with the administration tool: the
// driver with the PDF module VZPDQX64.dll, the render filter stand-in and the sample device
// fonts installed; a printer "Office" of a sample model, initialized by the driver, with the
// PDF module's own record, the render filter's record and PDF as its output language. The
// test process works on the same machine, so the print host runs in it.
#pragma once

#include <string>
#include <vector>

#include "PrintHost.h"

namespace pdfmachine {

constexpr char kPrinter[] = "Office";

// Whether the built VZPDQX64.dll makes the PDL object "CPdlPdf"; why not, when it does not.
bool PdfModuleReady(std::string* why);

struct Machine {
  std::string dir;  // store.db and root/
  // The host path of the file port's target; empty for a TCP port.
  std::string portFile;
};

// A file port named portName (the PDF module writes a bare PDF file when the port's name
// contains "FILE", else a direct-print job) writing root/out/<file>.
Machine MakeWithFilePort(const std::string& portName, const std::string& file, const char* model = "M420DN");
// The same machine with a further language's module (moduleFile, built into the driver build
// folder) installed too and that language (the administration tool's name) chosen as the
// printer's output language.
Machine MakeWithLanguage(const std::string& portName, const std::string& file, const char* model,
                         const char* moduleFile, const char* language);
// A raw TCP port to host:port.
Machine MakeWithTcpPort(const std::string& host, int port, const char* model = "M420DN");

// Prints the document the maker makes on "Office" in this process, as the print host program
// does.
printhost::PrintResult Print(const printhost::DocumentMaker& document);
// Prints the built-in sample document (pages 0: its own three pages) on "Office" in this
// process, as the print host program does.
printhost::PrintResult PrintSample(size_t pages = 0);
// The built-in letter, likewise.
printhost::PrintResult PrintLetter();

}  // namespace pdfmachine

// Skips the test while the PDF module is not built yet (its library makes no "CPdlPdf").
#define SKIP_UNLESS_PDF_MODULE()                                                               \
  do {                                                                                         \
    std::string why_;                                                                          \
    if (!pdfmachine::PdfModuleReady(&why_))                                                    \
      GTEST_SKIP() << "VZPDQX64.dll makes no \"CPdlPdf\" PDL object yet (" << why_ << ")";    \
  } while (0)
