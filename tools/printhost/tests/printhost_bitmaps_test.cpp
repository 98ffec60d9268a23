// 16-bit bitmaps (BI_BITFIELDS, 5-5-5 and 5-6-5) printed through the whole driver in each of
// the four languages on the grey sample printer, drawn 1:1, scaled and mirrored over a page,
// and compared with GDI's rendering of the same page (AgainstGdi.h), drawing by drawing and
// block by block: each bitmap must be on the page where GDI draws it, in its greys and the
// right way round.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "AgainstGdi.h"
#include "PdfPrint.h"
#include "PdfTools.h"
#include "SampleDocument.h"
#include "platform/ui.h"

namespace {

using againstgdi::Language;

// Both pictures 1:1, doubled, shrunk and stretched unevenly, mirrored left to right and upside
// down, on a page of the device's resolution.
printhost::Document SixteenBitPage(const GDIINFO& gi) {
  const auto in = [&gi](double inches) { return LONG(std::lround(inches * gi.ulLogPixelsX)); };
  const LONG w = in(0.8), h = in(0.5);
  printhost::Page page;
  int row = 0;
  for (bool sixBitGreen : {false, true}) {
    auto picture = std::make_shared<const printhost::Image>(printhost::RampImage(w, h, BMF_16BPP, sixBitGreen));
    const LONG top = in(0.5 + 4.5 * row++), left = in(0.5);
    auto at = [&](double x, double y, double cx, double cy) {
      return RECTL{left + in(x), top + in(y), left + in(x) + LONG(cx * w), top + in(y) + LONG(cy * h)};
    };
    page.commands.push_back(printhost::DrawImage{picture, at(0, 0, 1, 1)});
    page.commands.push_back(printhost::DrawImage{picture, at(1.2, 0, 2, 2)});
    page.commands.push_back(printhost::DrawImage{picture, at(3.2, 0, 0.75, 0.75)});
    page.commands.push_back(printhost::DrawImage{picture, at(4.2, 0, 3, 1.5)});
    RECTL mirrored = at(0, 1.5, 2, 2);
    std::swap(mirrored.left, mirrored.right);
    page.commands.push_back(printhost::DrawImage{picture, mirrored});
    RECTL upsideDown = at(2.5, 1.5, 1.5, 2.5);
    std::swap(upsideDown.top, upsideDown.bottom);
    page.commands.push_back(printhost::DrawImage{picture, upsideDown});
  }
  printhost::Document document;
  document.name = u"16-bit bitmaps";
  document.pages.push_back(std::move(page));
  return document;
}

// A bitmap drawn where GDI draws it, in its greys: at most 15 % of its ink and 10 % of its
// blocks disagree (a missing bitmap disagrees on all of its ink, a mirrored one on the blocks
// of its black and white corners and its gradients).
constexpr againstgdi::Tolerance kTolerance{8, 48, 0.012, 0.15, 0.10};

class SixteenBitBitmaps : public ::testing::TestWithParam<Language> {};

TEST_P(SixteenBitBitmaps, PrintWhereAndAsGdiDrawsThem) {
  againstgdi::Job job;
  job.language = GetParam();
  job.name = std::string("bitmaps16-") + againstgdi::NameOf(job.language);
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return SixteenBitPage(gi); }, job, &printed);
  if (HasFatalFailure()) return;
  againstgdi::ExpectLikeGdi(printed, kTolerance);
}

// A 16-bit bitmap whose bit fields overlap, which no DIB can hold: the module gets a source
// without pixels, says so on the debug output and answers that the blit was not carried out
// (the job notes the answer); the rest of the page prints.
TEST_P(SixteenBitBitmaps, ABitmapNoDibCanHoldIsReportedNotDroppedSilently) {
  // The platform calls the sink under its own lock, one text at a time.
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& text) { debug += text; });
  againstgdi::Job job;
  job.language = GetParam();
  job.name = std::string("bitmaps16-refused-") + againstgdi::NameOf(job.language);
  againstgdi::Printed printed;
  againstgdi::Print(
      [](const GDIINFO& gi, ULONG) {
        printhost::Document document = SixteenBitPage(gi);
        auto refused = std::make_shared<printhost::Image>(printhost::RampImage(64, 32, BMF_16BPP));
        refused->masks[0] = 0xF800;
        refused->masks[1] = 0x0FE0;  // shares 0x0800 with red
        document.pages[0].commands.push_back(printhost::DrawImage{refused, {100, 100, 164, 132}});
        return document;
      },
      job, &printed);
  platform::SetDebugOutputSink(nullptr);
  EXPECT_EQ(printed.result.pages, 1u);
  EXPECT_NE(debug.find("the source bitmap has no pixels"), std::string::npos) << debug;
  EXPECT_NE(debug.find("did not carry out a drawing operation"), std::string::npos) << debug;
}

// Colour pictures of every depth the job hands over (1-bit with a coloured table, 4 and 8 bits
// indexed, 16 bits as 5-5-5 and 5-6-5, 24 and 32 bits) printed to PDF on the grey printer: the
// file Ghostscript renders in colour has grey pixels only, and each picture's greys are GDI's.
TEST(GreyPrinter, PicturesOfEveryDepthPrintGreyInPdf) {
  SKIP_UNLESS_PDF_MODULE();
  againstgdi::Job job;
  job.language = Language::kPdf;
  job.name = "depths-grey-pdf";
  againstgdi::Printed printed;
  againstgdi::Print(
      [](const GDIINFO& gi, ULONG) {
        const auto in = [&gi](double inches) { return LONG(std::lround(inches * gi.ulLogPixelsX)); };
        const LONG side = in(1.2);
        printhost::Page page;
        struct Depth {
          ULONG format;
          bool sixBitGreen;
        } const depths[] = {{BMF_1BPP, false},  {BMF_4BPP, false},  {BMF_8BPP, false}, {BMF_16BPP, false},
                            {BMF_16BPP, true},  {BMF_24BPP, false}, {BMF_32BPP, false}};
        for (size_t i = 0; i < std::size(depths); ++i) {
          auto picture = std::make_shared<printhost::Image>(
              depths[i].format == BMF_1BPP ? printhost::BadgeImage(side, RGB(200, 0, 0), RGB(0, 120, 255))
                                           : printhost::RampImage(side, side, depths[i].format, depths[i].sixBitGreen));
          const LONG left = in(0.5 + 1.5 * double(i % 4)), top = in(0.5 + 1.5 * double(i / 4));
          page.commands.push_back(printhost::DrawImage{picture, {left, top, left + side, top + side}});
        }
        printhost::Document document;
        document.name = u"Depths";
        document.pages.push_back(std::move(page));
        return document;
      },
      job, &printed);
  if (HasFatalFailure()) return;
  pdftest::RgbPage rendered;
  std::string why;
  ASSERT_TRUE(pdftest::RenderRgb(printed.jobFile, 1, 50, &rendered, &why)) << why;
  int coloured = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < rendered.height; ++y)
    for (int x = 0; x < rendered.width; ++x) {
      const std::array<int, 3> p = rendered.At(x, y);
      if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 2) continue;
      if (coloured++ == 0) firstX = x, firstY = y;
    }
  EXPECT_EQ(coloured, 0) << "coloured pixels on the grey printer's page, the first at (" << firstX << ", " << firstY
                         << ") of " << rendered.width << " x " << rendered.height << " at 50 dpi";
  againstgdi::ExpectLikeGdi(printed, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Languages, SixteenBitBitmaps,
                         ::testing::Values(Language::kPdf, Language::kZpdl, Language::kPclXl, Language::kPcl5e),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(againstgdi::NameOf(info.param));
                         });

}  // namespace
