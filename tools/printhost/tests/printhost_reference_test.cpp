// The sample document printed through the whole driver into PDF, read back with Ghostscript at
// 100 dpi and compared with the platform GDI's rendering of the same document (a memory DC at
// 100 dpi, ReferencePage.h), page by page and drawing by drawing: every drawing the document
// makes must be in the PDF file where GDI draws it, hatches, clips and raster operations
// included. The figures go to the test's output; the pictures (Ghostscript's page, GDI's
// page, the block differences) to the folder ZO_REFERENCE_PICTURES names, for looking at, else
// to the test's temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GrayPng.h"
#include "PdfMachine.h"
#include "PdfTools.h"
#include "ReferencePage.h"
#include "SampleDocument.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 100;
// The page figure: blocks of 8 x 8 pixels (2 mm) at 100 dpi; a block is off when its mean grey
// in the two renderings differs by more than 48 of the 255 levels. GDI draws text without
// anti-aliasing and places glyphs to the pixel, Ghostscript anti-aliases: such differences
// put a few blocks of every text line off, up to 1 % of a page of text. Tolerance: 1.2 % of a
// page's blocks, for the PDF and the ZPDL module alike. (The third page without its hatched
// band, raster operations and badge has 2.2 % off.)
constexpr uint32_t kBlock = 8;
constexpr int kLimit = 48;
constexpr double kPageTolerance = 0.012;
// Each drawing: over the blocks where the drawing alone darkens the paper (its ink), the two
// renderings of the page may differ in their summed grey by at most 60 % of that ink. A
// drawing missing from the PDF file differs by about all of its ink (a badge inverted onto a
// square by two thirds), one drawn differently (a plain copy in place of a raster operation)
// by more; the same drawing with other dash phases or hatch scales by little, a wide line that
// Ghostscript rounds up to a further pixel by half. Drawings that leave white paper white (a
// white line) have no ink to measure.
constexpr double kDrawingTolerance = 0.6;

// Grey as the PDF module's grey output weighs the colours.
graypng::Image Grey(const printhost::RgbImage& rgb) {
  graypng::Image g;
  g.width = static_cast<uint32_t>(rgb.width);
  g.height = static_cast<uint32_t>(rgb.height);
  g.pixels.resize(size_t(g.width) * g.height);
  for (size_t i = 0; i < g.pixels.size(); ++i) {
    const uint8_t* p = rgb.pixels.data() + 3 * i;
    g.pixels[i] = static_cast<uint8_t>(std::lround(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]));
  }
  return g;
}

// Mean grey of each block (columns x rows of kBlock pixels over width x height).
std::vector<int> BlockMeans(const graypng::Image& image, uint32_t width, uint32_t height) {
  const uint32_t columns = width / kBlock, rows = height / kBlock;
  std::vector<int> means(size_t(columns) * rows);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c) {
      uint32_t sum = 0;
      for (uint32_t y = r * kBlock; y < (r + 1) * kBlock; ++y)
        for (uint32_t x = c * kBlock; x < (c + 1) * kBlock; ++x) sum += image.pixels[size_t(y) * image.width + x];
      means[size_t(r) * columns + c] = int(sum / (kBlock * kBlock));
    }
  return means;
}

const char* KindOf(const printhost::Command& c) {
  static const char* const kKinds[] = {"clip", "text", "line", "shape", "filled rectangle", "paint", "image", "escape"};
  return kKinds[c.index()];
}

// A drawing's ink and how much of it the two renderings disagree on, in grey levels summed
// over its blocks.
struct Presence {
  size_t command = 0;
  int64_t ink = 0, disagreement = 0;
};

// The PostScript-compatible document of a ZPDL job: from "%!PS-Adobe-3.0" to the end-of-job
// byte after "%%EOF", with the binary channel's quoting undone (01 x is x XOR 40, 01 4D the
// switch into it).
std::string ZpdlDocument(const std::string& job) {
  const size_t start = job.find("%!PS-Adobe-3.0");
  const size_t end = job.find(std::string("%%EOF\n\x04", 7), start);
  if (start == std::string::npos || end == std::string::npos) return "";
  std::string out;
  for (size_t i = start; i < end + 6; ++i) {
    if (job[i] == '\x01' && i + 1 < end + 6) {
      if (job[i + 1] != 0x4D) out += static_cast<char>(job[i + 1] ^ 0x40);
      ++i;
    } else {
      out += job[i];
    }
  }
  return out;
}

// What the ZPDL module draws otherwise than GDI by its design: nothing the sample draws.
bool ZpdlLeavesOut(const printhost::Command&) { return false; }

// A hairline drawn right after a hatched Paint, over it: neither ZPDL rendering can show it
// where GDI draws it (at 100 dpi the hatch under it widens, at 600 dpi the hairline is one
// device pixel, a sixth of GDI's), so it is not measured.
bool IsHairlineOverHatch(const std::vector<printhost::Command>& commands, size_t i) {
  const auto* line = std::get_if<printhost::Line>(&commands[i]);
  if (!line || line->pen.width > 1 || i < 2) return false;
  for (size_t k = i; k-- > 0;) {
    if (const auto* paint = std::get_if<printhost::Paint>(&commands[k]))
      return paint->fill.kind == printhost::Fill::Kind::Hatched;
    if (!std::holds_alternative<printhost::Text>(commands[k])) return false;
  }
  return false;
}

// Prints the sample (or the letter) on a printer of the given output language and model and
// compares each page. With zpdl set, the printer prints ZPDL: its document is cut out of the
// job and rendered at the figure's resolution and at the printer's; a block of the page is off
// only when both renderings are off there, and the blocks of the drawings ZPDL draws otherwise
// by its design are neither counted nor measured.
void CompareWithGdi(const char* pdlId, const std::string& name, bool zpdl = false, const char* model = "M420DN",
                    bool letter = false) {
  const pdfmachine::Machine machine = zpdl ? pdfmachine::MakeZpdlWithFilePort("PDF_FILE:", name + ".pdf", model)
                                           : pdfmachine::MakeWithFilePort("PDF_FILE:", name + ".pdf", model);
  if (!zpdl) {
    ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"set-setup", pdfmachine::kPrinter, "PdlId", pdlId}).code, 0);
  }
  const printhost::PrintResult result = letter ? pdfmachine::PrintLetter() : pdfmachine::PrintSample();
  const size_t pages = letter ? 1u : 3u;
  ASSERT_EQ(result.pages, pages);
  const char* keep = std::getenv("ZO_REFERENCE_PICTURES");
  const std::string out = (keep && *keep ? std::string(keep) : zotest::TempDir()) + "/" + name;
  fs::create_directories(out);
  std::string input = machine.portFile;
  if (zpdl) {
    std::ifstream job(machine.portFile, std::ios::binary);
    std::stringstream bytes;
    bytes << job.rdbuf();
    const std::string document = ZpdlDocument(bytes.str());
    ASSERT_FALSE(document.empty()) << "no complete ZPDL document in " << machine.portFile;
    input = out + "/document.ps";
    std::ofstream(input, std::ios::binary) << document;
  }
  const pdftest::ToolResult r =
      pdftest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=pnggray -r" + std::to_string(kDpi) +
                   " -sOutputFile='" + out + "/pdf-%d.png' '" + input + "'");
  // A ZPDL page also as the printer prints it, at its 600 dpi averaged down to the figure's
  // resolution: a hatch of ZPDL is a tiling pattern of lines a few device pixels wide, which the
  // rendering at the figure's resolution widens to whole pixels.
  if (zpdl) {
    const pdftest::ToolResult fine = pdftest::Run(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r" + std::to_string(6 * kDpi) +
        " -dDownScaleFactor=6 -sOutputFile='" + out + "/printer-%d.png' '" + input + "'");
    ASSERT_EQ(fine.code, 0) << fine.out;
  }
  ASSERT_EQ(r.code, 0) << r.out;
  // A PostScript error ends Ghostscript's run with code 0 under -dBATCH: it must print none.
  if (zpdl) {
    ASSERT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
  }
  const printhost::Document document = letter ? printhost::LetterDocument(result.gdiInfo)
                                               : printhost::SampleDocument(result.gdiInfo, result.deviceFonts, 0);
  ASSERT_EQ(document.pages.size(), pages);
  std::printf("%s: blocks of %u px at %d dpi, off beyond %d grey levels; tolerance %.1f %% of a page's blocks, "
              "%.0f %% of a drawing's ink\n",
              name.c_str(), kBlock, kDpi, kLimit, kPageTolerance * 100, kDrawingTolerance * 100);
  for (size_t page = 0; page < document.pages.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    const std::string n = std::to_string(page + 1);
    graypng::Image pdf;
    ASSERT_TRUE(graypng::Read(out + "/pdf-" + n + ".png", &pdf));
    // Each drawing's ink, block by block, while GDI draws the page.
    const uint32_t width = pdf.width, height = pdf.height;
    std::vector<std::vector<int>> inks(document.pages[page].commands.size());
    const auto each = [&](size_t i, const printhost::RgbImage& alone) {
      const graypng::Image g = Grey(alone);
      if (g.width < width || g.height < height) return;
      inks[i] = BlockMeans(g, width, height);
    };
    printhost::RgbImage rgb;
    std::string why;
    ASSERT_TRUE(printhost::DrawReferencePage(document.pages[page], result.gdiInfo, kDpi, &rgb, &why, each)) << why;
    const graypng::Image gdi = Grey(rgb);
    ASSERT_LE(std::max(pdf.width, gdi.width) - std::min(pdf.width, gdi.width), 1u) << "page widths";
    ASSERT_LE(std::max(pdf.height, gdi.height) - std::min(pdf.height, gdi.height), 1u) << "page heights";
    const graypng::BlockDifference d = graypng::CompareBlocks(pdf, gdi, kBlock, kLimit);
    ASSERT_GT(d.blocks, 0u);
    graypng::Write(out + "/gdi-" + n + ".png", gdi);
    graypng::Write(out + "/blocks-" + n + ".png", d.map);
    const std::vector<int> a = BlockMeans(pdf, std::min(pdf.width, gdi.width), std::min(pdf.height, gdi.height));
    std::vector<int> printerBlocks;
    if (zpdl) {
      graypng::Image printer;
      ASSERT_TRUE(graypng::Read(out + "/printer-" + n + ".png", &printer));
      printerBlocks = BlockMeans(printer, std::min(pdf.width, gdi.width), std::min(pdf.height, gdi.height));
    }
    const std::vector<int> b = BlockMeans(gdi, std::min(pdf.width, gdi.width), std::min(pdf.height, gdi.height));
    uint32_t off = d.offBlocks, counted = d.blocks;
    int largest = d.largest;
    if (zpdl) {
      // The blocks of the drawings ZPDL draws otherwise by design are left out of the figure.
      std::vector<bool> designed(b.size(), false);
      for (size_t i = 0; i < inks.size(); ++i)
        if (ZpdlLeavesOut(document.pages[page].commands[i]))
          for (size_t k = 0; k < inks[i].size() && k < designed.size(); ++k) designed[k] = designed[k] || inks[i][k] < 255;
      off = counted = 0;
      largest = 0;
      for (size_t k = 0; k < b.size(); ++k) {
        if (designed[k]) continue;
        ++counted;
        const int difference = std::min(std::abs(a[k] - b[k]), std::abs(printerBlocks[k] - b[k]));
        off += difference > kLimit;
        largest = std::max(largest, difference);
      }
    }
    const double share = double(off) / counted;
    std::printf("  page %s: %u of %u blocks off (%.2f %%), largest difference %d; pictures in %s\n", n.c_str(), off,
                counted, share * 100, largest, out.c_str());
    EXPECT_LE(share, kPageTolerance) << off << " of " << counted << " blocks off";

    Presence worst;
    double worstShare = 0;
    for (size_t i = 0; i < inks.size(); ++i) {
      if (zpdl && (ZpdlLeavesOut(document.pages[page].commands[i]) ||
                   IsHairlineOverHatch(document.pages[page].commands, i)))
        continue;
      Presence p{i, 0, 0};
      int64_t printerDisagreement = 0;
      for (size_t k = 0; k < inks[i].size() && k < a.size(); ++k) {
        const int ink = 255 - inks[i][k];
        if (ink <= 0) continue;
        p.ink += ink;
        p.disagreement += a[k] - b[k];
        if (zpdl) printerDisagreement += printerBlocks[k] - b[k];
      }
      p.disagreement = std::abs(p.disagreement);
      // A ZPDL drawing is where GDI draws it when either rendering agrees: hairlines widen to a
      // pixel at the figure's resolution as GDI's do, hatch textures agree only at the
      // printer's.
      if (zpdl) p.disagreement = std::min(p.disagreement, std::abs(printerDisagreement));
      // Less ink than one block's worth of a hairline is too little to measure.
      if (p.ink < 255) continue;
      const double s = double(p.disagreement) / double(p.ink);
      if (s > worstShare) worstShare = s, worst = p;
      EXPECT_LE(s, kDrawingTolerance) << KindOf(document.pages[page].commands[i]) << " (command " << i
                                      << "): the renderings disagree on " << p.disagreement << " of its "
                                      << p.ink << " grey levels of ink";
    }
    std::printf("  page %s: the drawing the renderings disagree on most is command %zu (%s), %.0f %% of its ink\n",
                n.c_str(), worst.command, KindOf(document.pages[page].commands[worst.command]), worstShare * 100);
  }
}

// The printer's output language is PDF: the driver offers no device fonts.
TEST(PdfAgainstGdi, EveryDrawingOfTheSampleIsWhereGdiDrawsIt) {
  SKIP_UNLESS_PDF_MODULE();
  CompareWithGdi("7", "pdf-language");
}

// The printer left at its model's own language (11) with the PDF module as its PDL module: the
// driver offers its device fonts, and the sample's two device-font lines reach the PDF module.
TEST(PdfAgainstGdi, DeviceFontTextIsWrittenWhereGdiDrawsIt) {
  SKIP_UNLESS_PDF_MODULE();
  CompareWithGdi("11", "model-language");
}

// The sample and the letter printed to ZPDL on both sample models (the grey M420DN and the
// colour C750MF): every page within the page tolerance and every drawing but images under
// raster operations where GDI draws it, within the same tolerance per drawing.
TEST(ZpdlAgainstGdi, EveryDrawingOfTheSampleIsWhereGdiDrawsIt) { CompareWithGdi("3", "zpdl-language", true); }
TEST(ZpdlAgainstGdi, TheSampleOnTheColourModel) { CompareWithGdi("3", "zpdl-colour", true, "C750MF"); }
TEST(ZpdlAgainstGdi, TheLetterOnTheGreyModel) { CompareWithGdi("3", "zpdl-letter", true, "M420DN", true); }
TEST(ZpdlAgainstGdi, TheLetterOnTheColourModel) { CompareWithGdi("3", "zpdl-colour-letter", true, "C750MF", true); }

}  // namespace
