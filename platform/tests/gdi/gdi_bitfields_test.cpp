// DIBs of BI_BITFIELDS: 16- and 32-bit pixels whose colours lie where three masks say, read
// and written through the public API; masks Windows refuses make no DIB.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "windows.h"

namespace {

struct Masks {
  DWORD red, green, blue;
};

// A BITMAPINFOHEADER followed by the three masks; longHeader: the masks inside a
// BITMAPV4-sized header instead (bytes 40 to 51 either way).
std::vector<BYTE> Info(int width, int height, int bpp, const Masks& m, bool longHeader = false) {
  std::vector<BYTE> info(longHeader ? 108 : sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD));
  BITMAPINFOHEADER h{};
  h.biSize = longHeader ? 108 : sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = -height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biCompression = BI_BITFIELDS;
  std::memcpy(info.data(), &h, sizeof h);
  std::memcpy(info.data() + sizeof h, &m, sizeof m);
  return info;
}

HBITMAP MakeDib(const std::vector<BYTE>& info, void** bits) {
  return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, bits, nullptr, 0);
}

void PutRaw(void* bits, int bpp, uint32_t raw) { std::memcpy(bits, &raw, size_t(bpp / 8)); }

uint32_t GetRaw(const void* bits, int bpp) {
  uint32_t raw = 0;
  std::memcpy(&raw, bits, size_t(bpp / 8));
  return raw;
}

struct Case {
  const char* name;
  int bpp;
  Masks masks;
  uint32_t raw;       // one pixel as stored
  COLORREF color;     // what it reads as
  COLORREF written;   // a colour written with SetPixel
  uint32_t rawOfIt;   // and the pixel it stores
};

// The pixel's colours widened to 8 bits by repeating their bits (5 bits 10000 read as
// 10000100), narrowed by dropping the low bits.
const Case kAccepted[] = {
    {"16 bits 5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, 0x7C10, RGB(255, 0, 132), RGB(0, 255, 8), 0x03E1},
    {"16 bits 5-6-5", 16, {0xF800, 0x07E0, 0x001F}, 0x8400, RGB(132, 130, 0), RGB(255, 4, 0), 0xF820},
    {"16 bits 4-4-4 high", 16, {0xF000, 0x0F00, 0x00F0}, 0x1230, RGB(0x11, 0x22, 0x33), RGB(0xFF, 0, 0x10), 0xF010},
    {"32 bits 8-8-8", 32, {0xFF0000, 0x00FF00, 0x0000FF}, 0x123456, RGB(0x12, 0x34, 0x56), RGB(1, 2, 3), 0x010203},
    {"32 bits red low", 32, {0x0000FF, 0x00FF00, 0xFF0000}, 0x563412, RGB(0x12, 0x34, 0x56), RGB(1, 2, 3), 0x030201},
    {"32 bits 10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FF00200, RGB(255, 0, 128), RGB(0, 0, 255),
     0x3FF},
};

TEST(GdiBitfields, PixelsAreReadAndWrittenWhereTheMasksSay) {
  for (const Case& c : kAccepted) {
    for (bool longHeader : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (longHeader ? ", masks in the header" : ", masks after the header"));
      void* bits = nullptr;
      HBITMAP dib = MakeDib(Info(2, 1, c.bpp, c.masks, longHeader), &bits);
      ASSERT_NE(dib, nullptr);
      PutRaw(bits, c.bpp, c.raw);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ previous = SelectObject(dc, dib);
      EXPECT_EQ(GetPixel(dc, 0, 0), c.color);
      SetPixel(dc, 1, 0, c.written);
      EXPECT_EQ(GetRaw(static_cast<BYTE*>(bits) + c.bpp / 8, c.bpp), c.rawOfIt);
      DIBSECTION ds{};
      ASSERT_EQ(GetObject(dib, sizeof ds, &ds), int(sizeof ds));
      EXPECT_EQ(ds.dsBmih.biCompression, DWORD(BI_BITFIELDS));
      EXPECT_EQ(ds.dsBitfields[0], c.masks.red);
      EXPECT_EQ(ds.dsBitfields[2], c.masks.blue);
      SelectObject(dc, previous);
      DeleteDC(dc);
      DeleteObject(dib);
    }
  }
}

// The same pixels handed in as a DIB to draw: StretchDIBits into a 24-bit DIB section, at 1:1,
// doubled and mirrored.
TEST(GdiBitfields, DibsOfMasksAreDrawnInTheirColours) {
  for (const Case& c : kAccepted) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> info = Info(2, 1, c.bpp, c.masks);
    uint32_t pixels[2] = {};
    std::memcpy(pixels, &c.raw, size_t(c.bpp / 8));  // the second pixel stays 0, black
    BITMAPINFO target{};
    target.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP page = CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(page, nullptr);
    std::memset(bits, 0xFF, 24);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, page);
    const auto* dib = reinterpret_cast<const BITMAPINFO*>(info.data());
    EXPECT_NE(StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, pixels, dib, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_NE(StretchDIBits(dc, 2, 0, 4, 1, 0, 0, 2, 1, pixels, dib, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_NE(StretchDIBits(dc, 7, 0, -2, 1, 0, 0, 2, 1, pixels, dib, DIB_RGB_COLORS, SRCCOPY), 0);
    const COLORREF expected[8] = {c.color, 0, c.color, c.color, 0, 0, 0, c.color};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dc, x, 0), expected[x]) << "pixel " << x;
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(page);
  }
}

TEST(GdiBitfields, MasksWindowsRefusesMakeNoDib) {
  const struct {
    const char* name;
    int bpp;
    Masks masks;
  } kRefused[] = {
      {"a mask of two runs", 16, {0xF801, 0x07E0, 0x001E}},
      {"overlapping masks", 16, {0xF800, 0x0FE0, 0x001F}},
      {"a mask without bits", 16, {0, 0x07E0, 0x001F}},
      {"a mask beyond the 16-bit pixel", 16, {0x1F0000, 0x07E0, 0x001F}},
      {"masks of a 24-bit DIB", 24, {0xFF0000, 0x00FF00, 0x0000FF}},
      {"masks of an 8-bit DIB", 8, {0xE0, 0x1C, 0x03}},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    EXPECT_EQ(MakeDib(Info(2, 2, c.bpp, c.masks), &bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
}

}  // namespace
