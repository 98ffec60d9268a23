// Clips and fills of the PCL5e module through the whole print path: one page of drawings made
// here, printed through the driver to PCL5e on a sample printer, read and rendered by the
// test-side reader at 100 dpi and compared, drawing by drawing, with the platform GDI's
// rendering of the same page (printhost::DrawReferencePage): a circular clip, text and a line
// under a star clip and under a clip of bars, a cross-hatch on a grey background, white text
// on a dark box, a dashed line, a white line under a circular clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GrayPng.h"
#include "PdfMachine.h"
#include "Pcl5eReader.h"
#include "ReferencePage.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;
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

Figure Polygon(const Layout& L, std::initializer_list<std::pair<double, double>> pts) {
  Figure f;
  auto it = pts.begin();
  f.start = L.P(it->first, it->second);
  for (++it; it != pts.end(); ++it) f.LineTo(L.V(it->first), L.V(it->second));
  return f.Close();
}

Figure Circle(const Layout& L, double cx, double cy, double r) {
  constexpr double k = 0.5523;
  Figure f;
  f.start = L.P(cx + r, cy);
  f.BezierTo(L.P(cx + r, cy + k * r), L.P(cx + k * r, cy + r), L.P(cx, cy + r));
  f.BezierTo(L.P(cx - k * r, cy + r), L.P(cx - r, cy + k * r), L.P(cx - r, cy));
  f.BezierTo(L.P(cx - r, cy - k * r), L.P(cx - k * r, cy - r), L.P(cx, cy - r));
  f.BezierTo(L.P(cx + k * r, cy - r), L.P(cx + r, cy - k * r), L.P(cx + r, cy));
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
  // The mark that places the two renderings on each other: its top left corner.
  c.push_back(printhost::FillRectangle{L.R(40, 40, 80, 80), printhost::Fill::Solid(0)});

  printhost::SetClip circle;
  circle.path.push_back(Circle(L, 120, 190, 75));
  c.push_back(circle);
  c.push_back(printhost::Paint{printhost::Fill::Solid(0)});
  c.push_back(printhost::SetClip{});

  printhost::SetClip star;
  star.path.push_back(Polygon(L, {{340, 105}, {395, 275}, {255, 165}, {425, 165}, {285, 275}}));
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
  c.push_back(printhost::Shape{{Polygon(L, {{30, 610}, {210, 610}})}, printhost::Fill{}, true,
                               printhost::Pen{Rgb(255, 255, 255), float(L.V(12))}});
  c.push_back(printhost::SetClip{});

  printhost::Document d;
  d.name = u"PCL5e clips and fills";
  d.pages = {p};
  return d;
}

graypng::Image Grey(const printhost::RgbImage& rgb) {
  graypng::Image g;
  g.width = static_cast<uint32_t>(rgb.width);
  g.height = static_cast<uint32_t>(rgb.height);
  g.pixels.resize(size_t(g.width) * g.height);
  for (size_t i = 0; i < g.pixels.size(); ++i) {
    const uint8_t* p = rgb.pixels.data() + 3 * i;
    g.pixels[i] = static_cast<uint8_t>((p[2] * 2 + p[1] * 9 + p[0] * 5) >> 4);
  }
  return g;
}

// The top left corner of the placing mark: the first row, then the first column of it, with
// a run of at least 20 dark pixels.
bool MarkCorner(const graypng::Image& image, int* x, int* y) {
  const uint32_t w = std::min<uint32_t>(image.width, 2 * kDpi), h = std::min<uint32_t>(image.height, 2 * kDpi);
  for (uint32_t row = 0; row < h; ++row) {
    uint32_t run = 0;
    for (uint32_t col = 0; col < w; ++col) {
      run = image.pixels[size_t(row) * image.width + col] < 64 ? run + 1 : 0;
      if (run == 20) {
        *x = static_cast<int>(col - 19);
        *y = static_cast<int>(row);
        return true;
      }
    }
  }
  return false;
}

// Of the blocks of the area (pixels of the GDI page) that either rendering inks, the share
// whose mean greys differ by more than kLimit, the printed page moved by (dx, dy) onto it.
double OffShare(const graypng::Image& printed, const graypng::Image& gdi, int dx, int dy, const RECT& area) {
  uint32_t blocks = 0, off = 0;
  for (LONG by = area.top; by + LONG(kBlock) <= area.bottom; by += kBlock)
    for (LONG bx = area.left; bx + LONG(kBlock) <= area.right; bx += kBlock) {
      int64_t a = 0, b = 0;
      for (LONG y = by; y < by + LONG(kBlock); ++y)
        for (LONG x = bx; x < bx + LONG(kBlock); ++x) {
          const LONG px = x + dx, py = y + dy;
          const bool inside = px >= 0 && py >= 0 && px < LONG(printed.width) && py < LONG(printed.height);
          a += inside ? printed.pixels[size_t(py) * printed.width + size_t(px)] : 255;
          b += gdi.pixels[size_t(y) * gdi.width + size_t(x)];
        }
      const int64_t paper = int64_t{250} * kBlock * kBlock;
      if (a >= paper && b >= paper) continue;
      ++blocks;
      off += std::abs(a - b) > int64_t{kLimit} * kBlock * kBlock;
    }
  return blocks ? double(off) / blocks : 1;
}

// The ink of the area (grey levels below white, summed) in the printed page moved by (dx, dy)
// onto the GDI page, and in the GDI page.
std::pair<double, double> Inks(const graypng::Image& printed, const graypng::Image& gdi, int dx, int dy,
                               const RECT& area) {
  double a = 0, b = 0;
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      const LONG px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < LONG(printed.width) && py < LONG(printed.height))
        a += 255 - printed.pixels[size_t(py) * printed.width + size_t(px)];
      b += 255 - gdi.pixels[size_t(y) * gdi.width + size_t(x)];
    }
  return {a, b};
}

TEST(Pcl5eAgainstGdi, ClipsAndFillsAreWhereAndAsGdiDrawsThem) {
  const pdfmachine::Machine machine = pdfmachine::MakeWithFilePort("PCL5E_FILE:", "clips.pcl", "M420DN");
  // The PCL5e module goes into the printer's driver folder, beside the modules installed with it.
  for (const auto& entry : fs::recursive_directory_iterator(machine.dir + "/root"))
    if (entry.is_regular_file() && entry.path().filename() == "VZPDQX64.dll")
      fs::copy_file(zotest::DriverBuildDir() + "/VZ5EQX64.dll", entry.path().parent_path() / "VZ5EQX64.dll",
                    fs::copy_options::overwrite_existing);
  ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"install-module", pdfmachine::kPrinter, "VZ5EQX64.dll"}).code, 0);
  ASSERT_EQ(zotest::RunZoadmin(machine.dir, {"set-option", pdfmachine::kPrinter, "language", "pcl5e"}).code, 0);
  printhost::PrintOptions options;
  options.printer = std::u16string(pdfmachine::kPrinter, pdfmachine::kPrinter + sizeof pdfmachine::kPrinter - 1);
  const printhost::PrintResult result =
      printhost::PrintDocument([](const GDIINFO& gdiInfo, ULONG) { return Drawings(gdiInfo); }, options);
  ASSERT_EQ(result.pages, 1u);

  std::ifstream in(machine.portFile, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  p5read::Job job;
  ASSERT_EQ(p5read::ReadJob(bytes.str(), &job), "");
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(job.items, kDpi, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  graypng::Image printed;
  printed.width = pages[0].width;
  printed.height = pages[0].height;
  printed.pixels = pages[0].gray;

  printhost::RgbImage rgb;
  std::string why;
  ASSERT_TRUE(printhost::DrawReferencePage(Drawings(result.gdiInfo).pages[0], result.gdiInfo, kDpi, &rgb, &why)) << why;
  const graypng::Image gdi = Grey(rgb);
  // The pictures go to the folder ZO_REFERENCE_PICTURES names, for looking at, else to the
  // test's temporary folder.
  const char* keep = std::getenv("ZO_REFERENCE_PICTURES");
  const std::string out = (keep && *keep ? std::string(keep) : zotest::TempDir()) + "/pcl5e-clips";
  fs::create_directories(out);
  graypng::Write(out + "/pcl5e.png", printed);
  graypng::Write(out + "/gdi.png", gdi);

  // The two pages are laid on each other by the mark: where the module places the page on the
  // paper is not what this test judges.
  int px = 0, py = 0, gx = 0, gy = 0;
  ASSERT_TRUE(MarkCorner(printed, &px, &py));
  ASSERT_TRUE(MarkCorner(gdi, &gx, &gy));
  std::printf("blocks of %u px at %d dpi, off beyond %d grey levels; tolerance %.0f %% of a drawing's blocks; "
              "pictures in %s\n",
              kBlock, kDpi, kLimit, kTolerance * 100, out.c_str());
  const double toPixels = kDpi / 72.0;
  for (const Judged& j : kJudged) {
    // GDI's page begins at the paper's corner, the drawing's coordinates at the printable area:
    // the areas are placed by the mark (drawn at 40 points) too.
    const LONG ox = gx - LONG(std::lround(40 * toPixels)), oy = gy - LONG(std::lround(40 * toPixels));
    const RECT area{LONG(j.l * toPixels) + ox, LONG(j.t * toPixels) + oy, LONG(j.r * toPixels) + ox,
                    LONG(j.b * toPixels) + oy};
    if (j.byInk) {
      // A drawing judged by its ink may have as much more or less of it as the tolerance.
      const auto [a, b] = Inks(printed, gdi, px - gx, py - gy, area);
      const double share = b > 0 ? std::abs(a - b) / b : 1;
      std::printf("  %s: its ink differs by %.1f %%\n", j.name, share * 100);
      EXPECT_LE(share, kTolerance * 2) << j.name;
      continue;
    }
    const double share = OffShare(printed, gdi, px - gx, py - gy, area);
    std::printf("  %s: %.1f %% of its blocks off\n", j.name, share * 100);
    EXPECT_LE(share, kTolerance) << j.name;
  }
}

}  // namespace
