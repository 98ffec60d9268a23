// The drawing side of the PCL XL PDL object without a job: the path writer, the row
// converters and compression, images in bands, the graphics state and the mask rows, each
// read back by the test-side reader (operators and attributes by name, blocks decoded by its
// own decoders). The render filter is a small double over the stand-in's encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureOutput.h"
#include "PclXLReader.h"
#include "PdlPclXL.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "RasterCodecs.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiRenderFilter.h"
#include "win/winddi.h"

namespace {

// The render filter services the generator uses, over the stand-in's encoders; everything
// else answers "not done".
class FilterDouble final : public CApiRenderFilter {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetNumber(int) override {}
  int GetNumber() override { return 1; }
  int RenderBitBlt(BitBltOp*, int) override { return 0; }
  int RenderPaint(PaintOp*) override { return 0; }
  int RenderStretchBlt(StretchBltOp*, int) override { return 0; }
  int RenderPolyline(PolylineOp*) override { return 0; }
  int RenderTextOut(TextOutOp*) override { return 0; }
  int RenderFillRects(FillRectsOp*) override { return 0; }
  int RenderFillPath(FillPathOp* op) override { return paintFill ? paintFill(op) : 0; }
  int RenderStrokePath(StrokePathOp*) override { return 0; }
  int RenderStrokeAndFillPath(StrokeAndFillPathOp*) override { return 0; }
  int RenderFillRegion(FillRegionOp*) override { return 0; }
  int NeedsRasterPath(CApiObjRegion*, CApiObjPath*) override { return rasterFill ? 1 : 0; }
  void BeginOperation(CApiObjRegion*, CApiObjBitmap*) override {}
  void EndOperation() override {}
  int GetClipRects(CApiObjRegion*, RECT** out) override {
    *out = clipRects.data();
    return static_cast<int>(clipRects.size());
  }
  int GetClipBounds(CApiObjRegion*, RECT*) override { return 0; }
  RECT* GetImageRegion(int, int, int, int, CApiObjRegion*) override { return imageRegion; }
  int GetPixelLayout16(uint32_t, const uint32_t*) override { return layout16; }
  int GetRgb32Layout(uint32_t, const uint32_t*) override { return 3; }
  int StretchToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, int, int, const uint32_t*, int,
                    int, int, int, int, uint32_t, int, int, int) override { return 0; }
  int ConvertPatternToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, const uint32_t*, int, int,
                           int, int, int, uint32_t, int) override { return 0; }
  // One-bit rows of the clipped rectangle, bottom row first: memory row r holds r in its first
  // byte.
  int RenderImageMono(CApiObjBitmap*, int, int, int, int, int, int, int, int, const RECT* rect, uint8_t* out,
                      int rowBytes, int) override {
    if (!monoRendering) return 0;
    for (int r = 0; r < rect->bottom - rect->top; ++r) out[r * rowBytes] = static_cast<uint8_t>(r);
    return 1;
  }
  // Copies the source rectangle mirrored left to right (negative width), as the filter does.
  void MirrorCopy(int sx, int sy, int sw, int sh, int dw, int, CApiObjBitmap* bitmap, uint8_t* out) override {
    const uint32_t stride = bitmap->GetStride();
    const int32_t height = bitmap->GetInfoHeader()->biHeight;
    const uint32_t outStride = (static_cast<uint32_t>(sw) * 8 + 31) / 32 * 4;
    for (int r = 0; r < sh; ++r)
      for (int c = 0; c < sw; ++c) {
        const uint8_t* row = bitmap->GetBits() + stride * static_cast<uint32_t>(height - sy - sh + r);
        out[outStride * static_cast<uint32_t>(r) + static_cast<uint32_t>(c)] = row[dw < 0 ? sx + sw - 1 - c : sx + c];
      }
  }
  int EncodePackBits(const uint8_t* row, int n, uint8_t* out) override {
    ++encodes;
    const auto size = static_cast<size_t>(n);
    return static_cast<int>(rastercodec::EncodePackBits(row, size, out, rastercodec::PackBitsBound(size)).value_or(0));
  }
  int EncodeDeltaRow(const uint8_t* row, const uint8_t* seed, int n, uint8_t* out) override {
    ++encodes;
    const auto size = static_cast<size_t>(n);
    return static_cast<int>(
        rastercodec::EncodeDeltaRow(row, seed, size, out, rastercodec::DeltaRowBound(size)).value_or(0));
  }
  CApiObjBitmap* AcquireWorkBitmap(CApiObjBitmap*, int, int) override { return work; }
  CApiObjBitmap* ReleaseWorkBitmap(CApiObjBitmap*) override { return nullptr; }
  void FillWorkBitmap(CApiObjBitmap* bitmap, uint8_t value, int, int) override {
    std::memset(bitmap->GetBits(), value, bitmap->GetStride() * static_cast<uint32_t>(bitmap->GetInfoHeader()->biHeight));
  }
  void OffsetPoints(void*, int, int) override {}
  uint32_t MixToRop(uint32_t) override { return 0x00F00021; }
  // The row shifted left by shift bits.
  void CopyBitsFromOffset(int, int shift, int, const uint8_t* row, uint8_t* out, int rowBytes) override {
    for (int i = 0; i < rowBytes; ++i) {
      const int bit = i * 8 + shift;
      const int at = bit / 8;
      const uint16_t pair =
          static_cast<uint16_t>((at < rowBytes ? row[at] << 8 : 0) | (at + 1 < rowBytes ? row[at + 1] : 0));
      out[i] = static_cast<uint8_t>(pair >> (8 - bit % 8));
    }
  }
  int ConvertBand(BandConversion*) override { return 0; }
  void Reserved37() override {}
  void Reserved38() override {}
  void Reserved39() override {}
  void Reserved40() override {}
  void Reserved41() override {}
  void Reserved42() override {}
  void Reserved43() override {}
  void Reserved44() override {}
  void Reserved45() override {}
  void Reserved46() override {}
  void Reserved47() override {}
  void Rotate(const uint8_t*, uint32_t*, uint32_t*, uint32_t, uint8_t*, int) override {}
  void DctBegin(int width, int height, int components, const void*, const void*, const void*, float, int, int,
                int) override {
    dct.width = static_cast<uint32_t>(width);
    dct.height = static_cast<uint32_t>(height);
    dct.components = components;
    dct.quality = 90;
  }
  int DctEncode(const uint8_t* samples, int length, uint8_t* out) override {
    ++encodes;
    const auto size = static_cast<size_t>(length);
    return static_cast<int>(rastercodec::EncodeDct(dct, samples, size, out, 2 * size + 1280).value_or(0));
  }
  void PrepareBitmapForm() override {}
  bool UsesDibSections() override { return true; }

  int layout16 = 1;
  RECT* imageRegion = nullptr;  // the rectangle an image is clipped to, or none
  // A raster fill: the filter marks paths for it, hands out the work bitmap and draws the
  // fill into it; the clip rectangles of the fill (none: the whole area).
  bool rasterFill = false;
  bool monoRendering = false;
  CApiObjBitmap* work = nullptr;
  std::function<int(FillPathOp*)> paintFill;
  std::vector<RECT> clipRects;
  rastercodec::DctParameters dct;
  int encodes = 0;  // calls of the encoders
};

// A bottom-up bitmap in memory.
class BitmapDouble final : public CApiObjBitmap {
 public:
  BitmapDouble(int32_t width, int32_t height, uint16_t bits) {
    head.biSize = sizeof head;
    head.biWidth = width;
    head.biHeight = height;
    head.biBitCount = bits;
    head.biPlanes = 1;
    data.assign(size_t{GetStride()} * static_cast<size_t>(std::abs(height)), 0);
  }
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return true; }
  uint32_t GetStride() override { return (static_cast<uint32_t>(head.biWidth) * head.biBitCount + 31) / 32 * 4; }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDib(HDC) override { return nullptr; }
  BITMAPINFOHEADER* GetInfoHeader() override { return &head; }
  RGBQUAD* GetColorTable() override { return table; }
  BYTE* GetBits() override { return data.data(); }
  uint32_t GetColorUsage() override { return DIB_RGB_COLORS; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
  bool Reset(uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return false; }
  bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
  bool SetTrueColor24() override { return true; }
  // Image row y counted from the top.
  uint8_t* Row(int32_t y) { return data.data() + size_t{GetStride()} * static_cast<size_t>(head.biHeight - 1 - y); }

  BITMAPINFOHEADER head{};
  RGBQUAD table[256]{};
  std::vector<uint8_t> data;
};

class PdlUnderTest : public CPdlPclXL {
 public:
  void UseFilter(CApiRenderFilter* filter) { renderFilter = filter; }
};

const pxlread::Value* AttrByName(const pxlread::Operator& op, const char* name) {
  for (const pxlread::Attribute& a : op.attributes) {
    const char* n = pxlread::AttributeName(a.id);
    if (n && std::strcmp(n, name) == 0) return &a.value;
  }
  return nullptr;
}

std::vector<double> Numbers(const pxlread::Operator& op, const char* name) {
  const pxlread::Value* v = AttrByName(op, name);
  return v ? v->numbers : std::vector<double>{};
}

std::string Name(const pxlread::Operator& op) {
  const char* n = pxlread::OperatorName(op.code);
  return n ? n : "?";
}

class PclXLDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    pdl.UseFilter(&filter);
    pdl.GetPrinter()->Attach(&capture);
  }
  // The operators written since the last call.
  std::vector<pxlread::Operator> Ops() {
    pdl.GetPrinter()->Flush();
    std::vector<pxlread::Operator> ops;
    const std::string fault = pxlread::Tokenize(capture.bytes, &ops);
    EXPECT_EQ(fault, "");
    capture.Clear();
    return ops;
  }
  std::vector<std::string> Names(const std::vector<pxlread::Operator>& ops) {
    std::vector<std::string> names;
    for (const auto& op : ops) names.push_back(Name(op));
    return names;
  }
  // The rows of the one image in the operators, decoded block by block.
  std::vector<std::vector<uint8_t>> ImageRows(const std::vector<pxlread::Operator>& ops, uint32_t rowBytes,
                                              std::vector<std::pair<double, double>>* blocks = nullptr) {
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> seed;
    for (const auto& op : ops) {
      if (Name(op) != "ReadImage") continue;
      const double start = Numbers(op, "StartLine").at(0), height = Numbers(op, "BlockHeight").at(0);
      if (blocks) blocks->push_back({start, height});
      EXPECT_EQ(pxlread::DecodeBlock(static_cast<uint8_t>(Numbers(op, "CompressMode").at(0)), op.data, rowBytes,
                                     static_cast<uint32_t>(height), &seed, &rows),
                "");
    }
    return rows;
  }

  pclxltest::CaptureOutput capture;
  FilterDouble filter;
  PdlUnderTest pdl;
};

// Sub-path blocks built in place: flags, count and points.
struct PathBuilder {
  std::vector<int32_t> words;
  PathBuilder& Block(uint32_t flags, std::vector<int32_t> points) {
    words.push_back(static_cast<int32_t>(flags));
    words.push_back(static_cast<int32_t>(points.size() / 2));
    words.insert(words.end(), points.begin(), points.end());
    return *this;
  }
  void* First() { return words.data(); }
  uint32_t Length() const { return static_cast<uint32_t>(words.size() * sizeof(int32_t)); }
};

TEST_F(PclXLDrawing, PointsOutsideSixteenBitsAreClampedAndWrittenBack) {
  PathBuilder path;
  path.Block(kPathBlockBeginFigure | kPathBlockLast, {40000, 10, -40000, 20, 30, 70000});
  EXPECT_TRUE(pdl.EmitPath(path.First(), path.Length()));
  const auto ops = Ops();
  ASSERT_EQ(Names(ops), (std::vector<std::string>{"SetCursor", "LinePath"}));
  EXPECT_EQ(Numbers(ops[0], "Point"), (std::vector<double>{32767, 10}));
  EXPECT_EQ(path.words[2], 32767);
  EXPECT_EQ(path.words[4], -32768);
  EXPECT_EQ(path.words[7], 32767);
}

TEST_F(PclXLDrawing, BlocksOfEachKind) {
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<int32_t> points;
    bool ok;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Bezier of seven points", kPathBlockBeginFigure | kPathBlockBeziers, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6},
       true, {"SetCursor", "BezierPath", "BezierPath"}},
      {"Bezier of six points: no curve", kPathBlockBeginFigure | kPathBlockBeziers, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
       true, {"SetCursor"}},
      {"ellipse", kPathBlockEllipse, {0, 0, 100, 50}, true, {"EllipsePath"}},
      {"ellipse of three points", kPathBlockEllipse, {0, 0, 100, 50, 3, 3}, false, {}},
      {"pie of four points", kPathBlockPie, {0, 0, 200, 100, 100, 0}, false, {}},
      {"line without points after the start", kPathBlockBeginFigure, {5, 5}, false, {"SetCursor"}},
      {"closed line", kPathBlockBeginFigure | kPathBlockCloseFigure, {0, 0, 1000, 0, 1000, 1000}, true,
       {"SetCursor", "LinePath", "CloseSubPath"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathBuilder path;
    path.Block(c.flags | kPathBlockLast, c.points);
    EXPECT_EQ(pdl.EmitPath(path.First(), path.Length()), c.ok);
    EXPECT_EQ(Names(Ops()), c.names);
  }
}

TEST_F(PclXLDrawing, PieStartsWhereTheRayFromTheCentreMeetsTheEllipse) {
  PathBuilder path;
  // Box (0, 0)-(200, 100), start straight above the centre, end straight right of it.
  path.Block(kPathBlockPie | kPathBlockLast, {0, 0, 200, 100, 100, -50, 300, 50, 0, 0});
  ASSERT_TRUE(pdl.EmitPath(path.First(), path.Length()));
  const auto ops = Ops();
  ASSERT_EQ(Names(ops), (std::vector<std::string>{"PiePath"}));
  EXPECT_EQ(Numbers(ops[0], "StartPoint"), (std::vector<double>{100, 0}));
  EXPECT_EQ(Numbers(ops[0], "EndPoint"), (std::vector<double>{200, 50}));
  EXPECT_FLOAT_EQ(CPdlPclXL::VectorAngleDegrees(-1, 1), 225.0f);
  EXPECT_FLOAT_EQ(CPdlPclXL::VectorAngleDegrees(0, 0), 0.0f);
}

TEST_F(PclXLDrawing, RectanglesGetAtLeastOnePixelAndStayInRange) {
  const RECTL rects[] = {{5, 7, 5, 7}, {10, 10, 40000, 20}, {-5, -5, 3, 3}};
  pdl.EmitRectangles(rects, 3);
  const auto ops = Ops();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(Numbers(ops[0], "BoundingBox"), (std::vector<double>{5, 7, 6, 8}));
  EXPECT_EQ(Numbers(ops[1], "BoundingBox"), (std::vector<double>{10, 10, 32767, 20}));
  EXPECT_EQ(Numbers(ops[2], "BoundingBox"), (std::vector<double>{0, 0, 3, 3}));
}

// A polyline's points are clamped as a path's are, and the clamped values are written back.
TEST_F(PclXLDrawing, PolylinePointsOutsideSixteenBitsAreClampedAndWrittenBack) {
  POINTL points[] = {{40000, 10}, {-40000, 20}, {30, 70000}};
  pdl.EmitPolyline(points, 3);
  const auto ops = Ops();
  ASSERT_EQ(Names(ops), (std::vector<std::string>{"SetCursor", "LinePath"}));
  EXPECT_EQ(Numbers(ops[0], "Point"), (std::vector<double>{32767, 10}));
  EXPECT_EQ(points[0].x, 32767);
  EXPECT_EQ(points[1].x, -32768);
  EXPECT_EQ(points[2].y, 32767);
}

TEST_F(PclXLDrawing, PolylineOfOnePointIsACursorOnly) {
  POINTL one[] = {{4, 5}};
  pdl.EmitPolyline(one, 1);
  EXPECT_EQ(Names(Ops()), (std::vector<std::string>{"SetCursor"}));
}

// A run of four pixels covers four pixels: its rectangle ends after the last one.
TEST_F(PclXLDrawing, MaskRowRunsCoverTheirPixels) {
  const uint8_t row[] = {0x0F, 0xFE};  // 0000 1111 1111 1110: runs of ink 0..3 and 15
  pdl.EmitMaskRow(10, 7, 16, row, 0);
  const auto ops = Ops();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(Numbers(ops[0], "BoundingBox"), (std::vector<double>{10, 7, 14, 8}));
  EXPECT_EQ(Numbers(ops[1], "BoundingBox"), (std::vector<double>{25, 7, 26, 8}));
}

TEST_F(PclXLDrawing, PixelLayoutsToGreyAndRgb) {
  struct Case {
    const char* what;
    int bits, layout;
    std::vector<uint8_t> pixel;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {"5-5-5 white", 16, 1, {0xFF, 0x7F}, 255, 255, 255},
      {"5-6-5 green", 16, 2, {0xE0, 0x07}, 0, 255, 0},
      {"B,G,R", 24, 0, {120, 230, 255}, 255, 230, 120},
      {"R,G,B (the job's bitmaps)", 24, 4, {255, 230, 120}, 255, 230, 120},
      {"B,G,R,x", 32, 3, {120, 230, 255, 0}, 255, 230, 120},
      {"R,G,B,x", 32, 4, {255, 230, 120, 0}, 255, 230, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> source = c.pixel;
    source.resize(4, 0);
    const CPdlPclXL::RowSource s{source.data(), 0, 0, 1, 1, 4, nullptr};
    uint8_t grey[4], rgb[4];
    ASSERT_EQ(CPdlPclXL::GreyConverterFor(c.bits, c.layout)(s, grey), 4u);
    ASSERT_EQ(CPdlPclXL::RgbConverterFor(c.bits, c.layout)(s, rgb, true), 4u);
    EXPECT_EQ(grey[0], (5 * c.r + 9 * c.g + 2 * c.b) >> 4);
    EXPECT_EQ((std::vector<uint8_t>{rgb[0], rgb[1], rgb[2], rgb[3]}), (std::vector<uint8_t>{c.r, c.g, c.b, 0}));
  }
}

TEST_F(PclXLDrawing, OneBitRowsFromAColumnInsideAByte) {
  // Row bits 1010 1010 1100 1100 0000 0000: ten bits from column 3 are 0 1010 1100 1 -> 0101 0110 01.
  uint8_t row[4] = {0xAA, 0xCC, 0x00, 0x00};
  const CPdlPclXL::RowSource s{row, 3, 0, 10, 1, 4, nullptr};
  uint8_t out[8] = {};
  ASSERT_EQ(pdl.CopyRows(0, s, out, 1), 4u);
  EXPECT_EQ(out[0], 0x56);
  EXPECT_EQ(out[1], 0x40);
  EXPECT_EQ(out[2], 0);
}

// Colour detection marks a page on its first coloured pixel and never clears the mark;
// brightness and contrast change grey bytes only.
TEST_F(PclXLDrawing, ColourDetectionAndGreyAdjustment) {
  pdl.SetColorMode(CPdlPclXL::kColour);
  pdl.SetColorPageCounting(true);
  pdl.SetGreyAdjustment(100, 0);
  uint8_t grey[12] = {10, 10, 10, 20, 20, 20, 0, 0, 0, 0, 0, 0};
  uint8_t coloured[12] = {10, 10, 10, 200, 20, 20, 0, 0, 0, 0, 0, 0};
  const auto rgb = CPdlPclXL::RgbConverterFor(24, 0);
  std::vector<uint8_t> out(64), seed(8);
  CPdlPclXL::RowSource s{grey, 0, 0, 2, 1, 8, nullptr};
  pdl.ConvertColourRows(1, s, 8, out.data(), seed.data(), rgb);
  EXPECT_FALSE(pdl.IsColorPage());
  s.bits = coloured;
  pdl.ConvertColourRows(1, s, 8, out.data(), seed.data(), rgb);
  EXPECT_TRUE(pdl.IsColorPage());
  s.bits = grey;
  const uint32_t n = pdl.ConvertColourRows(0, s, 8, out.data(), seed.data(), rgb);
  EXPECT_TRUE(pdl.IsColorPage());
  ASSERT_EQ(n, 8u);
  EXPECT_EQ(out[0], 10);  // RGB bytes are never adjusted
  uint8_t greyOut[4];
  pdl.ConvertGreyRows(0, s, greyOut, CPdlPclXL::GreyConverterFor(24, 0));
  EXPECT_EQ(greyOut[0], CPdlPclXL::AdjustGrey(10, 100, 0));
  EXPECT_EQ(greyOut[0], 137);
}

// A grey image of 450 rows in blocks of 200, 200 and 50 rows, decoded back to the source's
// grey levels (the job's 24-bit bitmaps hold red, green, blue); the destination width 0
// reaches BeginImage as 1.
TEST_F(PclXLDrawing, GreyImageInBandsDecodesToTheSource) {
  BitmapDouble bitmap(37, 450, 24);
  for (int32_t y = 0; y < 450; ++y)
    for (int32_t x = 0; x < 37; ++x) {
      uint8_t* p = bitmap.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x + y);
    }
  pdl.SendImage(&bitmap, 0, 0, 37, 450, 10, 20, 0, 450);
  const auto ops = Ops();
  std::vector<std::pair<double, double>> blocks;
  const auto rows = ImageRows(ops, 37, &blocks);
  EXPECT_EQ(blocks, (std::vector<std::pair<double, double>>{{0, 200}, {200, 200}, {400, 50}}));
  ASSERT_EQ(rows.size(), 450u);
  for (int32_t y = 0; y < 450; y += 37)
    for (int32_t x = 0; x < 37; ++x) {
      const uint8_t* p = bitmap.Row(y) + 3 * x;
      ASSERT_EQ(rows[static_cast<size_t>(y)][static_cast<size_t>(x)], (5 * p[0] + 9 * p[1] + 2 * p[2]) >> 4);
    }
  for (const auto& op : ops)
    if (Name(op) == "BeginImage") {
      EXPECT_EQ(Numbers(op, "DestinationSize"), (std::vector<double>{1, 450}));
      EXPECT_EQ(Numbers(op, "ColorDepth"), (std::vector<double>{2}));
    }
}

// Colour jobs: delta-row blocks (two-byte lengths, the seed carried over the bands) and
// JPEG decode to the source's R, G, B rows.
TEST_F(PclXLDrawing, ColourImageDeltaRowAndJpeg) {
  pdl.SetColorMode(CPdlPclXL::kColour);
  BitmapDouble bitmap(20, 230, 24);
  for (int32_t y = 0; y < 230; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      uint8_t* p = bitmap.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(y < 100 ? 50 : 200);
      p[1] = static_cast<uint8_t>(x < 10 ? 0 : 128);
      p[2] = 255;
    }
  pdl.SendImage(&bitmap, 0, 0, 20, 230, 0, 0, 20, 230);
  auto ops = Ops();
  std::vector<std::pair<double, double>> blocks;
  // The colour rows are padded to 4 bytes: 60 bytes for 20 pixels.
  auto rows = ImageRows(ops, 60, &blocks);
  EXPECT_EQ(blocks, (std::vector<std::pair<double, double>>{{0, 200}, {200, 30}}));
  ASSERT_EQ(rows.size(), 230u);
  for (int32_t y : {0, 99, 100, 229})
    for (int32_t x : {0, 9, 10, 19}) {
      const uint8_t* p = bitmap.Row(y) + 3 * x;
      const uint8_t* q = rows[static_cast<size_t>(y)].data() + 3 * x;
      EXPECT_EQ((std::vector<uint8_t>{q[0], q[1], q[2]}), (std::vector<uint8_t>{p[0], p[1], p[2]}));
    }
  for (const auto& op : ops)
    if (Name(op) == "ReadImage") {
      EXPECT_EQ(Numbers(op, "CompressMode"), (std::vector<double>{3}));
    }

  // JPEG: the whole image in one block, close to the source.
  std::vector<uint8_t> rgb(20 * 230 * 3);
  for (int32_t y = 0; y < 230; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const uint8_t* p = bitmap.Row(y) + 3 * x;
      uint8_t* q = rgb.data() + (y * 20 + x) * 3;
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
    }
  const CPdlPclXL::RowSource s{bitmap.data.data(), 0, 229, 20, 230, bitmap.GetStride(), nullptr};
  std::vector<uint8_t> jpeg(20 * 230 * 3 * 2 + 1280);
  const uint32_t n = pdl.ConvertColourRows(2, s, 60, jpeg.data(), nullptr, CPdlPclXL::RgbConverterFor(24, 4));
  ASSERT_GT(n, 0u);
  std::vector<uint8_t> seed;
  rows.clear();
  ASSERT_EQ(pxlread::DecodeBlock(2, std::string_view(reinterpret_cast<const char*>(jpeg.data()), n), 60, 230, &seed,
                                 &rows),
            "");
  ASSERT_EQ(rows.size(), 230u);
  int worst = 0;
  for (int32_t y = 5; y < 225; y += 11)
    for (int32_t x = 2; x < 18; ++x)
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(rows[static_cast<size_t>(y)][static_cast<size_t>(3 * x + c)] -
                                         rgb[static_cast<size_t>((y * 20 + x) * 3 + c)]));
  EXPECT_LT(worst, 40);
}

// A mirrored destination starts left of the destination x by its width and is sent with the
// positive size; a 4-bit image from column 3 goes as 8-bit grey, not indexed.
TEST_F(PclXLDrawing, MirroredAndOffsetFourBitImages) {
  BitmapDouble bitmap(8, 2, 8);
  for (int i = 0; i < 256; ++i) bitmap.table[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  for (int32_t x = 0; x < 8; ++x) bitmap.Row(0)[x] = bitmap.Row(1)[x] = static_cast<uint8_t>(x * 30);
  pdl.SendImage(&bitmap, 0, 0, 8, 2, 500, 40, -100, 20);
  auto ops = Ops();
  for (const auto& op : ops) {
    if (Name(op) == "SetCursor") {
      EXPECT_EQ(Numbers(op, "Point"), (std::vector<double>{400, 40}));
    }
    if (Name(op) == "BeginImage") {
      EXPECT_EQ(Numbers(op, "DestinationSize"), (std::vector<double>{100, 20}));
    }
  }
  const auto rows = ImageRows(ops, 8);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], 210);
  EXPECT_EQ(rows[0][7], 0);

  BitmapDouble four(8, 1, 4);
  four.table[1] = {0, 0, 0xFF, 0};
  pdl.SendImage(&four, 3, 0, 4, 1, 0, 0, 4, 1);
  for (const auto& op : Ops())
    if (Name(op) == "BeginImage") {
      EXPECT_EQ(Numbers(op, "ColorDepth"), (std::vector<double>{2}));
      EXPECT_EQ(Numbers(op, "ColorMapping"), (std::vector<double>{0}));
    }
}

// A source rectangle reaching past the bitmap reads only the bitmap's rows.
TEST_F(PclXLDrawing, SourceRectangleIsCutToTheBitmap) {
  BitmapDouble bitmap(8, 10, 24);
  pdl.SendImage(&bitmap, 0, 5, 8, 20, 0, 0, 80, 200);
  std::vector<std::pair<double, double>> blocks;
  const auto ops = Ops();
  ImageRows(ops, 8, &blocks);
  EXPECT_EQ(blocks, (std::vector<std::pair<double, double>>{{0, 5}}));
  for (const auto& op : ops)
    if (Name(op) == "BeginImage") {
      EXPECT_EQ(Numbers(op, "DestinationSize"), (std::vector<double>{80, 50}));
    }
}

TEST_F(PclXLDrawing, JpegFrameHeaderIsReadInsideTheData) {
  const uint8_t frame[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x0B, 0x08,
                           0x01, 0x2C, 0x00, 0xC8, 0x01, 0x00, 0x00, 0x00};
  const CPdlPclXL::JpegFrame f = CPdlPclXL::ParseJpegHeader(frame, sizeof frame);
  EXPECT_EQ(f.width, 200);
  EXPECT_EQ(f.height, 300);
  EXPECT_EQ(f.depth, 8);
  // Cut inside the frame header: nothing found, nothing read past the end.
  EXPECT_EQ(CPdlPclXL::ParseJpegHeader(frame, 14).width, 0);
  EXPECT_EQ(CPdlPclXL::ParseJpegHeader(frame, 1).depth, 24);
}

TEST_F(PclXLDrawing, SolidColoursRopsAndDashes) {
  pdl.SetSolidSource(0, RGB(255, 0, 0));
  auto ops = Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(Numbers(ops.back(), "GrayLevel"), (std::vector<double>{79}));
  EXPECT_FALSE(pdl.SetRopFromMix(11));
  EXPECT_EQ(pdl.SetRop3(0x00AA0029), 0);
  EXPECT_TRUE(Ops().empty());
  EXPECT_TRUE(pdl.SetRopFromMix(13));
  ops = Ops();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(Numbers(ops[0], "ROP3"), (std::vector<double>{0xF0}));
}

// An image the render filter clips to a rectangle: 100 x 100 pixels drawn 250 x 250 (a size
// that is a multiple of the source's in neither direction) is resampled by the generator to
// the clipped area, at source resolution behind it; drawn 200 x 250 it goes whole under a
// clip rectangle.
TEST_F(PclXLDrawing, AnImageClippedByTheRenderFilterIsResampledOrClipped) {
  pdl.SetColorMode(CPdlPclXL::kColour);
  BitmapDouble bitmap(100, 100, 24);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      uint8_t* p = bitmap.Row(y) + 3 * x;
      // The job's 24-bit bitmaps hold red, green, blue.
      p[0] = 7;
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x);
    }
  RECT clip{50, 50, 200, 200};
  filter.imageRegion = &clip;
  StretchBltOp op{};
  op.source = &bitmap;
  op.sourceWidth = op.sourceHeight = 100;
  op.targetWidth = op.targetHeight = 250;
  op.foregroundRop = 0x00CC0020;
  EXPECT_EQ(pdl.StretchBlt(1, &op), 0);
  auto ops = Ops();
  for (const auto& o : ops)
    if (Name(o) == "BeginImage") {
      // The source's columns and rows 20-79 behind the clipped 150 x 150 pixels.
      EXPECT_EQ(Numbers(o, "SourceWidth"), (std::vector<double>{60}));
      EXPECT_EQ(Numbers(o, "SourceHeight"), (std::vector<double>{60}));
      EXPECT_EQ(Numbers(o, "DestinationSize"), (std::vector<double>{150, 150}));
    }
  const auto rows = ImageRows(ops, 180);
  ASSERT_EQ(rows.size(), 60u);
  EXPECT_EQ((std::vector<uint8_t>(rows[0].begin(), rows[0].begin() + 3)), (std::vector<uint8_t>{7, 20, 20}));
  EXPECT_EQ((std::vector<uint8_t>(rows[59].begin() + 3 * 59, rows[59].begin() + 3 * 60)),
            (std::vector<uint8_t>{7, 79, 79}));

  op.targetWidth = 200;
  EXPECT_EQ(pdl.StretchBlt(1, &op), 0);
  ops = Ops();
  bool clipped = false, image = false;
  for (const auto& o : ops) {
    if (Name(o) == "SetClipRectangle") clipped = Numbers(o, "BoundingBox") == std::vector<double>{50, 50, 200, 200};
    if (Name(o) == "BeginImage") {
      image = true;
      EXPECT_EQ(Numbers(o, "SourceWidth"), (std::vector<double>{100}));
      EXPECT_EQ(Numbers(o, "DestinationSize"), (std::vector<double>{200, 250}));
    }
  }
  EXPECT_TRUE(clipped);
  EXPECT_TRUE(image);
  filter.imageRegion = nullptr;
}

// An image drawn again in the document (at another place and size) is encoded once: the
// second copy's blocks are the first's, and no encoder runs for it. An image that differs
// from it in any one input the blocks are made from is encoded again, its blocks those that a
// document that never drew the first image makes.
TEST_F(PclXLDrawing, AnImageDrawnAgainIsEncodedOnceAndAChangedInputIsEncodedAgain) {
  struct Draw {
    int bits = 24;
    bool colour = true;
    int32_t sx = 0, sy = 0, sw = 20, sh = 230;
    int32_t brightness = 0;
    int layout16 = 1;
    bool filter = true;
    std::function<void(BitmapDouble&)> change = [](BitmapDouble&) {};
  };
  auto bitmapFor = [](const Draw& d) {
    auto bitmap = std::make_unique<BitmapDouble>(24, 240, static_cast<uint16_t>(d.bits));
    for (int i = 0; i < 256; ++i)
      bitmap->table[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    for (int32_t y = 0; y < 240; ++y)
      for (uint32_t x = 0; x < bitmap->GetStride(); ++x) bitmap->Row(y)[x] = static_cast<uint8_t>(x * 7 + y / 3);
    d.change(*bitmap);
    return bitmap;
  };
  // The image's blocks as the reader reads them: each block's compression and data.
  auto draw = [&](PdlUnderTest& to, pclxltest::CaptureOutput& out, const Draw& d, int32_t place) {
    to.SetColorMode(d.colour ? CPdlPclXL::kColour : CPdlPclXL::kGrey);
    to.SetGreyAdjustment(d.brightness, 0);
    filter.layout16 = d.layout16;
    to.UseFilter(d.filter ? &filter : nullptr);
    auto bitmap = bitmapFor(d);
    to.SendImage(bitmap.get(), d.sx, d.sy, d.sw, d.sh, place, place, d.sw + place, d.sh);
    to.GetPrinter()->Flush();
    std::vector<pxlread::Operator> ops;
    EXPECT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
    out.Clear();
    std::vector<std::string> blocks;
    for (const auto& op : ops)
      if (Name(op) == "ReadImage")
        blocks.push_back(std::to_string(Numbers(op, "CompressMode").at(0)) + ":" + std::string(op.data));
    return blocks;
  };
  const Draw base;
  const auto first = draw(pdl, capture, base, 0);
  ASSERT_EQ(first.size(), 2u);
  filter.encodes = 0;
  EXPECT_EQ(draw(pdl, capture, base, 50), first);
  EXPECT_EQ(filter.encodes, 0) << "the second copy is not encoded again";

  struct Case {
    const char* input;
    Draw draw;
  };
  std::vector<Case> cases(8);
  cases[0] = {"a pixel", {}};
  cases[0].draw.change = [](BitmapDouble& b) { b.Row(100)[30] ^= 0x40; };
  cases[1] = {"the depth", {}};
  cases[1].draw.bits = 32;
  cases[2] = {"the source rectangle's left", {}};
  cases[2].draw.sx = 1;
  cases[3] = {"the source rectangle's top", {}};
  cases[3].draw.sy = 1;
  cases[4] = {"the size", {}};
  cases[4].draw.sh = 229;
  cases[5] = {"the colour mode", {}};
  cases[5].draw.colour = false;
  cases[6] = {"the compression (no encoder)", {}};
  cases[6].draw.filter = false;
  cases[7] = {"the grey adjustment", {}};
  cases[7].draw.colour = false;
  cases[7].draw.brightness = 40;
  // Grey and palette images: the colours their pixels name and the 16-bit layout.
  Case palette{"a palette entry", {}};
  palette.draw.bits = 8;
  palette.draw.colour = false;
  Case paletteChanged = palette;
  paletteChanged.draw.change = [](BitmapDouble& b) { b.table[7] = {1, 2, 3, 0}; };
  Case sixteen{"the 16-bit layout", {}};
  sixteen.draw.bits = 16;
  Case sixteenOther = sixteen;
  sixteenOther.draw.layout16 = 2;
  const std::vector<std::pair<Case, Case>> pairs = {
      {Case{"", base}, cases[0]}, {Case{"", base}, cases[1]}, {Case{"", base}, cases[2]},
      {Case{"", base}, cases[3]}, {Case{"", base}, cases[4]}, {Case{"", base}, cases[5]},
      {Case{"", base}, cases[6]}, {cases[5], cases[7]},        {palette, paletteChanged},
      {sixteen, sixteenOther}};
  for (const auto& [before, changed] : pairs) {
    PdlUnderTest fresh;
    pclxltest::CaptureOutput freshOut;
    fresh.GetPrinter()->Attach(&freshOut);
    const auto alone = draw(fresh, freshOut, changed.draw, 0);
    PdlUnderTest document;
    pclxltest::CaptureOutput out;
    document.GetPrinter()->Attach(&out);
    const auto earlier = draw(document, out, before.draw, 0);
    const auto again = draw(document, out, changed.draw, 0);
    EXPECT_NE(again, earlier) << changed.input;
    EXPECT_EQ(again, alone) << changed.input;
    // The blocks decode (the reader's own decoders) to as many rows as the image has.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> seed;
    for (const std::string& block : again) {
      const size_t colon = block.find(':');
      const auto mode = static_cast<uint8_t>(std::stoi(block.substr(0, colon)));
      const uint32_t rowBytes = changed.draw.colour ? (3u * static_cast<uint32_t>(changed.draw.sw) + 3) / 4 * 4
                                                    : (static_cast<uint32_t>(changed.draw.sw) + 3) / 4 * 4;
      const uint32_t height = static_cast<uint32_t>(std::min<int32_t>(200, changed.draw.sh - static_cast<int32_t>(rows.size())));
      EXPECT_EQ(pxlread::DecodeBlock(mode, std::string_view(block).substr(colon + 1), rowBytes, height, &seed, &rows),
                "")
          << changed.input;
    }
    EXPECT_EQ(rows.size(), static_cast<size_t>(changed.draw.sh)) << changed.input;
  }
}

// A raster fill in a grey job (a path the render filter marks): the filter draws the fill into
// a one-bit work bitmap, and each row's run of ink goes out as one rectangle covering its
// pixels, cut to the filter's clip rectangles (a row taken from inside its bytes).
TEST_F(PclXLDrawing, ARasterFillIsSentAsRectanglesOfItsRows) {
  constexpr int32_t kLeft = 100, kTop = 200, kWidth = 32, kHeight = 12;
  BitmapDouble work(kWidth, kHeight, 1);
  filter.rasterFill = true;
  filter.work = &work;
  // Ink (bit 0) of row y, top first, from column y to column kWidth - y - 1.
  filter.paintFill = [&](FillPathOp* op) {
    EXPECT_EQ(op->target, &work);
    EXPECT_EQ(op->brush->GetLogBrush()->lbColor, 0u) << "drawn in black";
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = y; x < kWidth - y; ++x) work.Row(y)[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    return 1;
  };
  CObjBrush brush(nullptr);
  brush.GetLogBrush()->lbStyle = BS_SOLID;
  brush.GetLogBrush()->lbColor = RGB(90, 90, 90);
  std::vector<int32_t> points = {kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast, 3,
                                 kLeft, kTop, kLeft + kWidth, kTop, kLeft + kWidth / 2, kTop + kHeight};
  CObjPath path;
  ASSERT_TRUE(path.SetPoints(static_cast<uint32_t>(points.size() * 4), 3, 0, points.data(), false));
  FillPathOp op{};
  op.brush = &brush;
  op.path = &path;
  op.bounds = RECTL{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
  op.foregroundMix = R2_COPYPEN;
  for (bool clipped : {false, true}) {
    SCOPED_TRACE(clipped ? "clipped at x 110" : "whole");
    const int32_t clipLeft = clipped ? 110 : kLeft;
    filter.clipRects.clear();
    if (clipped) filter.clipRects.push_back(RECT{clipLeft, 0, 1000, 1000});
    EXPECT_EQ(pdl.FillPath(1, &op), 0);
    std::vector<std::vector<double>> boxes;
    for (const auto& o : Ops())
      if (Name(o) == "Rectangle") boxes.push_back(Numbers(o, "BoundingBox"));
    std::vector<std::vector<double>> wanted;
    for (int32_t y = 0; y < kHeight; ++y) {
      const int32_t from = std::max(kLeft + y, clipLeft), to = kLeft + kWidth - y;
      if (from < to) wanted.push_back({double(from), double(kTop + y), double(to), double(kTop + y + 1)});
    }
    EXPECT_EQ(boxes, wanted);
    EXPECT_EQ(brush.GetLogBrush()->lbColor, RGB(90, 90, 90)) << "the brush is the application's again";
  }
}

// A grey job's image the render filter clips, drawn smaller: the filter renders the clipped
// rectangle one bit deep, bottom row first, and it goes as a black-and-white indexed image of
// that rectangle, top row first.
TEST_F(PclXLDrawing, AReducedClippedImageInAGreyJobIsTheFiltersOneBitRendering) {
  BitmapDouble bitmap(300, 300, 24);
  RECT clip{0, 0, 100, 60};
  filter.imageRegion = &clip;
  filter.monoRendering = true;
  StretchBltOp op{};
  op.source = &bitmap;
  op.sourceWidth = op.sourceHeight = 300;
  op.targetWidth = op.targetHeight = 210;
  op.foregroundRop = 0x00CC0020;
  EXPECT_EQ(pdl.StretchBlt(1, &op), 0);
  const auto ops = Ops();
  size_t images = 0;
  for (const auto& o : ops) {
    if (Name(o) == "SetColorSpace" && AttrByName(o, "PaletteData")) {
      EXPECT_EQ(Numbers(o, "PaletteData"), (std::vector<double>{0, 255}));
    }
    if (Name(o) != "BeginImage") continue;
    ++images;
    EXPECT_EQ(Numbers(o, "ColorDepth"), (std::vector<double>{0}));
    EXPECT_EQ(Numbers(o, "ColorMapping"), (std::vector<double>{1}));
    EXPECT_EQ(Numbers(o, "SourceWidth"), (std::vector<double>{100}));
    EXPECT_EQ(Numbers(o, "SourceHeight"), (std::vector<double>{60}));
  }
  EXPECT_EQ(images, 1u);
  const auto rows = ImageRows(ops, 16);
  ASSERT_EQ(rows.size(), 60u);
  EXPECT_EQ(rows[0][0], 59) << "the top row is the rendering's last";
  EXPECT_EQ(rows[59][0], 0);
  filter.imageRegion = nullptr;
  filter.monoRendering = false;
}

}  // namespace
