// Drawings of the ZPDL module's block transfers and hatched shapes printed through the whole
// driver to ZPDL, rendered by Ghostscript (which must report no error) and compared with the
// platform GDI's rendering of the same drawing (AgainstGdi.h), within the sample's
// tolerances: 8 x 8 blocks at 100 dpi, at most 1.2 % of a page's blocks off by more than 48
// grey levels, every drawing within 60 % of its ink.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "SampleDocument.h"

namespace zpdlagainstgdi {

using againstgdi::Language;

constexpr againstgdi::Tolerance kTolerance{8, 48, 0.012, 0.6};

// Points (1/72 inch) to device pixels.
struct Points {
  double dpiX, dpiY;
  LONG X(double pt) const { return LONG(pt * dpiX / 72); }
  LONG Y(double pt) const { return LONG(pt * dpiY / 72); }
  RECTL R(double l, double t, double r, double b) const { return {X(l), Y(t), X(r), Y(b)}; }
};

void PrintAndCompare(const printhost::DocumentMaker& maker, const char* model, const std::string& name) {
  againstgdi::Job job;
  job.language = Language::kZpdl;
  job.model = model;
  job.colour = std::string(model) == "C750MF";
  job.name = name;
  againstgdi::Printed printed;
  againstgdi::Print(maker, job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  againstgdi::ExpectLikeGdi(printed, kTolerance);
}

// A table of raster operations (rows) by source kind (columns: the 1-bit badge, the 24-bit
// photograph), each on white paper, where the operation's result over white is what GDI draws:
// SRCINVERT, SRCAND, SRCPAINT, the brush through the source (0xE2) with a hatched brush,
// NOTSRCCOPY, MERGEPAINT (0xBB), PATPAINT (0xFB) and the brush where the source is black
// (0x30); and the badge inverted onto a yellow square (SRCINVERT): its black pixels keep the
// square, its white ones invert it to blue.
printhost::Document RasterOperations(const GDIINFO& gdiInfo) {
  const Points L{double(gdiInfo.ulLogPixelsX), double(gdiInfo.ulLogPixelsY)};
  printhost::Document document;
  document.name = u"Raster operations";
  printhost::Page page;
  auto badge = std::make_shared<const printhost::Image>(printhost::BadgeImage(64, 0x000000, 0xFFFFFF));
  auto photo = std::make_shared<const printhost::Image>(printhost::PhotoImage(160, 100));
  const printhost::Fill hatch = printhost::Fill::Hatched(printhost::Hatch::DiagonalCross, RGB(0, 0, 160));
  const BYTE rops[] = {0x66, 0x88, 0xEE, 0xE2, 0x33, 0xBB, 0xFB, 0x30};
  for (size_t row = 0; row < sizeof rops; ++row) {
    const double top = 40 + 85.0 * double(row);
    page.commands.push_back(printhost::DrawImage{badge, L.R(60, top, 140, top + 80), rops[row], hatch});
    page.commands.push_back(printhost::DrawImage{photo, L.R(200, top, 330, top + 80), rops[row], hatch});
  }
  page.commands.push_back(printhost::FillRectangle{L.R(420, 60, 520, 160), printhost::Fill::Solid(RGB(255, 230, 0))});
  page.commands.push_back(printhost::DrawImage{badge, L.R(430, 70, 510, 150), 0x66});
  document.pages.push_back(page);
  return document;
}

TEST(ZpdlAgainstGdi, RasterOperationsOfImagesOnTheGreyModel) {
  PrintAndCompare([](const GDIINFO& gdiInfo, ULONG) { return RasterOperations(gdiInfo); }, "M420DN",
                  "zpdl-rops-grey");
}
TEST(ZpdlAgainstGdi, RasterOperationsOfImagesOnTheColourModel) {
  PrintAndCompare([](const GDIINFO& gdiInfo, ULONG) { return RasterOperations(gdiInfo); }, "C750MF",
                  "zpdl-rops-colour");
}

// Operations that read the page, each over a box of one colour the page already has and
// reaching past it onto white paper, on both models (the colour one compared colour by
// colour): SRCINVERT of the badge, SRCPAINT and SRCAND of the photograph, PATINVERT with a
// solid and a hatched brush, DSTINVERT, and the photograph through a hatch (0xE2). Over the box
// each is composed as GDI composes it (SRCPAINT lightens it, PATINVERT and DSTINVERT invert
// it), over the paper as over white: every operation's area within the raster-operation
// table's tolerance (15 % of its blocks off), the page and each drawing within the sample's.
TEST(ZpdlAgainstGdi, RasterOperationsOverBoxesOfColourComposeWithThem) {
  struct Placed {
    RECTL area;
    const char* name;
  };
  std::vector<Placed> placed;
  const auto maker = [&placed](const GDIINFO& gdiInfo, ULONG) {
    const Points L{double(gdiInfo.ulLogPixelsX), double(gdiInfo.ulLogPixelsY)};
    placed.clear();
    printhost::Page page;
    auto badge = std::make_shared<const printhost::Image>(printhost::BadgeImage(96, 0x000000, 0xFFFFFF));
    auto photo = std::make_shared<const printhost::Image>(printhost::PhotoImage(160, 100));
    const printhost::Fill hatch = printhost::Fill::Hatched(printhost::Hatch::DiagonalCross, RGB(0, 0, 160));
    const printhost::Fill grey = printhost::Fill::Solid(RGB(90, 90, 90));
    const COLORREF boxes[] = {RGB(255, 230, 0), RGB(0, 90, 200), RGB(200, 40, 40), RGB(0, 150, 120),
                              RGB(60, 60, 60),  RGB(240, 120, 0), RGB(120, 0, 160)};
    for (size_t i = 0; i < std::size(boxes); ++i) {
      const double x = 60 + 170.0 * double(i % 3), y = 60 + 150.0 * double(i / 3);
      // The box covers the upper left of the operation's area, two thirds of its width and
      // height: a filled rectangle, for PATINVERT of a solid brush the clip's area painted, for
      // DSTINVERT a rectangle shape with an outline.
      const RECTL boxArea = L.R(x, y, x + 100, y + 70);
      if (i == 3) {
        page.commands.push_back(printhost::SetClip{{boxArea}, {}});
        page.commands.push_back(printhost::Paint{printhost::Fill::Solid(boxes[i])});
        page.commands.push_back(printhost::SetClip{});
      } else if (i == 5) {
        printhost::Figure outline;
        outline.start = {boxArea.left, boxArea.top};
        outline.LineTo(boxArea.right, boxArea.top).LineTo(boxArea.right, boxArea.bottom).LineTo(boxArea.left, boxArea.bottom);
        page.commands.push_back(
            printhost::Shape{{outline.Close()}, printhost::Fill::Solid(boxes[i]), true, printhost::Pen{0, 8}});
      } else {
        page.commands.push_back(printhost::FillRectangle{boxArea, printhost::Fill::Solid(boxes[i])});
      }
      const RECTL area = L.R(x, y + 10, x + 150, y + 100);
      const printhost::Command operations[] = {
          printhost::DrawImage{badge, area, 0x66},     printhost::DrawImage{photo, area, 0xEE},
          printhost::DrawImage{photo, area, 0x88},     printhost::FillRectangle{area, grey, 0x5A},
          printhost::FillRectangle{area, hatch, 0x5A}, printhost::FillRectangle{area, grey, 0x55},
          printhost::DrawImage{photo, area, 0xE2, hatch}};
      const char* const names[] = {"SRCINVERT", "SRCPAINT", "SRCAND", "PATINVERT solid", "PATINVERT hatch",
                                   "DSTINVERT", "0xE2"};
      page.commands.push_back(operations[i]);
      placed.push_back({area, names[i]});
    }
    printhost::Document document;
    document.name = u"Raster operations over boxes";
    document.pages.push_back(page);
    return document;
  };
  for (const char* model : {"M420DN", "C750MF"}) {
    SCOPED_TRACE(model);
    againstgdi::Job job;
    job.language = Language::kZpdl;
    job.model = model;
    job.colour = std::string(model) == "C750MF";
    job.name = std::string("zpdl-rops-over-boxes-") + model;
    againstgdi::Printed printed;
    againstgdi::Print(maker, job, &printed);
    if (HasFatalFailure()) return;
    againstgdi::ExpectLikeGdi(printed, kTolerance);
    const std::vector<againstgdi::PageFigures> pages = againstgdi::Compare(printed, kTolerance);
    ASSERT_EQ(pages.size(), 1u);
    for (const Placed& p : placed) {
      const againstgdi::AreaFigure area = againstgdi::AreaOf(printed, pages[0], p.area, kTolerance);
      ASSERT_GT(area.blocks, 0u) << p.name;
      EXPECT_LE(area.Share(), 0.15) << p.name << ": " << area.offBlocks << " of its " << area.blocks << " blocks off";
    }
  }
}

// PATINVERT on white paper: alone, with a solid grey brush and a hatch, it prints the brush
// inverted (the module holds it until the next call); opening the transparent-mask sequence
// PATINVERT, SRCAND of a one-bit mask, PATINVERT it prints nothing of its own, and the brush
// shows where the mask is black.
TEST(ZpdlAgainstGdi, APatInvertAloneAndInTheTransparentMaskSequence) {
  PrintAndCompare(
      [](const GDIINFO& gdiInfo, ULONG) {
        const Points L{double(gdiInfo.ulLogPixelsX), double(gdiInfo.ulLogPixelsY)};
        printhost::Document document;
        document.name = u"PATINVERT";
        printhost::Page page;
        const printhost::Fill grey = printhost::Fill::Solid(RGB(90, 90, 90));
        const printhost::Fill hatch = printhost::Fill::Hatched(printhost::Hatch::DiagonalCross, RGB(0, 0, 0));
        page.commands.push_back(printhost::FillRectangle{L.R(60, 60, 160, 160), grey, 0x5A});
        page.commands.push_back(printhost::FillRectangle{L.R(200, 60, 300, 160), hatch, 0x5A});
        auto badge = std::make_shared<const printhost::Image>(printhost::BadgeImage(64, 0x000000, 0xFFFFFF));
        const RECTL masked = L.R(60, 200, 160, 300);
        page.commands.push_back(printhost::FillRectangle{masked, grey, 0x5A});
        page.commands.push_back(printhost::DrawImage{badge, masked, 0x88});
        page.commands.push_back(printhost::FillRectangle{masked, grey, 0x5A});
        page.commands.push_back(printhost::FillRectangle{L.R(200, 200, 300, 300), grey});
        document.pages.push_back(page);
        return document;
      },
      "M420DN", "zpdl-patinvert");
}

// Shapes filled with each of the six hatches (the sample's squares, larger) and an ellipse
// hatched diagonally over a pale background, on both models: each prints its cell's mean grey,
// within 24 levels of GDI's over its blocks, where lines heavier than the cell's would darken
// it. The hatch's spacing is the language's own (a cell of 8 pattern units, scaled), so a
// hatch's blocks may differ as its lines fall; its mean may not.
printhost::Document HatchedShapes(const GDIINFO& gdiInfo) {
  const Points L{double(gdiInfo.ulLogPixelsX), double(gdiInfo.ulLogPixelsY)};
  const printhost::Hatch hatches[] = {printhost::Hatch::Horizontal,       printhost::Hatch::Vertical,
                                      printhost::Hatch::ForwardDiagonal,  printhost::Hatch::BackwardDiagonal,
                                      printhost::Hatch::Cross,            printhost::Hatch::DiagonalCross};
  printhost::Page page;
  for (int i = 0; i < 6; ++i) {
    const double x = 60 + 120.0 * (i % 3), y = 60 + 130.0 * (i / 3);
    printhost::Figure square;
    square.start = {L.X(x), L.Y(y)};
    square.LineTo(L.X(x + 100), L.Y(y)).LineTo(L.X(x + 100), L.Y(y + 100)).LineTo(L.X(x), L.Y(y + 100)).Close();
    page.commands.push_back(
        printhost::Shape{{square}, printhost::Fill::Hatched(hatches[i], RGB(0, 0, 160 + 15 * i)), false, {}});
  }
  // An ellipse of four Bézier quarters.
  const double cx = 200, cy = 400, rx = 130, ry = 70, k = 0.5523;
  const auto P = [&L](double x, double y) { return POINTL{L.X(x), L.Y(y)}; };
  printhost::Figure ellipse;
  ellipse.start = P(cx + rx, cy);
  ellipse.BezierTo(P(cx + rx, cy + k * ry), P(cx + k * rx, cy + ry), P(cx, cy + ry));
  ellipse.BezierTo(P(cx - k * rx, cy + ry), P(cx - rx, cy + k * ry), P(cx - rx, cy));
  ellipse.BezierTo(P(cx - rx, cy - k * ry), P(cx - k * rx, cy - ry), P(cx, cy - ry));
  ellipse.BezierTo(P(cx + k * rx, cy - ry), P(cx + rx, cy - k * ry), P(cx + rx, cy));
  ellipse.Close();
  page.commands.push_back(printhost::Shape{
      {ellipse}, printhost::Fill::Hatched(printhost::Hatch::DiagonalCross, RGB(0, 0, 0), RGB(255, 255, 200)), false, {}});
  printhost::Document document;
  document.name = u"Hatched shapes";
  document.pages.push_back(page);
  return document;
}

TEST(ZpdlAgainstGdi, HatchedShapesPrintTheMeanGreyOfTheirCell) {
  againstgdi::Tolerance tolerance = kTolerance;
  tolerance.drawingMean = 24;
  for (const char* model : {"M420DN", "C750MF"}) {
    SCOPED_TRACE(model);
    againstgdi::Job job;
    job.language = Language::kZpdl;
    job.model = model;
    job.colour = std::string(model) == "C750MF";
    job.name = std::string("zpdl-hatched-shapes-") + model;
    againstgdi::Printed printed;
    againstgdi::Print([](const GDIINFO& gdiInfo, ULONG) { return HatchedShapes(gdiInfo); }, job, &printed);
    if (HasFatalFailure()) return;
    againstgdi::ExpectLikeGdi(printed, tolerance);
  }
}

}  // namespace zpdlagainstgdi
