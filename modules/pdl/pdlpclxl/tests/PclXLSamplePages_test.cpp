// The sample document and the letter printed through the whole driver to PCL XL on both sample
// models (the grey M420DN and the colour C750MF): the print host plays the document into the
// rendering library, the main feature set hands it to the PCL XL module, the spooler's file
// port receives the job. The test-side reader reads the whole job and renders each page at
// 100 dpi; each page is compared with the platform GDI's rendering of the same document page
// (ReferencePage.h), as a whole and drawing by drawing, with the figures of the PDF module's
// comparison; each sheet's colour count follows the colour of the page. The pictures (the reader's page, GDI's page, the block differences) go to the
// folder ZO_REFERENCE_PICTURES names, for looking at, else to the test's temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Document.h"
#include "GrayPng.h"
#include "PclXLReader.h"
#include "PrintHost.h"
#include "ReferencePage.h"
#include "SampleDocument.h"
#include "zotest.h"

// Named apart from the text test's helpers, with which a unity build compiles it.
namespace samplepages {
namespace {

namespace fs = std::filesystem;

constexpr char kPrinter[] = "Office";
constexpr char kDriverName[] = "Zembria Orlo Printer Driver";
constexpr int kDpi = 100;
// The page figure: blocks of 8 x 8 pixels (2 mm) at 100 dpi; a block is off when its mean grey
// in the two renderings differs by more than 48 of the 255 levels. GDI draws text without
// anti-aliasing and to its own layout of the run, the reader draws the downloaded outlines at
// the driver's glyph positions with anti-aliasing: such differences put a few blocks of a text
// line off. Tolerance: 1.5 % of a page's blocks.
constexpr uint32_t kBlock = 8;
constexpr int kLimit = 48;
constexpr double kPageTolerance = 0.015;
// Each drawing: over the blocks where the drawing alone darkens the paper (its ink), the two
// renderings of the page may differ in their summed grey by at most 60 % of that ink. A drawing
// missing from the job differs by about all of its ink.
constexpr double kDrawingTolerance = 0.6;

void Admin(const std::string& dir, const std::vector<std::string>& args) {
  zotest::Result r = zotest::RunZoadmin(dir, args);
  ASSERT_EQ(r.code, 0) << "zoadmin " << args[0] << ": " << r.err;
}

// A machine as scripts/sample-printers.sh makes it: the driver with the PCL XL module, the
// render filter stand-in and the sample device fonts; a printer of the model on a file port,
// PCL XL as its output language.
std::string MakeMachine(const std::string& model) {
  unsetenv("ZO_TEST_RECORD_PASSTHROUGH");
  const std::string dir = zotest::FreshMachine();
  fs::create_directories(dir + "/root/out");
  std::vector<std::string> files;
  for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "VZXLQX64.dll"})
    files.push_back(zotest::DriverBuildDir() + "/" + f);
  files.push_back(std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll");
  for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"}) files.push_back(std::string(ZO_MODELS_DIR) + "/" + f);
  const zotest::Result installed = zotest::InstallDriver(dir, files, kDriverName);
  EXPECT_EQ(installed.code, 0) << "zoadmin install-driver: " << installed.err;
  Admin(dir, {"add-port", "OUT:", "file", "C:\\out\\job.prn"});
  Admin(dir, {"add-printer", kPrinter, "--driver", kDriverName, "--port", "OUT:", "--data-file",
              std::string(ZO_MODELS_DIR) + "/" + model + ".MDX"});
  Admin(dir, {"initialize-printer", kPrinter});
  Admin(dir, {"install-module", kPrinter, "VZXLQX64.dll"});
  Admin(dir, {"add-module-record", kPrinter, "Render", "VZRFQX64.dll", "CRndrF"});
  Admin(dir, {"set-setup", kPrinter, "PdlId", "0"});
  return dir;
}

// Grey as the PCL XL module's grey pages weigh the colours.
graypng::Image Grey(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
  graypng::Image g;
  g.width = width;
  g.height = height;
  g.pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < g.pixels.size(); ++i) {
    const uint8_t* p = rgb.data() + 3 * i;
    g.pixels[i] = static_cast<uint8_t>((5 * p[0] + 9 * p[1] + 2 * p[2]) >> 4);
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

struct Presence {
  size_t command = 0;
  int64_t ink = 0, disagreement = 0;
};

// The sheet comments of the job that tell a colour page ("...Page=1,n...") from a grey one.
std::vector<bool> ColourPageComments(const std::vector<pxlread::Operator>& ops) {
  std::vector<bool> colour;
  for (const pxlread::Operator& op : ops) {
    if (std::string(pxlread::OperatorName(op.code)) != "Comment") continue;
    const std::string text = op.Find(0x81)->Text();
    if (text.rfind("!R! CMNT Page=", 0) == 0) colour.push_back(text.compare(14, 2, "1,") == 0);
  }
  return colour;
}

bool HasColour(const printhost::RgbImage& image) {
  for (size_t i = 0; i + 2 < image.pixels.size(); i += 3)
    if (image.pixels[i] != image.pixels[i + 1] || image.pixels[i + 1] != image.pixels[i + 2]) return true;
  return false;
}

void PrintAndCompare(const std::string& model, bool colourModel, bool letter) {
  const std::string dir = MakeMachine(model);
  if (::testing::Test::HasFatalFailure()) return;
  printhost::Document document;
  printhost::PrintOptions options;
  options.printer = u"Office";
  const printhost::PrintResult result = printhost::PrintDocument(
      [&](const GDIINFO& gi, ULONG deviceFonts) {
        document = letter ? printhost::LetterDocument(gi) : printhost::SampleDocument(gi, deviceFonts);
        return document;
      },
      options);
  ASSERT_EQ(result.pages, document.pages.size());

  std::ifstream in(dir + "/root/out/job.prn", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(bytes, &read), "");
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(read.ops, kDpi, &pages), "");
  ASSERT_EQ(pages.size(), document.pages.size());

  // Each sheet is counted as a colour page when it drew colour: on the colour model when the
  // document's page holds colour, never on the grey model.
  const std::vector<bool> counted = ColourPageComments(read.ops);
  ASSERT_EQ(counted.size(), document.pages.size());

  const char* keep = std::getenv("ZO_REFERENCE_PICTURES");
  const std::string name = model + (letter ? "-letter" : "-sample");
  const std::string out = (keep && *keep ? std::string(keep) : zotest::TempDir()) + "/" + name;
  fs::create_directories(out);
  std::printf("%s: %zu bytes; blocks of %u px at %d dpi, off beyond %d grey levels; tolerance %.1f %% of a page's "
              "blocks, %.0f %% of a drawing's ink\n",
              name.c_str(), bytes.size(), kBlock, kDpi, kLimit, kPageTolerance * 100, kDrawingTolerance * 100);
  for (size_t page = 0; page < document.pages.size(); ++page) {
    SCOPED_TRACE(name + " page " + std::to_string(page + 1));
    const std::string n = std::to_string(page + 1);
    const graypng::Image pxl = Grey(pages[page].width, pages[page].height, pages[page].rgb);
    const uint32_t width = pxl.width, height = pxl.height;
    std::vector<std::vector<int>> inks(document.pages[page].commands.size());
    const auto each = [&](size_t i, const printhost::RgbImage& alone) {
      const graypng::Image g = Grey(uint32_t(alone.width), uint32_t(alone.height), alone.pixels);
      if (g.width < width || g.height < height) return;
      inks[i] = BlockMeans(g, width, height);
    };
    printhost::RgbImage rgb;
    std::string why;
    ASSERT_TRUE(printhost::DrawReferencePage(document.pages[page], result.gdiInfo, kDpi, &rgb, &why, each)) << why;
    const graypng::Image gdi = Grey(uint32_t(rgb.width), uint32_t(rgb.height), rgb.pixels);
    EXPECT_EQ(counted[page], colourModel && HasColour(rgb)) << "the page's colour count";
    ASSERT_LE(std::max(pxl.width, gdi.width) - std::min(pxl.width, gdi.width), 1u) << "page widths";
    ASSERT_LE(std::max(pxl.height, gdi.height) - std::min(pxl.height, gdi.height), 1u) << "page heights";
    const graypng::BlockDifference d = graypng::CompareBlocks(pxl, gdi, kBlock, kLimit);
    ASSERT_GT(d.blocks, 0u);
    graypng::Write(out + "/pclxl-" + n + ".png", pxl);
    graypng::Write(out + "/gdi-" + n + ".png", gdi);
    graypng::Write(out + "/blocks-" + n + ".png", d.map);
    const double share = double(d.offBlocks) / d.blocks;
    std::printf("  page %s: %u of %u blocks off (%.2f %%), largest difference %d, counted as a %s page; pictures in %s\n",
                n.c_str(), d.offBlocks, d.blocks, share * 100, d.largest, counted[page] ? "colour" : "grey", out.c_str());
    EXPECT_LE(share, kPageTolerance) << d.offBlocks << " of " << d.blocks << " blocks off";

    const std::vector<int> a = BlockMeans(pxl, std::min(pxl.width, gdi.width), std::min(pxl.height, gdi.height));
    const std::vector<int> b = BlockMeans(gdi, std::min(pxl.width, gdi.width), std::min(pxl.height, gdi.height));
    Presence worst;
    double worstShare = 0;
    for (size_t i = 0; i < inks.size(); ++i) {
      Presence p{i, 0, 0};
      for (size_t k = 0; k < inks[i].size() && k < a.size(); ++k) {
        const int ink = 255 - inks[i][k];
        if (ink <= 0) continue;
        p.ink += ink;
        p.disagreement += a[k] - b[k];
      }
      p.disagreement = std::abs(p.disagreement);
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

TEST(PclXLSamplePages, TheSampleOnTheGreyModel) { PrintAndCompare("M420DN", false, false); }
TEST(PclXLSamplePages, TheSampleOnTheColourModel) { PrintAndCompare("C750MF", true, false); }
TEST(PclXLSamplePages, TheLetterOnTheGreyModel) { PrintAndCompare("M420DN", false, true); }
TEST(PclXLSamplePages, TheLetterOnTheColourModel) { PrintAndCompare("C750MF", true, true); }

}  // namespace
}  // namespace samplepages
