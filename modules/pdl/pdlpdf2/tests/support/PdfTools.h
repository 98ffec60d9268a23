// The independent readers the PDF tests check files with (qpdf, poppler, Ghostscript), run
// as programs on files in the test's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pdftest {

struct ToolResult {
  int code = -1;
  std::string out;  // standard output and standard error together
};

// Runs a shell command line; arguments must already be quoted.
ToolResult Run(const std::string& command);
// Writes bytes to a new file in the test's temporary folder and answers its host path.
std::string SaveTemp(const std::string& name, const std::string& bytes);
// qpdf --check: exit code 0 and no warning in the output.
::testing::AssertionResult QpdfCheckClean(const std::string& path);
// Ghostscript renders every page to nothing, stopping at the first error.
::testing::AssertionResult GhostscriptRenders(const std::string& path);
// The page count pdfinfo reports; -1 when it reports none.
int PdfinfoPages(const std::string& path);
// The decoded data of a stream object (qpdf --show-object --filtered-stream-data).
std::string FilteredStream(const std::string& path, unsigned objectNumber);

// A page as Ghostscript renders it in colour: rows top to bottom, red, green, blue a pixel.
struct RgbPage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::array<int, 3> At(int x, int y) const;
};
// Renders the page (1-based) of the file at dpi; false, with Ghostscript's words in *why, when
// it cannot.
bool RenderRgb(const std::string& path, int page, int dpi, RgbPage* out, std::string* why);

}  // namespace pdftest
