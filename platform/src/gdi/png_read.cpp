// PNG decoding into DIB sections (platform/png.h).
#include "platform/png.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

// A 32-bit top-down DIB section of the pixels (bytes blue, green, red, unused); as
// CreateDIBSection answers when it has no bits.
HBITMAP DibOf(uint32_t width, uint32_t height, const uint8_t* pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  std::memcpy(bits, pixels, static_cast<size_t>(width) * height * 4);
  return bitmap;
}

// The pictures decoded so far, by their content: the PNG's bytes and the background they were
// composed over (a "PNGS" resource is decoded again on every paint of the control that shows
// it). Only small pictures are kept, and a bounded total: a full cache starts again.
class DecodedPictures {
 public:
  struct Picture {
    std::vector<uint8_t> png;
    COLORREF background = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // as DibOf takes them
  };

  HBITMAP Find(const void* data, size_t size, COLORREF background) {
    std::lock_guard<std::mutex> g(lock_);
    for (const Picture& p : pictures_)
      if (p.background == background && p.png.size() == size && std::memcmp(p.png.data(), data, size) == 0)
        return DibOf(p.width, p.height, p.pixels.data());
    return nullptr;
  }

  void Keep(const void* data, size_t size, COLORREF background, uint32_t width, uint32_t height,
            std::vector<uint8_t> pixels) {
    const size_t bytes = size + pixels.size();
    if (bytes > kMostPictureBytes) return;
    std::lock_guard<std::mutex> g(lock_);
    if (held_ + bytes > kMostBytes) {
      pictures_.clear();
      held_ = 0;
    }
    const auto* begin = static_cast<const uint8_t*>(data);
    pictures_.push_back({std::vector<uint8_t>(begin, begin + size), background, width, height, std::move(pixels)});
    held_ += bytes;
  }

 private:
  static constexpr size_t kMostPictureBytes = size_t{1} << 18;
  static constexpr size_t kMostBytes = size_t{4} << 20;
  std::mutex lock_;
  std::vector<Picture> pictures_;
  size_t held_ = 0;
};

DecodedPictures& Decoded() {
  static auto* pictures = new DecodedPictures;
  return *pictures;
}

}  // namespace

namespace platform {

HBITMAP CreateBitmapFromPng(const void* data, size_t size, COLORREF background) {
  if (!data || size == 0) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // Pictures are small resources; a header that claims more than 64 megapixels is refused
  // before anything is allocated.
  if (static_cast<uint64_t>(image.width) * image.height > (uint64_t{1} << 26)) {
    png_image_free(&image);
    return nullptr;
  }
  if (HBITMAP kept = Decoded().Find(data, size, background)) {
    png_image_free(&image);
    return kept;
  }
  image.format = PNG_FORMAT_BGR;
  png_color back{GetRValue(background), GetGValue(background), GetBValue(background)};
  std::vector<png_byte> bgr(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, &back, bgr.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  const size_t count = static_cast<size_t>(image.width) * image.height;
  std::vector<uint8_t> pixels(count * 4);
  for (size_t i = 0; i < count; ++i) {
    pixels[4 * i] = bgr[3 * i];
    pixels[4 * i + 1] = bgr[3 * i + 1];
    pixels[4 * i + 2] = bgr[3 * i + 2];
    pixels[4 * i + 3] = 0;
  }
  HBITMAP bitmap = DibOf(image.width, image.height, pixels.data());
  Decoded().Keep(data, size, background, image.width, image.height, std::move(pixels));
  return bitmap;
}

HBITMAP LoadPngFile(const std::string& path, COLORREF background) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CreateBitmapFromPng(bytes.data(), bytes.size(), background);
}

}  // namespace platform
