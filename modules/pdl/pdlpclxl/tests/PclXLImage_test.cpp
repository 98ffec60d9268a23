// Images through the writer: blocks in each compression (made by the render filter's
// encoders) read back, decoded and drawn by the reader at the image's place and size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CaptureOutput.h"
#include "PclXLPrinter.h"
#include "PclXLReader.h"
#include "RasterCodecs.h"

namespace pclxltest {
namespace {

constexpr uint32_t kWidth = 24, kHeight = 16;
constexpr double kDpi = 60;  // one pixel of the image to a pixel of the page: 10 units

// Smooth gradients: no edges for JPEG to blur.
uint8_t Sample(uint32_t x, uint32_t y, int c) { return static_cast<uint8_t>(x * 5 + y * 3 + c * 40); }

// The blocks of rows [first, first + lines) in one compression.
std::string Block(uint8_t compression, int components, uint32_t first, uint32_t lines, std::vector<uint8_t>* seed) {
  uint32_t rowBytes = kWidth * components, padded = (rowBytes + 3) / 4 * 4;
  std::vector<std::vector<uint8_t>> rows;
  for (uint32_t y = first; y < first + lines; ++y) {
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < components; ++c) row[x * components + c] = Sample(x, y, c);
    rows.push_back(row);
  }
  std::string out;
  if (compression == 0 || compression == 1) {
    std::string raw;
    for (auto& r : rows) {
      raw.append(r.begin(), r.end());
      raw.append(padded - rowBytes, '\0');
    }
    if (compression == 0) return raw;
    std::vector<uint8_t> packed(rastercodec::PackBitsBound(raw.size()));
    auto n = rastercodec::EncodePackBits(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), packed.data(), packed.size());
    return std::string(reinterpret_cast<char*>(packed.data()), *n);
  }
  if (compression == 3) {
    if (seed->empty()) seed->assign(rowBytes, 0);
    for (auto& r : rows) {
      std::vector<uint8_t> coded(rastercodec::DeltaRowBound(rowBytes));
      auto n = rastercodec::EncodeDeltaRow(r.data(), seed->data(), rowBytes, coded.data(), coded.size());
      out += static_cast<char>(*n & 0xFF);
      out += static_cast<char>(*n >> 8);
      out.append(reinterpret_cast<char*>(coded.data()), *n);
      *seed = r;
    }
    return out;
  }
  std::vector<uint8_t> samples;
  for (auto& r : rows) samples.insert(samples.end(), r.begin(), r.end());
  std::vector<uint8_t> jpeg(1 << 16);
  auto n = rastercodec::EncodeDct({kWidth, lines, components, 95}, samples.data(), samples.size(), jpeg.data(), jpeg.size());
  return std::string(reinterpret_cast<char*>(jpeg.data()), *n);
}

TEST(PclXLImages, EachCompressionDrawsTheSourcePixels) {
  for (int components : {1, 3}) {
    for (uint8_t compression : {0, 1, 2, 3}) {
      CaptureOutput out;
      CPclXLPrinter p;
      p.Attach(&out);
      p.WriteBeginSession(0, 600, 600, 3);
      p.WriteOpenDataSource(0, 1);
      p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
      p.WriteSetColorSpace(components == 3 ? 2 : 1);
      p.WriteSetCursor(600, 600);
      std::vector<uint8_t> seed;
      {
        CPclXLImageBracket image(p, 2, 0, kWidth, kHeight, kWidth * 10, kHeight * 10);
        for (uint32_t first : {0u, 8u}) {
          std::string block = Block(compression, components, first, 8, &seed);
          ASSERT_EQ(p.WriteReadImage(compression, static_cast<uint16_t>(first), 8, block.size(), block.data()), 1);
        }
      }
      p.WriteEndPage(1);
      p.WriteCloseDataSource();
      p.WriteEndSession();
      std::string name = "compression " + std::to_string(compression) + ", components " + std::to_string(components);
      std::vector<pxlread::Operator> ops;
      ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "") << name;
      ASSERT_EQ(pxlread::CheckStream(ops), "") << name;
      std::vector<pxlread::Page> pages;
      ASSERT_EQ(pxlread::Render(ops, kDpi, &pages), "") << name;
      const pxlread::Page& page = pages[0];
      // JPEG is lossy (and subsamples colour): only its mean error is bounded.
      int off = 0;
      double sum = 0;
      for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
          for (int c = 0; c < 3; ++c) {
            int want = Sample(x, y, components == 3 ? c : 0);
            int got = page.rgb[((size_t{60 + y}) * page.width + 60 + x) * 3 + size_t(c)];
            off += want != got;
            sum += std::abs(want - got);
          }
      if (compression == 2)
        EXPECT_LT(sum / (kWidth * kHeight * 3), 8) << name;
      else
        EXPECT_EQ(off, 0) << name;
      EXPECT_EQ(page.Gray(59, 59), 255) << name;            // nothing outside the image
      EXPECT_EQ(page.Gray(60 + kWidth, 60), 255) << name;
    }
  }
}

}  // namespace
}  // namespace pclxltest

namespace pclxltest {
namespace {

// Curved shapes, strokes and clip paths through the writer, drawn by the reader: a pie and a
// chord filled, an arc stroked, an ellipse cut out of a square by an exterior clip path.
TEST(PclXLShapes, ArcsPiesChordsAndClipPaths) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginSession(0, 600, 600, 3);
  p.WriteOpenDataSource(0, 1);
  p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  p.WriteSetColorSpace(1);
  p.WriteSetBrushGray(0);
  p.WriteSetNullPen();
  // Pie of the upper right quarter of a circle centred at (300, 300), radius 200.
  p.WriteNewPath();
  p.WritePiePath(100, 100, 500, 500, POINT{500, 300}, POINT{300, 100});
  p.WritePaintPath();
  // Chord of the left half of a circle centred at (900, 300): from the top round to the bottom.
  p.WriteNewPath();
  p.WriteChordPath(700, 100, 1100, 500, POINT{900, 100}, POINT{900, 500});
  p.WritePaintPath();
  // An arc stroked 40 units wide: the lower half of a circle centred at (1500, 300).
  p.WriteSetNullBrush();
  p.WriteSetPenGray(0);
  p.WriteSetPenWidth(40);
  p.WriteNewPath();
  p.WriteArcPath(1300, 100, 1700, 500, POINT{1300, 300}, POINT{1700, 300});
  p.WritePaintPath();
  // A square with a round hole: clip to the outside of an ellipse, fill the square.
  p.WriteNewPath();
  p.WriteEllipsePath(200, 800, 400, 1000);
  p.WriteSetClipReplace(1, 1);
  p.WriteSetBrushGray(0);
  p.WriteSetNullPen();
  p.WriteNewPath();
  p.WriteRectangle(100, 700, 500, 1100);
  p.WriteSetClipToPage();
  p.WriteEndPage(1);
  p.WriteCloseDataSource();
  p.WriteEndSession();

  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  ASSERT_EQ(pxlread::CheckStream(ops), "");
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(ops, kDpi, &pages), "");
  const pxlread::Page& page = pages[0];
  if (const char* dir = std::getenv("PCLXL_PNG_DIR")) {
    EXPECT_TRUE(pxlread::SavePng(page, std::string(dir) + "/shapes.png"));
  }
  auto at = [&](int x, int y) { return page.Gray(static_cast<uint32_t>(x * kDpi / 600), static_cast<uint32_t>(y * kDpi / 600)); };
  struct {
    const char* what;
    int x, y, gray;
  } probes[] = {
      {"pie: inside its quarter", 380, 220, 0},     {"pie: the quarter beside it", 220, 220, 255},
      {"pie: below the centre", 380, 380, 255},     {"chord: inside its half", 800, 300, 0},
      {"chord: the other half", 1000, 300, 255},    {"arc: on its lower half", 1500, 500, 0},
      {"arc: its upper half is not drawn", 1500, 100, 255}, {"arc: not filled", 1500, 350, 255},
      {"square around the hole", 150, 750, 0},      {"the hole", 300, 900, 255},
  };
  for (const auto& probe : probes) EXPECT_NEAR(at(probe.x, probe.y), probe.gray, 8) << probe.what;
}

}  // namespace
}  // namespace pclxltest
