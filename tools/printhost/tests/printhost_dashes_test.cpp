// A cosmetic dashed line printed through the whole driver in every language, its dash period
// measured on the rendered page (PDF and ZPDL by Ghostscript, PCL XL and PCL5e by the project's
// readers) against GDI's rendering of the same line. A cosmetic pen's style array counts in
// the device's style units (denStyleStep / xStyleStep pixels of the driver's GDIINFO: 1/25 inch),
// so the same document shows the same dashes in every language and as GDI draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "ReferencePage.h"

namespace dashtest {

using againstgdi::Language;

constexpr int kDpi = 300;
// 3 units on, 2 off: a period of 0.2 inch, 60 pixels at 300 dpi.
const std::vector<float> kDashes{3, 2};
// The printed period may differ from GDI's by 10 %: the renderings round each dash's ends to
// their pixels differently, and a period 2.5 times short (or long) is far outside.
constexpr double kPeriodTolerance = 0.10;

printhost::Document DashedLine(const GDIINFO& gdiInfo, ULONG) {
  const LONG inch = gdiInfo.ulLogPixelsX ? LONG(gdiInfo.ulLogPixelsX) : 600;
  printhost::Page page;
  page.commands.push_back(printhost::Line{{inch, inch}, {4 * inch, inch}, printhost::Pen{0, 0, kDashes}});
  printhost::Document document;
  document.name = u"Dashes";
  document.pages.push_back(page);
  return document;
}

// The darkest of a pixel's three components (written out: the scan of a whole page below calls
// it for every pixel, and this source is compiled without optimisation).
uint8_t Grey(const uint8_t* p) {
  uint8_t grey = p[0];
  if (p[1] < grey) grey = p[1];
  if (p[2] < grey) grey = p[2];
  return grey;
}

// The mean distance from one dash's start to the next along the row that holds the most ink,
// in pixels; 0 when the row has fewer than three dashes.
double DashPeriod(const printhost::RgbImage& image) {
  constexpr uint8_t kInk = 200;
  int bestRow = -1, bestInk = 0;
  const uint8_t* pixels = image.pixels.data();
  const size_t stride = size_t(image.width) * 3;
  for (int y = 0; y < image.height; ++y) {
    int ink = 0;
    const uint8_t* row = pixels + size_t(y) * stride;
    for (int x = 0; x < image.width; ++x) ink += Grey(row + 3 * size_t(x)) < kInk;
    if (ink > bestInk) bestInk = ink, bestRow = y;
  }
  if (bestRow < 0) return 0;
  std::vector<int> starts;
  bool inDash = false;
  const uint8_t* row = pixels + size_t(bestRow) * stride;
  for (int x = 0; x < image.width; ++x) {
    const bool dark = Grey(row + 3 * size_t(x)) < kInk;
    if (dark && !inDash) starts.push_back(x);
    inDash = dark;
  }
  if (starts.size() < 3) return 0;
  return double(starts.back() - starts.front()) / double(starts.size() - 1);
}

class DashedLineInEveryLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(DashedLineInEveryLanguage, HasGdisDashPeriod) {
  againstgdi::Job job;
  job.language = GetParam();
  job.dpi = kDpi;
  job.name = std::string("dashes-") + againstgdi::NameOf(job.language);
  againstgdi::Printed printed;
  againstgdi::Print(DashedLine, job, &printed);
  if (HasFatalFailure()) return;
  ASSERT_EQ(printed.pages.size(), 1u);
  printhost::RgbImage gdi;
  std::string why;
  ASSERT_TRUE(printhost::DrawReferencePage(printed.document.pages[0], printed.result.gdiInfo, kDpi, &gdi, &why)) << why;
  const double expected = DashPeriod(gdi);
  const double period = DashPeriod(printed.pages[0]);
  ASSERT_NEAR(expected, 60, 2) << "GDI's period of 0.2 inch";
  EXPECT_NEAR(period, expected, kPeriodTolerance * expected)
      << againstgdi::NameOf(job.language) << ": printed period " << period << " pixels, GDI's " << expected;
}

INSTANTIATE_TEST_SUITE_P(Languages, DashedLineInEveryLanguage,
                         ::testing::Values(Language::kPdf, Language::kZpdl, Language::kPclXl, Language::kPcl5e),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(againstgdi::NameOf(info.param));
                         });

}  // namespace dashtest
