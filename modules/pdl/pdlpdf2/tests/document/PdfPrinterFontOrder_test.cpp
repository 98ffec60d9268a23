// Which font objects the document level writes at the end of a document, in which order and
// for which font form: the document is handed pages of the test's own whose fonts log the calls.
#include "LoggedPages.h"
#include "PdfPrinterFixture.h"
#include "PdfTools.h"

namespace {

class PdfPrinterFonts : public pdfdoctest::PdfPrinterFixture {
 protected:
  // A document of the job over fresh pages of the test's own.
  std::unique_ptr<CPdfPrinter> NewPrinter() {
    pages = std::make_unique<fontordertest::LoggedPages>();
    auto printer = std::make_unique<CPdfPrinter>(*pages);
    pages->SetDocument(printer.get());
    printer->SetJob(capture.get());
    printer->ReadJobFlags();
    return printer;
  }

  std::unique_ptr<fontordertest::LoggedPages> pages;
};

TEST_F(PdfPrinterFonts, FontsAreWrittenOnceInPageOrderByTheirForm) {
  Start(u"FILE:");
  int a = 0, b = 0, c = 0;
  const void* fontA = &a;
  const void* fontB = &b;
  const void* fontC = &c;
  // Info 1; page 1 is 2 in leaf 3; B is 4 (descriptor 5), page 1's resources 6, A 7 (8); page 2
  // is 9, its resources 10; the composite C 11 (descriptor 12, CID font 13, ToUnicode 14).
  struct Case {
    bool embed;
    std::vector<std::string> calls;
  } cases[] = {
      {false, {"Body 4", "Descriptor 4", "Body 7", "Descriptor 7", "Prepare 11", "Body 11", "ToUnicode 11",
               "CidFont 11", "Descriptor 11", "FontFile 11"}},
      {true, {"Prepare 4", "Body 4", "Descriptor 4", "FontFile 4", "Prepare 7", "Body 7", "Descriptor 7", "FontFile 7",
              "Prepare 11", "Body 11", "ToUnicode 11", "CidFont 11", "Descriptor 11", "FontFile 11"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.embed ? "embedded" : "not embedded");
    Start(u"FILE:");
    WriteField(setup, SetupField::PdfFlags, static_cast<uint16_t>(k.embed ? 0x1 : 0));
    auto printer = NewPrinter();
    ASSERT_EQ(printer->OpenOutput(), 0);
    // Page 1 names B then A; page 2 names A again and C.
    pages->BeginPage();
    pages->nextFontComposite = false;
    pages->SelectFont(fontB);
    pages->SelectFont(fontA);
    pages->EndPage();
    pages->BeginPage();
    pages->SelectFont(fontA);
    pages->nextFontComposite = true;
    pages->SelectFont(fontC);
    pages->nextFontComposite = false;
    pages->EndPage();
    ASSERT_EQ(printer->FinishDocument(), 0) << messages;
    ASSERT_EQ(printer->SendFileToJob(), 0);
    EXPECT_EQ(pages->fontCalls, k.calls);
    EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("fonts.pdf", capture->bytes)));
  }
}

// The standard font that stands in for a device font is its font dictionary alone, whether
// fonts are embedded or not: no descriptor, no program.
TEST_F(PdfPrinterFonts, ADeviceFontsStandInIsWrittenAsItsDictionaryAlone) {
  for (bool embed : {false, true}) {
    SCOPED_TRACE(embed ? "embedded" : "not embedded");
    Start(u"FILE:");
    WriteField(setup, SetupField::PdfFlags, static_cast<uint16_t>(embed ? 0x1 : 0));
    int a = 0;
    auto printer = NewPrinter();
    ASSERT_EQ(printer->OpenOutput(), 0);
    pages->BeginPage();
    fontordertest::LoggedFont* font = pages->SelectFont(&a);
    ASSERT_NE(font, nullptr);
    font->UseStandardFont();
    pages->EndPage();
    ASSERT_EQ(printer->FinishDocument(), 0) << messages;
    ASSERT_EQ(pages->fontCalls.size(), 1u);
    EXPECT_EQ(pages->fontCalls[0].rfind("Body ", 0), 0u) << pages->fontCalls[0];
    EXPECT_EQ(printer->SendFileToJob(), 0);
    EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("standin.pdf", capture->bytes)));
  }
}

}  // namespace
