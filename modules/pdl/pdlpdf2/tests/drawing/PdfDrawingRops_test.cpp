// Raster operations and pattern brushes through the real page writer: the operator forms they
// become, and the colours Ghostscript paints for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DctRecorder.h"
#include "PageDoubles.h"
#include "PdfTools.h"
#include "PdlPdf.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ModuleEntryTypes.h"
#include "job/ObjPath.h"
#include "umcore/ChainOpRecords.h"
#include "win/winddi.h"

// A namespace of its own: the test program is built as one unit with the other files.
namespace pdfdrawingrops {

using pdfpagetest::PageWriter;
using pdfpagetest::TestBitmap;

constexpr char kPaper[] = "q\n1 g\n-10000 -10000 30000 30000 re\nf\nQ\n";

::testing::AssertionResult Near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > 12)
      return ::testing::AssertionFailure() << got[0] << "," << got[1] << "," << got[2] << " where " << want[0] << ","
                                           << want[1] << "," << want[2] << " was painted";
  return ::testing::AssertionSuccess();
}

// A brush whose 8 x 8 pattern DIB is filled as the job fills one: its colour table in the
// device palette's order (red first), 24-bit pixels blue first as a DIB holds them.
std::unique_ptr<CObjBrush> PatternBrush(int bitsPerPixel, COLORREF color) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  BITMAPINFO* dib = brush->AllocPatternDib(8, 8, bitsPerPixel, 1, DIB_RGB_COLORS);
  if (!dib) return brush;
  if (RGBQUAD* table = brush->GetPatternColorTable()) {
    for (uint32_t i = 0; i < dib->bmiHeader.biClrUsed; ++i) table[i] = RGBQUAD{255, 255, 255, 0};
    table[bitsPerPixel == 1 ? 0 : 3] = RGBQUAD{GetRValue(color), GetGValue(color), GetBValue(color), 0};
  }
  // As the record stream carries a pattern brush: its table red in the low byte, its 24-bit
  // pixels red first, its 32-bit ones as GDI keeps them (blue first).
  const BYTE rgb[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
  const BYTE bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
  BYTE* bits = brush->GetPatternBits();
  for (uint32_t i = 0; i < dib->bmiHeader.biSizeImage; ++i) {
    switch (bitsPerPixel) {
      case 1: bits[i] = 0x00; break;
      case 4: bits[i] = 0x33; break;
      case 8: bits[i] = 0x03; break;
      case 24: bits[i] = rgb[i % 3]; break;
      default: bits[i] = i % 4 == 3 ? 0 : bgr[i % 4]; break;
    }
  }
  return brush;
}

class PdfDrawingRops : public ::testing::Test {
 protected:
  void SetUp() override {
    w.StartPage();
    pdl.Attach(&w.job);
  }
  void Blit(uint32_t rop, CApiObjBitmap* source, CApiObjBrush* brush, int32_t x, int32_t y) {
    BitBltOp op{};
    op.source = source;
    op.brush = brush;
    op.targetX = x, op.targetY = y, op.targetWidth = 600, op.targetHeight = 600;
    op.foregroundRop = op.backgroundRop = rop;
    pdl.BitBlt(0, &op);
  }
  void Stretch(uint32_t rop, CApiObjBitmap* source, int32_t x, int32_t y) {
    StretchBltOp op{};
    op.source = source;
    op.targetX = x, op.targetY = y, op.targetWidth = 600, op.targetHeight = 600;
    op.stretchMode = 3;
    op.foregroundRop = op.backgroundRop = rop;
    pdl.StretchBlt(0, &op);
  }
  // Ends the document, which both readers must take, and renders its page at 60 dpi: a pixel
  // is 10 device pixels, the printable area starts at (10, 10).
  void Render(const std::string& name) {
    w.printer.EndPage();
    file = w.Finish();
    const std::string path = pdftest::SaveTemp(name, file);
    EXPECT_TRUE(pdftest::QpdfCheckClean(path));
    std::string why;
    ASSERT_TRUE(pdftest::RenderRgb(path, 1, 60, &page, &why)) << why;
  }
  // The rendered colour at the centre of the 600 x 600 square at device (x, y).
  std::array<int, 3> Centre(int32_t x, int32_t y) const { return page.At((x + 100 + 300) / 10, (y + 100 + 300) / 10); }

  PageWriter w;
  CPdlPdf pdl{w.document, w.printer};
  std::string file;
  pdftest::RgbPage page;
};

// NOTSRCCOPY: a direct-colour image decodes each component from 1 to 0, an indexed one takes
// the inverted colours of its palette.
TEST_F(PdfDrawingRops, NotSourceCopyInvertsDirectAndIndexedImages) {
  TestBitmap grey(16, 16, 24, 0x20);
  TestBitmap red(16, 16, 1, 0x00);
  red.colors = {{0, 0, 255, 0}, {255, 255, 255, 0}};
  red.header.biClrUsed = 2;
  Stretch(0x330008, &grey, 0, 0);
  Stretch(0x330008, &red, 1000, 0);
  Render("notsrccopy.pdf");
  EXPECT_NE(file.find("/Decode[1 0 1 0 1 0]"), std::string::npos);
  EXPECT_TRUE(Near(Centre(0, 0), {0xDF, 0xDF, 0xDF}));
  EXPECT_TRUE(Near(Centre(1000, 0), {0, 255, 255}));
}

// OR and XOR blend with white paper that the page puts under everything, once: a black
// source ORed onto blank paper leaves it white, XORed it stays white, the inverted page is
// black on blank paper and cyan over red.
TEST_F(PdfDrawingRops, OrAndXorMeetWhitePaperWhereNothingIsDrawn) {
  TestBitmap black(16, 16, 24, 0x00);
  auto redBrush = std::make_unique<CObjBrush>(nullptr);
  *redBrush->GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(255, 0, 0), 0};
  redBrush->SetForeColor(RGB(255, 0, 0));
  Stretch(0xEE0086, &black, 0, 0);
  Stretch(0x660046, &black, 1000, 0);
  Blit(0x550009, nullptr, nullptr, 2000, 0);
  Blit(0xF00021, nullptr, redBrush.get(), 3000, 0);
  Blit(0x550009, nullptr, nullptr, 3000, 0);
  EXPECT_EQ(w.Content().rfind(kPaper, 0), 0u) << w.Content();
  EXPECT_EQ(w.Content().find(kPaper, 1), std::string::npos) << "once a page";
  Render("paper.pdf");
  EXPECT_TRUE(Near(Centre(0, 0), {255, 255, 255})) << "SRCPAINT";
  EXPECT_TRUE(Near(Centre(1000, 0), {255, 255, 255})) << "SRCINVERT";
  EXPECT_TRUE(Near(Centre(2000, 0), {0, 0, 0})) << "DSTINVERT on paper";
  EXPECT_TRUE(Near(Centre(3000, 0), {0, 255, 255})) << "DSTINVERT over red";
}

// A square path of 600 device pixels at (x, y).
std::unique_ptr<CObjPath> Square(int32_t x, int32_t y) {
  std::vector<int32_t> data{static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast), 4,
                            x, y, x + 600, y, x + 600, y + 600, x, y + 600};
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
  return path;
}

// A pattern brush paints its tile in the tile's own colours: a pattern blit at every depth, a
// path filled with the 1-bit tile as a stencil in its first colour, and a path stroked and
// filled with it.
TEST_F(PdfDrawingRops, PatternBrushesPaintTheTilesOwnColoursAtEveryDepth) {
  const COLORREF orange = RGB(255, 128, 0);
  const int depths[] = {1, 4, 8, 24, 32};
  for (int i = 0; i < 5; ++i) {
    auto brush = PatternBrush(depths[i], orange);
    Blit(0xF00021, nullptr, brush.get(), 1000 * i, 0);
  }
  auto stencil = PatternBrush(1, orange);
  auto square = Square(0, 1000);
  FillPathOp fill{};
  fill.brush = stencil.get();
  fill.path = square.get();
  fill.foregroundMix = fill.backgroundMix = 13;  // R2_COPYPEN
  fill.fillMode = kFillModeWinding | 0x10000;  // filled with the pattern image as a mask
  pdl.FillPath(0, &fill);
  auto framed = Square(1000, 1000);
  auto tile = PatternBrush(1, orange);
  StrokeAndFillPathOp both{};
  both.fillBrush = tile.get();
  both.path = framed.get();
  both.foregroundMix = both.backgroundMix = 13;
  pdl.StrokeAndFillPath(0, &both);
  Render("pattern-depths.pdf");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(Centre(1000 * i, 0), {255, 128, 0})) << depths[i] << " bits";
  EXPECT_TRUE(Near(Centre(0, 1000), {255, 128, 0})) << "stencil fill";
  EXPECT_TRUE(Near(Centre(1000, 1000), {255, 128, 0})) << "stroke and fill";
}

// Pattern space is the device's: y downwards from the printable area's top left (12 and 828
// points from the paper's bottom left at this page's offset of 100 pixels), three device
// pixels a tile pixel.
TEST_F(PdfDrawingRops, PatternSpaceRunsDownFromThePrintableTopLeft) {
  auto hatch = std::make_unique<CObjBrush>(nullptr);
  *hatch->GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0, 0, 0), HS_FDIAGONAL};
  hatch->SetBackColor(RGB(255, 255, 255));
  Blit(0xF00021, nullptr, hatch.get(), 0, 0);
  Render("hatch-space.pdf");
  const size_t matrix = file.find("/Matrix[");
  ASSERT_NE(matrix, std::string::npos);
  EXPECT_EQ(file.substr(matrix, 36), "/Matrix[0.36 0 0 -0.36 12.00 828.00]");
}

}  // namespace pdfdrawingrops

namespace pdfdrawingrops {

// The render filter stand-in, loaded from its library as the job loads it, counting the
// operands it composes: every blit but the clearing of a white area.
class ComposingFilter : public DctRecorder {
 public:
  ComposingFilter() {
    const std::string path = std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll";
    const std::u16string wide = u"Z:" + std::u16string(path.begin(), path.end());
    module = LoadLibraryW(reinterpret_cast<LPCWSTR>(wide.c_str()));
    auto getClass = module ? reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass")) : nullptr;
    standIn = getClass ? static_cast<CApiRenderFilter*>(getClass("CRndrF", kModuleHostVersion)) : nullptr;
  }
  ~ComposingFilter() override {
    delete standIn;
    if (module) FreeLibrary(module);
  }
  ComposingFilter(const ComposingFilter&) = delete;
  ComposingFilter& operator=(const ComposingFilter&) = delete;
  int RenderBitBlt(BitBltOp* op, int mode) override {
    if (op->foregroundRop != 0xFF0062) ++composed;
    return standIn->RenderBitBlt(op, mode);
  }
  int RenderStretchBlt(StretchBltOp* op, int mode) override {
    ++composed;
    return standIn->RenderStretchBlt(op, mode);
  }
  // The writer's DCT images are the stand-in's too.
  void DctBegin(int width, int height, int components, const void* table1, const void* table2, const void* table3,
                float factor, int reserved1, int reserved2, int flag) override {
    standIn->DctBegin(width, height, components, table1, table2, table3, factor, reserved1, reserved2, flag);
  }
  int DctEncode(const uint8_t* input, int length, uint8_t* out) override {
    return standIn->DctEncode(input, length, out);
  }

  HMODULE module = nullptr;
  CApiRenderFilter* standIn = nullptr;
  int composed = 0;
};

// The inputs of a stretch whose operand the filter composes: MERGECOPY (brush AND source) of
// the white pixel of a two-pixel, 1-bit source (white, black) through a magenta 1-bit pattern
// brush with the colour adjustment GDI hands every stretch, over a 600 x 600 square at the page's
// top left: magenta.
struct OperandInputs {
  OperandInputs() : source(std::make_unique<TestBitmap>(2, 1, 1, 0x80)), brush(PatternBrush(1, RGB(255, 0, 255))) {
    source->colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    source->header.biClrUsed = 2;
  }
  uint32_t rop = 0xC000CA;
  std::unique_ptr<TestBitmap> source;
  int32_t sourceX = 0;
  uint32_t stretchMode = 3;
  COLORADJUSTMENT adjustment{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  std::unique_ptr<CObjBrush> brush;
  int32_t width = 600;
};

void StretchOperand(CPdlPdf& pdl, const OperandInputs& in) {
  StretchBltOp op{};
  op.source = in.source.get();
  op.brush = in.brush.get();
  op.sourceX = in.sourceX, op.sourceWidth = 1, op.sourceHeight = 1;
  op.targetWidth = in.width, op.targetHeight = 600;
  op.stretchMode = in.stretchMode;
  op.colorAdjustment = const_cast<COLORADJUSTMENT*>(&in.adjustment);
  op.foregroundRop = op.backgroundRop = in.rop;
  pdl.StretchBlt(0, &op);
}

// The operand of the inputs composed on a page, drawn again on the next page without being
// composed, then changed and composed again; the second page shows the changed result.
void ComposedOnceThenAgain(ComposingFilter& filter, OperandInputs& in, void (*change)(OperandInputs&),
                           const std::array<int, 3>& shown) {
  PageWriter w;
  w.job.renderFilter = &filter;
  w.job.makeBitmap = [] { return new CObjBitmap(); };
  w.job.makeBrush = [] { return new CObjBrush(nullptr); };
  CPdlPdf pdl{w.document, w.printer};
  pdl.Attach(&w.job);
  filter.composed = 0;
  w.StartPage();
  StretchOperand(pdl, in);
  EXPECT_EQ(filter.composed, 1);
  w.printer.ClosePageContent();
  w.printer.EndPage();
  w.StartPage();
  StretchOperand(pdl, in);
  EXPECT_EQ(filter.composed, 1) << "the same inputs on the next page";
  change(in);
  StretchOperand(pdl, in);
  EXPECT_EQ(filter.composed, 2) << "composed again";
  w.printer.EndPage();
  const std::string path = pdftest::SaveTemp("composed-operand.pdf", w.Finish());
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  pdftest::RgbPage page;
  std::string why;
  ASSERT_TRUE(pdftest::RenderRgb(path, 2, 60, &page, &why)) << why;
  // The square's centre at 60 dpi: a pixel is 10 device pixels, the printable area starts at (10, 10).
  EXPECT_TRUE(Near(page.At(40, 40), shown));
}

// An operand is composed once per document by the content of everything it is made of: the
// same inputs on a later page draw the image written for them without the filter; an input
// changed, each one in turn, composes it again, and the page shows the new result.
TEST(PdfComposedOperands, AreComposedAgainWhenAnyInputChanges) {
  const std::array<int, 3> magenta{255, 0, 255}, black{0, 0, 0}, white{255, 255, 255};
  const struct {
    const char* input;
    void (*change)(OperandInputs&);
    std::array<int, 3> shown;
  } cases[] = {
      {"the operation (brush OR source)", [](OperandInputs& in) { in.rop = 0xFC008A; }, white},
      {"the source's pixels", [](OperandInputs& in) { in.source->bits[0] = 0x00; }, black},
      {"the source's palette", [](OperandInputs& in) { in.source->colors[1] = RGBQUAD{255, 255, 0, 0}; }, {0, 0, 255}},
      {"the source's format (24 bits, the same colours)",
       [](OperandInputs& in) {
         in.source = std::make_unique<TestBitmap>(2, 1, 24, 0x00);
         in.source->bits[0] = in.source->bits[1] = in.source->bits[2] = 0xFF;
       },
       magenta},
      {"the source rectangle", [](OperandInputs& in) { in.sourceX = 1; }, black},
      {"the stretch mode", [](OperandInputs& in) { in.stretchMode = 4; }, magenta},
      {"the colour adjustment", [](OperandInputs& in) { in.adjustment.caContrast = 20; }, magenta},
      {"the brush's pattern colours", [](OperandInputs& in) { in.brush = PatternBrush(1, RGB(0, 160, 0)); },
       {0, 160, 0}},
      {"the brush's pattern pixels",
       [](OperandInputs& in) {
         std::fill_n(in.brush->GetPatternBits(), in.brush->GetPatternDib()->bmiHeader.biSizeImage, 0xFF);
       },
       white},
      {"the brush's origin", [](OperandInputs& in) { in.brush->SetOrigin(3, 0); }, magenta},
      {"a solid brush",
       [](OperandInputs& in) {
         in.brush = std::make_unique<CObjBrush>(nullptr);
         *in.brush->GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(0, 0, 255), 0};
         in.brush->SetForeColor(RGB(0, 0, 255));
       },
       {0, 0, 255}},
      {"the destination's size", [](OperandInputs& in) { in.width = 660; }, magenta},
  };
  ComposingFilter filter;
  ASSERT_NE(filter.standIn, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    OperandInputs in;
    ComposedOnceThenAgain(filter, in, c.change, c.shown);
  }
}

// A source too large for its key to be kept whole is found again by the key's digest: the
// same inputs are still composed once, and a changed pixel composes them again.
TEST(PdfComposedOperands, AnOperandOfALargeSourceIsComposedOnceAndAgainWhenItChanges) {
  ComposingFilter filter;
  ASSERT_NE(filter.standIn, nullptr);
  OperandInputs in;
  // 512 bytes a row, 2.1 MB: white in the first pixel of every byte.
  in.source = std::make_unique<TestBitmap>(4096, 4200, 1, 0x80);
  in.source->colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  in.source->header.biClrUsed = 2;
  ComposedOnceThenAgain(
      filter, in, [](OperandInputs& changed) { std::fill(changed.source->bits.begin(), changed.source->bits.end(), 0); },
      {0, 0, 0});
}

}  // namespace pdfdrawingrops
