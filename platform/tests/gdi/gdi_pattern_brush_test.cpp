// DIB pattern brushes in blits: the brush's pixels tiled from the device origin in their own
// colours, composed with the destination by the raster operation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "windows.h"

namespace {

// A packed DIB of 2 x 2 pixels of 24 bits, top row first: black, white / grey, red.
std::vector<BYTE> Tile() {
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<BYTE> dib(sizeof h + 2 * 8);
  std::memcpy(dib.data(), &h, sizeof h);
  const BYTE rows[2][8] = {{0, 0, 0, 255, 255, 255, 0, 0}, {128, 128, 128, 0, 0, 255, 0, 0}};
  std::memcpy(dib.data() + sizeof h, rows, sizeof rows);
  return dib;
}

TEST(GdiPatternBrush, TilesFromTheOriginAndComposes) {
  BITMAPINFO page{};
  page.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &page, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  std::memset(bits, 0xFF, 3 * 12);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, dib);
  const std::vector<BYTE> tile = Tile();
  HBRUSH brush = CreateDIBPatternBrushPt(tile.data(), DIB_RGB_COLORS);
  ASSERT_NE(brush, nullptr);
  const RECT first{1, 0, 4, 2};
  ASSERT_NE(FillRect(dc, &first, brush), 0);
  HGDIOBJ old = SelectObject(dc, brush);
  ASSERT_TRUE(PatBlt(dc, 0, 2, 4, 1, PATINVERT));  // over white: the tile's colours inverted
  SelectObject(dc, old);
  const COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);
  const COLORREF expected[3][4] = {{kWhite, kWhite, 0, kWhite},
                                   {kWhite, RGB(255, 0, 0), kGrey, RGB(255, 0, 0)},
                                   {kWhite, 0, kWhite, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << ", " << y;
  SelectObject(dc, previous);
  DeleteObject(brush);
  DeleteDC(dc);
  DeleteObject(dib);
}

}  // namespace
