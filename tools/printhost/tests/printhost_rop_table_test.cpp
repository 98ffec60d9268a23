// Raster operations x source kinds x languages: one page of cells, each a drawing under a raster
// operation over a background already on the page (the cell's left half black, its right half
// the white paper), printed in each of the four languages on the grey sample printer and
// compared with GDI's rendering of the same page (AgainstGdi.h). The page is grey throughout:
// a grey printer composes grey levels, GDI red, green and blue, and only for greys are the two
// the same; and what is under a drawing is black or white, where a printer of black dots
// composes its dithered greys as GDI composes grey levels. A row is one cell; it is off when more of the cell's blocks differ than the
// tolerance. Every row's figures go to the test's output, the rows that are off first.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "SampleDocument.h"

namespace roptable {
namespace {

using againstgdi::Language;
using printhost::Fill;
using printhost::Hatch;

constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

enum class Source { kNone, kOneBit, kFourBit, kEightBit, kSixteenBit, kTwentyFourBit };
enum class Brush { kNone, kSolid, kHatch, kPattern1, kPattern4, kPattern8, kPattern24 };

struct Row {
  const char* rop;  // its name
  BYTE code;
  Source source;
  Brush brush;
};

std::string NameOf(const Row& row) {
  static const char* const kSources[] = {"", "1-bit", "4-bit", "8-bit", "16-bit", "24-bit"};
  static const char* const kBrushes[] = {"",        "solid brush", "hatch",        "1-bit pattern",
                                         "4-bit pattern", "8-bit pattern", "24-bit pattern"};
  std::string name = row.rop;
  if (row.source != Source::kNone) name += std::string(" ") + kSources[int(row.source)];
  if (row.brush != Brush::kNone) name += std::string(row.source != Source::kNone ? " with " : " ") + kBrushes[int(row.brush)];
  return name;
}

// The operations of the source with each kind of source; those of the pattern with each kind of
// brush (solid, hatched, pattern brushes of 1-, 4-, 8- and 24-bit bitmaps); 0xE2 (the sample's
// photograph through a hatch: the brush where the source is light) and MERGECOPY with sources
// and brushes.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  const Source sources[] = {Source::kOneBit, Source::kFourBit, Source::kEightBit, Source::kSixteenBit,
                            Source::kTwentyFourBit};
  const struct {
    const char* name;
    BYTE code;
  } sourceRops[] = {{"SRCCOPY", 0xCC}, {"NOTSRCCOPY", 0x33}, {"SRCINVERT", 0x66}, {"SRCAND", 0x88}, {"SRCPAINT", 0xEE}};
  for (const auto& rop : sourceRops)
    for (Source s : sources) rows.push_back({rop.name, rop.code, s, Brush::kNone});
  for (Source s : sources) rows.push_back({"0xE2", 0xE2, s, Brush::kHatch});
  rows.push_back({"0xE2", 0xE2, Source::kTwentyFourBit, Brush::kSolid});
  rows.push_back({"MERGECOPY", 0xC0, Source::kTwentyFourBit, Brush::kHatch});
  rows.push_back({"0xE2", 0xE2, Source::kTwentyFourBit, Brush::kPattern4});
  for (Brush b : {Brush::kSolid, Brush::kHatch, Brush::kPattern1, Brush::kPattern4, Brush::kPattern8, Brush::kPattern24}) {
    rows.push_back({"PATCOPY", 0xF0, Source::kNone, b});
    rows.push_back({"PATINVERT", 0x5A, Source::kNone, b});
  }
  rows.push_back({"DSTINVERT", 0x55, Source::kNone, Brush::kNone});
  return rows;
}

constexpr int kColumns = 8;
const Fill kBackground = Fill::Solid(Rgb(0, 0, 0));

struct Table {
  printhost::Document document;
  std::vector<RECTL> cells;  // each row's
};

Table MakeTable(const GDIINFO& gi, const std::vector<Row>& rows) {
  const auto in = [&gi](double inches) { return LONG(inches * gi.ulLogPixelsX); };
  const LONG side = in(0.75);
  std::shared_ptr<const printhost::Image> images[6];
  images[int(Source::kOneBit)] =
      std::make_shared<const printhost::Image>(printhost::BadgeImage(side, Rgb(0, 0, 0), Rgb(255, 255, 255)));
  const ULONG formats[] = {0, 0, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP};
  for (int s = 2; s < 6; ++s)
    images[s] = std::make_shared<const printhost::Image>(printhost::RampImage(side, side, formats[s], s == 4, true));
  // Pattern brushes of 8 x 8 pixels, as brushes usually are: the badge, and the grey picture in 4,
  // 8 and 24 bits. A brush is tiled in device pixels, six times finer on the printer than on
  // GDI's page at 100 dpi, where one tile fills one block: both blocks have the tile's mean.
  const auto tile = [](ULONG format) {
    return Fill::Patterned(std::make_shared<const printhost::Image>(
        format == BMF_1BPP ? printhost::BadgeImage(8, Rgb(0, 0, 0), Rgb(255, 255, 255))
                           : printhost::RampImage(8, 8, format, false, true)));
  };
  const Fill brushes[] = {Fill::Solid(0),
                          Fill::Solid(Rgb(180, 180, 180)),
                          Fill::Hatched(Hatch::DiagonalCross, Rgb(0, 0, 0), Rgb(255, 255, 255)),
                          tile(BMF_1BPP),
                          tile(BMF_4BPP),
                          tile(BMF_8BPP),
                          tile(BMF_24BPP)};
  Table table;
  printhost::Page page;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const LONG left = in(0.3 + double(i % kColumns)), top = in(0.3 + 1.0 * double(i / kColumns));
    const RECTL cell{left, top, left + side, top + side};
    page.commands.push_back(printhost::FillRectangle{{left, top, left + side / 2, top + side}, kBackground});
    table.cells.push_back(cell);
    if (row.source == Source::kNone)
      page.commands.push_back(printhost::FillRectangle{cell, brushes[int(row.brush)], row.code});
    else
      page.commands.push_back(printhost::DrawImage{images[int(row.source)], cell, row.code, brushes[int(row.brush)]});
  }
  table.document.name = u"Raster operations";
  table.document.pages.push_back(std::move(page));
  return table;
}

// A row is where and as GDI draws it when at most 15 % of its cell's blocks are off: a drawing
// left out, drawn as a plain copy or inverted turns about a third of them off or more, over the
// black half or the white one (29 % the least seen); a pattern brush the PCL5e printer dithers
// into tiles of 32 dots, wider than a block, puts up to 11 % off by its texture alone.
constexpr againstgdi::Tolerance kTolerance{8, 48, 0.05, 0.6, 1};
constexpr double kRowTolerance = 0.15;

// Rows a language composes otherwise than GDI, reported as known and not failed. A known row
// that comes within the tolerance is reported so, to be taken off its list. None is known: the
// ZPDL module, whose PostScript cannot read the page, composes an operation that reads it over
// the solid fills it painted there itself (as the cells' black halves are).
const std::set<std::string> kKnownOff[4] = {{}, {}, {}, {}};

class RasterOperations : public ::testing::TestWithParam<Language> {};

TEST_P(RasterOperations, EveryRowIsComposedAsGdiComposesIt) {
  const std::vector<Row> rows = Rows();
  Table table;
  againstgdi::Job job;
  job.language = GetParam();
  job.name = std::string("rop-table-") + againstgdi::NameOf(job.language);
  againstgdi::Printed printed;
  againstgdi::Print(
      [&](const GDIINFO& gi, ULONG) {
        table = MakeTable(gi, rows);
        return table.document;
      },
      job, &printed);
  if (HasFatalFailure()) return;
  const std::vector<againstgdi::PageFigures> pages = againstgdi::Compare(printed, kTolerance);
  ASSERT_EQ(pages.size(), 1u);
  std::string off, on;
  int offRows = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string name = NameOf(rows[i]);
    const againstgdi::AreaFigure cell = againstgdi::AreaOf(printed, pages[0], table.cells[i], kTolerance);
    ASSERT_GT(cell.blocks, 0u) << name;
    const bool isOff = cell.Share() > kRowTolerance;
    const bool known = kKnownOff[int(job.language)].count(name) > 0;
    char line[160];
    std::snprintf(line, sizeof line, "  %-28s %3u of %3u blocks off%s\n", name.c_str(), cell.offBlocks, cell.blocks,
                  isOff ? (known ? "  OFF (known)" : "  OFF")
                        : (known ? "  (known off, now within the tolerance: take it off the list)" : ""));
    (isOff ? off : on) += line;
    offRows += isOff;
    EXPECT_TRUE(!isOff || known) << job.name << ": " << name << " is not composed as GDI composes it: " << cell.offBlocks
                                 << " of its cell's " << cell.blocks << " blocks off (tolerance "
                                 << kRowTolerance * 100 << " %)";
  }
  std::printf("%s: %d of %zu rows off (tolerance %.0f %% of a cell's blocks); pictures in %s\n%s%s", job.name.c_str(),
              offRows, rows.size(), kRowTolerance * 100, printed.pictures.c_str(), off.c_str(), on.c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, RasterOperations,
                         ::testing::Values(Language::kPdf, Language::kZpdl, Language::kPclXl, Language::kPcl5e),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(againstgdi::NameOf(info.param));
                         });

}  // namespace
}  // namespace roptable
