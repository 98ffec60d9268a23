// Reading back a window's picture (platform::RenderWindow) in the window layer's tests.
#pragma once

#include <windows.h>

namespace pixels {

inline COLORREF PixelOf(HBITMAP picture, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// How many pixels of the area have the colour.
inline int CountColour(HBITMAP picture, RECT area, COLORREF colour) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += GetPixel(dc, x, y) == colour;
  SelectObject(dc, old);
  DeleteDC(dc);
  return n;
}

}  // namespace pixels
