// The bitmap object: format, pixel storage on both render-filter answers, palettes and
// selection into a DC, checked through the platform GDI.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderObjectJobDouble.h"
#include "job/ObjBitmap.h"

namespace {

// Holds the double's usesDibSections answer for one scope. The destructor puts back true rather
// than the value it found, so two nested filters would not restore the outer one.
struct Filter {
  explicit Filter(bool dibSections) { renderjobdouble::usesDibSections = dibSections; }
  ~Filter() { renderjobdouble::usesDibSections = true; }
};

// Fills in the header alone: no pixels are made, and biSize, biCompression and biSizeImage keep
// what they held. The height goes in with its sign, so a caller can ask for a top-down image.
void Format(CObjBitmap& b, LONG width, LONG height, WORD bits, DWORD colorsUsed = 0) {
  BITMAPINFOHEADER* h = b.GetInfoHeader();
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = bits;
  h->biClrUsed = colorsUsed;
}

TEST(ObjBitmap, AFreshBitmapIsEmpty) {
  CObjBitmap b;
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetStride(), 0u);
  EXPECT_EQ(b.GetBits(), nullptr);
  EXPECT_EQ(b.GetColorUsage(), 0u);
  // Room for 256 entries of 4 bytes, whatever the bit depth.
  EXPECT_EQ(b.GetColorTableSize(), 1024u);
  EXPECT_EQ(b.GetInfoHeader()->biSize, 40u);
  // The table must follow the 40-byte header without a gap, because GDI reads the two together as
  // one BITMAPINFO.
  EXPECT_EQ(reinterpret_cast<BYTE*>(b.GetColorTable()), reinterpret_cast<BYTE*>(b.GetInfoHeader()) + 40);
  EXPECT_EQ(b.GetReserved(), 0);
  EXPECT_FALSE(b.IsPageSurface());
  EXPECT_EQ(b.CreateDib(nullptr), nullptr) << "no width or height";
}

// A stride is (width x bits + 31) / 32 x 4 in whole numbers. 33 one-bit pixels give 64 / 32 x 4 =
// 8 bytes, and 5 pixels of 24 bits give 151 / 32 x 4 = 16.
TEST(ObjBitmap, StridesAreRowsOfWholeDwords) {
  struct {
    LONG width;
    WORD bits;
    uint32_t stride;
  } cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {100, 1, 16}, {7, 4, 4}, {9, 4, 8},
               {5, 8, 8}, {3, 24, 12}, {4, 24, 12}, {5, 24, 16}, {3, 32, 12}, {4960, 1, 620}};
  for (const auto& c : cases) {
    CObjBitmap b;
    Format(b, c.width, -3, c.bits);
    EXPECT_EQ(b.GetStride(), c.stride) << c.width << " x " << c.bits;
    // Zeros keep the format, so this call just works out the image size. The negative height must
    // count as 3 rows, or the unsigned size would wrap.
    b.Reset(0, 0, 0, 0);
    EXPECT_EQ(b.GetInfoHeader()->biSizeImage, c.stride * 3) << "absolute height";
  }
}

TEST(ObjBitmap, GlobalMemoryPixelsStartWhiteAndHaveNoHandle) {
  Filter filter(false);
  CObjBitmap b;
  Format(b, 100, 10, 1);
  // The answer 1 means success without a GDI bitmap. It must not be passed to GDI as a handle.
  EXPECT_EQ(b.CreateDib(nullptr), reinterpret_cast<HBITMAP>(1));
  EXPECT_TRUE(b.UsesGlobalMemory());
  ASSERT_NE(b.GetBits(), nullptr);
  EXPECT_EQ(b.GetInfoHeader()->biSizeImage, 160u);
  // The pixel pointer itself is taken as the global memory handle, which holds for fixed memory
  // blocks. 100 one-bit pixels take 16 bytes a row, times 10 rows.
  EXPECT_EQ(GlobalSize(b.GetBits()), 160u);
  EXPECT_EQ(std::vector<BYTE>(b.GetBits(), b.GetBits() + 160), std::vector<BYTE>(160, 0xFF));
  b.GetBits()[5] = 0x12;
  // In this mode there is no handle to give, and asking must not build a new image over the old
  // one. The changed byte would return to 0xFF if it did.
  EXPECT_EQ(b.GetHandle(), nullptr);
  EXPECT_EQ(b.GetBits()[5], 0x12) << "asking for a handle keeps the pixels";
  EXPECT_EQ(b.SelectIntoDC(nullptr), nullptr);
}

TEST(ObjBitmap, GlobalMemoryWithoutPixelsAnswersFailure) {
  Filter filter(false);
  // In each case one factor of the size is zero, so the image would have 0 bytes. That has to be
  // reported as failure and not as an empty block.
  const struct {
    LONG width, height;
    WORD bits;
  } cases[] = {{0, 10, 1}, {100, 0, 1}, {0, 0, 24}, {100, 10, 0}};
  for (const auto& c : cases) {
    CObjBitmap b;
    Format(b, c.width, c.height, c.bits);
    EXPECT_EQ(b.CreateDib(nullptr), nullptr) << c.width << " x " << c.height << " x " << c.bits;
    EXPECT_EQ(b.GetBits(), nullptr);
    EXPECT_FALSE(b.UsesGlobalMemory());
    EXPECT_EQ(b.GetInfoHeader()->biSizeImage, 0u);
    const BYTE one = 0;
    // A write makes missing pixels itself, so it must fail here too, even for one byte at offset
    // 0.
    EXPECT_FALSE(b.WriteBits(&one, 1, 0));
  }
}

TEST(ObjBitmap, DibSectionPixelsAreWhatTheDcShows) {
  CObjBitmap b;
  Format(b, 2, 2, 24);
  HBITMAP handle = b.CreateDib(nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(b.GetHandle(), handle);
  // Two pixels of 24 bits are 6 bytes, padded to 8 a row. This is why each row of the data below
  // ends in two zero bytes.
  EXPECT_EQ(b.GetInfoHeader()->biSizeImage, 16u);
  // Bottom-up rows of blue, green, red bytes: the bottom row first.
  const BYTE rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  ASSERT_TRUE(b.WriteBits(rows, sizeof rows, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_BITMAP);
  EXPECT_EQ(b.SelectIntoDC(dc), handle);
  // GetPixel counts y from the top, so the first row in memory is read at y = 1.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  // Null undoes the selection and answers the bitmap's own handle, not the one put back into the
  // DC.
  EXPECT_EQ(b.SelectIntoDC(nullptr), handle);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), before);
  DeleteDC(dc);
}

TEST(ObjBitmap, WritesMustFitTheImage) {
  CObjBitmap b;
  Format(b, 8, 2, 8);
  std::vector<BYTE> data(9, 0xAB);
  EXPECT_TRUE(b.WriteBits(data.data(), 8, 0)) << "the first write makes the pixels";
  ASSERT_NE(b.GetBits(), nullptr);
  EXPECT_EQ(b.GetInfoHeader()->biSizeImage, 16u);
  // The image is 8 x 2 = 16 bytes, and 8 + 9 = 17. The write is refused whole and not cut to fit,
  // so byte 8 is still zero afterwards.
  EXPECT_FALSE(b.WriteBits(data.data(), 9, 8)) << "one byte too many";
  EXPECT_EQ(b.GetBits()[8], 0) << "nothing copied";
  EXPECT_TRUE(b.WriteBits(data.data(), 8, 8));
  EXPECT_EQ(b.GetBits()[15], 0xAB);
  // In 32 bits 0xFFFFFFFF + 2 is 1, which would pass a plain check of the sum against 16.
  EXPECT_FALSE(b.WriteBits(data.data(), 0xFFFFFFFFu, 2)) << "a length that wraps with the offset";
  EXPECT_FALSE(b.WriteBits(nullptr, 1, 0));
}

TEST(ObjBitmap, HeapPixelsMoveIntoTheDibSectionMadeForAHandle) {
  CObjBitmap b;
  Format(b, 4, 1, 8);
  // Works out biSizeImage, here 4 bytes, the limit that the offset of 1 below exceeds with 1 + 4 =
  // 5.
  b.Reset(0, 0, 0, 0);
  const BYTE row[4] = {1, 2, 3, 4};
  EXPECT_FALSE(b.AllocBits(row, 4, 1)) << "past the end";
  ASSERT_TRUE(b.AllocBits(row, 4, 0));
  // The handle is made on demand, and the pixel pointer may change with it. Code must fetch
  // GetBits again after asking for a handle.
  EXPECT_NE(b.GetHandle(), nullptr);
  ASSERT_NE(b.GetBits(), nullptr);
  EXPECT_EQ(std::memcmp(b.GetBits(), row, 4), 0);
}

TEST(ObjBitmap, ResetWithZerosMakesTheSmallestBitmap) {
  CObjBitmap b;
  // A zero argument keeps the present value, and a value that is itself zero becomes 1. One pixel
  // of one bit still takes a 4-byte row.
  EXPECT_TRUE(b.Reset(0, 0, 0, 0));
  // The header lives in the object, so this pointer stays good through the later CreateDib and
  // Reset.
  const BITMAPINFOHEADER* h = b.GetInfoHeader();
  EXPECT_EQ(h->biWidth, 1);
  EXPECT_EQ(h->biHeight, 1);
  EXPECT_EQ(h->biPlanes, 1);
  EXPECT_EQ(h->biBitCount, 1);
  EXPECT_EQ(h->biSizeImage, 4u);

  Format(b, 16, 4, 8);
  ASSERT_NE(b.CreateDib(nullptr), nullptr);
  ASSERT_NE(b.GetPalette(), nullptr);
  // The new height applies and the rest stays: 16 bytes a row times 8 rows is 128. The old pixels
  // go, because they no longer match the header.
  EXPECT_TRUE(b.Reset(0, 8, 0, 0));
  EXPECT_EQ(b.GetBits(), nullptr);
  EXPECT_EQ(h->biWidth, 16);
  EXPECT_EQ(h->biHeight, 8);
  EXPECT_EQ(h->biSizeImage, 128u);
}

TEST(ObjBitmap, PalettesFollowTheColourTable) {
  CObjBitmap mono;
  Format(mono, 8, 8, 1);
  // RGBQUAD lists blue, green, red, so this entry has red 10 and blue 30. The palette entry must
  // come out in the other order.
  mono.GetColorTable()[1] = RGBQUAD{30, 20, 10, 0};
  HPALETTE palette = mono.GetPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(mono.GetPalette(), palette) << "made once";
  PALETTEENTRY entries[2]{};
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 2u);
  ASSERT_EQ(GetPaletteEntries(palette, 0, 2, entries), 2u);
  EXPECT_EQ(entries[1].peRed, 10);
  EXPECT_EQ(entries[1].peGreen, 20);
  EXPECT_EQ(entries[1].peBlue, 30);

  CObjBitmap eight;
  Format(eight, 8, 8, 8, 5000);
  ASSERT_NE(eight.GetPalette(), nullptr);
  // The header claims 5000 colours, but the table holds 256, and reading on would leave it.
  EXPECT_EQ(GetPaletteEntries(eight.GetPalette(), 0, 0, nullptr), 256u) << "never past the table";

  HDC dc = CreateCompatibleDC(nullptr);
  CObjBitmap rgb24, rgb32;
  Format(rgb24, 8, 8, 24);
  Format(rgb32, 8, 8, 32);
  EXPECT_EQ(rgb24.GetPalette(), nullptr);
  EXPECT_FALSE(rgb24.SelectPalette(dc));
  // True does not prove that a palette was selected: the undo with nothing selected, below,
  // answers true as well.
  EXPECT_TRUE(rgb32.SelectPalette(dc));
  EXPECT_TRUE(mono.SelectPalette(nullptr)) << "nothing selected yet";

  HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  EXPECT_TRUE(mono.SelectPalette(dc));
  // GDI's SelectPalette answers the palette it replaces. Selecting the same one again therefore
  // reads what the DC holds without changing it.
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), palette) << "the bitmap's palette is in the DC";
  EXPECT_TRUE(mono.SelectPalette(nullptr)) << "undoes the selection";
  EXPECT_EQ(SelectPalette(dc, stock, FALSE), stock);
  DeleteDC(dc);
}

TEST(ObjBitmap, SelectionIntoADcIsUndoneWithNull) {
  CObjBitmap b;
  Format(b, 8, 8, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ bitmapBefore = GetCurrentObject(dc, OBJ_BITMAP);
  HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // Four bits a pixel have a palette, so one call puts both bitmap and palette into the DC, and
  // the null call must take both out.
  HBITMAP handle = b.SelectIntoDC(dc);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), handle);
  EXPECT_EQ(SelectPalette(dc, b.GetPalette(), FALSE), b.GetPalette());
  EXPECT_EQ(b.SelectIntoDC(nullptr), handle);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmapBefore);
  EXPECT_EQ(SelectPalette(dc, stock, FALSE), stock);
  DeleteDC(dc);
}

TEST(ObjBitmap, ABitmapDroppedWhileSelectedGivesTheDcBackItsOwn) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_BITMAP);
  HBITMAP handle = nullptr;
  {
    CObjBitmap b;
    Format(b, 8, 8, 1);
    handle = b.SelectIntoDC(dc);
    ASSERT_NE(handle, nullptr);
    // Reset drops the GDI bitmap while the DC still holds it. The DC's own bitmap has to go back
    // in first, since GDI objects must not be deleted while selected.
    b.Reset(16, 0, 0, 0);
    EXPECT_EQ(GetObjectType(handle), 0u) << "deleted, not leaked";
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), before);
    // The object can be used again after Reset: this builds a new bitmap, 16 wide, and the end of
    // the scope must release it in the same way.
    handle = b.SelectIntoDC(dc);
    ASSERT_NE(handle, nullptr);
  }
  EXPECT_EQ(GetObjectType(handle), 0u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), before);
  DeleteDC(dc);
}

TEST(ObjBitmap, CopyTakesTheFormatNotThePixels) {
  // A made-up address that is just stored and compared. Reading through it would crash the test.
  auto* job = reinterpret_cast<CApiPrintJob*>(0x1000);
  CObjBitmap source;
  source.SetOwner(job, 7);
  source.SetPageSurface(true);
  Format(source, 10, 4, 8, 3);
  source.SetColorUsage(DIB_PAL_COLORS);
  source.GetColorTable()[2] = RGBQUAD{1, 2, 3, 0};
  source.SetColorUsage(DIB_RGB_COLORS);
  ASSERT_TRUE(source.WriteBits("abc", 3, 0));

  CObjBitmap copy;
  Format(copy, 2, 2, 24);
  // Gives the copy pixels of its own, so that the null GetBits below shows they were dropped and
  // not that there were none.
  ASSERT_NE(copy.CreateDib(nullptr), nullptr);
  EXPECT_EQ(copy.CopyFrom(&source), &copy);
  EXPECT_EQ(std::memcmp(copy.GetInfoHeader(), source.GetInfoHeader(), sizeof(BITMAPINFOHEADER)), 0);
  EXPECT_EQ(std::memcmp(copy.GetColorTable(), source.GetColorTable(), 1024), 0);
  EXPECT_EQ(copy.GetBits(), nullptr);
  // The owner goes along with the format, but the id and the page surface mark belong to the
  // source and do not.
  EXPECT_EQ(copy.GetOwner(), job);
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_FALSE(copy.IsPageSurface());
  EXPECT_EQ(copy.CopyFrom(&copy), &copy);
  EXPECT_EQ(copy.GetInfoHeader()->biWidth, 10) << "a copy of itself changes nothing";
}

TEST(ObjBitmap, TrueColorFormat) {
  CObjBitmap b;
  // Sets a usage and a compression that do not fit plain 24-bit colour, so the test shows that
  // both are put right along with the depth.
  b.SetColorUsage(DIB_PAL_COLORS);
  b.GetInfoHeader()->biCompression = BI_BITFIELDS;
  EXPECT_TRUE(b.SetTrueColor24());
  EXPECT_EQ(b.GetInfoHeader()->biBitCount, 24);
  EXPECT_EQ(b.GetInfoHeader()->biPlanes, 1);
  EXPECT_EQ(b.GetInfoHeader()->biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(b.GetColorUsage(), static_cast<uint32_t>(DIB_RGB_COLORS));
}

}  // namespace
