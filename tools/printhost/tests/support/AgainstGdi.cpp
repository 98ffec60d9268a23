/*
 * Prints a test's document through the driver, turns the job the port received back into page
 * pictures, and measures block by block how far they are from GDI's drawing of the same commands.
 * Print() fills a Printed in stages: job, document, result and pictures' folder first, then
 * Render() adds the pages and, for ZPDL, the finer ones. Compare() only reads that Printed, so it
 * belongs after a Print() that did not fail, and ComparePage() does its work for one page.
 * ExpectLikeGdi() and AreaOf() judge the figures by a Tolerance, whose block size must be the one
 * the figures were made with.
 */
#include "AgainstGdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GrayPng.h"
#include "PclXLReader.h"
#include "Pcl5eReader.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PdfTools.h"
#include "zotest.h"

namespace againstgdi {
namespace {

namespace fs = std::filesystem;

// A ZPDL page is also rendered at this many times the figure's resolution and averaged down.
constexpr int kFineFactor = 6;

// A file that cannot be opened reads as an empty string; Print() relies on this to report a port
// that wrote nothing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The grey value is repeated in three channels so that the comparison handles one pixel layout.
// GreyOf() gives the same value back for the PCL languages: 16 sixteenths of v are v. The vector
// must hold at least width x height values.
printhost::RgbImage FromGrey(uint32_t width, uint32_t height, const std::vector<uint8_t>& grey) {
  printhost::RgbImage image;
  image.width = int(width);
  image.height = int(height);
  image.pixels.resize(size_t(width) * height * 3);
  for (size_t i = 0; i < size_t(width) * height; ++i)
    image.pixels[3 * i] = image.pixels[3 * i + 1] = image.pixels[3 * i + 2] = grey[i];
  return image;
}

// The PostScript-compatible document of a ZPDL job: from "%!PS-Adobe-3.0" to the end-of-job
// byte after "%%EOF", with the binary channel's quoting undone (01 x is x XOR 40, 01 4D the
// switch into it).
std::string ZpdlDocument(const std::string& job) {
  const size_t start = job.find("%!PS-Adobe-3.0");
  // The length of 7 is "%%EOF", the newline and the 04 byte. The loop below stops at end + 6, so
  // the newline is kept and the 04 left out.
  const size_t end = job.find(std::string("%%EOF\n\x04", 7), start);
  if (start == std::string::npos || end == std::string::npos) return "";
  std::string out;
  for (size_t i = start; i < end + 6; ++i) {
    // For example 01 44 becomes 04, and 01 4D adds nothing. The second byte is skipped in both
    // cases, so it is not taken for the start of another pair. A 01 with no byte after it in the
    // document is copied as it stands.
    if (job[i] == '\x01' && i + 1 < end + 6) {
      if (job[i + 1] != 0x4D) out += static_cast<char>(job[i + 1] ^ 0x40);
      ++i;
    } else {
      out += job[i];
    }
  }
  return out;
}

// Renders a PDF file or PostScript document with Ghostscript into prefix-<page>.ppm (.pgm in
// grey: uncompressed, read back at once; PNG when scaled down, which only the PNG devices do),
// pages of the given count read back.
void RenderWithGhostscript(const std::string& input, const std::string& prefix, int dpi, int downScale, bool colour,
                           bool postScript, size_t count, std::vector<printhost::RgbImage>* pages) {
  const bool png = downScale > 1;
  const std::string device = png ? (colour ? "png16m" : "pnggray") : (colour ? "ppmraw" : "pgmraw");
  const std::string extension = png ? ".png" : colour ? ".ppm" : ".pgm";
  // With 100 dpi and a factor of 6 Ghostscript draws at 600 dpi and averages down by 6, so the
  // picture has the same size as one drawn at 100 dpi and both can be compared on one grid of
  // blocks.
  std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=" + device + " -r" +
                        std::to_string(dpi * downScale);
  if (png) command += " -dDownScaleFactor=" + std::to_string(downScale);
  const pdftest::ToolResult r =
      pdftest::Run(command + " -sOutputFile='" + prefix + "-%d" + extension + "' '" + input + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  // A PostScript error ends Ghostscript's run with code 0 under -dBATCH: it must print none.
  if (postScript) {
    ASSERT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
  }
  // Ghostscript numbers the files from 1. A page that is missing fails here, while pages beyond
  // count are not looked at.
  for (size_t page = 1; page <= count; ++page) {
    const std::string file = prefix + "-" + std::to_string(page) + extension;
    graypng::RgbImage rgb;
    ASSERT_TRUE(graypng::ReadRgb(file, &rgb)) << "Ghostscript rendered no page " << page << " (" << file << ")";
    pages->push_back({int(rgb.width), int(rgb.height), std::move(rgb.pixels)});
  }
}

// Ghostscript reads the PDF job from the port's file; the other languages are taken from bytes,
// the same job in memory. The Ghostscript cases return at once, because their pictures are already
// on disk and each page was checked when read. The PCL cases go on to the common end, which checks
// the number of pages and writes the pictures.
void Render(const std::string& bytes, const std::string& portFile, Printed* p) {
  const Job& job = p->job;
  const size_t count = job.sheets ? job.sheets : p->document.PageCount();
  const std::string prefix = p->pictures + "/" + NameOf(job.language);
  switch (job.language) {
    case Language::kPdf:
      RenderWithGhostscript(portFile, prefix, job.dpi, 1, job.colour, false, count, &p->pages);
      return;
    case Language::kZpdl: {
      const std::string document = ZpdlDocument(bytes);
      ASSERT_FALSE(document.empty()) << "no complete ZPDL document in " << portFile;
      const std::string input = p->pictures + "/document.ps";
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before Ghostscript opens it.
      std::ofstream(input, std::ios::binary) << document;
      RenderWithGhostscript(input, prefix, job.dpi, 1, job.colour, true, count, &p->pages);
      // A failed ASSERT leaves only the function it stands in, so the failure of the first
      // rendering has to be asked for here.
      if (::testing::Test::HasFatalFailure()) return;
      // The prefix differs from that of the first rendering, so its pictures are not overwritten.
      RenderWithGhostscript(input, p->pictures + "/printer", job.dpi, kFineFactor, job.colour, true, count, &p->fine);
      return;
    }
    case Language::kPclXl: {
      pxlread::Job read;
      // The readers answer an error text, and an empty one means success; comparing with "" puts
      // the text into the test's failure message.
      ASSERT_EQ(pxlread::ReadJob(bytes, &read), "");
      std::vector<pxlread::Page> pages;
      ASSERT_EQ(pxlread::Render(read.ops, job.dpi, &pages), "");
      for (pxlread::Page& page : pages) p->pages.push_back({int(page.width), int(page.height), std::move(page.rgb)});
      break;
    }
    case Language::kPcl5e: {
      p5read::Job read;
      ASSERT_EQ(p5read::ReadJob(bytes, &read), "");
      std::vector<p5read::Page> pages;
      ASSERT_EQ(p5read::Render(read.items, job.dpi, &pages, read.duplex), "");
      // Each page is the whole paper, the job placed on it as PCL5 places its logical page.
      for (const p5read::Page& page : pages) p->pages.push_back(FromGrey(page.width, page.height, page.gray));
      break;
    }
  }
  // This has to be fatal: the loop below takes count pages by index and would read past the end of
  // a shorter list.
  ASSERT_EQ(p->pages.size(), count) << "pages rendered";
  for (size_t i = 0; i < count; ++i) {
    const printhost::RgbImage& page = p->pages[i];
    graypng::WriteRgb(prefix + "-" + std::to_string(i + 1) + ".png",
                      {uint32_t(page.width), uint32_t(page.height), page.pixels});
  }
}

// The figures of a rendering, block by block: one plane (grey) or three (red, green, blue).
struct Planes {
  // Only whole blocks are counted. Block (row, column) stands at row x columns + column in each
  // plane, and ComparePage() uses the same index for its inks, marks and differences.
  uint32_t columns = 0, rows = 0;
  std::vector<std::vector<int>> means;
};

// Grey as the language's grey output weighs the colours: the PDF and ZPDL modules (and
// Ghostscript's grey devices) 0.3, 0.59, 0.11; the PCL modules (and their readers) 5, 9, 2
// sixteenths.
int GreyOf(Language language, const uint8_t* p) {
  // The two weightings differ visibly: pure green (0, 255, 0) is 2295 >> 4 = 143 in the PCL
  // modules' grey and 150 in the other. White is 255 in both, so blank paper has no ink in any
  // language.
  if (language == Language::kPclXl || language == Language::kPcl5e) return (5 * p[0] + 9 * p[1] + 2 * p[2]) >> 4;
  return int(std::lround(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]));
}

// Mean of each block over the first width x height pixels.
Planes BlockMeans(const printhost::RgbImage& image, uint32_t width, uint32_t height, uint32_t block, bool colour,
                  Language language) {
  Planes planes;
  // Pixels right of or below the last whole block are not measured: 827 pixels in blocks of 8 are
  // 103 columns, and the last 3 pixels are dropped. The width and height may be smaller than the
  // image but not larger, as rows are found by the image's own width.
  planes.columns = width / block;
  planes.rows = height / block;
  const size_t n = colour ? 3 : 1;
  planes.means.assign(n, std::vector<int>(size_t(planes.columns) * planes.rows));
  std::vector<uint32_t> sums(n);
  // A band of blocks whose rows are white over the width (most of a page, and nearly all of
  // a drawing painted alone) has white's means, which need no sums.
  const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
  const int whiteMean = colour ? 0xFF : GreyOf(language, white);
  const size_t rowBytes = size_t(width) * 3;
  const auto whiteRow = [&](uint32_t y) {
    const uint8_t* p = image.pixels.data() + size_t(y) * uint32_t(image.width) * 3;
    // Comparing the row with itself moved by one byte shows that every byte equals the next, so
    // with a first byte of FF the whole row is white. An empty row is answered first, because
    // rowBytes - 1 would wrap around.
    return rowBytes == 0 || (p[0] == 0xFF && std::memcmp(p, p + 1, rowBytes - 1) == 0);
  };
  for (uint32_t r = 0; r < planes.rows; ++r) {
    bool band = true;
    // The search ends at the first row that is not white; the band is then summed from its start.
    for (uint32_t y = r * block; band && y < (r + 1) * block; ++y) band = whiteRow(y);
    if (band) {
      for (size_t k = 0; k < n; ++k)
        std::fill_n(planes.means[k].begin() + std::ptrdiff_t(size_t(r) * planes.columns), planes.columns, whiteMean);
      continue;
    }
    for (uint32_t c = 0; c < planes.columns; ++c) {
      std::fill(sums.begin(), sums.end(), 0);
      for (uint32_t y = r * block; y < (r + 1) * block; ++y)
        for (uint32_t x = c * block; x < (c + 1) * block; ++x) {
          const uint8_t* p = image.pixels.data() + (size_t(y) * uint32_t(image.width) + x) * 3;
          if (colour)
            for (size_t k = 0; k < 3; ++k) sums[k] += p[k];
          else
            sums[0] += uint32_t(GreyOf(language, p));
        }
      // The division rounds down: one black pixel in a white block of 8 x 8 gives 63 x 255 / 64 =
      // 251. A block's sum has to fit 32 bits, which for 8 x 8 is at most 16320.
      for (size_t k = 0; k < n; ++k) planes.means[k][size_t(r) * planes.columns + c] = int(sums[k] / (block * block));
    }
  }
  return planes;
}

// The largest of the planes' differences of block k.
int BlockDifference(const Planes& a, const Planes& b, size_t k) {
  // Both renderings must have been measured with the same size, block and colour choice, as the
  // planes and blocks are paired by index.
  int d = 0;
  for (size_t c = 0; c < a.means.size(); ++c) d = std::max(d, std::abs(a.means[c][k] - b.means[c][k]));
  return d;
}

// The largest of the planes' differences of the sums over the blocks where ink is.
int64_t SumDifference(const Planes& a, const Planes& b, const std::vector<int>& ink) {
  // The differences are added with their signs and made positive only at the end, so ink that
  // moved to a neighbouring block cancels out: +40 and -40 give 0 here, while BlockDifference()
  // shows 40 for both blocks. Without any ink the result is 0.
  int64_t largest = 0;
  for (size_t c = 0; c < a.means.size(); ++c) {
    int64_t sum = 0;
    for (size_t k = 0; k < ink.size(); ++k)
      if (ink[k] > 0) sum += a.means[c][k] - b.means[c][k];
    largest = std::max(largest, std::abs(sum));
  }
  return largest;
}

// Works in a fixed order: GDI draws the page and hands over each drawing alone, the two sizes are
// checked, the renderings are reduced to block means, the page's blocks are judged, and last each
// drawing is judged by the marks made for the blocks. The index must be valid for the document,
// the pages and, if there are any, the finer pages.
PageFigures ComparePage(const Printed& printed, size_t index, const Tolerance& tolerance, const Judge& judge) {
  PageFigures figures;
  const Job& job = printed.job;
  const printhost::Page& page = printed.document.PageAt(index);
  const printhost::RgbImage& rendered = printed.pages[index];
  const printhost::RgbImage* fine = printed.fine.empty() ? nullptr : &printed.fine[index];
  const std::string n = std::to_string(index + 1);
  // Each drawing's ink, block by block, while GDI draws the page.
  const auto width = uint32_t(rendered.width), height = uint32_t(rendered.height);
  std::vector<std::vector<int>> inks(page.commands.size());
  const auto each = [&](size_t i, const printhost::RgbImage& alone) {
    // BlockMeans() over this width and height would read past the end of a smaller picture, so
    // such a drawing keeps an empty list and counts as having no ink.
    if (uint32_t(alone.width) < width || uint32_t(alone.height) < height) return;
    const Planes grey = BlockMeans(alone, width, height, tolerance.block, false, job.language);
    inks[i] = grey.means[0];
    // Turns a mean grey into darkening of white paper: 255 becomes 0, no ink, and 200 becomes 55.
    for (int& v : inks[i]) v = 255 - v;
  };
  printhost::RgbImage gdi;
  std::string why;
  // GoogleTest's ASSERT macros need a function returning void, so failures here are EXPECTs
  // followed by a return. The figures returned then hold no blocks, and their Share() is 1, a page
  // wholly off.
  EXPECT_TRUE(printhost::DrawReferencePage(page, printed.result.gdiInfo, job.dpi, &gdi, &why, each)) << why;
  if (gdi.pixels.empty()) return figures;
  EXPECT_LE(std::abs(rendered.width - gdi.width), 1) << "page widths of page " << n;
  EXPECT_LE(std::abs(rendered.height - gdi.height), 1) << "page heights of page " << n;
  if (std::abs(rendered.width - gdi.width) > 1 || std::abs(rendered.height - gdi.height) > 1) return figures;
  // Rounding may make one picture a pixel larger, so both are measured over the part they share,
  // from the top left: 827 and 826 pixels are compared over 826.
  const auto w = uint32_t(std::min(rendered.width, gdi.width)), h = uint32_t(std::min(rendered.height, gdi.height));
  const Planes a = BlockMeans(rendered, w, h, tolerance.block, job.colour, job.language);
  const Planes b = BlockMeans(gdi, w, h, tolerance.block, job.colour, job.language);
  Planes f;
  if (fine) f = BlockMeans(*fine, w, h, tolerance.block, job.colour, job.language);
  const size_t blocks = size_t(a.columns) * a.rows;
  for (auto& ink : inks)
    if (ink.size() > blocks) ink.resize(blocks);

  // Without a judge every command is measured.
  const auto measure = [&](size_t i) { return judge ? judge(page.commands, i) : Measure::kMeasured; };
  // One left-out command with ink in a block is enough to take that block out of the page's
  // figure, even when other drawings have ink there too.
  std::vector<bool> leftOut(blocks, false);
  for (size_t i = 0; i < inks.size(); ++i)
    if (measure(i) == Measure::kLeftOut)
      for (size_t k = 0; k < inks[i].size(); ++k) leftOut[k] = leftOut[k] || inks[i][k] > 0;
  graypng::Image map;
  map.width = a.columns;
  map.height = a.rows;
  map.pixels.assign(blocks, 255);
  std::vector<bool> off(blocks, false);
  figures.columns = a.columns;
  figures.differences.assign(blocks, 0);
  for (size_t k = 0; k < blocks; ++k) {
    int difference = BlockDifference(a, b, k);
    // The better of the two renderings counts for each block on its own: differences of 60 and 30
    // give 30, which is within a limit of 48.
    if (fine) difference = std::min(difference, BlockDifference(f, b, k));
    figures.differences[k] = difference;
    // Equal blocks are white in the map, and a difference of 48 gives 207. The difference is
    // capped so that the value stays within a byte.
    map.pixels[k] = uint8_t(255 - std::min(difference, 255));
    off[k] = difference > tolerance.limit;
    // The skip comes after the difference and the off mark are stored, because AreaOf() reads the
    // differences of all blocks and the drawings below count their off blocks from the marks, also
    // where the page's figure leaves a block out.
    if (leftOut[k]) continue;
    ++figures.blocks;
    figures.offBlocks += off[k];
    figures.largest = std::max(figures.largest, difference);
  }
  const std::string& out = printed.pictures;
  graypng::WriteRgb(out + "/gdi-" + n + ".png", {uint32_t(gdi.width), uint32_t(gdi.height), gdi.pixels});
  graypng::Write(out + "/blocks-" + n + ".png", map);

  for (size_t i = 0; i < inks.size(); ++i) {
    // Both other answers of the judge end here; they differ only in whether the blocks counted for
    // the page above.
    if (measure(i) != Measure::kMeasured) continue;
    DrawingFigure d;
    d.command = i;
    for (size_t k = 0; k < inks[i].size(); ++k) {
      if (inks[i][k] <= 0) continue;
      d.ink += inks[i][k];
      ++d.blocks;
      d.offBlocks += off[k];
    }
    // Less ink than one block's worth of a hairline is too little to measure.
    if (d.ink < 255) continue;
    // A drawing missing from the job shows how the figure works: with a darkening of 100 in each
    // of two blocks its ink is 200, the two renderings differ by 255 - 155 in each, and the
    // disagreement is 200, a share of 1.
    d.disagreement = SumDifference(a, b, inks[i]);
    // Where either rendering of ZPDL agrees: hairlines widen to a pixel at the figure's
    // resolution as GDI's do, hatch textures agree only at the printer's.
    if (fine) d.disagreement = std::min(d.disagreement, SumDifference(f, b, inks[i]));
    figures.drawings.push_back(d);
  }
  return figures;
}

}  // namespace

// Print() also uses these names for the language option, the port's file and the default pictures'
// folder, and Render() for its pictures, so a changed name changes all of them.
const char* NameOf(Language language) {
  switch (language) {
    case Language::kPdf: return "pdf";
    case Language::kZpdl: return "zpdl";
    case Language::kPclXl: return "pclxl";
    case Language::kPcl5e: return "pcl5e";
  }
  return "?";
}

// The names are found by the command's index, so they must stand in the order of its alternatives;
// an added alternative needs a name here, or the read goes past the end.
const char* KindOf(const printhost::Command& c) {
  static const char* const kKinds[] = {"clip", "text", "line", "shape", "filled rectangle", "paint", "image", "escape"};
  return kKinds[c.index()];
}

// Everything that shapes the job happens before the document is played: the machine, the modules,
// the prepare function, the setup fields, then the options. The port's file is read only after the
// print has returned.
void Print(const printhost::DocumentMaker& maker, const Job& job, Printed* printed) {
  printed->job = job;
  const std::string name = job.name.empty() ? std::string(NameOf(job.language)) + "-" + job.model : job.name;
  // Indexed by the value of Language, so the order must be that of the enumeration.
  const char* modules[] = {"VZPDQX64.dll", "VZPSQX64.dll", "VZXLQX64.dll", "VZ5EQX64.dll"};
  // The port's file is named by the language and the model alone: every job of one printer
  // starts from one kept machine (each job prints on a machine of its own).
  const std::string file = std::string(NameOf(job.language)) + "-" + job.model + ".job";
  testmachine::Options options =
      job.language == Language::kPdf
          ? testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", file), job.model)
          : testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", file), job.model, modules[int(job.language)],
                                       NameOf(job.language));
  for (const std::string& module : job.modules) options.extraFiles.push_back(zotest::DriverBuildDir() + "/" + module);
  options.extraFiles.insert(options.extraFiles.end(), job.extraFiles.begin(), job.extraFiles.end());
  const testmachine::Machine machine = testmachine::Make(options);
  // Making the machine reports its failures as fatal ones inside the functions called, which does
  // not end this function; without the check the job would be printed on an unfinished machine.
  // The prepare function below is checked for the same reason.
  if (::testing::Test::HasFatalFailure()) return;
  for (const std::string& module : job.modules)
    ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"install-module", pdfprint::kPrinter, module}).code, 0) << module;
  if (job.prepare) job.prepare();
  if (::testing::Test::HasFatalFailure()) return;
  if (!job.pdlId.empty()) {
    ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"set-setup", pdfprint::kPrinter, "PdlId", job.pdlId}).code, 0);
  }
  // These fields are set after PdlId and in the order given.
  for (const auto& [field, value] : job.setup) {
    ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"set-setup", pdfprint::kPrinter, field, value}).code, 0)
        << field << " " << value;
  }
  for (const auto& [option, value] : job.options) {
    // A two-sided job needs the printer's duplex unit, which an administrator installs.
    if ((option == "duplex" && value != "off") || (option == "booklet" && value == "on")) {
      // Set just before the option that needs it: {"duplex", "long-edge"} brings it in,
      // {"booklet", "off"} does not.
      ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"set-setup", pdfprint::kPrinter, "DuplexUnit", "1"}).code, 0);
    }
    ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"set-option", pdfprint::kPrinter, option, value}).code, 0)
        << option << " " << value;
  }
  // The document can only be made once the device has given its GDIINFO, during the print. Keeping
  // it here lets the comparison draw exactly the commands that were printed. If the maker is not
  // called, the document stays without pages and the check after the print fails.
  const printhost::DocumentMaker kept = [&](const GDIINFO& gdiInfo, ULONG deviceFonts) {
    printed->document = maker(gdiInfo, deviceFonts);
    return printed->document;
  };
  const printhost::PrintResult result =
      job.documentEvents ? pdfprint::PrintWithDocumentEvents(kept) : pdfprint::Print(kept);
  printed->result = result;
  ASSERT_GT(printed->document.PageCount(), 0u) << "the document has no page";
  ASSERT_EQ(result.pages, printed->document.PageCount()) << "pages printed";
  // A variable that is set but empty counts as not set.
  const char* keep = std::getenv("ZO_REFERENCE_PICTURES");
  printed->pictures = (keep && *keep ? std::string(keep) : zotest::TempDir()) + "/" + name;
  // The folder must exist before job.prn and the pictures are written, as opening a file does not
  // create its folder.
  fs::create_directories(printed->pictures);
  printed->jobFile = machine.portFile;
  const std::string bytes = ReadFile(machine.portFile);
  ASSERT_FALSE(bytes.empty()) << "the port wrote nothing to " << machine.portFile;
  std::ofstream(printed->pictures + "/job.prn", std::ios::binary) << bytes;
  Render(bytes, machine.portFile, printed);
}

// Stops at the shorter of the two lists: one page printed over four sheets gives four renderings
// but one comparison, with the first sheet.
std::vector<PageFigures> Compare(const Printed& printed, const Tolerance& tolerance, const Judge& judge) {
  std::vector<PageFigures> pages;
  for (size_t i = 0; i < printed.pages.size() && i < printed.document.PageCount(); ++i)
    pages.push_back(ComparePage(printed, i, tolerance, judge));
  return pages;
}

// Converts the rectangle from the printer's pixels to blocks of the rendering. The offset is added
// first, because the rendering shows the whole paper and the commands count from the surface's own
// origin. At 600 dpi, rendered at 100 with blocks of 8, a left edge of 300 with an offset of 100
// is 400 / 6 / 8 = 8.3, so block 9 is the first; a right edge of 1120 gives 25.4, so block 24 is
// the last.
AreaFigure AreaOf(const Printed& printed, const PageFigures& page, const RECTL& rect, const Tolerance& tolerance) {
  AreaFigure area;
  const GDIINFO& gi = printed.result.gdiInfo;
  // A resolution of 0 is taken as 600, which also avoids a division by zero.
  const double sx = printed.job.dpi / double(gi.ulLogPixelsX ? gi.ulLogPixelsX : 600);
  const double sy = printed.job.dpi / double(gi.ulLogPixelsY ? gi.ulLogPixelsY : 600);
  const double block = tolerance.block;
  // The first and one past the last block wholly inside.
  const auto first = [&](LONG v, LONG offset, double s) { return int64_t(std::ceil((v + offset) * s / block)); };
  const auto end = [&](LONG v, LONG offset, double s) { return int64_t(std::floor((v + offset) * s / block)); };
  // The smaller and larger edges are picked here, so a rectangle with swapped edges gives the same
  // area.
  const int64_t c0 = first(std::min(rect.left, rect.right), gi.ptlPhysOffset.x, sx);
  const int64_t c1 = end(std::max(rect.left, rect.right), gi.ptlPhysOffset.x, sx);
  const int64_t r0 = first(std::min(rect.top, rect.bottom), gi.ptlPhysOffset.y, sy);
  const int64_t r1 = end(std::max(rect.top, rect.bottom), gi.ptlPhysOffset.y, sy);
  // Figures of a page that could not be compared have no columns; they give no rows and an empty
  // area.
  const int64_t rows = page.columns ? int64_t(page.differences.size() / page.columns) : 0;
  // The range is cut to the blocks of the page, so a rectangle reaching over the paper's edge
  // counts only what lies on it.
  for (int64_t r = std::max<int64_t>(r0, 0); r < std::min(r1, rows); ++r)
    for (int64_t c = std::max<int64_t>(c0, 0); c < std::min<int64_t>(c1, page.columns); ++c) {
      ++area.blocks;
      area.offBlocks += page.differences[size_t(r * page.columns + c)] > tolerance.limit;
    }
  return area;
}

// All checks are EXPECTs, so one run reports every page and drawing beyond the tolerance instead
// of stopping at the first.
void ExpectLikeGdi(const Printed& printed, const Tolerance& tolerance, const Judge& judge) {
  const std::string name = printed.pictures.substr(printed.pictures.find_last_of('/') + 1);
  std::printf("%s: blocks of %u px at %d dpi, off beyond %d %s levels; tolerance %.1f %% of a page's blocks, "
              "%.0f %% of a drawing's ink\n",
              name.c_str(), tolerance.block, printed.job.dpi, tolerance.limit, printed.job.colour ? "colour" : "grey",
              tolerance.page * 100, tolerance.drawing * 100);
  const std::vector<PageFigures> pages = Compare(printed, tolerance, judge);
  // Catches a job with fewer renderings than pages, which the loop below would pass over in
  // silence.
  EXPECT_EQ(pages.size(), printed.document.PageCount()) << "pages compared";
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageFigures& page = pages[i];
    const std::vector<printhost::Command>& commands = printed.document.PageAt(i).commands;
    SCOPED_TRACE(name + " page " + std::to_string(i + 1));
    std::printf("  page %zu: %u of %u blocks off (%.2f %%), largest difference %d; pictures in %s\n", i + 1,
                page.offBlocks, page.blocks, page.Share() * 100, page.largest, printed.pictures.c_str());
    EXPECT_LE(page.Share(), tolerance.page) << page.offBlocks << " of " << page.blocks << " blocks off";
    // Stays null on a page without measured drawings, and no line is printed then. Of drawings
    // with equal shares the first is kept.
    const DrawingFigure* worst = nullptr;
    for (const DrawingFigure& d : page.drawings) {
      if (!worst || d.Share() > worst->Share()) worst = &d;
      EXPECT_LE(d.Share(), tolerance.drawing) << KindOf(commands[d.command]) << " (command " << d.command
                                              << "): the renderings disagree on " << d.disagreement << " of its "
                                              << d.ink << " levels of ink";
      EXPECT_LE(d.BlockShare(), tolerance.drawingBlocks) << KindOf(commands[d.command]) << " (command " << d.command
                                                         << "): " << d.offBlocks << " of its " << d.blocks
                                                         << " blocks off";
      EXPECT_LE(d.MeanDifference(), tolerance.drawingMean)
          << KindOf(commands[d.command]) << " (command " << d.command << "): its mean grey is "
          << d.MeanDifference() << " levels from GDI's over its " << d.blocks << " blocks";
    }
    if (worst)
      std::printf("  page %zu: the drawing the renderings disagree on most is command %zu (%s), %.0f %% of its ink\n",
                  i + 1, worst->command, KindOf(commands[worst->command]), worst->Share() * 100);
  }
}

}  // namespace againstgdi
