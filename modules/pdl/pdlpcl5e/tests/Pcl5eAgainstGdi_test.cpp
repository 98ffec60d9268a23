// Clips and fills of the PCL5e module through the whole print path (AgainstGdi.h): one page of
// drawings made here, printed through the driver to PCL5e on a sample printer, read and
// rendered by the test-side reader at 100 dpi and compared with the platform GDI's rendering
// of the same page: a circular clip, text and a line under a star clip and under a clip of
// bars, a cross-hatch on a grey background, white text on a dark box, a dashed line, a white
// line under a circular clip. Each drawing is judged over its own area as well, since what a
// clip should hide lies outside the drawing's own ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "AgainstGdi.h"
#include "GrayPng.h"
#include "ReferencePage.h"

namespace {

using printhost::Figure;

constexpr int kDpi = 100;
// A drawing is compared over its own area, in blocks of 8 x 8 pixels (2 mm): a block is off
// when its mean grey differs from GDI's by more than 48 of the 255 levels, and the share of
// off blocks is taken over the blocks either rendering inks. The printer is monochrome, so
// greys are dithers (their means agree within a few levels), and the reader draws text by
// FreeType where GDI places glyphs to its own pixels: a drawing done as GDI does it has at most
// 15 % of its blocks off (white text on a dark box, all edges, the most); one that is lost,
// unclipped, clipped to an octagon or drawn in the wrong grey has from a sixth to all of them.
constexpr uint32_t kBlock = 8;
constexpr int kLimit = 48;
constexpr double kTolerance = 0.15;

constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

// Lengths in points (1/72 inch) at the device's resolution.
struct Layout {
  double dpi;
  LONG V(double pt) const { return LONG(std::lround(pt * dpi / 72)); }
  POINTL P(double x, double y) const { return {V(x), V(y)}; }
  RECTL R(double l, double t, double r, double b) const { return {V(l), V(t), V(r), V(b)}; }
};

// A five-pointed star drawn in one stroke, its points r from the centre.
Figure Star(const Layout& L, double cx, double cy, double r) {
  Figure f;
  for (int i = 0; i < 5; ++i) {
    const double a = (-90 + 144.0 * i) * 3.14159265358979 / 180;
    const POINTL p = L.P(cx + r * std::cos(a), cy + r * std::sin(a));
    if (i == 0) f.start = p;
    else f.LineTo(p.x, p.y);
  }
  return f.Close();
}

// A circle as four Bézier quarters, each from one axis point to the next.
Figure Circle(const Layout& L, double cx, double cy, double r) {
  constexpr double k = 0.5523;
  const double ux[] = {1, 0, -1, 0, 1}, uy[] = {0, 1, 0, -1, 0};
  Figure f;
  f.start = L.P(cx + r, cy);
  for (int q = 0; q < 4; ++q)
    f.BezierTo(L.P(cx + r * (ux[q] + k * ux[q + 1]), cy + r * (uy[q] + k * uy[q + 1])),
               L.P(cx + r * (ux[q + 1] + k * ux[q]), cy + r * (uy[q + 1] + k * uy[q])),
               L.P(cx + r * ux[q + 1], cy + r * uy[q + 1]));
  return f.Close();
}

printhost::Text Say(const Layout& L, double pt, COLORREF color, double x, double y, const char16_t* s) {
  return printhost::Text{u"DejaVu Sans", L.V(pt), color, L.P(x, y), s, 0, false};
}

// A drawing compared on its own: its name and the area (points) it is judged over; by its
// ink alone where the two renderings may place its parts otherwise (a dash pattern may begin
// in another phase).
struct Judged {
  const char* name;
  double l, t, r, b;
  bool byInk = false;
};

const Judged kJudged[] = {
    {"circular clip", 40, 110, 200, 270},
    {"text and line under a star clip", 250, 100, 430, 280},
    {"text and line under a clip of bars", 40, 300, 560, 400},
    {"cross-hatch on a grey background", 40, 420, 200, 500},
    {"white text on a dark box", 230, 420, 560, 470},
    {"dashed line", 230, 490, 560, 510, true},
    {"white line under a circular clip", 50, 598, 190, 622},
};

printhost::Document Drawings(const GDIINFO& gdiInfo) {
  const Layout L{double(gdiInfo.ulLogPixelsX ? gdiInfo.ulLogPixelsX : 600)};
  printhost::Page p;
  auto& c = p.commands;
  printhost::SetClip circle;
  circle.path.push_back(Circle(L, 120, 190, 75));
  c.push_back(circle);
  c.push_back(printhost::Paint{printhost::Fill::Solid(0)});
  c.push_back(printhost::SetClip{});

  printhost::SetClip star;
  star.path.push_back(Star(L, 340, 195, 90));
  c.push_back(star);
  c.push_back(Say(L, 64, 0, 250, 215, u"Star"));
  c.push_back(printhost::Line{L.P(250, 250), L.P(430, 250), printhost::Pen{0, float(L.V(5))}});
  c.push_back(printhost::SetClip{});

  printhost::SetClip bars;
  for (int i = 0; i < 4; ++i) bars.rects.push_back(L.R(40, 300 + 25.0 * i, 560, 312 + 25.0 * i));
  c.push_back(bars);
  c.push_back(Say(L, 80, 0, 50, 385, u"Barred text"));
  c.push_back(printhost::Line{L.P(40, 300), L.P(560, 400), printhost::Pen{0, float(L.V(5))}});
  c.push_back(printhost::SetClip{});

  printhost::SetClip hatchArea;
  hatchArea.rects.push_back(L.R(40, 420, 200, 500));
  c.push_back(hatchArea);
  c.push_back(printhost::Paint{printhost::Fill::Hatched(printhost::Hatch::Cross, 0, Rgb(150, 150, 150))});
  c.push_back(printhost::SetClip{});

  printhost::Text boxed = Say(L, 36, Rgb(255, 255, 255), 240, 460, u" White on dark ");
  boxed.opaque = true;
  boxed.background = Rgb(40, 40, 90);
  c.push_back(boxed);

  const float dash = float(L.V(12));
  c.push_back(printhost::Line{L.P(240, 500), L.P(550, 500), printhost::Pen{0, float(L.V(4)), {dash, dash}}});

  c.push_back(printhost::FillRectangle{L.R(40, 530, 200, 690), printhost::Fill::Solid(0)});
  printhost::SetClip round;
  round.path.push_back(Circle(L, 120, 610, 75));
  c.push_back(round);
  Figure across;
  across.start = L.P(30, 610);
  across.LineTo(L.V(210), L.V(610));
  c.push_back(printhost::Shape{{across}, printhost::Fill{}, true, printhost::Pen{Rgb(255, 255, 255), float(L.V(12))}});
  c.push_back(printhost::SetClip{});

  printhost::Document d;
  d.name = u"PCL5e clips and fills";
  d.pages = {p};
  return d;
}

// A pixel of a page, white beyond its edges.
int At(const graypng::Image& image, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= LONG(image.width) || y >= LONG(image.height)) return 255;
  return image.pixels[size_t(y) * image.width + size_t(x)];
}

// Grey as the PCL5e reader weighs the colours.
graypng::Image Grey(const printhost::RgbImage& rgb) {
  graypng::Image g;
  g.width = static_cast<uint32_t>(rgb.width);
  g.height = static_cast<uint32_t>(rgb.height);
  g.pixels.resize(size_t(g.width) * g.height);
  for (size_t i = 0; i < g.pixels.size(); ++i) {
    const uint8_t* p = rgb.pixels.data() + 3 * i;
    g.pixels[i] = static_cast<uint8_t>((5 * p[0] + 9 * p[1] + 2 * p[2]) >> 4);
  }
  return g;
}

// Of the blocks of the area (page pixels) that either rendering inks, the share whose mean greys
// differ by more than kLimit.
double OffShare(const graypng::Image& printed, const graypng::Image& gdi, const RECT& area) {
  uint32_t blocks = 0, off = 0;
  for (LONG by = area.top; by + LONG(kBlock) <= area.bottom; by += kBlock)
    for (LONG bx = area.left; bx + LONG(kBlock) <= area.right; bx += kBlock) {
      int64_t a = 0, b = 0;
      for (LONG y = by; y < by + LONG(kBlock); ++y)
        for (LONG x = bx; x < bx + LONG(kBlock); ++x) {
          a += At(printed, x, y);
          b += At(gdi, x, y);
        }
      const int64_t paper = int64_t{250} * kBlock * kBlock;
      if (a >= paper && b >= paper) continue;
      ++blocks;
      off += std::abs(a - b) > int64_t{kLimit} * kBlock * kBlock;
    }
  return blocks ? double(off) / blocks : 1;
}

// The ink of the area (grey levels below white, summed) in the printed page and in GDI's.
std::pair<double, double> Inks(const graypng::Image& printed, const graypng::Image& gdi, const RECT& area) {
  double a = 0, b = 0;
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) a += 255 - At(printed, x, y), b += 255 - At(gdi, x, y);
  return {a, b};
}

TEST(Pcl5eAgainstGdi, ClipsAndFillsAreWhereAndAsGdiDrawsThem) {
  againstgdi::Job job;
  job.language = againstgdi::Language::kPcl5e;
  job.dpi = kDpi;
  job.name = "pcl5e-clips";
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gdiInfo, ULONG) { return Drawings(gdiInfo); }, job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(printed.pages.size(), 1u);
  // The page and each drawing by its ink, as every language's comparison has them.
  againstgdi::ExpectLikeGdi(printed, againstgdi::Tolerance{kBlock, kLimit, 0.02, 0.6});

  printhost::RgbImage rgb;
  std::string why;
  const GDIINFO& gi = printed.result.gdiInfo;
  ASSERT_TRUE(printhost::DrawReferencePage(printed.document.pages[0], gi, kDpi, &rgb, &why)) << why;
  const graypng::Image gdi = Grey(rgb), page = Grey(printed.pages[0]);
  std::printf("each drawing's area: blocks of %u px, off beyond %d grey levels; tolerance %.0f %% of its blocks\n",
              kBlock, kLimit, kTolerance * 100);
  // The drawing's points from the printable area's corner, GDI's page from the paper's.
  const double device = gi.ulLogPixelsX ? gi.ulLogPixelsX : 600, toPixels = kDpi / 72.0;
  const LONG ox = std::lround(gi.ptlPhysOffset.x * kDpi / device), oy = std::lround(gi.ptlPhysOffset.y * kDpi / device);
  for (const Judged& j : kJudged) {
    const RECT area{LONG(j.l * toPixels) + ox, LONG(j.t * toPixels) + oy, LONG(j.r * toPixels) + ox,
                    LONG(j.b * toPixels) + oy};
    if (j.byInk) {
      // A drawing judged by its ink may have as much more or less of it as the tolerance.
      const auto [a, b] = Inks(page, gdi, area);
      const double share = b > 0 ? std::abs(a - b) / b : 1;
      std::printf("  %s: its ink differs by %.1f %%\n", j.name, share * 100);
      EXPECT_LE(share, kTolerance * 2) << j.name;
      continue;
    }
    const double share = OffShare(page, gdi, area);
    std::printf("  %s: %.1f %% of its blocks off\n", j.name, share * 100);
    EXPECT_LE(share, kTolerance) << j.name;
  }
}

}  // namespace
