// Engine devices, surfaces and palettes: the SURFOBJ fields drivers read, checked against
// the Windows bitmap layout (strides, row order, pvScan0 and lDelta).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddi_engine.h"
#include "windows.h"

namespace {

// Only the addresses of the two functions matter: the test compares them as PFN and calls neither.
BOOL WINAPI FakeStartPage(SURFOBJ*) { return TRUE; }
BOOL WINAPI FakeSendPage(SURFOBJ*) { return TRUE; }

// Two devices live side by side, one with hooks and one without, so a table shared between devices
// would show up as b answering for a hook of a.
TEST(DdiDevice, HookTableIsKeptPerDevice) {
  // The third entry has an index beyond INDEX_LAST. It must not make CreateDevice fail, and it
  // must not be found later either.
  DRVFN fns[] = {{INDEX_DrvStartPage, reinterpret_cast<PFN>(&FakeStartPage)},
                 {INDEX_DrvSendPage, reinterpret_cast<PFN>(&FakeSendPage)},
                 {INDEX_LAST + 5, reinterpret_cast<PFN>(&FakeSendPage)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5_01_SP1, 3, fns};
  HDEV a = ddi::CreateDevice(&ded);
  DRVENABLEDATA empty{DDI_DRIVER_VERSION_NT5_01_SP1, 0, nullptr};
  HDEV b = ddi::CreateDevice(&empty);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(ddi::GetHook(a, INDEX_DrvStartPage), reinterpret_cast<PFN>(&FakeStartPage));
  EXPECT_EQ(ddi::GetHook(a, INDEX_DrvSendPage), reinterpret_cast<PFN>(&FakeSendPage));
  EXPECT_EQ(ddi::GetHook(a, INDEX_DrvBitBlt), nullptr);
  // The driver's table did name this index, yet the lookup answers null because the index is out
  // of range.
  EXPECT_EQ(ddi::GetHook(a, INDEX_LAST + 5), nullptr);
  EXPECT_EQ(ddi::GetHook(b, INDEX_DrvStartPage), nullptr);
  ddi::DeleteDevice(a);
  // The handle is used after its deletion on purpose: GetHook has to notice that it no longer
  // names a device and answer null.
  EXPECT_EQ(ddi::GetHook(a, INDEX_DrvStartPage), nullptr);
  ddi::DeleteDevice(b);
  // Null enable data gives no device, while a table of zero entries, as for b, does give one.
  EXPECT_EQ(ddi::CreateDevice(nullptr), nullptr);
}

// Follows a device surface from creation through association with a device to deletion. The order
// matters: dhpdev is null until EngAssociateSurface has run.
TEST(DdiSurface, DeviceSurfaceTakesThePdevWhenAssociated) {
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5_01_SP1, 0, nullptr};
  HDEV hdev = ddi::CreateDevice(&ded);
  int pdev = 0;  // stands for the driver's PDEV
  // The same address is given as the surface's DHSURF and expected later as the device's DHPDEV.
  // The device was made without a PDEV, so association has to take it from the surface.
  DHSURF dhsurf = reinterpret_cast<DHSURF>(&pdev);
  HSURF hsurf = EngCreateDeviceSurface(dhsurf, SIZEL{4960, 7016}, BMF_24BPP);
  ASSERT_NE(hsurf, nullptr);
  // This pointer is kept for the whole test, so the later changes of hdev and dhpdev must appear
  // in the same SURFOBJ and not in a new one.
  SURFOBJ* so = ddi::LockSurface(hsurf);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->hsurf, hsurf);
  EXPECT_EQ(so->dhsurf, dhsurf);
  EXPECT_EQ(so->dhpdev, nullptr);
  EXPECT_EQ(so->sizlBitmap.cx, 4960);
  EXPECT_EQ(so->sizlBitmap.cy, 7016);
  EXPECT_EQ(so->iBitmapFormat, BMF_24BPP);
  // The engine holds no pixels for a device surface, so both pointers stay null even though the
  // size and format are set.
  EXPECT_EQ(so->pvBits, nullptr);
  EXPECT_EQ(so->pvScan0, nullptr);

  EXPECT_FALSE(EngAssociateSurface(hsurf, reinterpret_cast<HDEV>(&pdev), 0x25FB));  // not a device
  ASSERT_TRUE(EngAssociateSurface(hsurf, hdev, 0x25FB));
  EXPECT_EQ(so->hdev, hdev);
  EXPECT_EQ(so->dhpdev, reinterpret_cast<DHPDEV>(&pdev));
  EXPECT_EQ(ddi::GetSurfaceHooks(hsurf), FLONG{0x25FB});

  // Bitmaps of the device carry its PDEV too.
  HSURF bitmap = ddi::CreateBitmapSurface(ddi::BitmapDesc{SIZEL{2, 2}}, hdev);
  // The bitmap is created after the association, because only then does hdev have a PDEV to hand
  // on.
  EXPECT_EQ(ddi::LockSurface(bitmap)->hdev, hdev);
  EXPECT_EQ(ddi::LockSurface(bitmap)->dhpdev, reinterpret_cast<DHPDEV>(&pdev));

  RECTL all{0, 0, 4960, 7016};
  EXPECT_TRUE(EngEraseSurface(so, &all, 0xFFFFFF));  // nothing to draw on a device surface
  EXPECT_TRUE(EngDeleteSurface(hsurf));
  // A second delete fails and a lock gives null: the handle is dead after the first delete, and
  // both calls have to recognise that.
  EXPECT_FALSE(EngDeleteSurface(hsurf));
  EXPECT_EQ(ddi::LockSurface(hsurf), nullptr);
  EXPECT_TRUE(EngDeleteSurface(bitmap));
  ddi::DeleteDevice(hdev);
}

// Refused are a zero width, a negative height, a compressed format, and an association without a
// surface.
TEST(DdiSurface, BadDeviceSurfacesAreRefused) {
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{0, 10}, BMF_24BPP), nullptr);
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{10, -1}, BMF_24BPP), nullptr);
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_JPEG), nullptr);
  EXPECT_FALSE(EngAssociateSurface(nullptr, nullptr, 0));
}

// Strides are those of DIBs: width x bits rounded up to 4 bytes.
TEST(DdiSurface, BitmapLayoutOfEachFormat) {
  // Worked strides: 33 pixels of 1 bit are 33 bits, which need two 4-byte units, so 8 bytes. 9
  // pixels of 4 bits are 36 bits, also 8 bytes. 5 pixels of 24 bits are 15 bytes, padded to 16. 3
  // pixels of 32 bits are 12 bytes and need no padding.
  struct Case {
    ULONG format;
    LONG width;
    LONG stride;
  } cases[] = {{BMF_1BPP, 1, 4},   {BMF_1BPP, 33, 8},  {BMF_4BPP, 9, 8},   {BMF_8BPP, 5, 8},
               {BMF_16BPP, 3, 8},  {BMF_24BPP, 1, 4},  {BMF_24BPP, 5, 16}, {BMF_32BPP, 3, 12}};
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width << " topDown " << topDown);
      ddi::BitmapDesc desc;
      // Three rows keep the first and last row apart from the middle one, so a scan pointer that
      // is one row off is noticed.
      desc.size = SIZEL{c.width, 3};
      desc.format = c.format;
      desc.topDown = topDown;
      HSURF h = ddi::CreateBitmapSurface(desc, nullptr);
      ASSERT_NE(h, nullptr);
      SURFOBJ* so = ddi::LockSurface(h);
      EXPECT_EQ(so->iType, STYPE_BITMAP);
      // The byte count includes the padding of each row: 24 bits at width 5 gives 3 x 16 = 48
      // bytes, not 45.
      EXPECT_EQ(so->cjBits, ULONG(3 * c.stride));
      BYTE* bits = static_cast<BYTE*>(so->pvBits);
      if (topDown) {
        EXPECT_EQ(so->pvScan0, so->pvBits);
        EXPECT_EQ(so->lDelta, c.stride);
        EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN);
      } else {
        // Bottom-up, the top row is the last one in memory. With a stride of 16, pvScan0 lies 32
        // bytes into the bits and lDelta is -16, so pvScan0 + y * lDelta reaches row y from the
        // top in either row order.
        EXPECT_EQ(so->pvScan0, bits + 2 * c.stride);
        EXPECT_EQ(so->lDelta, -c.stride);
        EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, 0);
      }
      EXPECT_TRUE(EngDeleteSurface(h));
    }
  }
}

TEST(DdiSurface, BitsAreCopiedInMemoryOrderAndUniqueValuesAreNew) {
  // A bottom-up 2 x 2 24-bit bitmap: memory starts with the bottom row.
  const BYTE bits[] = {1, 2, 3, 4, 5, 6, 0, 0,    // bottom row
                       7, 8, 9, 10, 11, 12, 0, 0};  // top row
  // Format, row order and stride are left unset, so the test relies on the defaults of BitmapDesc:
  // 24 bits, bottom-up, computed stride. Two pixels take 6 bytes, padded to 8, and two rows make
  // the 16 bytes of the array.
  ddi::BitmapDesc desc;
  desc.size = SIZEL{2, 2};
  desc.bits = bits;
  desc.dontCache = true;
  HSURF h = ddi::CreateBitmapSurface(desc, nullptr);
  SURFOBJ* so = ddi::LockSurface(h);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(std::memcmp(so->pvBits, bits, sizeof bits), 0);
  // The surface must hold its own copy, so that the caller's array may change or go away after
  // creation.
  EXPECT_NE(so->pvBits, static_cast<const void*>(bits));
  EXPECT_EQ(static_cast<BYTE*>(so->pvScan0)[0], 7);  // the top row
  EXPECT_EQ(so->fjBitmap & BMF_DONTCACHE, BMF_DONTCACHE);

  // Drivers use iUniq to recognise a surface they have cached. Two surfaces with equal content
  // still need different values, and TouchSurface must give a new value so that a cached copy is
  // not taken for the changed pixels.
  ULONG uniq = so->iUniq;
  EXPECT_NE(uniq, 0u);
  HSURF other = ddi::CreateBitmapSurface(desc, nullptr);
  EXPECT_NE(ddi::LockSurface(other)->iUniq, uniq);
  ddi::TouchSurface(h);
  EXPECT_NE(so->iUniq, uniq);
  EngDeleteSurface(h);
  EngDeleteSurface(other);
}

TEST(DdiSurface, ExplicitStrideAndBadBitmaps) {
  ddi::BitmapDesc desc;
  desc.size = SIZEL{3, 2};
  desc.format = BMF_8BPP;
  // Three 8-bit pixels would get a stride of 4. The larger value must be taken as given: two rows
  // make 24 bytes, and lDelta is -12 because the default order is bottom-up.
  desc.stride = 12;
  HSURF h = ddi::CreateBitmapSurface(desc, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ddi::LockSurface(h)->lDelta, -12);
  EXPECT_EQ(ddi::LockSurface(h)->cjBits, 24u);
  EngDeleteSurface(h);

  desc.stride = 2;  // shorter than a row
  EXPECT_EQ(ddi::CreateBitmapSurface(desc, nullptr), nullptr);
  // Row order is chosen through topDown, so a negative stride is not another way to ask for it and
  // is refused.
  desc.stride = -4;
  EXPECT_EQ(ddi::CreateBitmapSurface(desc, nullptr), nullptr);
  // The descriptor is reused, so the stride goes back to 0, meaning computed, before the next
  // case. Otherwise the refusal could still be due to the stride and not to the format.
  desc.stride = 0;
  desc.format = BMF_8RLE;
  EXPECT_EQ(ddi::CreateBitmapSurface(desc, nullptr), nullptr);
  desc.format = BMF_8BPP;
  desc.size = SIZEL{0, 2};
  EXPECT_EQ(ddi::CreateBitmapSurface(desc, nullptr), nullptr);
  // At 8 bits this would be 2^40 bytes, more than the 32-bit cjBits can express.
  desc.size = SIZEL{1 << 20, 1 << 20};  // far beyond any page
  EXPECT_EQ(ddi::CreateBitmapSurface(desc, nullptr), nullptr);
}

TEST(DdiSurface, JpegSurfaceHoldsTheFile) {
  const BYTE file[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
  // These bytes only begin and end like a JPEG file and have no frame header, so the 640 x 480 of
  // the surface can come only from the descriptor.
  ddi::BitmapDesc desc;
  desc.size = SIZEL{640, 480};
  desc.format = BMF_JPEG;
  desc.bits = file;
  desc.byteCount = sizeof file;
  HSURF h = ddi::CreateBitmapSurface(desc, nullptr);
  ASSERT_NE(h, nullptr);
  SURFOBJ* so = ddi::LockSurface(h);
  EXPECT_EQ(so->iBitmapFormat, BMF_JPEG);
  // For a JPEG surface cjBits is the length of the file and not stride times height.
  EXPECT_EQ(so->cjBits, sizeof file);
  EXPECT_EQ(std::memcmp(so->pvBits, file, sizeof file), 0);
  EXPECT_EQ(so->sizlBitmap.cx, 640);
  RECTL r{0, 0, 1, 1};
  EXPECT_FALSE(EngEraseSurface(so, &r, 0));  // no scan lines to fill
  EngDeleteSurface(h);
  // The length of a compressed file cannot be computed from size and format, so a missing
  // byteCount is refused.
  desc.byteCount = 0;
  EXPECT_EQ(ddi::CreateBitmapSurface(desc, nullptr), nullptr);
}

// EngEraseSurface writes the colour as a raw value of the format, in the rows counted from
// the top whatever the memory order, and only inside the bitmap.
TEST(DdiSurface, EraseFillsTheRectangleWithTheRawColour) {
  // The fill covers pixels 1 and 2 of the top row. At 1 bit these are 0x40 + 0x20 = 0x60. At 4
  // bits they are the low half of byte 0 and the high half of byte 1, so 0x0A 0xA0. Wider values
  // are stored low byte first: 0x7C1F as 1F 7C, 0x112233 as 33 22 11. Bottom-up bitmaps have the
  // top row in the second half of the memory.
  struct Case {
    ULONG format;
    bool topDown;
    ULONG color;
    std::vector<BYTE> expected;  // the whole 4 x 2 bitmap in memory order
  } cases[] = {
      // Only the top row's middle two pixels are filled.
      {BMF_1BPP, false, 1, {0x00, 0, 0, 0, 0x60, 0, 0, 0}},
      {BMF_1BPP, true, 1, {0x60, 0, 0, 0, 0x00, 0, 0, 0}},
      {BMF_4BPP, true, 0xA, {0x0A, 0xA0, 0, 0, 0, 0, 0, 0}},
      {BMF_8BPP, false, 0x42, {0, 0, 0, 0, 0, 0x42, 0x42, 0}},
      {BMF_16BPP, true, 0x7C1F, {0, 0, 0x1F, 0x7C, 0x1F, 0x7C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {BMF_24BPP, true, 0x112233, {0, 0, 0, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0, 0,
                                   0, 0, 0, 0,    0,    0,    0,    0,    0,    0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " topDown " << c.topDown);
    ddi::BitmapDesc desc;
    desc.size = SIZEL{4, 2};
    desc.format = c.format;
    desc.topDown = c.topDown;
    // No bits are given, and the expected arrays hold zeros outside the fill, so a new bitmap has
    // to start out zeroed.
    HSURF h = ddi::CreateBitmapSurface(desc, nullptr);
    SURFOBJ* so = ddi::LockSurface(h);
    // Right and bottom are exclusive. The top of -5 is clipped to 0, which leaves row 0 alone;
    // unclipped, a top-down bitmap would be written before its first byte.
    RECTL r{1, -5, 3, 1};  // reaches above the bitmap
    ASSERT_TRUE(EngEraseSurface(so, &r, c.color));
    const BYTE* bits = static_cast<const BYTE*>(so->pvBits);
    // Comparing the whole memory, padding included, also catches writes outside the rectangle.
    EXPECT_EQ(std::vector<BYTE>(bits, bits + so->cjBits), c.expected);
    EngDeleteSurface(h);
  }
}

// The same memory read back by the platform's GDI as a DIB section of the same format and
// row order: what the engine fills is where a DIB reader finds it.
TEST(DdiSurface, ErasedPixelsReadBackThroughGdi) {
  // The raw value is what is stored, the colour what GetPixel returns. Up to 8 bits raw is an
  // index into the table below, so 3 gives green. COLORREF has red in its low byte but a DIB pixel
  // has blue there, so raw 0x0000FF reads back as RGB(0, 0, 255).
  struct Case {
    ULONG format;
    WORD bpp;
    ULONG raw;
    COLORREF color;
  } cases[] = {{BMF_1BPP, 1, 1, RGB(255, 255, 255)}, {BMF_4BPP, 4, 2, RGB(0, 0, 255)},
               {BMF_8BPP, 8, 3, RGB(0, 255, 0)},      {BMF_16BPP, 16, 0x7C00, RGB(255, 0, 0)},
               {BMF_24BPP, 24, 0x0000FF, RGB(0, 0, 255)}, {BMF_32BPP, 32, 0xFF0000, RGB(255, 0, 0)}};
  // Thirteen pixels need row padding in each format but the 32-bit one, so a wrong stride shifts
  // the rows. The fill edges at 2 and 11 fall inside a byte at 1 bit.
  const LONG width = 13, height = 5;
  const RECTL fill{2, 1, 11, 3};
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << "format " << c.format << " topDown " << topDown);
      ddi::BitmapDesc desc;
      desc.size = SIZEL{width, height};
      desc.format = c.format;
      desc.topDown = topDown;
      HSURF h = ddi::CreateBitmapSurface(desc, nullptr);
      SURFOBJ* so = ddi::LockSurface(h);
      RECTL r = fill;
      ASSERT_TRUE(EngEraseSurface(so, &r, c.raw));

      // BITMAPINFO declares a single colour, so the header and its colour table are built in a
      // byte buffer with room for more.
      std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
      auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
      bih->biSize = sizeof(BITMAPINFOHEADER);
      bih->biWidth = width;
      // A negative height marks a DIB as top-down.
      bih->biHeight = topDown ? -height : height;
      bih->biPlanes = 1;
      bih->biBitCount = c.bpp;
      bih->biCompression = BI_RGB;
      // Palette: black, white, blue, green (RGBQUAD is blue, green, red).
      const RGBQUAD table[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}};
      if (c.bpp <= 8) {
        bih->biClrUsed = c.bpp == 1 ? 2 : 4;
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), table, bih->biClrUsed * sizeof(RGBQUAD));
      }
      void* dibBits = nullptr;
      HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &dibBits,
                                     nullptr, 0);
      ASSERT_NE(dib, nullptr);
      // A plain copy without any conversion of rows is the point: it works only if the engine's
      // stride and row order are those of the DIB section.
      std::memcpy(dibBits, so->pvBits, so->cjBits);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, dib);
      for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
          bool inside = x >= fill.left && x < fill.right && y >= fill.top && y < fill.bottom;
          EXPECT_EQ(GetPixel(dc, x, y), inside ? c.color : RGB(0, 0, 0)) << x << "," << y;
        }
      // The bitmap is taken out of the DC first, since GDI does not delete a bitmap that is still
      // selected.
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(dib);
      EngDeleteSurface(h);
    }
  }
}

// An RGB or bit-field palette needs no colour list, but an indexed one must have at least one
// entry. A mode that is none of the PAL_ values is refused, and so is a second delete.
TEST(DdiPalette, CreateAndDelete) {
  HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  ASSERT_NE(rgb, nullptr);
  ULONG colors[] = {0x000000, 0xFFFFFF};
  HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  HPALETTE fields = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
  EXPECT_NE(indexed, nullptr);
  EXPECT_NE(fields, nullptr);
  EXPECT_NE(indexed, rgb);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(EngCreatePalette(0x80, 0, nullptr, 0, 0, 0), nullptr);
  EXPECT_TRUE(EngDeletePalette(rgb));
  EXPECT_FALSE(EngDeletePalette(rgb));
  EXPECT_TRUE(EngDeletePalette(indexed));
  EXPECT_TRUE(EngDeletePalette(fields));
}

}  // namespace
