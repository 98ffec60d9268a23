// Raster operations and hatched pattern blits on the whole path: one page of cells printed
// through the driver into PDF on the colour model, rendered by Ghostscript at 100 dpi and
// compared with the platform GDI's rendering of the same page (AgainstGdi.h): block by block
// and drawing by drawing within the sample's tolerance, and finer, cell by cell.
// Each raster-operation cell is a background (cyan above, white below) with an image of three
// stripes (black, white, red) drawn over it by the operation, as a blit of the image's own
// size and as a stretch; the hatch cells are pattern blits of the two diagonal hatches and a
// cross on a coloured background, path fills of the two diagonals, and a text's extra
// rectangle filled with its hatched brush (a cross on a coloured background).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "PdfPrint.h"
#include "ReferencePage.h"

// A namespace of its own: the test program is built as one unit with the other files.
namespace pdfropstest {

using namespace printhost;

constexpr int kDpi = 100;
// A region's mean colour in the two renderings may differ by this many of the 255 levels in
// each channel: anti-aliased edges and Ghostscript's rounding of the image's edges move a
// region's mean by a few levels, a lost, copied or inverted drawing by 128 or more.
constexpr int kRegionTolerance = 40;

constexpr COLORREF kCyan = RGB(0, 255, 255), kYellow = RGB(255, 255, 0);

struct RopCase {
  const char* name;
  BYTE rop;
};
// SRCINVERT and PATINVERT with a pure colour, NOTSRCCOPY, SRCAND, SRCPAINT, DSTINVERT,
// MERGECOPY (source AND brush) and MERGEPAINT (NOT source OR page).
constexpr RopCase kRops[] = {{"NOTSRCCOPY", 0x33}, {"SRCAND", 0x88},    {"SRCPAINT", 0xEE},  {"SRCINVERT", 0x66},
                             {"PATINVERT", 0x5A},  {"DSTINVERT", 0x55}, {"MERGECOPY", 0xC0}, {"MERGEPAINT", 0xBB}};

struct SourceKind {
  const char* name;
  ULONG format;
  bool stretched;
};
constexpr SourceKind kSources[] = {{"24-bit blit", BMF_24BPP, false},
                                   {"1-bit blit", BMF_1BPP, false},
                                   {"24-bit stretch", BMF_24BPP, true}};

// Device pixels of the printer (600 dpi) for a cell: 0.75 inch apart, 0.6 inch wide.
constexpr LONG kCell = 360, kPitch = 450, kLeft = 150, kTop = 300;

RECTL CellAt(size_t column, size_t row) {
  const LONG x = kLeft + LONG(column) * kPitch, y = kTop + LONG(row) * kPitch;
  return RECTL{x, y, x + kCell, y + kCell};
}

// Three vertical stripes, black, white and red; a 1-bit image has black and white only (its
// third stripe white).
std::shared_ptr<const Image> Stripes(LONG width, LONG height, ULONG format) {
  auto image = std::make_shared<Image>();
  image->width = width;
  image->height = height;
  image->format = format;
  const LONG stride = Image::Stride(width, format);
  image->bits.assign(size_t(stride) * size_t(height), 0);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const int stripe = int(x * 3 / width);
      BYTE* row = image->bits.data() + size_t(y) * size_t(stride);
      if (format == BMF_1BPP) {
        if (stripe > 0) row[x / 8] |= BYTE(0x80 >> (x % 8));
      } else {
        BYTE* p = row + 3 * x;  // blue, green, red
        p[0] = p[1] = p[2] = stripe == 1 ? 255 : 0;
        if (stripe == 2) p[2] = 255;
      }
    }
  return image;
}

Document RopsDocument() {
  Document document;
  document.name = u"Raster operations";
  Page page;
  auto& c = page.commands;
  for (size_t row = 0; row < std::size(kSources); ++row) {
    const SourceKind& kind = kSources[row];
    const LONG size = kind.stretched ? kCell / 2 : kCell;
    const auto image = Stripes(size, size, kind.format);
    for (size_t column = 0; column < std::size(kRops); ++column) {
      const RECTL cell = CellAt(column, row);
      c.push_back(FillRectangle{RECTL{cell.left, cell.top, cell.right, (cell.top + cell.bottom) / 2}, Fill::Solid(kCyan)});
      c.push_back(DrawImage{image, cell, kRops[column].rop, Fill::Solid(kYellow)});
    }
  }
  const size_t hatchRow = std::size(kSources);
  c.push_back(FillRectangle{CellAt(0, hatchRow), Fill::Hatched(Hatch::ForwardDiagonal, 0)});
  c.push_back(FillRectangle{CellAt(1, hatchRow), Fill::Hatched(Hatch::BackwardDiagonal, 0)});
  c.push_back(FillRectangle{CellAt(2, hatchRow), Fill::Hatched(Hatch::Cross, RGB(200, 0, 0), RGB(255, 255, 160))});
  // The same two diagonals as path fills.
  for (size_t column = 3; column < 5; ++column) {
    const RECTL r = CellAt(column, hatchRow);
    Figure box;
    box.start = POINTL{r.left, r.top};
    box.LineTo(r.right, r.top).LineTo(r.right, r.bottom).LineTo(r.left, r.bottom).Close();
    c.push_back(Shape{{box}, Fill::Hatched(column == 3 ? Hatch::ForwardDiagonal : Hatch::BackwardDiagonal, 0), false,
                      Pen{}});
  }
  // Text whose foreground brush is a hatch on a coloured background, with an extra rectangle
  // (as an underline is drawn) over the cell: the rectangle is filled with the hatch lines over
  // their background. Its one glyph, a space, has no ink.
  Text underlined;
  underlined.face = u"DejaVu Sans";
  underlined.height = 60;
  underlined.origin = POINTL{CellAt(5, hatchRow).left, CellAt(5, hatchRow).bottom};
  underlined.text = u" ";
  underlined.extra = {CellAt(5, hatchRow)};
  underlined.brush = Fill::Hatched(Hatch::Cross, RGB(200, 0, 0), RGB(255, 255, 160));
  c.push_back(underlined);
  document.pages.push_back(std::move(page));
  return document;
}

struct Picture {
  int width = 0, height = 0;
  const std::vector<uint8_t>* rgb = nullptr;
  std::array<int, 3> At(int x, int y) const {
    const uint8_t* p = rgb->data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {p[0], p[1], p[2]};
  }
};
Picture Of(const RgbImage& image) { return {image.width, image.height, &image.pixels}; }

// The rectangle of device pixels as pixels of the 100 dpi paper, shrunk by a fifth on each
// side so that no edge of the drawing falls into it.
struct Area {
  int left, top, right, bottom;
};
Area PaperArea(const RECTL& device, const GDIINFO& info) {
  const double sx = double(kDpi) / info.ulLogPixelsX, sy = double(kDpi) / info.ulLogPixelsY;
  const double l = (device.left + info.ptlPhysOffset.x) * sx, t = (device.top + info.ptlPhysOffset.y) * sy;
  const double r = (device.right + info.ptlPhysOffset.x) * sx, b = (device.bottom + info.ptlPhysOffset.y) * sy;
  const double ix = (r - l) / 5, iy = (b - t) / 5;
  return {int(std::lround(l + ix)), int(std::lround(t + iy)), int(std::lround(r - ix)), int(std::lround(b - iy))};
}

std::array<int, 3> MeanColour(const Picture& p, const Area& a) {
  std::array<long, 3> sum{};
  long n = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x, ++n) {
      const auto c = p.At(x, y);
      for (int i = 0; i < 3; ++i) sum[i] += c[i];
    }
  if (n == 0) return {};
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// How much darker the area is along its anti-diagonal neighbours than along its diagonal ones:
// positive for lines from top left to bottom right ("\"), negative for "/".
double Direction(const Picture& p, const Area& a) {
  double diagonal = 0, antiDiagonal = 0;
  for (int y = a.top; y + 1 < a.bottom; ++y)
    for (int x = a.left + 1; x + 1 < a.right; ++x) {
      const int here = p.At(x, y)[1];
      diagonal += std::abs(here - p.At(x + 1, y + 1)[1]);
      antiDiagonal += std::abs(here - p.At(x - 1, y + 1)[1]);
    }
  return (antiDiagonal - diagonal) / std::max(1.0, antiDiagonal + diagonal);
}

class PdfRopsAgainstGdi : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_PDF_MODULE();
    againstgdi::Job job;
    job.model = "C750MF";
    job.colour = true;
    job.dpi = kDpi;
    job.name = "pdf-rops";
    againstgdi::Print([](const GDIINFO&, ULONG) { return RopsDocument(); }, job, &printed_);
    if (HasFatalFailure()) return;
    ASSERT_EQ(printed_.pages.size(), 1u);
    info_ = printed_.result.gdiInfo;
    std::string why;
    ASSERT_TRUE(DrawReferencePage(printed_.document.pages[0], info_, kDpi, &gdi_, &why)) << why;
    ASSERT_EQ(gdi_.width, printed_.pages[0].width);
    ASSERT_EQ(gdi_.height, printed_.pages[0].height);
    pdf = Of(printed_.pages[0]);
    gdi = Of(gdi_);
  }

  againstgdi::Printed printed_;
  GDIINFO info_{};
  RgbImage gdi_;
  Picture pdf, gdi;
};

// Block by block and drawing by drawing the page is GDI's, within the sample's tolerance.
TEST_F(PdfRopsAgainstGdi, ThePageIsLikeGdisWithinTheSamplesTolerance) { againstgdi::ExpectLikeGdi(printed_); }

// Every stripe over either background, in every operation and source kind, has GDI's colour.
TEST_F(PdfRopsAgainstGdi, EveryOperationAndSourceKindPaintsWhatGdiPaints) {
  for (size_t row = 0; row < std::size(kSources); ++row)
    for (size_t column = 0; column < std::size(kRops); ++column) {
      const RECTL cell = CellAt(column, row);
      for (int half = 0; half < 2; ++half)
        for (int stripe = 0; stripe < 3; ++stripe) {
          const LONG l = cell.left + stripe * kCell / 3, t = cell.top + half * kCell / 2;
          const Area area = PaperArea(RECTL{l, t, l + kCell / 3, t + kCell / 2}, info_);
          const auto got = MeanColour(pdf, area), want = MeanColour(gdi, area);
          for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(got[i] - want[i]), kRegionTolerance)
                << kRops[column].name << ", " << kSources[row].name << ", stripe " << stripe << " over the "
                << (half ? "white" : "cyan") << " half: PDF " << got[0] << "," << got[1] << "," << got[2] << ", GDI "
                << want[0] << "," << want[1] << "," << want[2];
        }
    }
}

// The hatch blits and the text's hatched rectangle are painted, in GDI's colours, and blits and
// path fills with GDI's directions.
TEST_F(PdfRopsAgainstGdi, HatchedPatternBlitsHaveGdisDirectionAndColours) {
  const size_t row = std::size(kSources);
  for (size_t column : {0, 1, 2, 5}) {
    const Area area = PaperArea(CellAt(column, row), info_);
    const auto got = MeanColour(pdf, area), want = MeanColour(gdi, area);
    for (int i = 0; i < 3; ++i)
      EXPECT_LE(std::abs(got[i] - want[i]), kRegionTolerance)
          << "hatch " << column << ": PDF " << got[0] << "," << got[1] << "," << got[2] << ", GDI " << want[0] << ","
          << want[1] << "," << want[2];
  }
  for (size_t column : {0, 1, 3, 4}) {
    const Area area = PaperArea(CellAt(column, row), info_);
    const double got = Direction(pdf, area), want = Direction(gdi, area);
    EXPECT_GT(std::abs(want), 0.2) << "GDI's hatch " << column << " has a direction";
    EXPECT_GT(got * want, 0) << "hatch " << column << ": PDF " << got << ", GDI " << want;
  }
}

}  // namespace pdfropstest
