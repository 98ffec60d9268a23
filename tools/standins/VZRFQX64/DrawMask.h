// A one-bit scratch bitmap covering a rectangle of the target, selected into a memory DC
// whose viewport puts the rectangle's corner at its origin, so that GDI draws into it in
// the target's coordinates. The filter draws text and lines there and paints the target
// wherever the mask took ink.
#pragma once

#include <windows.h>

class DrawMask {
 public:
  // Ink is white drawn on black (text: the glyphs in white), or black drawn on white (lines:
  // the pen's black pen).
  DrawMask(RECT area, bool inkIsBlack);
  ~DrawMask();
  DrawMask(const DrawMask&) = delete;
  DrawMask& operator=(const DrawMask&) = delete;

  bool Ready() const { return saved_ != nullptr && bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  // Calls f(x, y) in target coordinates for every ink pixel, skipping empty bytes.
  template <class F>
  void ForEachInk(F f) const {
    const int width = area_.right - area_.left, height = area_.bottom - area_.top;
    const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const BYTE flip = inkIsBlack_ ? 0xFF : 0x00;
    for (int y = 0; y < height; ++y) {
      const BYTE* row = static_cast<const BYTE*>(bits_) + stride * static_cast<size_t>(y);
      for (int i = 0; i < (width + 7) / 8; ++i) {
        const BYTE ink = static_cast<BYTE>(row[i] ^ flip);
        if (!ink) continue;
        for (int b = 0; b < 8 && i * 8 + b < width; ++b)
          if (ink & (0x80 >> b)) f(area_.left + i * 8 + b, area_.top + y);
      }
    }
  }

 private:
  RECT area_;
  bool inkIsBlack_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ saved_ = nullptr;
  void* bits_ = nullptr;
};
