// A drawing a test makes, printed through the whole driver and compared with the platform
// GDI's rendering of the same drawing. Print() makes a machine as testmachine::OfficePrinter does (the driver,
// the main feature set, the language's module, the render filter stand-in) with a printer of a
// sample model printing the chosen language to a file port, plays the document into the
// rendering library with the print host, and renders every page of the job the port received
// at the chosen resolution: PDF and ZPDL with Ghostscript (a ZPDL job's PostScript-compatible
// document cut out of its envelope first), PCL XL and PCL5e with the project's test-side readers
// (modules/pdl/pdlpclxl/tests/reader, modules/pdl/pdlpcl5e/tests/reader). Compare() draws each
// page with printhost::DrawReferencePage at the same resolution and measures, block by block,
// where the two renderings differ; ExpectLikeGdi() turns the figures into test expectations.
//
// Print() and ExpectLikeGdi() report what goes wrong as GoogleTest failures; Print() fails
// fatally (check HasFatalFailure()) when the job does not print, read or render.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Document.h"
#include "PrintHost.h"
#include "ReferencePage.h"

namespace againstgdi {

enum class Language { kPdf, kZpdl, kPclXl, kPcl5e };
// "pdf", "zpdl", "pclxl", "pcl5e": the administration tool's names of the languages.
const char* NameOf(Language language);

struct Job {
  Language language = Language::kPdf;
  const char* model = "M420DN";  // a sample model: M420DN (grey) or C750MF (colour)
  int dpi = 100;                 // of both renderings
  // Compare the colours channel by channel (red, green, blue): for a colour model's jobs.
  // Otherwise both renderings are compared in grey, GDI's colours weighed as the language's
  // grey output weighs them.
  bool colour = false;
  // The printer's setup PdlId in place of the language's own (with the PDF module: "11", the
  // model's own language, under which the driver offers its device fonts).
  std::string pdlId;
  // Job options set on the printer before the print, as the administration tool's set-option
  // names them ({"duplex", "long-edge"}).
  std::vector<std::pair<std::string, std::string>> options;
  // Fields of the printer's setup data set before the print, as the administration tool's
  // set-setup names them ({"PdlMode", "1"}: GDI-compatible raster mode).
  std::vector<std::pair<std::string, std::string>> setup;
  // The pictures' folder: <ZO_REFERENCE_PICTURES or the test's temporary folder>/<name>;
  // empty: "<language>-<model>".
  std::string name;
  // Further modules of the driver build folder (e.g. "VZWMQX64.dll") installed with the driver
  // and for the printer.
  std::vector<std::string> modules;
  // Further files installed with the driver (host paths), e.g. the resource module a sheet's
  // pages take their templates from.
  std::vector<std::string> extraFiles;
  // Run in this process on the machine before the job prints (e.g. the printer's settings
  // stored as the test wants them).
  std::function<void()> prepare;
  // GDI's document events sent to the configuration library, as the printing system sends them.
  bool documentEvents = false;
  // The sheets the job prints when they are not the document's pages (one page printed over
  // several sheets); 0: one sheet a page.
  size_t sheets = 0;
};

// What a print made: the document as its maker made it for the device, the device's answers,
// and each page rendered over the whole paper (rows top to bottom, RGB; a grey rendering has
// three equal channels).
struct Printed {
  Job job;
  printhost::Document document;
  printhost::PrintResult result;
  std::vector<printhost::RgbImage> pages;
  // ZPDL only: each page also rendered at six times the resolution and averaged down, as the
  // printer's resolution draws hatches and hairlines; a block or drawing agrees with GDI when
  // either rendering does.
  std::vector<printhost::RgbImage> fine;
  std::string pictures;  // the folder the renderings and figures' pictures are written to
  std::string jobFile;   // the job as the printer's port received it
};

// Prints the document the maker makes (one job, every page) and renders it. The job is copied
// to the pictures' folder as job.prn, the renderings are written there as <language>-<page>.png.
void Print(const printhost::DocumentMaker& maker, const Job& job, Printed* printed);

// The comparison, in blocks of block x block pixels: a block's figure is the mean of its pixels
// in grey levels (0-255; in colour the largest of the three channels' figures). A block is off
// when the two renderings' means differ by more than limit. A page is like GDI's when at most
// the share page of its counted blocks is off. A drawing's ink is, over the blocks where the
// drawing drawn alone on white paper darkens the paper, the sum of its darkening in grey levels;
// its disagreement is how far the two renderings' summed figures over those blocks differ (in
// colour the largest channel's), so that a drawing moved by a pixel or drawn with another
// anti-aliasing disagrees little and a missing one by about all its ink. A drawing is like
// GDI's when its disagreement is at most the share drawing of its ink, and at most the share
// drawingBlocks of its blocks are off (the sum does not see a drawing turned or mirrored
// within its place; the blocks do), and its disagreement spread over its blocks (how far the
// drawing's mean grey is from GDI's) is at most drawingMean levels. The defaults: the figures
// of the PDF module's comparison of the sample document at 100 dpi, the drawing's blocks and
// mean not checked.
struct Tolerance {
  uint32_t block = 8;
  int limit = 48;
  double page = 0.012;
  double drawing = 0.6;
  double drawingBlocks = 1;
  double drawingMean = 255;
};

// How a command of the page is measured.
enum class Measure {
  kMeasured,
  kBlocksOnly,  // its blocks count in the page's figure, the drawing is not measured on its own
  kLeftOut,     // neither: its blocks are left out of the page's figure too
};
using Judge = std::function<Measure(const std::vector<printhost::Command>& commands, size_t index)>;

struct DrawingFigure {
  size_t command = 0;
  int64_t ink = 0, disagreement = 0;
  uint32_t blocks = 0, offBlocks = 0;  // the drawing's blocks, and how many of them are off
  double Share() const { return ink ? double(disagreement) / double(ink) : 0; }
  double BlockShare() const { return blocks ? double(offBlocks) / blocks : 0; }
  double MeanDifference() const { return blocks ? double(disagreement) / blocks : 0; }
};

struct PageFigures {
  uint32_t blocks = 0, offBlocks = 0;  // the counted blocks of the page
  int largest = 0;                     // the largest difference of two blocks' figures
  // The measured drawings: those with at least one block's worth (255 grey levels) of ink.
  std::vector<DrawingFigure> drawings;
  // Each block's difference, rows of columns blocks from the top left of the paper.
  uint32_t columns = 0;
  std::vector<int> differences;
  double Share() const { return blocks ? double(offBlocks) / blocks : 1; }
};

// The blocks wholly inside a rectangle of the page (device pixels of the printer's surface, as
// the document's commands give them), and how many of them are off: where a drawing composes
// with what is under it, the area says more than the drawing's own ink (a SRCPAINT leaves white
// paper white).
struct AreaFigure {
  uint32_t blocks = 0, offBlocks = 0;
  double Share() const { return blocks ? double(offBlocks) / blocks : 0; }
};
AreaFigure AreaOf(const Printed& printed, const PageFigures& page, const RECTL& rect, const Tolerance& tolerance);

// Draws each page with GDI and compares; writes gdi-<page>.png and blocks-<page>.png (one pixel
// a block, darker by the difference) to the pictures' folder. Fails fatally when GDI cannot
// draw a page or the renderings' sizes differ by more than a pixel.
std::vector<PageFigures> Compare(const Printed& printed, const Tolerance& tolerance, const Judge& judge = {});

// Compare() with the figures printed to the test's output and expected within the tolerance:
// every page, and every measured drawing.
void ExpectLikeGdi(const Printed& printed, const Tolerance& tolerance = {}, const Judge& judge = {});

// "clip", "text", "line", "shape", "filled rectangle", "paint", "image", "escape".
const char* KindOf(const printhost::Command& command);

}  // namespace againstgdi
