#include "GrayPng.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>

namespace graypng {

namespace {

bool ReadAs(const std::string& path, png_uint_32 format, uint32_t* width, uint32_t* height,
            std::vector<uint8_t>* pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = format;
  *width = png.width;
  *height = png.height;
  pixels->assign(PNG_IMAGE_SIZE(png), 0);
  const bool ok = png_image_finish_read(&png, nullptr, pixels->data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

bool WriteAs(const std::string& path, png_uint_32 format, uint32_t width, uint32_t height,
             const std::vector<uint8_t>& pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = format;
  if (pixels.size() < PNG_IMAGE_SIZE(png)) return false;
  return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace

bool Read(const std::string& path, Image* image) {
  return ReadAs(path, PNG_FORMAT_GRAY, &image->width, &image->height, &image->pixels);
}

bool Write(const std::string& path, const Image& image) {
  return WriteAs(path, PNG_FORMAT_GRAY, image.width, image.height, image.pixels);
}

bool ReadRgb(const std::string& path, RgbImage* image) {
  return ReadAs(path, PNG_FORMAT_RGB, &image->width, &image->height, &image->pixels);
}

bool WriteRgb(const std::string& path, const RgbImage& image) {
  return WriteAs(path, PNG_FORMAT_RGB, image.width, image.height, image.pixels);
}

Difference Compare(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() || a.pixels.empty())
    return {255.0, 1.0};
  uint64_t sum = 0, far = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    sum += static_cast<uint64_t>(d);
    if (d > 64) ++far;
  }
  const double n = static_cast<double>(a.pixels.size());
  return {static_cast<double>(sum) / n, static_cast<double>(far) / n};
}

BlockDifference CompareBlocks(const Image& a, const Image& b, uint32_t block, int limit) {
  BlockDifference d;
  if (block == 0) return d;
  const uint32_t width = std::min(a.width, b.width), height = std::min(a.height, b.height);
  const uint32_t columns = width / block, rows = height / block;
  d.map.width = columns;
  d.map.height = rows;
  d.map.pixels.assign(size_t(columns) * rows, 255);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c) {
      uint64_t sa = 0, sb = 0;
      for (uint32_t y = r * block; y < (r + 1) * block; ++y)
        for (uint32_t x = c * block; x < (c + 1) * block; ++x) {
          sa += a.pixels[size_t(y) * a.width + x];
          sb += b.pixels[size_t(y) * b.width + x];
        }
      const int diff = std::abs(int(sa / (uint64_t(block) * block)) - int(sb / (uint64_t(block) * block)));
      ++d.blocks;
      if (diff > limit) ++d.offBlocks;
      d.largest = std::max(d.largest, diff);
      d.map.pixels[size_t(r) * columns + c] = static_cast<uint8_t>(255 - diff);
    }
  return d;
}

}  // namespace graypng
