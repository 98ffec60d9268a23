#include "DrawMask.h"

#include <cstring>

DrawMask::DrawMask(RECT area, bool inkIsBlack) : area_(area), inkIsBlack_(inkIsBlack) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{{sizeof(BITMAPINFOHEADER), width, -height, 1, 1, BI_RGB, 0, 0, 0, 2, 0},
         {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_, nullptr, 0);
  dc_ = CreateCompatibleDC(nullptr);
  if (!bitmap_ || !dc_ || !bits_) return;
  saved_ = SelectObject(dc_, bitmap_);
  if (inkIsBlack) std::memset(bits_, 0xFF, (static_cast<size_t>(width) + 31) / 32 * 4 * static_cast<size_t>(height));
  SetViewportOrgEx(dc_, -area.left, -area.top, nullptr);
}

DrawMask::~DrawMask() {
  if (dc_) {
    if (saved_) SelectObject(dc_, saved_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}
