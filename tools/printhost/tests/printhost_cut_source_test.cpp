// Coloured 4- and 8-bit bitmaps drawn from a part of themselves (a source rectangle inside the
// bitmap), printed in each of the four languages on the colour sample printer and compared with
// GDI's rendering of the same page (AgainstGdi.h), cell by cell. A part of a bitmap is cut out
// into a true-colour copy on the way (by the rendering library for a stretch, by the PDF module
// for the XOR and AND sequences), whose colours must stay the bitmap's: red, green and blue
// stripes, around them black that must not show. Cells: a plain copy, SRCINVERT and SRCAND
// alone on white paper, the XOR, AND, XOR sequence through a 1-bit mask over a cyan and white
// background, and stretched copies and ANDs of a part.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AgainstGdi.h"

namespace cutsource {
namespace {

using againstgdi::Language;
using printhost::DrawImage;
using printhost::Fill;
using printhost::FillRectangle;
using printhost::Image;

constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

// Device pixels of the 600 dpi printer: cells of 0.6 inch, 0.8 inch apart.
constexpr LONG kCell = 360, kPitch = 480, kLeft = 150, kTop = 300;
// The part drawn: kCell square from (kMarginX, kMarginY) of a bitmap with that much black
// around it.
constexpr LONG kMarginX = 60, kMarginY = 30;

// Palette entries 0 black, 1 red, 2 green, 3 blue; the part is three vertical stripes red,
// green, blue, everything else black. The mask (1-bit, black and white) is black in the middle
// third of the part, both ways, and white elsewhere.
std::shared_ptr<const Image> Picture(ULONG format, LONG part) {
  auto image = std::make_shared<Image>();
  image->width = part + 2 * kMarginX;
  image->height = part + 2 * kMarginY;
  image->format = format;
  const bool mask = format == BMF_1BPP;
  image->palette = mask ? std::vector<COLORREF>{Rgb(0, 0, 0), Rgb(255, 255, 255)}
                        : std::vector<COLORREF>{Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 160, 0), Rgb(0, 0, 255)};
  const LONG stride = Image::Stride(image->width, format);
  image->bits.assign(size_t(stride) * size_t(image->height), 0);
  for (LONG y = 0; y < image->height; ++y)
    for (LONG x = 0; x < image->width; ++x) {
      const LONG px = x - kMarginX, py = y - kMarginY;
      const bool inside = px >= 0 && px < part && py >= 0 && py < part;
      BYTE value = 0;
      if (mask) value = inside && px * 3 / part == 1 && py * 3 / part == 1 ? 0 : 1;
      else if (inside) value = BYTE(1 + px * 3 / part);
      BYTE* row = image->bits.data() + size_t(y) * size_t(stride);
      if (format == BMF_1BPP) row[x / 8] |= BYTE(value << (7 - x % 8));
      else if (format == BMF_4BPP) row[x / 2] |= BYTE(x % 2 ? value : value << 4);
      else row[x] = value;
    }
  return image;
}

struct Page {
  printhost::Document document;
  std::vector<std::pair<std::string, RECTL>> cells;
};

Page CutSourcePage() {
  Page page;
  printhost::Page p;
  auto& c = p.commands;
  const auto four = Picture(BMF_4BPP, kCell), eight = Picture(BMF_8BPP, kCell), mask = Picture(BMF_1BPP, kCell);
  const auto halfFour = Picture(BMF_4BPP, kCell / 2), halfEight = Picture(BMF_8BPP, kCell / 2);
  const RECTL part{kMarginX, kMarginY, kMarginX + kCell, kMarginY + kCell};
  const RECTL halfPart{kMarginX, kMarginY, kMarginX + kCell / 2, kMarginY + kCell / 2};
  size_t column = 0;
  const auto cell = [&](const char* name) {
    const LONG x = kLeft + LONG(column++) * kPitch;
    const RECTL r{x, kTop, x + kCell, kTop + kCell};
    page.cells.emplace_back(name, r);
    return r;
  };
  c.push_back(DrawImage{four, cell("4-bit copy"), 0xCC, Fill::Solid(0), part});
  c.push_back(DrawImage{four, cell("4-bit SRCINVERT"), 0x66, Fill::Solid(0), part});
  c.push_back(DrawImage{eight, cell("8-bit SRCAND"), 0x88, Fill::Solid(0), part});
  // The transparent image of the XOR, AND, XOR sequence, over cyan above and white below.
  const RECTL sequence = cell("4-bit XOR, AND, XOR");
  c.push_back(FillRectangle{{sequence.left, sequence.top, sequence.right, (sequence.top + sequence.bottom) / 2},
                            Fill::Solid(Rgb(0, 255, 255))});
  c.push_back(DrawImage{four, sequence, 0x66, Fill::Solid(0), part});
  c.push_back(DrawImage{mask, sequence, 0x88, Fill::Solid(0), part});
  c.push_back(DrawImage{four, sequence, 0x66, Fill::Solid(0), part});
  c.push_back(DrawImage{halfFour, cell("4-bit stretched copy"), 0xCC, Fill::Solid(0), halfPart});
  c.push_back(DrawImage{halfEight, cell("8-bit stretched SRCAND"), 0x88, Fill::Solid(0), halfPart});
  page.document.name = u"Parts of bitmaps";
  page.document.pages.push_back(std::move(p));
  return page;
}

// A cell is as GDI draws it when at most 15 % of its blocks are off: red and blue exchanged
// turn two thirds of a cell off, the black around the part or a lost drawing more.
constexpr againstgdi::Tolerance kTolerance{8, 48, 0.05, 0.6, 1};
constexpr double kCellTolerance = 0.15;

// Cells a language still composes otherwise than GDI whatever part of the source it draws,
// reported and not failed: the ZPDL module composes each step of the XOR, AND, XOR sequence
// on its own over the page, which PostScript cannot read, and on the PCL5e printer the two XORs
// of the stripes' dithered colours leave the stripes outside the mask too.
const std::set<std::string> kKnownOff[4] = {{}, {"4-bit XOR, AND, XOR"}, {}, {"4-bit XOR, AND, XOR"}};

class CutSources : public ::testing::TestWithParam<Language> {};

TEST_P(CutSources, KeepTheirColoursInEveryLanguage) {
  Page page;
  againstgdi::Job job;
  job.language = GetParam();
  job.model = "C750MF";
  // The PCL5e printer prints black dots: its page is compared in grey.
  job.colour = job.language != Language::kPcl5e;
  job.name = std::string("cut-source-") + againstgdi::NameOf(job.language);
  againstgdi::Printed printed;
  againstgdi::Print(
      [&](const GDIINFO&, ULONG) {
        page = CutSourcePage();
        return page.document;
      },
      job, &printed);
  if (HasFatalFailure()) return;
  const std::vector<againstgdi::PageFigures> pages = againstgdi::Compare(printed, kTolerance);
  ASSERT_EQ(pages.size(), 1u);
  for (const auto& [name, rect] : page.cells) {
    const againstgdi::AreaFigure cell = againstgdi::AreaOf(printed, pages[0], rect, kTolerance);
    ASSERT_GT(cell.blocks, 0u) << name;
    const bool known = kKnownOff[int(job.language)].count(name) > 0;
    std::printf("  %-24s %3u of %3u blocks off%s\n", name.c_str(), cell.offBlocks, cell.blocks,
                known ? (cell.Share() > kCellTolerance ? "  (known)" : "  (known off, now within the tolerance)") : "");
    if (known) continue;
    EXPECT_LE(cell.Share(), kCellTolerance) << job.name << ": " << name << ": " << cell.offBlocks << " of "
                                            << cell.blocks << " blocks off; pictures in " << printed.pictures;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CutSources,
                         ::testing::Values(Language::kPdf, Language::kZpdl, Language::kPclXl, Language::kPcl5e),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(againstgdi::NameOf(info.param));
                         });

}  // namespace
}  // namespace cutsource
