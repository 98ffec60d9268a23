// Test-side readers of ZPDL output: Ghostscript run as a program (under -dSAFER, any
// PostScript error fails), the job's PostScript part cut out of its envelope with the TBCP
// quoting undone, a small checker of the DSC structure, and the eexec and charstring
// decryption of downloaded Type 1 glyphs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zpdltest {

struct ToolResult {
  int code = -1;
  std::string out;  // standard output and standard error together
};

ToolResult Run(const std::string& command);
std::string SaveTemp(const std::string& name, const std::string& bytes);
// Runs PostScript text through Ghostscript on the nullpage device (or `device` with output
// to `outputFile`); the result holds what it printed.
ToolResult Ghostscript(const std::string& postscript, const std::string& device = "nullpage",
                       const std::string& outputFile = "", const std::string& extra = "");
// The path of the base procset text.
std::string ProcsetText();

// The PostScript part of a job: from "%!PS-Adobe-3.0" to the 0x04 after "%%EOF", with the TBCP
// switch and quoting undone; `before` and `after` receive the envelope around it.
std::string PostScriptPart(const std::string& job, std::string* before = nullptr, std::string* after = nullptr);

// The DSC structure of a document: "" when it checks out, else the first fault. It checks the
// header line, %%EndComments, prolog and setup brackets, that every "(atend)" is answered in
// the trailer, %%Pages against the %%Page comments and their numbers in order, balanced
// BeginFeature/EndFeature and BeginResource/EndResource, line lengths up to 255, and %%EOF.
std::string CheckDsc(const std::string& document, int* pages = nullptr);

// The plain text of every eexec section of a job: the hexadecimal after "cf eexec" up to the
// zeros that end the section, decrypted with the eexec key, without the four lead bytes.
std::string DecryptEexec(const std::string& ps);
// Each "length code AC1" of the plain text with the charstring that follows it, decrypted
// with the charstring key, without its four lead bytes; keyed by the code.
std::map<int, std::vector<uint8_t>> Charstrings(const std::string& plain);

// A PGM file (P5) read back: width, height and grey bytes; false when it is not one.
struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
bool ReadPgm(const std::string& path, Gray* out);

// The first dark pixel (below 128) of a page in reading order: the corner of the marker a test
// draws at the device origin. (-1, -1) when the page has none.
struct Pixel {
  int x = -1, y = -1;
};
Pixel FirstDarkPixel(const Gray& page);

}  // namespace zpdltest
