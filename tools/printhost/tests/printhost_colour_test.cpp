// A colour PCL XL job (the colour sample printer C750MF) rendered by the PCL XL reader's command,
// pclxlrender, as the main job renders it: its pages come out in colour and agree with GDI's
// colour rendering of the same drawing, channel by channel (AgainstGdi.h); the grey printer's
// job of the same drawing renders grey pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AgainstGdi.h"
#include "GrayPng.h"
#include "PclXLReader.h"
#include "SampleDocument.h"

namespace colourtest {
namespace {

using againstgdi::Language;

constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

// Saturated colours a grey rendering cannot show: boxes, text, a hatch, a wide line and a
// colour photograph.
printhost::Document ColourPage(const GDIINFO& gi) {
  const auto in = [&gi](double inches) { return LONG(inches * gi.ulLogPixelsX); };
  printhost::Page page;
  const COLORREF colours[] = {Rgb(255, 0, 0), Rgb(0, 160, 0), Rgb(0, 0, 255),
                              Rgb(255, 200, 0), Rgb(0, 200, 200), Rgb(200, 0, 200)};
  for (int i = 0; i < 6; ++i)
    page.commands.push_back(printhost::FillRectangle{
        {in(0.5 + 1.2 * i), in(0.5), in(1.5 + 1.2 * i), in(1.5)}, printhost::Fill::Solid(colours[i])});
  for (int i = 0; i < 3; ++i) {
    printhost::Text t;
    t.face = u"DejaVu Sans";
    t.height = in(0.4);
    t.color = colours[i];
    t.origin = {in(0.5), in(2.3 + 0.6 * i)};
    t.text = u"Colour text in red, green and blue";
    page.commands.push_back(t);
  }
  page.commands.push_back(printhost::FillRectangle{
      {in(0.5), in(4.2), in(3.5), in(5.5)},
      printhost::Fill::Hatched(printhost::Hatch::Cross, Rgb(0, 0, 200), Rgb(255, 220, 220))});
  page.commands.push_back(printhost::Line{{in(4), in(4.2)}, {in(7.5), in(5.5)}, printhost::Pen{Rgb(0, 150, 0), 30}});
  auto photo = std::make_shared<const printhost::Image>(printhost::PhotoImage(480, 300));
  page.commands.push_back(printhost::DrawImage{photo, {in(0.5), in(6), in(4.5), in(8.5)}});
  printhost::Document document;
  document.name = u"Colour";
  document.pages.push_back(std::move(page));
  return document;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Text and hatches as for the sample's PCL XL comparison: 1.5 % of a page's blocks.
constexpr againstgdi::Tolerance kTolerance{8, 48, 0.015, 0.6, 0.25};

TEST(PclXlColour, TheColourJobRendersInColourAsGdiDrawsIt) {
  againstgdi::Job job;
  job.language = Language::kPclXl;
  job.model = "C750MF";
  job.colour = true;
  job.name = "pclxl-colour";
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return ColourPage(gi); }, job, &printed);
  if (HasFatalFailure()) return;
  // The page as the command writes it.
  const std::string prefix = printed.pictures + "/pclxlrender";
  const std::string command = std::string(PCLXLRENDER_PATH) + " '" + printed.jobFile + "' '" + prefix + "' 100 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  graypng::RgbImage png;
  ASSERT_TRUE(graypng::ReadRgb(prefix + "-page-1.png", &png));
  printed.pages.assign(1, {int(png.width), int(png.height), png.pixels});
  againstgdi::ExpectLikeGdi(printed, kTolerance);
}

TEST(PclXlColour, TheGreyPrintersJobRendersGrey) {
  againstgdi::Job job;
  job.language = Language::kPclXl;
  job.name = "pclxl-grey";
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return ColourPage(gi); }, job, &printed);
  if (HasFatalFailure()) return;
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(ReadFile(printed.jobFile), &read), "");
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(read.ops, 100, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(pages[0].colour);
  againstgdi::ExpectLikeGdi(printed, kTolerance);
}

}  // namespace
}  // namespace colourtest
