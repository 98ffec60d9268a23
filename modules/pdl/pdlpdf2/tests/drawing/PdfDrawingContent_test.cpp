// The drawing operations through the real page writer: the content text their sequences
// become, and whole documents read back by qpdf and Ghostscript.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PageDoubles.h"
#include "PdfFont.h"
#include "PdfTools.h"
#include "PdlPdf.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "job/ObjRegion.h"
#include "umcore/ChainOpRecords.h"
#include "win/winddi.h"

namespace {

using pdfpagetest::PageWriter;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The file's objects written out plainly by qpdf (QDF form, dictionary keys in order), each
// run of blanks and line ends made one blank.
std::string Uncompressed(const std::string& path) {
  const pdftest::ToolResult r = pdftest::Run("qpdf --qdf --object-streams=disable '" + path + "' -");
  std::string flat;
  for (char c : r.out) {
    if (c != '\n' && c != '\r' && c != ' ')
      flat += c;
    else if (!flat.empty() && flat.back() != ' ')
      flat += ' ';
  }
  return flat;
}

std::unique_ptr<CObjPath> Polygon(std::vector<std::pair<int32_t, int32_t>> points) {
  std::vector<int32_t> data{static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast),
                            static_cast<int32_t>(points.size())};
  for (auto [x, y] : points) data.insert(data.end(), {x, y});
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
  return path;
}

std::unique_ptr<CObjBrush> Solid(COLORREF color) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, color, 0};
  brush->SetForeColor(color);
  return brush;
}

class PdfDrawingContent : public ::testing::Test {
 protected:
  void SetUp() override {
    w.StartPage();
    pdl.Attach(&w.job);
  }
  int FillPath(CApiObjPath* path, CApiObjBrush* brush, uint32_t mix, uint32_t fillMode = kFillModeWinding) {
    FillPathOp op{};
    op.brush = brush;
    op.path = path;
    op.foregroundMix = op.backgroundMix = mix;
    op.fillMode = fillMode;
    return pdl.FillPath(0, &op);
  }
  // Ends the document; both readers must take the file.
  void ExpectReadersAccept(const std::string& name) {
    w.printer.EndPage();
    const std::string path = pdftest::SaveTemp(name, w.Finish());
    EXPECT_TRUE(pdftest::QpdfCheckClean(path));
    EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  }

  PageWriter w;
  CPdlPdf pdl{w.document, w.printer};
};

TEST_F(PdfDrawingContent, XorAndXorPathFillsBecomeAClipAndAFillInside) {
  auto a = Solid(RGB(255, 0, 0));
  auto black = Solid(0);
  auto box = Polygon({{100, 100}, {900, 100}, {900, 900}, {100, 900}});
  auto shape = Polygon({{200, 200}, {800, 200}, {200, 800}});
  FillPath(box.get(), a.get(), 7);
  EXPECT_EQ(w.Drawn(), "");
  FillPath(shape.get(), black.get(), 9);
  FillPath(box.get(), a.get(), 7);
  // The AND shape becomes the clip (nonzero), the closing XOR is filled in A inside it.
  EXPECT_EQ(w.Drawn(),
            "0 0 0 rg\nq\n200 200 m 800 200 l 200 800 l h\nW n\n"
            "1 0 0 rg\n100 100 m 900 100 l 900 900 l 100 900 l h\nf\n");
  ExpectReadersAccept("xor-and-xor.pdf");
}

// A plug-in's page-end drawing: two copy fills one after the other, each with a clip region
// of its own made for it (a background pattern, then a text outline over it). Both reach the
// page, each inside its own clip level, in their order.
TEST_F(PdfDrawingContent, TwoFillsWithTheirOwnClipsBothReachThePage) {
  auto red = Solid(RGB(255, 0, 0));
  auto squares = Polygon({{100, 100}, {140, 100}, {140, 140}, {100, 140}});
  auto outline = Polygon({{300, 300}, {700, 300}, {500, 600}});
  for (CObjPath* path : {squares.get(), outline.get()}) {
    const RECT cell{0, 0, 1000, 1000};
    auto clip = std::make_unique<CObjRegion>();
    ASSERT_TRUE(clip->SetRects(&cell, 0, nullptr));
    FillPathOp op{};
    op.brush = red.get();
    op.path = path;
    op.clip = clip.get();
    op.foregroundMix = op.backgroundMix = R2_COPYPEN;
    op.fillMode = kFillModeAlternate;
    op.bounds = RECTL{0, 0, 1000, 1000};
    EXPECT_EQ(pdl.FillPath(1, &op), 0);
  }
  const std::string drawn = w.Drawn();
  EXPECT_EQ(Count(drawn, "W* n\n"), 2u) << drawn;
  EXPECT_EQ(Count(drawn, "f*\n"), 2u) << drawn;
  const size_t first = drawn.find("100 100 m 140 100 l"), second = drawn.find("300 300 m 700 300 l 500 600 l h\nf*\n");
  ASSERT_NE(first, std::string::npos) << drawn;
  ASSERT_NE(second, std::string::npos) << drawn;
  EXPECT_LT(first, second);
  ExpectReadersAccept("two-clipped-fills.pdf");
}

// A one-point polyline leaves no path without a painting operator.
TEST_F(PdfDrawingContent, PolylinesStrokeAndALonePointWritesNoPath) {
  auto blue = Solid(RGB(0, 0, 255));
  POINTL points[2] = {{100, 100}, {500, 300}};
  PolylineOp op{};
  op.brush = blue.get();
  op.points = points;
  op.pointCount = 1;
  pdl.Polyline(0, &op);
  EXPECT_EQ(Count(w.Drawn(), " m"), 0u) << w.Drawn();
  op.pointCount = 2;
  pdl.Polyline(0, &op);
  EXPECT_EQ(Count(w.Drawn(), " m"), 1u) << w.Drawn();
  EXPECT_EQ(Count(w.Drawn(), "S\n"), 1u) << w.Drawn();
  ExpectReadersAccept("polyline.pdf");
}

TEST_F(PdfDrawingContent, TextIsAStringOrGlyphCodes) {
  pdfpagetest::TestFont font;
  font.info.emHeight = 2048;
  font.info.transform[0] = font.info.transform[3] = 100.0f / 2048;
  std::u16string latin = u"Ab";
  std::vector<POINTL> at{{300, 400}, {360, 400}};
  TextOutOp op{};
  op.font = &font;
  op.text = latin.data();
  op.textLength = op.glyphCount = 2;
  op.positions = at.data();
  pdl.TextOut(0, &op);
  EXPECT_NE(w.Drawn().find("(Ab)Tj"), std::string::npos) << w.Drawn();
  EXPECT_NE(font.info.flags & PdfFontFlags::kInfoSimpleFont, 0u);
  // One code of 0x4E00 makes the whole run glyph codes: no literal string.
  pdfpagetest::TestFont wide = font;
  std::u16string cjk = u"A\u4E00";
  op.font = &wide;
  op.text = cjk.data();
  const size_t before = w.Drawn().size();
  pdl.TextOut(0, &op);
  const std::string added = w.Drawn().substr(before);
  EXPECT_EQ(added.find('('), std::string::npos) << added;
  EXPECT_EQ(wide.info.flags & PdfFontFlags::kInfoSimpleFont, 0u);
  ExpectReadersAccept("text.pdf");
}

// PATINVERT (colour c), SRCAND (1-bit mask), PATINVERT: the mask drawn once as an image mask.
TEST_F(PdfDrawingContent, PatInvertSequencePaintsOneImageMask) {
  auto c = Solid(RGB(0, 128, 255));
  pdfpagetest::TestBitmap mask(64, 64, 1, 0x0F);
  mask.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  mask.header.biClrUsed = 2;
  BitBltOp op{};
  op.targetX = 100, op.targetY = 100, op.targetWidth = 64, op.targetHeight = 64;
  op.brush = c.get();
  op.foregroundRop = 0x5A0049;
  pdl.BitBlt(0, &op);
  op.brush = nullptr;
  op.source = &mask;
  op.foregroundRop = 0x8800C6;
  pdl.BitBlt(0, &op);
  op.source = nullptr;
  op.brush = c.get();
  op.foregroundRop = 0x5A0049;
  pdl.BitBlt(0, &op);
  EXPECT_EQ(Count(w.Drawn(), " Do"), 1u) << w.Drawn();
  w.printer.EndPage();
  const std::string file = w.Finish();
  EXPECT_EQ(Count(file, "/ImageMask true"), 1u);
  const std::string path = pdftest::SaveTemp("patinvert.pdf", file);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
}

// SRCINVERT, SRCAND (1-bit mask), SRCINVERT stretched: the mask is kept, and the image drawn
// through it names it as its mask; the opening SRCINVERT, drawn at once in the Difference
// blend mode, is made invisible when the AND continues the sequence. The AND is drawn too, in
// the Multiply blend mode (black where the closing image draws).
TEST_F(PdfDrawingContent, StretchedXorAndXorDrawsOneImageThroughItsMask) {
  pdfpagetest::TestBitmap picture(16, 16, 24, 0x80);
  pdfpagetest::TestBitmap mask(16, 16, 1, 0xF0);
  mask.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  mask.header.biClrUsed = 2;
  StretchBltOp op{};
  op.targetX = 100, op.targetY = 100, op.targetWidth = 400, op.targetHeight = 400;
  op.stretchMode = 3;
  for (auto [source, rop] : {std::pair{&picture, 0x660046u}, {&mask, 0x8800C6u}, {&picture, 0x660046u}}) {
    op.source = source;
    op.foregroundRop = rop;
    pdl.StretchBlt(0, &op);
  }
  EXPECT_EQ(Count(w.Drawn(), " Do"), 3u) << w.Drawn();
  EXPECT_EQ(Count(w.Drawn(), " gs"), 2u) << w.Drawn();
  w.printer.EndPage();
  const std::string file = w.Finish();
  EXPECT_EQ(Count(file, "/Mask "), 1u);
  const std::string path = pdftest::SaveTemp("stretch-mask.pdf", file);
  EXPECT_EQ(Count(Uncompressed(path), "/BM /Difference /CA 0"), 1u) << "the opening image is invisible";
  EXPECT_EQ(Count(Uncompressed(path), "/BM /Multiply"), 1u);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
}

// A lone SRCINVERT blit (no AND follows) stays drawn in the Difference blend mode, which
// inverts the page under the white of a black and white source.
TEST_F(PdfDrawingContent, ALoneXorBlitIsDrawnInTheDifferenceBlendMode) {
  pdfpagetest::TestBitmap badge(16, 16, 1, 0xF0);
  badge.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  badge.header.biClrUsed = 2;
  BitBltOp op{};
  op.targetX = 100, op.targetY = 100, op.targetWidth = 16, op.targetHeight = 16;
  op.source = &badge;
  op.foregroundRop = 0x660046;
  pdl.BitBlt(0, &op);
  op.foregroundRop = 0xF00021;  // the next drawing is no AND
  pdl.BitBlt(0, &op);
  EXPECT_EQ(Count(w.Drawn(), " Do"), 1u) << w.Drawn();
  w.printer.EndPage();
  const std::string file = w.Finish();
  const std::string path = pdftest::SaveTemp("lone-xor.pdf", file);
  EXPECT_EQ(Count(Uncompressed(path), "/BM /Difference /CA 1.00 /Type /ExtGState /ca 1.00 "), 1u);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
}

}  // namespace
