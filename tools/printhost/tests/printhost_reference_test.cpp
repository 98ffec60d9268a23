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
#include "PdfMachine.h"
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

}  // namespace
}  // namespace sample_reference
