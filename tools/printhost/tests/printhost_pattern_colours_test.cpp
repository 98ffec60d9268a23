// Coloured pattern brushes printed through the whole driver on the colour sample printer in each
// of the four languages and compared with GDI's rendering of the same page (AgainstGdi.h): a
// two-colour 1-bit brick, a 4-bit arrow, an 8-bit palette and a 24-bit brick, each as a pattern
// blit (PATCOPY) and as a filled shape. Every colour is far from grey and far from its own
// red-blue mirror, so a brush whose table or pixels lose the order of red and blue (an orange
// brick printed blue) is off by about all its ink.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgainstGdi.h"

namespace patterncolours {
namespace {

using againstgdi::Language;

constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

constexpr COLORREF kBrick = Rgb(230, 110, 20);   // orange
constexpr COLORREF kMortar = Rgb(250, 225, 170); // sand

// 8 x 8 tiles, rows top first. Bricks: a mortar row every four, joints half a brick apart.
bool IsMortar(int x, int y) { return y % 4 == 0 || x == (y < 4 ? 0 : 4); }

printhost::Image BrickTile(ULONG format) {
  printhost::Image tile;
  tile.width = tile.height = 8;
  tile.format = format;
  const LONG stride = printhost::Image::Stride(8, format);
  tile.bits.assign(size_t(stride) * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      BYTE* row = &tile.bits[size_t(y) * size_t(stride)];
      if (format == BMF_1BPP) {
        if (IsMortar(x, y)) row[x / 8] |= BYTE(0x80 >> (x % 8));
      } else {
        const COLORREF c = IsMortar(x, y) ? kMortar : kBrick;
        row[3 * x] = BYTE(c >> 16), row[3 * x + 1] = BYTE(c >> 8), row[3 * x + 2] = BYTE(c);
      }
    }
  tile.palette = {kBrick, kMortar};
  return tile;
}

// A red arrow with an orange head on pale yellow, pointing right; the colours at indexes above 8
// so that both nibbles and the table's far entries count.
printhost::Image ArrowTile() {
  static const char* const kRows[] = {"........", "....h...", "....hh..", "bbbbhhh.",
                                      "bbbbhhh.", "....hh..", "....h...", "........"};
  printhost::Image tile;
  tile.width = tile.height = 8;
  tile.format = BMF_4BPP;
  tile.bits.assign(size_t(printhost::Image::Stride(8, BMF_4BPP)) * 8, 0);
  tile.palette.assign(16, Rgb(0, 0, 0));
  tile.palette[9] = Rgb(255, 250, 180);
  tile.palette[12] = Rgb(200, 20, 40);
  tile.palette[15] = Rgb(255, 140, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const char c = kRows[y][x];
      const BYTE index = c == 'b' ? 12 : c == 'h' ? 15 : 9;
      tile.bits[size_t(y) * 4 + size_t(x / 2)] |= BYTE(x % 2 ? index : index << 4);
    }
  return tile;
}

// Diagonal stripes of 64 palette entries, from red through orange to yellow-green.
printhost::Image PaletteTile() {
  printhost::Image tile;
  tile.width = tile.height = 8;
  tile.format = BMF_8BPP;
  tile.bits.assign(64, 0);
  tile.palette.clear();
  for (int i = 0; i < 64; ++i) tile.palette.push_back(Rgb(250 - i, 30 + 3 * i, 10));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.bits[size_t(y) * 8 + size_t(x)] = BYTE(((x + y) % 8) * 9);
  return tile;
}

printhost::Document PatternPage(const GDIINFO& gi) {
  const auto in = [&gi](double inches) { return LONG(inches * gi.ulLogPixelsX); };
  const std::shared_ptr<const printhost::Image> tiles[] = {
      std::make_shared<const printhost::Image>(BrickTile(BMF_1BPP)),
      std::make_shared<const printhost::Image>(ArrowTile()),
      std::make_shared<const printhost::Image>(PaletteTile()),
      std::make_shared<const printhost::Image>(BrickTile(BMF_24BPP))};
  printhost::Page page;
  for (int i = 0; i < 4; ++i) {
    const printhost::Fill brush = printhost::Fill::Patterned(tiles[i]);
    const LONG top = in(0.5 + 2.4 * i), bottom = top + in(1.8);
    page.commands.push_back(printhost::FillRectangle{{in(0.5), top, in(3.5), bottom}, brush});
    // A diamond: a filled path of the same brush.
    printhost::Figure diamond;
    diamond.start = {in(5.5), top};
    diamond.LineTo(in(7.5), (top + bottom) / 2).LineTo(in(5.5), bottom).LineTo(in(3.9), (top + bottom) / 2).Close();
    printhost::Shape shape;
    shape.figures.push_back(diamond);
    shape.fill = brush;
    page.commands.push_back(shape);
  }
  printhost::Document document;
  document.name = u"Pattern colours";
  document.pages.push_back(std::move(page));
  return document;
}

// A drawing is as GDI draws it when at most 25 % of its ink and 10 % of its blocks disagree: a
// brush with red and blue swapped disagrees on about all of its ink and blocks.
constexpr againstgdi::Tolerance kTolerance{8, 48, 0.05, 0.25, 0.10};

class PatternColours : public ::testing::TestWithParam<Language> {};

TEST_P(PatternColours, PrintInTheBrushesOwnColours) {
  againstgdi::Job job;
  job.language = GetParam();
  job.model = "C750MF";
  // PCL5e prints grey on the colour model too: its page is measured in grey, GDI's colours
  // weighed as the module weighs them. Its user patterns have one bit a pixel, so each brush
  // prints its colours as dithered greys of the same means.
  job.colour = job.language != Language::kPcl5e;
  job.name = std::string("pattern-colours-") + againstgdi::NameOf(job.language);
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return PatternPage(gi); }, job, &printed);
  if (HasFatalFailure()) return;
  againstgdi::ExpectLikeGdi(printed, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Languages, PatternColours,
                         ::testing::Values(Language::kPdf, Language::kZpdl, Language::kPclXl, Language::kPcl5e),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(againstgdi::NameOf(info.param));
                         });

}  // namespace
}  // namespace patterncolours
