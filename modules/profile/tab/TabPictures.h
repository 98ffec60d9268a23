// The Profile dialog's pictures: the resource module's "PNGS" icons and its bitmaps, drawn
// with the colour of their background left out.
#pragma once

#include <windows.h>

#include <cstdint>

namespace profilepictures {

// The "PNGS" picture id of the module as a bitmap whose transparent pixels take the
// background colour; null when the module lacks it or it cannot be read. The caller deletes it.
HBITMAP LoadPng(HMODULE module, uint32_t id, COLORREF background);
// The bitmap's width and height (0 x 0 for none).
SIZE SizeOf(HBITMAP bitmap);
// Draws the bitmap at (x, y) in width x height over what the DC holds, leaving out the pixels
// of the colour of its top-left pixel.
void DrawTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);

}  // namespace profilepictures
