// Which font objects the document level writes at the end of a document, in which order and
// for which font form, against stand-ins of the page level and the fonts that log the calls.
#include "PdfFont.h"
#include "PdfPrinterFixture.h"
#include "PdfTools.h"
#include "PrinterPageStub.h"
#include "jobcontrol/CacheEntries.h"

namespace {

class PdfPrinterFonts : public pdfdoctest::PdfPrinterFixture {
 protected:
  void SetUp() override {
    PdfPrinterFixture::SetUp();
    pagestub::fontCalls.clear();
    pagestub::nextFontComposite = false;
  }
};

TEST_F(PdfPrinterFonts, FontsAreWrittenOnceInPageOrderByTheirForm) {
  Start(u"FILE:");
  int a = 0, b = 0, c = 0;
  auto* fontA = reinterpret_cast<CApiObjFont*>(&a);
  auto* fontB = reinterpret_cast<CApiObjFont*>(&b);
  auto* fontC = reinterpret_cast<CApiObjFont*>(&c);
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
    pagestub::fontCalls.clear();
    auto printer = NewPrinter();
    ASSERT_EQ(printer->OpenOutput(), 0);
    // Page 1 names B then A; page 2 names A again and C.
    printer->BeginPage();
    pagestub::nextFontComposite = false;
    printer->SelectFont(fontB);
    printer->SelectFont(fontA);
    printer->EndPage();
    printer->BeginPage();
    printer->SelectFont(fontA);
    pagestub::nextFontComposite = true;
    printer->SelectFont(fontC);
    pagestub::nextFontComposite = false;
    printer->EndPage();
    ASSERT_EQ(printer->FinishDocument(), 0) << messages;
    ASSERT_EQ(printer->SendFileToJob(), 0);
    EXPECT_EQ(pagestub::fontCalls, k.calls);
    EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("fonts.pdf", capture->bytes)));
  }
}

// The standard font that stands in for a device font is its font dictionary alone, whether
// fonts are embedded or not: no descriptor, no program.
TEST_F(PdfPrinterFonts, ADeviceFontsStandInIsWrittenAsItsDictionaryAlone) {
  for (bool embed : {false, true}) {
    SCOPED_TRACE(embed ? "embedded" : "not embedded");
    Start(u"FILE:");
    pagestub::fontCalls.clear();
    WriteField(setup, SetupField::PdfFlags, static_cast<uint16_t>(embed ? 0x1 : 0));
    int a = 0;
    CFontCacheEntry entry;
    entry.flags |= CFontCacheEntry::kDeviceFont;
    auto printer = NewPrinter();
    ASSERT_EQ(printer->OpenOutput(), 0);
    printer->BeginPage();
    CFont* font = printer->SelectFont(reinterpret_cast<CApiObjFont*>(&a));
    ASSERT_NE(font, nullptr);
    font->SetCacheEntry(&entry);
    font->UseStandardFont("Courier");
    printer->EndPage();
    ASSERT_EQ(printer->FinishDocument(), 0) << messages;
    ASSERT_EQ(pagestub::fontCalls.size(), 1u);
    EXPECT_EQ(pagestub::fontCalls[0].rfind("Body ", 0), 0u) << pagestub::fontCalls[0];
    EXPECT_EQ(printer->SendFileToJob(), 0);
    EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("standin.pdf", capture->bytes)));
  }
}

}  // namespace
