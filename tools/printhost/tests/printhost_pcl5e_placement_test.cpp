// Where a PCL5e page lands on the paper: a fill of the whole printable area, and black squares
// at the four corners and the middle of the printable area, printed to PCL5e on both sample
// models and rendered by the test-side PCL5e reader, which places the job on the paper as PCL5
// places its logical page (the page size's logical page, the offset registrations, the top
// margin) and clips every drawing to the logical page. The squares are rendered at 300 dpi;
// each square's edges must be within 3 device pixels of GDI's, as the other languages' drawings
// are. Printed two-sided, the second page is a sheet's back, where PCL5 mirrors the
// registration across the binding: its squares must be where GDI draws them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AgainstGdi.h"

namespace {

using againstgdi::Language;

constexpr int kDpi = 300;
constexpr LONG kInset = 30, kSide = 90;  // device pixels
constexpr double kDevicePixels = 3;

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when none
  bool Empty() const { return right < left; }
};

// The dark pixels' bounds inside the window (page pixels) of a rendering.
Box DarkBounds(const printhost::RgbImage& page, int x0, int y0, int x1, int y1) {
  Box b{x1, y1, x0 - 1, y0 - 1};
  // Comparisons written out and the row's pixels reached once: this source is compiled without
  // optimisation, and each window is scanned pixel by pixel.
  const int yEnd = std::min(y1, page.height), xBegin = std::max(0, x0), xEnd = std::min(x1, page.width);
  const uint8_t* pixels = page.pixels.data();
  for (int y = std::max(0, y0); y < yEnd; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(page.width) * 3;
    for (int x = xBegin; x < xEnd; ++x) {
      const uint8_t* p = row + size_t(x) * 3;
      if (p[0] + p[1] + p[2] >= 3 * 128) continue;
      if (x < b.left) b.left = x;
      if (y < b.top) b.top = y;
      if (x > b.right) b.right = x;
      if (y > b.bottom) b.bottom = y;
    }
  }
  return b;
}

// The squares of one printed page against GDI's.
void ExpectSquaresOfPage(const againstgdi::Printed& printed, size_t index) {
  printhost::RgbImage gdi;
  std::string why;
  ASSERT_TRUE(printhost::DrawReferencePage(printed.document.pages[index], printed.result.gdiInfo, kDpi, &gdi, &why))
      << why;
  const printhost::RgbImage& pcl = printed.pages[index];
  ASSERT_EQ(pcl.width, gdi.width) << "the paper's width";
  ASSERT_EQ(pcl.height, gdi.height) << "the paper's length";
  const GDIINFO& gi = printed.result.gdiInfo;
  const double tolerance = kDevicePixels * kDpi / double(gi.ulLogPixelsX ? gi.ulLogPixelsX : 600);
  // Each square alone in its part of the paper: the window around GDI's square reaches half
  // an inch beyond it, far from the others.
  const int reach = kDpi / 2;
  const int columns[] = {0, gdi.width / 3, 2 * gdi.width / 3, gdi.width};
  const int rows[] = {0, gdi.height / 3, 2 * gdi.height / 3, gdi.height};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const Box g = DarkBounds(gdi, columns[c], rows[r], columns[c + 1], rows[r + 1]);
      if (g.Empty()) continue;
      const Box p = DarkBounds(pcl, g.left - reach, g.top - reach, g.right + reach + 1, g.bottom + reach + 1);
      const std::string where = "the square of part " + std::to_string(r) + "," + std::to_string(c) + " (GDI at " +
                                std::to_string(g.left) + "," + std::to_string(g.top) + ")";
      ASSERT_FALSE(p.Empty()) << where << " is not on the PCL5e page";
      EXPECT_LE(std::abs(p.left - g.left), tolerance) << where << ": left edge at " << p.left;
      EXPECT_LE(std::abs(p.top - g.top), tolerance) << where << ": top edge at " << p.top;
      EXPECT_LE(std::abs(p.right - g.right), tolerance) << where << ": right edge at " << p.right;
      EXPECT_LE(std::abs(p.bottom - g.bottom), tolerance) << where << ": bottom edge at " << p.bottom;
    }
}

// The squares' page, printed once, or twice (a sheet's two sides) with duplex "long-edge" or
// "short-edge".
void ExpectSquaresWhereGdiDrawsThem(const char* model, const std::string& duplex = "") {
  SCOPED_TRACE(std::string(model) + (duplex.empty() ? "" : " duplex " + duplex));
  againstgdi::Job job;
  job.language = Language::kPcl5e;
  job.model = model;
  job.dpi = kDpi;
  job.name = std::string("pcl5e-placement-") + model + (duplex.empty() ? "" : "-" + duplex);
  if (!duplex.empty()) job.options = {{"duplex", duplex}};
  const size_t sides = duplex.empty() ? 1 : 2;
  againstgdi::Printed printed;
  againstgdi::Print(
      [sides](const GDIINFO& gi, ULONG) {
        const LONG w = LONG(gi.ulHorzRes), h = LONG(gi.ulVertRes);
        printhost::Page page;
        for (const POINTL at : {POINTL{kInset, kInset}, POINTL{w - kInset - kSide, kInset},
                                POINTL{kInset, h - kInset - kSide}, POINTL{w - kInset - kSide, h - kInset - kSide},
                                POINTL{(w - kSide) / 2, (h - kSide) / 2}})
          page.commands.push_back(printhost::FillRectangle{RECTL{at.x, at.y, at.x + kSide, at.y + kSide},
                                                           printhost::Fill::Solid(0)});
        printhost::Document document;
        document.name = u"Squares at the printable corners";
        for (size_t i = 0; i < sides; ++i) document.pages.push_back(page);
        return document;
      },
      job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(printed.pages.size(), sides);
  for (size_t side = 0; side < sides; ++side) {
    SCOPED_TRACE(side ? "the back side" : "the front side");
    ExpectSquaresOfPage(printed, side);
  }
}

// A black fill of the whole printable area, printed to PCL5e and rendered by the reader, which
// clips every drawing to the logical page as PCL5 does: the fill must cover what GDI's covers,
// within the tolerance of the sample document's comparison (1.2 % of a page's blocks off at
// 100 dpi). A printable area wider than the logical page loses a strip at its side.
TEST(Pcl5eAgainstGdi, AFillOfThePrintableAreaIsAllOnTheLogicalPage) {
  for (const char* model : {"M420DN", "C750MF"}) {
    SCOPED_TRACE(model);
    againstgdi::Job job;
    job.language = Language::kPcl5e;
    job.model = model;
    job.name = std::string("pcl5e-printable-fill-") + model;
    againstgdi::Printed printed;
    againstgdi::Print(
        [](const GDIINFO& gi, ULONG) {
          printhost::Page page;
          page.commands.push_back(printhost::FillRectangle{RECTL{0, 0, LONG(gi.ulHorzRes), LONG(gi.ulVertRes)},
                                                           printhost::Fill::Solid(0)});
          printhost::Document document;
          document.name = u"The printable area filled";
          document.pages.push_back(page);
          return document;
        },
        job, &printed);
    if (::testing::Test::HasFatalFailure()) return;
    againstgdi::ExpectLikeGdi(printed, againstgdi::Tolerance{8, 48, 0.012, 0.6});
  }
}

TEST(Pcl5eAgainstGdi, SquaresAtThePrintableCornersAreWhereGdiDrawsThem) {
  ExpectSquaresWhereGdiDrawsThem("M420DN");
  ExpectSquaresWhereGdiDrawsThem("C750MF");
}

TEST(Pcl5eAgainstGdi, SquaresOnTheBackOfADuplexSheetAreWhereGdiDrawsThem) {
  ExpectSquaresWhereGdiDrawsThem("M420DN", "long-edge");
  ExpectSquaresWhereGdiDrawsThem("M420DN", "short-edge");
}

}  // namespace
