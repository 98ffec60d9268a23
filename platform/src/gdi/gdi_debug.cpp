/*
 * Writes the pixels of a bitmap or a DC to a PNG file, both through one helper that turns each
 * pixel into RGB by way of the surface's own colour conversion. A handle that is not found gives
 * false and writes no file.
 */
#include "platform/gdi_debug.h"

#include <png.h>

#include <vector>

#include "gdi/gdi_objects.h"

namespace {

bool WritePng(const plat::gdi::Surface& s, const std::string& path) {
  std::vector<png_byte> rgb(static_cast<size_t>(s.Width()) * 3 * static_cast<size_t>(s.Height()));
  png_byte* p = rgb.data();
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      COLORREF c = s.ToColor(s.Get(x, y));
      *p++ = GetRValue(c);
      *p++ = GetGValue(c);
      *p++ = GetBValue(c);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(s.Width());
  image.height = static_cast<png_uint_32>(s.Height());
  image.format = PNG_FORMAT_RGB;
  // The row stride of 0 tells libpng that rows are tightly packed, as the loop above fills them,
  // from the top.
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

namespace platform {

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
  auto b = plat::gdi::Find<plat::gdi::Bitmap>(bitmap);
  return b && WritePng(*b->surface, path);
}

bool SaveDcPng(HDC hdc, const std::string& path) {
  auto dc = plat::gdi::Find<plat::gdi::DeviceContext>(hdc);
  return dc && WritePng(dc->Target(), path);
}

}  // namespace platform
