// Text printed through the whole driver to PCL XL: the print host plays a document of text
// runs into the rendering library, the main feature set hands them on, the PCL XL module
// downloads the fonts and writes the runs, the spooler's file port receives the job. The job
// is read back by the test-side reader and its page rendered; the text is compared with the
// platform's own GDI rendering of the same document (the reference page).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Document.h"
#include "PclXLReader.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PrintHost.h"
#include "ReferencePage.h"

namespace {

// A machine as an administrator sets it up: the shared whole-path machine of a sample model
// with the PCL XL module installed too and PCL XL chosen as the output language; the file
// port writes root/out/job.prn.
std::string MakeMachine() {
  return testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("OUT:", "job.prn"), "M420DN", "VZXLQX64.dll", "pclxl")).dir;
}

printhost::Text TextRun(const char16_t* face, LONG height, POINTL origin, const char16_t* text, float angle = 0,
                    COLORREF color = 0) {
  printhost::Text t;
  t.face = face;
  t.height = height;
  t.origin = origin;
  t.text = text;
  t.angle = angle;
  t.color = color;
  return t;
}

TEST(PclXLHostText, TextPrintedThroughTheDriverMatchesTheReferencePage) {
  const std::string dir = MakeMachine();
  if (HasFatalFailure()) return;
  printhost::Page page;
  page.commands.push_back(TextRun(u"DejaVu Sans", 120, {300, 400}, u"PCL XL text: Hamburgefonts \u00e9\u00c5"));
  page.commands.push_back(TextRun(u"Liberation Serif", 150, {300, 800}, u"Downloaded once, drawn twice."));
  page.commands.push_back(TextRun(u"DejaVu Sans", 60, {300, 1100}, u"Small print, the same face again: \u00e9 & \u00c5"));
  page.commands.push_back(TextRun(u"DejaVu Sans", 100, {600, 2000}, u"Turned by thirty degrees", 30));
  printhost::Document document;
  document.name = u"PCL XL text";
  document.pages.push_back(page);

  printhost::PrintOptions options;
  options.printer = u"Office";
  printhost::PrintResult result =
      printhost::PrintDocument([&](const GDIINFO&, ULONG) { return document; }, options);
  ASSERT_EQ(result.pages, 1u);

  std::ifstream in(dir + "/root/out/job.prn", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(bytes, &read), "");
  const auto fonts = pxlread::CollectFonts(read.ops);
  EXPECT_EQ(fonts.size(), 2u) << "one download per face, whatever the size and angle";
  for (const auto& [name, font] : fonts) {
    pxlread::FontHeader header;
    ASSERT_EQ(pxlread::ParseFontHeader(font.header, &header), "");
    EXPECT_EQ(header.scaling, 1) << name << ": a TrueType font";
  }

  // The text operators as the stream holds them, for a failure's message.
  std::string textOps;
  for (const pxlread::Operator& op : read.ops) {
    const std::string name = pxlread::OperatorName(op.code);
    if (name.rfind("SetChar", 0) != 0 && name != "SetFont" && name != "SetCursor" && name != "Text") continue;
    textOps += name;
    for (const pxlread::Attribute& a : op.attributes) {
      textOps += std::string(" ") + pxlread::AttributeName(a.id) + "=";
      for (size_t i = 0; i < std::min<size_t>(a.value.numbers.size(), 4); ++i)
        textOps += (i ? "," : "") + std::to_string(a.value.numbers[i]);
    }
    textOps += "\n";
  }
  SCOPED_TRACE(textOps);
  const int dpi = result.gdiInfo.ulLogPixelsY;
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(read.ops, dpi, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  printhost::RgbImage reference;
  std::string why;
  ASSERT_TRUE(printhost::DrawReferencePage(page, result.gdiInfo, dpi, &reference, &why)) << why;
  const pxlread::Page& drawn = pages[0];
  ASSERT_EQ(static_cast<int>(drawn.width), reference.width);
  ASSERT_EQ(static_cast<int>(drawn.height), reference.height);

  pxlread::SavePng(drawn, "pclxl_host_text.png");
  pxlread::Page ref{static_cast<uint32_t>(reference.width), static_cast<uint32_t>(reference.height), reference.pixels};
  pxlread::SavePng(ref, "pclxl_host_text_reference.png");

  // Ink within two pixels (0.08 mm) of ink of the other picture, apart from a few pixels: the
  // glyph positions come from the rendering library's layout of the run, the reference's from
  // its own, and they may differ by a pixel of rounding along a run.
  auto inkAt = [](const pxlread::Page& p, long x, long y) {
    return x >= 0 && y >= 0 && x < long(p.width) && y < long(p.height) && p.Gray(uint32_t(x), uint32_t(y)) < 128;
  };
  auto unmatched = [&](const pxlread::Page& a, const pxlread::Page& b, size_t* ink) {
    size_t n = 0;
    *ink = 0;
    for (uint32_t y = 0; y < a.height; ++y)
      for (uint32_t x = 0; x < a.width; ++x) {
        if (!inkAt(a, x, y)) continue;
        ++*ink;
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
          for (int dx = -2; dx <= 2 && !near; ++dx) near = inkAt(b, long(x) + dx, long(y) + dy);
        if (!near) ++n;
      }
    return n;
  };
  size_t inkDrawn = 0, inkWanted = 0;
  const size_t extra = unmatched(drawn, ref, &inkDrawn);
  const size_t missing = unmatched(ref, drawn, &inkWanted);
  ASSERT_GT(inkWanted, 5000u);
  EXPECT_LT(extra, inkWanted / 100);
  EXPECT_LT(missing, inkWanted / 100);
  EXPECT_NEAR(double(inkDrawn) / double(inkWanted), 1.0, 0.08);
}

}  // namespace
