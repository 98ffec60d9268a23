#include "GrayPng.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace graypng {

namespace {

// A binary PGM (P5) or PPM (P6) of maxval 255, as Ghostscript's pgmraw and ppmraw devices write
// them (comment lines in the header): read as grey or RGB, the other kind converted. False
// when the file is not one.
bool ReadPnm(const std::string& path, png_uint_32 format, uint32_t* width, uint32_t* height,
             std::vector<uint8_t>* pixels) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return false;
  const int channels = bytes[1] == '6' ? 3 : 1;
  size_t at = 2;
  uint64_t fields[3] = {};
  for (uint64_t& field : fields) {
    for (;;) {  // white space and comments up to the next number
      if (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) {
        ++at;
      } else if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else {
        break;
      }
    }
    if (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9') return false;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && field < (1u << 20); ++at)
      field = field * 10 + uint64_t(bytes[at] - '0');
  }
  // One white-space byte ends the header.
  if (fields[2] != 255 || fields[0] == 0 || fields[1] == 0 || fields[0] >= (1u << 20) || fields[1] >= (1u << 20) ||
      at >= bytes.size())
    return false;
  ++at;
  const size_t count = size_t(fields[0]) * size_t(fields[1]);
  if (bytes.size() - at < count * channels) return false;
  const int wanted = format == PNG_FORMAT_RGB ? 3 : 1;
  *width = uint32_t(fields[0]);
  *height = uint32_t(fields[1]);
  pixels->resize(count * wanted);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  if (channels == wanted) {
    std::copy(p, p + count * channels, pixels->begin());
  } else if (wanted == 3) {
    for (size_t i = 0; i < count; ++i) (*pixels)[3 * i] = (*pixels)[3 * i + 1] = (*pixels)[3 * i + 2] = p[i];
  } else {  // grey by the sRGB weights
    for (size_t i = 0; i < count; ++i)
      (*pixels)[i] = uint8_t((6968u * p[3 * i] + 23434u * p[3 * i + 1] + 2366u * p[3 * i + 2] + 16384u) >> 15);
  }
  return true;
}

bool ReadAs(const std::string& path, png_uint_32 format, uint32_t* width, uint32_t* height,
            std::vector<uint8_t>* pixels) {
  if (ReadPnm(path, format, width, height, pixels)) return true;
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
  // The pictures are kept for review: fast compression, the same pixels.
  png.flags = PNG_IMAGE_FLAG_FAST;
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
