// Test-only stand-in for the document level of CPdfPrinter, so that the page level can be
// tested alone: OpenOutput takes the settings below and makes the writer (through the job),
// the file header, the cross-reference section and the page list; FinishDocument ends an open
// page, writes the fonts, the page tree, the cross-reference table and the trailer.
#pragma once

#include <cstdint>

namespace pdfpagetest {

struct StubDocument {
  uint32_t jobFlags = 0;
  uint16_t xdpi = 600, ydpi = 600;
  uint16_t version = 0;
  bool colorReport = true;
};
// Read by the next OpenOutput.
extern StubDocument stubDocument;

}  // namespace pdfpagetest
