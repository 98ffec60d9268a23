// 16-bit bitmaps (BI_BITFIELDS, 5-5-5 and 5-6-5) printed through the whole driver in each of
// the four languages on the grey sample printer, drawn 1:1, scaled and mirrored over a page,
// and compared with GDI's rendering of the same page (AgainstGdi.h), drawing by drawing and
// block by block: each bitmap must be on the page where GDI draws it, in its greys and the
// right way round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AgainstGdi.h"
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

INSTANTIATE_TEST_SUITE_P(Languages, SixteenBitBitmaps,
                         ::testing::Values(Language::kPdf, Language::kZpdl, Language::kPclXl, Language::kPcl5e),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(againstgdi::NameOf(info.param));
                         });

}  // namespace
