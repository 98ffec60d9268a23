// The page level of the PDF writer: the exact content text of its operators and the state that
// keeps unchanged settings out of the stream, the resources it makes and shares, the page
// tree leaves, and whole documents read back by qpdf and Ghostscript.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "FontDocument.h"
#include "ImageDocument.h"
#include "PageDoubles.h"
#include "PdfImage.h"
#include "PdfPageLevel.h"
#include "PdfPageTree.h"
#include "PdfTools.h"

namespace pdfpagetest {
namespace {

// Counts matches that do not overlap, because the search resumes behind the last match: "aa" is
// found once in "aaa". The searched text must not be empty, or the position would never move on.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

::testing::AssertionResult ReadersAccept(const std::string& name, const std::string& bytes) {
  // Both tools read the document from disk, so the bytes go to a named temporary file first.
  const std::string path = pdftest::SaveTemp(name, bytes);
  ::testing::AssertionResult qpdf = pdftest::QpdfCheckClean(path);
  // A qpdf failure is returned as it is, so its message reaches the calling test and Ghostscript
  // runs only on a file whose structure passed.
  if (!qpdf) return qpdf;
  return pdftest::GhostscriptRenders(path);
}

// --- Page base matrix ------------------------------------------------------------------

struct BaseMatrixCase {
  // Offsets and height are device pixels, and dpi turns them into points: the scale in the
  // expected line is 72 / dpi, so 0.12 at 600 and 0.24 at 300.
  int32_t offsetX, offsetY, printableHeight;
  uint16_t dpi;
  const char* line;
};

// The horizontal shift is the left offset in points and the vertical one is top offset plus
// printable height, since PDF counts upward from the bottom. In the first case 100 * 0.12 = 12 and
// (100 + 6800) * 0.12 = 828. The small cases pin the number form: 92 pixels are 11.04 points and
// come out as 11, while 84 pixels are 10.08 and come out as 10.05.
TEST(PdfPageBase, FirstDrawingWritesTheBaseMatrix) {
  const BaseMatrixCase cases[] = {
      {100, 100, 6800, 600, "0.12 0 0 -0.12 12 828 cm\n"},
      {84, 0, 84, 600, "0.12 0 0 -0.12 10.05 10.05 cm\n"},  // exactly 10 points
      {75, 0, 75, 600, "0.12 0 0 -0.12 9 9 cm\n"},
      {92, 0, 92, 600, "0.12 0 0 -0.12 11 11 cm\n"},
      {50, 50, 3400, 300, "0.24 0 0 -0.24 12 828 cm\n"},
  };
  for (const BaseMatrixCase& c : cases) {
    PageWriter w(0, c.dpi);
    // The printer data has to be filled in before the page starts, because the base matrix is made
    // from it.
    w.data.offset[0] = c.offsetX;
    w.data.offset[1] = c.offsetY;
    w.data.printable[1] = c.printableHeight;
    w.StartPage();
    EXPECT_EQ(c.line, w.Content()) << c.offsetX << " at " << c.dpi;
  }
}

// Device pixels with y growing downward land where the printable area puts them: at 600 dpi
// with the area 100 pixels in from the left and the top, device (600, 600)-(1200, 1200) is
// points 84-156 from the left and 86-158 from the top of the 842-point page.
TEST(PdfPageBase, DevicePixelsLandInThePrintableArea) {
  // The raster comes out at one pixel per point, as the 595 by 842 size confirms, so the probes
  // below can be read directly as points from the left and from the top.
  PageWriter w;
  w.StartPage();
  w.printer.SetFillColor(RGB(255, 0, 0));
  w.printer.Rectangle(600, 600, 600, 600);
  w.printer.Fill(1);
  w.printer.ClosePageContent();
  const pdftest::Raster raster = pdftest::RenderPage(pdftest::SaveTemp("placement.pdf", w.Finish()));
  ASSERT_EQ(595, raster.width);
  ASSERT_EQ(842, raster.height);
  // The limits leave room for blended or converted colour values, while white and the other
  // primaries still fail.
  auto red = [&raster](int x, int y) {
    const uint8_t* p = raster.At(x, y);
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
  };
  // These probes lie two pixels inside opposite corners of the square, and the four after them two
  // pixels outside its left, right, top and bottom edges. A wrong offset, scale or flipped y axis
  // moves at least one of them across an edge.
  EXPECT_TRUE(red(86, 88));
  EXPECT_TRUE(red(154, 156));
  EXPECT_FALSE(red(82, 120));
  EXPECT_FALSE(red(158, 120));
  EXPECT_FALSE(red(120, 84));
  EXPECT_FALSE(red(120, 160));
}

// Setting the page matrix only records it; the text appears when content is first opened.
// BeginPage and SetPageMatrix are called directly here, because after StartPage the content
// already holds the cm line. With nothing drawn the page gets no content stream at all.
TEST(PdfPageBase, PageWithoutDrawingHasNoContent) {
  PageWriter w;
  w.printer.BeginPage();
  w.printer.SetPageMatrix();
  EXPECT_EQ("", w.Content());
  w.printer.EndPage();
  const std::string file = w.Finish();
  EXPECT_EQ(std::string::npos, file.find("/Contents"));
  EXPECT_TRUE(ReadersAccept("empty-page.pdf", file));
}

// --- Graphics state and path operators -------------------------------------------------

struct OperatorCase {
  // The name shows up in the failure message, draw runs on a started page, and written is the
  // exact text expected behind the base matrix, down to spaces and line ends.
  const char* name;
  std::function<void(CPdfPageLevel&)> draw;
  const char* written;
};

// A new writer for each case keeps remembered state apart; with a shared one, a colour set by one
// case could suppress the operator the next case expects.
void CheckOperators(const std::vector<OperatorCase>& cases, uint32_t jobFlags = 0) {
  for (const OperatorCase& c : cases) {
    PageWriter w(jobFlags);
    w.StartPage();
    c.draw(w.printer);
    EXPECT_EQ(c.written, w.Drawn()) << c.name;
  }
}

// Strokes carry two decimals and fills three, and the digits are cut, not rounded: 0x80 / 255 is
// 0.50196, which gives 0.50 and 0.501. Whole 0 and 1 lose their decimals. Black is written too,
// although it is the PDF default, because the first colour of a page has nothing to be compared
// with.
TEST(PdfPageOperators, ColoursInTheirNumberForms) {
  CheckOperators({
      {"stroke red", [](CPdfPageLevel& p) { p.SetStrokeColor(RGB(255, 0, 0)); }, "1 0 0 RG\n"},
      {"fill red", [](CPdfPageLevel& p) { p.SetFillColor(RGB(255, 0, 0)); }, "1 0 0 rg\n"},
      {"stroke grey", [](CPdfPageLevel& p) { p.SetStrokeColor(0x808080); }, "0.50 0.50 0.50 RG\n"},
      {"fill grey", [](CPdfPageLevel& p) { p.SetFillColor(0x808080); }, "0.501 0.501 0.501 rg\n"},
      {"fill black", [](CPdfPageLevel& p) { p.SetFillColor(0); }, "0 0 0 rg\n"},
  });
}

// With grey output the three components collapse into one level and the operators become g and G.
// Pure red gives 0.3, its weight in the level, and white gives 1.
TEST(PdfPageOperators, GreyOutputWritesOneLevel) {
  CheckOperators(
      {
          {"red", [](CPdfPageLevel& p) { p.SetFillColor(RGB(255, 0, 0)); }, "0.3 g\n"},
          {"white", [](CPdfPageLevel& p) { p.SetFillColor(RGB(255, 255, 255)); }, "1 g\n"},
          {"stroke red", [](CPdfPageLevel& p) { p.SetStrokeColor(RGB(255, 0, 0)); }, "0.3 G\n"},
          {"stroke white", [](CPdfPageLevel& p) { p.SetStrokeColor(RGB(255, 255, 255)); }, "1 G\n"},
      },
      CApiPdfDocumentWriter::kGrayOutput);
}

// The writer remembers the last value of each setting tested here and stays silent when it is
// repeated. Render mode 0 counts as already set at the start, so only the change to 2 is written.
// A restore with no saved level writes nothing, which keeps q and Q balanced.
TEST(PdfPageOperators, UnchangedStateIsWrittenOncePerLevel) {
  const float m[6] = {1, 0, 0, 1, 5, 5};
  CheckOperators({
      {"fill twice, again after q, not after Q",
       [](CPdfPageLevel& p) {
         // The record belongs to the q level. A new level starts without a known colour, so red is
         // written again inside it; after Q the outer record, still red, is back and the last call
         // writes nothing.
         p.SetFillColor(RGB(255, 0, 0));
         p.SetFillColor(RGB(255, 0, 0));
         p.SaveState();
         p.SetFillColor(RGB(255, 0, 0));
         p.RestoreState();
         p.SetFillColor(RGB(255, 0, 0));
       },
       "1 0 0 rg\nq\n1 0 0 rg\nQ\n"},
      {"stroke colour twice", [](CPdfPageLevel& p) { p.SetStrokeColor(RGB(0, 0, 255)); p.SetStrokeColor(RGB(0, 0, 255)); },
       "0 0 1 RG\n"},
      {"line style",
       [](CPdfPageLevel& p) {
         // Cap, join and width are compared by value, the dash by array and phase together: the
         // same "[75 50]" is written again once its phase goes from 0 to 4.
         p.SetLineCap(1);
         p.SetLineCap(1);
         p.SetLineJoin(2);
         p.SetLineJoin(2);
         p.SetLineWidth(3);
         p.SetLineWidth(3);
         p.SetDash("[75 50]", 0);
         p.SetDash("[75 50]", 0);
         p.SetDash("[75 50]", 4);
         p.SetDash("[]", 0);
       },
       "1 J \n2 j \n3 w \n[75 50] 0 d \n[75 50] 4 d \n[] 0 d \n"},
      {"matrix twice",
       [&m](CPdfPageLevel& p) {
         // The cm operator multiplies, so writing it twice would shift by 10 instead of 5. An
         // equal matrix straight after the first is taken as already in force and dropped, so
         // callers cannot use repetition to accumulate a transform.
         p.ConcatMatrix(m);
         p.ConcatMatrix(m);
       },
       "1 0 0 1 5 5 cm\n"},
      {"three-decimal form",
       [](CPdfPageLevel& p) {
         // Digits after the third decimal are cut towards zero and trailing zeros dropped: 0.0005
         // becomes 0, -0.0049 becomes -0.004 and 1234.5 keeps one decimal.
         const float small[6] = {0.0005f, 0, 0, -0.5f, 1234.5f, -0.0049f};
         p.ConcatMatrix(small);
       },
       "0 0 0 -0.5 1234.5 -0.004 cm\n"},
      {"render mode", [](CPdfPageLevel& p) { p.SetTextRenderMode(0); p.SetTextRenderMode(2); p.SetTextRenderMode(2); },
       "2 Tr\n"},
      {"restore without a level", [](CPdfPageLevel& p) { p.RestoreState(); }, ""},
  });
}

// Construction operators collect on one line until a curve, close or paint operator ends it.
// MoveTo keeps the low 16 bits of a coordinate, so 70000 comes out as 70000 - 65536 = 4464. A
// curve whose second control point equals its end point uses the shorter y operator, other curves
// use c.
TEST(PdfPageOperators, PathsAndPainting) {
  CheckOperators({
      {"line and stroke",
       [](CPdfPageLevel& p) {
         p.MoveTo(10, 20);
         p.LineTo(30, 40);
         p.Stroke();
       },
       "10 20 m 30 40 l S\n"},
      {"coordinates cut to 16 bits", [](CPdfPageLevel& p) { p.MoveTo(70000, -1); }, "4464 -1 m "},
      {"polyline",
       [](CPdfPageLevel& p) {
         // PolyLineTo writes no m of its own; the lines continue from the current point, which the
         // caller has to set beforehand in a real path.
         const PdfPoint points[] = {{1, 2}, {3, 4}};
         p.PolyLineTo(points, 2);
         p.ClosePath();
       },
       "1 2 l 3 4 l h\n"},
      {"curve with y", [](CPdfPageLevel& p) { p.CurveTo({1, 2}, {5, 6}, {5, 6}); }, "1 2 5 6 y\n"},
      {"curve with c", [](CPdfPageLevel& p) { p.CurveTo({1, 2}, {3, 4}, {5, 6}); }, "1 2 3 4 5 6 c\n"},
      {"flat and thin rectangles",
       [](CPdfPageLevel& p) {
         // An empty side is widened to 1 so that the rectangle still paints: the first has no
         // height, the second no width. Coordinates beyond 16 bits are limited here, not wrapped
         // as in MoveTo. In the third, 40000 and 40010 both become 32767, and the resulting height
         // of 0 is left as it is.
         const RECTL rects[] = {{10, 20, 30, 20}, {10, 20, 10, 40}, {0, 40000, 5, 40010}};
         p.Rectangles(rects, 3);
       },
       "10 20 20 1 re 10 20 1 20 re 0 32767 5 0 re "},
      {"fill rules",
       [](CPdfPageLevel& p) {
         // Mode 1 is the nonzero rule and mode 2 the even-odd one. The other values, 3 and 0,
         // write nothing, so six calls leave four operators. The b forms also close the path
         // before painting.
         p.Fill(1);
         p.Fill(2);
         p.Fill(3);
         p.FillStroke(1);
         p.FillStroke(2);
         p.FillStroke(0);
       },
       "f\nf*\nb\nb*\n"},
      {"clips",
       [](CPdfPageLevel& p) {
         // The clip flag is kept per level like the colours, since Q takes the clip away in the
         // reader as well. True selects the nonzero rule W and false the even-odd W*; the n ends
         // the path without painting it.
         p.SaveState();
         p.Rectangle(0, 0, 5, 5);
         p.ClipPath(true);
         EXPECT_TRUE(p.IsClipActive());
         p.RestoreState();
         EXPECT_FALSE(p.IsClipActive());
         p.ClipPath(false);
       },
       "q\n0 0 5 5 re W n\nQ\nW* n\n"},
  });
}

// --- Text ---------------------------------------------------------------------------------

TEST(PdfPageText, RunsShareTextObjectAndFontUntilOtherDrawing) {
  // Consecutive runs stay in one text object and name the font once. The matrix is repeated for
  // the second run although it is equal, because showing text has moved the text position since.
  PageWriter w;
  w.StartPage();
  TestFont font;
  const float tm[6] = {12, 0, 0, -12, 100, 200};
  // Returns what BeginText reports: 0 when it had to open a text object, 1 when one was still
  // open.
  auto run = [&](const char16_t* text) {
    w.printer.OpenPageContent(true);
    const int wasOpen = w.printer.BeginText();
    EXPECT_NE(nullptr, w.printer.SelectFont(&font));
    w.printer.SetTextMatrix(tm);
    w.printer.ShowText(reinterpret_cast<const WCHAR*>(text), static_cast<uint32_t>(std::char_traits<char16_t>::length(text)));
    return wasOpen;
  };
  EXPECT_EQ(0, run(u"Hello"));
  EXPECT_EQ(1, run(u"(x)\\"));
  // Opening content for drawing ends the text object with ET, as path operators are not allowed
  // inside one. The next run therefore begins with a new BT and names its font again.
  w.printer.OpenPageContent(false);
  w.printer.Rectangle(0, 0, 1, 1);
  w.printer.Fill(1);
  EXPECT_EQ(0, run(u"Again"));
  EXPECT_EQ(
      "BT\n/TT1 1 Tf\r\n12 0 0 -12 100 200 Tm\n(Hello)Tj\n"
      "12 0 0 -12 100 200 Tm\n(\\(x\\)\\\\)Tj\n"
      "ET\n0 0 1 1 re f\n"
      "BT\n/TT1 1 Tf\r\n12 0 0 -12 100 200 Tm\n(Again)Tj\n",
      w.Drawn());
  w.printer.ClosePageContent();
  const std::string file = w.Finish();
  EXPECT_NE(std::string::npos, file.find("/Font<</TT1 "));
  EXPECT_TRUE(ReadersAccept("text-runs.pdf", file));
}

// Td moves relative to the previous glyph and in text space, so pixel distances are divided by the
// matrix scale: (110 - 100) / 12 = 0.833, (125 - 110) / 12 = 1.25 and (205 - 200) / -12 = -0.416,
// again with digits cut. The codes of this composite font are four hex digits each.
TEST(PdfPageText, GlyphRunWritesTdBeforeEveryGlyphButTheFirst) {
  PageWriter w;
  w.StartPage();
  TestFont font(u"DejaVu Sans", u"Book", 12, kFontInfoTrueType);
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  w.printer.SelectFont(&font);
  const float tm[6] = {12, 0, 0, -12, 100, 200};
  w.printer.SetTextMatrix(tm);
  const uint16_t codes[] = {0x41, 0x42, 0x1234};
  const PdfPoint positions[] = {{100, 200}, {110, 200}, {125, 205}};
  w.printer.ShowGlyphs(codes, positions, 3);
  EXPECT_EQ("BT\n/TT1 1 Tf\r\n12 0 0 -12 100 200 Tm\n<0041>Tj\n0.833 0 Td <0042>Tj\n1.25 -0.416 Td <1234>Tj\n",
            w.Drawn());
}

TEST(PdfPageText, LongTextIsWrittenWhole) {
  PageWriter w;
  w.StartPage();
  TestFont font;
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  w.printer.SelectFont(&font);
  std::u16string text(700, u'a');
  // The tail shows that the end of the long string is still encoded: the accented letter becomes
  // the single byte 0xE9 and the parenthesis gets its backslash.
  text += u"\u00e9)";
  w.printer.ShowText(reinterpret_cast<const WCHAR*>(text.data()), static_cast<uint32_t>(text.size()));
  EXPECT_EQ("BT\n/TT1 1 Tf\r\n(" + std::string(700, 'a') + "\xe9\\))Tj\n", w.Drawn());
}

// An outline font is one font whatever its size or angle (a rotation changes the realisation's
// size, as a larger size does): both are the text matrix. A font downloaded as bitmaps is
// made for its size.
TEST(PdfPageText, FontsAreOnePerDistinctProgramWhateverTheSize) {
  PageWriter w;
  w.StartPage();
  TestFont arial, arialAgain, bigger(u"DejaVu Sans", u"Book", 14), bold(u"DejaVu Sans", u"Bold"),
      composite(u"DejaVu Sans", u"Book", 12, kFontInfoTrueType), bitmaps(u"DejaVu Sans", u"Book", 12, kFontInfoBitmapDownload),
      biggerBitmaps(u"DejaVu Sans", u"Book", 14, kFontInfoBitmapDownload);
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  // The order is traced by the names: arial opens TT1, arialAgain and bigger are the same font and
  // write nothing, bold is TT2, composite TT3, and the two bitmap sizes TT4 and TT5. Selecting
  // bigger at the end returns to TT1, whose style is the "Book" checked below.
  for (TestFont* f : {&arial, &arialAgain, &bigger, &bold, &composite, &bitmaps, &biggerBitmaps, &bigger})
    w.printer.SelectFont(f);
  EXPECT_EQ("BT\n/TT1 1 Tf\r\n/TT2 1 Tf\r\n/TT3 1 Tf\r\n/TT4 1 Tf\r\n/TT5 1 Tf\r\n/TT1 1 Tf\r\n", w.Drawn());
  EXPECT_EQ(5, w.printer.GetFontCount());
  EXPECT_STREQ("Book", w.printer.GetFontStyleName());
}

TEST(PdfPageText, UsedCodesAreMarkedInTheCacheEntry) {
  PageWriter w;
  w.StartPage();
  TestFont font;
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  w.printer.SelectFont(&font);
  const WCHAR codes[] = {0x41, 0x4E00};
  w.printer.AddGlyphs(codes, 2);
  // A negative count must add nothing; 0x42, which was never passed, stays unmarked.
  w.printer.AddGlyphs(codes, -1);
  const CFontCacheEntry* entry = w.printer.GetSelectedFont();
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(1, entry->IsGlyphDownloaded(0x41));
  EXPECT_EQ(1, entry->IsGlyphDownloaded(0x4E00));
  EXPECT_EQ(0, entry->IsGlyphDownloaded(0x42));
}

// The cache evicts its least recently used font beyond 256; the PDF fonts keep their entries
// to the end of the document, so none may go.
TEST(PdfPageText, ManyFontsKeepTheirCacheEntries) {
  PageWriter w;
  w.StartPage();
  // The fonts are kept alive for the whole test, so that reselecting the first one works on the
  // same object.
  std::vector<std::unique_ptr<TestFont>> fonts;
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  for (int i = 0; i < 260; ++i) {
    // The number in the style name makes each font a different one; equal names would share a
    // single PDF font and never fill the cache.
    std::u16string style = u"Style ";
    for (char c : std::to_string(i)) style += static_cast<char16_t>(c);
    fonts.push_back(std::make_unique<TestFont>(u"DejaVu Sans", style.c_str()));
    w.printer.SelectFont(fonts.back().get());
  }
  EXPECT_EQ(260, w.printer.GetFontCount());
  // Going back to the first font has to find its old entry. Had it been evicted, the font would
  // appear under a new name instead of /TT1 directly behind /TT260.
  w.printer.SelectFont(fonts.front().get());
  ASSERT_NE(nullptr, w.printer.GetSelectedFont());
  EXPECT_EQ(0u, w.printer.GetSelectedFont()->GetDownloadId());
  EXPECT_NE(std::string::npos, w.Drawn().find("/TT260 1 Tf\r\n/TT1 1 Tf\r\n"));
}

// A device font has no program the file could carry: a standard font of the reader stands in
// for it (Courier for a fixed-pitch face), named without embedding, and its text is shown
// one code at a time at the device font's positions.
TEST(PdfPageText, DeviceFontTextIsShownInAStandardFontStandingInForIt) {
  PageWriter w;
  w.StartPage();
  TestFont device(u"", u"", 12, kFontInfoDevice), arial;
  device.info.deviceFace = 3;
  device.info.pitchAndFamily = FIXED_PITCH | FF_MODERN;
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  EXPECT_NE(nullptr, w.printer.SelectFont(&arial));
  EXPECT_NE(nullptr, w.printer.SelectFont(&device));
  EXPECT_TRUE(w.printer.GetSelectedFont()->IsDeviceFont());
  const WCHAR text[] = {'a', 0x20AC};  // the euro sign is 0x80 in WinAnsiEncoding
  const PdfPoint at[] = {{0, 0}, {10, 0}};
  // With a scale of 10 the step of 10 pixels between the two positions becomes the "1 0 Td"
  // expected below.
  const float matrix[6] = {10, 0, 0, -10, 0, 0};
  w.printer.SetTextMatrix(matrix);
  w.printer.AddGlyphs(text, 2);
  w.printer.ShowSimpleGlyphs(text, at, 2);
  const std::string drawn = w.Drawn();
  EXPECT_NE(std::string::npos, drawn.find("/TT2 1 Tf\r\n")) << drawn;
  EXPECT_NE(std::string::npos, drawn.find("<61>Tj\n1 0 Td <80>Tj\n")) << drawn;
  w.printer.ClosePageContent();
  const std::string file = w.Finish();
  EXPECT_NE(std::string::npos, file.find("/BaseFont/Courier/Encoding/WinAnsiEncoding")) << "named, not embedded";
  EXPECT_TRUE(ReadersAccept("device-font.pdf", file));
}

TEST(PdfPageText, FontHashFollowsItsBitRules) {
  // Size enters the hash for device and bitmap fonts, where 10 gives 6000 and 2 gives 1200. A
  // device font goes by its face number and its names have no effect.
  PageDocument document;  // the slots only; no document is started
  CPdfPageLevel& p = document.page;
  TestFont device(u"Ignored", u"Ignored", 10, kFontInfoDevice);
  device.info.deviceFace = 3;
  EXPECT_EQ((3u ^ 6000u) ^ 286327841u, p.HashFont(&device));
  TestFont ab(u"ab", u"x", 1, 0x10);  // names of two units take no part
  EXPECT_EQ(1u ^ (2u * 1365 + 286327841u), p.HashFont(&ab));
  TestFont bitmap(u"abcd", u"xyz", 2, 0x20000 | 0x200);
  // Name units are taken in pairs, the first in the low half. "abcd" gives two pairs that are
  // combined by exclusive or; of "xyz" only the pair "xy" counts, shifted left by 8, and the odd
  // last unit is left out.
  const uint32_t a = ((u'a' | u'b' << 16) ^ (u'c' | u'd' << 16)) ^ ((u'x' | u'y' << 16) << 8);
  EXPECT_EQ((a ^ 1200u) ^ ((4u + 64) * 1365 + 286327841u), p.HashFont(&bitmap));
}

// Text through the font objects and the page writer together: single-byte text in the
// simple form, glyph-index text in an embedded subset, both extracted again.
TEST(PdfPageText, TextOfBothFormsExtracts) {
  PageWriter w(CApiPdfDocumentWriter::kCompress);
  TestFont simple, glyphs(u"DejaVu Sans", u"Book", 24, kFontInfoTrueType | kFontInfoGlyphIndexText);
  // A scale of 200 pixels at 600 dpi is 200 * 0.12 = 24 points.
  const float tm[6] = {200, 0, 0, -200, 600, 1200};
  w.StartPage();
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  w.printer.SelectFont(&simple);
  const std::u16string hello = u"Hello (simple) text";
  const auto* units = reinterpret_cast<const WCHAR*>(hello.data());
  w.printer.AddGlyphs(units, static_cast<int32_t>(hello.size()));
  w.printer.SetTextMatrix(tm);
  w.printer.ShowText(units, static_cast<uint32_t>(hello.size()));
  w.printer.ClosePageContent();
  w.printer.EndPage();

  w.StartPage();
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  w.printer.SelectFont(&glyphs);
  const std::u16string word = u"Glyphs";
  std::vector<uint16_t> ids;
  std::vector<WCHAR> codes;
  std::vector<PdfPoint> at;
  for (size_t i = 0; i < word.size(); ++i) {
    // The text is given as glyph numbers, so they are looked up in the font itself. Extraction can
    // then return letters only through the ToUnicode map of the embedded font.
    ids.push_back(pdftest::GlyphOf(u"DejaVu Sans", false, word[i]));
    codes.push_back(ids.back());
    at.push_back({600 + static_cast<int32_t>(i) * 150, 1200});
  }
  // Glyph 0 stands for a missing character; stopping here separates a font problem on the machine
  // from an error in the writer.
  ASSERT_NE(0, ids[0]);
  // The glyphs have to be registered as used before the document is finished, because the embedded
  // subset is built from these marks.
  w.printer.AddGlyphs(codes.data(), static_cast<int32_t>(codes.size()));
  w.printer.SetTextMatrix(tm);
  w.printer.ShowGlyphs(ids.data(), at.data(), static_cast<uint32_t>(ids.size()));
  w.printer.ClosePageContent();
  w.printer.EndPage();

  const std::string path = pdftest::SaveTemp("text-forms.pdf", w.Finish());
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  std::string text = pdftest::Run("pdftotext -enc UTF-8 '" + path + "' -").out;
  EXPECT_NE(std::string::npos, text.find("Hello (simple) text")) << text;
  std::erase(text, ' ');  // the glyphs stand wider apart than their advances
  EXPECT_NE(std::string::npos, text.find("Glyphs")) << text;
  // The simple font is not embedded; the composite one is an embedded subset with ToUnicode.
  const std::string fonts = pdftest::Run("pdffonts '" + path + "'").out;
  // The three words are the columns for embedded, subset and ToUnicode. The spaces are part of the
  // match, so it depends on the column widths pdffonts prints.
  EXPECT_NE(std::string::npos, fonts.find("WinAnsi          no  no  no")) << fonts;
  EXPECT_NE(std::string::npos, fonts.find("Identity-H       yes yes yes")) << fonts;
}

// --- Images, patterns, ExtGStates -----------------------------------------------------------

// A bitmap drawn on many pages is written once, with the first page that draws it, and named by
// every page; the same pixels in another form (decode values, an OR colour) are another image.
TEST(PdfPageImages, SameBitmapIsOneImagePerDocumentInEachForm) {
  PageWriter w;
  // A second object with equal pixels shows that an image is recognised by its content and not by
  // its address.
  TestBitmap bitmap(4, 4, 24, 0x40), samePixels(4, 4, 24, 0x40);
  ImageOptions tinted;
  tinted.color = RGB(0, 0, 0x80);
  for (int page = 0; page < 3; ++page) {
    w.StartPage();
    CImage* first = w.printer.DrawImage(page == 1 ? &samePixels : &bitmap, nullptr, nullptr);
    CImage* second = w.printer.DrawImage(&bitmap, nullptr, nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ("q\n/Im1 Do\nQ\nq\n/Im1 Do\nQ\n", w.Drawn());
    // The tint makes a second form of the same pixels, which is why the file holds two images for
    // seven draws.
    if (page == 2) w.printer.DrawImage(&bitmap, nullptr, &tinted);
    w.printer.ClosePageContent();
    w.printer.EndPage();
  }
  const std::string file = w.Finish();
  EXPECT_EQ(2u, Count(file, "/Subtype/Image"));
  EXPECT_TRUE(ReadersAccept("same-bitmap.pdf", file));
  // Every page names the one object of the untinted image.
  std::set<std::string> named;
  const std::regex reference("/Im1 ([0-9]+) 0 R");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), reference); it != std::sregex_iterator(); ++it)
    named.insert((*it)[1].str());
  // One number in the set means that the pages share one object, and the count of three that each
  // page still lists it in its own resources.
  EXPECT_EQ(1u, named.size());
  EXPECT_EQ(3u, Count(file, "/Im1 " + *named.begin() + " 0 R"));
}

// What a page needed is freed when the page is written: a long document holds only its
// current page.
TEST(PdfPageImages, AnEndedPageKeepsNoContentOrResources) {
  PageWriter w;
  w.StartPage();
  TestBitmap bitmap(4, 4, 24, 0x40);
  w.printer.DrawImage(&bitmap, nullptr, nullptr);
  // The pointer is taken while the page is open and used after EndPage: the page object lives on,
  // and only its content and resources are released.
  CPage* page = w.printer.GetCurrentPage();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->GetContent());
  w.printer.ClosePageContent();
  w.printer.EndPage();
  EXPECT_EQ(nullptr, page->GetContent());
  // Starting from 1 proves that the 0 checked below was stored by the call.
  uint32_t count = 1;
  EXPECT_EQ(nullptr, page->GetResourceEntries(kPdfResourceXObject, &count));
  EXPECT_EQ(0u, count);
  EXPECT_TRUE(ReadersAccept("ended-page.pdf", w.Finish()));
}

// Bitmaps that leave the image size 0 are told apart by their pixels.
TEST(PdfPageImages, BitmapsWithoutImageSizeDifferByPixels) {
  // With the size field at 0 there is no length to compare, so identity has to come from the
  // pixels and the options. The seven images at the end are dark, light, tinted dark, the decoded
  // and the stencil form of the bilevel one, and two altered states of the changing bitmap.
  PageWriter w;
  w.StartPage();
  TestBitmap dark(4, 4, 24, 0x10), light(4, 4, 24, 0xE0);
  EXPECT_NE(w.printer.DrawImage(&dark, nullptr, nullptr), w.printer.DrawImage(&light, nullptr, nullptr));
  ImageOptions options;
  options.color = 0x0000FF;
  EXPECT_NE(w.printer.DrawImage(&dark, nullptr, nullptr), w.printer.DrawImage(&dark, nullptr, &options));
  // Option bits of equal count are other forms all the same: decoded is not a stencil.
  TestBitmap bilevel(8, 8, 1, 0x5A);
  ImageOptions decoded, stencil;
  decoded.flags = kImageOptionDecode;
  decoded.decode[0] = 1;
  stencil.flags = kImageOptionImageMask;
  EXPECT_NE(w.printer.DrawImage(&bilevel, nullptr, &decoded), w.printer.DrawImage(&bilevel, nullptr, &stencil));
  // The same bitmap object with other pixels is another image, on this page and the next.
  TestBitmap changing(4, 4, 24, 0x10);
  // These pixels equal those of dark, so this draw reuses that image and adds none to the count.
  CImage* before = w.printer.DrawImage(&changing, nullptr, nullptr);
  changing.bits[5] = 0x11;
  CImage* after = w.printer.DrawImage(&changing, nullptr, nullptr);
  EXPECT_NE(before, after);
  w.printer.ClosePageContent();
  w.printer.EndPage();
  w.StartPage();
  // One byte is changed after the page break, so a match by bitmap address alone would reuse an
  // outdated image.
  changing.bits[6] = 0x12;
  EXPECT_TRUE(w.printer.DrawImage(&changing, nullptr, nullptr) != nullptr);
  w.printer.ClosePageContent();
  w.printer.EndPage();
  EXPECT_EQ(7u, Count(w.Finish(), "/Subtype/Image"));
}

// An image flagged to be kept is stored but not shown, so no text is written, yet it uses up the
// name Im1. The next image with the explicit mask flag refers to it by object number, which is why
// the mask has to be drawn first.
TEST(PdfPageImages, MaskIsKeptForTheNextImages) {
  PageWriter w;
  w.StartPage();
  TestBitmap mask(8, 8, 1, 0xAA), picture(8, 8, 24, 0x80);
  ImageOptions keep;
  keep.flags = kImageOptionKeepAsMask | kImageOptionImageMask;
  CImage* maskImage = w.printer.DrawImage(&mask, nullptr, &keep);
  ASSERT_NE(nullptr, maskImage);
  EXPECT_EQ("", w.Drawn());
  ImageOptions masked;
  masked.flags = kImageOptionExplicitMask;
  const float m[6] = {0.5f, 0, 0, 0.5f, 10, 20};
  CImage* image = w.printer.DrawImage(&picture, m, &masked);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(maskImage->GetObjectNumber(), image->GetMaskNumber());
  EXPECT_EQ("q\n0.5 0 0 0.5 10 20 cm\n/Im2 Do\nQ\n", w.Drawn());
  w.printer.ClosePageContent();
  EXPECT_TRUE(ReadersAccept("mask.pdf", w.Finish()));
}

// For a placed image the caller has already written q, along with whatever placement it wants.
// DrawImage then adds no q of its own but does write the closing Q, so the caller must not restore
// that level again.
TEST(PdfPageImages, PlacedImageClosesTheCallersLevel) {
  PageWriter w;
  w.StartPage();
  TestBitmap bitmap(2, 2, 24, 0x80);
  w.printer.SaveState();
  ImageOptions placed;
  placed.flags = kImageOptionPlaced;
  w.printer.DrawImage(&bitmap, nullptr, &placed);
  // Three bits per pixel is no valid bitmap depth. Such a header must give null and leave the
  // content as it was.
  const BITMAPINFOHEADER bad = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 3, BI_RGB, 0, 0, 0, 0, 0};
  const uint8_t bits[8] = {};
  EXPECT_EQ(nullptr, w.printer.DrawBitmap(&bad, bits, nullptr, nullptr, nullptr));
  EXPECT_EQ("q\n/Im1 Do\nQ\n", w.Drawn());
}

// Names are counted per kind of resource, so the image before them does not take GS1 away. The
// third request equals the first and names it again, leaving two objects for three uses.
TEST(PdfPageImages, ExtGStatesAreNamedPerPage) {
  PageWriter w;
  w.StartPage();
  TestBitmap bitmap(2, 2, 24, 0x80);
  w.printer.DrawImage(&bitmap, nullptr, nullptr);
  w.printer.UseExtGState({500, 1000});
  w.printer.UseExtGState({250, 250});
  w.printer.UseExtGState({500, 1000});
  EXPECT_EQ("q\n/Im1 Do\nQ\n/GS1 gs\n/GS2 gs\n/GS1 gs\n", w.Drawn());
  w.printer.ClosePageContent();
  const std::string file = w.Finish();
  EXPECT_EQ(2u, Count(file, "/Type/ExtGState"));
  EXPECT_TRUE(ReadersAccept("extgstates.pdf", file));
}

// Selecting a pattern replaces the current fill colour, so the remembered red no longer holds and
// the same SetFillColor has to be written again afterwards. A brush without bits gives null and
// writes nothing, so the colour in force stays valid.
TEST(PdfPageImages, PatternBecomesTheFillColour) {
  PageWriter w;
  w.StartPage();
  const uint8_t rows[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
  const RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 255, 255, 0}};
  PatternBrush brush(BS_DIBPATTERNPT, RGB(255, 0, 0), rows, colors);
  w.printer.SetFillColor(RGB(255, 0, 0));
  ASSERT_NE(nullptr, w.printer.UsePattern(&brush, true, true));
  w.printer.Rectangle(0, 0, 100, 100);
  w.printer.Fill(1);
  w.printer.SetFillColor(RGB(255, 0, 0));
  PatternBrush empty(BS_DIBPATTERNPT, 0, nullptr, nullptr);
  EXPECT_EQ(nullptr, w.printer.UsePattern(&empty, true, true));
  EXPECT_EQ("1 0 0 rg\n/Pattern cs\n/P1 scn\n0 0 100 100 re f\n1 0 0 rg\n", w.Drawn());
  w.printer.ClosePageContent();
  const std::string file = w.Finish();
  EXPECT_EQ(1u, Count(file, "/PatternType 1"));
  EXPECT_TRUE(ReadersAccept("pattern.pdf", file));
}

// One tile is one pattern in the document: used again on its page or on later pages, the
// pattern written first is named, and its tile image is written once; another tile (other
// rows or another colour) is a pattern of its own. The object numbers stay dense.
TEST(PdfPageImages, SameTileIsOnePatternPerDocument) {
  PageWriter w;
  const uint8_t rows[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
  const uint8_t otherRows[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
  const RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 255, 255, 0}};
  for (int page = 0; page < 3; ++page) {
    w.StartPage();
    // The brushes are built anew on each page, and twice within it, so a match can rest only on
    // rows and colours.
    PatternBrush brush(BS_DIBPATTERNPT, RGB(255, 0, 0), rows, colors), again(BS_DIBPATTERNPT, RGB(255, 0, 0), rows, colors);
    CPattern* first = w.printer.UsePattern(&brush, true, true);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, w.printer.UsePattern(&again, true, true));
    if (page == 2) {
      PatternBrush other(BS_DIBPATTERNPT, RGB(255, 0, 0), otherRows, colors);
      EXPECT_NE(first, w.printer.UsePattern(&other, true, true));
    }
    w.printer.Rectangle(0, 0, 100, 100);
    w.printer.Fill(1);
    w.printer.ClosePageContent();
    w.printer.EndPage();
  }
  const std::string file = w.Finish();
  EXPECT_EQ(2u, Count(file, "/PatternType 1"));
  // Each of the two patterns brings one tile image; a higher count would mean that a tile was
  // stored again although its pattern was shared.
  EXPECT_EQ(2u, Count(file, "/Subtype/Image"));
  EXPECT_TRUE(ReadersAccept("shared-pattern.pdf", file));
  const std::string check = pdftest::Run("qpdf --check '" + pdftest::SaveTemp("shared-pattern.pdf", file) + "'").out;
  EXPECT_EQ(std::string::npos, check.find("WARNING")) << check;
}

// One state is one object in the document: a later page's request for an equal state, shared
// or of its own, names the object the first page wrote. A page that hides its own state gets
// an object of its own for it, and the earlier page's state stays as it was written.
TEST(PdfPageImages, SameStateIsOneObjectPerDocumentAndAHiddenOneIsItsOwn) {
  // Pages 1, 2 and 4 share the blend state that page 1 writes, and page 3 gets its own because it
  // hides it. Together with the half-opaque state used by all four, that makes three objects.
  PageWriter w;
  for (int page = 0; page < 4; ++page) {
    w.StartPage();
    CExtGState* xorState = w.printer.UseOwnExtGState({1000, 1000, "Difference"});
    ASSERT_NE(nullptr, xorState);
    w.printer.UseExtGState({500, 500});
    // Hiding comes after the state was named in the content, so the text stays the same on all
    // pages and only the object behind GS1 differs.
    if (page == 2) w.printer.HideExtGState(xorState);
    EXPECT_EQ("/GS1 gs\n/GS2 gs\n", w.Drawn());
    w.printer.ClosePageContent();
    w.printer.EndPage();
  }
  const std::string file = w.Finish();
  EXPECT_TRUE(ReadersAccept("shared-states.pdf", file));
  const std::string check = pdftest::Run("qpdf --check '" + pdftest::SaveTemp("shared-states.pdf", file) + "'").out;
  EXPECT_EQ(std::string::npos, check.find("WARNING")) << check;
  EXPECT_EQ(3u, Count(file, "/Type/ExtGState"));
  // Hiding sets both alphas to 0.00. Finding this once shows that the shared state was not changed
  // along with the hidden one.
  EXPECT_EQ(1u, Count(file, "/CA 0.00/ca 0.00/BM/Difference"));
  // The objects each page names, page by page.
  std::vector<std::string> xorNames, alphaNames;
  // Both names are matched in one expression, which relies on the resource dictionary listing them
  // side by side. Each page gives one match, so the position in the vectors is the page index.
  const std::regex names("/GS1 ([0-9]+) 0 R/GS2 ([0-9]+) 0 R");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), names); it != std::sregex_iterator(); ++it) {
    xorNames.push_back((*it)[1].str());
    alphaNames.push_back((*it)[2].str());
  }
  ASSERT_EQ(4u, xorNames.size()) << file;
  EXPECT_EQ(xorNames[0], xorNames[1]);
  EXPECT_NE(xorNames[0], xorNames[2]) << "the hidden state is an object of its own";
  EXPECT_EQ(xorNames[0], xorNames[3]);
  EXPECT_EQ(std::set<std::string>(alphaNames.begin(), alphaNames.end()).size(), 1u);
  const std::regex hidden(xorNames[2] + " 0 obj\\r?\\n?<</CA 0.00/ca 0.00/BM/Difference");
  EXPECT_TRUE(std::regex_search(file, hidden)) << file.substr(0, 4000);
}

// --- Pages ----------------------------------------------------------------------------------

TEST(PdfPageTree, EleventhPageStartsASecondLeaf) {
  for (int pages : {10, 11}) {
    PageWriter w;
    for (int i = 0; i < pages; ++i) {
      w.StartPage();
      w.printer.Rectangle(100, 100, 50 + i, 50);
      w.printer.Fill(1);
      w.printer.ClosePageContent();
      w.printer.EndPage();
    }
    const std::string file = w.Finish();
    EXPECT_EQ(pages == 10 ? 1u : 3u, Count(file, "/Type/Pages")) << pages;
    const std::string path = pdftest::SaveTemp("pages" + std::to_string(pages) + ".pdf", file);
    EXPECT_TRUE(pdftest::QpdfCheckClean(path));
    EXPECT_EQ(pages, pdftest::PdfinfoPages(path));
  }
}

TEST(PdfPageTree, PageSizeFollowsOrientation) {
  PageWriter w;
  w.StartPage();
  EXPECT_EQ(1, w.data.lastOrientation);
  // Orientation 2 is landscape and swaps the page to 842 by 595. The page started before is still
  // open here and is ended by this StartPage.
  w.job.sheetFlags = 2u << kSheetOrientationShift;
  w.StartPage();
  EXPECT_EQ(2, w.data.lastOrientation);
  // The long-paper flag takes the DEVMODE orientation and gives the job's back.
  WriteField(&w.data.settings, SETTINGS_FIELD(LongPaperFlag), uint8_t{1});
  // The sheet asks for portrait again, so the 2 that follows can only mean that the sheet flags
  // were overruled.
  w.job.sheetFlags = 1u << kSheetOrientationShift;
  w.StartPage();
  EXPECT_EQ(2, w.data.lastOrientation);
  EXPECT_EQ(2, w.job.taken);
  EXPECT_EQ((std::vector<int>{2, 2}), w.job.given);
  const std::string file = w.Finish();
  // The first page's size is the document's; the landscape pages carry their own.
  EXPECT_EQ(2u, Count(file, "/MediaBox[0 0 842 595]"));
  // The portrait size stands once, at document level, and the first page inherits it without a
  // MediaBox of its own.
  EXPECT_EQ(1u, Count(file, "/MediaBox[0 0 595 842]"));
  EXPECT_TRUE(ReadersAccept("orientation.pdf", file));
}

TEST(PdfPageTree, UnendedPagesAreEndedWhole) {
  PageWriter w;
  w.StartPage();
  w.printer.SaveState();
  w.printer.Rectangle(10, 10, 100, 100);
  w.printer.Fill(1);
  // Starting a page ends the open one first, including its saved level; without the added Q that
  // stream would be unbalanced.
  w.StartPage();  // without ClosePageContent and EndPage
  w.printer.OpenPageContent(true);
  w.printer.BeginText();
  TestFont font;
  w.printer.SelectFont(&font);
  // Ending a page with an open text object has to write ET before the stream is closed.
  w.printer.EndPage();  // without ClosePageContent
  const std::string file = w.Finish();
  EXPECT_NE(std::string::npos, file.find("re f\nQ\n"));
  EXPECT_NE(std::string::npos, file.find("Tf\r\nET\n"));
  EXPECT_TRUE(ReadersAccept("unended.pdf", file));
}

// A page counts as colour when something on it has unequal components: the red fill and the last
// bitmap do, while grey, black and the grey bitmap do not. Without reporting the flags are all 0,
// but the number of pages is still 5.
TEST(PdfPageColor, ColourPagesAreCounted) {
  for (bool report : {true, false}) {
    PageWriter w(CApiPdfDocumentWriter::kColorCounting, 600, report);
    const COLORREF fills[] = {RGB(255, 0, 0), 0x808080, 0};
    for (COLORREF fill : fills) {
      w.StartPage();
      w.printer.SetFillColor(fill);
      w.printer.EndPage();
    }
    TestBitmap colour(2, 2, 24, 0), grey(2, 2, 24, 0x80);
    // Pixels are stored blue, green, red, so byte 2 is the red of the first pixel; a single
    // coloured pixel is enough.
    colour.bits[2] = 0xFF;
    w.StartPage();
    w.printer.DrawImage(&grey, nullptr, nullptr);
    w.StartPage();
    w.printer.DrawImage(&colour, nullptr, nullptr);
    w.printer.EndPage();
    // The filler 9 reveals what the call writes: five entries are overwritten, one per page, and
    // the sixth must stay 9.
    int pages[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(5, w.document.GetColorPages(nullptr));
    EXPECT_EQ(5, w.document.GetColorPages(pages));
    const std::vector<int> expected = report ? std::vector<int>{1, 0, 0, 0, 1} : std::vector<int>{0, 0, 0, 0, 0};
    EXPECT_EQ(expected, std::vector<int>(pages, pages + 5)) << report;
    EXPECT_EQ(9, pages[5]);
  }
}

// --- Whole documents ------------------------------------------------------------------------

TEST(PdfPageDocument, DrawingOfEveryKindReadsBack) {
  for (uint32_t flags : {0u, CApiPdfDocumentWriter::kCompress | CApiPdfDocumentWriter::kGrayOutput}) {
    PageWriter w(flags);
    TestFont font;
    TestBitmap bitmap(16, 16, 24, 0x30);
    const uint8_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const RGBQUAD colors[2] = {{0, 128, 0, 0}, {255, 255, 255, 0}};
    PatternBrush brush(BS_DIBPATTERNPT, RGB(0, 128, 0), rows, colors);
    // The second page repeats the same drawing, so it also exercises fonts, images and patterns
    // that the first page has already made.
    for (int page = 0; page < 2; ++page) {
      w.StartPage();
      w.printer.SetStrokeColor(RGB(0, 0, 255));
      w.printer.SetLineWidth(5);
      w.printer.SetDash("[75 50]", 0);
      w.printer.MoveTo(300, 300);
      w.printer.CurveTo({600, 300}, {600, 900}, {900, 900});
      w.printer.Stroke();
      // The clip has to be undone for the image and text that follow, so it is set inside its own
      // level. The pattern fill of 3000 by 3000 pixels shows only in the clipped part, x 200 to
      // 2000 and y 1000 to 2000.
      w.printer.SaveState();
      const RECTL clip = {200, 1000, 2000, 2000};
      w.printer.Rectangles(&clip, 1);
      w.printer.ClipPath(true);
      w.printer.UsePattern(&brush, true, true);
      w.printer.Rectangle(0, 0, 3000, 3000);
      w.printer.Fill(1);
      w.printer.RestoreState();
      // This comes after the restore, so the half-opaque state stays in force for the image and
      // the text to the end of the page.
      w.printer.UseExtGState({500, 500});
      const float m[6] = {500, 0, 0, 500, 1000, 2500};
      w.printer.DrawImage(&bitmap, m, nullptr);
      w.printer.OpenPageContent(true);
      w.printer.BeginText();
      w.printer.SelectFont(&font);
      const WCHAR text[] = {'P', 'a', 'g', 'e'};
      w.printer.AddGlyphs(text, 4);
      const float tm[6] = {100, 0, 0, -100, 300, 3500};
      w.printer.SetTextMatrix(tm);
      w.printer.SetFillColor(RGB(200, 0, 0));
      w.printer.ShowText(text, 4);
      w.printer.ClosePageContent();
      w.printer.EndPage();
    }
    const std::string file = w.Finish();
    // The flags are part of the file name, so the second run does not overwrite the file of the
    // first.
    EXPECT_TRUE(ReadersAccept("every-kind-" + std::to_string(flags) + ".pdf", file)) << flags;
    if (flags & CApiPdfDocumentWriter::kCompress) {
      EXPECT_NE(std::string::npos, file.find("/FlateDecode"));
    }
  }
}

}  // namespace
}  // namespace pdfpagetest
