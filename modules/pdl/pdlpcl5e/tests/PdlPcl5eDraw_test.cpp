// Drawing and text of the PCL5e PDL object on a real job of the sample printer, each stream
// read back by the test-side reader: raster rows decoded from every compression the writer
// uses, HP-GL/2 paths decoded to their source points, the pattern bytes of brushes, soft-font
// glyphs compared with FreeType's rendering of the source font, and glyph images clipped.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FontObjectDouble.h"
#include "PdlJobFixture.h"
#include "platform/fonts.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"

namespace {

using pcl5etest::PdlPcl5eJob;

constexpr uint32_t kSrcCopy = 0x00CC0020;

class PdlPcl5eDraw : public PdlPcl5eJob {
 protected:
  void BeginPage() {
    Sheet(true, false);
    ASSERT_EQ(pdl->StartDoc(1), 0);
    ASSERT_EQ(pdl->StartPage(1, 0), 0);
    TakeOutput();
  }
  // The page's drawing: everything written since the page began, up to the form feed.
  std::vector<p5read::Item> EndPage() {
    Object()->GetPrinter()->CompletePending();
    Object()->GetPrinter()->LeaveHpgl2();
    Object()->GetPrinter()->Flush();
    std::string bytes = TakeOutput();
    std::vector<p5read::Item> items;
    EXPECT_EQ(p5read::Parse(bytes, &items), "");
    return items;
  }
  // A brush of the style, colour and hatch on the background, filling one rectangle.
  void FillWithBrush(uint32_t style, COLORREF colour, uint32_t hatch, COLORREF back, RECTL rect) {
    CApiObjBrush* brush = job->CreateBrush(true);
    LOGBRUSH* log = brush->GetLogBrush();
    log->lbStyle = style;
    log->lbColor = colour;
    log->lbHatch = hatch;
    brush->SetBackColor(back);
    FillRectsOp op{};
    op.target = job->CreateBitmap(true);
    op.brush = brush;
    op.rects = &rect;
    op.count = 1;
    ASSERT_EQ(pdl->FillRects(1, &op), 0);
  }
  // A one-bit bitmap of black (0) and white (1) palette entries, rows given top first.
  CApiObjBitmap* MonoBitmap(int width, const std::vector<std::vector<uint8_t>>& rows) {
    CApiObjBitmap* b = job->CreateBitmap(true);
    b->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(rows.size()), 1, 1);
    b->CreateDib(nullptr);
    RGBQUAD* t = b->GetColorTable();
    t[0] = RGBQUAD{0, 0, 0, 0};
    t[1] = RGBQUAD{255, 255, 255, 0};
    const uint32_t stride = b->GetStride();
    for (size_t y = 0; y < rows.size(); ++y)
      std::memcpy(b->GetBits() + (rows.size() - 1 - y) * stride, rows[y].data(), std::min<size_t>(stride, rows[y].size()));
    return b;
  }
  // The rows of every raster of the page, decoded by the reader, and the methods they used.
  struct Raster {
    int32_t width = 0;
    std::vector<std::vector<uint8_t>> rows;
    std::set<int> methods;
    std::set<int> entries;  // adaptive entry types
  };
  static std::vector<Raster> Rasters(const std::vector<p5read::Item>& items) {
    std::vector<Raster> out;
    int method = 0;
    std::vector<uint8_t> seed;
    for (const p5read::Item& i : items) {
      const std::string n = i.Name();
      if (n == "ESC*r#S") out.push_back(Raster{static_cast<int32_t>(i.Number()), {}, {}, {}});
      if (n == "ESC*r#A") seed.assign((out.back().width + 7) / 8, 0);
      if (n == "ESC*b#M") method = static_cast<int>(i.Number());
      if (n == "ESC*b#W") {
        Raster& r = out.back();
        r.methods.insert(method);
        const size_t rowBytes = (r.width + 7) / 8;
        if (method == 5) {
          for (size_t at = 0; at + 3 <= i.data.size();) {
            const int type = uint8_t(i.data[at]);
            r.entries.insert(type);
            at += 3 + (type == 5 ? 0 : (size_t(uint8_t(i.data[at + 1])) << 8 | uint8_t(i.data[at + 2])));
          }
          // Each block is coded against a zero seed row.
          std::vector<uint8_t> zero(rowBytes, 0);
          EXPECT_EQ(p5read::DecodeAdaptive(i.data, rowBytes, &zero, &r.rows), "");
        } else {
          EXPECT_EQ(p5read::DecodeRow(method, i.data, rowBytes, &seed), "");
          r.rows.push_back(seed);
        }
      }
    }
    return out;
  }
  // A clip of the rectangles (a list of more than one makes a complex clip), its box theirs.
  CApiObjRegion* RectangleListClip(const std::vector<RECT>& rects) {
    RECT box = rects.front();
    for (const RECT& r : rects) {
      box.left = std::min(box.left, r.left), box.top = std::min(box.top, r.top);
      box.right = std::max(box.right, r.right), box.bottom = std::max(box.bottom, r.bottom);
    }
    CApiObjRegion* clip = job->CreateRegion(true);
    EXPECT_TRUE(clip->SetRects(&box, static_cast<uint32_t>(rects.size()), rects.data()));
    return clip;
  }
  // A path object of blocks {flags, points}.
  CApiObjPath* Path(const std::vector<std::pair<uint32_t, std::vector<int32_t>>>& blocks) {
    std::vector<uint8_t> data;
    uint32_t count = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
      const uint32_t flags = blocks[b].first | (b + 1 == blocks.size() ? kPathBlockLast : 0u);
      const auto n = static_cast<uint32_t>(blocks[b].second.size() / 2);
      const size_t at = data.size();
      data.resize(at + 8 + 8 * size_t{n});
      std::memcpy(&data[at], &flags, 4);
      std::memcpy(&data[at + 4], &n, 4);
      std::memcpy(&data[at + 8], blocks[b].second.data(), 8 * size_t{n});
      count += n;
    }
    CApiObjPath* path = job->CreatePath(true);
    EXPECT_TRUE(path->SetPoints(static_cast<uint32_t>(data.size()), count, 0, data.data(), true));
    return path;
  }
  CApiObjBrush* SolidBrush(COLORREF colour) {
    CApiObjBrush* brush = job->CreateBrush(true);
    LOGBRUSH* log = brush->GetLogBrush();
    log->lbStyle = BS_SOLID;
    log->lbColor = colour;
    return brush;
  }
};

// The source rows inverted (1 = black), as the printer receives a black-and-white bitmap.
std::vector<std::vector<uint8_t>> Inverted(const std::vector<std::vector<uint8_t>>& rows, size_t bytes) {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& r : rows) {
    std::vector<uint8_t> v(bytes);
    for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>(~r[i]);
    out.push_back(v);
  }
  return out;
}

// Rows of an image: random rows, runs of one byte, repeated rows and blank rows, so that the
// encoders use every method they have.
std::vector<std::vector<uint8_t>> MixedRows(size_t bytes, size_t rows, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<uint8_t>> out;
  for (size_t y = 0; y < rows; ++y) {
    std::vector<uint8_t> r(bytes, 0xFF);
    switch (y % 7) {
      case 0:
      case 1:
        for (uint8_t& b : r) b = static_cast<uint8_t>(random());
        break;
      case 2: r = out.back(); break;                       // a repeated row
      case 3:  // a small change of the row before
        r = out.back();
        r[bytes / 2] = static_cast<uint8_t>(r[bytes / 2] ^ 0x0F);
        break;
      case 4: std::fill(r.begin(), r.end(), 0x00); break;  // all black
      default: break;                                      // white rows
    }
    out.push_back(r);
  }
  return out;
}

// A bitmap drawn 1:1 without clip goes as it is: its rows decoded from the stream are the
// source rows, through delta-row and PackBits rows on a model without adaptive compression and
// through adaptive blocks (unencoded, PackBits, delta and duplicate entries, several blocks)
// on a model with it.
TEST_F(PdlPcl5eDraw, RasterRowsRoundTripThroughEveryCompression) {
  struct Case {
    const char* name;
    bool adaptive;
    int width, rows;
    std::set<int> methods, entries;
  };
  for (const Case& c : {Case{"delta_and_tiff", false, 200, 60, {2, 3}, {}},
                        Case{"adaptive", true, 200, 60, {5}, {0, 2, 3, 5}},
                        Case{"adaptive_blocks", true, 4000, 400, {5}, {0, 2, 3, 5}}}) {
    SCOPED_TRACE(c.name);
    SetModelBit(modelrec::ModelBit::JobRetention, c.adaptive);
    SetModelBit(modelrec::ModelBit::JobRetentionToo, false);
    BeginPage();
    const size_t bytes = (static_cast<size_t>(c.width) + 7) / 8;
    const auto rows = MixedRows(bytes, static_cast<size_t>(c.rows), 7);
    BitBltOp op{};
    op.target = job->CreateBitmap(true);
    op.source = MonoBitmap(c.width, rows);
    op.targetX = 300, op.targetY = 400, op.targetWidth = c.width, op.targetHeight = c.rows;
    op.foregroundRop = kSrcCopy;
    ASSERT_EQ(pdl->BitBlt(1, &op), 0);
    const std::vector<Raster> rasters = Rasters(EndPage());
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_EQ(rasters[0].width, c.width);
    EXPECT_EQ(rasters[0].methods, c.methods);
    for (int e : c.entries) {
      EXPECT_TRUE(rasters[0].entries.count(e)) << "entry type " << e;
    }
    EXPECT_EQ(rasters[0].rows, Inverted(rows, bytes));
    ASSERT_EQ(pdl->EndPage(1, 0), 0);
    ASSERT_EQ(pdl->EndDoc(1), 0);
    TakeOutput();
  }
}

// A clip rectangle {10, 10, 20, 20} limits a 100 x 100 image at (0, 0) to columns 10-19 and
// rows 10-19; a bitmap of white and black palette entries (the other way round) and a
// destination one pixel wider both go through the render filter's conversion.
TEST_F(PdlPcl5eDraw, RastersAreCutByTheClipAndConvertedWhenNotPlain) {
  BeginPage();
  std::vector<std::vector<uint8_t>> rows(100, std::vector<uint8_t>(13, 0xFF));
  for (int y = 0; y < 100; ++y) rows[static_cast<size_t>(y)][static_cast<size_t>(y / 8)] = 0;  // black blocks
  CApiObjRegion* clip = job->CreateRegion(true);
  const RECT r{10, 10, 20, 20};
  ASSERT_TRUE(clip->SetRects(&r, 0, nullptr));
  BitBltOp op{};
  op.target = job->CreateBitmap(true);
  op.source = MonoBitmap(100, rows);
  op.clip = clip;
  op.targetWidth = op.targetHeight = 100;
  op.foregroundRop = kSrcCopy;
  ASSERT_EQ(pdl->BitBlt(1, &op), 0);
  std::vector<p5read::Item> items = EndPage();
  std::vector<Raster> rasters = Rasters(items);
  ASSERT_EQ(rasters.size(), 1u);
  EXPECT_EQ(rasters[0].width, 10);
  ASSERT_EQ(rasters[0].rows.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const size_t y = 10 + i;
    // Columns 10-19 of source row y, inverted and moved to the row's start.
    uint16_t bits = 0;
    for (int x = 10; x < 20; ++x)
      if (!((rows[y][size_t(x) / 8] >> (7 - x % 8)) & 1)) bits = static_cast<uint16_t>(bits | (0x8000 >> (x - 10)));
    EXPECT_EQ(rasters[0].rows[i][0], bits >> 8) << y;
    EXPECT_EQ(rasters[0].rows[i][1] & 0xC0, bits & 0xC0) << y;
  }
  EXPECT_EQ(First(items, "ESC*p#X")->Number(), 10);

  // White and black the other way round: converted, still black where the source is black.
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  BeginPage();
  CApiObjBitmap* reversed = MonoBitmap(16, std::vector<std::vector<uint8_t>>(4, {0xF0, 0x0F}));
  reversed->GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
  reversed->GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
  BitBltOp second{};
  second.target = job->CreateBitmap(true);
  second.source = reversed;
  second.targetX = 64, second.targetY = 64, second.targetWidth = 16, second.targetHeight = 4;
  second.foregroundRop = kSrcCopy;
  ASSERT_EQ(pdl->BitBlt(1, &second), 0);
  rasters = Rasters(EndPage());
  ASSERT_EQ(rasters.size(), 1u);
  ASSERT_EQ(rasters[0].rows.size(), 4u);
  EXPECT_EQ(rasters[0].rows[0], (std::vector<uint8_t>{0xF0, 0x0F})) << "bit 1 is black in this palette";
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A scaled image is converted to one bit through the render filter once a document for the
// same inputs: one that differs from an earlier image of the document in any one of them
// (a pixel, a palette entry, the depth, the source rectangle, the size, the place on the page
// that the dither follows, the grey adjustment) draws the rows a document that never drew the
// earlier one draws.
TEST_F(PdlPcl5eDraw, AScaledImageChangedInAnyInputIsConvertedAgain) {
  struct Draw {
    int bits = 8;
    int32_t sx = 0, sy = 0, sw = 40, sh = 30;
    int32_t x = 96, y = 96, w = 90, h = 70;
    int32_t brightness = 0;
    std::function<void(CApiObjBitmap*)> change = [](CApiObjBitmap*) {};
  };
  auto draw = [&](const Draw& d) {
    CApiObjBitmap* b = job->CreateBitmap(true);
    ASSERT_TRUE(b->Reset(48, 36, static_cast<uint32_t>(d.bits), 1));
    b->CreateDib(nullptr);
    ASSERT_NE(b->GetBits(), nullptr);
    for (int i = 0; i < 256; ++i) b->GetColorTable()[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    b->GetInfoHeader()->biClrUsed = d.bits == 8 ? 256 : 0;
    for (uint32_t y = 0; y < 36; ++y)
      for (uint32_t x = 0; x < b->GetStride(); ++x) b->GetBits()[y * b->GetStride() + x] = BYTE(x * 5 + y * 7);
    d.change(b);
    Object()->SetGreyAdjustment(d.brightness, 0);
    StretchBltOp op{};
    op.target = job->CreateBitmap(true);
    op.source = b;
    op.sourceX = d.sx, op.sourceY = d.sy, op.sourceWidth = d.sw, op.sourceHeight = d.sh;
    op.targetX = d.x, op.targetY = d.y, op.targetWidth = d.w, op.targetHeight = d.h;
    op.foregroundRop = kSrcCopy;
    ASSERT_EQ(pdl->StretchBlt(1, &op), 0);
  };
  // The rows of the page's rasters, in one document.
  auto document = [&](const std::vector<Draw>& draws) {
    BeginPage();
    for (const Draw& d : draws) draw(d);
    // Each raster starts with its own start command; the width holds until it is set again.
    std::vector<std::vector<std::vector<uint8_t>>> rows;
    int32_t width = 0;
    int method = 0;
    std::vector<uint8_t> seed;
    for (const p5read::Item& i : EndPage()) {
      const std::string n = i.Name();
      if (n == "ESC*r#S") width = static_cast<int32_t>(i.Number());
      if (n == "ESC*r#A") rows.emplace_back(), seed.assign(static_cast<size_t>(width + 7) / 8, 0);
      if (n == "ESC*b#M") method = static_cast<int>(i.Number());
      if (n == "ESC*b#W" && !rows.empty()) {
        EXPECT_EQ(p5read::DecodeRow(method, i.data, static_cast<size_t>(width + 7) / 8, &seed), "");
        rows.back().push_back(seed);
      }
    }
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    Object()->SetGreyAdjustment(0, 0);
    return rows;
  };
  const Draw base;
  const auto twice = document({base, base});
  ASSERT_EQ(twice.size(), 2u);
  ASSERT_EQ(twice[0].size(), 70u);
  EXPECT_EQ(twice[1], twice[0]);
  std::vector<std::pair<const char*, Draw>> cases(9, {"", base});
  cases[0].first = "a pixel";
  cases[0].second.change = [](CApiObjBitmap* b) { b->GetBits()[10 * b->GetStride() + 20] ^= 0x80; };
  cases[1].first = "a palette entry";
  cases[1].second.change = [](CApiObjBitmap* b) {
    for (int i = 0; i < 256; ++i) b->GetColorTable()[i].rgbRed = BYTE(255 - i);
  };
  cases[2].first = "the depth";
  cases[2].second.bits = 24;
  cases[3].first = "the source rectangle's left";
  cases[3].second.sx = 3;
  cases[4].first = "the source rectangle's top";
  cases[4].second.sy = 3;
  cases[5].first = "the size";
  cases[5].second.h = 69;
  cases[6].first = "the place across";
  cases[6].second.x = 99;
  cases[7].first = "the place down";
  cases[7].second.y = 99;
  // The stand-in filter takes the grey adjustment without applying it: its rows are the same,
  // and still those of a document without the earlier image.
  cases[8].first = "the grey adjustment";
  cases[8].second.brightness = 40;
  for (const auto& [input, changed] : cases) {
    const auto after = document({base, changed});
    const auto alone = document({changed});
    ASSERT_EQ(after.size(), 2u) << input;
    ASSERT_EQ(alone.size(), 1u) << input;
    if (changed.brightness == 0) {
      EXPECT_NE(after[1], after[0]) << input;
    }
    EXPECT_EQ(after[1], alone[0]) << input;
  }
}

// The rectangles the page's rectangle fills paint, {x, y, width, height}, as the cursor and
// the rectangle size commands leave them (a signed position moves the cursor).
std::vector<std::array<int, 4>> FilledRectangles(const std::vector<p5read::Item>& items) {
  std::vector<std::array<int, 4>> out;
  int x = 0, y = 0, width = 0, height = 0;
  for (const p5read::Item& i : items) {
    const std::string n = i.Name();
    const bool relative = !i.value.empty() && (i.value[0] == '+' || i.value[0] == '-');
    const int v = static_cast<int>(i.Number());
    if (n == "ESC*p#X") x = relative ? x + v : v;
    if (n == "ESC*p#Y") y = relative ? y + v : v;
    if (n == "ESC*c#A") width = v;
    if (n == "ESC*c#B") height = v;
    if (n == "ESC*c#P") out.push_back({x, y, width, height});
  }
  return out;
}

// Under a clip of two rectangles, whose edges fall inside bytes of the one-bit rows, nothing
// goes past a rectangle: a path filled by the mask route paints each rectangle's part of the
// path's rows (the path ends two pixels past the first rectangle's edge, in the same byte of
// the mask), and a bitmap goes as the two masked passes of its whole width, each pixel of
// the first pass black unless the source is white inside a rectangle, of the second black
// where the source is black inside one.
TEST_F(PdlPcl5eDraw, UnderARectangleListNothingPassesTheRectangles) {
  BeginPage();
  const RECT clipRects[2] = {{2, 0, 11, 2}, {13, 1, 21, 4}};
  CApiObjRegion* clip = RectangleListClip({clipRects[0], clipRects[1]});
  FillPathOp fill{};
  fill.target = job->CreateBitmap(true);
  fill.brush = SolidBrush(RGB(0, 0, 0));
  fill.clip = clip;
  fill.path = Path({{kPathBlockBeginFigure | kPathBlockCloseFigure, {-8, -8, 13, -8, 13, 20, -8, 20}}});
  fill.bounds = RECTL{-8, -8, 13, 20};
  fill.foregroundMix = fill.backgroundMix = R2_COPYPEN;
  ASSERT_EQ(pdl->FillPath(1, &fill), 0);
  EXPECT_EQ(FilledRectangles(EndPage()), (std::vector<std::array<int, 4>>{{2, 0, 9, 1}, {2, 1, 9, 1}}))
      << "the first rectangle's two rows; the path stops before the second";

  const std::vector<std::vector<uint8_t>> rows = {
      {0xF0, 0x0F, 0xAA}, {0xFF, 0x3C, 0x55}, {0x81, 0xFF, 0x00}, {0x00, 0xE7, 0xFF}};
  BitBltOp op{};
  op.target = job->CreateBitmap(true);
  op.source = MonoBitmap(24, rows);
  op.clip = clip;
  op.targetWidth = 24, op.targetHeight = 4;
  op.foregroundRop = kSrcCopy;
  ASSERT_EQ(pdl->BitBlt(1, &op), 0);
  const std::vector<p5read::Item> items = EndPage();
  EXPECT_EQ(Count(items, "ESC*r#A"), 2u) << "two passes";
  const std::vector<Raster> rasters = Rasters(items);  // the passes share their width command
  ASSERT_EQ(rasters.size(), 1u);
  EXPECT_EQ(rasters[0].width, 24);
  ASSERT_EQ(rasters[0].rows.size(), 8u);
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < 4; ++y) {
      std::vector<uint8_t> expected(3, 0);
      for (int x = 0; x < 24; ++x) {
        bool inside = false;
        for (const RECT& r : clipRects) inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        const bool white = (rows[size_t(y)][size_t(x / 8)] >> (7 - x % 8)) & 1;
        const bool black = pass == 0 ? !(white && inside) : (inside && !white);
        if (black) expected[size_t(x / 8)] = static_cast<uint8_t>(expected[size_t(x / 8)] | (0x80 >> (x % 8)));
      }
      const std::vector<uint8_t>& got = rasters[0].rows[size_t(4 * pass + y)];
      EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 3), expected) << "pass " << pass << " row " << y;
    }
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A path filled by the mask route goes as one rectangle a pixel high for each run of its
// mask rows: runs and gaps longer than the 64 pixels a word of the row holds, a single pixel
// after a long gap, runs starting inside a byte and a run ending at the clip's edge.
TEST_F(PdlPcl5eDraw, MaskRouteRunsAreTheMaskRowsRunsWhateverTheirLength) {
  BeginPage();
  CApiObjRegion* clip = RectangleListClip({{0, 0, 400, 2}, {0, 2, 400, 3}});
  const std::vector<std::array<int, 2>> runs = {{3, 140}, {205, 206}, {213, 214}, {290, 395}, {396, 500}};
  std::vector<std::pair<uint32_t, std::vector<int32_t>>> figures;
  for (const auto& [from, to] : runs)
    figures.push_back({kPathBlockBeginFigure | kPathBlockCloseFigure, {from, -4, to, -4, to, 8, from, 8}});
  FillPathOp fill{};
  fill.target = job->CreateBitmap(true);
  fill.brush = SolidBrush(RGB(0, 0, 0));
  fill.clip = clip;
  fill.path = Path(figures);
  fill.bounds = RECTL{3, -4, 500, 8};
  fill.foregroundMix = fill.backgroundMix = R2_COPYPEN;
  ASSERT_EQ(pdl->FillPath(1, &fill), 0);
  std::vector<std::array<int, 4>> expected;
  for (int y = 0; y < 3; ++y)
    for (const auto& [from, to] : runs) expected.push_back({from, y, std::min(to, 400) - from, 1});
  std::vector<std::array<int, 4>> filled = FilledRectangles(EndPage());
  std::sort(filled.begin(), filled.end(), [](const auto& a, const auto& b) { return std::tie(a[1], a[0]) < std::tie(b[1], b[0]); });
  EXPECT_EQ(filled, expected);
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// Brushes as the printer gets them: the 16 x 16 dither patterns of greys (each pixel black
// where the grey lies below its threshold), the 8 x 8 white pattern, black as shading 100, and
// hatches on white as the printer's cross-hatch patterns.
TEST_F(PdlPcl5eDraw, BrushesBecomeShadingHatchesAndPatternBytes) {
  ASSERT_EQ(pdl->StartDoc(1), 0);
  struct Level {
    uint16_t level;
    int32_t brightness;
    const char* bytes;
  };
  const Level levels[] = {
      {0, 10, "FF FF 7E 7F FF FF FF FF FF FF E7 E7 FF FF FF FF FF FF 7F 7F FF FF FF FF FF FF E7 E7 FF FF FF FF"},
      {64, 0, "7E 7E 3E 3E 3E 3E FF FF E7 E7 E3 C3 E3 E3 FF FF 7E 7E 3E 3E 3E 3E FF FF E7 E7 E3 E3 E3 E3 FF FF"},
      {128, 0, "3C 3C 3C 3C 3C 3C 3C 3C C3 C3 C3 C3 C3 C3 C3 C3 3C 3C 3C 3C 3C 3C 3C 38 C3 C3 C3 C3 C3 C3 C3 C3"},
      {192, 0, "18 18 1C 1C 1C 1C 00 00 81 81 C1 C1 C1 C1 00 00 18 08 1C 1C 1C 1C 00 00 81 81 C1 C1 C1 C1 00 00"},
      {255, 0, "00 00 00 00 00 00 00 00"},
  };
  for (const Level& l : levels) {
    SCOPED_TRACE(l.level);
    Object()->SetGreyAdjustment(l.brightness, 0);
    CPdlPcl5e::BrushDescription d;
    d.kind = CPdlPcl5e::kUserPattern;
    d.level = l.level;
    uint16_t w = 0, h = 0;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Object()->MakePatternBytes(d, &w, &h, &bytes));
    std::string hex;
    for (uint8_t b : bytes) {
      char t[4];
      std::snprintf(t, sizeof t, "%02X ", b);
      hex += t;
    }
    hex.pop_back();
    EXPECT_EQ(hex, l.bytes);
    EXPECT_EQ(w, l.level == 255 ? 8 : 16);
  }
  Object()->SetGreyAdjustment(0, 0);
  // Black: shading 100, no pattern; a grey: its dither pattern under the key 65279 + grey; the
  // forward and backward diagonal hatches: cross-hatch patterns 4 and 3.
  struct Fill {
    uint32_t style;
    COLORREF colour;
    uint32_t hatch;
    std::vector<std::string> expected;
  };
  BeginPage();
  const Fill fills[] = {{BS_SOLID, RGB(0, 0, 0), 0, {"ESC*c#G=100", "ESC*c#P=2"}},
                        {BS_HATCHED, RGB(0, 0, 0), HS_FDIAGONAL, {"ESC*c#G=4", "ESC*c#P=3"}},
                        {BS_HATCHED, RGB(0, 0, 0), HS_BDIAGONAL, {"ESC*c#G=3", "ESC*c#P=3"}},
                        {BS_SOLID, RGB(128, 128, 128), 0, {"ESC*c#W", "ESC*c#P=4"}}};
  for (const Fill& f : fills) {
    FillWithBrush(f.style, f.colour, f.hatch, RGB(255, 255, 255), RECTL{100, 100, 109, 119});
    std::vector<std::string> got;
    for (const p5read::Item& i : EndPage()) {
      const std::string n = i.Name();
      if (n == "ESC*c#G" || n == "ESC*c#P") got.push_back(n + "=" + i.value);
      if (n == "ESC*c#W") got.push_back(n);
      if (n == "ESC*c#A") {
        EXPECT_EQ(i.Number(), 10) << "both edges included";
      }
    }
    for (const std::string& e : f.expected) {
      EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << e;
    }
    if (f.style == BS_SOLID && f.colour == 0) {
      EXPECT_EQ(std::count(got.begin(), got.end(), "ESC*c#W"), 0) << "black defines no pattern";
    }
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// HP-GL/2 paths decoded by the reader give back the source points: PE moves and lines made
// absolute, Bézier control points from BZ, each figure of a polygon with holes in polygon mode,
// a wide pen's width in millimetres within one device pixel, and a dashed pen's line type.
TEST_F(PdlPcl5eDraw, PathsDecodeToTheSourceGeometry) {
  const double dpi = DevMode()->dmPrintQuality;
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> blocks;
    bool stroke;
    uint32_t penStyle, penWidth;
    std::vector<int32_t> expectedPoints;  // PE points made absolute
    std::vector<int32_t> expectedBezier;
  };
  const std::vector<int32_t> outer{100, 100, 900, 100, 900, 900, 100, 900};
  const std::vector<int32_t> hole{300, 300, 300, 700, 700, 700, 700, 300};
  const Case cases[] = {
      {"lines", {{kPathBlockBeginFigure, {10, 20, 3000, 20, 3000, 4000, -5, 7}}}, true, 0, 1,
       {10, 20, 3000, 20, 3000, 4000, -5, 7}, {}},
      {"beziers", {{kPathBlockBeginFigure | kPathBlockBeziers, {100, 100, 200, 0, 300, 200, 400, 100, 500, 0, 600, 200, 700, 100}}},
       true, 0, 1, {100, 100}, {200, 0, 300, 200, 400, 100, 500, 0, 600, 200, 700, 100}},
      {"polygon_with_hole",
       {{kPathBlockBeginFigure | kPathBlockCloseFigure, outer}, {kPathBlockBeginFigure | kPathBlockCloseFigure, hole}},
       false, 0, 0, {100, 100, 900, 100, 900, 900, 100, 900, 300, 300, 300, 700, 700, 700, 700, 300}, {}},
      {"wide_line", {{kPathBlockBeginFigure, {0, 0, 1000, 500}}}, true, PS_GEOMETRIC | PS_SOLID, 37, {0, 0, 1000, 500}, {}},
      {"dashed_line", {{kPathBlockBeginFigure, {0, 50, 1000, 50}}}, true, PS_DASH, 1, {0, 50, 1000, 50}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeginPage();
    CApiObjPath* path = Path(c.blocks);
    if (c.stroke) {
      CApiObjPen* pen = job->CreatePen(true);
      pen->SetStyle(c.penStyle, 0);
      pen->SetWidthExact(static_cast<int32_t>(c.penWidth));
      pen->SetColorAndTarget(RGB(0, 0, 0), nullptr);
      StrokePathOp op{};
      op.target = job->CreateBitmap(true);
      op.path = path;
      op.pen = pen;
      op.bounds = RECTL{0, 0, 5000, 5000};
      op.miterLimit = 10;
      op.foregroundMix = R2_COPYPEN;
      ASSERT_EQ(pdl->StrokePath(1, &op), 0);
    } else {
      FillPathOp op{};
      op.target = job->CreateBitmap(true);
      op.brush = SolidBrush(RGB(0, 0, 0));
      op.path = path;
      op.bounds = RECTL{0, 0, 5000, 5000};
      op.foregroundMix = R2_COPYPEN;
      op.fillMode = kPathFillAlternate;
      ASSERT_EQ(pdl->FillPath(1, &op), 0);
    }
    std::vector<int32_t> points, bezier;
    int64_t x = 0, y = 0, startX = 0, startY = 0;
    int polygonModes = 0;
    bool inPolygon = false;
    double penWidth = -1;
    const p5read::Item* ul = nullptr;
    const std::vector<p5read::Item> items = EndPage();
    for (const p5read::Item& i : items) {
      if (i.mnemonic == "PE")
        for (const p5read::Item::PePoint& p : i.points) {
          x = p.absolute ? p.x : x + p.x;
          y = p.absolute ? p.y : y + p.y;
          // A pen lift without a move repeats the point: only moves and lines count.
          // In polygon mode a pen-up move starts a subpolygon, which PM1 closes at its start.
          if (p.penUp) startX = x, startY = y;
          if (!(p.penUp && p.x == 0 && p.y == 0 && !p.absolute)) {
            points.push_back(static_cast<int32_t>(x));
            points.push_back(static_cast<int32_t>(y));
          }
        }
      if (i.mnemonic == "BZ")
        for (double v : i.params) bezier.push_back(static_cast<int32_t>(v));
      if (i.mnemonic == "PM") {
        ++polygonModes;
        const int mode = i.params.empty() ? 0 : static_cast<int>(i.params[0]);
        if (mode == 0) inPolygon = true, startX = x, startY = y;
        if (mode >= 1 && inPolygon) x = startX, y = startY;
        if (mode == 2) inPolygon = false;
      }
      if (i.mnemonic == "PW") penWidth = i.params[0];
      if (i.mnemonic == "UL") ul = &i;
    }
    ASSERT_EQ(points.size(), c.expectedPoints.size());
    for (size_t k = 0; k < points.size(); ++k) {
      EXPECT_NEAR(points[k], c.expectedPoints[k], 1) << k;
    }
    EXPECT_EQ(bezier, c.expectedBezier);
    if (!c.stroke) {
      EXPECT_GE(polygonModes, 3) << "PM0, a PM1 per closed figure, PM2";
    } else {
      EXPECT_NEAR(penWidth / 25.4 * dpi, c.penWidth, 1.0) << "pen width within one device pixel";
    }
    if (std::string(c.name) == "dashed_line") {
      ASSERT_NE(ul, nullptr);
      ASSERT_EQ(ul->params.size(), 3u);
      EXPECT_EQ(ul->params[1], 4 * dpi / 40);
      EXPECT_EQ(ul->params[2], 2 * dpi / 40);
    }
    ASSERT_EQ(pdl->EndPage(1, 0), 0);
    ASSERT_EQ(pdl->EndDoc(1), 0);
  }
}

// Figures of one block: a circle as CI, an ellipse in its scaling; pie and arc boxes without
// width or height send nothing (no division by their zero size).
TEST_F(PdlPcl5eDraw, FiguresAndDegenerateBoxes) {
  BeginPage();
  auto fill = [&](uint32_t flags, std::vector<int32_t> points) {
    FillPathOp op{};
    op.target = job->CreateBitmap(true);
    op.brush = SolidBrush(RGB(0, 0, 0));
    op.path = Path({{flags, std::move(points)}});
    op.bounds = RECTL{0, 0, 5000, 5000};
    op.foregroundMix = R2_COPYPEN;
    EXPECT_EQ(pdl->FillPath(1, &op), 0);
    std::vector<std::string> m;
    for (const p5read::Item& i : EndPage())
      if (i.kind == p5read::Item::kHpgl) {
        std::string s = i.mnemonic;
        for (double v : i.params) s += " " + std::to_string(static_cast<int>(v));
        m.push_back(s);
      }
    return m;
  };
  auto has = [](const std::vector<std::string>& m, const std::string& s) {
    return std::find(m.begin(), m.end(), s) != m.end();
  };
  std::vector<std::string> circle = fill(kPathBlockEllipse, {100, 100, 300, 300});
  EXPECT_TRUE(has(circle, "CI 100"));
  for (const std::string& s : circle) {
    EXPECT_NE(s.rfind("SC", 0), 0u) << "a circle needs no scaling";
  }
  std::vector<std::string> ellipse = fill(kPathBlockEllipse, {100, 100, 300, 200});
  EXPECT_TRUE(has(ellipse, "CI 100"));
  EXPECT_GE(std::count_if(ellipse.begin(), ellipse.end(), [](const std::string& s) { return s.rfind("SC", 0) == 0; }), 2);
  for (uint32_t kind : {uint32_t{kPathBlockPie}, uint32_t{kPathBlockArc}, uint32_t{kPathBlockChord}}) {
    const std::vector<std::string> flat = fill(kind, {100, 100, 100, 300, 100, 100, 100, 300, 0, 0});
    for (const std::string& s : flat) {
      EXPECT_NE(s.rfind("WG", 0), 0u) << s;
      EXPECT_NE(s.rfind("AA", 0), 0u) << s;
      EXPECT_NE(s.rfind("SC", 0), 0u) << s;
    }
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A hatch on a background of another colour prints both its colours as their greys: the
// horizontal hatch in black on grey 128 at 600 dots per inch is a 32 x 32 pattern (the 8 x 8
// hatch enlarged 4 times) whose four rows of the line are black and whose other rows are the
// dither of grey 128, two of its 16-pixel cells a row.
TEST_F(PdlPcl5eDraw, HatchesOnAColouredBackgroundDitherBothColours) {
  BeginPage();
  FillWithBrush(BS_HATCHED, RGB(0, 0, 0), HS_HORIZONTAL, RGB(128, 128, 128), RECTL{100, 100, 199, 199});
  std::string pattern;
  for (const p5read::Item& i : EndPage())
    if (i.Name() == "ESC*c#W") pattern = i.data;
  // The pattern's header (format 20): height and width at bytes 4 and 6, then the rows.
  ASSERT_EQ(pattern.size(), 12u + 128u);
  EXPECT_EQ(uint8_t(pattern[5]), 32);
  EXPECT_EQ(uint8_t(pattern[7]), 32);
  const std::vector<uint8_t> bytes(pattern.begin() + 12, pattern.end());
  // Rows of the 16 x 16 dither of grey 128 (as the grey brushes above have it).
  const uint8_t grey[16][2] = {{0x3C, 0x3C}, {0x3C, 0x3C}, {0x3C, 0x3C}, {0x3C, 0x3C}, {0xC3, 0xC3}, {0xC3, 0xC3},
                               {0xC3, 0xC3}, {0xC3, 0xC3}, {0x3C, 0x3C}, {0x3C, 0x3C}, {0x3C, 0x3C}, {0x3C, 0x38},
                               {0xC3, 0xC3}, {0xC3, 0xC3}, {0xC3, 0xC3}, {0xC3, 0xC3}};
  int lineRows = 0;
  for (int y = 0; y < 32; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    const uint8_t* row = bytes.data() + 4 * y;
    if (row[0] == 0xFF && row[1] == 0xFF && row[2] == 0xFF && row[3] == 0xFF) {
      ++lineRows;
      continue;
    }
    EXPECT_EQ(row[0], grey[y % 16][0]);
    EXPECT_EQ(row[1], grey[y % 16][1]);
    EXPECT_EQ(row[2], grey[y % 16][0]);
    EXPECT_EQ(row[3], grey[y % 16][1]);
  }
  EXPECT_EQ(lineRows, 4);
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A glyph image under a clip of several rectangles keeps its ink only inside them (right and
// bottom edges outside): a 16 x 3 image of ink at (100, 50) under {100, 50, 104, 52} and
// {110, 51, 200, 60}.
TEST(Pcl5eGlyphMask, InkOutsideTheClipRectanglesIsCleared) {
  std::vector<uint8_t> image(4 * 3, 0xFF);
  const std::vector<RECT> rects = {{100, 50, 104, 52}, {110, 51, 200, 60}};
  CPdlPcl5e::MaskToRects(image.data(), 100, 50, 16, 3, rects);
  const std::vector<uint8_t> expected = {0xF0, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00};
  EXPECT_EQ(image, expected);
}

// A 20 x 30 glyph image at (95, 0) under the clip (0, 0, 100, 100) goes as a raster 5 pixels
// wide at x = 95 whose rows are the image's first bits; an image wholly outside sends nothing.
TEST_F(PdlPcl5eDraw, GlyphImagesKeepOnlyTheirVisibleParts) {
  BeginPage();
  std::vector<uint8_t> image(4 * 30);
  for (size_t y = 0; y < 30; ++y) image[y * 4] = static_cast<uint8_t>(y % 2 ? 0xA8 : 0xF8), image[y * 4 + 1] = 0xFF;
  CApiObjRegion* clip = job->CreateRegion(true);
  const RECT r{0, 0, 100, 100};
  ASSERT_TRUE(clip->SetRects(&r, 0, nullptr));
  Object()->SendGlyphImage(image.data(), 95, 0, 20, 30, clip, nullptr);
  Object()->SendGlyphImage(image.data(), 300, 300, 20, 30, clip, nullptr);
  std::vector<Raster> rasters = Rasters(EndPage());
  ASSERT_EQ(rasters.size(), 1u);
  EXPECT_EQ(rasters[0].width, 5);
  ASSERT_EQ(rasters[0].rows.size(), 30u);
  for (size_t y = 0; y < 30; ++y) {
    EXPECT_EQ(rasters[0].rows[y][0], y % 2 ? 0xA8 : 0xF8) << y;
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// Soft fonts: a run of the installed face downloaded as a bitmap font; every character the
// reader reads back is FreeType's rendering of the source glyph at the text's size, pixel for
// pixel but for the odd edge pixel of the platform's own rasteriser. The run's second drawing
// sends no header and no character again, and a run crossing the clip's edge keeps only its
// glyphs inside.
TEST_F(PdlPcl5eDraw, DownloadedGlyphsAreTheSourceFontsGlyphs) {
  constexpr int kDesignEm = 2048, kEm = 100;
  const char16_t kFace[] = u"DejaVu Sans";
  DevMode()->dmTTOption = DMTT_BITMAP;
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  fonttest::TestFont font(static_cast<CPrinterData*>(Data()), kFace, kFontInfoTrueType, 0, 0, kDesignEm);
  FontInfo* info = font.GetFontInfo();
  std::u16string face = kFace;
  info->faceName = face.data();
  info->emHeight = kDesignEm;
  info->height = kDesignEm;
  info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(dpi);
  info->transform[0] = info->transform[3] = static_cast<float>(kEm) / kDesignEm;
  info->fontId = 1;
  const std::u16string text = u"Rag&9";
  std::vector<POINTL> positions;
  for (size_t i = 0; i < text.size(); ++i) positions.push_back(POINTL{static_cast<LONG>(400 + 80 * i), 600});
  TextOutOp op{};
  op.target = job->CreateBitmap(true);
  op.font = &font;
  op.text = reinterpret_cast<const WCHAR*>(text.data());
  op.textLength = static_cast<uint32_t>(text.size());
  op.positions = positions.data();
  op.glyphCount = static_cast<uint32_t>(positions.size());
  op.bounds = RECTL{400, 500, 900, 640};
  op.foregroundMix = R2_COPYPEN;
  op.backgroundMix = R2_NOP;
  ASSERT_EQ(pdl->TextOut(1, &op), 0);
  std::vector<p5read::Item> items = EndPage();
  const auto fonts = p5read::CollectSoftFonts(items);
  ASSERT_EQ(fonts.size(), 1u);
  ASSERT_EQ(fonts.begin()->second.header.size(), 90u);
  p5read::FontHeader header;
  EXPECT_EQ(p5read::ReadFontHeader(fonts.begin()->second.header, &header), "") << "the header's format";
  EXPECT_EQ(header.scaling, 254) << "a bitmap font";
  ASSERT_EQ(fonts.begin()->second.chars.size(), text.size());

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face ft = nullptr;
  ASSERT_EQ(FT_New_Face(library, platform::FontFileForFace(kFace).c_str(), 0, &ft), 0);
  FT_Set_Pixel_Sizes(ft, 0, kEm);
  // The characters in the order of the run (the printer's codes are given in that order).
  size_t k = 0;
  for (const auto& [code, descriptor] : fonts.begin()->second.chars) {
    SCOPED_TRACE(code);
    p5read::Glyph g;
    ASSERT_EQ(p5read::ParseGlyph(descriptor, &g), "");
    ASSERT_LT(k, text.size());
    ASSERT_EQ(FT_Load_Char(ft, text[k++], FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    const FT_Bitmap& b = ft->glyph->bitmap;
    {
      // FreeType's grey box also holds the faint edge pixels that print white.
      EXPECT_NEAR(g.width, b.width, 2);
      EXPECT_NEAR(g.height, b.rows, 2);
      EXPECT_NEAR(g.left, ft->glyph->bitmap_left, 1);
      EXPECT_NEAR(g.top, ft->glyph->bitmap_top, 1);
    }
    // Pixels that differ, with the two bitmaps aligned at their origins.
    int differ = 0, ink = 0;
    for (int y = -2; y < static_cast<int>(b.rows) + 2; ++y)
      for (int x = -2; x < static_cast<int>(b.width) + 2; ++x) {
        const bool want = y >= 0 && x >= 0 && y < static_cast<int>(b.rows) && x < static_cast<int>(b.width) &&
                          b.buffer[y * b.pitch + x] >= 128;
        const int gy = y + (g.top - ft->glyph->bitmap_top), gx = x + (ft->glyph->bitmap_left - g.left);
        const bool got = gy >= 0 && gx >= 0 && gy < static_cast<int>(g.rows.size()) &&
                         gx < static_cast<int>(g.rows[size_t(gy)].size()) && g.rows[size_t(gy)][size_t(gx)];
        ink += want;
        differ += want != got;
      }
    EXPECT_LE(differ, ink / 20 + 2) << "of " << ink << " ink pixels";
  }
  FT_Done_Face(ft);
  FT_Done_FreeType(library);

  // Again: neither header nor characters.
  ASSERT_EQ(pdl->TextOut(1, &op), 0);
  items = EndPage();
  EXPECT_TRUE(p5read::CollectSoftFonts(items).empty());
  EXPECT_EQ(Count(items, "ESC*c#E"), 0u);
  EXPECT_NE(Count(items, "TEXT"), 0u);
  // Under a clip that ends inside the third glyph: the glyphs from there on are not written.
  CApiObjRegion* clip = job->CreateRegion(true);
  const RECT r{0, 0, 530, 1000};
  ASSERT_TRUE(clip->SetRects(&r, 0, nullptr));
  op.clip = clip;
  ASSERT_EQ(pdl->TextOut(1, &op), 0);
  items = EndPage();
  std::vector<Raster> images = Rasters(items);
  int32_t right = 0;
  for (const p5read::Item& i : items)
    if (i.Name() == "ESC*p#X") right = std::max<int32_t>(right, static_cast<int32_t>(i.Number()));
  EXPECT_FALSE(images.empty()) << "a run crossing the clip goes as glyph images";
  EXPECT_LE(right, 530);
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

}  // namespace

namespace {

// A TrueType download: the header once, of format 16 with the segments "GC", "PA" and "GT",
// whose directory names eight tables with "gdir" last and the first table's data at 140, and
// its reserved and checksum bytes, as the reader checks them; characters of format 15
// with their checksums; a second run sends only its new character, after its font's id; the
// reader puts the font together again and draws each glyph as FreeType draws the source font.
TEST_F(PdlPcl5eDraw, TrueTypeSoftFontsCarryTheirTablesAndGlyphs) {
  constexpr int kDesignEm = 2048, kEm = 120;
  const char16_t kFace[] = u"DejaVu Sans";
  DevMode()->dmTTOption = DMTT_DOWNLOAD;
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  fonttest::TestFont font(static_cast<CPrinterData*>(Data()), kFace, kFontInfoTrueType, 0, 0, kDesignEm);
  FontInfo* info = font.GetFontInfo();
  std::u16string face = kFace;
  info->faceName = face.data();
  info->emHeight = kDesignEm;
  info->height = kDesignEm;
  info->weight = 400;
  info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(dpi);
  info->transform[0] = info->transform[3] = static_cast<float>(kEm) / kDesignEm;
  info->fontId = 1;
  auto run = [&](const std::u16string& text, std::vector<POINTL>* positions) {
    positions->clear();
    for (size_t i = 0; i < text.size(); ++i) positions->push_back(POINTL{static_cast<LONG>(400 + 90 * i), 700});
    TextOutOp op{};
    op.target = job->CreateBitmap(true);
    op.font = &font;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = static_cast<uint32_t>(text.size());
    op.positions = positions->data();
    op.glyphCount = static_cast<uint32_t>(positions->size());
    op.bounds = RECTL{400, 550, 1000, 760};
    op.foregroundMix = R2_COPYPEN;
    op.backgroundMix = R2_NOP;
    EXPECT_EQ(pdl->TextOut(1, &op), 0);
    return EndPage();
  };
  std::vector<POINTL> positions;
  const std::u16string first = u"Hk\u00e9";  // U+00E9 is a composite of DejaVu Sans
  std::vector<p5read::Item> items = run(first, &positions);
  const auto fonts = p5read::CollectSoftFonts(items);
  ASSERT_EQ(fonts.size(), 1u);
  const std::string& header = fonts.begin()->second.header;
  p5read::FontHeader parsed;
  ASSERT_EQ(p5read::ReadFontHeader(header, &parsed), "");
  EXPECT_EQ(parsed.format, 16);
  ASSERT_EQ(parsed.segments.size(), 3u);
  EXPECT_EQ(parsed.segments[0].id, "GC");
  EXPECT_EQ(parsed.segments[1].id, "PA");
  ASSERT_EQ(parsed.segments[2].id, "GT");
  const std::string& gt = parsed.segments[2].data;
  auto be32 = [](const std::string& s, size_t at) {
    return uint32_t{uint8_t(s[at])} << 24 | uint32_t{uint8_t(s[at + 1])} << 16 | uint32_t{uint8_t(s[at + 2])} << 8 |
           uint8_t(s[at + 3]);
  };
  ASSERT_GT(gt.size(), 140u);
  EXPECT_EQ(uint8_t(gt[4]) << 8 | uint8_t(gt[5]), 8) << "eight directory entries";
  EXPECT_EQ(gt.compare(12 + 7 * 16, 4, "gdir"), 0);
  EXPECT_EQ(be32(gt, 12 + 8), 140u) << "the first table's data after the directory";
  size_t components = 0;
  for (const auto& [code, c] : fonts.begin()->second.chars) {
    p5read::TrueTypeCharacter character;
    EXPECT_EQ(p5read::ReadTrueTypeCharacter(c, &character), "") << "character " << code;
    EXPECT_FALSE(character.continued);
    components += code == 0xFFFF;
  }
  EXPECT_GE(components, 1u) << "the composite's components under code 65535";
  // The reader's rebuilt font against FreeType's source font at the same size.
  std::string file;
  std::map<uint16_t, std::string> outlines;
  for (const p5read::Item& i : items)
    if (i.Name() == "ESC(s#W" && uint8_t(i.data[0]) == 15)
      outlines[static_cast<uint16_t>(uint8_t(i.data[6]) << 8 | uint8_t(i.data[7]))] = i.data.substr(8, i.data.size() - 10);
  ASSERT_EQ(p5read::BuildTrueTypeFile(header, outlines, &file), "");
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face source = nullptr;
  ASSERT_EQ(FT_New_Face(library, platform::FontFileForFace(kFace).c_str(), 0, &source), 0);
  FT_Set_Pixel_Sizes(source, 0, kEm);
  for (char16_t c : first) {
    const FT_UInt index = FT_Get_Char_Index(source, c);
    ASSERT_EQ(FT_Load_Glyph(source, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME), 0);
    p5read::Glyph g;
    ASSERT_EQ(p5read::RenderTrueTypeGlyph(file, static_cast<uint16_t>(index), kEm, &g), "") << int(c);
    const FT_Bitmap& b = source->glyph->bitmap;
    ASSERT_EQ(g.width, b.width) << int(c);
    ASSERT_EQ(g.height, b.rows) << int(c);
    int differ = 0;
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x)
        differ += g.rows[y][x] != ((b.buffer[y * unsigned(b.pitch) + x / 8] >> (7 - x % 8)) & 1);
    EXPECT_EQ(differ, 0) << "glyph of U+" << std::hex << int(c);
  }
  FT_Done_Face(source);
  FT_Done_FreeType(library);

  // Again with one new character: no header, that character alone, named after its font.
  items = run(u"kH\u00c5", &positions);
  size_t characters = 0;
  bool named = false;
  for (const p5read::Item& i : items) {
    if (i.Name() == "ESC)s#W") ADD_FAILURE() << "a second header";
    if (i.Name() == "ESC*c#D") named = true;
    if (i.Name() == "ESC(s#W") {
      EXPECT_TRUE(named) << "a character before its font's id";
      characters += uint8_t(i.data[0]) == 15;
    }
  }
  EXPECT_EQ(characters, 1u) << "only the new character";

  // When the room a new character asks for lets the font itself go (the printer holds no more
  // than it has), the font comes again whole: its header and every character of the run, the
  // one read for the reservation and those it did not foresee, with the same outlines.
  CPcl5ePrinter* printer = Object()->GetPrinter();
  printer->SetMemoryLimit(printer->GetMemoryTotal());
  items = run(u"Hkx", &positions);
  size_t headers = 0;
  std::map<uint16_t, std::string> again;
  for (const p5read::Item& i : items) {
    headers += i.Name() == "ESC)s#W";
    if (i.Name() == "ESC(s#W" && uint8_t(i.data[0]) == 15)
      again[static_cast<uint16_t>(uint8_t(i.data[6]) << 8 | uint8_t(i.data[7]))] = i.data.substr(8, i.data.size() - 10);
  }
  EXPECT_EQ(headers, 1u) << "the font's header again";
  ASSERT_EQ(again.size(), 3u);
  for (const auto& [index, outline] : again) {
    EXPECT_FALSE(outline.empty()) << "glyph " << index;
    if (outlines.count(index)) {
      EXPECT_EQ(outline, outlines[index]) << "glyph " << index;
    }
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A font manager whose glyph of one character is its own glyph followed by zeros up to 40000
// bytes (a glyph may be longer than its outline): a character over the 32767 bytes of the
// character command.
class LargeGlyphFonts : public CFontManager {
 public:
  using CFontManager::CFontManager;
  static constexpr uint16_t kCode = u'H';
  static constexpr uint32_t kSize = 40000;
  std::string own;  // the glyph's own data
  // Every reading of the glyph's data comes here (by code it goes through the index).
  uint32_t GetGlyphDataByIndex(uint16_t index, void* buffer) override {
    if (index != GetGlyphIndex(kCode)) return CFontManager::GetGlyphDataByIndex(index, buffer);
    const uint32_t size = CFontManager::GetGlyphDataByIndex(index, nullptr);
    if (size == 0 || size > kSize) return size;
    own.assign(size, '\0');
    if (CFontManager::GetGlyphDataByIndex(index, own.data()) != size) return 0;
    if (buffer) {
      std::memset(buffer, 0, kSize);
      std::memcpy(buffer, own.data(), size);
    }
    return kSize;
  }
};

class LargeGlyphFont : public fonttest::TestFont {
 public:
  LargeGlyphFont(CPrinterData* data, const char16_t* face, int em)
      : TestFont(data, face, kFontInfoTrueType, 0, 0, em), fonts(data) {}
  CApiFontManager* GetFontManager() override {
    fonts.SetFont(this);
    return &fonts;
  }
  LargeGlyphFonts fonts;
};

// A TrueType run of the face at 120 dots an em, its download written since the page began.
std::vector<p5read::Item> TrueTypeRun(CApiPDL* pdl, CApiPrintJob* job, fonttest::TestFont* font,
                                      std::u16string* face, const std::u16string& text, int dpi,
                                      const std::function<std::vector<p5read::Item>()>& endPage) {
  constexpr int kDesignEm = 2048, kEm = 120;
  FontInfo* info = font->GetFontInfo();
  info->faceName = face->data();
  info->emHeight = info->height = kDesignEm;
  info->weight = 400;
  info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(dpi);
  info->transform[0] = info->transform[3] = static_cast<float>(kEm) / kDesignEm;
  info->fontId = 1;
  std::vector<POINTL> positions;
  for (size_t i = 0; i < text.size(); ++i) positions.push_back(POINTL{static_cast<LONG>(400 + 90 * i), 700});
  TextOutOp op{};
  op.target = job->CreateBitmap(true);
  op.font = font;
  op.text = reinterpret_cast<const WCHAR*>(text.data());
  op.textLength = static_cast<uint32_t>(text.size());
  op.positions = positions.data();
  op.glyphCount = static_cast<uint32_t>(positions.size());
  op.bounds = RECTL{400, 550, 1000, 760};
  op.foregroundMix = R2_COPYPEN;
  op.backgroundMix = R2_NOP;
  EXPECT_EQ(pdl->TextOut(1, &op), 0);
  return endPage();
}

// A TrueType character over the command's limit goes in blocks of at most 32767 bytes: the
// first, then a continuation block of the format byte 15, the flag 1 and the rest; the reader
// puts them together into the glyph's data and draws the character.
TEST_F(PdlPcl5eDraw, TrueTypeCharacterOverTheCommandLimitGoesInContinuationBlocks) {
  DevMode()->dmTTOption = DMTT_DOWNLOAD;
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  std::u16string face = u"DejaVu Sans";
  LargeGlyphFont font(static_cast<CPrinterData*>(Data()), face.c_str(), 2048);
  const std::vector<p5read::Item> items =
      TrueTypeRun(pdl, job, &font, &face, u"H", dpi, [this] { return EndPage(); });
  ASSERT_FALSE(font.fonts.own.empty()) << "the glyph was asked for";
  std::vector<std::string> blocks;
  for (const p5read::Item& i : items)
    if (i.Name() == "ESC(s#W" && uint8_t(i.data[0]) == 15) blocks.push_back(i.data);
  // The character: 4 bytes of block header, the data size and glyph id, the glyph, reserved
  // and checksum bytes.
  constexpr size_t kCharacter = 4 + 4 + LargeGlyphFonts::kSize + 2;
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].size(), 32767u);
  EXPECT_EQ(blocks[0].substr(0, 4), std::string("\x0F\x00\x02\x0F", 4));
  EXPECT_EQ(uint8_t(blocks[0][4]) << 8 | uint8_t(blocks[0][5]), int(LargeGlyphFonts::kSize + 4)) << "the data size";
  EXPECT_EQ(blocks[1].substr(0, 2), std::string("\x0F\x01", 2));
  EXPECT_EQ(blocks[1].size(), kCharacter - 32767 + 2);
  const auto fonts = p5read::CollectSoftFonts(items);
  ASSERT_EQ(fonts.size(), 1u);
  const auto& chars = fonts.begin()->second.chars;
  ASSERT_EQ(chars.size(), 1u);
  p5read::TrueTypeCharacter c;
  ASSERT_EQ(p5read::ReadTrueTypeCharacter(chars.begin()->second, &c), "");
  EXPECT_FALSE(c.continued);
  EXPECT_EQ(c.outline, font.fonts.own + std::string(LargeGlyphFonts::kSize - font.fonts.own.size(), '\0'));
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(items, 100, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_GT(pages[0].DarkPixels(0, 0, pages[0].width, pages[0].height), 40u) << "the H's stems and bar drawn";
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A font manager counting the reads of the font's offset table (the first 12 bytes of the
// file, where every reading of the table directory begins).
class DirectoryCountingFonts : public CFontManager {
 public:
  using CFontManager::CFontManager;
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override {
    if (table == 0 && offset == 0 && buffer && size == 12) ++directoryReads;
    return CFontManager::ReadFontData(table, offset, buffer, size);
  }
  int directoryReads = 0;
};
class DirectoryCountingFont : public fonttest::TestFont {
 public:
  DirectoryCountingFont(CPrinterData* data, const char16_t* face)
      : TestFont(data, face, kFontInfoTrueType, 0, 0, 2048), fonts(data) {}
  CApiFontManager* GetFontManager() override {
    fonts.SetFont(this);
    return &fonts;
  }
  DirectoryCountingFonts fonts;
};

// A TrueType run reads its font's table directory once: the form's choice, the memory
// reservation and the font header take the same directory. The header still carries the
// font's tables.
TEST_F(PdlPcl5eDraw, ATrueTypeRunReadsItsFontsDirectoryOnce) {
  DevMode()->dmTTOption = DMTT_DOWNLOAD;
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  std::u16string face = u"DejaVu Sans";
  DirectoryCountingFont font(static_cast<CPrinterData*>(Data()), face.c_str());
  const std::vector<p5read::Item> items =
      TrueTypeRun(pdl, job, &font, &face, u"Hello", dpi, [this] { return EndPage(); });
  EXPECT_EQ(font.fonts.directoryReads, 1);
  const auto fonts = p5read::CollectSoftFonts(items);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts.begin()->second.chars.size(), 4u);
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A TrueType font whose header would be over the font header command's 32767 bytes (the CJK
// fallback face: its metrics table alone is 150 KB) is not downloaded as TrueType: its run
// goes as a bitmap soft font within the commands' limits.
TEST_F(PdlPcl5eDraw, TrueTypeFontOverTheHeaderLimitGoesAsBitmaps) {
  DevMode()->dmTTOption = DMTT_DOWNLOAD;
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  std::u16string face = u"Droid Sans Fallback";
  fonttest::TestFont font(static_cast<CPrinterData*>(Data()), face.c_str(), kFontInfoTrueType, 0, 0, 2048);
  const std::vector<p5read::Item> items =
      TrueTypeRun(pdl, job, &font, &face, u"Hk", dpi, [this] { return EndPage(); });
  const auto fonts = p5read::CollectSoftFonts(items);
  ASSERT_EQ(fonts.size(), 1u);
  p5read::FontHeader header;
  ASSERT_EQ(p5read::ReadFontHeader(fonts.begin()->second.header, &header), "");
  EXPECT_NE(header.scaling, 1) << "not a TrueType header";
  EXPECT_EQ(fonts.begin()->second.chars.size(), 2u);
  for (const auto& [code, definition] : fonts.begin()->second.chars) {
    p5read::Glyph g;
    EXPECT_EQ(p5read::ParseGlyph(definition, &g), "") << "character " << code;
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// The height the TrueType run selects its soft font by (ESC(s#V) is its point size rounded,
// kept within the command's range when a damaged font size is negative or no number. (Sizes
// above 72 points go as glyph images.)
TEST_F(PdlPcl5eDraw, TrueTypeHeightStaysInTheSelectionsRange) {
  constexpr int kDesignEm = 2048;
  DevMode()->dmTTOption = DMTT_DOWNLOAD;
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float points, scale;  // the font's point size, and its transform's scale (0: none)
    const char* selected;
  };
  const float twelve = 12.0f * static_cast<float>(dpi) / (72.0f * kDesignEm);
  BeginPage();
  uint32_t id = 0;
  for (const Case& c : std::initializer_list<Case>{{12, twelve, "12"}, {nan, 0, "0"}, {20.4f, 0, "20"}, {-5, 0, "0"}}) {
    SCOPED_TRACE(c.points);
    fonttest::TestFont font(static_cast<CPrinterData*>(Data()), u"DejaVu Sans", kFontInfoTrueType, 0, 0, kDesignEm);
    FontInfo* info = font.GetFontInfo();
    std::u16string face = u"DejaVu Sans";
    info->faceName = face.data();
    info->emHeight = kDesignEm;
    info->height = kDesignEm;
    info->weight = 400;
    info->pointSize = c.points;
    info->transform[0] = info->transform[3] = c.scale;
    info->fontId = ++id;  // a font of its own: its selection is written
    const std::u16string text = u"H";
    std::vector<POINTL> positions = {POINTL{400, 700}};
    TextOutOp op{};
    op.target = job->CreateBitmap(true);
    op.font = &font;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = 1;
    op.positions = positions.data();
    op.glyphCount = 1;
    op.bounds = RECTL{400, 550, 1000, 760};
    op.foregroundMix = R2_COPYPEN;
    op.backgroundMix = R2_NOP;
    EXPECT_EQ(pdl->TextOut(1, &op), 0);
    const std::vector<p5read::Item> items = EndPage();
    std::string selected;
    for (const p5read::Item& i : items)
      if (i.Name() == "ESC(s#V") selected = i.value;
    EXPECT_EQ(selected, c.selected);
  }
}

}  // namespace

namespace {

// A thin cosmetic pen of the user's dashes: its dashes scaled by 2.4 and 4 as the printer's
// line type, the same every time the pen strokes (the pen object keeps its own dashes); the
// eighth user line type of the document takes index 1 again.
TEST_F(PdlPcl5eDraw, UserDashesAreScaledOnceAndLineTypesCycle) {
  BeginPage();
  CApiObjPen* pen = job->CreatePen(true);
  pen->SetStyle(PS_USERSTYLE, 0);
  pen->SetWidthExact(1);
  pen->SetColorAndTarget(RGB(0, 0, 0), nullptr);
  int32_t dashes[2] = {10, 5};
  pen->SetDashes(dashes, 2, true);
  std::vector<std::vector<double>> lines;
  for (int k = 0; k < 8; ++k) {
    StrokePathOp op{};
    op.target = job->CreateBitmap(true);
    op.path = Path({{kPathBlockBeginFigure, {0, 100, 1000, 100}}});
    op.pen = pen;
    op.bounds = RECTL{0, 0, 5000, 5000};
    op.foregroundMix = R2_COPYPEN;
    ASSERT_EQ(pdl->StrokePath(1, &op), 0);
    for (const p5read::Item& i : EndPage())
      if (i.mnemonic == "UL") lines.push_back(i.params);
  }
  ASSERT_EQ(lines.size(), 8u);
  // A cosmetic pen's dashes count in style units of 1/25 inch: 24 pixels at 600 dpi, as the
  // driver's GDIINFO states and as every language draws them.
  for (const std::vector<double>& ul : lines) {
    ASSERT_EQ(ul.size(), 3u);
    EXPECT_EQ(ul[1], 240);
    EXPECT_EQ(ul[2], 120);
  }
  EXPECT_EQ(lines[0][0], 1);
  EXPECT_EQ(lines[6][0], 7);
  EXPECT_EQ(lines[7][0], 1) << "index 0 is skipped";
  EXPECT_EQ(pen->GetDashes()[0], 10) << "the pen keeps its own dashes";
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

}  // namespace

namespace {

// Rectangle fills and transfers that draw little or nothing: three rectangles are three
// positioned fills whose sizes include both edges; a clip rectangle cuts a fill; a clip
// without a box paints nothing; a transfer that leaves the page as it is (ROP 0xAA), or uses
// a pattern without a brush, writes nothing at all.
TEST_F(PdlPcl5eDraw, FillsAndTransfersThatDrawLittle) {
  BeginPage();
  RECTL rects[3] = {{10, 10, 19, 19}, {100, 50, 149, 59}, {300, 300, 300, 300}};
  FillRectsOp fill{};
  fill.target = job->CreateBitmap(true);
  fill.brush = SolidBrush(RGB(0, 0, 0));
  fill.rects = rects;
  fill.count = 3;
  ASSERT_EQ(pdl->FillRects(1, &fill), 0);
  std::vector<p5read::Item> items = EndPage();
  EXPECT_EQ(Count(items, "ESC*c#P"), 3u);
  std::vector<double> widths, heights;
  for (const p5read::Item& i : items) {
    if (i.Name() == "ESC*c#A") widths.push_back(i.Number());
    if (i.Name() == "ESC*c#B") heights.push_back(i.Number());
  }
  EXPECT_EQ(widths, (std::vector<double>{10, 50, 1}));
  EXPECT_EQ(heights, (std::vector<double>{10, 1})) << "an unchanged height is not sent again";

  CApiObjRegion* clip = job->CreateRegion(true);
  const RECT c{0, 0, 100, 50};
  ASSERT_TRUE(clip->SetRects(&c, 0, nullptr));
  RECTL cut{90, 40, 120, 60};
  fill.rects = &cut;
  fill.count = 1;
  fill.clip = clip;
  ASSERT_EQ(pdl->FillRects(1, &fill), 0);
  items = EndPage();
  EXPECT_EQ(First(items, "ESC*p#X")->Number(), 90);
  EXPECT_EQ(First(items, "ESC*p#Y")->Number(), 40);
  EXPECT_EQ(First(items, "ESC*c#A")->Number(), 10);
  EXPECT_EQ(First(items, "ESC*c#B")->Number(), 10);

  PaintOp paint{};
  paint.target = job->CreateBitmap(true);
  paint.clip = job->CreateRegion(true);  // no contents: no box
  paint.brush = SolidBrush(RGB(0, 0, 0));
  paint.foregroundMix = R2_COPYPEN;
  ASSERT_EQ(pdl->Paint(1, &paint), 0);
  EXPECT_TRUE(EndPage().empty());

  for (uint32_t rop : {0x00AA0029u, 0x00F00021u}) {
    BitBltOp blt{};
    blt.target = job->CreateBitmap(true);
    blt.targetX = blt.targetY = 10;
    blt.targetWidth = blt.targetHeight = 10;
    blt.foregroundRop = rop;
    ASSERT_EQ(pdl->BitBlt(1, &blt), 0);
    EXPECT_TRUE(EndPage().empty()) << std::hex << rop;
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// Runs that choose a form of their own: the ZORBITALK font's text reaches the printer byte for
// byte after one font selection with symbol set 19U; a 100-point font goes as glyph images; a
// run wholly outside its clip writes nothing; under a clip of several rectangles a run inside
// one of them is a soft-font run, one that a clip edge crosses goes as glyph images.
TEST_F(PdlPcl5eDraw, RunsOfTheirOwnForm) {
  constexpr int kDesignEm = 2048;
  const char16_t kFace[] = u"DejaVu Sans";
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  auto makeFont = [&](const char16_t* name, float points) {
    auto font = std::make_unique<fonttest::TestFont>(static_cast<CPrinterData*>(Data()), kFace, kFontInfoTrueType, 0,
                                                     0, kDesignEm);
    FontInfo* info = font->GetFontInfo();
    info->faceName = const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(name));
    info->emHeight = kDesignEm;
    info->height = kDesignEm;
    info->weight = 400;
    info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(dpi);
    info->transform[0] = info->transform[3] = points * dpi / 72 / kDesignEm;
    return font;
  };
  const std::u16string text = u"!R! UNIT D; EXIT;";
  std::vector<POINTL> positions(text.size(), POINTL{500, 500});
  auto run = [&](CApiObjFont* font, CApiObjRegion* clip) {
    TextOutOp op{};
    op.target = job->CreateBitmap(true);
    op.font = font;
    op.clip = clip;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = 5;
    op.positions = positions.data();
    for (size_t i = 0; i < positions.size(); ++i) positions[i].x = static_cast<LONG>(500 + 60 * i);
    op.glyphCount = 5;
    op.bounds = RECTL{500, 300, 1500, 600};
    op.foregroundMix = R2_COPYPEN;
    EXPECT_EQ(pdl->TextOut(1, &op), 0);
    return EndPage();
  };
  std::u16string zorbitalk = u"ZORBITALK";
  auto plain = makeFont(zorbitalk.c_str(), 12);
  std::vector<p5read::Item> items = run(plain.get(), nullptr);
  EXPECT_EQ(First(items, "ESC(#U") ? First(items, "ESC(#U")->value : "", "19");
  // The page's bytes begin inside HP-GL/2 (the page setup's last command): its ";" is no text.
  std::string written;
  for (const p5read::Item& i : items)
    if (i.Name() == "TEXT" && i.data != ";") written += i.data;
  EXPECT_EQ(written, "!R! U");
  EXPECT_TRUE(p5read::CollectSoftFonts(items).empty());

  std::u16string face = kFace;
  auto large = makeFont(face.c_str(), 100);
  items = run(large.get(), nullptr);
  EXPECT_TRUE(p5read::CollectSoftFonts(items).empty()) << "no soft font for a 100-point run";
  EXPECT_GE(Count(items, "ESC*r#A"), 4u) << "one raster a glyph";

  auto normal = makeFont(face.c_str(), 12);
  CApiObjRegion* far = job->CreateRegion(true);
  const RECT away{2000, 2000, 2100, 2100};
  ASSERT_TRUE(far->SetRects(&away, 0, nullptr));
  EXPECT_TRUE(run(normal.get(), far).empty()) << "outside its clip";
  // Under a clip of two rectangles: inside one of them the run is a soft-font run; cut by the
  // gap between them, its glyphs go as images (each cut to the clip).
  const RECT inside[2] = {{400, 200, 1500, 650}, {400, 700, 1500, 800}};
  const RECT across[2] = {{400, 200, 1500, 470}, {400, 480, 1500, 650}};
  for (const RECT* rects : {inside, across}) {
    CApiObjRegion* two = job->CreateRegion(true);
    const RECT box{400, 200, 1500, rects == inside ? 800 : 650};
    ASSERT_TRUE(two->SetRects(&box, 2, rects));
    items = run(normal.get(), two);
    const bool images = rects == across;
    EXPECT_EQ(p5read::CollectSoftFonts(items).empty(), images) << (images ? "across" : "inside");
    EXPECT_EQ(Count(items, "ESC*r#A") > 0, images) << (images ? "across" : "inside");
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

}  // namespace

namespace {

// A text clip reaching beyond the page is cut to the printable size of the current paper, in
// portrait and in landscape, and never below 0.
TEST_F(PdlPcl5eDraw, TextClipsAreCutToThePage) {
  ASSERT_EQ(pdl->StartDoc(1), 0);
  const ModelCapabilityRecord* paper = Data()->GetCurrentPaperSize();
  ASSERT_NE(paper, nullptr);
  const int r = DevMode()->dmPrintQuality > 0 ? DevMode()->dmPrintQuality : 600;
  CApiObjRegion* clip = job->CreateRegion(true);
  const RECT huge{-10, -20, 100000, 100000};
  ASSERT_TRUE(clip->SetRects(&huge, 0, nullptr));
  TextOutOp op{};
  op.clip = clip;
  for (short orientation : {short{DMORIENT_PORTRAIT}, short{DMORIENT_LANDSCAPE}}) {
    SCOPED_TRACE(orientation);
    DevMode()->dmOrientation = orientation;
    ASSERT_TRUE(clip->SetRects(&huge, 0, nullptr));
    RECT got{};
    ASSERT_TRUE(Object()->GetTextClipRect(&op, &got));
    const bool landscape = orientation == DMORIENT_LANDSCAPE;
    const int x = r * modelrec::Value(paper, landscape ? modelrec::Paper::LandscapeWidth : modelrec::Paper::PortraitWidth) / 600;
    const int y = r * modelrec::Value(paper, landscape ? modelrec::Paper::LandscapeLength : modelrec::Paper::PortraitLength) / 600;
    EXPECT_EQ(got.left, 0);
    EXPECT_EQ(got.top, 0);
    EXPECT_EQ(got.right, x);
    EXPECT_EQ(got.bottom, y);
  }
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

}  // namespace

namespace {

// Japanese text under the "substitute device fonts" option: a run whose characters the font's
// code page holds is downloaded as a TrueType font; a character that would print as "?"
// makes it a bitmap font.
TEST_F(PdlPcl5eDraw, ShiftJisRunsUnderTheDeviceFontOption) {
  constexpr int kDesignEm = 2048;
  const char16_t kFace[] = u"DejaVu Sans";
  DevMode()->dmTTOption = DMTT_SUBDEV;
  BeginPage();
  const int dpi = DevMode()->dmYResolution > 0 ? DevMode()->dmYResolution : 600;
  std::u16string face = kFace;
  for (const std::u16string& text : {std::u16string(u"AB"), std::u16string(u"A\u00e9")}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    fonttest::TestFont font(static_cast<CPrinterData*>(Data()), kFace, kFontInfoTrueType, 0, 128, kDesignEm);
    FontInfo* info = font.GetFontInfo();
    info->faceName = face.data();
    info->emHeight = kDesignEm;
    info->height = kDesignEm;
    info->weight = 400;
    info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(dpi);
    info->transform[0] = info->transform[3] = 50.0f / kDesignEm;
    info->fontId = text[1] == u'B' ? 1 : 2;
    std::vector<POINTL> positions{{400, 700}, {460, 700}};
    TextOutOp op{};
    op.target = job->CreateBitmap(true);
    op.font = &font;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = 2;
    op.positions = positions.data();
    op.glyphCount = 2;
    op.bounds = RECTL{400, 600, 600, 720};
    op.foregroundMix = R2_COPYPEN;
    ASSERT_EQ(pdl->TextOut(1, &op), 0);
    const auto fonts = p5read::CollectSoftFonts(EndPage());
    ASSERT_EQ(fonts.size(), 1u);
    const bool bitmap = fonts.begin()->second.header.size() == 90;
    EXPECT_EQ(bitmap, text[1] != u'B') << "a character without a Shift-JIS code goes as a bitmap";
  }
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
}

// A TrueType character's block as a printer reads it: glyph id and data back, its checksum
// making the data fields sum to 0, for data of every length around the eight bytes summed at
// once and the steps after which their sums are folded, of bytes all 255 (the largest sums)
// and of varied bytes.
TEST(Pcl5eTrueTypeCharacter, BlocksReadBackWithTheirChecksumForEveryLength) {
  uint32_t seed = 7;
  for (const uint32_t length : {0u, 1u, 7u, 8u, 9u, 15u, 1023u, 1024u, 1025u, 1031u, 40000u}) {
    for (const bool varied : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (varied ? " varied bytes" : " bytes of 255"));
      std::string data(length, '\xFF');
      if (varied)
        for (char& b : data) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
      const std::vector<uint8_t> c =
          CPdlPcl5e::MakeTrueTypeCharacter(0x1234, reinterpret_cast<const uint8_t*>(data.data()), length);
      p5read::TrueTypeCharacter read;
      ASSERT_EQ(p5read::ReadTrueTypeCharacter(std::string(c.begin(), c.end()), &read), "");
      EXPECT_EQ(read.glyphIndex, 0x1234);
      EXPECT_FALSE(read.continued);
      EXPECT_EQ(read.outline, data);
    }
  }
}

// A bitmap character's rows as a printer reads them back: the run-length form (class 2) where
// it is shorter than the plain rows, for runs longer than a byte's 255, rows repeated past a
// count's 255, widths off a byte and bits past the width that belong to no pixel.
TEST(Pcl5eBitmapCharacter, RowsReadBackAsTheGlyphInTheShorterForm) {
  struct Case {
    const char* name;
    uint32_t width, height;
    std::function<bool(uint32_t x, uint32_t y)> black;
    uint8_t form;  // 1 plain rows, 2 run lengths
  };
  const Case cases[] = {
      {"one black pixel", 1, 1, [](uint32_t, uint32_t) { return true; }, 1},
      {"bar off a byte", 9, 12, [](uint32_t x, uint32_t) { return x >= 3 && x < 7; }, 2},
      {"stripes", 33, 40, [](uint32_t x, uint32_t) { return (x / 5) % 2 == 1; }, 2},
      {"black over 255", 300, 4, [](uint32_t, uint32_t) { return true; }, 2},
      {"white over 510 before one black", 600, 3, [](uint32_t x, uint32_t) { return x == 599; }, 2},
      {"one row 300 times", 20, 300, [](uint32_t x, uint32_t) { return x % 7 < 3; }, 2},
      {"ring", 64, 64,
       [](uint32_t x, uint32_t y) {
         const int dx = static_cast<int>(x) - 32, dy = static_cast<int>(y) - 32;
         return dx * dx + dy * dy < 30 * 30 && dx * dx + dy * dy > 20 * 20;
       },
       2},
      {"checkers", 16, 16, [](uint32_t x, uint32_t y) { return (x + y) % 2 == 0; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t pitch = (c.width + 31) / 32 * 4;
    // Every bit past the width is set: no pixel of the glyph.
    std::vector<uint8_t> bits(size_t{pitch} * c.height, 0);
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < pitch * 8; ++x)
        if (x >= c.width || c.black(x, y)) bits[size_t{y} * pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    GLYPHMETRICS gm{};
    gm.gmBlackBoxX = c.width;
    gm.gmBlackBoxY = c.height;
    gm.gmptGlyphOrigin = {2, static_cast<LONG>(c.height)};
    gm.gmCellIncX = static_cast<int16_t>(c.width + 3);
    const std::vector<uint8_t> made = CPdlPcl5e::MakeBitmapCharacter(gm, bits.data(), static_cast<int32_t>(c.width));
    ASSERT_GE(made.size(), 16u);
    EXPECT_EQ(made[3], c.form);
    p5read::Glyph g;
    ASSERT_EQ(p5read::ParseGlyph(std::string(made.begin(), made.end()), &g), "");
    ASSERT_EQ(g.width, c.width);
    ASSERT_EQ(g.rows.size(), c.height);
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x)
        ASSERT_EQ(g.rows[y][x], c.black(x, y) ? 1 : 0) << "pixel " << x << ", " << y;
  }
  // The run lengths byte for byte: three rows of 4 black and 6 white (a repeat count of 2),
  // one white row.
  std::vector<uint8_t> rows(4 * 4, 0);
  for (int y = 0; y < 3; ++y) rows[size_t(y) * 4] = 0xF0;
  GLYPHMETRICS gm{};
  gm.gmBlackBoxX = 10;
  gm.gmBlackBoxY = 4;
  const std::vector<uint8_t> made = CPdlPcl5e::MakeBitmapCharacter(gm, rows.data(), 10);
  EXPECT_EQ(std::vector<uint8_t>(made.begin() + 16, made.end()), (std::vector<uint8_t>{2, 0, 4, 6, 0, 10}));
}

}  // namespace
