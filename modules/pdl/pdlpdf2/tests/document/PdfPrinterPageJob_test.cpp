// The page level under the real document level, on a job of the sample printer: its
// resolution, paper and printable area come from the printer data, and the pages drawn
// through it read back whole.
#include <string>

#include "PageDoubles.h"
#include "PdfPrinterFixture.h"
#include "PdfTools.h"

namespace {

using PdfPageJob = pdfdoctest::PdfPrinterFixture;

// Two pages go through the page calls in the order a job needs: the page is begun and its matrix
// set before content opens, shapes and an image come first, then text, and content is closed
// before the page ends. The saved file is then checked by qpdf, Ghostscript, pdfinfo and
// pdftotext.
TEST_F(PdfPageJob, DrawnPagesOfTheSamplePrinterReadBack) {
  Start(u"LPT1:");
  WriteField(setup, SetupField::PdfFlags, uint16_t{0x4});  // compressed
  auto printer = NewPrinter();
  ASSERT_EQ(0, printer->OpenOutput());
  pdfpagetest::TestFont font;
  pdfpagetest::TestBitmap bitmap(8, 8, 24, 0x60);
  for (int page = 0; page < 2; ++page) {
    printer->BeginPage();
    printer->SetPageMatrix();
    printer->OpenPageContent(false);
    printer->SetFillColor(RGB(0, 0, 200));
    const RECTL rect = {0, 0, 1200, 300};
    printer->Rectangles(&rect, 1);
    printer->Fill(1);
    // The matrix scales the unit square of the image to 600 by 600 pixels, with its origin at
    // (600, 600).
    const float m[6] = {600, 0, 0, 600, 600, 600};
    printer->DrawImage(&bitmap, m, nullptr);
    printer->OpenPageContent(true);
    printer->BeginText();
    printer->SelectFont(&font);
    // The page digit is a single code unit, so the text stays distinct and searchable for up to
    // nine pages.
    const std::u16string text = u"Sample page " + std::u16string(1, static_cast<char16_t>(u'1' + page));
    const auto* units = reinterpret_cast<const WCHAR*>(text.data());
    printer->AddGlyphs(units, static_cast<int32_t>(text.size()));
    const float tm[6] = {100, 0, 0, -100, 600, 2000};
    printer->SetTextMatrix(tm);
    printer->ShowText(units, static_cast<uint32_t>(text.size()));
    printer->ClosePageContent();
    printer->EndPage();
  }
  ASSERT_EQ(0, printer->FinishDocument());
  ASSERT_EQ(0, printer->SendFileToJob());
  const std::string path = pdftest::SaveTemp("sample-printer.pdf", capture->bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  EXPECT_EQ(2, pdftest::PdfinfoPages(path));
  const std::string text = pdftest::Run("pdftotext -enc UTF-8 '" + path + "' -").out;
  EXPECT_NE(std::string::npos, text.find("Sample page 1")) << text;
  EXPECT_NE(std::string::npos, text.find("Sample page 2")) << text;
  // A null array asks for the page total alone, here 2.
  EXPECT_EQ(2, printer->GetColorPages(nullptr));
}

}  // namespace
