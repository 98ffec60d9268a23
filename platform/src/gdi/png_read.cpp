// PNG decoding into DIB sections (platform/png.h).
#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

HBITMAP ToDibSection(png_image& image, COLORREF background) {
  image.format = PNG_FORMAT_BGR;
  png_color back{GetRValue(background), GetGValue(background), GetBValue(background)};
  std::vector<png_byte> bgr(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, &back, bgr.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(image.width);
  info.bmiHeader.biHeight = -static_cast<LONG>(image.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  auto* out = static_cast<uint8_t*>(bits);
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  for (size_t i = 0; i < pixels; ++i) {
    out[4 * i] = bgr[3 * i];
    out[4 * i + 1] = bgr[3 * i + 1];
    out[4 * i + 2] = bgr[3 * i + 2];
    out[4 * i + 3] = 0;
  }
  return bitmap;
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
  return ToDibSection(image, background);
}

HBITMAP LoadPngFile(const std::string& path, COLORREF background) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CreateBitmapFromPng(bytes.data(), bytes.size(), background);
}

}  // namespace platform
