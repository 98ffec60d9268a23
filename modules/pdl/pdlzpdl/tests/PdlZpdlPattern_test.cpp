// Hatched and pattern brushes of the ZPDL PDL object on a real job of a sample printer: each
// case fills one small page through a drawing operation, Ghostscript renders it under -dSAFER
// at 150 dpi (one rendered pixel is a cell pixel of the pattern, 4 device pixels at 600 dpi)
// and the rendering is compared with the hatch lines or the pattern bits computed here. The
// reuse of a defined pattern is checked on the lines written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace zpdlpattern {

constexpr int kRenderDpi = 150;
// Device pixels (600 dpi) per rendered pixel, and per pattern pixel at the resolution's scale.
constexpr int kScale = 4;
// The filled area, device pixels.
constexpr int kLeft = 600, kTop = 600, kRight = 1800, kBottom = 1800;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::unique_ptr<CObjBrush> Solid(COLORREF colour) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, colour, 0};
  brush->SetForeColor(colour);
  return brush;
}

std::unique_ptr<CObjBrush> Hatch(int style, COLORREF colour, COLORREF back) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{BS_HATCHED, colour, static_cast<ULONG_PTR>(style)};
  brush->SetForeColor(colour);
  brush->SetBackColor(back);
  return brush;
}

// A DIB pattern brush of 8 x 8 pixels: rows as shown, top first; 1 or 8 bits deep.
std::unique_ptr<CObjBrush> DibPattern(int bpp, const std::vector<RGBQUAD>& table, const std::vector<std::string>& rows,
                                      POINT origin = {0, 0}) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  BITMAPINFO* dib = brush->AllocPatternDib(8, 8, bpp, 1, DIB_RGB_COLORS);
  EXPECT_NE(dib, nullptr);
  RGBQUAD* colours = brush->GetPatternColorTable();
  for (size_t i = 0; i < table.size(); ++i) colours[i] = table[i];
  dib->bmiHeader.biClrUsed = static_cast<DWORD>(table.size());
  uint8_t* bits = brush->GetPatternBits();
  const size_t stride = bpp == 1 ? 4 : 8;
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = bits + static_cast<size_t>(7 - y) * stride;  // bottom row stored first
    for (int x = 0; x < 8; ++x) {
      const int v = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] - '0';
      if (bpp == 1)
        row[0] = static_cast<uint8_t>(row[0] | (v & 1) << (7 - x));
      else
        row[x] = static_cast<uint8_t>(v);
    }
  }
  brush->SetOrigin(origin.x, origin.y);
  return brush;
}

class PdlZpdlPattern : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    NextJob();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void NextJob() {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  // One page: a black marker square at device (0, 0) - (300, 300) that locates the origin in
  // the rendering, then the case's drawing; answers the document.
  std::string OnePage(const std::function<void()>& draw) {
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    auto black = Solid(RGB(0, 0, 0));
    RECTL marker{0, 0, 300, 300};
    FillRectsOp markerOp{nullptr, black.get(), nullptr, marker, &marker, 1};
    EXPECT_EQ(pdl->FillRects(1, &markerOp), 0);
    draw();
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return zpdltest::PostScriptPart(TakeOutput());
  }
  // The rendering's pixels over the filled area, as [y][x] of rendered pixels from its corner.
  std::vector<std::vector<int>> Area(const std::string& document, const std::string& name) {
    std::string file = name;
    for (char& c : file)
      if (c == ' ') c = '-';
    file = zotest::TempDir() + "/zpdl-pattern-" + file + ".pgm";
    std::filesystem::remove(file);
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", file, "-r" + std::to_string(kRenderDpi));
    EXPECT_EQ(gs.code, 0) << gs.out;
    zpdltest::Gray page;
    std::vector<std::vector<int>> area;
    if (!zpdltest::ReadPgm(file, &page)) {
      ADD_FAILURE() << file;
      return area;
    }
    if (const char* keep = std::getenv("ZPDL_DRAW_PICTURES")) {
      std::error_code ec;
      std::filesystem::copy_file(file, std::string(keep) + "/pattern-" + name + ".pgm",
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
    const int ox = corner.x, oy = corner.y;
    if (ox < 0) {
      ADD_FAILURE() << "no marker";
      return area;
    }
    for (int y = kTop / kScale; y < kBottom / kScale; ++y) {
      area.emplace_back();
      for (int x = kLeft / kScale; x < kRight / kScale; ++x) area.back().push_back(page.At(ox + x, oy + y));
    }
    return area;
  }

  std::unique_ptr<CPdlZpdl> pdl;
};

// Each hatch: the share of pixels on its lines and the direction the lines run (a line pixel's
// neighbour one step along the direction is a line pixel too).
TEST_F(PdlZpdlPattern, HatchesRenderAsTheirLines) {
  struct HatchCase {
    const char* name;
    int style;
    int dx, dy;          // a step along the lines
    double share;        // pixels on the lines: one in eight a direction at the scale of 4
  };
  const HatchCase cases[] = {
      {"horizontal", HS_HORIZONTAL, 1, 0, 1.0 / 8},
      {"vertical", HS_VERTICAL, 0, 1, 1.0 / 8},
      {"forward diagonal", HS_FDIAGONAL, 1, 1, 1.0 / 8},
      {"backward diagonal", HS_BDIAGONAL, 1, -1, 1.0 / 8},
      {"cross", HS_CROSS, 0, 0, 1 - 7.0 / 8 * 7.0 / 8},
      {"diagonal cross", HS_DIAGCROSS, 0, 0, 1 - 7.0 / 8 * 7.0 / 8},
  };
  // A brush origin moves the lines within their cell, a negative one as well.
  for (const POINT origin : {POINT{0, 0}, POINT{-3, -5}})
  for (const HatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (origin.x ? ", negative origin" : ""));
    auto brush = Hatch(c.style, RGB(0, 0, 0), RGB(255, 255, 255));
    brush->SetOrigin(origin.x, origin.y);
    RECTL rect{kLeft, kTop, kRight, kBottom};
    const std::string document = OnePage([&] {
      FillRectsOp op{nullptr, brush.get(), nullptr, rect, &rect, 1};
      EXPECT_EQ(pdl->FillRects(1, &op), 0);
    });
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    // The hatch cell at 600 dpi: 8 pixels scaled by 4.
    EXPECT_NE(document.find("8 8 2 4.0 4.0 t CP\n"), std::string::npos);
    EXPECT_NE(document.find("0.00 ImagePattern setpattern fill\n"), std::string::npos);
    const auto area = Area(document, std::string(c.name) + (origin.x ? " moved" : ""));
    ASSERT_FALSE(area.empty());
    int dark = 0, total = 0, along = 0, alongDark = 0;
    for (size_t y = 1; y + 1 < area.size(); ++y)
      for (size_t x = 1; x + 1 < area[y].size(); ++x) {
        ++total;
        if (area[y][x] >= 128) continue;
        ++dark;
        if (c.dx || c.dy) {
          ++along;
          if (area[y + c.dy][x + c.dx] < 128) ++alongDark;
        }
      }
    EXPECT_NEAR(static_cast<double>(dark) / total, c.share, 0.04);
    if (c.dx || c.dy) {
      EXPECT_GT(alongDark, along * 9 / 10);
    }
    NextJob();
  }
}

// Paint fills the hatch's background first: every pixel off the lines has the background's
// grey level; a PATCOPY block transfer with a hatched brush draws the same.
TEST_F(PdlZpdlPattern, AHatchOverItsBackground) {
  for (const bool blit : {false, true}) {
    SCOPED_TRACE(blit ? "PATCOPY" : "Paint");
    auto brush = Hatch(HS_VERTICAL, RGB(0, 0, 0), RGB(128, 128, 128));
    const std::string document = OnePage([&] {
      if (blit) {
        BitBltOp op{};
        op.brush = brush.get();
        op.targetX = kLeft;
        op.targetY = kTop;
        op.targetWidth = kRight - kLeft;
        op.targetHeight = kBottom - kTop;
        op.foregroundRop = op.backgroundRop = 0xF00021;
        EXPECT_EQ(pdl->BitBlt(1, &op), 0);
      } else {
        PaintOp op{nullptr, nullptr, brush.get(), {kLeft, kTop, kRight, kBottom}, 13, 13};
        EXPECT_EQ(pdl->Paint(1, &op), 0);
      }
    });
    const auto area = Area(document, blit ? "patcopy hatch" : "paint hatch");
    ASSERT_FALSE(area.empty());
    int lines = 0, background = 0, other = 0;
    for (size_t y = 0; y + 1 < area.size(); ++y)
      for (size_t x = 0; x + 1 < area[y].size(); ++x) {
        const int v = area[y][x];
        if (v < 40) {
          ++lines;
        } else if (v > 100 && v < 160) {
          ++background;
        } else {
          ++other;
        }
      }
    EXPECT_EQ(other, 0);
    EXPECT_GT(lines, 0);
    // Lines of one pixel in cells of four at the Paint scale of 2.
    EXPECT_GT(background, lines * 2);
    NextJob();
  }
}

// A hatched path over earlier drawing: an opaque hatch covers it with its background, white
// too, between the lines; a transparent hatch leaves it showing.
TEST_F(PdlZpdlPattern, AnOpaqueHatchedPathCoversWhatWasDrawnBefore) {
  std::vector<int32_t> data = {static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast), 3,
                               kLeft, kTop, kRight, kTop, kLeft, kBottom};
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
  auto brush = Hatch(HS_VERTICAL, RGB(0, 0, 0), RGB(255, 255, 255));
  auto grey = Solid(RGB(128, 128, 128));
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    const std::string document = OnePage([&] {
      RECTL ground{kLeft, kTop, kRight, kBottom};
      FillRectsOp under{nullptr, grey.get(), nullptr, ground, &ground, 1};
      EXPECT_EQ(pdl->FillRects(1, &under), 0);
      const uint32_t mode = kFillModeAlternate | (transparent ? kFillModeTransparentHatch : 0u);
      FillPathOp op{nullptr, brush.get(), nullptr, path.get(), {kLeft, kTop, kRight, kBottom}, 13, 13, mode};
      EXPECT_EQ(pdl->FillPath(1, &op), 0);
    });
    const auto area = Area(document, transparent ? "transparent hatch path" : "opaque hatch path");
    ASSERT_FALSE(area.empty());
    // Inside the triangle (above its diagonal, away from it): lines and their background.
    int white = 0, ground = 0;
    const int n = static_cast<int>(area.size());
    for (int y = 2; y < n / 2; ++y)
      for (int x = 2; x < n - y - 4; ++x) {
        const int v = area[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (v > 235) ++white;
        if (v > 100 && v < 160) ++ground;
      }
    if (transparent) {
      EXPECT_EQ(white, 0);
      EXPECT_GT(ground, 0);
    } else {
      EXPECT_EQ(ground, 0);
      EXPECT_GT(white, 0);
    }
    NextJob();
  }
}

// A DIB pattern brush fills with its pixels, cell after cell from the device origin; a 1-bit
// pattern is two image masks, one per colour; an 8-bit one an image of its colours.
TEST_F(PdlZpdlPattern, DibPatternsRenderAsTheirPixels) {
  const std::vector<std::string> picture = {"11000000", "11000000", "00111100", "00111100",
                                            "00000011", "00000011", "10101010", "01010101"};
  struct DibCase {
    const char* name;
    int bpp;
    std::vector<RGBQUAD> table;
    int levels[2];  // grey of pixel value 0 and 1
    size_t masks;
  };
  const DibCase cases[] = {
      {"1-bit black on white", 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {0, 255}, 2},
      {"1-bit white on grey", 1, {{128, 128, 128, 0}, {255, 255, 255, 0}}, {128, 255}, 2},
      {"8-bit", 8, {{255, 255, 255, 0}, {0, 0, 0, 0}}, {255, 0}, 0},
  };
  for (const DibCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto brush = DibPattern(c.bpp, c.table, picture);
    RECTL rect{kLeft, kTop, kRight, kBottom};
    const std::string document = OnePage([&] {
      FillRectsOp op{nullptr, brush.get(), nullptr, rect, &rect, 1};
      EXPECT_EQ(pdl->FillRects(1, &op), 0);
    });
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    EXPECT_EQ(Count(document, "> imagemask\n"), c.masks);
    EXPECT_NE(document.find("8 8 1 4.0 4.0 t CP\n"), std::string::npos);
    EXPECT_NE(document.find("ImagePattern setpattern fill\n"), std::string::npos);
    const auto area = Area(document, c.name);
    ASSERT_EQ(area.size(), static_cast<size_t>((kBottom - kTop) / kScale));
    int wrong = 0;
    std::string first;
    for (size_t y = 0; y < area.size(); ++y)
      for (size_t x = 0; x < area[y].size(); ++x) {
        // The area starts at device 600: a whole number of cells of 32 device pixels past 0
        // plus 24 (six pattern pixels).
        const size_t py = (y + kTop / kScale) % 8, px = (x + kLeft / kScale) % 8;
        const int expected = c.levels[picture[py][px] - '0'];
        if (std::abs(area[y][x] - expected) > 8 && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first;
    NextJob();
  }
}

// A brush the pattern was defined for last is not defined again; another origin within the
// cell, or another hatch, is. The origin turns the rows and columns of the cell.
TEST_F(PdlZpdlPattern, APatternIsDefinedOnceWhileTheBrushStaysTheSame) {
  auto first = Hatch(HS_CROSS, RGB(0, 0, 0), RGB(255, 255, 255));
  auto same = Hatch(HS_CROSS, RGB(0, 0, 0), RGB(255, 255, 255));
  auto moved = Hatch(HS_CROSS, RGB(0, 0, 0), RGB(255, 255, 255));
  moved->SetOrigin(3, 0);
  auto movedByCell = Hatch(HS_CROSS, RGB(0, 0, 0), RGB(255, 255, 255));
  movedByCell->SetOrigin(11, 0);
  RECTL rect{kLeft, kTop, kRight, kBottom};
  const std::string document = OnePage([&] {
    for (CObjBrush* b : {first.get(), same.get(), moved.get(), movedByCell.get()}) {
      FillRectsOp op{nullptr, b, nullptr, rect, &rect, 1};
      EXPECT_EQ(pdl->FillRects(1, &op), 0);
    }
  });
  EXPECT_EQ(Count(document, "/PatProc{0 0 CH}d\n"), 1u);
  EXPECT_EQ(Count(document, "/PatProc{3 0 CH}d\n"), 1u);
  EXPECT_EQ(Count(document, " CP\n"), 2u);
  EXPECT_EQ(Count(document, "ImagePattern setpattern fill\n"), 4u);
  NextJob();

  // An origin of (9, 9) on an 8 x 8 pattern starts at row 1, column 1 of the stored rows.
  const std::vector<std::string> picture = {"10000000", "00000000", "00000000", "00000000",
                                            "00000000", "00000000", "00000000", "00000000"};
  auto shifted = DibPattern(8, {{255, 255, 255, 0}, {0, 0, 0, 0}}, picture, {9, 9});
  const std::string text = OnePage([&] {
    FillRectsOp op{nullptr, shifted.get(), nullptr, rect, &rect, 1};
    EXPECT_EQ(pdl->FillRects(1, &op), 0);
  });
  // The stored rows run bottom first, so the shown top row (the black pixel) is stored row 7;
  // row 1 is sent first and the black pixel's row seventh, turned by one column.
  const size_t body = text.find("8 8 8 [8 0 0 -8 0 8]\n<");
  ASSERT_NE(body, std::string::npos) << text;
  std::vector<std::string> rows;
  size_t at = text.find('<', body) + 1;
  for (int i = 0; i < 8; ++i) {
    const size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end + 2;  // the blank that starts the next row
  }
  EXPECT_EQ(rows[6], "FFFFFFFFFFFFFF00") << text.substr(body, 200);
  EXPECT_EQ(rows[0], "FFFFFFFFFFFFFFFF");
}

// A filled and stroked path with a hatched brush: the fill is kept under a saved state so that
// the pen strokes the same path afterwards, and the page renders without an error.
TEST_F(PdlZpdlPattern, AHatchedPathWithAPen) {
  std::vector<int32_t> data = {static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast), 4,
                               kLeft, kTop, kRight, kTop, kRight, kBottom, kLeft, kBottom};
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
  auto brush = Hatch(HS_DIAGCROSS, RGB(0, 0, 0), RGB(255, 255, 255));
  auto pen = std::make_unique<CObjPen>();
  pen->SetStyle(PS_GEOMETRIC | PS_SOLID, 0);
  pen->SetWidthExact(40);
  pen->SetColorAndTarget(RGB(0, 0, 0), nullptr);
  const std::string document = OnePage([&] {
    StrokeAndFillPathOp op{nullptr, brush.get(), nullptr, path.get(), pen.get(), {kLeft, kTop, kRight, kBottom},
                           10.0f,   13,          13,      kFillModeWinding};
    EXPECT_EQ(pdl->StrokeAndFillPath(1, &op), 0);
  });
  const size_t fill = document.find("ImagePattern setpattern fill\nH\n");
  ASSERT_NE(fill, std::string::npos) << document;
  EXPECT_NE(document.find(" K\n", fill), std::string::npos);
  const auto area = Area(document, "hatched path");
  ASSERT_FALSE(area.empty());
  // The outline: the pen's 40 device pixels (10 rendered) along the left edge are dark.
  for (size_t y = 20; y < area.size() - 20; y += 17) EXPECT_LT(area[y][2], 128) << y;
}

// The job keeps a pattern brush as its record carried it: colour-table entries red in the low
// byte and 24-bit pixels red first. Orange cells must print orange (a grey level of about 165
// in Ghostscript's grey rendering), not the blue of swapped channels (about 110).
TEST_F(PdlZpdlPattern, PatternColoursKeepRedAndBlueInTheirPlaces) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  NextJob();
  const COLORREF orange = RGB(255, 128, 0);
  // Rows alternate orange and white, as the brick pattern's mortar lines do.
  for (const int bpp : {4, 24}) {
    SCOPED_TRACE(bpp);
    auto brush = std::make_unique<CObjBrush>(nullptr);
    BITMAPINFO* dib = brush->AllocPatternDib(8, 8, bpp, 1, DIB_RGB_COLORS);
    ASSERT_NE(dib, nullptr);
    if (bpp == 4) {
      dib->bmiHeader.biClrUsed = 2;
      const COLORREF entries[2] = {RGB(255, 255, 255), orange};
      std::memcpy(brush->GetPatternColorTable(), entries, sizeof entries);
    }
    uint8_t* bits = brush->GetPatternBits();  // behind the table the colour count sets
    const size_t stride = bpp == 4 ? 4 : 24;
    for (int y = 0; y < 8; ++y) {
      uint8_t* row = bits + static_cast<size_t>(y) * stride;
      const bool filled = y % 2 == 0;
      for (int x = 0; x < 8; ++x) {
        if (bpp == 4) {
          row[x / 2] = static_cast<uint8_t>(row[x / 2] | (filled ? 1 : 0) << (x % 2 ? 0 : 4));
        } else {
          const COLORREF c = filled ? orange : RGB(255, 255, 255);
          row[3 * x] = GetRValue(c);
          row[3 * x + 1] = GetGValue(c);
          row[3 * x + 2] = GetBValue(c);
        }
      }
    }
    RECTL rect{kLeft, kTop, kRight, kBottom};
    const std::string document = OnePage([&] {
      FillRectsOp op{nullptr, brush.get(), nullptr, rect, &rect, 1};
      EXPECT_EQ(pdl->FillRects(1, &op), 0);
    });
    const auto area = Area(document, bpp == 4 ? "orange 4-bit" : "orange 24-bit");
    ASSERT_FALSE(area.empty());
    int orangeRows = 0;
    for (const auto& row : area) {
      int sum = 0;
      for (const int v : row) sum += v;
      const int mean = sum / static_cast<int>(row.size());
      if (mean < 240) {
        EXPECT_NEAR(mean, 165, 12);
        ++orangeRows;
      }
    }
    EXPECT_GT(orangeRows, static_cast<int>(area.size()) / 3);
    NextJob();
  }
}

// On a colour model in colour output an opaque hatch paints its background first: an ellipse
// fills its own path in the background colour, a rectangle its box (rectfill). Either way the
// background stays inside the shape, though the operation's bounds are the whole surface.
TEST_F(PdlZpdlPattern, AnOpaqueHatchOnAColourModelKeepsItsBackgroundInsideTheShape) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  NextJob();
  auto brush = Hatch(HS_VERTICAL, RGB(0, 0, 0), RGB(128, 128, 128));
  const RECTL surface{0, 0, 4900, 6400};
  for (const bool ellipse : {true, false}) {
    SCOPED_TRACE(ellipse ? "ellipse" : "rectangle");
    std::vector<int32_t> data;
    if (ellipse)
      data = {static_cast<int32_t>(kPathBlockEllipse | kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast),
              2, kLeft, kTop, kRight, kBottom};
    else
      data = {static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast), 4,
              kLeft, kTop, kRight, kTop, kRight, kBottom, kLeft, kBottom};
    auto path = std::make_unique<CObjPath>();
    path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
    const std::string document = OnePage([&] {
      FillPathOp op{nullptr, brush.get(), nullptr, path.get(), surface, 13, 13, kFillModeAlternate};
      EXPECT_EQ(pdl->FillPath(1, &op), 0);
    });
    const std::string background = "0.50 0.50 0.50 setrgbcolor\n";
    if (ellipse) {
      EXPECT_NE(document.find(background + "N\n"), std::string::npos) << document;
      EXPECT_EQ(document.find(" rectfill\n"), std::string::npos);
    } else {
      EXPECT_NE(document.find(background + "600 600 1200 1200 rectfill\n"), std::string::npos) << document;
    }
    const auto area = Area(document, ellipse ? "colour hatch ellipse" : "colour hatch rectangle");
    ASSERT_FALSE(area.empty());
    const int n = static_cast<int>(area.size());
    int lines = 0, back = 0, white = 0, other = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixels two or more away from the ellipse's outline, inside or outside.
        const double dx = x + 0.5 - n / 2.0, dy = y + 0.5 - n / 2.0, r = std::sqrt(dx * dx + dy * dy);
        if (ellipse && std::abs(r - n / 2.0) < 2) continue;
        const bool outside = ellipse && r > n / 2.0;
        const int v = area[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (outside) {
          (v > 235 ? white : other) += 1;
        } else if (v < 40) {
          ++lines;
        } else if (v > 100 && v < 160) {
          ++back;
        } else if (x > 0 && y > 0 && x + 1 < n && y + 1 < n) {
          ++other;
        }
      }
    EXPECT_EQ(other, 0);
    EXPECT_GT(lines, 0);
    EXPECT_GT(back, lines * 2);
    if (ellipse) {
      EXPECT_GT(white, n * n / 8);
    }
    NextJob();
  }
}

}  // namespace zpdlpattern
