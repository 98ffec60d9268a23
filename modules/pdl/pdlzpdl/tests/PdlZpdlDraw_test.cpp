// The vector drawing of the ZPDL PDL object on a real job of a sample printer: each case draws
// one small page through the drawing operations, Ghostscript renders it under -dSAFER (any
// PostScript error fails) and every pixel away from the shape's edges is compared with the
// shape computed here from its geometry. The lines the operations write are checked where
// their form matters (line lengths, fill rule operators, the dash array of a pen).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "PrintJobDouble.h"
#include "DctRecorder.h"
#include "ZpdlTestTools.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleEntryTypes.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace {

// Device pixels of the job (600 dpi) to rendered pixels (60 dpi).
constexpr int kRenderDpi = 60;
constexpr int kScale = 10;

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

std::unique_ptr<CObjBrush> Solid(COLORREF colour) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, colour, 0};
  brush->SetForeColor(colour);
  return brush;
}

std::unique_ptr<CObjPen> Pen(uint32_t style, int32_t width) {
  auto pen = std::make_unique<CObjPen>();
  pen->SetStyle(style, 0);
  pen->SetWidthExact(width);
  pen->SetColorAndTarget(RGB(0, 0, 0), nullptr);
  return pen;
}

std::unique_ptr<CObjRegion> RectRegion(int32_t l, int32_t t, int32_t r, int32_t b) {
  auto region = std::make_unique<CObjRegion>();
  const RECT bounds{l, t, r, b};
  region->SetRects(&bounds, 0, nullptr);
  return region;
}

// A closed square from (l, t) to (r, b), counter-clockwise when `reverse`.
std::vector<std::pair<int32_t, int32_t>> Square(int32_t l, int32_t t, int32_t r, int32_t b, bool reverse = false) {
  if (reverse) return {{l, t}, {l, b}, {r, b}, {r, t}};
  return {{l, t}, {r, t}, {r, b}, {l, b}};
}

constexpr uint32_t kFigure = kPathBlockBeginFigure | kPathBlockCloseFigure;

class PdlZpdlDraw : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  // One page: a black marker square at device (0, 0) - (300, 300) that locates the device
  // origin in the rendering, then the case's drawing.
  std::string OnePage(const std::function<void()>& draw) { return Pages({draw}); }
  // A document of a page for each drawing, each page with its marker.
  std::string Pages(const std::vector<std::function<void()>>& draws) {
    EXPECT_EQ(pdl->StartDoc(1), 0);
    for (const std::function<void()>& draw : draws) {
      Sheet(true, false);
      EXPECT_EQ(pdl->StartPage(1, 0), 0);
      auto black = Solid(RGB(0, 0, 0));
      RECTL marker{0, 0, 300, 300};
      FillRectsOp markerOp{nullptr, black.get(), nullptr, marker, &marker, 1};
      EXPECT_EQ(pdl->FillRects(1, &markerOp), 0);
      draw();
      Sheet(false, true);
      EXPECT_EQ(pdl->EndPage(1, 0), 0);
    }
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return zpdltest::PostScriptPart(TakeOutput());
  }
  static std::string FileName(std::string name) {
    for (char& ch : name)
      if (ch == ' ') ch = '-';
    return name;
  }
  // A new PDL object on the same job for the next page.
  void NextJob() {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  zpdltest::Gray Render(const std::string& document, const std::string& name) {
    const std::string file = zotest::TempDir() + "/zpdl-draw-" + name + ".pgm";
    std::filesystem::remove(file);
    const zpdltest::ToolResult gs =
        zpdltest::Ghostscript(document, "pgmraw", file, "-r" + std::to_string(kRenderDpi));
    EXPECT_EQ(gs.code, 0) << gs.out;
    zpdltest::Gray page;
    EXPECT_TRUE(zpdltest::ReadPgm(file, &page)) << file;
    // ZPDL_DRAW_PICTURES names a folder that keeps the renderings for a look.
    if (const char* keep = std::getenv("ZPDL_DRAW_PICTURES")) {
      std::error_code ec;
      std::filesystem::copy_file(file, std::string(keep) + "/" + name + ".pgm",
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return page;
  }

  std::unique_ptr<CPdlZpdl> pdl;
};

struct ShapeCase {
  const char* name;
  // Draws the shape through the PDL object.
  std::function<void(CPdlZpdl&)> draw;
  // Whether a device point lies inside the drawn shape.
  std::function<bool(double x, double y)> inside;
  int level;  // grey level expected inside
};

// Compares the rendering with the grey levels `level` gives for device points, pixel by pixel,
// skipping pixels whose neighbourhood (two pixels each way) holds an edge between levels
// (rounding differs by a pixel there); levels within 8 of each other match.
void ExpectLevels(const zpdltest::Gray& page, const char* name, const std::function<int(double, double)>& level) {
  // The marker's top left corner is the device origin.
  const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
  const int ox = corner.x, oy = corner.y;
  ASSERT_GE(ox, 0) << name << ": no marker";
  // The levels of the pixel centres of the checked square and its two-pixel border, once.
  constexpr int kFrom = 38, kSide = 224;
  std::vector<int> levels(size_t{kSide} * kSide);
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) levels[size_t(j) * kSide + size_t(i)] = level((kFrom + i + 0.5) * kScale, (kFrom + j + 0.5) * kScale);
  const int* grid = levels.data();
  int wrong = 0, checked = 0;
  std::string first;
  for (int y = oy + 40; y < oy + 260 && y < page.height; ++y) {
    for (int x = ox + 40; x < ox + 260 && x < page.width; ++x) {
      const int* at = grid + size_t(y - oy - kFrom) * kSide + size_t(x - ox - kFrom);
      const int expected = *at;
      bool edge = false;
      for (int j = -2; j <= 2 && !edge; ++j)
        for (int i = -2; i <= 2 && !edge; ++i) edge = at[j * kSide + i] != expected;
      if (edge) continue;
      ++checked;
      if (std::abs(page.At(x, y) - expected) > 8) {
        if (wrong++ == 0) first = std::to_string(x - ox) + "," + std::to_string(y - oy);
      }
    }
  }
  EXPECT_GT(checked, 1000) << name;
  EXPECT_EQ(wrong, 0) << name << ": first wrong pixel at " << first;
}

void ExpectShape(const zpdltest::Gray& page, const ShapeCase& c) {
  ExpectLevels(page, c.name, [&](double x, double y) { return c.inside(x, y) ? c.level : 255; });
}

bool InRect(double x, double y, double l, double t, double r, double b) { return x >= l && x < r && y >= t && y < b; }

TEST_F(PdlZpdlDraw, ShapesRenderAsTheirGeometry) {
  const std::vector<ShapeCase> cases = {
      {"nonzero fill of nested squares",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure, Square(600, 600, 1800, 1800));
         AddBlock(d, kFigure | kPathBlockLast, Square(900, 900, 1500, 1500));
         auto path = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {600, 600, 1800, 1800}, 13, 13, kFillModeWinding};
         EXPECT_EQ(pdl.FillPath(1, &op), 0);
       },
       [](double x, double y) { return InRect(x, y, 600, 600, 1800, 1800); }, 0},
      {"even-odd fill of nested squares",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure, Square(600, 600, 1800, 1800));
         AddBlock(d, kFigure | kPathBlockLast, Square(900, 900, 1500, 1500));
         auto path = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {600, 600, 1800, 1800}, 13, 13, kFillModeAlternate};
         EXPECT_EQ(pdl.FillPath(1, &op), 0);
       },
       [](double x, double y) { return InRect(x, y, 600, 600, 1800, 1800) && !InRect(x, y, 900, 900, 1500, 1500); },
       0},
      {"filled and outlined rectangle path",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure | kPathBlockLast, Square(600, 600, 1800, 1200));
         auto filled = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         FillPathOp fill{nullptr, brush.get(), nullptr, filled.get(), {600, 600, 1800, 1200}, 13, 13, kFillModeWinding};
         EXPECT_EQ(pdl.FillPath(1, &fill), 0);
         std::vector<int32_t> e;
         AddBlock(e, kFigure | kPathBlockLast, Square(900, 1500, 1500, 2100, true));
         auto outlined = Path(e);
         auto pen = Pen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 100);
         StrokePathOp stroke{nullptr, nullptr, outlined.get(), pen.get(), {850, 1450, 1550, 2150}, 10.0f, 13, 13,
                             kStrokePathFlags};
         EXPECT_EQ(pdl.StrokePath(1, &stroke), 0);
       },
       [](double x, double y) {
         return InRect(x, y, 600, 600, 1800, 1200) ||
                (InRect(x, y, 850, 1450, 1550, 2150) && !InRect(x, y, 950, 1550, 1450, 2050));
       },
       0},
      {"grey triangle",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure | kPathBlockLast, {{600, 1800}, {1800, 1800}, {600, 600}});
         auto path = Path(d);
         auto brush = Solid(RGB(128, 128, 128));
         FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {600, 600, 1800, 1800}, 13, 13, kFillModeWinding};
         EXPECT_EQ(pdl.FillPath(1, &op), 0);
       },
       [](double x, double y) { return x >= 600 && y < 1800 && (x - 600) <= (y - 600); }, 128},
      {"ellipse",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kPathBlockEllipse | kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast,
                  {{600, 900}, {2400, 1500}});
         auto path = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {600, 900, 2400, 1500}, 13, 13, kFillModeWinding};
         EXPECT_EQ(pdl.FillPath(1, &op), 0);
       },
       [](double x, double y) {
         const double u = (x - 1500) / 900, v = (y - 1200) / 300;
         return u * u + v * v <= 1;
       },
       0},
      {"circle beside a square in one path",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure, Square(600, 600, 900, 900));
         AddBlock(d, kPathBlockEllipse | kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast,
                  {{1200, 1200}, {2000, 2000}});
         auto path = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {600, 600, 2000, 2000}, 13, 13, kFillModeWinding};
         EXPECT_EQ(pdl.FillPath(1, &op), 0);
       },
       [](double x, double y) {
         return InRect(x, y, 600, 600, 900, 900) || (x - 1600) * (x - 1600) + (y - 1600) * (y - 1600) <= 400 * 400;
       },
       0},
      {"wide line with flat caps",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kPathBlockBeginFigure | kPathBlockLast, {{600, 1200}, {2400, 1200}});
         auto path = Path(d);
         auto pen = Pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 240);
         StrokePathOp op{nullptr, nullptr, path.get(), pen.get(), {600, 1080, 2400, 1320}, 10.0f, 13, 13,
                         kStrokePathFlags};
         EXPECT_EQ(pdl.StrokePath(1, &op), 0);
       },
       [](double x, double y) { return InRect(x, y, 600, 1080, 2400, 1320); }, 0},
      {"dashed wide line",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kPathBlockBeginFigure | kPathBlockLast, {{600, 1200}, {2400, 1200}});
         auto path = Path(d);
         auto pen = Pen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 240);
         StrokePathOp op{nullptr, nullptr, path.get(), pen.get(), {600, 1080, 2400, 1320}, 10.0f, 13, 13,
                         kStrokePathFlags};
         EXPECT_EQ(pdl.StrokePath(1, &op), 0);
       },
       // Dashes of 75 and gaps of 50 device pixels at 600 dpi.
       [](double x, double y) { return InRect(x, y, 600, 1080, 2400, 1320) && std::fmod(x - 600, 125) < 75; }, 0},
      {"filled and stroked square",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure | kPathBlockLast, Square(900, 900, 1800, 1800));
         auto path = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         auto pen = Pen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 200);
         StrokeAndFillPathOp op{nullptr, brush.get(), nullptr, path.get(), pen.get(), {800, 800, 1900, 1900},
                                10.0f,   13,          13,      kFillModeWinding};
         EXPECT_EQ(pdl.StrokeAndFillPath(1, &op), 0);
       },
       // The stroke, centred on the outline, reaches 100 pixels past the fill.
       [](double x, double y) { return InRect(x, y, 800, 800, 1900, 1900); }, 0},
      {"rectangles inside a rectangle clip",
       [](CPdlZpdl& pdl) {
         auto brush = Solid(RGB(0, 0, 0));
         auto clip = RectRegion(900, 900, 1500, 1500);
         RECTL rects[2] = {{600, 600, 1200, 1800}, {1200, 600, 1800, 1800}};
         FillRectsOp op{nullptr, brush.get(), clip.get(), {600, 600, 1800, 1800}, rects, 2};
         EXPECT_EQ(pdl.FillRects(1, &op), 0);
       },
       [](double x, double y) { return InRect(x, y, 900, 900, 1500, 1500); }, 0},
      {"nothing drawn with the no-operation mix",
       [](CPdlZpdl& pdl) {
         std::vector<int32_t> d;
         AddBlock(d, kFigure | kPathBlockLast, Square(600, 600, 1800, 1800));
         auto path = Path(d);
         auto brush = Solid(RGB(0, 0, 0));
         FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {600, 600, 1800, 1800}, R2_NOP, R2_NOP,
                       kFillModeWinding};
         EXPECT_EQ(pdl.FillPath(1, &op), 0);
       },
       [](double, double) { return false; }, 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string document = OnePage([&] { c.draw(*pdl); });
    ASSERT_FALSE(document.empty());
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    ExpectShape(Render(document, FileName(c.name)), c);
    NextJob();
  }
}

// A bitmap of w x h pixels with the given colour table; rows as the picture shows them, top
// first, each a list of pixel values (indices, or 0xRRGGBB for 16 to 32 bits).
std::unique_ptr<CObjBitmap> Bitmap(int bpp, std::vector<RGBQUAD> table, const std::vector<std::vector<uint32_t>>& rows,
                                   bool topDown = false, bool is565 = false) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  auto b = std::make_unique<CObjBitmap>();
  b->Reset(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(bpp), 1);
  for (size_t i = 0; i < table.size(); ++i) b->GetColorTable()[i] = table[i];
  b->GetInfoHeader()->biClrUsed = static_cast<DWORD>(table.size());
  b->CreateDib(nullptr);
  if (is565) {
    b->GetInfoHeader()->biCompression = BI_BITFIELDS;
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(b->GetColorTable(), masks, sizeof masks);
  }
  const uint32_t stride = b->GetStride();
  uint8_t* bits = b->GetBits();
  for (int y = 0; y < h; ++y) {
    uint8_t* row = bits + static_cast<size_t>(topDown ? y : h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const uint32_t v = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      const uint32_t r = v >> 16, g = (v >> 8) & 0xFF, bl = v & 0xFF;
      switch (bpp) {
        case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= static_cast<uint8_t>((v & 0xF) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 16: {
          const uint16_t p = is565 ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | bl >> 3)
                                   : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | bl >> 3);
          std::memcpy(row + 2 * x, &p, 2);
          break;
        }
        default: {
          // The job's 24-bit bitmaps hold red first, 32-bit ones blue first.
          uint8_t* p = row + static_cast<size_t>(x) * (bpp / 8);
          p[0] = static_cast<uint8_t>(bpp == 24 ? r : bl);
          p[1] = static_cast<uint8_t>(g);
          p[2] = static_cast<uint8_t>(bpp == 24 ? bl : r);
        }
      }
    }
  }
  if (topDown) b->GetInfoHeader()->biHeight = -h;
  return b;
}

int GreyOf(uint32_t rgb) { return static_cast<int>((30 * (rgb >> 16) + 59 * ((rgb >> 8) & 0xFF) + 11 * (rgb & 0xFF)) / 100); }

struct ImageCase {
  const char* name;
  std::function<std::unique_ptr<CObjBitmap>()> bitmap;
  uint32_t rop;
  RECT source;  // x, y, width, height of the source window; width 0 for the whole bitmap
  // The grey level of each picture pixel shown, rows top first.
  std::vector<std::vector<int>> expected;
  // Lines the image is written with, in this order (none: not checked).
  std::vector<std::string> lines = {};
};

const std::vector<RGBQUAD> kFour{{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};

TEST_F(PdlZpdlDraw, ImagesRenderAsTheirPixels) {
  // Colours whose grey levels stay apart: black, white, red, green.
  const int black = 0, white = 255, red = GreyOf(0xFF0000), green = GreyOf(0x00FF00);
  const std::vector<std::vector<uint32_t>> indices = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 0, 0}};
  const std::vector<std::vector<uint32_t>> rgb = {
      {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00}, {0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000}, {0xFFFFFF, 0xFFFFFF, 0, 0}};
  const std::vector<std::vector<int>> levels = {
      {black, white, red, green}, {green, red, white, black}, {white, white, black, black}};
  const std::vector<std::vector<int>> inverted = {
      {white, black, 255 - red, 255 - green}, {255 - green, 255 - red, black, white}, {black, black, white, white}};
  const std::vector<std::vector<uint32_t>> bits1 = {{0, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
  const std::vector<std::vector<int>> levels1 = {{black, white, black, white}, {white, black, white, black},
                                                 {white, white, black, black}};
  const std::vector<std::vector<int>> inverted1 = {{white, black, white, black}, {black, white, black, white},
                                                   {black, black, white, white}};
  // Two colours that are not black and white: red for 0, green for 1.
  const std::vector<RGBQUAD> redGreen{{0, 0, 255, 0}, {0, 255, 0, 0}};
  const std::vector<std::vector<int>> redGreen1 = {{red, green, red, green}, {green, red, green, red},
                                                   {green, green, red, red}};
  const int cyan = GreyOf(0x00FFFF), magenta = GreyOf(0xFF00FF);
  const std::vector<std::vector<int>> redGreenInverted1 = {
      {cyan, magenta, cyan, magenta}, {magenta, cyan, magenta, cyan}, {magenta, magenta, cyan, cyan}};
  const std::vector<ImageCase> cases = {
      {"1-bit", [&] { return Bitmap(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits1); }, 0xCC0020, {}, levels1,
       {"0.00 setgray\n", "f [0 1] 1 4 3 iDP\n"}},
      {"1-bit inverted", [&] { return Bitmap(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits1); }, 0x330008, {},
       inverted1, {"0.00 setgray\n", "f [1 0] 1 4 3 iDP\n"}},
      {"1-bit of two colours", [&] { return Bitmap(1, redGreen, bits1); }, 0xCC0020, {}, redGreen1,
       {"0.30 setgray\n", "f [0 1] 1 4 3 IDP\n", "H\nG\n0.59 setgray\n", "f [1 0] 1 4 3 IDP\n"}},
      {"1-bit of two colours inverted", [&] { return Bitmap(1, redGreen, bits1); }, 0x330008, {},
       redGreenInverted1, {"f [0 1] 1 4 3 IDP\n", "f [1 0] 1 4 3 IDP\n"}},
      {"4-bit", [&] { return Bitmap(4, kFour, indices); }, 0xCC0020, {}, levels},
      {"8-bit", [&] { return Bitmap(8, kFour, indices); }, 0xCC0020, {}, levels},
      {"8-bit inverted", [&] { return Bitmap(8, kFour, indices); }, 0x330008, {}, inverted},
      {"16-bit 5-5-5", [&] { return Bitmap(16, {}, rgb); }, 0xCC0020, {}, levels},
      {"16-bit 5-6-5", [&] { return Bitmap(16, {}, rgb, false, true); }, 0xCC0020, {}, levels},
      {"24-bit", [&] { return Bitmap(24, {}, rgb); }, 0xCC0020, {}, levels},
      {"24-bit inverted", [&] { return Bitmap(24, {}, rgb); }, 0x330008, {}, inverted},
      {"32-bit", [&] { return Bitmap(32, {}, rgb); }, 0xCC0020, {}, levels},
      {"32-bit red first by its masks",
       [&] {
         auto b = Bitmap(32, {}, rgb);
         b->GetInfoHeader()->biCompression = BI_BITFIELDS;
         const uint32_t masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
         std::memcpy(b->GetColorTable(), masks, sizeof masks);
         uint8_t* bits = b->GetBits();
         for (size_t i = 0; i + 3 < b->GetStride() * 3; i += 4) std::swap(bits[i], bits[i + 2]);
         return b;
       },
       0xCC0020, {}, levels},
      {"24-bit top row first", [&] { return Bitmap(24, {}, rgb, true); }, 0xCC0020, {}, levels},
      {"8-bit top row first", [&] { return Bitmap(8, kFour, indices, true); }, 0xCC0020, {}, levels},
      {"24-bit window", [&] { return Bitmap(24, {}, rgb); }, 0xCC0020, {1, 1, 2, 2},
       {{red, white}, {white, black}}},
      // Windows of the other depths, the 1- and 4-bit ones starting inside a byte.
      {"1-bit window", [&] { return Bitmap(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits1); }, 0xCC0020,
       {1, 1, 2, 2}, {{black, white}, {white, black}}},
      {"4-bit window", [&] { return Bitmap(4, kFour, indices); }, 0xCC0020, {1, 1, 3, 2},
       {{red, white, black}, {white, black, black}}},
      {"8-bit window", [&] { return Bitmap(8, kFour, indices); }, 0xCC0020, {1, 0, 2, 2}, {{white, red}, {red, white}}},
      {"16-bit window", [&] { return Bitmap(16, {}, rgb); }, 0xCC0020, {1, 1, 2, 2}, {{red, white}, {white, black}}},
      {"32-bit window", [&] { return Bitmap(32, {}, rgb); }, 0xCC0020, {0, 1, 2, 1}, {{green, red}}},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = c.bitmap();
    const int rows = static_cast<int>(c.expected.size()), columns = static_cast<int>(c.expected[0].size());
    // Each picture pixel covers 300 x 300 device pixels from (600, 600).
    const std::string document = OnePage([&] {
      StretchBltOp op{};
      op.source = bitmap.get();
      op.sourceX = c.source.right ? c.source.left : 0;
      op.sourceY = c.source.right ? c.source.top : 0;
      op.sourceWidth = columns;
      op.sourceHeight = rows;
      op.targetX = 600;
      op.targetY = 600;
      op.targetWidth = columns * 300;
      op.targetHeight = rows * 300;
      op.foregroundRop = c.rop;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    });
    ASSERT_FALSE(document.empty());
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    size_t at = 0;
    for (const std::string& line : c.lines) {
      at = document.find(line, at);
      ASSERT_NE(at, std::string::npos) << line;
    }
    ExpectLevels(Render(document, FileName(c.name)), c.name, [&](double x, double y) {
      if (x < 600 || y < 600 || x >= 600 + columns * 300 || y >= 600 + rows * 300) return 255;
      return c.expected[static_cast<size_t>((y - 600) / 300)][static_cast<size_t>((x - 600) / 300)];
    });
    NextJob();
  }
}

// On a colour model that counts colour pages, an indexed image makes its page a colour page
// only when its pixels use a colour that is not grey: a palette with unused colour entries
// keeps a grey picture a grey page.
TEST_F(PdlZpdlDraw, IndexedImagesCountAsColourByTheColoursTheyUse) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  SetModelBit(modelrec::ModelBit::ColourPageCounting);
  for (const bool usesRed : {false, true}) {
    SCOPED_TRACE(usesRed ? "red used" : "red unused");
    NextJob();
    // Entries: black, white, grey, red; the pixels use the first three, or red too.
    const std::vector<RGBQUAD> table{{0, 0, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}};
    auto bitmap = Bitmap(8, table, {{0, 1, 2, usesRed ? 3u : 2u}});
    const std::string document = OnePage([&] {
      StretchBltOp op{};
      op.source = bitmap.get();
      op.sourceWidth = 4;
      op.sourceHeight = 1;
      op.targetX = op.targetY = 600;
      op.targetWidth = 1200;
      op.targetHeight = 300;
      op.foregroundRop = 0xCC0020;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    });
    EXPECT_NE(document.find(usesRed ? "%%!R! CMNT Page=1," : "%%!R! CMNT Page=0,"), std::string::npos) << document;
  }
}

// The page comment's copies are the DEVMODE's, or one when the settings make the copies before
// the printer or the DEVMODE asks for none; collated copies on a RAM disk (which the job header
// asks for as one copy of the job) still print the DEVMODE's count on each page.
TEST_F(PdlZpdlDraw, ThePageCommentCountsTheDevModesCopies) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  SetModelBit(modelrec::ModelBit::ColourPageCounting);
  struct CopiesCase {
    int16_t copies;
    uint8_t hostCopies;
    const char* comment;
  } cases[] = {{3, 0, "%%!R! CMNT Page=0,3; EXIT;\n"}, {3, 1, "%%!R! CMNT Page=0,1; EXIT;\n"},
               {0, 0, "%%!R! CMNT Page=0,1; EXIT;\n"}};
  SetDeviceFlags(SetupFlag::RamDisk);
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(c.copies * 10 + c.hostCopies);
    DevMode()->dmCopies = c.copies;
    DevMode()->dmCollate = DMCOLLATE_TRUE;
    Set(SETTINGS_FIELD(HostCopies), c.hostCopies);
    NextJob();
    const std::string document = OnePage([] {});
    EXPECT_NE(document.find(c.comment), std::string::npos) << document;
  }
}

// The page's drawn area in its trailer grows by a clipped block transfer's clip, not by its
// destination: the marker (0, 0) - (300, 300) and the clip (900, 900) - (1200, 1200), 144 points.
TEST_F(PdlZpdlDraw, AClippedBlockTransferAddsItsClipToThePageBounds) {
  auto brush = Solid(RGB(0, 0, 0));
  auto clip = RectRegion(900, 900, 1200, 1200);
  const std::string document = OnePage([&] {
    StretchBltOp fill{};
    fill.brush = brush.get();
    fill.clip = clip.get();
    fill.targetX = fill.targetY = 600;
    fill.targetWidth = fill.targetHeight = 1200;
    fill.foregroundRop = 0x42;  // BLACKNESS
    EXPECT_EQ(pdl->StretchBlt(1, &fill), 0);
  });
  const size_t trailer = document.find("%%PageTrailer\n");
  ASSERT_NE(trailer, std::string::npos);
  EXPECT_EQ(document.find("%%PageBoundingBox: 0.00 0.00 144.00 144.00\n", trailer), trailer + 14) << document.substr(trailer, 80);
}

// Solid rectangles of the block transfers and counts that do not fit their data.
TEST_F(PdlZpdlDraw, BlockFillsAndRefusedImages) {
  auto brush = Solid(RGB(0, 0, 0));
  auto bitmap = Bitmap(8, kFour, {{0, 1, 2, 3}, {3, 2, 1, 0}});
  const std::string document = OnePage([&] {
    StretchBltOp fill{};
    fill.brush = brush.get();
    fill.targetX = 600;
    fill.targetY = 600;
    fill.targetWidth = 600;
    fill.targetHeight = 600;
    fill.foregroundRop = 0xF00021;  // PATCOPY
    EXPECT_EQ(pdl->StretchBlt(1, &fill), 0);
    fill.targetX = 1500;
    fill.foregroundRop = 0x42;  // BLACKNESS
    EXPECT_EQ(pdl->StretchBlt(1, &fill), 0);
    // A source window past the bitmap, and pixels shorter than the header says: nothing drawn.
    StretchBltOp image{};
    image.source = bitmap.get();
    image.sourceWidth = 5;
    image.sourceHeight = 2;
    image.targetX = 600;
    image.targetY = 1500;
    image.targetWidth = 1500;
    image.targetHeight = 600;
    image.foregroundRop = 0xCC0020;
    EXPECT_EQ(pdl->StretchBlt(1, &image), 0);
    image.sourceWidth = 4;
    bitmap->GetInfoHeader()->biSizeImage = 4;
    EXPECT_EQ(pdl->StretchBlt(1, &image), 0);
    // A source without pixels ends the call, whatever its operation, and the call answers
    // that it was not carried out.
    CObjBitmap empty;
    empty.Reset(4, 2, 8, 1);
    ASSERT_EQ(empty.GetBits(), nullptr);
    image.source = &empty;
    for (const uint32_t rop : {0xCC0020u, 0x42u, 0x660046u}) {
      image.foregroundRop = rop;
      EXPECT_NE(pdl->StretchBlt(1, &image), 0);
    }
  });
  EXPECT_EQ(document.find(" iDP\n"), std::string::npos);
  EXPECT_EQ(document.find("CreateDIBSection"), std::string::npos) << "debugger text in the job";
  EXPECT_EQ(document.find("600 1500 1499 599 RSF"), std::string::npos);
  ExpectLevels(Render(document, "block-fills"), "block fills", [](double x, double y) {
    return (InRect(x, y, 600, 600, 1200, 1200) || InRect(x, y, 1500, 600, 2100, 1200)) ? 0 : 255;
  });
}

}  // namespace

namespace {

// A cosmetic user style scales its lengths by the resolution's step (24 at 600 dpi); a damaged
// length that would pass int's range is held to the coordinate range, and the page renders.
TEST_F(PdlZpdlDraw, AHugeUserDashIsHeldToTheCoordinateRange) {
  std::vector<int32_t> d;
  AddBlock(d, kPathBlockBeginFigure | kPathBlockLast, {{600, 1500}, {2400, 1500}});
  auto path = Path(d);
  auto pen = Pen(PS_COSMETIC | PS_USERSTYLE, 1);
  int32_t dashes[2] = {2000000000, 5};
  pen->SetDashes(dashes, 2, true);
  const std::string document = OnePage([&] {
    StrokePathOp stroke{nullptr, nullptr, path.get(), pen.get(), {600, 1500, 2400, 1501}, 10.0f, 13, 13,
                        kStrokePathFlags};
    EXPECT_EQ(pdl->StrokePath(1, &stroke), 0);
  });
  EXPECT_NE(document.find(" [32767 120 ]0 sD "), std::string::npos) << document;
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(document);
  EXPECT_EQ(gs.code, 0) << gs.out;
}

// The written form where it matters: a long polyline broken into short lines, the dotted
// pen's dash array from the resolution, and a user-style pen whose dashes are all zero
// drawn solid (PostScript refuses such a dash array).
TEST_F(PdlZpdlDraw, LinesKeepTheirWrittenForm) {
  std::vector<POINTL> points;
  for (int i = 0; i < 40; ++i) points.push_back(POINTL{600 + i * 40, 600 + (i % 2) * 300});
  std::vector<int32_t> d;
  AddBlock(d, kPathBlockBeginFigure | kPathBlockLast, {{600, 1500}, {2400, 1500}});
  auto path = Path(d);
  auto dotted = Pen(PS_COSMETIC | PS_DOT, 1);
  auto zeros = Pen(PS_GEOMETRIC | PS_USERSTYLE, 40);
  int32_t none[2] = {0, 0};
  zeros->SetDashes(none, 2, true);
  const std::string document = OnePage([&] {
    auto brush = Solid(RGB(0, 0, 0));
    PolylineOp line{nullptr, nullptr, brush.get(), {600, 600, 2200, 900}, 40, points.data(), 13};
    EXPECT_EQ(pdl->Polyline(1, &line), 0);
    StrokePathOp dots{nullptr, nullptr, path.get(), dotted.get(), {600, 1500, 2400, 1501}, 10.0f, 13, 13,
                      kStrokePathFlags};
    EXPECT_EQ(pdl->StrokePath(1, &dots), 0);
    StrokePathOp solid{nullptr, nullptr, path.get(), zeros.get(), {600, 1500, 2400, 1501}, 0.0f, 13, 13,
                       kStrokePathFlags};
    EXPECT_EQ(pdl->StrokePath(1, &solid), 0);
  });
  const size_t start = document.find("N 600 600 M ");
  ASSERT_NE(start, std::string::npos);
  const size_t end = document.find("0 sJ []0 sD 1 sW 0 sC 10 sM K\n", start);
  ASSERT_NE(end, std::string::npos);
  int lines = 0;
  for (size_t at = start; at < end;) {
    const size_t eol = document.find('\n', at);
    EXPECT_LE(eol - at, 100u) << document.substr(at, eol - at);
    if (at != start) {
      EXPECT_EQ(document[at], ' ');
    }
    at = eol + 1;
    ++lines;
  }
  EXPECT_GT(lines, 3);
  EXPECT_NE(document.find("0 sJ [10 50]0 sD 1 sW 0 sC 10 sM\n"), std::string::npos);
  EXPECT_NE(document.find("1 sJ []0 sD 40 sW 1 sC 10 sM\n"), std::string::npos);
  // (a geometric pen with round joins and caps)
  // Ghostscript takes the whole page without an error.
  const zpdltest::Gray page = Render(document, "lines");
  EXPECT_GT(page.width, 0);
}

// A fill whose clip region cannot be read draws unclipped, not under the clip of the fill
// before it.
TEST_F(PdlZpdlDraw, AnUnreadableClipLeavesTheFillUnclipped) {
  auto black = Solid(RGB(0, 0, 0));
  auto small = RectRegion(600, 600, 900, 900);
  CObjRegion unreadable;
  const std::string document = OnePage([&] {
    RECTL first{600, 600, 1800, 1800};
    FillRectsOp clipped{nullptr, black.get(), small.get(), first, &first, 1};
    EXPECT_EQ(pdl->FillRects(1, &clipped), 0);
    RECTL second{1200, 1200, 1800, 1800};
    FillRectsOp op{nullptr, black.get(), &unreadable, second, &second, 1};
    EXPECT_EQ(pdl->FillRects(1, &op), 0);
  });
  ExpectLevels(Render(document, "unreadable-clip"), "unreadable clip", [](double x, double y) {
    return InRect(x, y, 600, 600, 900, 900) || InRect(x, y, 1200, 1200, 1800, 1800) ? 0 : 255;
  });
}

// A path that is one rectangle is written as the procset's rectangle, drawn from its right
// edge (from its left edge only in EPS data), filled or stroked, and its fill follows by the
// rule.
TEST_F(PdlZpdlDraw, RectanglePathsAreWrittenAsRectangles) {
  std::vector<int32_t> d;
  AddBlock(d, kFigure | kPathBlockLast, Square(600, 900, 1800, 1500));
  auto path = Path(d);
  auto brush = Solid(RGB(0, 0, 0));
  auto pen = Pen(PS_COSMETIC | PS_SOLID, 1);
  const std::string document = OnePage([&] {
    FillPathOp even{nullptr, brush.get(), nullptr, path.get(), {600, 900, 1800, 1500}, 13, 13, kFillModeAlternate};
    EXPECT_EQ(pdl->FillPath(1, &even), 0);
    FillPathOp winding{nullptr, brush.get(), nullptr, path.get(), {600, 900, 1800, 1500}, 13, 13, kFillModeWinding};
    EXPECT_EQ(pdl->FillPath(1, &winding), 0);
    StrokePathOp outline{nullptr, nullptr, path.get(), pen.get(), {600, 900, 1800, 1500}, 10.0f, 13, 13,
                         kStrokePathFlags};
    EXPECT_EQ(pdl->StrokePath(1, &outline), 0);
  });
  const std::string filled = "1200 600 1800 900 BR\nC\n";
  const size_t first = document.find("G\nN\n" + filled + "0.00 setgray O\nH\n");
  ASSERT_NE(first, std::string::npos) << document;
  EXPECT_NE(document.find("G\nN\n" + filled + "0.00 setgray F\nH\n", first), std::string::npos);
  const size_t stroke = document.find("%% PEN STYLE");
  ASSERT_NE(stroke, std::string::npos);
  EXPECT_EQ(document.rfind("N\n" + filled, stroke), document.rfind("N\n", stroke)) << "the outline's path";
}

}  // namespace

namespace {

// A 24-bit copy that reaches past a rectangular clip sends only the pixels inside the clip,
// and the page shows them where they were.
TEST_F(PdlZpdlDraw, ACopyPastARectangleClipIsCropped) {
  const std::vector<std::vector<uint32_t>> rgb = {
      {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00}, {0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000}, {0xFFFFFF, 0xFFFFFF, 0, 0}};
  const int levels[3][4] = {{0, 255, GreyOf(0xFF0000), GreyOf(0x00FF00)},
                            {GreyOf(0x00FF00), GreyOf(0xFF0000), 255, 0},
                            {255, 255, 0, 0}};
  auto bitmap = Bitmap(24, {}, rgb);
  auto clip = RectRegion(900, 900, 1500, 1200);
  const std::string document = OnePage([&] {
    StretchBltOp op{};
    op.source = bitmap.get();
    op.clip = clip.get();
    op.sourceWidth = 4;
    op.sourceHeight = 3;
    op.targetX = 600;
    op.targetY = 600;
    op.targetWidth = 1200;
    op.targetHeight = 900;
    op.foregroundRop = 0xCC0020;
    EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
  });
  // Columns 1 and 2 of row 1 only, placed at the clip's corner; an enlarged image keeps one
  // destination column and row more than the clip, which the clip hides.
  EXPECT_NE(document.find("900 900 T 601 301 S\n"), std::string::npos) << document;
  EXPECT_NE(document.find(" 8 2 1 iDP\n"), std::string::npos);
  ExpectLevels(Render(document, "cropped copy"), "cropped copy", [&](double x, double y) {
    if (x < 900 || y < 900 || x >= 1500 || y >= 1200) return 255;
    return levels[static_cast<int>((y - 600) / 300)][static_cast<int>((x - 600) / 300)];
  });
}

// Which copies are cut to their clip: a copy enlarges when it has more destination pixels
// than source pixels (not when one side alone grows), and only a clip of one rectangle whose
// four coordinates are all above 0 cuts. An image that is not cut keeps its destination.
TEST_F(PdlZpdlDraw, OnlyAnEnlargingCopyOrOneStartingBeforeASimpleClipIsCropped) {
  struct CropCase {
    const char* name;
    int sourceWidth, sourceHeight;
    RECTL dest;
    RECTL clip;
    const char* placement;
  };
  const CropCase cases[] = {
      {"enlarged, simple clip", 4, 3, {600, 600, 1800, 1500}, {900, 900, 1500, 1200}, "900 900 T 601 301 S\n"},
      // Wider than its source but with fewer pixels: not enlarged, and its origin lies in the clip.
      {"one side grows", 40, 30, {900, 900, 960, 910}, {800, 800, 950, 905}, "900 900 T 60 10 S\n"},
      // Enlarged, but the clip starts at x 0.
      {"clip from the edge", 4, 3, {600, 600, 1800, 1500}, {0, 900, 1500, 1200}, "600 600 T 1200 900 S\n"},
      // At its size, its origin left of a simple clip: cut, without the extra column.
      {"starts before", 40, 30, {600, 600, 640, 630}, {610, 605, 630, 625}, "610 605 T 20 20 S\n"},
  };
  for (const CropCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint32_t>> rgb(static_cast<size_t>(c.sourceHeight),
                                           std::vector<uint32_t>(static_cast<size_t>(c.sourceWidth), 0x808080));
    auto bitmap = Bitmap(24, {}, rgb);
    auto clip = RectRegion(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    const std::string document = OnePage([&] {
      StretchBltOp op{};
      op.source = bitmap.get();
      op.clip = clip.get();
      op.sourceWidth = c.sourceWidth;
      op.sourceHeight = c.sourceHeight;
      op.targetX = c.dest.left;
      op.targetY = c.dest.top;
      op.targetWidth = c.dest.right - c.dest.left;
      op.targetHeight = c.dest.bottom - c.dest.top;
      op.foregroundRop = 0xCC0020;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    });
    EXPECT_NE(document.find(c.placement), std::string::npos) << document;
    NextJob();
  }
}

}  // namespace

namespace {

// A 1-bit source under SRCAND paints its black pixels and leaves the page under its white
// ones; under SRCPAINT it paints its white pixels and leaves the page under its black ones.
TEST_F(PdlZpdlDraw, OneBitMasksPaintThePixelsTheirOperationChanges) {
  const std::vector<std::vector<uint32_t>> bits = {{0, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
  for (const uint32_t rop : {0x8800C6u, 0xEE0086u}) {
    SCOPED_TRACE(rop);
    auto bitmap = Bitmap(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits);
    auto grey = Solid(RGB(128, 128, 128));
    const std::string document = OnePage([&] {
      // A grey ground under the image.
      RECTL ground{600, 600, 1800, 1500};
      FillRectsOp fill{nullptr, grey.get(), nullptr, ground, &ground, 1};
      EXPECT_EQ(pdl->FillRects(1, &fill), 0);
      StretchBltOp op{};
      op.source = bitmap.get();
      op.sourceWidth = 4;
      op.sourceHeight = 3;
      op.targetX = 600;
      op.targetY = 600;
      op.targetWidth = 1200;
      op.targetHeight = 900;
      op.foregroundRop = rop;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    });
    const std::string name = rop == 0x8800C6u ? "srcand mask" : "srcpaint mask";
    ExpectLevels(Render(document, FileName(name)), name.c_str(), [&](double x, double y) {
      if (x < 600 || y < 600 || x >= 1800 || y >= 1500) return 255;
      const uint32_t v = bits[static_cast<size_t>((y - 600) / 300)][static_cast<size_t>((x - 600) / 300)];
      if (rop == 0x8800C6u) return v == 0 ? 0 : 128;
      return v == 1 ? 255 : 128;
    });
    NextJob();
  }
}


// 0xE20746 paints the brush through the source's set pixels and keeps the ground elsewhere.
TEST_F(PdlZpdlDraw, BrushPaintedThroughOneBitSource) {
  const std::vector<std::vector<uint32_t>> bits = {{0, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
  auto bitmap = Bitmap(1, {{255, 255, 255, 0}, {0, 0, 0, 0}}, bits);
  auto grey = Solid(RGB(128, 128, 128));
  auto brush = Solid(RGB(64, 64, 64));
  const std::string document = OnePage([&] {
    RECTL ground{600, 600, 1800, 1500};
    FillRectsOp fill{nullptr, grey.get(), nullptr, ground, &ground, 1};
    EXPECT_EQ(pdl->FillRects(1, &fill), 0);
    StretchBltOp op{};
    op.source = bitmap.get();
    op.brush = brush.get();
    op.sourceWidth = 4;
    op.sourceHeight = 3;
    op.targetX = 600;
    op.targetY = 600;
    op.targetWidth = 1200;
    op.targetHeight = 900;
    op.foregroundRop = 0xE20746;
    EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
  });
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  ExpectLevels(Render(document, "brush-through-source"), "brush through source", [&](double x, double y) {
    if (x < 600 || y < 600 || x >= 1800 || y >= 1500) return 255;
    return bits[static_cast<size_t>((y - 600) / 300)][static_cast<size_t>((x - 600) / 300)] == 1 ? 64 : 128;
  });
}

// A solid PATCOPY row one pixel high on rows 2 and 3 of every four of a reduced page is only
// filled (RNSF); every other row is outlined and filled (RSF).
TEST_F(PdlZpdlDraw, ThinRowsOfReducedPagesAreOnlyFilled) {
  struct Case {
    uint16_t pages;
    uint16_t scaling;
    int y;
    int height;
    const char* line;
  };
  const std::vector<Case> cases = {
      {1, 100, 6, 1, "600 6 99 1 RSF\n"},   {2, 100, 6, 1, "600 6 99 1 RNSF\n"},  {2, 100, 7, 1, "600 7 99 1 RNSF\n"},
      {2, 100, 4, 1, "600 4 99 1 RSF\n"},   {2, 100, 5, 1, "600 5 99 1 RSF\n"},   {1, 59, 6, 1, "600 6 99 1 RNSF\n"},
      {1, 60, 6, 1, "600 6 99 1 RSF\n"},    {2, 100, 6, 2, "600 6 99 1 RSF\n"},
  };
  auto brush = Solid(RGB(0, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Set(SETTINGS_FIELD(NupPages), c.pages);
    Set(SETTINGS_FIELD(ScalingPercent), c.scaling);
    const std::string document = OnePage([&] {
      StretchBltOp fill{};
      fill.brush = brush.get();
      fill.targetX = 600;
      fill.targetY = c.y;
      fill.targetWidth = 100;
      fill.targetHeight = c.height;
      fill.foregroundRop = 0xF00021;  // PATCOPY
      EXPECT_EQ(pdl->StretchBlt(1, &fill), 0);
    });
    EXPECT_NE(document.find(std::string("\n") + c.line), std::string::npos) << document.substr(document.size() - 300);
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "nullpage", "", "-r18");
    EXPECT_EQ(gs.code, 0) << gs.out;
    NextJob();
  }
}
}  // namespace

namespace {

// The render filter stand-in, loaded from its library as the job loads it.
struct StandInFilter {
  StandInFilter() {
    const std::string path = std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll";
    const std::u16string wide = u"Z:" + std::u16string(path.begin(), path.end());
    module = LoadLibraryW(wide.c_str());
    auto getClass = module ? reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass")) : nullptr;
    filter = getClass ? static_cast<CApiRenderFilter*>(getClass("CRndrF", kModuleHostVersion)) : nullptr;
  }
  ~StandInFilter() {
    delete filter;
    if (module) FreeLibrary(module);
  }
  StandInFilter(const StandInFilter&) = delete;
  StandInFilter& operator=(const StandInFilter&) = delete;
  HMODULE module = nullptr;
  CApiRenderFilter* filter = nullptr;
};

// An encoder that refuses every image.
class RefusingEncoder final : public DctRecorder {
 public:
  int DctEncode(const uint8_t*, int, uint8_t*) override { return 0; }
};

// On a colour model that takes DCT images, a 24-bit copy goes as DCT data through the render
// filter (its stand-in, loaded from its library as the job loads it) and renders as its
// picture: four grey quadrants of 8 x 8 pixels, one DCT block each, so that the encoding keeps
// their levels; its data are kept by the printer and drawn from there. When the encoder refuses
// the image, it goes as RunLength data under a header line that says so.
TEST_F(PdlZpdlDraw, ColourImagesGoAsDctDataOnModelsThatTakeThem) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  SetModelBit(modelrec::ModelBit::JpegAlways);
  NextJob();
  StandInFilter standIn;
  CApiRenderFilter* filter = standIn.filter;
  ASSERT_NE(filter, nullptr);
  RefusingEncoder refusing;
  const uint32_t levels[4] = {0x000000, 0xFFFFFF, 0x808080, 0x404040};
  std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) rows[y][x] = levels[(y / 8) * 2 + x / 8];
  auto bitmap = Bitmap(24, {}, rows);
  const struct {
    const char* name;
    CApiRenderFilter* filter;
    const char* imageLine;
  } cases[] = {{"dct image", filter, "0 [0 1 0 1 0 1] 8 16 16 jDR"},
               {"refused dct image", &refusing, "f [0 1 0 1 0 1] 8 16 16 iDP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string document = OnePage([&] {
      pdl->UseRenderFilter(c.filter);
      StretchBltOp op{};
      op.source = bitmap.get();
      op.sourceWidth = 16;
      op.sourceHeight = 16;
      op.targetX = 600;
      op.targetY = 600;
      op.targetWidth = 1600;
      op.targetHeight = 1600;
      op.foregroundRop = 0xCC0020;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    });
    // The DCT data are large enough for the printer to keep them (the line that keeps them and
    // the data come between); the RunLength data are not.
    const size_t header = document.find("SCR\n600 600 T 1600 1600 S\n");
    ASSERT_NE(header, std::string::npos);
    const size_t line = document.find(std::string("\n") + c.imageLine + "\n", header);
    EXPECT_NE(line, std::string::npos);
    EXPECT_EQ(document.find(" IMS\n", header) < line, c.filter == filter);
    const zpdltest::Gray page = Render(document, FileName(c.name));
    const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
    const int ox = corner.x, oy = corner.y;
    ASSERT_GE(ox, 0);
    // The quadrants' centres, 40 rendered pixels from the image's corner at (60, 60).
    const int expected[4] = {0, 255, 128, 64};
    const int at[4][2] = {{100, 100}, {180, 100}, {100, 180}, {180, 180}};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(page.At(ox + at[i][0], oy + at[i][1]), expected[i], 12) << i;
    NextJob();
  }
}

// An image drawn again in a document is sent once: its data follow one IMS line, and every
// drawing of it, on its page or a later one, names the data the printer keeps, also where the
// render filter composes it with the page (SRCAND: a keyed image of the same samples); data
// too small to keep go inline every time. Each drawing renders as its picture, with the data
// sent as TBCP-quoted binary and as ASCII85 text.
TEST_F(PdlZpdlDraw, AnImageDrawnAgainIsSentOnce) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  StandInFilter standIn;
  ASSERT_NE(standIn.filter, nullptr);
  // 32 x 16 grey levels with no two neighbours equal: 1,536 samples, about 1 KB of RunLength
  // data; each pixel covers 100 x 100 device pixels.
  constexpr int kColumns = 32, kRows = 16, kCell = 100;
  const auto level = [](int x, int y) { return (x * 37 + y * 59 + 13) % 240 + 8; };
  std::vector<std::vector<uint32_t>> rows(kRows, std::vector<uint32_t>(kColumns));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) rows[y][x] = static_cast<uint32_t>(level(x, y)) * 0x010101u;
  const std::vector<std::vector<uint32_t>> small = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}};
  auto black = Solid(RGB(0, 0, 0));
  struct Place {
    int x, y;
    uint32_t rop;
  };
  // Where the picture goes, by page.
  const std::vector<std::vector<Place>> places = {{{600, 600, 0xCC0020}, {600, 2400, 0xCC0020}, {600, 4200, 0x8800C6}},
                                                  {{900, 4200, 0xCC0020}, {600, 600, 0x8800C6}}};
  for (const bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ASCII85" : "TBCP");
    Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(ascii ? 1u << 6 : 0u));
    NextJob();
    auto picture = Bitmap(24, {}, rows);
    auto badge = Bitmap(24, {}, small);
    const auto draw = [&](CObjBitmap* bitmap, int x, int y, int cell, uint32_t rop) {
      StretchBltOp op{};
      op.source = bitmap;
      op.brush = black.get();
      op.sourceWidth = static_cast<int32_t>(bitmap->GetInfoHeader()->biWidth);
      op.sourceHeight = static_cast<int32_t>(bitmap->GetInfoHeader()->biHeight);
      op.targetX = x;
      op.targetY = y;
      op.targetWidth = op.sourceWidth * cell;
      op.targetHeight = op.sourceHeight * cell;
      op.foregroundRop = rop;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    };
    const auto page = [&](const std::vector<Place>& on) {
      return [&, on] {
        pdl->UseRenderFilter(standIn.filter);
        for (const Place& at : on) draw(picture.get(), at.x, at.y, kCell, at.rop);
        draw(badge.get(), 4000, 600, 200, 0xCC0020);
      };
    };
    const std::string document = Pages({page(places[0]), page(places[1])});
    ASSERT_FALSE(document.empty());
    // (Binary data make no lines: the text form is the one a line-by-line reader can check.)
    if (ascii) {
      EXPECT_EQ(zpdltest::CheckDsc(document), "");
    }
    const auto count = [&](const std::string& text) {
      size_t n = 0;
      for (size_t at = document.find(text); at != std::string::npos; at = document.find(text, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count(std::string(" ") + (ascii ? "t" : "f") + " IMS\n"), 1u);
    EXPECT_EQ(count("0 [0 1 0 1 0 1] 8 32 16 iDR\n"), 3u);
    EXPECT_EQ(count("0 [0 1 0 1 0 1] 8 32 16 9 dict begin IMX IDK "), 2u);
    EXPECT_EQ(count("[0 1 0 1 0 1] 8 2 2 iDP\n"), 2u);
    // The second page holds no picture data: it is smaller than they are.
    const size_t kept = document.find(" IMS\n");
    ASSERT_NE(kept, std::string::npos);
    const size_t line = document.rfind('\n', kept) + 1;
    const size_t dataSize = std::stoul(document.substr(document.find(' ', line) + 1));
    EXPECT_GT(dataSize, 1000u);
    const size_t second = document.find("%%Page: 2 2\n"), trailer = document.find("%%Trailer\n");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(trailer, std::string::npos);
    EXPECT_LT(trailer - second, dataSize);
    const std::string file = zotest::TempDir() + "/zpdl-draw-kept-" + (ascii ? "a85" : "tbcp") + "-%d.pgm";
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", file, "-r" + std::to_string(kRenderDpi));
    ASSERT_EQ(gs.code, 0) << gs.out;
    for (size_t p = 0; p < places.size(); ++p) {
      zpdltest::Gray rendered;
      std::string name = file;
      name.replace(name.find("%d"), 2, std::to_string(p + 1));
      ASSERT_TRUE(zpdltest::ReadPgm(name, &rendered)) << name;
      const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(rendered);
      ASSERT_GE(corner.x, 0);
      for (const Place& at : places[p])
        for (int y = 0; y < kRows; ++y)
          for (int x = 0; x < kColumns; ++x) {
            const int cx = corner.x + (at.x + x * kCell + kCell / 2) / kScale;
            const int cy = corner.y + (at.y + y * kCell + kCell / 2) / kScale;
            ASSERT_NEAR(rendered.At(cx, cy), level(x, y), 8) << "page " << p + 1 << " at " << at.x << "," << at.y
                                                              << " pixel " << x << "," << y;
          }
    }
  }
}

// An image is packed once a document for the same inputs: one that differs from an earlier
// image of the document in any one of them (a pixel, the depth, the source window, the colour
// output) renders as it does in a document that never drew the earlier one.
TEST_F(PdlZpdlDraw, AnImageChangedInAnyInputIsPackedAgain) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  constexpr int kColumns = 32, kRows = 16, kCell = 100;
  std::vector<std::vector<uint32_t>> picture(kRows, std::vector<uint32_t>(kColumns));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      picture[y][x] = static_cast<uint32_t>((x * 37 + y * 59) % 200 + 20) << 16 | static_cast<uint32_t>(x * 7) << 8 |
                      static_cast<uint32_t>(y * 13 + 40);
  struct Draw {
    int bits = 24;
    int32_t sx = 1, sw = kColumns - 2;
    bool colour = true;
    std::function<void(std::vector<std::vector<uint32_t>>&)> change = [](std::vector<std::vector<uint32_t>>&) {};
  };
  const auto page = [&](const Draw& d) {
    return [&, d] {
      auto rows = picture;
      d.change(rows);
      auto bitmap = Bitmap(d.bits, {}, rows);
      pdl->SetColourOutput(d.colour);
      StretchBltOp op{};
      op.source = bitmap.get();
      op.sourceX = d.sx;
      op.sourceWidth = d.sw;
      op.sourceHeight = kRows;
      op.targetX = op.targetY = 600;
      op.targetWidth = d.sw * kCell;
      op.targetHeight = kRows * kCell;
      op.foregroundRop = 0xCC0020;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    };
  };
  // The pages of the document, rendered.
  const auto render = [&](const std::vector<Draw>& draws, const std::string& name) {
    std::vector<std::function<void()>> pages;
    for (const Draw& d : draws) pages.push_back(page(d));
    NextJob();
    const std::string document = Pages(pages);
    const std::string file = zotest::TempDir() + "/zpdl-draw-packed-" + name + "-%d.pgm";
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", file, "-r" + std::to_string(kRenderDpi));
    EXPECT_EQ(gs.code, 0) << gs.out;
    std::vector<std::vector<unsigned char>> rendered;
    for (size_t p = 1; p <= draws.size(); ++p) {
      std::string one = file;
      one.replace(one.find("%d"), 2, std::to_string(p));
      zpdltest::Gray gray;
      EXPECT_TRUE(zpdltest::ReadPgm(one, &gray)) << one;
      rendered.push_back(gray.pixels);
    }
    return rendered;
  };
  const Draw base;
  std::vector<std::pair<const char*, Draw>> cases(4, {"", base});
  cases[0].first = "a pixel";
  cases[0].second.change = [](std::vector<std::vector<uint32_t>>& rows) { rows[5][9] ^= 0x800000; };
  cases[1].first = "the depth";
  cases[1].second.bits = 16;
  cases[2].first = "the source window";
  cases[2].second.sx = 2;
  cases[3].first = "the colour output";
  cases[3].second.colour = false;
  for (const auto& [input, changed] : cases) {
    const auto after = render({base, changed}, FileName(std::string(input) + " after"));
    const auto alone = render({changed}, FileName(std::string(input) + " alone"));
    ASSERT_EQ(after.size(), 2u) << input;
    ASSERT_EQ(alone.size(), 1u) << input;
    EXPECT_NE(after[1], after[0]) << input;
    EXPECT_TRUE(after[1] == alone[0]) << input << ": the page differs from the one drawn alone";
  }
}

// Raster operations that combine the source with the page, over a grey ground (128). Over a
// ground the module cannot know (a grey picture) the render filter composes each over white and
// over black, the pixels the operation leaves as the page had them are not painted (the ground
// shows), the others print as the operation makes them over white paper: SRCINVERT prints a
// badge's white pixels black (their value over white) and keeps the ground under its black
// ones; SRCAND and SRCPAINT of a picture keep it under the white and under the black pixels;
// 0xE20746 under a black brush keeps it under the black pixels and prints the others
// inverted, under a pattern brush shows the pattern through the white pixels. Over a ground
// the module filled itself in that grey, each is composed over the grey as GDI composes it.
TEST_F(PdlZpdlDraw, OperationsWithThePageKeepWhatTheyLeave) {
  StandInFilter standIn;
  ASSERT_NE(standIn.filter, nullptr);
  const int g = 128, red = GreyOf(0xFF0000), green = GreyOf(0x00FF00);
  const int cyan = GreyOf(0x00FFFF), magenta = GreyOf(0xFF00FF);
  const std::vector<std::vector<uint32_t>> bits1 = {{0, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
  const std::vector<std::vector<uint32_t>> rgb = {
      {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00}, {0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000}, {0xFFFFFF, 0xFFFFFF, 0, 0}};
  auto black = Solid(RGB(0, 0, 0));
  // A pattern brush of one dark blue as the job keeps it: its table red in the low byte.
  auto blue = std::make_unique<CObjBrush>(nullptr);
  ASSERT_NE(blue->AllocPatternDib(8, 8, 1, 1, DIB_RGB_COLORS), nullptr);
  const COLORREF entries[2] = {RGB(0, 0, 160), RGB(255, 255, 255)};
  std::memcpy(blue->GetPatternColorTable(), entries, sizeof entries);
  const int darkBlue = GreyOf(0x0000A0);
  // Over the grey: white inverted, red and green ANDed, ORed, and cleared where the source is set.
  const int inverted = GreyOf(0x7F7F7F), redAnd = GreyOf(0x800000), greenAnd = GreyOf(0x008000);
  const int redOr = GreyOf(0xFF8080), greenOr = GreyOf(0x80FF80), redOff = GreyOf(0x008080), greenOff = GreyOf(0x800080);
  const struct {
    const char* name;
    std::function<std::unique_ptr<CObjBitmap>()> bitmap;
    uint32_t rop;
    std::vector<std::vector<int>> overPicture, overFill;
    CObjBrush* brush = nullptr;  // black when none
  } cases[] = {
      {"srcinvert 1-bit", [&] { return Bitmap(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits1); }, 0x660046,
       {{g, 0, g, 0}, {0, g, 0, g}, {0, 0, g, g}},
       {{g, inverted, g, inverted}, {inverted, g, inverted, g}, {inverted, inverted, g, g}}},
      {"srcand 24-bit", [&] { return Bitmap(24, {}, rgb); }, 0x8800C6,
       {{0, g, red, green}, {green, red, g, 0}, {g, g, 0, 0}},
       {{0, g, redAnd, greenAnd}, {greenAnd, redAnd, g, 0}, {g, g, 0, 0}}},
      {"srcpaint 24-bit", [&] { return Bitmap(24, {}, rgb); }, 0xEE0086,
       {{g, 255, 255, 255}, {255, 255, 255, g}, {255, 255, g, g}},
       {{g, 255, redOr, greenOr}, {greenOr, redOr, 255, g}, {255, 255, g, g}}},
      {"brush through 24-bit", [&] { return Bitmap(24, {}, rgb); }, 0xE20746,
       {{g, 0, cyan, magenta}, {magenta, cyan, 0, g}, {0, 0, g, g}},
       {{g, 0, redOff, greenOff}, {greenOff, redOff, 0, g}, {0, 0, g, g}}},
      // The pattern shows through the white pixels in its own colour, not with red for blue.
      {"pattern through 1-bit", [&] { return Bitmap(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, bits1); }, 0xE20746,
       {{g, darkBlue, g, darkBlue}, {darkBlue, g, darkBlue, g}, {darkBlue, darkBlue, g, g}},
       {{g, darkBlue, g, darkBlue}, {darkBlue, g, darkBlue, g}, {darkBlue, darkBlue, g, g}}, blue.get()},
  };
  auto grey = Solid(RGB(128, 128, 128));
  auto greyPicture = Bitmap(24, {}, {{0x808080}});
  for (const bool filled : {false, true})
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + (filled ? " over a fill" : " over a picture");
      SCOPED_TRACE(name);
      auto bitmap = c.bitmap();
      const std::string document = OnePage([&] {
        pdl->UseRenderFilter(standIn.filter);
        RECTL ground{600, 600, 1800, 1500};
        if (filled) {
          FillRectsOp fill{nullptr, grey.get(), nullptr, ground, &ground, 1};
          EXPECT_EQ(pdl->FillRects(1, &fill), 0);
        } else {
          StretchBltOp picture{};
          picture.source = greyPicture.get();
          picture.sourceWidth = picture.sourceHeight = 1;
          picture.targetX = picture.targetY = 600;
          picture.targetWidth = 1200;
          picture.targetHeight = 900;
          picture.foregroundRop = 0xCC0020;
          EXPECT_EQ(pdl->StretchBlt(1, &picture), 0);
        }
        StretchBltOp op{};
        op.source = bitmap.get();
        op.brush = c.brush ? c.brush : black.get();
        op.sourceWidth = 4;
        op.sourceHeight = 3;
        op.targetX = op.targetY = 600;
        op.targetWidth = 1200;
        op.targetHeight = 900;
        op.foregroundRop = c.rop;
        EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
      });
      EXPECT_NE(document.find(" /ImageType 4 def /MaskColor [254] def currentdict end image\n"), std::string::npos)
          << document;
      const std::vector<std::vector<int>>& expected = filled ? c.overFill : c.overPicture;
      ExpectLevels(Render(document, FileName(name)), name.c_str(), [&](double x, double y) {
        if (x < 600 || y < 600 || x >= 1800 || y >= 1500) return 255;
        return expected[static_cast<size_t>((y - 600) / 300)][static_cast<size_t>((x - 600) / 300)];
      });
      NextJob();
    }
}


// A raster operation ZPDL cannot draw (MERGECOPY with a white brush: the source itself) is
// composed by the render filter into a work bitmap. An ANSI job composes a 1-bit source it
// uses only in part with its colours taken as black and white, and asks for a whole source
// unscaled with its colours; a job of the x64 environment keeps the colours either way.
TEST_F(PdlZpdlDraw, ComposedImagesOfAnAnsiJob) {
  StandInFilter standIn;
  CApiRenderFilter* filter = standIn.filter;
  ASSERT_NE(filter, nullptr);
  // Columns 0-7 take colour 0 (grey 64), columns 8-15 colour 1 (grey 192).
  std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16));
  for (auto& row : rows)
    for (int x = 8; x < 16; ++x) row[static_cast<size_t>(x)] = 1;
  auto bitmap = Bitmap(1, {RGBQUAD{64, 64, 64, 0}, RGBQUAD{192, 192, 192, 0}}, rows);
  auto white = Solid(RGB(255, 255, 255));
  struct Case {
    const char* name;
    int environment;
    int sourceX, sourceY, sourceSize;
    int left, right;  // grey levels of the image's left and right half
  };
  const Case cases[] = {
      {"x64 job, part of the source", 2, 4, 4, 8, 64, 192},
      {"ANSI job, part of the source", 3, 4, 4, 8, 0, 255},
      {"ANSI job, whole source", 3, 0, 0, 16, 64, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test's job seen from the case's environment.
    PrintJobDouble environmentJob(job, c.environment);
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(&environmentJob);
    TakeOutput();
    const std::string document = OnePage([&] {
      pdl->UseRenderFilter(filter);
      StretchBltOp op{};
      op.source = bitmap.get();
      op.brush = white.get();
      op.sourceX = c.sourceX;
      op.sourceY = c.sourceY;
      op.sourceWidth = op.sourceHeight = c.sourceSize;
      op.targetX = op.targetY = 600;
      op.targetWidth = op.targetHeight = 1200;
      op.foregroundRop = op.backgroundRop = 0xC000CA;
      EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    });
    const zpdltest::Gray page = Render(document, FileName(c.name));
    pdl.reset();
    const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
    const int ox = corner.x, oy = corner.y;
    ASSERT_GE(ox, 0);
    // The image covers rendered pixels 60 to 180 from the device origin.
    EXPECT_NEAR(page.At(ox + 80, oy + 120), c.left, 12);
    EXPECT_NEAR(page.At(ox + 160, oy + 120), c.right, 12);
    EXPECT_GT(page.At(ox + 200, oy + 120), 245) << "beside the image";
  }
}

}  // namespace

namespace {

// An operation that reads the page (DSTINVERT) over a black box the module filled is composed
// over the box by the render filter: white. Once application PostScript has drawn (here white
// over the whole page), the module no longer knows the page and inverts it as white paper:
// black, as GDI inverts the application's white.
TEST_F(PdlZpdlDraw, ApplicationPostScriptLeavesThePageUnknownToOperationsThatReadIt) {
  StandInFilter standIn;
  ASSERT_NE(standIn.filter, nullptr);
  auto black = Solid(RGB(0, 0, 0));
  const auto page = [&](bool application) {
    return OnePage([&] {
      pdl->UseRenderFilter(standIn.filter);
      StretchBltOp box{};
      box.brush = black.get();
      box.targetX = box.targetY = 600;
      box.targetWidth = box.targetHeight = 1200;
      box.foregroundRop = 0xF00021;  // PATCOPY
      EXPECT_EQ(pdl->StretchBlt(1, &box), 0);
      if (application) {
        const std::string data = "clippath 1 setgray fill\n";
        std::vector<uint8_t> storage(sizeof(PassThroughOp) + 2 + data.size(), 0);
        auto* op = reinterpret_cast<PassThroughOp*>(storage.data());
        op->kind = kPassThroughData | kPassThroughFirstChunk | kPassThroughLastChunk;
        op->chunkLength = op->totalLength = static_cast<uint32_t>(2 + data.size());
        storage[sizeof(PassThroughOp)] = static_cast<uint8_t>(data.size());
        std::memcpy(storage.data() + sizeof(PassThroughOp) + 2, data.data(), data.size());
        EXPECT_EQ(pdl->PassThrough(1, op), 0);
      }
      StretchBltOp invert = box;
      invert.brush = nullptr;
      invert.foregroundRop = 0x550009;  // DSTINVERT
      EXPECT_EQ(pdl->StretchBlt(1, &invert), 0);
    });
  };
  // The mean grey inside the box (1200 device pixels from 600, rendered at a tenth).
  const auto inside = [](const zpdltest::Gray& rendered) -> long {
    if (rendered.width < 170 || rendered.height < 170) return -1;
    long sum = 0, n = 0;
    for (int y = 70; y < 170; ++y)
      for (int x = 70; x < 170; ++x, ++n) sum += rendered.At(x, y);
    return sum / n;
  };
  EXPECT_GT(inside(Render(page(false), "dstinvert-over-box")), 240);
  NextJob();
  const long afterApplication = inside(Render(page(true), "dstinvert-after-application"));
  EXPECT_GE(afterApplication, 0);
  EXPECT_LT(afterApplication, 15);
}

}  // namespace
