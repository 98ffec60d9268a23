// The sample document printed through the whole driver into PDF, read back with Ghostscript at
// 100 dpi and compared with the platform GDI's rendering of the same document (a memory DC at
// 100 dpi, ReferencePage.h), page by page and drawing by drawing (AgainstGdi.h): every drawing
// the document makes must be in the PDF file where GDI draws it, hatches, clips and raster
// operations included. The figures go to the test's output; the pictures (Ghostscript's page,
// GDI's page, the block differences) to the folder ZO_REFERENCE_PICTURES names, for looking
// at, else to the test's temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "AgainstGdi.h"
#include "PdfPrint.h"
#include "SampleDocument.h"

namespace sample_reference {
namespace {

using againstgdi::Language;
using againstgdi::Measure;

// The page figure: blocks of 8 x 8 pixels (2 mm) at 100 dpi; a block is off when its mean grey
// in the two renderings differs by more than 48 of the 255 levels. GDI draws text without
// anti-aliasing and places glyphs to the pixel, Ghostscript anti-aliases: such differences
// put a few blocks of every text line off, up to 1 % of a page of text. Tolerance: 1.2 % of a
// page's blocks, for the PDF and the ZPDL module alike. (The third page without its hatched
// band, raster operations and badge has 2.2 % off.)
// Each drawing: over the blocks where the drawing alone darkens the paper (its ink), the two
// renderings of the page may differ in their summed grey by at most 60 % of that ink. A
// drawing missing from the PDF file differs by about all of its ink (a badge inverted onto a
// square by two thirds), one drawn differently (a plain copy in place of a raster operation)
// by more; the same drawing with other dash phases or hatch scales by little, a wide line that
// Ghostscript rounds up to a further pixel by half. Drawings that leave white paper white (a
// white line) have no ink to measure.
constexpr againstgdi::Tolerance kTolerance{8, 48, 0.012, 0.6};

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

Measure ZpdlJudge(const std::vector<printhost::Command>& commands, size_t i) {
  return IsHairlineOverHatch(commands, i) ? Measure::kBlocksOnly : Measure::kMeasured;
}

// Prints the sample (or the letter) on a printer of the given output language and model and
// compares each page. A ZPDL page is also rendered at the printer's resolution.
void CompareWithGdi(Language language, const std::string& name, const char* model = "M420DN", bool letter = false,
                    const char* pdlId = "") {
  againstgdi::Job job;
  job.language = language;
  job.model = model;
  job.name = name;
  job.pdlId = pdlId;
  againstgdi::Printed printed;
  againstgdi::Print(
      [letter](const GDIINFO& gdiInfo, ULONG deviceFonts) {
        return letter ? printhost::LetterDocument(gdiInfo) : printhost::SampleDocument(gdiInfo, deviceFonts, 0);
      },
      job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(printed.document.pages.size(), letter ? 1u : 3u);
  againstgdi::ExpectLikeGdi(printed, kTolerance, language == Language::kZpdl ? againstgdi::Judge(ZpdlJudge) : nullptr);
}

// The printer's output language is PDF: the driver offers no device fonts.
TEST(PdfAgainstGdi, EveryDrawingOfTheSampleIsWhereGdiDrawsIt) {
  SKIP_UNLESS_PDF_MODULE();
  CompareWithGdi(Language::kPdf, "pdf-language");
}

// The printer left at its model's own language (11) with the PDF module as its PDL module: the
// driver offers its device fonts, and the sample's two device-font lines reach the PDF module.
TEST(PdfAgainstGdi, DeviceFontTextIsWrittenWhereGdiDrawsIt) {
  SKIP_UNLESS_PDF_MODULE();
  CompareWithGdi(Language::kPdf, "model-language", "M420DN", false, "11");
}

// The sample and the letter printed to ZPDL on both sample models (the grey M420DN and the
// colour C750MF): every page within the page tolerance and every drawing, images under raster
// operations included, where GDI draws it, within the same tolerance per drawing.
TEST(ZpdlAgainstGdi, EveryDrawingOfTheSampleIsWhereGdiDrawsIt) { CompareWithGdi(Language::kZpdl, "zpdl-language"); }
TEST(ZpdlAgainstGdi, TheSampleOnTheColourModel) { CompareWithGdi(Language::kZpdl, "zpdl-colour", "C750MF"); }
TEST(ZpdlAgainstGdi, TheLetterOnTheGreyModel) { CompareWithGdi(Language::kZpdl, "zpdl-letter", "M420DN", true); }
TEST(ZpdlAgainstGdi, TheLetterOnTheColourModel) {
  CompareWithGdi(Language::kZpdl, "zpdl-colour-letter", "C750MF", true);
}

// The letter printed to PCL5e on both sample models, read and rendered by the test-side PCL5e
// reader, which places the job on the paper as PCL5 places its logical page.
TEST(Pcl5eAgainstGdi, TheLetterOnTheGreyModel) { CompareWithGdi(Language::kPcl5e, "pcl5e-letter", "M420DN", true); }
TEST(Pcl5eAgainstGdi, TheLetterOnTheColourModel) {
  CompareWithGdi(Language::kPcl5e, "pcl5e-colour-letter", "C750MF", true);
}

// Each drawing handed to the callback is that drawing alone on white paper, under the clip in
// force, whatever the drawings before it inked and in which rows: the same picture as a page
// of its own with the clips before it. The page has drawings in rows apart and across each
// other, a clip (which the next drawing must not paint outside of), a whole-clip paint, a
// drawing that paints white and an escape, which draws nothing.
TEST(ReferencePage, EachDrawingAloneIsTheDrawingOnAPageOfItsOwn) {
  GDIINFO gi{};
  gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
  gi.ulHorzRes = 4800;
  gi.ulVertRes = 6300;
  gi.szlPhysSize = {5100, 6600};
  gi.ptlPhysOffset = {150, 150};
  using printhost::Fill;
  printhost::Page page;
  page.commands = {
      printhost::FillRectangle{{200, 100, 4000, 600}, Fill::Solid(RGB(0, 0, 0))},
      printhost::FillRectangle{{300, 5000, 1200, 6000}, Fill::Solid(RGB(0, 0, 255))},
      printhost::Line{{100, 300}, {4500, 5500}, printhost::Pen(RGB(255, 0, 0), 40)},
      printhost::Escape{},
      printhost::SetClip{{{1000, 1000, 3000, 4000}}, {}},
      printhost::Paint{Fill::Solid(RGB(0, 128, 0))},
      printhost::FillRectangle{{0, 0, 4800, 6300}, Fill::Solid(RGB(200, 200, 0))},
      printhost::FillRectangle{{1500, 2000, 2500, 2600}, Fill::Solid(RGB(255, 255, 255))},
      printhost::SetClip{},
      printhost::FillRectangle{{100, 5800, 4700, 6200}, Fill::Solid(RGB(90, 90, 90)), 0x5A},
  };
  constexpr int kDpi = 75;
  std::vector<printhost::RgbImage> alone;
  printhost::RgbImage whole;
  std::string why;
  ASSERT_TRUE(printhost::DrawReferencePage(page, gi, kDpi, &whole, &why,
                                           [&](size_t i, const printhost::RgbImage& picture) {
                                             EXPECT_EQ(i, alone.size());
                                             alone.push_back(picture);
                                           }))
      << why;
  ASSERT_EQ(alone.size(), page.commands.size());
  printhost::Page own;
  for (size_t i = 0; i < page.commands.size(); ++i) {
    own.commands.push_back(page.commands[i]);
    printhost::RgbImage expected;
    ASSERT_TRUE(printhost::DrawReferencePage(own, gi, kDpi, &expected, &why)) << why;
    EXPECT_EQ(alone[i].width, expected.width) << "drawing " << i;
    EXPECT_EQ(alone[i].height, expected.height) << "drawing " << i;
    EXPECT_TRUE(alone[i].pixels == expected.pixels) << "drawing " << i;
    // The next page of its own keeps the clips (which draw nothing) and no other drawing.
    if (!std::holds_alternative<printhost::SetClip>(page.commands[i])) own.commands.pop_back();
  }
}

}  // namespace
}  // namespace sample_reference
