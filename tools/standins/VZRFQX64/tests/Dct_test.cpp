#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <jpeglib.h>
#include <unistd.h>

#include "RasterCodecs.h"
#include "ReferenceDecoders.h"

namespace rastercodec {
namespace {

using reference::Bytes;

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;
  Bytes samples;
};

struct DecodeErrors {
  jpeg_error_mgr base;
  std::jmp_buf back;
};

void DecodeFailed(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeErrors*>(cinfo->err)->back, 1); }

bool DecodeInto(jpeg_decompress_struct& cinfo, const Bytes& jpeg, Image& image) {
  if (setjmp(reinterpret_cast<DecodeErrors*>(cinfo.err)->back)) return false;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  jpeg_start_decompress(&cinfo);
  image.width = cinfo.output_width;
  image.height = cinfo.output_height;
  image.components = cinfo.output_components;
  image.samples.resize(std::size_t{image.width} * image.height * image.components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image.samples.data() + std::size_t{cinfo.output_scanline} * image.width * image.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// libjpeg's own decoder, as any reader of the data would use it.
std::optional<Image> Decode(const Bytes& jpeg) {
  jpeg_decompress_struct cinfo{};
  DecodeErrors errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = DecodeFailed;
  Image image;
  const bool ok = DecodeInto(cinfo, jpeg, image);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return std::nullopt;
  return image;
}

// Smooth gradients with a grey disc: content a photograph would have.
Bytes PhotoLike(std::uint32_t w, std::uint32_t h, int components) {
  Bytes s(std::size_t{w} * h * components);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const double dx = x - w / 2.0, dy = y - h / 2.0;
      const bool disc = dx * dx + dy * dy < (h / 3.0) * (h / 3.0);
      for (int c = 0; c < components; ++c)
        s[(std::size_t{y} * w + x) * components + c] =
            static_cast<std::uint8_t>(disc ? 200 : x * 180 / w + y * (c + 1) * 25 / h);
    }
  return s;
}

double MeanError(const Bytes& a, const Bytes& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int{a[i]} - int{b[i]});
  return sum / static_cast<double>(a.size());
}

Bytes EncodeDctSamples(const DctParameters& p, const Bytes& samples) {
  Bytes out(2 * samples.size() + 1280);
  const auto n = EncodeDct(p, samples.data(), samples.size(), out.data(), out.size());
  EXPECT_TRUE(n.has_value());
  out.resize(n.value_or(0));
  return out;
}

TEST(Dct, DecodesBackToTheImage) {
  struct Case {
    std::uint32_t width, height;
    int components;
  };
  for (const Case c : {Case{97, 61, 3}, Case{64, 48, 1}, Case{1, 1, 3}, Case{4960, 16, 3}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.components);
    const Bytes samples = PhotoLike(c.width, c.height, c.components);
    const Bytes jpeg = EncodeDctSamples({c.width, c.height, c.components, 80}, samples);
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    const auto image = Decode(jpeg);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->components, c.components);
    EXPECT_LT(MeanError(image->samples, samples), 4.0);
  }
}

TEST(Dct, ExtraInputBytesAreIgnored) {
  Bytes samples = PhotoLike(40, 30, 3);
  const Bytes plain = EncodeDctSamples({40, 30, 3, 80}, samples);
  samples.push_back(0x55);
  EXPECT_EQ(EncodeDctSamples({40, 30, 3, 80}, samples), plain);
}

// Noise is the worst case for size; the PDL modules give 2 x length + 1280 bytes of output.
TEST(Dct, NoiseFitsTheCallersBlock) {
  std::mt19937 rng(9);
  Bytes samples(std::size_t{200} * 100 * 3);
  for (auto& b : samples) b = static_cast<std::uint8_t>(rng());
  const Bytes jpeg = EncodeDctSamples({200, 100, 3, 100}, samples);
  EXPECT_TRUE(Decode(jpeg).has_value());
}

TEST(Dct, RefusesBadCalls) {
  const Bytes samples = PhotoLike(32, 32, 3);
  Bytes out(100000);
  struct Case {
    const char* name;
    DctParameters params;
    std::size_t length;
    std::size_t capacity;
  };
  const Case cases[] = {
      {"zero width", {0, 32, 3, 80}, samples.size(), out.size()},
      {"zero height", {32, 0, 3, 80}, samples.size(), out.size()},
      {"two components", {32, 32, 2, 80}, samples.size(), out.size()},
      {"short input", {32, 32, 3, 80}, samples.size() - 1, out.size()},
      {"too wide for JPEG", {70000, 1, 1, 80}, samples.size(), out.size()},
      {"output too small", {32, 32, 3, 80}, samples.size(), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(EncodeDct(c.params, samples.data(), c.length, out.data(), c.capacity).has_value());
  }
}

// djpeg, an independent program, reads the data and reports the image's size.
TEST(Dct, DjpegReadsTheOutput) {
  if (std::system("command -v djpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg is not installed";
  const Bytes jpeg = EncodeDctSamples({123, 45, 3, 80}, PhotoLike(123, 45, 3));
  const std::string path = testing::TempDir() + "rastercodec_dct_" + std::to_string(getpid()) + ".jpg";
  const std::string ppm = path + ".ppm";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  ASSERT_EQ(std::system(("djpeg -pnm -outfile " + ppm + " " + path).c_str()), 0);
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(width, 123);
  EXPECT_EQ(height, 45);
  EXPECT_EQ(maxValue, 255);
  std::remove(path.c_str());
  std::remove(ppm.c_str());
}

}  // namespace
}  // namespace rastercodec
