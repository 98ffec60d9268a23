// The drawing operations of the PDF module against a recording page writer: which content
// operators each GDI operation and raster-operation sequence turns into.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DrawDoubles.h"
#include "DrawRecorder.h"
#include "EnabledPdev.h"
#include "PdfFont.h"
#include "PdfTools.h"
#include "PdlPdf.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"

namespace {

using Log = std::vector<std::string>;

// One subpath block of a path record: flags, then its points.
void AddBlock(std::vector<int32_t>& data, uint32_t flags, std::vector<std::pair<int32_t, int32_t>> points) {
  data.push_back(static_cast<int32_t>(flags));
  data.push_back(static_cast<int32_t>(points.size()));
  for (auto [x, y] : points) data.insert(data.end(), {x, y});
}

std::unique_ptr<CObjPath> Path(std::vector<int32_t> data) {
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
  return path;
}

// A closed triangle.
std::unique_ptr<CObjPath> Triangle() {
  std::vector<int32_t> data;
  AddBlock(data, kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{0, 0}, {10, 0}, {0, 10}});
  return Path(data);
}

std::unique_ptr<CObjBrush> Brush(uint32_t style, COLORREF color, ULONG_PTR hatch = 0) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{style, color, hatch};
  brush->SetForeColor(color);
  return brush;
}

std::unique_ptr<CObjRegion> RectClip(int32_t l, int32_t t, int32_t r, int32_t b) {
  auto region = std::make_unique<CObjRegion>();
  const RECT bounds{l, t, r, b};
  region->SetRects(&bounds, 0, nullptr);
  return region;
}

// A bitmap of the job with its pixels and the given colour table.
std::unique_ptr<CObjBitmap> Bitmap(int w, int h, int bpp, std::vector<RGBQUAD> table = {}) {
  auto b = std::make_unique<CObjBitmap>();
  b->Reset(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(bpp), 1);
  for (size_t i = 0; i < table.size(); ++i) b->GetColorTable()[i] = table[i];
  b->GetInfoHeader()->biClrUsed = static_cast<DWORD>(table.size());
  b->CreateDib(nullptr);
  return b;
}

const std::vector<RGBQUAD> kBlackWhite{{0, 0, 0, 0}, {255, 255, 255, 0}};
const std::vector<RGBQUAD> kWhiteBlack{{255, 255, 255, 0}, {0, 0, 0, 0}};

// The recorded path operators as the content of a 100 x 100 point page whose y grows
// downward, one device pixel a point; the recorder's "rect" and "rg"/"RG" lines become
// "re" and colour operators.
std::string PagePdf(const Log& log) {
  std::string content = "1 0 0 -1 0 100 cm\n";
  for (const std::string& line : log) {
    int l, t, r, b;
    unsigned c;
    char op[3];
    if (std::sscanf(line.c_str(), "rect %d %d %d %d", &l, &t, &r, &b) == 4) {
      content += std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r - l) + " " +
                 std::to_string(b - t) + " re\n";
    } else if (std::sscanf(line.c_str(), "%2s %x", op, &c) == 2 && (std::string(op) == "rg" || std::string(op) == "RG")) {
      char rgb[64];
      std::snprintf(rgb, sizeof rgb, "%.3f %.3f %.3f %s\n", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                    ((c >> 16) & 0xFF) / 255.0, op);
      content += rgb;
    } else {
      content += line + "\n";
    }
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<</Type/Catalog/Pages 2 0 R>>");
  object("<</Type/Pages/Kids[3 0 R]/Count 1>>");
  object("<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Contents 4 0 R/Resources<<>>>>");
  object("<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content + "endstream");
  const size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<</Size 5/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Ghostscript's rendering of the page at 72 dpi: 100 x 100 RGB pixels, rows from the top.
std::string Render(const Log& log, const std::string& name) {
  const std::string pdf = pdftest::SaveTemp(name + ".pdf", PagePdf(log));
  const std::string ppm = pdf + ".ppm";
  const pdftest::ToolResult r =
      pdftest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=ppmraw -r72 -o '" + ppm + "' '" + pdf + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream in(ppm, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The pixels close the file, after the "P6" header and Ghostscript's comment line.
  constexpr size_t kPixels = 100 * 100 * 3;
  if (data.rfind("P6\n", 0) != 0 || data.find("\n100 100\n255\n") == std::string::npos || data.size() < kPixels)
    return {};
  return data.substr(data.size() - kPixels);
}

COLORREF PixelAt(const std::string& image, int x, int y) {
  if (image.empty()) return 0xFFFFFFFF;
  const size_t at = (static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 3;
  return RGB(uint8_t(image[at]), uint8_t(image[at + 1]), uint8_t(image[at + 2]));
}

class PdfDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(pdevtest::PdevPrinter("M420DN"));
    ASSERT_TRUE(printerData.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
    ASSERT_TRUE(printerData.StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    job.printerData = &printerData;
    job.renderFilter = &filter;
    Attach();
  }
  // A new PDL object with the settings of drawrecorder::NextSettings.
  void Attach() {
    pdl.reset();
    printer = std::make_unique<drawrecorder::Recorder>();
    printer->ReadJobFlags();
    pdl = std::make_unique<CPdlPdf>(document, *printer);
    pdl->Attach(&job);
    drawrecorder::Take();
  }
  uint32_t XResolution() {
    return modelrec::Value(printerData.GetCurrentResolution(), modelrec::Resolution::DpiX);
  }
  void TearDown() override { drawrecorder::NextSettings() = {}; }

  int FillPath(CApiObjPath* path, CApiObjBrush* brush, uint32_t mix, CApiObjRegion* clip = nullptr,
               uint32_t fillMode = kFillModeAlternate) {
    FillPathOp op{};
    op.brush = brush;
    op.clip = clip;
    op.path = path;
    op.bounds = RECTL{0, 0, 100, 100};
    op.foregroundMix = op.backgroundMix = mix;
    op.fillMode = fillMode;
    return pdl->FillPath(0, &op);
  }
  int FillRect(CApiObjBrush* brush, RECTL rect, CApiObjRegion* clip = nullptr) {
    FillRectsOp op{};
    op.brush = brush;
    op.clip = clip;
    op.rects = &rect;
    op.count = 1;
    return pdl->FillRects(0, &op);
  }
  int BitBlt(uint32_t rop, CApiObjBitmap* source, CApiObjBrush* brush, int32_t sx = 0, int32_t sy = 0) {
    BitBltOp op{};
    op.source = source;
    op.brush = brush;
    op.targetX = 10, op.targetY = 20, op.targetWidth = 8, op.targetHeight = 4;
    op.sourceX = sx, op.sourceY = sy;
    op.foregroundRop = op.backgroundRop = rop;
    return pdl->BitBlt(0, &op);
  }
  int StretchBlt(uint32_t rop, CApiObjBitmap* source, uint32_t mode = 3) {
    StretchBltOp op{};
    op.source = source;
    op.targetX = 10, op.targetY = 20, op.targetWidth = 80, op.targetHeight = 40;
    op.stretchMode = mode;
    op.foregroundRop = op.backgroundRop = rop;
    return pdl->StretchBlt(0, &op);
  }

  CPrinterData printerData;
  BlitFilter filter;
  DrawJob job;
  // The document writer the PDL object is attached to; the drawing goes to the recorder.
  CPdfPrinter document;
  std::unique_ptr<drawrecorder::Recorder> printer;
  std::unique_ptr<CPdlPdf> pdl;
};

// --- Clips ---------------------------------------------------------------------------------

TEST_F(PdfDrawing, EveryClipIsOneSaveLevelReplacedByTheNext) {
  auto brush = Brush(BS_SOLID, RGB(255, 0, 0));
  auto clip = RectClip(1, 2, 30, 40);
  FillRect(brush.get(), {5, 5, 9, 9}, clip.get());
  EXPECT_EQ(drawrecorder::Take(), (Log{"q", "rect 1 2 30 40", "W* n", "rg 0000FF", "rect 5 5 9 9", "f"}));
  FillRect(brush.get(), {5, 5, 9, 9});
  EXPECT_EQ(drawrecorder::Take(), (Log{"Q", "rg 0000FF", "rect 5 5 9 9", "f"}));
  EXPECT_EQ(drawrecorder::SaveDepth(), 0);
}

TEST_F(PdfDrawing, PathClipIsFilledEvenOdd) {
  auto region = std::make_unique<CObjRegion>();
  std::vector<int32_t> data;
  AddBlock(data, kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{1, 1}, {5, 1}, {1, 5}});
  ASSERT_TRUE(region->SetPath(static_cast<uint32_t>(data.size() * 4), 3, 0, data.data()));
  pdl->ApplyClip(region.get());
  EXPECT_EQ(drawrecorder::Take(), (Log{"q", "1 1 m", "5 1 l", "1 5 l", "h", "W* n"}));
}

// Rectangle lists are read only inside their stated size; a list that gives no rectangles
// clips everything away, one of another type is no clip and leaves no level open.
TEST_F(PdfDrawing, RectangleListsAreReadWithinTheirStatedSize) {
  struct Case {
    const char* name;
    DWORD type, count, regionSize;
    Log expected;
  } cases[] = {
      {"two rectangles", RDH_RECTANGLES, 2, 32, {"q", "rect 0 0 5 5", "rect 10 10 20 20", "W* n"}},
      {"count beyond the size", RDH_RECTANGLES, 1000, 32, {"q", "rect 0 0 5 5", "rect 10 10 20 20", "W* n"}},
      {"size holds one", RDH_RECTANGLES, 2, 16, {"q", "rect 0 0 5 5", "W* n"}},
      {"no rectangles", RDH_RECTANGLES, 0, 32, {"q", "0 0 0 0 re", "W* n"}},
      {"other type", 2, 2, 32, {"q", "Q"}},
  };
  for (const Case& c : cases) {
    Attach();
    RawRegion region;
    RGNDATAHEADER head{sizeof(RGNDATAHEADER), c.type, c.count, c.regionSize, {0, 0, 20, 20}};
    const RECT rects[2] = {{0, 0, 5, 5}, {10, 10, 20, 20}};
    region.bytes.resize(sizeof head + sizeof rects);
    std::memcpy(region.bytes.data(), &head, sizeof head);
    std::memcpy(region.bytes.data() + sizeof head, rects, sizeof rects);
    pdl->ApplyClip(&region);
    EXPECT_EQ(drawrecorder::Take(), c.expected) << c.name;
  }
  EXPECT_EQ(drawrecorder::SaveDepth(), 0);
}

// --- Path records --------------------------------------------------------------------------

TEST_F(PdfDrawing, PathRecordsBecomePathOperatorsWithLimitedCoordinates) {
  struct Case {
    const char* name;
    std::vector<int32_t> data;
    Log expected;
  };
  auto blocks = [](std::initializer_list<std::pair<uint32_t, std::vector<std::pair<int32_t, int32_t>>>> list) {
    std::vector<int32_t> data;
    for (auto& [flags, points] : list) AddBlock(data, flags, points);
    return data;
  };
  constexpr uint32_t kMove = kPathBlockBeginFigure, kLast = kPathBlockLast;
  const Case cases[] = {
      {"lines limited both ways", blocks({{kMove | kLast, {{-40000, 40000}, {50000, -50000}, {3, 4}}}}),
       {"-32768 32767 m", "32767 -32768 l", "3 4 l"}},
      {"curves limited from above only",
       blocks({{kMove | kPathBlockBeziers | kLast, {{0, 0}, {40000, -40000}, {1, 2}, {3, 4}}}}),
       {"0 0 m", "32767 -40000 1 2 3 4 c"}},
      {"bezier points not in threes are left out",
       blocks({{kMove | kPathBlockBeziers | kLast, {{0, 0}, {1, 1}, {2, 2}}}}), {"0 0 m"}},
      {"arc blocks hold no line points", blocks({{kMove | kPathBlockArc | kLast, {{0, 0}, {1, 1}, {2, 2}}}}),
       {"0 0 m"}},
      {"close and last", blocks({{kMove, {{0, 0}, {5, 0}}}, {kPathBlockCloseFigure | kLast, {{5, 5}}}, {0, {{9, 9}}}}),
       {"0 0 m", "5 0 l", "5 5 l", "h"}},
  };
  for (const Case& c : cases) {
    pdl->WritePathRecords(reinterpret_cast<const uint8_t*>(c.data.data()), static_cast<uint32_t>(c.data.size() * 4));
    EXPECT_EQ(drawrecorder::Take(), c.expected) << c.name;
  }
  // A block whose points run past the data ends the walk before it.
  const std::vector<int32_t> data = blocks({{kMove, {{1, 1}}}, {kLast, {{2, 2}, {3, 3}}}});
  pdl->WritePathRecords(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size() * 4 - 4));
  EXPECT_EQ(drawrecorder::Take(), (Log{"1 1 m"}));
}

TEST_F(PdfDrawing, FixedPointPathsAreRoundedToPixels) {
  std::vector<int32_t> data;
  AddBlock(data, kPathBlockBeginFigure | kPathBlockLast, {{16 * 10 + 8, 16 * 3}, {16 * 20, 16 * 7 + 7}});
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 2, kPathFixedPoint, data.data(), true);
  pdl->DrawPath(path.get());
  EXPECT_EQ(drawrecorder::Take(), (Log{"11 3 m", "20 7 l"}));
}

// --- Lines ---------------------------------------------------------------------------------

TEST_F(PdfDrawing, PenStylesBecomeCapsJoinsWidthsAndDashes) {
  ASSERT_EQ(XResolution(), 600u) << "the sample printer prints at 600 dpi";
  struct Case {
    uint32_t style;
    std::vector<int32_t> dashes;
    const char* dash;
  } cases[] = {
      {PS_DASH, {}, "[75 50] 0 d"},
      {PS_DOT, {}, "[10 50] 0 d"},
      {PS_DASHDOT, {}, "[75 50 10 50] 0 d"},
      {PS_DASHDOTDOT, {}, "[75 50 10 50 10 50] 0 d"},
      {PS_USERSTYLE, {3, 2}, "[72 48 ] 0 d"},
      {PS_USERSTYLE | PS_GEOMETRIC, {3, 2}, "[3 2 ] 0 d"},
      {PS_USERSTYLE | PS_GEOMETRIC, {3, 2, 9}, "[3 2 ] 0 d"},
      {PS_USERSTYLE, {0, 0}, "[] 0 d"},
      {PS_SOLID, {}, "[] 0 d"},
  };
  for (const Case& c : cases) {
    CObjPen pen;
    pen.SetStyle(c.style, 0);
    if (!c.dashes.empty()) pen.SetDashes(const_cast<int32_t*>(c.dashes.data()), static_cast<uint32_t>(c.dashes.size()), true);
    pdl->SetDashFromPen(&pen);
    EXPECT_EQ(drawrecorder::Take(), (Log{c.dash})) << c.style;
  }
  struct Style {
    uint32_t style;
    const char* cap;
    const char* join;
  } styles[] = {{0, "1 J", "1 j"}, {PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, "2 J", "2 j"},
                {PS_ENDCAP_FLAT | PS_JOIN_MITER, "0 J", "0 j"}};
  for (const Style& s : styles) {
    pdl->SetLineCapFromStyle(s.style);
    pdl->SetLineJoinFromStyle(s.style);
    EXPECT_EQ(drawrecorder::Take(), (Log{s.cap, s.join})) << s.style;
  }
  for (auto [width, written] : {std::pair{0u, "1 w"}, {65531u, "1 w"}, {65530u, "65530 w"}, {7u, "7 w"}}) {
    pdl->SetLineWidthChecked(width);
    EXPECT_EQ(drawrecorder::Take(), (Log{written})) << width;
  }
}

// A single point draws nothing in GDI; a path of one "m" and no painting operator would be
// invalid content.
TEST_F(PdfDrawing, PolylinesOfOneOrMorePoints) {
  auto brush = Brush(BS_SOLID, RGB(0, 0, 255));
  POINTL points[3] = {{1, 2}, {3, 4}, {5, 6}};
  PolylineOp op{};
  op.brush = brush.get();
  op.points = points;
  op.pointCount = 3;
  pdl->Polyline(0, &op);
  EXPECT_EQ(drawrecorder::Take(), (Log{"RG FF0000", "0 J", "0 j", "1 w", "1 2 m", "3 4 l", "5 6 l", "S"}));
  op.pointCount = 1;
  pdl->Polyline(0, &op);
  EXPECT_EQ(drawrecorder::Take(), (Log{"RG FF0000", "0 J", "0 j", "1 w"}));
  op.brush = nullptr;
  pdl->Polyline(0, &op);
  EXPECT_TRUE(drawrecorder::Take().empty());
}

TEST_F(PdfDrawing, StrokesSkipNullAndInvisiblePens) {
  auto path = Triangle();
  struct Case {
    const char* name;
    uint32_t style, width, mix;
    COLORREF color;
    bool drawn;
  } cases[] = {
      {"plain", PS_SOLID, 3, 13, RGB(1, 2, 3), true},
      {"no operation", PS_SOLID, 3, 11, RGB(1, 2, 3), false},
      {"null pen", PS_NULL, 3, 13, RGB(1, 2, 3), false},
      {"null pen with caps", PS_NULL | PS_ENDCAP_FLAT, 3, 13, RGB(1, 2, 3), false},
      {"white hairline", PS_SOLID, 0, 13, 0xFFFFFF, false},
  };
  for (const Case& c : cases) {
    CObjPen pen;
    pen.SetStyle(c.style, 0);
    pen.SetWidthExact(static_cast<int32_t>(c.width));
    pen.SetColor(c.color, nullptr);
    StrokePathOp op{};
    op.path = path.get();
    op.pen = &pen;
    op.foregroundMix = c.mix;
    pdl->StrokePath(0, &op);
    const Log log = drawrecorder::Take();
    if (!c.drawn) {
      EXPECT_TRUE(log.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(log, (Log{"RG 030201", "[] 0 d", "1 J", "1 j", "3 w", "0 0 m", "10 0 l", "0 10 l", "h", "S"})) << c.name;
  }
}

TEST_F(PdfDrawing, StrokeAndFillPaintsByTheFillRule) {
  auto path = Triangle();
  auto brush = Brush(BS_SOLID, RGB(0, 255, 0));
  for (auto [mode, paint] : {std::pair{kFillModeWinding, "b"}, {kFillModeAlternate, "b*"}}) {
    StrokeAndFillPathOp op{};
    op.path = path.get();
    op.fillBrush = brush.get();
    op.foregroundMix = 13;
    op.fillMode = mode;
    pdl->StrokeAndFillPath(0, &op);
    EXPECT_EQ(drawrecorder::Take(), (Log{"rg 00FF00", "0 0 m", "10 0 l", "0 10 l", "h", paint}));
  }
  auto hatch = Brush(BS_HATCHED, RGB(255, 0, 0), HS_CROSS);
  StrokeAndFillPathOp op{};
  op.path = path.get();
  op.fillBrush = hatch.get();
  op.foregroundMix = 13;
  pdl->StrokeAndFillPath(0, &op);
  const Log log = drawrecorder::Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].rfind("pattern coloured", 0), 0u) << log[0];
  EXPECT_EQ(log.back(), "b*");
}

// --- Fills ---------------------------------------------------------------------------------

TEST_F(PdfDrawing, RectangleFillsByBrushStyle) {
  auto solid = Brush(BS_SOLID, RGB(1, 2, 3));
  FillRect(solid.get(), {0, 0, 4, 4});
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg 030201", "rect 0 0 4 4", "f"}));
  // A hatch on a coloured background: the hatch lines over the background, not the
  // background alone.
  auto hatch = Brush(BS_HATCHED, RGB(255, 0, 0), HS_CROSS);
  hatch->SetBackColor(RGB(0, 0, 9));
  FillRect(hatch.get(), {0, 0, 4, 4});
  const Log hatched = drawrecorder::Take();
  ASSERT_EQ(hatched.size(), 3u);
  EXPECT_EQ(hatched[0].rfind("pattern coloured", 0), 0u) << hatched[0];
  EXPECT_EQ(hatched[1], "rect 0 0 4 4");
  auto hollow = Brush(BS_NULL, 0);
  FillRect(hollow.get(), {0, 0, 4, 4});
  EXPECT_TRUE(drawrecorder::Take().empty());
  // No rectangles: no fill operator without a path.
  FillRectsOp none{};
  none.brush = solid.get();
  pdl->FillRects(0, &none);
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg 030201"}));
}

// A white background would leave the level's last fill colour: the hatch itself is painted.
TEST_F(PdfDrawing, HatchOnWhitePaintsTheHatchNotAStaleColour) {
  auto hatch = Brush(BS_HATCHED, RGB(255, 0, 0), HS_CROSS);
  hatch->SetBackColor(0xFFFFFF);
  FillRect(hatch.get(), {0, 0, 4, 4});
  const Log log = drawrecorder::Take();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("pattern coloured", 0), 0u) << log[0];
  EXPECT_EQ(log[2], "f");
}

// XOR (brush A), AND (black), XOR (brush A): nothing, a clip from the AND shape, the second
// XOR filled with A inside it; the next operation's clip replaces it.
TEST_F(PdfDrawing, XorAndXorPathFillsBecomeAClipAndAFill) {
  auto a = Brush(BS_SOLID, RGB(0, 0, 200));
  auto black = Brush(BS_SOLID, 0);
  auto shape = Triangle();
  auto box = Path([] {
    std::vector<int32_t> d;
    AddBlock(d, kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    return d;
  }());
  auto clip = RectClip(0, 0, 100, 100);
  FillPath(box.get(), a.get(), 7, clip.get());
  EXPECT_TRUE(drawrecorder::Take().empty());
  FillPath(shape.get(), black.get(), 9, clip.get());
  EXPECT_EQ(drawrecorder::Take(),
            (Log{"q", "rect 0 0 100 100", "W* n", "rg 000000", "q", "0 0 m", "10 0 l", "0 10 l", "h", "W n"}));
  FillPath(box.get(), a.get(), 7, clip.get(), kFillModeWinding);
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg C80000", "0 0 m", "50 0 l", "50 50 l", "0 50 l", "h", "f"}));
  FillRect(a.get(), {1, 1, 2, 2});
  EXPECT_EQ(drawrecorder::Take(), (Log{"Q", "Q", "rg C80000", "rect 1 1 2 2", "f"}));
  EXPECT_EQ(drawrecorder::SaveDepth(), 0);
}

// Rendered, the sequence paints the shape in A and leaves the rest of the box untouched.
TEST_F(PdfDrawing, XorAndXorPathFillsRenderAsTheShapeInTheXorColour) {
  auto a = Brush(BS_SOLID, RGB(255, 0, 0));
  auto black = Brush(BS_SOLID, 0);
  std::vector<int32_t> d;
  AddBlock(d, kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{10, 10}, {60, 10}, {10, 60}});
  auto shape = Path(d);
  d.clear();
  AddBlock(d, kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, {{0, 0}, {90, 0}, {90, 90}, {0, 90}});
  auto box = Path(d);
  FillPath(box.get(), a.get(), 7);
  FillPath(shape.get(), black.get(), 9);
  FillPath(box.get(), a.get(), 7);
  auto blue = Brush(BS_SOLID, RGB(0, 0, 255));
  FillRect(blue.get(), {80, 80, 95, 95});
  const std::string image = Render(drawrecorder::Take(), "xor-and-xor");
  EXPECT_EQ(PixelAt(image, 15, 15), RGB(255, 0, 0)) << "inside the shape";
  EXPECT_EQ(PixelAt(image, 70, 20), RGB(255, 255, 255)) << "in the box, outside the shape";
  EXPECT_EQ(PixelAt(image, 92, 92), RGB(0, 0, 255)) << "the next fill is not clipped";
}

// An empty rectangle list clips everything away; a one-point polyline leaves no open path.
TEST_F(PdfDrawing, EmptyClipsAndLonePointsRenderCleanly) {
  RawRegion empty;
  RGNDATAHEADER head{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, {0, 0, 0, 0}};
  empty.bytes.resize(sizeof head);
  std::memcpy(empty.bytes.data(), &head, sizeof head);
  auto green = Brush(BS_SOLID, RGB(0, 255, 0));
  FillRect(green.get(), {0, 0, 50, 50}, &empty);
  POINTL point{5, 5};
  PolylineOp line{};
  line.brush = green.get();
  line.points = &point;
  line.pointCount = 1;
  pdl->Polyline(0, &line);
  FillRect(green.get(), {60, 60, 70, 70});
  const std::string image = Render(drawrecorder::Take(), "empty-clip");
  EXPECT_EQ(PixelAt(image, 20, 20), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(image, 65, 65), RGB(0, 255, 0));
}

TEST_F(PdfDrawing, InvisiblePathsAreNotDrawnAndNoFilterMeansVisible) {
  auto brush = Brush(BS_SOLID, RGB(9, 9, 9));
  auto path = Triangle();
  filter.visibility = -1;
  FillPath(path.get(), brush.get(), 13);
  EXPECT_TRUE(drawrecorder::Take().empty());
  job.renderFilter = nullptr;
  FillPath(path.get(), brush.get(), 13);
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg 090909", "0 0 m", "10 0 l", "0 10 l", "h", "f*"}));
}

// A fill, stroke or clip operator needs a path: records without points paint nothing.
TEST_F(PdfDrawing, RecordsWithoutPointsPaintNothing) {
  auto brush = Brush(BS_SOLID, RGB(9, 9, 9));
  CObjPath empty;
  for (CApiObjPath* path : {static_cast<CApiObjPath*>(nullptr), static_cast<CApiObjPath*>(&empty)}) {
    FillPath(path, brush.get(), 13);
    EXPECT_EQ(drawrecorder::Take(), (Log{"rg 090909"}));
    FillPath(path, brush.get(), 9);
    EXPECT_EQ(drawrecorder::Take(), (Log{"rg 090909"}));
    CObjPen pen;
    StrokePathOp stroke{};
    stroke.path = path;
    stroke.pen = &pen;
    pdl->StrokePath(0, &stroke);
    StrokeAndFillPathOp both{};
    both.path = path;
    both.pen = &pen;
    both.fillBrush = brush.get();
    pdl->StrokeAndFillPath(0, &both);
    EXPECT_TRUE(drawrecorder::Take().empty());
  }
}

// AND with a hatched brush outside a sequence paints the path instead of leaving it open. The
// tile's colour goes into the first table entry in the order the job keeps a brush's table
// (red first), which is the order the tile's colour is read in.
TEST_F(PdfDrawing, AndWithAHatchIsPainted) {
  auto hatch = Brush(BS_HATCHED, RGB(255, 0, 0), HS_CROSS);
  auto path = Triangle();
  EXPECT_EQ(FillPath(path.get(), hatch.get(), 9), 0);
  const Log log = drawrecorder::Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "pattern coloured mask entry0 FF0000");
  EXPECT_EQ(log.back(), "f*");
}

// --- Text ----------------------------------------------------------------------------------

class PdfText : public PdfDrawing {
 protected:
  int Text(std::u16string text, TestFont& font, CApiObjBrush* brush = nullptr, RECTL* opaque = nullptr,
           uint32_t mix = 13, CApiObjBrush* opaqueBrush = nullptr) {
    positions.clear();
    for (size_t i = 0; i < text.size(); ++i) positions.push_back(POINTL{100 + 10 * static_cast<int32_t>(i), 200});
    TextOutOp op{};
    op.font = &font;
    op.foregroundBrush = brush;
    op.opaqueBrush = opaqueBrush;
    op.bounds = RECTL{0, 0, 1000, 1000};
    op.text = text.data();
    op.textLength = static_cast<uint32_t>(text.size());
    op.positions = positions.data();
    op.glyphCount = static_cast<uint32_t>(text.size());
    op.opaqueRect = opaque;
    op.foregroundMix = mix;
    return pdl->TextOut(0, &op);
  }
  std::vector<POINTL> positions;
};

TEST_F(PdfText, RunsOfSpacesFillOnlyTheirOpaqueRectangle) {
  TestFont font;
  auto back = Brush(BS_SOLID, RGB(255, 255, 0));
  RECTL opaque{5, 6, 50, 60};
  Text(u"   ", font, nullptr, &opaque, 13, back.get());
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg 00FFFF", "rect 5 6 50 60", "f"}));
  Text(u"   ", font);
  EXPECT_TRUE(drawrecorder::Take().empty());
}

// Text on its own background box: the box is filled first, then the text is written over it.
TEST_F(PdfText, TheOpaqueRectangleIsFilledBehindTheText) {
  TestFont font;
  auto back = Brush(BS_SOLID, RGB(40, 40, 90));
  auto white = Brush(BS_SOLID, RGB(255, 255, 255));
  RECTL opaque{5, 6, 50, 60};
  Text(u"Ab", font, white.get(), &opaque, 13, back.get());
  const Log log = drawrecorder::Take();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ((Log{log[0], log[1], log[2], log[3]}), (Log{"rg 5A2828", "rect 5 6 50 60", "f", "BT"}));
  EXPECT_EQ(log.back(), "(Ab) Tj");
}

TEST_F(PdfText, SingleByteRunsAreLiteralStringsOtherwiseGlyphCodes) {
  struct Case {
    const char* name;
    std::u16string text;
    uint32_t fontFlags, jobFlags;
    const char* shown;
    bool singleByte;
  } cases[] = {
      {"latin text", u"Ab", 0, 0, "(Ab) Tj", true},
      {"one CJK code", u"A\u4E00", 0, 0, "<01414F00> at 100,200 110,200", false},
      {"a control code", u"A\u0001", 0, 0, "<01410101> at 100,200 110,200", false},
      {"fonts embedded", u"Ab", 0, CPdfPrinter::kEmbedFonts, "<01410162> at 100,200 110,200", false},
      {"glyph indices", u"\u0024\u0102", kFontInfoGlyphIndexText, 0, "<00240102> at 100,200 110,200", false},
  };
  for (const Case& c : cases) {
    drawrecorder::NextSettings().jobFlags = c.jobFlags;
    Attach();
    TestFont font;
    font.info.flags |= c.fontFlags;
    Text(c.text, font);
    const Log log = drawrecorder::Take();
    EXPECT_EQ(log, (Log{"BT", "Tf", "glyphs 2", "1 0 0 -1 100 200 Tm", "rg 000000", "0 Tr", c.shown})) << c.name;
    EXPECT_EQ((font.info.flags & PdfFontFlags::kInfoSimpleFont) != 0, c.singleByte) << c.name;
  }
}

// A run has as many glyphs as it has both codes and positions for.
TEST_F(PdfText, RunsAreAsLongAsTheirCodesAndPositions) {
  TestFont font;
  std::u16string text = u"Abc";
  POINTL at[2] = {{1, 2}, {3, 4}};
  TextOutOp op{};
  op.font = &font;
  op.text = text.data();
  op.textLength = 3;
  op.positions = at;
  op.glyphCount = 2;
  pdl->TextOut(0, &op);
  EXPECT_EQ(drawrecorder::Take(), (Log{"BT", "Tf", "glyphs 2", "1 0 0 -1 1 2 Tm", "rg 000000", "0 Tr", "(Ab) Tj"}));
  op.textLength = 1;
  op.glyphCount = 5;
  pdl->TextOut(0, &op);
  EXPECT_EQ(drawrecorder::Take().back(), "(A) Tj");
}

TEST_F(PdfText, SimulatedBoldAndItalicOnlyWhereTheFaceLacksThem) {
  struct Case {
    const char* name;
    const char16_t* face;
    const char* style;
    uint32_t flags;
    Log rendering;
  } cases[] = {
      {"bold simulated", u"Arial", "Regular", kFontInfoSimulatedBold, {"rg 0000FF", "RG 0000FF", "3 w", "2 Tr"}},
      {"bold face", u"Arial", "Bold", kFontInfoSimulatedBold, {"rg 0000FF", "0 Tr"}},
      {"bar code", u"Code 39", "Regular", kFontInfoSimulatedBold, {"rg 0000FF", "RG 0000FF", "2 Tr"}},
  };
  auto red = Brush(BS_SOLID, RGB(255, 0, 0));
  for (const Case& c : cases) {
    drawrecorder::NextSettings().styleName = c.style;
    Attach();
    TestFont font(c.face);
    font.info.flags |= c.flags;
    Text(u"Ab", font, red.get());
    Log log = drawrecorder::Take();
    ASSERT_GE(log.size(), 5u) << c.name;
    EXPECT_EQ(Log(log.begin() + 4, log.end() - 1), c.rendering) << c.name;
  }
  drawrecorder::NextSettings().styleName = "Regular";
  Attach();
  for (auto [escapement, matrix] : {std::pair{0, "1 0 29.169 -1 100 200 Tm"}, {900, "1 0 0 -29.169 100 200 Tm"},
                                    {1800, "1 0 -29.169 -1 100 200 Tm"}, {450, "1 0 0 29.169 100 200 Tm"}}) {
    TestFont font;
    font.info.flags |= kFontInfoSimulatedItalic;
    font.info.escapement = escapement;
    Text(u"Ab", font);
    EXPECT_EQ(drawrecorder::Take()[3], matrix) << escapement;
  }
}

TEST_F(PdfText, OutlinedFacesAreNamedByTheirFullWidthPrefixAndWeight) {
  struct Case {
    const char16_t* face;
    uint8_t charset;
    uint32_t flags;
    bool outlined;
  } cases[] = {
      {u"\uFF24\uFF26Gothic W3", 128, kFontInfoTrueType, true},
      {u"\uFF24\uFF26Mincho W5", 128, kFontInfoTrueType, true},
      {u"\uFF24\uFF26Mincho W7", 128, kFontInfoTrueType, false},
      {u"\uFF24\uFF26Mincho W5", 0, kFontInfoTrueType, false},
      {u"\uFF24\uFF26Mincho W5", 128, 0, false},
      {u"\uFF24\uFF26Mincho W5", 128, kFontInfoTrueType | kFontInfoGlyphIndexText, false},
      {u"DFMincho W5", 128, kFontInfoTrueType, false},
      {u"\uFF24\uFF26", 128, kFontInfoTrueType, false},
  };
  for (const Case& c : cases) {
    TestFont font(c.face);
    font.info.charset = c.charset;
    font.info.flags = c.flags;
    EXPECT_EQ(pdl->IsOutlinedFontFace(&font.info), c.outlined);
  }
}

// --- Glyph outlines ------------------------------------------------------------------------

// Builds GGO_NATIVE data: contours of curve records, coordinates as whole FIXED values.
class OutlineBuilder {
 public:
  OutlineBuilder& Contour(int16_t x, int16_t y) {
    contourStart_ = bytes_.size();
    Put32(0);
    Put32(24);  // TT_POLYGON_TYPE
    Point(x, y);
    return *this;
  }
  OutlineBuilder& Curve(uint16_t type, std::vector<std::pair<int16_t, int16_t>> points) {
    Put16(type);
    Put16(static_cast<uint16_t>(points.size()));
    for (auto [x, y] : points) Point(x, y);
    const uint32_t cb = static_cast<uint32_t>(bytes_.size() - contourStart_);
    std::memcpy(bytes_.data() + contourStart_, &cb, 4);
    return *this;
  }
  std::vector<uint8_t> Bytes() const { return bytes_; }

 private:
  void Put16(uint16_t v) { bytes_.insert(bytes_.end(), {uint8_t(v), uint8_t(v >> 8)}); }
  void Put32(uint32_t v) { Put16(uint16_t(v)), Put16(uint16_t(v >> 16)); }
  void Point(int16_t x, int16_t y) {
    Put16(0x8000), Put16(static_cast<uint16_t>(x));  // the fraction is not used
    Put16(0), Put16(static_cast<uint16_t>(y));
  }
  std::vector<uint8_t> bytes_;
  size_t contourStart_ = 0;
};

std::vector<uint8_t> SampleGlyph() {
  return OutlineBuilder()
      .Contour(0, 0)
      .Curve(TT_PRIM_LINE, {{10, 0}})
      .Curve(TT_PRIM_QSPLINE, {{20, 0}, {20, 10}, {10, 21}})
      .Curve(TT_PRIM_CSPLINE, {{5, 30}, {0, 20}, {0, 0}})
      .Contour(3, 3)
      .Curve(TT_PRIM_QSPLINE, {{4, 4}, {5, 3}})
      .Bytes();
}

TEST_F(PdfDrawing, GlyphOutlinesBecomeOnePath) {
  const std::vector<uint8_t> glyph = SampleGlyph();
  pdl->WriteGlyphOutline(glyph.data(), static_cast<uint32_t>(glyph.size()), PdfPoint{100, 200});
  EXPECT_EQ(drawrecorder::Take(), (Log{"100 200 m", "100 200 m", "110 200 l", "110 200 120 200 120 195 c",
                                        "120 195 120 190 110 179 c", "105 170 100 180 100 200 c",
                                        "h", "103 197 m", "103 197 104 196 105 197 c", "h"}));
  for (uint32_t empty : {0u, 0xFFFFFFFFu}) {
    pdl->WriteGlyphOutline(glyph.data(), empty, PdfPoint{0, 0});
    EXPECT_TRUE(drawrecorder::Take().empty());
  }
}

// Truncated and damaged outlines are read only within their size: every prefix of a good
// outline and outlines with lying counts end the glyph without reading past the data.
TEST_F(PdfDrawing, DamagedOutlinesAreReadOnlyWithinTheBuffer) {
  const std::vector<uint8_t> glyph = SampleGlyph();
  for (size_t size = 0; size <= glyph.size(); ++size) {
    std::vector<uint8_t> prefix(glyph.begin(), glyph.begin() + static_cast<std::ptrdiff_t>(size));
    pdl->WriteGlyphOutline(prefix.data(), static_cast<uint32_t>(size), PdfPoint{0, 0});
    EXPECT_LE(drawrecorder::Take().size(), 10u) << size;
  }
  struct Damage {
    const char* name;
    size_t offset;
    uint32_t value;
    size_t bytes;
  } damages[] = {
      {"contour size past the data", 0, 0x7FFFFFF0, 4},
      {"contour size below its header", 0, 4, 4},
      {"point count past the contour", 16, 0xFFFF0001, 4},
      {"unknown record kind", 16, 9, 2},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = glyph;
    std::memcpy(bad.data() + d.offset, &d.value, d.bytes);
    pdl->WriteGlyphOutline(bad.data(), static_cast<uint32_t>(bad.size()), PdfPoint{0, 0});
    const Log log = drawrecorder::Take();
    EXPECT_LE(log.size(), 2u) << d.name;
  }
}

TEST_F(PdfText, OutlinedFacesAndPlugInTextArePaintedOnce) {
  const std::vector<uint8_t> square =
      OutlineBuilder().Contour(0, 0).Curve(TT_PRIM_LINE, {{4, 0}, {4, 4}}).Bytes();
  auto red = Brush(BS_SOLID, RGB(255, 0, 0));
  TestFont outlined(u"\uFF24\uFF26Gothic W5");
  outlined.info.charset = 128;
  outlined.info.flags |= kFontInfoSimulatedBold;
  outlined.glyphs.outlines = {{u'A', square}, {u'B', square}};
  Text(u"AB", outlined, red.get());
  EXPECT_EQ(drawrecorder::Take(),
            (Log{"rg 0000FF", "RG 0000FF", "3 w", "100 200 m", "100 200 m", "104 200 l", "104 196 l", "h", "110 200 m",
                 "110 200 m", "114 200 l", "114 196 l", "h", "b"}));
  EXPECT_TRUE(outlined.info.flags & kFontInfoSimulatedBold);

  TestFont plugIn;
  plugIn.glyphs.outlines = {{u'A', square}};
  const int brushes = job.brushesCreated;
  Text(u"A", plugIn, red.get(), nullptr, 0xA803A9);
  EXPECT_EQ(drawrecorder::Take(), (Log{"pattern coloured mask entry0 FF0000", "100 200 m", "100 200 m", "104 200 l",
                                       "104 196 l", "h", "f"}));
  EXPECT_EQ(job.brushesCreated, brushes + 1);
  TextOutOp op{};
  op.font = &plugIn;
  op.bounds = RECTL{0, 0, 50, 50};
  std::u16string text = u"A";
  POINTL at{100, 10};
  op.text = text.data();
  op.textLength = op.glyphCount = 1;
  op.positions = &at;
  op.foregroundMix = 0xA803A9;
  pdl->TextOut(0, &op);
  EXPECT_TRUE(drawrecorder::Take().empty()) << "the run lies right of its bounds";
}

// --- Blits ---------------------------------------------------------------------------------

TEST_F(PdfDrawing, BitBltRopsAreMappedToWhatIsDrawn) {
  const std::pair<uint32_t, uint32_t> table[] = {
      {0x1100A6, 0x42},       {0x440328, 0x42},       {0x550009, 0x42},       {0x30032A, 0xFC008A},
      {0xB8074A, 0xFC008A},   {0xFC008A, 0xFC008A},   {0x5A0049, 0xF00021},   {0xA000C9, 0xF00021},
      {0x8800C6, 0xCC0020},   {0xEE0086, 0xCC0020},   {0x660046, 0xCC0020},   {0xC000CA, 0xC000CA},
      {0xE20746, 0x330008},   {0xBB0226, 0x330008},   {0xFB0A09, 0xF3022A},   {0xCC0020, 0xCC0020},
      {0x990066, 0x990066},
  };
  for (auto [rop, drawn] : table) EXPECT_EQ(CPdlPdf::MapBitBltRop(rop), drawn) << std::hex << rop;
}

// A raster operation outside the sequences is its operand (what it makes of source and brush,
// reading no page) painted in the blend mode that combines it with the page: none for an
// operation that does not read the page, Multiply for AND, Lighten for OR, Difference for XOR
// (the last two over white paper). An operand of source and brush together is composed by the
// render filter into a white area of the blit's size. An operation the page selects between two
// results by is the result on white in Multiply and the result on black in Screen; one that
// reads the page otherwise is composed as on white paper.
TEST_F(PdfDrawing, RasterOperationsAreTheirOperandInTheBlendThatMeetsThePage) {
  const std::string image = "image 8x4x24 flags 0 at 8 0 0 4 10 20", inverted = "image 8x4x24 flags 80 at 8 0 0 4 10 20";
  const std::string area = "blit FF0062 from 0,0 size 8x4 mode 1";
  const std::string fill[] = {"rect 10 20 18 24", "f", "Q"};
  struct Case {
    const char* name;
    uint32_t rop;
    Log drawn;
    std::vector<std::string> filterBlits;
  };
  const Case cases[] = {
      {"NOTSRCCOPY", 0x330008, {"q", inverted, "Q"}, {}},
      {"SRCAND", 0x8800C6, {"q", "gs 1000 1000 Multiply", image, "Q"}, {}},
      {"SRCPAINT", 0xEE0086, {"paper", "q", "gs 1000 1000 Lighten", image, "Q"}, {}},
      {"MERGEPAINT", 0xBB0226, {"paper", "q", "gs 1000 1000 Lighten", inverted, "Q"}, {}},
      {"PATAND", 0xA000C9, {"q", "gs 1000 1000 Multiply", "rg 0000FF", fill[0], fill[1], fill[2]}, {}},
      {"PATINVERT inverted (DPno)", 0xA50065, {"paper", "q", "gs 1000 1000 Difference", "rg FFFF00", fill[0], fill[1], fill[2]}, {}},
      {"MERGECOPY", 0xC000CA, {"q", image, "Q"}, {area, "blit C00000 from 0,0 size 8x4 mode 1"}},
      {"PATPAINT", 0xFB0A09, {"paper", "q", "gs 1000 1000 Lighten", image, "Q"}, {area, "blit F30000 from 0,0 size 8x4 mode 1"}},
      {"0xE2, selected by the page", 0xE20746, {"q", "gs 1000 1000 Multiply", image, "Q", "q", "gs 1000 1000 Screen", image, "Q"},
       {area, "blit F30000 from 0,0 size 8x4 mode 1", area, "blit C00000 from 0,0 size 8x4 mode 1"}},
      {"0x1D as on white paper", 0x1D0000, {"q", image, "Q"}, {area, "blit C0000 from 0,0 size 8x4 mode 1"}},
  };
  for (const Case& c : cases) {
    // A fresh PDL object: every case has its own raster state.
    Attach();
    auto red = Brush(BS_SOLID, RGB(255, 0, 0));
    auto picture = Bitmap(8, 4, 24);
    filter.blits.clear();
    BitBlt(c.rop, picture.get(), red.get());
    EXPECT_EQ(drawrecorder::Take(), c.drawn) << c.name;
    EXPECT_EQ(filter.blits, c.filterBlits) << c.name;
  }
}

// DSTINVERT is white in the Difference blend mode: the page inverted, over white paper put
// under the page where nothing else is.
TEST_F(PdfDrawing, DestinationInvertIsWhiteInTheDifferenceBlendMode) {
  BitBlt(0x550009, nullptr, nullptr);
  EXPECT_EQ(drawrecorder::Take(),
            (Log{"paper", "q", "gs 1000 1000 Difference", "rg FFFFFF", "rect 10 20 18 24", "f", "Q"}));
}

// PATINVERT (colour c), SRCAND (1-bit mask), PATINVERT: the opening PATINVERT is drawn at once
// in the Difference blend mode on a level and state of its own (the AND hides it again), the
// mask once, as an image mask in c, and the closing PATINVERT not at all.
TEST_F(PdfDrawing, PatInvertAndPatInvertPaintsTheMaskInTheBrushColour) {
  auto c = Brush(BS_SOLID, RGB(0, 128, 255));
  auto mask = Bitmap(8, 4, 1, kBlackWhite);
  const Log opening{"paper", "q", "gs own 1000 1000 Difference", "rg FF8000", "rect 10 20 18 24", "f", "Q"};
  BitBlt(0x5A0049, nullptr, c.get());
  EXPECT_EQ(drawrecorder::Take(), opening);
  BitBlt(0x8800C6, mask.get(), nullptr);
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg FF8000", "image 8x4x1 flags 3 decode 1 0 at 8 0 0 4 10 20"}));
  BitBlt(0x5A0049, nullptr, c.get());
  EXPECT_TRUE(drawrecorder::Take().empty());
  // The next PATINVERT starts a new memo: the mask that follows takes its colour.
  auto d = Brush(BS_SOLID, RGB(1, 2, 3));
  BitBlt(0x5A0049, nullptr, d.get());
  EXPECT_EQ(drawrecorder::Take().size(), opening.size());
  BitBlt(0x8800C6, mask.get(), nullptr);
  EXPECT_EQ(drawrecorder::Take(), (Log{"rg 030201", "image 8x4x1 flags 3 decode 1 0 at 8 0 0 4 10 20"}));
}

// Without a memo, SRCAND keeps the mask for the closing SRCINVERT image; a source that must be
// cut is first copied to 24 bits through the render filter. The opening SRCINVERT is drawn at
// once in the Difference blend mode, on a level of its own (the sequence hides it again); the
// AND is drawn in the Multiply blend mode, which the closing image covers where it draws.
TEST_F(PdfDrawing, SrcAndSrcInvertBlitsDrawAnImageThroughItsMask) {
  auto mask = Bitmap(8, 4, 1, kBlackWhite);
  auto picture = Bitmap(8, 4, 24);
  BitBlt(0x660046, picture.get(), nullptr);
  EXPECT_EQ(drawrecorder::Take(),
            (Log{"paper", "q", "gs own 1000 1000 Difference", "image 8x4x24 flags 0 at 8 0 0 4 10 20", "Q"}));
  BitBlt(0x8800C6, mask.get(), nullptr);
  EXPECT_EQ(drawrecorder::Take(), (Log{"q", "gs 1000 1000 Multiply", "image 8x4x1 flags 0 at 8 0 0 4 10 20", "Q",
                                       "image 8x4x1 flags 7 decode 1 0 at 8 0 0 4 10 20"}));
  BitBlt(0x660046, picture.get(), nullptr);
  EXPECT_EQ(drawrecorder::Take(), (Log{"image 8x4x24 flags 10 at 8 0 0 4 10 20"}));

  auto wide = Bitmap(16, 4, 1, kBlackWhite);
  BitBlt(0x8800C6, wide.get(), nullptr, 2, 0);
  EXPECT_EQ(drawrecorder::Take(), (Log{"q", "gs 1000 1000 Multiply", "image 8x4x24 flags 0 at 8 0 0 4 10 20", "Q",
                                       "image 8x4x24 flags 27 decode 0 1 at 8 0 0 4 10 20"}));
  EXPECT_EQ(filter.blits, (std::vector<std::string>{"blit FF0062 from 0,0 size 8x4 mode 1",
                                                     "blit CC0020 from 2,0 size 8x4 mode 1"}));
}

// SRCINVERT, SRCAND (1-bit), SRCINVERT stretched: one image mask kept, one image using it; the
// AND is also drawn in the Multiply blend mode.
TEST_F(PdfDrawing, StretchedXorAndXorMakesOneMaskAndOneImage) {
  auto picture = Bitmap(8, 4, 24);
  auto mask = Bitmap(8, 4, 1, kBlackWhite);
  StretchBlt(0x660046, picture.get());
  EXPECT_EQ(drawrecorder::Take(),
            (Log{"paper", "q", "gs own 1000 1000 Difference", "image 8x4x24 flags 0 at 80 0 0 40 10 20", "Q"}));
  const Log multiply{"q", "gs 1000 1000 Multiply", "image 8x4x1 flags 0 at 80 0 0 40 10 20", "Q"};
  StretchBlt(0x8800C6, mask.get());
  Log kept = multiply;
  kept.push_back("image 8x4x1 flags 7 decode 0 1 at 80 0 0 40 10 20");
  EXPECT_EQ(drawrecorder::Take(), kept);
  StretchBlt(0x660046, picture.get());
  EXPECT_EQ(drawrecorder::Take(), (Log{"image 8x4x24 flags 10 at 80 0 0 40 10 20"}));
  // A mask whose first colour is white inverts its decode; a lone 1-bit AND is the Multiply
  // image alone.
  auto whiteFirst = Bitmap(8, 4, 1, kWhiteBlack);
  StretchBlt(0x8800C6, whiteFirst.get());
  kept = multiply;
  kept.push_back("image 8x4x1 flags 7 decode 1 0 at 80 0 0 40 10 20");
  EXPECT_EQ(drawrecorder::Take(), kept);
  pdl->ResetRasterState();  // as at the end of the page
  StretchBlt(0x8800C6, mask.get());
  EXPECT_EQ(drawrecorder::Take(), multiply);
}

}  // namespace
