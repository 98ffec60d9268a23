// A 32-bit top-down canvas in a memory DC, filled with kCanvas, for drawing colour previews
// into and reading their pixels back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/gdi.h"

// The three channels differ, so a swapped red and blue cannot pass for the untouched canvas.
constexpr COLORREF kCanvas = RGB(200, 210, 220);

class PreviewCanvas {
 public:
  PreviewCanvas(int width, int height) : m_width(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, which lets At index rows by y directly.
    // At 32 bits a pixel the rows need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(kCanvas);
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
  }
  ~PreviewCanvas() {
    // The bitmap must leave the DC before it is deleted. Its pixel memory goes with it, so m_bits
    // ends here too.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC Dc() const { return m_dc; }
  COLORREF At(int x, int y) const {
    // x and y must lie on the canvas; they are not checked. At width 140, (17, 14) is at byte (14
    // * 140 + 17) * 4 = 7908.
    const uint8_t* p = m_bits + (static_cast<size_t>(y) * m_width + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }

 private:
  int m_width;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  uint8_t* m_bits = nullptr;
};
