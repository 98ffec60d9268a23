/*
 * Builds small bitmaps in memory, hands them to the image, pattern and colour space writers, and
 * checks the outcome in two ways: finished PDF files are rendered and compared pixel by pixel, and
 * single objects are compared byte by byte. TestBitmap carries the expected colours beside the
 * source bits, so RendersAs needs to know nothing of the pixel format. WriteImagePage makes whole
 * files, WriteAlone bare objects. Both set options and grey mode before SetImageData, which
 * converts the samples, and write the object after it. TileObjects sets up brush patterns in a
 * similar order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DctRecorder.h"
#include "ImageDocument.h"
#include "PdfColorSpace.h"
#include "PdfImage.h"
#include "PdfImagePixels.h"
#include "PdfPattern.h"
#include "PdfTools.h"
#include "RasterCodecs.h"
#include "umcore/ApiObjBrush.h"

namespace {

using pdftest::ImageDocument;
using pdftest::Raster;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  // The casts make the channels print as numbers; a uint8_t would go out as a character.
  return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// A GDI bitmap built pixel by pixel, with the colour each pixel must render in.
struct TestBitmap {
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> bits;
  std::vector<RGBQUAD> palette;
  std::vector<Rgb> expected;  // row by row in the order of the rows in bits

  // All bits start clear and all expected colours black. The height must be positive here because
  // it sizes both buffers; a test that wants a top-down header negates biHeight afterwards.
  TestBitmap(int width, int height, int bitCount, uint32_t colorsUsed = 0, uint32_t compression = BI_RGB) {
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = compression;
    header.biClrUsed = colorsUsed;
    header.biSizeImage = Stride() * height;
    bits.assign(header.biSizeImage, 0);
    expected.resize(static_cast<size_t>(width) * height);
  }
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, so (240 + 31) / 32 *
  // 4 = 32 bytes, two of them padding.
  uint32_t Stride() const { return (header.biWidth * header.biBitCount + 31) / 32 * 4; }
  uint8_t* Row(int y) { return bits.data() + y * Stride(); }
  // Packs an index of 1, 2, 4 or 8 bits, the first pixel in the high bits.
  void SetIndex(int x, int y, uint32_t value) {
    // The value is ORed in, so a pixel can be set only once, from its cleared state. At 2 bits,
    // pixel 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
    const int depth = header.biBitCount, bit = x * depth;
    Row(y)[bit / 8] |= static_cast<uint8_t>(value << (8 - depth - bit % 8));
  }
  void SetBgr(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Assumes three bytes a pixel, blue first. Unlike SetIndex it assigns, so a pixel can be
    // overwritten.
    uint8_t* p = Row(y) + x * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
  void Expect(int x, int y, Rgb c) { expected[static_cast<size_t>(y) * header.biWidth + x] = c; }
  // A bitmap without colours hands over null, not a pointer to an empty table.
  const RGBQUAD* Palette() const { return palette.empty() ? nullptr : palette.data(); }
};

// Takes red first, while RGBQUAD stores blue first.
RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b) { return RGBQUAD{b, g, r, 0}; }

// Every pixel of the image drawn over the whole page at `scale` points a pixel matches.
::testing::AssertionResult RendersAs(const Raster& raster, const TestBitmap& bitmap, int scale) {
  const int w = bitmap.header.biWidth, h = bitmap.header.biHeight;
  // The size is compared before any pixel is read, so a raster of another size is reported and not
  // indexed.
  if (raster.width != w * scale || raster.height != h * scale)
    return ::testing::AssertionFailure() << "raster " << raster.width << "x" << raster.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Reads the middle of each enlarged pixel, away from its edges: at scale 4, source pixel 3
      // is read at raster column 14. Row 0 of the bits is looked for in the raster's row 0.
      const uint8_t* p = raster.At(x * scale + scale / 2, y * scale + scale / 2);
      const Rgb got{p[0], p[1], p[2]}, want = bitmap.expected[static_cast<size_t>(y) * w + x];
      if (!(got == want)) return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << got << " not " << want;
    }
  return ::testing::AssertionSuccess();
}

// Points per source pixel. Some tests write page sizes and matrices as literals that depend on it,
// such as 40 x 28 for a 10 x 7 image.
constexpr int kScale = 4;

// A document whose page shows the image over the whole page, on a green ground; answers the
// file's path (empty when it could not be written).
std::string WriteImagePage(const std::string& name, const TestBitmap& bitmap, const ImageOptions& options,
                           bool grey = false, uint16_t* procSet = nullptr, const char* fill = "1 0 0 rg",
                           uint32_t* imageNumber = nullptr) {
  ImageDocument doc;
  CPage* page = doc.Page();
  CImage image(&doc.Writer(), doc.NextNumber());
  image.SetIndex(1);
  image.SetOptions(options);
  image.SetGrey(grey);
  uint16_t bit = image.SetImageData(&bitmap.header, bitmap.bits.data(), bitmap.Palette());
  // Both results are handed out before a refusal returns, so the caller sees a procedure set of 0
  // along with the empty path.
  if (procSet) *procSet = bit;
  if (imageNumber) *imageNumber = image.GetObjectNumber();
  if (bit == 0) return {};
  // Asked only after SetImageData has received the colour table. An image without a palette object
  // uses up no number.
  if (image.NeedsPaletteObject()) image.MakePaletteObject(doc.NextNumber());
  const int w = bitmap.header.biWidth * kScale, h = bitmap.header.biHeight * kScale;
  page->AddResource(1, image.GetObjectNumber(), kPdfResourceXObject, bit);
  // The green ground shows wherever the image leaves the page unpainted. The fill colour matters
  // only for stencils, which paint with the current colour. The matrix stretches the unit square,
  // in which PDF draws every image, over the page.
  page->Printf("0 1 0 rg 0 0 %d %d re f %s %d 0 0 %d 0 0 cm /Im1 Do\n", w, h, fill, w, h);
  doc.Put(&image);
  doc.Enter(image.GetPaletteNumber(), image.WritePalette());
  return pdftest::SaveTemp(name + ".pdf", doc.Finish(w, h));
}

// One row of the table below. SetImageData's return value is checked against procSet, pdfimages'
// listing against the last two fields, and the rendering against the colours in the bitmap that
// make returns.
struct ImageCase {
  const char* name;
  std::function<TestBitmap()> make;
  uint32_t flags;
  bool grey;
  uint16_t procSet;
  const char* listedColor;  // pdfimages' colour column
  int listedBits;
};

TestBitmap Grey1(uint32_t colorsUsed) {
  TestBitmap b(13, 5, 1, colorsUsed);
  b.palette = {Quad(200, 30, 40), Quad(20, 40, 220)};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) {
      bool on = (x * 3 + y) % 5 < 2;
      if (on) b.SetIndex(x, y, 1);
      // The colour table is there in both cases but counts only when biClrUsed is set. Pixel 0,0
      // is on, so it must render white without used colours and (20,40,220) with them.
      if (colorsUsed == 0)
        b.Expect(x, y, on ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
      else
        b.Expect(x, y, on ? Rgb{20, 40, 220} : Rgb{200, 30, 40});
    }
  return b;
}

TestBitmap Indexed(int depth, int width, int height, uint32_t colorsUsed) {
  TestBitmap b(width, height, depth, colorsUsed);
  // A biClrUsed of 0 stands for a full table, 16 entries at 4 bits. The channel products wrap to a
  // byte, yet no entry is white: green is 255 only in entry 0, where red is 0.
  const uint32_t entries = colorsUsed ? colorsUsed : 1u << depth;
  for (uint32_t i = 0; i < entries; ++i)
    b.palette.push_back(Quad(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 5)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // In a 9 x 7 bitmap the largest index is 8 * 7 + 6 * 3 = 74, so with a full 8-bit table
      // entry 255 stays unused. The mask tests rely on that when they give index 255 to pixels of
      // their own.
      uint32_t v = static_cast<uint32_t>(x * 7 + y * 3) % entries;
      b.SetIndex(x, y, v);
      b.Expect(x, y, {b.palette[v].rgbRed, b.palette[v].rgbGreen, b.palette[v].rgbBlue});
    }
  return b;
}

Rgb Colour24(int x, int y) {
  // Inside 10 x 7 pixels no channel wraps; the last pixel is (225,216,70). Red stays below 255, so
  // no generated colour is white and the mask tests can place white themselves.
  return {static_cast<uint8_t>(x * 25), static_cast<uint8_t>(y * 36), static_cast<uint8_t>(250 - (x + y) * 12)};
}

TestBitmap Rgb24(bool grey) {
  TestBitmap b(10, 7, 24);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      Rgb c = Colour24(x, y);
      b.SetBgr(x, y, c.r, c.g, c.b);
      // The expectation comes from the helper in pdfimage, so this checks where grey is applied;
      // the weights are checked with fixed numbers in GreyConversionWeighsTheChannels.
      uint8_t v = pdfimage::GreyOf(c.r, c.g, c.b);
      b.Expect(x, y, grey ? Rgb{v, v, v} : c);
    }
  return b;
}

// 16 bits in the channel layout of the masks; without bit fields 5-5-5.
TestBitmap Rgb16(bool sixBitGreen) {
  TestBitmap b(9, 4, 16, 0, sixBitGreen ? BI_BITFIELDS : BI_RGB);
  if (sixBitGreen) {
    // With BI_BITFIELDS the three channel masks sit where the colour table would be, so they
    // travel in the palette vector as three raw 32-bit values.
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    b.palette.resize(3);
    std::memcpy(b.palette.data(), masks, sizeof masks);
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) {
      uint32_t r = (x * 3 + y) % 32, g = (x * 5 + y * 7) % (sixBitGreen ? 64 : 32), b5 = (31 - x * 2) % 32;
      uint16_t v = static_cast<uint16_t>(sixBitGreen ? r << 11 | g << 5 | b5 : r << 10 | g << 5 | b5);
      b.Row(y)[x * 2] = static_cast<uint8_t>(v);
      b.Row(y)[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
      // Channels are widened by a truncating division: 16 of 31 becomes 16 * 255 / 31 = 131, where
      // repeating the high bits would give 132. The comparison is exact, so the converter has to
      // round the same way.
      b.Expect(x, y, {static_cast<uint8_t>(r * 255 / 31), static_cast<uint8_t>(g * 255 / (sixBitGreen ? 63 : 31)),
                      static_cast<uint8_t>(b5 * 255 / 31)});
    }
  return b;
}

TestBitmap Rgb32() {
  TestBitmap b(6, 5, 32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      Rgb c = Colour24(x, y);
      uint8_t* p = b.Row(y) + x * 4;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      // The fourth byte is no colour channel; a value other than zero would show up if it leaked
      // into the samples.
      p[3] = 0x5A;
      b.Expect(x, y, c);
    }
  return b;
}

class ImageKinds : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageKinds, RendersTheSourcePixelsAndListsTheirForm) {
  const ImageCase& c = GetParam();
  TestBitmap bitmap = c.make();
  ImageOptions options;
  options.flags = c.flags;
  // The reversed range is set in every case but applies only with kImageOptionDecode, so the other
  // cases also show that it is ignored without the flag.
  options.decode[0] = 1;
  options.decode[1] = 0;
  uint16_t procSet = 0;
  std::string path = WriteImagePage(c.name, bitmap, options, c.grey, &procSet);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(c.procSet, procSet);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  // This inversion turns black to white and everything else to black, so it suits only bitmaps of
  // pure black and white. A new case with this flag needs such a bitmap.
  if (c.flags & kImageOptionDecode)
    for (Rgb& e : bitmap.expected) e = e == Rgb{0, 0, 0} ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  EXPECT_TRUE(RendersAs(pdftest::RenderPage(path), bitmap, kScale));

  std::vector<pdftest::ListedImage> listed = pdftest::ListImages(path);
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ("image", listed[0].type);
  EXPECT_EQ(bitmap.header.biWidth, listed[0].width);
  EXPECT_EQ(bitmap.header.biHeight, listed[0].height);
  EXPECT_EQ(c.listedColor, listed[0].color);
  EXPECT_EQ(c.listedBits, listed[0].bits);
}

// The grey case is still listed as rgb with 8 bits, because the conversion keeps three equal
// components a pixel. Names serve as test names and file names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Depths, ImageKinds,
    ::testing::Values(
        ImageCase{"grey1", [] { return Grey1(0); }, 0, false, kProcSetImageB, "gray", 1},
        ImageCase{"grey1_decode", [] { return Grey1(0); }, kImageOptionDecode, false, kProcSetImageB, "gray", 1},
        ImageCase{"indexed1", [] { return Grey1(2); }, 0, false, kProcSetImageI, "index", 1},
        ImageCase{"indexed2", [] { return Indexed(2, 7, 3, 0); }, 0, false, kProcSetImageI, "index", 2},
        ImageCase{"indexed4", [] { return Indexed(4, 11, 6, 0); }, 0, false, kProcSetImageI, "index", 4},
        ImageCase{"indexed8", [] { return Indexed(8, 9, 7, 0); }, 0, false, kProcSetImageI, "index", 8},
        // A colour table of only the used entries is read no further than they go.
        ImageCase{"indexed8_short_table", [] { return Indexed(8, 9, 7, 20); }, 0, false, kProcSetImageI, "index", 8},
        // A colour table without white leaves the white-mask option without effect.
        ImageCase{"indexed8_no_white", [] { return Indexed(8, 9, 7, 0); }, kImageOptionWhiteMask, false, kProcSetImageI, "index", 8},
        ImageCase{"rgb24", [] { return Rgb24(false); }, 0, false, kProcSetImageC, "rgb", 8},
        ImageCase{"rgb24_grey", [] { return Rgb24(true); }, 0, true, kProcSetImageC, "rgb", 8},
        ImageCase{"rgb16_555", [] { return Rgb16(false); }, 0, false, kProcSetImageC, "rgb", 8},
        ImageCase{"rgb16_bitfields_565", [] { return Rgb16(true); }, 0, false, kProcSetImageC, "rgb", 8},
        ImageCase{"rgb32", [] { return Rgb32(); }, 0, false, kProcSetImageC, "rgb", 8}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(PdfImages, WhiteMaskOfA24BitImageIsAStencilOfItsNonWhitePixels) {
  TestBitmap bitmap(10, 6, 24);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      bool white = (x + 2 * y) % 3 == 0;
      Rgb c = white ? Rgb{255, 255, 255} : Colour24(x, y);
      if (x == 9 && y == 0) c = {255, 255, 254};  // nearly white is not white
      // Decided again from the final colour: pixel 9,0 fits the white pattern but was just changed
      // to (255,255,254), so it must be painted.
      white = c == Rgb{255, 255, 255};
      bitmap.SetBgr(x, y, c.r, c.g, c.b);
      bitmap.Expect(x, y, white ? Rgb{0, 255, 0} : Rgb{255, 0, 0});  // unpainted ground, else the fill colour
    }
  ImageOptions options;
  options.flags = kImageOptionWhiteMask | kImageOptionImageMask;
  uint32_t number = 0;
  std::string path = WriteImagePage("white_mask24", bitmap, options, false, nullptr, "1 0 0 rg", &number);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(RendersAs(pdftest::RenderPage(path), bitmap, kScale));
  std::vector<pdftest::ListedImage> listed = pdftest::ListImages(path);
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ("stencil", listed[0].type);
  EXPECT_EQ(1, listed[0].bits);

  std::string object = pdftest::Run("qpdf --show-object=" + std::to_string(number) + " '" + path + "'").out;
  EXPECT_NE(std::string::npos, object.find("/ImageMask true")) << object;
  // Filters are listed in decoding order, so the samples were run-length coded first and deflated
  // afterwards.
  EXPECT_NE(std::string::npos, object.find("/Filter [ /FlateDecode /RunLengthDecode ]")) << object;
  // A stencil takes its colour from the page and has one bit a sample by definition, so PDF
  // forbids a colour space here and lets the depth be left out.
  EXPECT_EQ(std::string::npos, object.find("/ColorSpace")) << object;
  EXPECT_EQ(std::string::npos, object.find("/BitsPerComponent")) << object;
}

TEST(PdfImages, WhiteMaskOfAn8BitImageFindsWhiteInTheLastEntry) {
  TestBitmap bitmap = Indexed(8, 9, 7, 0);
  bitmap.palette[255] = Quad(255, 255, 255);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      bool white = (x * y) % 4 == 1;
      // Assigns the whole byte, since SetIndex would OR 255 into the old index. Only these pixels
      // use entry 255, so exactly they are white: those where x * y is 1, 5, 9 and so on.
      if (white) bitmap.Row(y)[x] = 255;
      bitmap.Expect(x, y, white ? Rgb{0, 255, 0} : Rgb{0, 0, 255});
    }
  ImageOptions options;
  options.flags = kImageOptionWhiteMask | kImageOptionImageMask;
  std::string path = WriteImagePage("white_mask8", bitmap, options, false, nullptr, "0 0 1 rg");
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(RendersAs(pdftest::RenderPage(path), bitmap, kScale));
}

TEST(PdfImages, ExplicitMaskImageHidesTheWhitePixelsOfItsSource) {
  TestBitmap source(10, 7, 24), picture = Rgb24(false);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      bool white = (x + y) % 3 == 0;
      uint8_t v = white ? 255 : 10;
      source.SetBgr(x, y, v, v, v);
      // Only the expectation changes; the picture's own bits keep their colour there. The ground
      // can show only if the mask hides the pixel.
      if (white) picture.Expect(x, y, {0, 255, 0});
    }
  ImageDocument doc;
  CPage* page = doc.Page();
  // The mask exists first because the image refers to it by object number. Only the image enters
  // the page's resources; the mask is reached through it, yet both must be written to the file.
  CImage mask(&doc.Writer(), doc.NextNumber()), image(&doc.Writer(), doc.NextNumber());
  ImageOptions maskOptions;
  maskOptions.flags = kImageOptionWhiteMask | kImageOptionImageMask | kImageOptionKeepAsMask;
  mask.SetIndex(1);
  mask.SetOptions(maskOptions);
  ASSERT_NE(0, mask.SetImageData(&source.header, source.bits.data(), nullptr));
  EXPECT_FALSE(mask.NeedsPaletteObject());
  ImageOptions imageOptions;
  imageOptions.flags = kImageOptionExplicitMask;
  image.SetIndex(2);
  image.SetMaskNumber(mask.GetObjectNumber());
  image.SetOptions(imageOptions);
  uint16_t bit = image.SetImageData(&picture.header, picture.bits.data(), nullptr);
  ASSERT_EQ(kProcSetImageC, bit);
  page->AddResource(2, image.GetObjectNumber(), kPdfResourceXObject, bit);
  page->AppendText("0 1 0 rg 0 0 40 28 re f 40 0 0 28 0 0 cm /Im2 Do\n");
  doc.Put(&mask);
  doc.Put(&image);
  std::string path = pdftest::SaveTemp("explicit_mask.pdf", doc.Finish(40, 28));
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  EXPECT_TRUE(RendersAs(pdftest::RenderPage(path), picture, kScale));
}

struct ColorKeyCase {
  const char* name;
  std::function<TestBitmap()> make;
};

class ColorKeyMasks : public ::testing::TestWithParam<ColorKeyCase> {};

// The highest sample value (white in these images) is keyed out and shows the ground.
TEST_P(ColorKeyMasks, HighestSampleShowsTheGround) {
  TestBitmap bitmap = GetParam().make();
  ImageOptions options;
  options.flags = kImageOptionColorKeyMask;
  std::string path = WriteImagePage(GetParam().name, bitmap, options);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  EXPECT_TRUE(RendersAs(pdftest::RenderPage(path), bitmap, kScale));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ColorKeyMasks,
    ::testing::Values(
        ColorKeyCase{"key_grey1",
                     [] {
                       TestBitmap b = Grey1(0);
                       // Sample 1 is the highest at one bit, so the white pixels give way to the
                       // ground and the black ones stay.
                       for (Rgb& e : b.expected)
                         if (e == Rgb{255, 255, 255}) e = {0, 255, 0};
                       return b;
                     }},
        ColorKeyCase{"key_indexed8",
                     [] {
                       TestBitmap b = Indexed(8, 9, 7, 0);
                       for (int x = 0; x < 9; ++x) {
                         // The key goes by sample value and not by colour: entry 255 of this table
                         // is (219,10,251), yet index 255 must vanish. No other row reaches that
                         // index.
                         b.Row(2)[x] = 255;
                         b.Expect(x, 2, {0, 255, 0});
                       }
                       return b;
                     }},
        ColorKeyCase{"key_rgb24",
                     [] {
                       TestBitmap b = Rgb24(false);
                       for (int y = 0; y < 7; ++y) {
                         // Turns column 3 white in a picture that has no other white pixel, so the
                         // ground may show in that column alone.
                         b.SetBgr(3, y, 255, 255, 255);
                         b.Expect(3, y, {0, 255, 0});
                       }
                       return b;
                     }}),
    [](const ::testing::TestParamInfo<ColorKeyCase>& info) { return std::string(info.param.name); });

// The bytes an image writes, the palette stream and the encoder's parameters.
struct WrittenImage {
  std::string bytes;
  // Stays 0 when SetImageData refuses the bitmap; the fields below then keep their defaults.
  uint16_t procSet = 0;
  bool needsPalette = false;
  bool color = false;
  std::string samples;  // the converted samples before encoding
};

WrittenImage WriteAlone(const TestBitmap& bitmap, uint32_t flags, bool grey = false, CApiRenderFilter* filter = nullptr) {
  CaptureJob job;
  job.renderFilter = filter;
  CPdfWriter writer(&job);
  // These nine bytes put the image at an offset other than 0, and the substr at the end cuts them
  // off again.
  writer.WriteString("%PDF-1.4\r");
  CImage image(&writer, 5);
  image.SetIndex(1);
  ImageOptions options;
  options.flags = flags;
  image.SetOptions(options);
  image.SetGrey(grey);
  WrittenImage out;
  out.procSet = image.SetImageData(&bitmap.header, bitmap.bits.data(), bitmap.Palette());
  if (!out.procSet) return out;
  // Must be copied before WriteBody to be sure of the unencoded rows.
  out.samples.assign(reinterpret_cast<const char*>(image.GetData().Data()), image.GetData().Size());
  out.needsPalette = image.NeedsPaletteObject();
  out.color = image.IsColor();
  // The image is object 5 and its palette object 6; the expected strings in the tests below
  // contain these numbers.
  if (out.needsPalette) image.MakePaletteObject(6);
  image.WriteBody();
  image.WritePalette();
  // The job's bytes are complete only after the flush.
  writer.Flush();
  out.bytes = job.bytes.substr(9);
  return out;
}

TEST(PdfImages, TwentyFourBitsGoToTheDctEncoderWithTheirSize) {
  DctRecorder dct;
  WrittenImage w = WriteAlone(Rgb24(false), 0, false, &dct);
  EXPECT_EQ((std::vector<int>{10, 7, 3, 0, 0, 0, 1}), dct.begun);
  // 210 bytes and not 7 * 32 = 224: the padding at the end of each source row is gone before the
  // encoder sees the samples.
  EXPECT_EQ(10 * 7 * 3, dct.inputLength);
  // The literal is split before "endstream" because its first letter is a hex digit and would be
  // read as part of the escape \xD9.
  EXPECT_EQ("5 0 obj\r<</Subtype/Image/Length 4/Filter/DCTDecode/BitsPerComponent 8/ColorSpace/DeviceRGB"
            "/Width 10/Height 7/Type/XObject>>stream\r\n\xFF\xD8\xFF\xD9" "endstream\rendobj\r",
            w.bytes);
  EXPECT_TRUE(w.color);
}

// The render filter's real JPEG encoder behind the writer's DCT path.
class JpegFilter : public DctRecorder {
 public:
  void DctBegin(int width, int height, int components, const void*, const void*, const void*, float factor, int, int,
                int) override {
    // DctEncode works from what is stored here, so DctBegin has to come first. The factor is
    // turned round into a quality: 0.25 gives 100 * 0.75 + 0.5, cut to 75.
    params = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), components,
              static_cast<int>(100 * (1 - factor) + 0.5f)};
  }
  int DctEncode(const uint8_t* samples, int length, uint8_t* out) override {
    const size_t n = static_cast<size_t>(length);
    // Output is limited to twice the input plus 1280 bytes, which is 2432 for the 576 sample bytes
    // of the test below. A failed encoding is answered with length 0.
    return static_cast<int>(rastercodec::EncodeDct(params, samples, n, out, 2 * n + 1280).value_or(0));
  }
  rastercodec::DctParameters params;
};

TEST(PdfImages, JpegCodedImageRendersCloseToItsSource) {
  TestBitmap bitmap(16, 12, 24);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      // A gradient without wrapping, red up to 240 and green up to 220, leaves lossy coding few
      // hard edges to distort.
      const Rgb c{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 20), 128};
      bitmap.SetBgr(x, y, c.r, c.g, c.b);
      bitmap.Expect(x, y, c);
    }
  JpegFilter jpeg;
  ImageDocument doc;
  doc.Job().renderFilter = &jpeg;
  CPage* page = doc.Page();
  CImage image(&doc.Writer(), doc.NextNumber());
  image.SetIndex(1);
  ASSERT_EQ(kProcSetImageC, image.SetImageData(&bitmap.header, bitmap.bits.data(), nullptr));
  page->AddResource(1, image.GetObjectNumber(), kPdfResourceXObject, kProcSetImageC);
  page->AppendText("64 0 0 48 0 0 cm /Im1 Do\n");
  doc.Put(&image);
  std::string path = pdftest::SaveTemp("jpeg24.pdf", doc.Finish(64, 48));
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  std::vector<pdftest::ListedImage> listed = pdftest::ListImages(path);
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ("jpeg", listed[0].encoding);
  EXPECT_EQ("rgb", listed[0].color);
  EXPECT_EQ(16, listed[0].width);
  EXPECT_EQ(12, listed[0].height);

  Raster raster = pdftest::RenderPage(path);
  // Stops the test before the loop reads pixels from a raster of the wrong width.
  ASSERT_EQ(64, raster.width);
  // Lossy coding at the writer's quality: small errors, larger only at a few chroma edges.
  int worst = 0, total = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = raster.At(x * kScale + 2, y * kScale + 2);
      const Rgb& want = bitmap.expected[static_cast<size_t>(y) * 16 + x];
      // Each channel counts by itself, so total sums 16 * 12 * 3 = 576 distances. The mean below
      // is an integer division, which lets a total of up to 2879 pass as 4.
      for (int d : {p[0] - want.r, p[1] - want.g, p[2] - want.b}) {
        worst = std::max(worst, std::abs(d));
        total += std::abs(d);
      }
    }
  EXPECT_LE(worst, 24);
  EXPECT_LE(total / (16 * 12 * 3), 4) << total;
}

TEST(PdfImages, OneBitImagesAreGreyWithoutUsedColoursAndIndexedWithThem) {
  WrittenImage grey = WriteAlone(Grey1(0), 0);
  EXPECT_NE(std::string::npos, grey.bytes.find("/BitsPerComponent 1/ColorSpace/DeviceGray/Width 13/Height 5"));
  // The colour table handed with it is still kept and written.
  EXPECT_TRUE(grey.needsPalette);
  // Grey1's two colours in red, green, blue order: 200 30 40, then 20 40 220.
  EXPECT_NE(std::string::npos, grey.bytes.find("6 0 obj\r<</Length 6>>stream\r\n\xC8\x1E\x28\x14\x28\xDC"));

  WrittenImage indexed = WriteAlone(Grey1(2), 0);
  // The 1 after DeviceRGB is the highest index, not the number of entries; 6 0 R points to the
  // palette object.
  EXPECT_NE(std::string::npos, indexed.bytes.find("/BitsPerComponent 1/ColorSpace[/Indexed/DeviceRGB 1 6 0 R]/Width 13"));
  EXPECT_NE(std::string::npos, indexed.bytes.find("/Filter[/FlateDecode/RunLengthDecode]"));
  EXPECT_TRUE(indexed.color);
  // Rows lose their padding: 13 pixels are 2 bytes.
  EXPECT_EQ(10u, indexed.samples.size());
}

TEST(PdfImages, ColourTableIsReadNoFurtherThanItsUsedEntries) {
  WrittenImage w = WriteAlone(Indexed(8, 9, 7, 20), 0);
  // The stream always has room for 256 entries of three bytes at this depth, even though the
  // source table has only 20.
  const std::string head = "6 0 obj\r<</Length 768>>stream\r\n";
  const size_t at = w.bytes.find(head);
  ASSERT_NE(std::string::npos, at) << w.bytes;
  const std::string table = w.bytes.substr(at + head.size(), 768);
  // Entry 0 is (0,255,0) and entry 1 is (37,244,5). The explicit length keeps the zero bytes,
  // which would otherwise end the string. From byte 20 * 3 = 60 on, the table must be zero.
  EXPECT_EQ(std::string("\x00\xFF\x00\x25\xF4\x05", 6), table.substr(0, 6));
  EXPECT_EQ(std::string(768 - 60, '\0'), table.substr(60));
}

TEST(PdfImages, SixteenBitsAreDeflatedRgbAndTopDownRowsKeepTheirOrder) {
  WrittenImage w = WriteAlone(Rgb16(true), 0);
  EXPECT_NE(std::string::npos, w.bytes.find("/Filter/FlateDecode/BitsPerComponent 8/ColorSpace/DeviceRGB/Width 9/Height 4"));
  EXPECT_EQ(9u * 4 * 3, w.samples.size());

  TestBitmap topDown = Rgb24(false);
  // Only the sign in the header changes, not the order of the rows in memory. Equal samples
  // therefore mean that the sign does not reorder rows, and the height is written as 7 either way.
  topDown.header.biHeight = -topDown.header.biHeight;
  WrittenImage flipped = WriteAlone(topDown, 0), plain = WriteAlone(Rgb24(false), 0);
  EXPECT_NE(std::string::npos, flipped.bytes.find("/Width 10/Height 7/"));
  EXPECT_EQ(plain.samples, flipped.samples);
}

TEST(PdfImages, WritingAgainRepeatsTheSameObject) {
  TestBitmap bitmap = Indexed(4, 11, 6, 0);
  CaptureJob job;
  CPdfWriter writer(&job);
  writer.WriteString("%PDF-1.4\r");
  CImage image(&writer, 3);
  ASSERT_EQ(kProcSetImageI, image.SetImageData(&bitmap.header, bitmap.bits.data(), bitmap.Palette()));
  // The declarators run from left to right, so middle is the byte count right after the first
  // copy. WriteBody answers the offset at which the object starts, hence 9 now and middle for the
  // second copy.
  const uint32_t first = image.WriteBody(), middle = writer.GetByteCount();
  EXPECT_EQ(9u, first);
  EXPECT_EQ(middle, image.WriteBody());
  writer.Flush();
  EXPECT_EQ(job.bytes.substr(first, middle - first), job.bytes.substr(middle));
}

TEST(PdfImages, GreyConversionWeighsTheChannels) {
  TestBitmap red(2, 1, 24);
  red.SetBgr(0, 0, 255, 0, 0);
  red.SetBgr(1, 0, 255, 255, 255);
  WrittenImage w = WriteAlone(red, 0, true);
  // Pure red gives 0.3 x 255 = 76.5, cut to 76 or 0x4C, and white stays at 255. The three
  // components remain, now equal, and the two padding bytes of the row are gone.
  EXPECT_EQ(std::string("\x4C\x4C\x4C\xFF\xFF\xFF", 6), w.samples);
  EXPECT_FALSE(w.color);

  TestBitmap indexed = Grey1(2);
  w = WriteAlone(indexed, 0, true);
  EXPECT_FALSE(w.color);
  // 0.3 x 200 + 0.59 x 30 + 0.11 x 40 = 82.1 for the first entry.
  EXPECT_NE(std::string::npos, w.bytes.find("stream\r\n\x52\x52\x52"));
}

TEST(PdfImages, OptionColourIsCombinedIntoEveryPixel) {
  TestBitmap bitmap(1, 1, 24);
  bitmap.SetBgr(0, 0, 0x10, 0x20, 0x30);
  CaptureJob job;
  CPdfWriter writer(&job);
  CImage image(&writer, 3);
  ImageOptions options;
  options.color = RGB(0x01, 0x02, 0x04);
  image.SetOptions(options);
  ASSERT_EQ(kProcSetImageC, image.SetImageData(&bitmap.header, bitmap.bits.data(), nullptr));
  // Each channel takes in the option's matching channel: 0x10 with 0x01 gives 0x11, 0x20 with 0x02
  // gives 0x22, 0x30 with 0x04 gives 0x34.
  EXPECT_EQ(std::string("\x11\x22\x34", 3),
            std::string(reinterpret_cast<const char*>(image.GetData().Data()), image.GetData().Size()));
  EXPECT_TRUE(image.IsColor());
}

TEST(PdfImages, RefusesBitmapsItCannotRead) {
  struct Case {
    const char* name;
    std::function<TestBitmap()> make;
  };
  // Each entry takes a generated bitmap and alters one property, so a refusal points to that
  // property.
  const Case cases[] = {
      {"run-length coded", [] { TestBitmap b = Indexed(8, 4, 4, 0); b.header.biCompression = 1; return b; }},
      {"JPEG data", [] { TestBitmap b = Rgb24(false); b.header.biCompression = 4; return b; }},
      {"32 bits other than bit fields", [] { TestBitmap b = Rgb32(); b.header.biCompression = 4; return b; }},
      {"indexed without a colour table", [] { TestBitmap b = Indexed(4, 4, 4, 0); b.palette.clear(); return b; }},
      {"no width", [] { TestBitmap b = Rgb24(false); b.header.biWidth = 0; return b; }},
      {"no height", [] { TestBitmap b = Rgb24(false); b.header.biHeight = 0; return b; }},
      {"3 bits", [] { TestBitmap b = Rgb24(false); b.header.biBitCount = 3; return b; }},
  };
  for (const Case& c : cases) {
    TestBitmap bitmap = c.make();
    CaptureJob job;
    CPdfWriter writer(&job);
    CImage image(&writer, 3);
    EXPECT_EQ(0, image.SetImageData(&bitmap.header, bitmap.bits.data(), bitmap.Palette())) << c.name;
  }
  CImage image;
  // Even an image without writer or number has to answer a null header with 0.
  EXPECT_EQ(0, image.SetImageData(nullptr, nullptr, nullptr));
}

// A brush as the drawing operations hand it: LOGBRUSH and a packed 8 x 8, 1-bit pattern DIB.
class PatternBrush : public CApiObjBrush {
 public:
  PatternBrush(UINT style, COLORREF color, const uint8_t rows[8], const RGBQUAD* colors) {
    logBrush.lbStyle = style;
    logBrush.lbColor = color;
    // Without rows the brush has no bitmap at all; Info and GetPatternBits then answer null until
    // AllocPatternDib makes one.
    if (rows) Fill(rows, colors);
  }
  void Fill(const uint8_t rows[8], const RGBQUAD* colors) {
    // Room for two colours is kept even when none are given, so the bits start at 40 + 8 = 48 and
    // the block is 80 bytes long. The assignment may move the block, so pointers taken from it
    // before a Fill must not be used after it.
    dib.assign(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 32, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    info->bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 32, 0, 0, colors ? 2u : 0u, 0};
    if (colors) std::memcpy(info->bmiColors, colors, 2 * sizeof(RGBQUAD));
    // Eight pixels fill one byte, but DIB rows are padded to four, hence the step of 4.
    for (int y = 0; y < 8; ++y) PatternBitsPtr()[y * 4] = rows[y];
  }
  // Valid only once Fill has run; callers have to check dib first, as GetPatternBits does.
  uint8_t* PatternBitsPtr() { return dib.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD); }
  BITMAPINFO* Info() { return dib.empty() ? nullptr : reinterpret_cast<BITMAPINFO*>(dib.data()); }

  HBRUSH GetHandle() override { return {}; }
  LOGBRUSH* GetLogBrush() override { return &logBrush; }
  void SetForeColor(COLORREF) override {}
  void SetBackColor(COLORREF) override {}
  COLORREF GetForeColor() override { return logBrush.lbColor; }
  COLORREF GetBackColor() override { return {}; }
  bool IsRealized() override { return true; }
  bool IsColorInPalette() override { return {}; }
  bool IsHatched() override { return {}; }
  bool IsSolid() override { return logBrush.lbStyle == BS_SOLID; }
  bool IsPattern() override { return {}; }
  bool IsScaled() override { return {}; }
  void SetPatternSize(int32_t, int32_t) override {}
  void SetTargetBitmap(CApiObjBitmap*) override {}
  CApiObjBitmap* GetTargetBitmap() override { return {}; }
  // A reserved but unused table is reported as null, so biClrUsed decides whether the brush has
  // colours.
  RGBQUAD* GetPatternColorTable() override { return Info() && Info()->bmiHeader.biClrUsed ? Info()->bmiColors : nullptr; }
  BYTE* GetPatternBits() override { return dib.empty() ? nullptr : PatternBitsPtr(); }
  void SetOrigin(int32_t, int32_t) override {}
  POINT* GetOrigin() override { return &origin; }
  void SetBandOffset(int32_t) override {}
  CApiObjBrush* CopyFrom(CApiObjBrush*) override { return this; }
  BITMAPINFO* GetPatternDib() override { return Info(); }
  BITMAPINFO* AllocPatternDib(int32_t, int32_t, int32_t, int32_t, uint32_t) override {
    // The requested size and depth are ignored. An existing bitmap is kept; a brush without one
    // gets 8 x 8 zero bits and becomes a DIB-pattern brush.
    if (dib.empty()) {
      const uint8_t empty[8] = {};
      Fill(empty, nullptr);
      logBrush.lbStyle = BS_DIBPATTERNPT;
    }
    return Info();
  }
  bool BuildHatchPattern(int32_t, int32_t, bool, int32_t, int32_t) override { return {}; }
  bool BuildHalftonePattern(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return {}; }
  void CreatePatternBrush(int32_t, int32_t, int32_t, int32_t) override {}
  void SetRgbQuadOrder(bool) override {}
  bool IsHatchBuilt() override { return {}; }
  void SetPaletteMatch(bool) override {}
  RGBQUAD* GetPatternColors() override { return GetPatternColorTable(); }

  LOGBRUSH logBrush{};
  POINT origin{};
  std::vector<uint8_t> dib;
};

// The eight rows all differ, so a tile drawn upside down or shifted by a row fails the comparison.
const uint8_t kTileRows[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};

// The tile as the page writer makes it: pattern, its resources, the brush image as a stencil
// (the first colour entry handed in COLORREF order, red first), the content.
struct TileObjects {
  CPattern pattern;
  CImage image;
  TileObjects(ImageDocument& doc, PatternBrush& brush, float dpi, bool coloured, bool grey)
      : pattern(&doc.Writer(), doc.NextNumber()), image() {
    pattern.SetIndex(1);
    pattern.MakeResources(doc.NextNumber());
    pattern.SetGrey(grey);
    // At 27 dots per inch this is 216 / 27 = 8 points a brush pixel, and at 600 it is 0.36.
    const float scale = 72.0f * 3 / dpi;
    const float matrix[6] = {scale, 0, 0, scale, 0, 0};
    pattern.SetMatrix(matrix);
    image.SetWriter(&doc.Writer());
    image.SetObjectNumber(doc.NextNumber());
    image.SetIndex(1);
    ImageOptions options;
    options.flags = kImageOptionImageMask;
    image.SetOptions(options);
    // Comes before the bits and colours are asked for, because this call may create the block they
    // point into.
    BITMAPINFO* dib = brush.AllocPatternDib(8, 8, 1, 1, DIB_RGB_COLORS);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failure is
    // recorded here and the set-up goes on.
    EXPECT_NE(0, image.SetImageData(&dib->bmiHeader, brush.GetPatternBits(), brush.GetPatternColors()));
    EXPECT_EQ(static_cast<uint32_t>(BS_DIBPATTERNPT), pattern.BuildContent(&brush, &image, coloured, true));
    // The index must match the image's own, since the pattern's content draws it as /Im1.
    pattern.AddImageResource(1, image.GetObjectNumber());
  }
  void Put(ImageDocument& doc) {
    // All three objects have to reach the file: the pattern refers to its resources by number, and
    // the resources refer to the image.
    doc.Put(&pattern);
    doc.Enter(pattern.GetResourcesNumber(), pattern.WriteResources());
    doc.Put(&image);
  }
};

// Pattern cells of 8 x 8 points (27 dots per inch), the tile's bit 0 painted in `paint`.
::testing::AssertionResult TileRendersAs(const Raster& raster, Rgb paint, Rgb ground) {
  if (raster.width != 128 || raster.height != 64) return ::testing::AssertionFailure() << "no rendering";
  // The 128 x 64 page holds two tiles side by side, 16 x 8 cells, so the second half of each row
  // checks the repetition through x % 8.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const int row = 7 - (7 - y) % 8;  // pattern space starts at the page's lower left corner
      // The leftmost pixel is the high bit. A set bit leaves the ground visible, as a stencil
      // paints where its sample is 0.
      const bool set = (kTileRows[row] >> (7 - x % 8)) & 1;
      const uint8_t* p = raster.At(x * 8 + 4, y * 8 + 4);
      const Rgb got{p[0], p[1], p[2]}, want = set ? ground : paint;
      if (!(got == want)) return ::testing::AssertionFailure() << "cell " << x << "," << y << ": " << got << " not " << want;
    }
  return ::testing::AssertionSuccess();
}

TEST(PdfPatterns, ColouredStencilTileRepeatsTheBrushBitmap) {
  const RGBQUAD colors[2] = {{255, 0, 0, 0}, {255, 255, 255, 0}};  // red, in COLORREF order
  // The brush colour is blue like the ground, while the table's first entry is red. If the brush
  // colour won over the table, the tile would be invisible.
  PatternBrush brush(BS_DIBPATTERNPT, RGB(0, 0, 255), kTileRows, colors);
  ImageDocument doc;
  CPage* page = doc.Page();
  TileObjects tile(doc, brush, 27, true, false);
  page->AddResource(1, tile.pattern.GetObjectNumber(), kPdfResourcePattern, 0);
  // A coloured tile carries its own colour, so scn gets only the pattern's name.
  page->AppendText("0 0 1 rg 0 0 128 64 re f /Pattern cs /P1 scn 0 0 128 64 re f\n");
  tile.Put(doc);
  std::string path = pdftest::SaveTemp("pattern_coloured.pdf", doc.Finish(128, 64));
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  EXPECT_TRUE(TileRendersAs(pdftest::RenderPage(path), {255, 0, 0}, {0, 0, 255}));
}

TEST(PdfPatterns, UncolouredTileTakesItsColourThroughThePatternColourSpace) {
  PatternBrush brush(BS_DIBPATTERNPT, RGB(0, 0, 255), kTileRows, nullptr);
  ImageDocument doc;
  CPage* page = doc.Page();
  TileObjects tile(doc, brush, 27, false, false);
  CColorSpace space(&doc.Writer(), doc.NextNumber());
  EXPECT_EQ(2u, tile.pattern.GetPaintType());
  page->AddResource(1, tile.pattern.GetObjectNumber(), kPdfResourcePattern, 0);
  page->AddResource(space.GetIndex(), space.GetObjectNumber(), kPdfResourceColorSpace, 0);
  // An uncoloured tile gets its colour from the page: 1 0 1 before the name paints it magenta, and
  // the brush's blue must not appear. The space has to be entered as Cs1 for this content to find
  // it.
  page->AppendText("1 1 0 rg 0 0 128 64 re f /Cs1 cs 1 0 1 /P1 scn 0 0 128 64 re f\n");
  tile.Put(doc);
  doc.Put(&space);
  std::string path = pdftest::SaveTemp("pattern_uncoloured.pdf", doc.Finish(128, 64));
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  EXPECT_TRUE(TileRendersAs(pdftest::RenderPage(path), {255, 0, 255}, {255, 255, 0}));
}

std::string WrittenPattern(PatternBrush& brush, float dpi, bool grey) {
  ImageDocument doc;
  TileObjects tile(doc, brush, dpi, true, grey);
  // Everything the document wrote before the pattern is skipped, so the result begins at the
  // object's own header. The document is never finished, as only these bytes matter.
  const uint32_t before = doc.Writer().GetByteCount();
  doc.Put(&tile.pattern);
  doc.Writer().Flush();
  return doc.Job().bytes.substr(before);
}

TEST(PdfPatterns, DictionaryAndContentBytes) {
  // The Length of 47 is the content's three lines with their newlines: 21 + 18 + 8 bytes. Any
  // change in number formatting changes it too.
  PatternBrush brush(BS_DIBPATTERNPT, RGB(255, 255, 255), kTileRows, nullptr);
  // 8 x 8 at 600 dots per inch; white stays white in grey output.
  EXPECT_EQ("1 0 obj\r<</PaintType 1/Matrix[0.36 0 0 0.36 0 0]/PatternType 1 /TilingType 1 /BBox [0 0 8 8]"
            "/XStep 8.00/YStep 8.00/Resources 2 0 R/Type/Pattern/Length 47>>stream\r\n"
            "8.00 0 0 8.00 0 0 cm\n1.00 1.00 1.00 rg\n/Im1 Do\nendstream\rendobj\r",
            WrittenPattern(brush, 600, true));

  PatternBrush red(BS_DIBPATTERNPT, RGB(255, 0, 0), kTileRows, nullptr);
  // Without a colour table the brush colour is used. Grey output weighs it first, so pure red
  // becomes 0.30 in all three channels.
  EXPECT_NE(std::string::npos, WrittenPattern(red, 600, true).find("0.30 0.30 0.30 rg\n"));
  EXPECT_NE(std::string::npos, WrittenPattern(red, 600, false).find("1.00 0.00 0.00 rg\n"));
}

TEST(PdfPatterns, BrushesWithoutPatternBitmapBuildNothing) {
  CaptureJob job;
  CPdfWriter writer(&job);
  CPattern pattern(&writer, 4);
  EXPECT_EQ(1u, pattern.BuildContent(nullptr, nullptr, true, false));
  PatternBrush solid(BS_SOLID, RGB(1, 2, 3), nullptr, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(BS_SOLID), pattern.BuildContent(&solid, nullptr, true, false));
  // These checks must come before the bare brush below, which builds into the same pattern and
  // gives it a box.
  EXPECT_EQ(0u, pattern.GetLength());
  EXPECT_EQ(0, pattern.GetBBox()[2]);
  EXPECT_EQ(0u, pattern.WriteResources());
  // A DIB-pattern brush without a bitmap gets an empty 8 x 8 one.
  PatternBrush bare(BS_DIBPATTERNPT, RGB(1, 2, 3), nullptr, nullptr);
  // No image is handed in, yet the box still takes the size of the bitmap the brush has just made.
  EXPECT_EQ(static_cast<uint32_t>(BS_DIBPATTERNPT), pattern.BuildContent(&bare, nullptr, false, false));
  EXPECT_EQ(8, pattern.GetBBox()[3]);
}

TEST(PdfPatterns, ColourSpaceObjectBytes) {
  CaptureJob job;
  CPdfWriter writer(&job);
  writer.WriteString("%PDF-1.4\r");
  CColorSpace space(&writer, 12);
  EXPECT_EQ(9u, space.WriteBody());
  // The offset WriteBody answers is also kept by the object, for entering it in the
  // cross-reference table later.
  EXPECT_EQ(9u, space.GetOffset());
  writer.Flush();
  EXPECT_EQ("12 0 obj\n[/Pattern/DeviceRGB]\nendobj\n", job.bytes.substr(9));
}

}  // namespace
