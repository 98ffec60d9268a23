// GDI raster basics, checked pixel by pixel through the public API.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi_debug.h"
#include "platform/png.h"
#include "windows.h"
#include "zotest.h"

// Drives the raster side of GDI through its public calls: DC state, brushes, blits between
// formats, bitmap memory and PNG input and output. A typical test builds a small bitmap, selects
// it into a memory DC, draws, and compares pixels read with GetPixel to values worked out by hand
// or by a formula. Where the memory layout matters, the bytes behind a DIB section are written or
// read directly as well. The last test starts a Python script to decode a saved PNG, and the
// environment declared here is handed to that process.
extern char** environ;

namespace {

// The mask tests use this as the colour that counts as transparent.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A memory DC with a bitmap selected; puts the DC's own bitmap back and deletes the DC.
struct MemDc {
  explicit MemDc(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)), previous(SelectObject(dc, bitmap)) {}
  ~MemDc() {
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  // Lets a MemDc stand wherever a call takes an HDC.
  operator HDC() const { return dc; }
  // Must stay declared before previous: members are initialised in this order, and previous comes
  // from a SelectObject call on this dc.
  HDC dc;
  HGDIOBJ previous;
};

// Makes a DIB section and hands back the address of its pixels. A positive height stores the
// bottom row first, a negative one the top row. The header is followed by room for 256 colours, so
// a table must not be longer than that; an empty table leaves the colour count at 0.
HBITMAP MakeDib(int width, int height, int bpp, void** bits, const std::vector<RGBQUAD>& table = {}) {
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bpp);
  h->biCompression = BI_RGB;
  h->biClrUsed = static_cast<DWORD>(table.size());
  if (!table.empty()) std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), table.data(), table.size() * sizeof(RGBQUAD));
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, bits, nullptr, 0);
}

// For tests that reach the pixels only through a DC.
HBITMAP MakeDib(int width, int height, int bpp) {
  void* bits = nullptr;
  return MakeDib(width, height, bpp, &bits);
}

// Lists the pixels row by row from the top, so that (x, y) is at index y * width + x.
std::vector<COLORREF> Pixels(HDC dc, int width, int height) {
  std::vector<COLORREF> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
  return out;
}

// Asks for a BITMAP only, which also works for a DIB section. A wrong size is reported without
// ending the test.
BITMAP Describe(HBITMAP bitmap) {
  BITMAP bm{};
  EXPECT_EQ(static_cast<int>(sizeof(BITMAP)), GetObject(bitmap, sizeof(bm), &bm));
  return bm;
}

TEST(GdiDc, FreshMemoryDcHasMonochromeDefaultBitmapAndDefaults) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  ASSERT_NE(nullptr, a);
  HGDIOBJ defaultBitmap = GetCurrentObject(a, OBJ_BITMAP);
  ASSERT_NE(nullptr, defaultBitmap);
  EXPECT_EQ(defaultBitmap, GetCurrentObject(b, OBJ_BITMAP));  // one default bitmap for all DCs
  BITMAP bm = Describe(static_cast<HBITMAP>(defaultBitmap));
  EXPECT_EQ(1, bm.bmWidth);
  EXPECT_EQ(1, bm.bmHeight);
  EXPECT_EQ(1, bm.bmBitsPixel);
  EXPECT_EQ(1, bm.bmPlanes);
  EXPECT_EQ(1, GetDeviceCaps(a, BITSPIXEL));
  EXPECT_EQ(kWhite, GetBkColor(a));
  EXPECT_EQ(kBlack, GetTextColor(a));
  EXPECT_EQ(OPAQUE, GetBkMode(a));
  EXPECT_EQ(MM_TEXT, GetMapMode(a));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(a, OBJ_BRUSH));
  EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(a, OBJ_PEN));
  EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(a));

  // Compatible with a fresh memory DC means monochrome; with the screen, 32 bits.
  HBITMAP mono = CreateCompatibleBitmap(a, 10, 3);
  bm = Describe(mono);
  EXPECT_EQ(1, bm.bmBitsPixel);
  EXPECT_EQ(2, bm.bmWidthBytes);  // rows of device-dependent bitmaps are WORD-aligned
  EXPECT_EQ(nullptr, bm.bmBits);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 10, 3);
  bm = Describe(colour);
  EXPECT_EQ(32, bm.bmBitsPixel);
  // Ten pixels of 4 bytes.
  EXPECT_EQ(40, bm.bmWidthBytes);

  // SelectObject answers the object it displaced.
  EXPECT_EQ(defaultBitmap, SelectObject(a, colour));
  // A memory DC takes its depth and size from the bitmap selected in it, so these answers change
  // with the selection.
  EXPECT_EQ(32, GetDeviceCaps(a, BITSPIXEL));
  EXPECT_EQ(10, GetDeviceCaps(a, HORZRES));
  // Puts the default bitmap back, so that the colour bitmap is free to be deleted below.
  EXPECT_EQ(colour, SelectObject(a, defaultBitmap));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), SelectObject(a, red));
  EXPECT_EQ(red, SelectObject(a, GetStockObject(BLACK_BRUSH)));

  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(mono));
  EXPECT_TRUE(DeleteObject(colour));
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_EQ(1, ReleaseDC(nullptr, screen));
  // A deleted DC's handle no longer has a type.
  EXPECT_EQ(0, GetObjectType(a));
}

TEST(GdiDc, ScreenDcDescribesTheScreen) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(1024, GetDeviceCaps(screen, HORZRES));
  EXPECT_EQ(768, GetDeviceCaps(screen, VERTRES));
  EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_EQ(1, GetDeviceCaps(screen, PLANES));
  EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSX));
  EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSY));
  // With more than 8 bits per pixel there is no colour table to count, and the answer is -1.
  EXPECT_EQ(-1, GetDeviceCaps(screen, NUMCOLORS));
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_BITBLT);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  EXPECT_EQ(nullptr, SelectObject(screen, bitmap));  // bitmaps go into memory DCs only
  HDC memory = CreateCompatibleDC(screen);
  // The refusal leaves the DC alive, as the successful DeleteDC after it shows.
  EXPECT_EQ(0, ReleaseDC(nullptr, memory));  // not made by GetDC
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(1, ReleaseDC(nullptr, screen));

  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, display);
  EXPECT_EQ(static_cast<DWORD>(OBJ_DC), GetObjectType(display));
  EXPECT_EQ(0, ReleaseDC(nullptr, display));  // not made by GetDC
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_EQ(nullptr, CreateDCW(u"WINSPOOL", u"Some printer", nullptr, nullptr));
  DeleteObject(bitmap);
}

TEST(GdiDc, BitmapBelongsToOneMemoryDcAtATime) {
  HBITMAP bitmap = MakeDib(4, 4, 24);
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HGDIOBJ defaultBitmap = SelectObject(a, bitmap);
  ASSERT_NE(nullptr, defaultBitmap);
  EXPECT_EQ(bitmap, SelectObject(a, bitmap));  // again into the same DC is fine
  EXPECT_EQ(nullptr, SelectObject(b, bitmap));
  // The refused deletion must leave the bitmap usable, which its type and the later selection into
  // b confirm.
  EXPECT_FALSE(DeleteObject(bitmap));  // selected: not deleted
  EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(bitmap));
  EXPECT_TRUE(DeleteDC(a));  // deleting the DC frees the bitmap for another DC
  EXPECT_EQ(defaultBitmap, SelectObject(b, bitmap));
  // Selecting the default bitmap again frees this one, and the same DeleteObject call that failed
  // above now succeeds.
  EXPECT_EQ(bitmap, SelectObject(b, defaultBitmap));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(0, GetObjectType(bitmap));
  EXPECT_EQ(nullptr, SelectObject(b, bitmap));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(GetStockObject(BLACK_BRUSH)));
  DeleteDC(b);
}

TEST(GdiDc, BrushDeletedWhileSelectedPaintsUntilReplaced) {
  HBITMAP bitmap = MakeDib(2, 1, 24);
  MemDc dc(bitmap);
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  SelectObject(dc, green);
  // Unlike a selected bitmap, a selected brush can be deleted: the call succeeds and the DC goes
  // on painting with it.
  EXPECT_TRUE(DeleteObject(green));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 1, PATCOPY));
  EXPECT_EQ(RGB(0, 200, 0), GetPixel(dc, 1, 0));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Black first, so that the next fill can be told from both the earlier green and a null brush
  // that paints.
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 1, BLACKNESS));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 1, PATCOPY));  // the null brush paints nothing
  EXPECT_EQ(kBlack, GetPixel(dc, 0, 0));
  DeleteObject(bitmap);
}

TEST(GdiBrush, IndirectHatchAndPatternBrushesAreDescribed) {
  LOGBRUSH hatch{BS_HATCHED, RGB(1, 2, 3), HS_DIAGCROSS};
  HBRUSH h = CreateBrushIndirect(&hatch);
  ASSERT_NE(h, nullptr);
  LOGBRUSH out{};
  ASSERT_EQ(GetObject(h, sizeof out, &out), static_cast<int>(sizeof out));
  EXPECT_EQ(out.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(out.lbColor, RGB(1, 2, 3));
  EXPECT_EQ(out.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
  EXPECT_TRUE(UnrealizeObject(h));
  DeleteObject(h);

  // A 1-bit 8 x 8 packed DIB: header, two colours, eight rows of 4 bytes.
  std::vector<BYTE> dib(40 + 8 + 32);
  BITMAPINFOHEADER header{40, 8, 8, 1, 1, BI_RGB, 32, 0, 0, 2, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  dib.back() = 0x5A;
  // For this style lbColor carries the colour table usage and lbHatch the address of the packed
  // DIB.
  LOGBRUSH pattern{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(dib.data())};
  HBRUSH p = CreateBrushIndirect(&pattern);
  ASSERT_NE(p, nullptr);
  dib.back() = 0;  // the brush holds its own copy
  ASSERT_EQ(GetObject(p, sizeof out, &out), static_cast<int>(sizeof out));
  EXPECT_EQ(out.lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
  // The answer points at a DIB whose last byte is still 0x5A although the caller's was cleared. It
  // is read before the brush is deleted.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(out.lbHatch)[dib.size() - 1], 0x5A);
  DeleteObject(p);
}

// A hatch paints its lines in the brush's colour and the background colour between them
// (left untouched in TRANSPARENT mode), aligned to the device origin; ROP 0xE2 takes the
// pattern where the source is white.
TEST(GdiBrush, HatchBrushesPaintLinesOnTheBackground) {
  void* bits = nullptr;
  HBITMAP bitmap = MakeDib(16, 16, 24, &bits);
  ASSERT_NE(bitmap, nullptr);
  MemDc dc(bitmap);
  const RECT all{0, 0, 16, 16};
  // The point "on" lies on a line of the hatch and "off" beside one. The pattern repeats every 8
  // pixels from the device origin, so column 12 is on the vertical line as 8 + 4; counted from the
  // filled rectangle at (1, 1) the line would be at 13.
  struct Case {
    int style;
    POINT on, off;
  } cases[] = {{HS_HORIZONTAL, {3, 4}, {3, 5}},   {HS_VERTICAL, {12, 9}, {11, 9}},  {HS_FDIAGONAL, {9, 9}, {9, 10}},
               {HS_BDIAGONAL, {2, 5}, {2, 6}},    {HS_CROSS, {4, 13}, {5, 13}},     {HS_DIAGCROSS, {10, 13}, {10, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HBRUSH white = CreateSolidBrush(kWhite);
    // Every style starts on white again, so that lines of the one before cannot satisfy the
    // checks.
    FillRect(dc, &all, white);
    DeleteObject(white);
    LOGBRUSH log{BS_HATCHED, RGB(0, 0, 160), static_cast<ULONG_PTR>(c.style)};
    HBRUSH hatch = CreateBrushIndirect(&log);
    SetBkColor(dc, RGB(230, 255, 230));
    SetBkMode(dc, OPAQUE);
    const RECT part{1, 1, 15, 15};
    FillRect(dc, &part, hatch);
    EXPECT_EQ(GetPixel(dc, c.on.x, c.on.y), RGB(0, 0, 160));
    EXPECT_EQ(GetPixel(dc, c.off.x, c.off.y), RGB(230, 255, 230));
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite) << "outside the rectangle";
    SetBkMode(dc, TRANSPARENT);
    // If transparent mode painted the gaps, they would now turn magenta instead of keeping the
    // colour of the first fill.
    SetBkColor(dc, kMagenta);
    FillRect(dc, &part, hatch);
    EXPECT_EQ(GetPixel(dc, c.off.x, c.off.y), RGB(230, 255, 230)) << "transparent mode leaves the background";
    DeleteObject(hatch);
  }

  // 0xE2: where the source is white the pattern, where it is black the destination.
  HBITMAP source = CreateBitmap(16, 16, 1, 1, nullptr);  // all black
  MemDc sdc(source);
  PatBlt(sdc, 0, 0, 8, 16, WHITENESS);                    // left half white
  HBRUSH magenta = CreateSolidBrush(kMagenta);
  FillRect(dc, &all, magenta);
  DeleteObject(magenta);
  LOGBRUSH log{BS_HATCHED, RGB(0, 0, 160), HS_CROSS};
  HBRUSH hatch = CreateBrushIndirect(&log);
  HGDIOBJ old = SelectObject(dc, hatch);
  SetBkMode(dc, OPAQUE);
  // The one-bit source takes its colours from this DC, so background and text colour decide what
  // the raster operation sees: all ones for its white half, all zeros for its black half.
  SetBkColor(dc, kWhite);  // white source bits become white, and so does the hatch's background
  SetTextColor(dc, kBlack);
  // In index 0xE2 the bits for source 1 follow the pattern and those for source 0 follow the
  // destination.
  ASSERT_TRUE(BitBlt(dc, 0, 0, 16, 16, sdc, 0, 0, 0x00E20746));
  EXPECT_EQ(GetPixel(dc, 4, 1), RGB(0, 0, 160)) << "line, white source";
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite) << "background, white source";
  // Column 12 is on a line of the hatch, so magenta here shows that the source kept the pattern
  // out.
  EXPECT_EQ(GetPixel(dc, 12, 1), kMagenta) << "black source keeps the destination";
  SelectObject(dc, old);
  DeleteObject(hatch);
  DeleteObject(bitmap);
}

TEST(GdiBrush, MalformedBrushesAreRefused) {
  // HS_DIAGCROSS is the last hatch style, so one more is out of range.
  LOGBRUSH badHatch{BS_HATCHED, 0, HS_DIAGCROSS + 1};
  EXPECT_EQ(CreateBrushIndirect(&badHatch), nullptr);
  EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
  BITMAPINFOHEADER header{40, 8, 8, 1, 3, BI_RGB, 0, 0, 0, 0, 0};  // 3 bits per pixel
  EXPECT_EQ(CreateDIBPatternBrushPt(&header, DIB_RGB_COLORS), nullptr);
  header.biBitCount = 1;
  header.biClrUsed = 3;  // more colours than the format has
  EXPECT_EQ(CreateDIBPatternBrushPt(&header, DIB_RGB_COLORS), nullptr);
  // A valid handle of another kind is refused as well.
  EXPECT_FALSE(UnrealizeObject(CreatePen(PS_SOLID, 1, 0)));
  EXPECT_FALSE(UnrealizeObject(nullptr));
}

TEST(GdiDc, SaveAndRestoreState) {
  HBITMAP bitmap = MakeDib(2, 2, 24);
  MemDc dc(bitmap);
  SetBkColor(dc, RGB(1, 2, 3));
  // SaveDC answers the depth of the saved states, so the first gives 1 and the second 2.
  EXPECT_EQ(1, SaveDC(dc));
  SetBkColor(dc, RGB(4, 5, 6));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetViewportOrgEx(dc, 1, 1, nullptr);
  EXPECT_EQ(2, SaveDC(dc));
  // Going back to level 1 skips the second state and drops both. The values are those from before
  // the first SaveDC, and the relative restore further down finds nothing left.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(RGB(1, 2, 3), GetBkColor(dc));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(dc, OBJ_BRUSH));
  EXPECT_EQ(bitmap, GetCurrentObject(dc, OBJ_BITMAP));
  POINT origin{};
  GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(0, origin.x);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing saved any more
  DeleteObject(bitmap);
}

// Colour -> monochrome: only pixels equal to the source DC's background colour become 1.
TEST(GdiBlit, ColourToMonochromeUsesSourceBackgroundColour) {
  HBITMAP picture = MakeDib(5, 1, 24);
  HBITMAP mask = CreateBitmap(5, 1, 1, 1, nullptr);
  MemDc src(picture), dst(mask);
  // The fourth colour differs from magenta by one step of blue and must come out black: the match
  // is exact, without tolerance.
  const COLORREF row[] = {kMagenta, kBlack, kWhite, RGB(255, 0, 254), kMagenta};
  for (int x = 0; x < 5; ++x) SetPixel(src, x, 0, row[x]);
  SetBkColor(dst, RGB(0, 0, 255));  // the destination's colours play no part
  SetTextColor(dst, RGB(0, 255, 0));

  SetBkColor(src, kMagenta);
  ASSERT_TRUE(BitBlt(dst, 0, 0, 5, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ((std::vector<COLORREF>{kWhite, kBlack, kBlack, kBlack, kWhite}), Pixels(dst, 5, 1));
  BYTE bits[2] = {};
  EXPECT_EQ(2, GetBitmapBits(mask, sizeof(bits), bits));
  // The row 1 0 0 0 1 is 10001000 in binary, 0x88.
  EXPECT_EQ(0x88, bits[0]);  // bit 7 is the first pixel

  SetBkColor(src, kWhite);
  ASSERT_TRUE(BitBlt(dst, 0, 0, 5, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ((std::vector<COLORREF>{kBlack, kBlack, kWhite, kBlack, kBlack}), Pixels(dst, 5, 1));
  // Same background as the copy before, so each pixel must be the opposite of that result.
  ASSERT_TRUE(BitBlt(dst, 0, 0, 5, 1, src, 0, 0, NOTSRCCOPY));
  EXPECT_EQ((std::vector<COLORREF>{kWhite, kWhite, kBlack, kWhite, kWhite}), Pixels(dst, 5, 1));
  DeleteObject(picture);
  DeleteObject(mask);
}

// Monochrome -> colour: 0 bits take the destination's text colour, 1 bits its background.
TEST(GdiBlit, MonochromeToColourUsesDestinationColours) {
  const BYTE monoBits[2] = {0xA0, 0x00};  // 1 0 1 0
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, monoBits);
  HBITMAP colour = MakeDib(4, 1, 32);
  MemDc src(mono), dst(colour);
  SetTextColor(src, RGB(9, 9, 9));  // the source's colours play no part
  SetBkColor(src, RGB(8, 8, 8));
  SetTextColor(dst, RGB(255, 0, 0));
  SetBkColor(dst, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 1, src, 0, 0, SRCCOPY));
  // The bits 1 0 1 0 become blue, red, blue, red: background for 1, text colour for 0.
  EXPECT_EQ((std::vector<COLORREF>{RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)}), Pixels(dst, 4, 1));
  // Monochrome to monochrome copies bits without colours.
  HBITMAP mono2 = CreateBitmap(4, 1, 1, 1, nullptr);
  MemDc dst2(mono2);
  // Text and background are swapped from their usual values; if the copy used them, the result
  // would come out inverted.
  SetTextColor(dst2, kWhite);
  SetBkColor(dst2, kBlack);
  ASSERT_TRUE(BitBlt(dst2, 0, 0, 4, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ((std::vector<COLORREF>{kWhite, kBlack, kWhite, kBlack}), Pixels(dst2, 4, 1));
  DeleteObject(mono);
  DeleteObject(mono2);
  DeleteObject(colour);
}

TEST(GdiBlit, ColourFormatsConvertThroughRgb) {
  void* bits16 = nullptr;
  HBITMAP b16 = MakeDib(2, 1, 16, &bits16);
  // Pixels of 16 bits hold five bits each of red, green and blue, with red on top.
  static_cast<WORD*>(bits16)[0] = 0x7C00;                       // red 31
  static_cast<WORD*>(bits16)[1] = (15 << 10) | (16 << 5) | 15;  // a grey near 128
  HBITMAP b24 = MakeDib(2, 1, 24);
  // RGBQUAD starts with blue, so entry 2 is red.
  std::vector<RGBQUAD> grey = {{0, 0, 0, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
  void* bits8 = nullptr;
  HBITMAP b8 = MakeDib(2, 1, 8, &bits8, grey);
  MemDc d16(b16), d24(b24), d8(b8);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(d16, 0, 0));
  // 15 widens to 120 | 3 = 123 and 16 to 128 | 4 = 132.
  EXPECT_EQ(RGB(123, 132, 123), GetPixel(d16, 1, 0));  // 5 bits widen as (v << 3) | (v >> 2)
  ASSERT_TRUE(BitBlt(d24, 0, 0, 2, 1, d16, 0, 0, SRCCOPY));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(d24, 0, 0));
  EXPECT_EQ(RGB(123, 132, 123), GetPixel(d24, 1, 0));
  ASSERT_TRUE(BitBlt(d8, 0, 0, 2, 1, d24, 0, 0, SRCCOPY));  // nearest palette entries
  EXPECT_EQ(2, static_cast<BYTE*>(bits8)[0]);
  // (123, 132, 123) is at most 5 away from entry 1 in each component, far closer than black, red
  // or white.
  EXPECT_EQ(1, static_cast<BYTE*>(bits8)[1]);
  EXPECT_EQ(RGB(128, 128, 128), SetPixel(d8, 0, 0, RGB(120, 130, 140)));  // answers what it wrote
  EXPECT_EQ(RGB(128, 128, 128), GetPixel(d8, 0, 0));
  DeleteObject(b16);
  DeleteObject(b24);
  DeleteObject(b8);
}

// Every named raster operation against the ROP3 truth table, on one-bit operands: for
// pattern p, the pixel of index s * 2 + d gets bit (p * 4 + s * 2 + d) of the index byte.
TEST(GdiBlit, RasterOperationsFollowTheirTruthTable) {
  struct Case {
    const char* name;
    DWORD rop;
  };
  const Case cases[] = {{"SRCCOPY", SRCCOPY},       {"NOTSRCCOPY", NOTSRCCOPY},   {"SRCAND", SRCAND},
                        {"SRCPAINT", SRCPAINT},     {"SRCINVERT", SRCINVERT},     {"SRCERASE", SRCERASE},
                        {"MERGEPAINT", MERGEPAINT}, {"NOTSRCERASE", NOTSRCERASE}, {"DSTINVERT", DSTINVERT},
                        {"BLACKNESS", BLACKNESS},   {"WHITENESS", WHITENESS},     {"PATCOPY", PATCOPY},
                        {"PATPAINT", PATPAINT},     {"PATINVERT", PATINVERT},     {"MERGECOPY", MERGECOPY},
                        {"DPSxax", 0x00E20746},     {"PSDPSanaxx", 0x00D80745},   {"DPna", 0x000A0329}};
  // The two operand rows together run through all four combinations of s and d, so one blit tests
  // half the table and the two brushes cover the rest.
  const BYTE sourceBits[2] = {0x30, 0};  // s per pixel: 0 0 1 1
  const BYTE destBits[2] = {0x50, 0};    // d per pixel: 0 1 0 1
  HBITMAP source = CreateBitmap(4, 1, 1, 1, sourceBits);
  MemDc src(source);
  for (const Case& c : cases) {
    for (int p = 0; p < 2; ++p) {
      HBITMAP target = CreateBitmap(4, 1, 1, 1, destBits);
      MemDc dst(target);
      SelectObject(dst, GetStockObject(p ? WHITE_BRUSH : BLACK_BRUSH));
      ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 1, src, 0, 0, c.rop)) << c.name;
      // Bits 16 to 23 of a raster operation code are its truth table.
      BYTE index = static_cast<BYTE>(c.rop >> 16);
      for (int sd = 0; sd < 4; ++sd) {
        // SRCCOPY has index 0xCC, 11001100 in binary. Bits 2, 3, 6 and 7 are set, which are the
        // ones with s = 1, whatever p and d are.
        bool expected = (index >> (p * 4 + sd)) & 1;
        EXPECT_EQ(expected ? kWhite : kBlack, GetPixel(dst, sd, 0)) << c.name << " p=" << p << " s,d=" << sd;
      }
      SelectObject(dst, GetStockObject(WHITE_BRUSH));
      DeleteObject(target);
    }
  }
  DeleteObject(source);
}

TEST(GdiBlit, RasterOperationsWorkOnEveryColourBit) {
  HBITMAP source = MakeDib(1, 1, 24);
  HBITMAP target = MakeDib(1, 1, 32);
  MemDc src(source), dst(target);
  const COLORREF s = RGB(0x12, 0x34, 0x56), d = RGB(0xF0, 0x0F, 0xFF), p = RGB(0x81, 0x42, 0x24);
  SetPixel(src, 0, 0, s);
  HBRUSH brush = CreateSolidBrush(p);
  SelectObject(dst, brush);
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  // SRCAND gives 0x12 & 0xF0 = 0x10, 0x34 & 0x0F = 0x04 and 0x56 & 0xFF = 0x56. Where an operand
  // is inverted, the mask clears the top byte, which is not part of the colour GetPixel answers.
  const Case cases[] = {{SRCAND, s & d},
                        {SRCPAINT, s | d},
                        {SRCINVERT, s ^ d},
                        {SRCERASE, s & ~d & 0xFFFFFF},
                        {MERGECOPY, p & s},
                        {PATINVERT, p ^ d},
                        {NOTSRCERASE, ~(s | d) & 0xFFFFFF},
                        {PATPAINT, (p | ~s | d) & 0xFFFFFF}};
  for (const Case& c : cases) {
    // Each operation overwrites the pixel, so the destination operand is set again every time.
    SetPixel(dst, 0, 0, d);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop));
    EXPECT_EQ(c.expected, GetPixel(dst, 0, 0)) << std::hex << c.rop;
  }
  SelectObject(dst, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(source);
  DeleteObject(target);
  EXPECT_FALSE(BitBlt(dst, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));  // the source is needed
  // PatBlt has no source to give to an operation that reads one.
  EXPECT_FALSE(PatBlt(dst, 0, 0, 1, 1, SRCCOPY));
}

// The operations that read only the pattern (or nothing) give every pixel of the rectangle
// one value, on every byte-sized format, clipped to the surface, the pixels around it kept.
TEST(GdiBlit, PatternOnlyOperationsFillTheirRectangle) {
  const COLORREF p = RGB(0x81, 0x42, 0x24), around = RGB(0x10, 0x20, 0x30);
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  // The last code has index 0x0F, whose set bits are those with p = 0: the inverted pattern.
  const Case cases[] = {{BLACKNESS, kBlack}, {WHITENESS, kWhite}, {PATCOPY, p}, {0x000F0001, ~p & 0xFFFFFF}};
  for (int bpp : {24, 32}) {
    for (const Case& c : cases) {
      HBITMAP target = MakeDib(7, 5, bpp);
      MemDc dst(target);
      HBRUSH brush = CreateSolidBrush(p);
      HGDIOBJ old = SelectObject(dst, brush);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) SetPixel(dst, x, y, around);
      // Nine columns from 2 would end at 10, but the bitmap stops at column 6. The rows 1 to 3
      // fit.
      ASSERT_TRUE(PatBlt(dst, 2, 1, 9, 3, c.rop)) << std::hex << c.rop;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
          EXPECT_EQ(x >= 2 && y >= 1 && y < 4 ? c.expected : around, GetPixel(dst, x, y))
              << std::hex << c.rop << std::dec << " at " << x << "," << y << " (" << bpp << " bits)";
      SelectObject(dst, old);
      DeleteObject(brush);
      DeleteObject(target);
    }
  }
}

// A PNG of 2 x 1 pixels written by libpng: a transparent pixel, then an opaque one.
std::vector<uint8_t> TwoPixelPng(uint8_t red, uint8_t green, uint8_t blue) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  // The transparent pixel has a colour of its own, 9, 9, 9, which must not show through in the
  // decoded bitmap.
  const uint8_t pixels[8] = {9, 9, 9, 0, red, green, blue, 255};
  png_alloc_size_t size = 0;
  // The first call has no memory to write to and only sets the size; the second fills a buffer of
  // that size.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
  std::vector<uint8_t> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr));
  png.resize(size);
  return png;
}

// Decoded pictures are kept by their content and background: the same bytes give the same
// pixels again, other bytes in the same place or another background their own.
TEST(GdiPng, APictureDecodedAgainFollowsItsBytesAndBackground) {
  const std::vector<uint8_t> red = TwoPixelPng(200, 10, 20), blue = TwoPixelPng(5, 6, 250);
  // Both pictures are placed at the same address in turn, so a picture remembered by its address
  // alone would give the wrong pixels.
  std::vector<uint8_t> place(std::max(red.size(), blue.size()) + 16);
  // Decodes what is in place now and answers its two pixels, the transparent one first, which
  // takes the background colour. On failure both are CLR_INVALID.
  auto pixels = [&](size_t size, COLORREF background) {
    HBITMAP bitmap = platform::CreateBitmapFromPng(place.data(), size, background);
    EXPECT_NE(bitmap, nullptr);
    std::pair<COLORREF, COLORREF> got{CLR_INVALID, CLR_INVALID};
    if (!bitmap) return got;
    {
      MemDc dc(bitmap);
      got = {GetPixel(dc, 0, 0), GetPixel(dc, 1, 0)};
    }
    // The inner scope has ended, so the bitmap is out of its DC and can be deleted.
    DeleteObject(bitmap);
    return got;
  };
  using Pixels = std::pair<COLORREF, COLORREF>;
  std::memcpy(place.data(), red.data(), red.size());
  EXPECT_EQ(pixels(red.size(), kWhite), Pixels(kWhite, RGB(200, 10, 20)));
  EXPECT_EQ(pixels(red.size(), kBlack), Pixels(kBlack, RGB(200, 10, 20)));
  // Back to the first background after another one was used: the picture for black must not be
  // answered here.
  EXPECT_EQ(pixels(red.size(), kWhite), Pixels(kWhite, RGB(200, 10, 20)));
  std::memcpy(place.data(), blue.data(), blue.size());
  EXPECT_EQ(pixels(blue.size(), kWhite), Pixels(kWhite, RGB(5, 6, 250)));
  std::memcpy(place.data(), red.data(), red.size());
  // The closing IEND chunk takes 12 bytes, so the 13th from the end is the last byte of the
  // checksum before it.
  place[red.size() - 13] ^= 0x40;  // the picture data's checksum: no whole picture any more
  // These bytes were decoded successfully before the change, so an earlier picture must not be
  // answered for the damaged ones.
  EXPECT_EQ(platform::CreateBitmapFromPng(place.data(), red.size(), kWhite), nullptr);
}

// The transparent drawing sequence of the button pictures: a mask made with the
// background colour rule, the picture's transparent pixels blackened through the inverted
// mask, then SRCAND of the mask and SRCPAINT of the picture onto any background.
TEST(GdiBlit, MaskAndPaintDrawsTransparently) {
  const int w = 6, h = 5;
  HBITMAP image = MakeDib(w, -h, 24);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP work = CreateBitmap(w, h, 1, 1, nullptr);
  // The order of the tests matters: black on the diagonal wins over the other colours. Black and
  // the near-magenta at (4, 1) are the pixels that a careless mask would lose.
  auto pictureAt = [](int x, int y) -> COLORREF {
    if (x == y) return kBlack;  // black that is not transparent
    if (x == 4 && y == 1) return RGB(255, 0, 254);
    if ((x + y) % 3 == 0) return RGB(10 * x, 40 * y, 200);
    return kMagenta;
  };
  {
    MemDc img(image), msk(mask), wrk(work);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(img, x, y, pictureAt(x, y));
    // The corner would have been an ordinary colour, as 5 + 4 is divisible by 3. It is made
    // magenta because the next step takes the transparent colour from it.
    SetPixel(img, w - 1, h - 1, kMagenta);
    // With the transparent colour as the source's background, the monochrome copy sets 1 exactly
    // where the picture is transparent.
    COLORREF oldBk = SetBkColor(img, GetPixel(img, w - 1, h - 1));
    ASSERT_TRUE(BitBlt(msk, 0, 0, w, h, img, 0, 0, SRCCOPY));
    // Both masks must be taken before the picture is changed below, since its magenta pixels are
    // black afterwards.
    ASSERT_TRUE(BitBlt(wrk, 0, 0, w, h, img, 0, 0, NOTSRCCOPY));
    // In the next blit the picture is the destination and its DC's colours expand the mask. With
    // magenta still the background, the opaque pixels would be ANDed with magenta and lose their
    // green.
    SetBkColor(img, oldBk);
    // The inverted mask is white over opaque pixels, which stay, and black over transparent ones,
    // which are cleared.
    ASSERT_TRUE(BitBlt(img, 0, 0, w, h, wrk, 0, 0, SRCAND));
  }
  const int tw = 10, th = 8, ox = 3, oy = 2;
  HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, tw, th);
  ReleaseDC(nullptr, screen);
  auto checker = [](int x, int y) { return ((x + y) & 1) ? RGB(0, 128, 0) : RGB(250, 250, 0); };
  MemDc tgt(target);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) SetPixel(tgt, x, y, checker(x, y));
  {
    HDC dc = CreateCompatibleDC(tgt);
    HGDIOBJ old = SelectObject(dc, mask);
    // The mask is 1 where the picture is transparent. Expanded to white there it keeps the target,
    // and expanded to black elsewhere it clears room for the picture.
    ASSERT_TRUE(BitBlt(tgt, ox, oy, w, h, dc, 0, 0, SRCAND));
    SelectObject(dc, image);
    // Over the cleared pixels OR writes the picture's colour; its blackened pixels add nothing to
    // the target kept around them.
    ASSERT_TRUE(BitBlt(tgt, ox, oy, w, h, dc, 0, 0, SRCPAINT));
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      int px = x - ox, py = y - oy;
      bool inside = px >= 0 && py >= 0 && px < w && py < h;
      // The corner was painted over after pictureAt filled the image, so it is singled out here
      // too.
      COLORREF picture = inside ? (px == w - 1 && py == h - 1 ? kMagenta : pictureAt(px, py)) : 0;
      COLORREF expected = !inside || picture == kMagenta ? checker(x, y) : picture;
      EXPECT_EQ(expected, GetPixel(tgt, x, y)) << x << "," << y;
    }
  }
  DeleteObject(image);
  DeleteObject(mask);
  DeleteObject(work);
}

TEST(GdiBitmap, DibSectionBitsAreThePixelsInEitherOrientation) {
  for (bool topDown : {false, true}) {
    void* bits = nullptr;
    HBITMAP dib = MakeDib(3, topDown ? -2 : 2, 24, &bits);
    ASSERT_NE(nullptr, dib);
    ASSERT_NE(nullptr, bits);
    auto* bytes = static_cast<BYTE*>(bits);
    bytes[0] = 0x30;  // first pixel in memory: blue, green, red
    bytes[1] = 0x20;
    bytes[2] = 0x10;
    // Three pixels take 9 bytes, padded to 12. Byte 6 of the row is the blue of its third pixel.
    bytes[12 + 6] = 0xFF;  // second row in memory starts at 12 (rows are DWORD-aligned)
    MemDc dc(dib);
    // The first row in memory is the top one only for a negative height; in a bottom-up DIB it is
    // y = 1.
    int firstRow = topDown ? 0 : 1;
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), GetPixel(dc, 0, firstRow));
    EXPECT_EQ(RGB(0, 0, 0xFF), GetPixel(dc, 2, 1 - firstRow));
    SetPixel(dc, 1, firstRow, RGB(1, 2, 3));
    // SetPixel writes straight into the section's memory: pixel 1 starts at byte 3 with its blue,
    // and its red is at byte 5.
    EXPECT_EQ(3, bytes[3]);
    EXPECT_EQ(1, bytes[5]);

    DIBSECTION ds{};
    EXPECT_EQ(static_cast<int>(sizeof(DIBSECTION)), GetObject(dib, 0, nullptr));
    ASSERT_EQ(104, GetObject(dib, sizeof(ds), &ds));
    EXPECT_EQ(bits, ds.dsBm.bmBits);
    EXPECT_EQ(12, ds.dsBm.bmWidthBytes);
    // The height in the BITMAP part is positive either way; only the header's biHeight tells the
    // orientation.
    EXPECT_EQ(2, ds.dsBm.bmHeight);
    EXPECT_EQ(topDown ? -2 : 2, ds.dsBmih.biHeight);
    EXPECT_EQ(24, ds.dsBmih.biBitCount);
    EXPECT_EQ(24u, ds.dsBmih.biSizeImage);
    BITMAP bm{};
    // A buffer for a BITMAP alone gets that part of the description, and one too small even for
    // this gets nothing.
    EXPECT_EQ(32, GetObject(dib, sizeof(bm), &bm));
    EXPECT_EQ(0, GetObject(dib, 8, &bm));
    DeleteObject(dib);
  }
}

TEST(GdiBitmap, PaletteDibSectionsUseTheirColourTable) {
  std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  void* bits = nullptr;
  HBITMAP dib = MakeDib(9, 1, 1, &bits, table);
  // The leftmost pixel is the highest bit, so 0x40 sets pixel 1, and 0x80 in the second byte sets
  // pixel 8.
  static_cast<BYTE*>(bits)[0] = 0x40;
  static_cast<BYTE*>(bits)[1] = 0x80;
  MemDc dc(dib);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 1, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 8, 0));
  EXPECT_EQ(1, GetDeviceCaps(dc, BITSPIXEL));
  DeleteObject(dib);
  BITMAPINFO bad{};
  bad.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bad.bmiHeader.biWidth = 2;
  bad.bmiHeader.biHeight = 2;
  bad.bmiHeader.biPlanes = 1;
  bad.bmiHeader.biBitCount = 12;
  EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0));
  // The variable still held the first section's address, so null shows that a failed call clears
  // it.
  EXPECT_EQ(nullptr, bits);
}

TEST(GdiBitmap, GetAndSetDibitsInBothRowOrders) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
  MemDc dc(bitmap);
  const COLORREF top[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
  const COLORREF bottom[] = {RGB(11, 12, 13), RGB(14, 15, 16), RGB(17, 18, 19)};
  for (int x = 0; x < 3; ++x) {
    SetPixel(dc, x, 0, top[x]);
    SetPixel(dc, x, 1, bottom[x]);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Without a buffer and with a bit count of 0, the call only fills in the header that describes
  // the bitmap.
  ASSERT_NE(0, GetDIBits(screen, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS));
  EXPECT_EQ(3, info.bmiHeader.biWidth);
  EXPECT_EQ(2, info.bmiHeader.biHeight);
  EXPECT_EQ(32, info.bmiHeader.biBitCount);

  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<BYTE> rows(24);
  ASSERT_EQ(2, GetDIBits(screen, bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS));
  // The bottom row comes first and each pixel starts with its blue, so RGB(11, 12, 13) reads 13,
  // 12, 11. Three zeros pad the 9 bytes of a row to 12.
  EXPECT_EQ((std::vector<BYTE>{13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}), rows);
  ASSERT_EQ(1, GetDIBits(screen, bitmap, 1, 5, rows.data(), &info, DIB_RGB_COLORS));  // scan line 1 is the top
  EXPECT_EQ(3, rows[0]);
  info.bmiHeader.biHeight = -2;
  ASSERT_EQ(2, GetDIBits(screen, bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS));
  EXPECT_EQ(3, rows[0]);
  // With the top row first, the bottom row starts at byte 12.
  EXPECT_EQ(13, rows[12]);

  // 32-bit top-down rows in, read back through the pixels.
  const DWORD in[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00102030, 0x00405060, 0x00708090};
  info.bmiHeader.biBitCount = 32;
  // The height is still -2 from above, so the first three values are the top row. Each holds red
  // in bits 16 to 23 and blue in the lowest byte.
  ASSERT_EQ(2, SetDIBits(screen, bitmap, 0, 2, in, &info, DIB_RGB_COLORS));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 2, 0));
  EXPECT_EQ(RGB(0x10, 0x20, 0x30), GetPixel(dc, 0, 1));
  // The same values read bottom-up, which moves red from row 0 to row 1.
  info.bmiHeader.biHeight = 2;
  ASSERT_EQ(2, SetDIBits(screen, bitmap, 0, 2, in, &info, DIB_RGB_COLORS));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 1));

  // A device-dependent bitmap made from the same rows (bottom-up now).
  HBITMAP made = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, in, &info, DIB_RGB_COLORS);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(32, Describe(made).bmBitsPixel);
  {
    MemDc m(made);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(m, 0, 1));
    // The sixth value is the last pixel of the second row in memory, which is the top row here.
    EXPECT_EQ(RGB(0x70, 0x80, 0x90), GetPixel(m, 2, 0));
  }
  DeleteObject(made);

  // A monochrome bitmap read as 24 bits is black and white.
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, nullptr);
  {
    MemDc m(mono);
    SetPixel(m, 1, 0, kWhite);
  }
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biHeight = -2;
  ASSERT_EQ(2, GetDIBits(screen, mono, 0, 2, rows.data(), &info, DIB_RGB_COLORS));
  // Only the 9 bytes of the top row are compared, with the white pixel in the middle.
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 255, 255, 255, 0, 0, 0}), std::vector<BYTE>(rows.begin(), rows.begin() + 9));
  ReleaseDC(nullptr, screen);
  DeleteObject(mono);
  DeleteObject(bitmap);
}

TEST(GdiBitmap, BitmapBitsAreWordAlignedTopDownRows) {
  const BYTE bits[] = {0x80, 0x40, 0x00, 0x00, 0x01, 0x00};  // 10 x 3: rows of 2 bytes
  HBITMAP mono = CreateBitmap(10, 3, 1, 1, bits);
  MemDc dc(mono);
  EXPECT_EQ(kWhite, GetPixel(dc, 0, 0));
  // Pixel 9 is bit 6 of the second byte, 0x40; pixel 8 is the bit above it, which is clear.
  EXPECT_EQ(kWhite, GetPixel(dc, 9, 0));
  EXPECT_EQ(kBlack, GetPixel(dc, 8, 0));
  EXPECT_EQ(kWhite, GetPixel(dc, 7, 2));
  // With no buffer the call answers the full size, 3 rows of 2 bytes.
  EXPECT_EQ(6, GetBitmapBits(mono, 0, nullptr));
  BYTE out[6] = {};
  EXPECT_EQ(6, GetBitmapBits(mono, sizeof(out), out));
  EXPECT_EQ(0, std::memcmp(bits, out, sizeof(out)));
  const BYTE rgb[] = {1, 2, 3, 0, 4, 5, 6, 0};  // 1 x 2 at 24 bits: rows of 3 bytes padded to 4
  HBITMAP colour = CreateBitmap(1, 2, 1, 24, nullptr);
  EXPECT_EQ(8, SetBitmapBits(colour, sizeof(rgb), rgb));
  MemDc cdc(colour);
  // The bytes 1, 2, 3 are blue, green and red.
  EXPECT_EQ(RGB(3, 2, 1), GetPixel(cdc, 0, 0));
  EXPECT_EQ(RGB(6, 5, 4), GetPixel(cdc, 0, 1));
  EXPECT_EQ(4, Describe(colour).bmWidthBytes);
  EXPECT_EQ(nullptr, CreateBitmap(2, 2, 2, 1, nullptr));  // planes 1 only
  DeleteObject(mono);
  DeleteObject(colour);
}

TEST(GdiBlit, ClipsToBothBitmaps) {
  HBITMAP source = MakeDib(4, 4, 24);
  HBITMAP target = MakeDib(5, 5, 24);
  MemDc src(source), dst(target);
  PatBlt(src, 0, 0, 4, 4, BLACKNESS);
  PatBlt(dst, 0, 0, 5, 5, WHITENESS);
  // Destination 3..6 lies half outside; source 2..5 too: only 3..4 x 3..4 takes source 2..3.
  ASSERT_TRUE(BitBlt(dst, 3, 3, 4, 4, src, 2, 2, SRCCOPY));
  // A blit that misses the bitmap altogether still succeeds.
  ASSERT_TRUE(BitBlt(dst, -10, -10, 4, 4, src, 0, 0, SRCCOPY));  // wholly outside: nothing
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(x >= 3 && y >= 3 ? kBlack : kWhite, GetPixel(dst, x, y)) << x << "," << y;
  // Source origin outside the source: the pixels without a source stay.
  PatBlt(dst, 0, 0, 5, 5, WHITENESS);
  ASSERT_TRUE(BitBlt(dst, 0, 0, 3, 1, src, -1, 0, SRCCOPY));
  EXPECT_EQ(kWhite, GetPixel(dst, 0, 0));
  // The copy starts one column left of the source, so column 1 is the first with a source pixel,
  // column 0 of the black bitmap.
  EXPECT_EQ(kBlack, GetPixel(dst, 1, 0));
  EXPECT_EQ(CLR_INVALID, GetPixel(dst, 5, 0));
  EXPECT_EQ(CLR_INVALID, SetPixel(dst, -1, 0, kBlack));
  // A window origin moves the logical coordinates.
  SetWindowOrgEx(dst, 1, 1, nullptr);
  // Logical (2, 1) less the origin (1, 1) is device (1, 0), the pixel made black above. Logical
  // (0, 0) falls outside the bitmap.
  EXPECT_EQ(kBlack, GetPixel(dst, 2, 1));
  EXPECT_EQ(CLR_INVALID, GetPixel(dst, 0, 0));
  RECT r{1, 1, 3, 2};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // The rectangle is logical as well and covers device pixels (0, 0) and (1, 0).
  EXPECT_EQ(1, FillRect(dst, &r, blue));
  SetWindowOrgEx(dst, 0, 0, nullptr);
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dst, 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dst, 1, 0));
  EXPECT_EQ(kBlack, GetPixel(dst, 2, 0));
  EXPECT_EQ(kWhite, GetPixel(dst, 0, 1));
  DeleteObject(blue);
  DeleteObject(source);
  DeleteObject(target);
}

// A solid brush paints exactly the rectangle's pixels that lie on the bitmap, in every format;
// a raster operation that reads the destination beside it.
TEST(GdiBlit, SolidFillsPaintTheirRectangleInEveryFormat) {
  const COLORREF kBlue = RGB(0, 0, 255);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    // Formats with up to 8 bits get a table of black and blue, so both colours of the test can be
    // stored exactly.
    const std::vector<RGBQUAD> table = bpp > 8 ? std::vector<RGBQUAD>{}
                                               : std::vector<RGBQUAD>{{0, 0, 0, 0}, {255, 0, 0, 0}};
    void* bits = nullptr;
    HBITMAP target = MakeDib(7, 5, bpp, &bits, table);
    MemDc dst(target);
    ASSERT_TRUE(PatBlt(dst, 0, 0, 7, 5, BLACKNESS)) << bpp;
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ old = SelectObject(dst, blue);
    ASSERT_TRUE(PatBlt(dst, 2, 1, 9, 3, PATCOPY)) << bpp;    // runs off the right edge
    // Columns -3 to 0 and rows 4 to 9 leave a single pixel on the bitmap, (0, 4).
    ASSERT_TRUE(PatBlt(dst, -3, 4, 4, 6, PATCOPY)) << bpp;   // off the left and bottom edges
    ASSERT_TRUE(PatBlt(dst, 2, 1, 1, 1, PATINVERT)) << bpp;  // blue xor blue
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // The first fill covers columns 2 to 6 of rows 1 to 3, the second adds (0, 4), and the
        // inversion turns (2, 1) black again.
        bool painted = ((x >= 2 && y >= 1 && y <= 3) || (x == 0 && y == 4)) && !(x == 2 && y == 1);
        EXPECT_EQ(painted ? kBlue : kBlack, GetPixel(dst, x, y)) << bpp << " bpp at " << x << "," << y;
      }
    SelectObject(dst, old);
    DeleteObject(blue);
    DeleteObject(target);
  }
}

// A copy between bitmaps of one format takes each source pixel's colour, a 32-bit pixel without
// its top byte, and leaves every pixel outside the clipped rectangle as it was.
TEST(GdiBlit, CopiesBetweenBitmapsOfOneFormatTakeTheSourcesPixels) {
  for (int bpp : {24, 32}) {
    void* sourceBits = nullptr;
    void* targetBits = nullptr;
    HBITMAP source = MakeDib(4, 3, bpp, &sourceBits);
    HBITMAP target = MakeDib(6, 4, bpp, &targetBits);
    // Rows are rounded up to four bytes: at 24 bits, 4 pixels take 12 bytes and 6 pixels take 18,
    // stored as 20.
    const size_t sourceStride = (4 * static_cast<size_t>(bpp) / 8 + 3) & ~size_t(3);
    const size_t targetStride = (6 * static_cast<size_t>(bpp) / 8 + 3) & ~size_t(3);
    // None of the at most 48 bytes comes out as zero, so a zero top byte in the target cannot have
    // been copied from the source.
    for (size_t i = 0; i < sourceStride * 3; ++i) static_cast<BYTE*>(sourceBits)[i] = static_cast<BYTE>(7 * i + 1);
    std::memset(targetBits, 0xEE, targetStride * 4);
    MemDc src(source), dst(target);
    // Taken before the blit, to compare the pixels it must not touch.
    const std::vector<COLORREF> before = Pixels(dst, 6, 4);
    // Destination 3..6 x 1..4 runs off the right and bottom edges; source 1..4 x 0..3 off its right.
    ASSERT_TRUE(BitBlt(dst, 3, 1, 4, 4, src, 1, 0, SRCCOPY)) << bpp;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        // Target column x takes source column x - 2, and row y takes row y - 1. Columns 3 to 5
        // therefore read 1 to 3, the last ones the source has.
        const bool copied = x >= 3 && x <= 5 && y >= 1 && y <= 3 && x - 2 <= 3;
        const COLORREF want = copied ? GetPixel(src, x - 2, y - 1) : before[size_t(y) * 6 + size_t(x)];
        EXPECT_EQ(want, GetPixel(dst, x, y)) << bpp << " bpp at " << x << "," << y;
        if (bpp == 32) {
          // The bitmap is bottom-up, so row y is at 3 - y in memory, and the top byte is the
          // fourth of its pixel.
          const BYTE top = static_cast<BYTE*>(targetBits)[targetStride * size_t(3 - y) + 4 * size_t(x) + 3];
          EXPECT_EQ(copied ? 0 : 0xEE, top) << "top byte at " << x << "," << y;
        }
      }
    DeleteObject(source);
    DeleteObject(target);
  }
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
  HBITMAP bitmap = MakeDib(3, 4, 24);
  MemDc dc(bitmap);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(dc, x, y, RGB(x, y, 0));
  // Source and target share pixels. A plain copy from the top would overwrite row 1 before reading
  // it, so the colours, which record where each pixel began, would come out repeated.
  ASSERT_TRUE(BitBlt(dc, 1, 1, 2, 3, dc, 0, 0, SRCCOPY));  // down and right by one
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 3; ++x) EXPECT_EQ(RGB(x - 1, y - 1, 0), GetPixel(dc, x, y)) << x << "," << y;
  // The opposite direction needs the opposite order, so an implementation that always copies from
  // the bottom fails here.
  ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 3, dc, 1, 1, SRCCOPY));  // and back up
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(1, 2, 0), GetPixel(dc, 1, 2));
  DeleteObject(bitmap);
}

TEST(GdiBlit, StretchSamplesNearestPixelAndMirrors) {
  HBITMAP source = MakeDib(2, 2, 24);
  HBITMAP target = MakeDib(4, 4, 24);
  MemDc src(source), dst(target);
  const COLORREF c[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(9, 9, 9)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) SetPixel(src, x, y, c[y][x]);
  EXPECT_EQ(BLACKONWHITE, GetStretchBltMode(dst));
  // COLORONCOLOR drops surplus rows and columns instead of combining their colours.
  EXPECT_EQ(BLACKONWHITE, SetStretchBltMode(dst, COLORONCOLOR));
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c[y / 2][x / 2], GetPixel(dst, x, y)) << x << "," << y;
  // A negative width runs leftwards from column 3: source column 0 fills 3 and 2, source column 1
  // fills 1 and 0.
  ASSERT_TRUE(StretchBlt(dst, 3, 0, -4, 2, src, 0, 0, 2, 1, SRCCOPY));  // columns 3 back to 0, mirrored
  EXPECT_EQ(c[0][1], GetPixel(dst, 0, 0));
  EXPECT_EQ(c[0][0], GetPixel(dst, 3, 1));
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 1, 1, src, 0, 0, 2, 2, SRCCOPY));  // shrinking keeps a pixel
  EXPECT_EQ(c[0][0], GetPixel(dst, 0, 0));

  // A bottom-up DIB in memory, drawn from its bottom-left origin.
  const BYTE dib[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // bottom row red, top row blue (1 x 2)
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // The answer counts source lines, 2, not the 4 rows drawn. Each line is stretched to two rows,
  // with the last one in memory on top.
  EXPECT_EQ(2, StretchDIBits(dst, 0, 0, 2, 4, 0, 0, 1, 2, dib, &info, DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dst, 1, 0));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dst, 0, 3));
  EXPECT_EQ(1, StretchDIBits(dst, 3, 3, 1, 1, 0, 0, 1, 1, dib, &info, DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dst, 3, 3));  // source row 0 counts from the bottom

  // A one-bit DIB keeps its table's colours; the DC's text and background play no part.
  struct {
    BITMAPINFOHEADER header;
    // BITMAPINFO has room for one colour only. This layout puts two behind the header and is cast
    // where it is passed.
    RGBQUAD colors[2];
  } mono{};
  mono.header = info.bmiHeader;
  mono.header.biWidth = 2;
  mono.header.biHeight = -1;
  mono.header.biBitCount = 1;
  mono.colors[0] = RGBQUAD{0, 0, 255, 0};
  mono.colors[1] = RGBQUAD{255, 0, 0, 0};
  // 0x40 is 01 for the first two pixels, so they take entry 0, red, and entry 1, blue.
  const BYTE monoBits[4] = {0x40, 0, 0, 0};
  // Were the DC's colours used for the bits, the two pixels would come out black and white.
  SetTextColor(dst, kBlack);
  SetBkColor(dst, kWhite);
  EXPECT_EQ(1, StretchDIBits(dst, 0, 0, 2, 1, 0, 0, 2, 1, monoBits, reinterpret_cast<BITMAPINFO*>(&mono),
                             DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dst, 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dst, 1, 0));
  DeleteObject(source);
  DeleteObject(target);
}

TEST(GdiObject, BrushesAndPensDescribeThemselves) {
  LOGBRUSH lb{};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // A LOGBRUSH is 4 bytes of style, 4 of colour and 8 of hatch.
  EXPECT_EQ(16, GetObject(brush, sizeof(lb), &lb));
  EXPECT_EQ(static_cast<UINT>(BS_SOLID), lb.lbStyle);
  EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);
  EXPECT_EQ(16, GetObjectW(GetStockObject(NULL_BRUSH), sizeof(lb), &lb));
  EXPECT_EQ(static_cast<UINT>(BS_NULL), lb.lbStyle);
  LOGPEN lp{};
  HPEN pen = CreatePen(PS_DASH, 3, RGB(4, 5, 6));
  EXPECT_EQ(16, GetObjectA(pen, sizeof(lp), &lp));
  EXPECT_EQ(static_cast<UINT>(PS_DASH), lp.lopnStyle);
  EXPECT_EQ(3, lp.lopnWidth.x);
  EXPECT_EQ(RGB(4, 5, 6), lp.lopnColor);
  EXPECT_EQ(static_cast<DWORD>(OBJ_PEN), GetObjectType(pen));
  EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(GetStockObject(DEFAULT_GUI_FONT)));
  // The stock object numbers have a gap at 9.
  EXPECT_EQ(nullptr, GetStockObject(9));
  // Four bytes cannot hold a LOGBRUSH, and nothing is answered in part.
  EXPECT_EQ(0, GetObject(brush, 4, &lb));
  DeleteObject(brush);
  DeleteObject(pen);
  EXPECT_EQ(0, GetObject(brush, sizeof(lb), &lb));
}

// Runs a program with arguments (no shell); answers its exit status and standard output.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
  // The output goes to a file rather than a pipe, so nobody has to read while the program runs.
  std::string outPath = zotest::TempDir() + "/run.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 alone is redirected; error messages still go where the test's own go.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The argument list must end with a null pointer. The others point into args, which outlives the
  // call.
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp reports a failed start through its return value, turned into -1 here.
  if (rc != 0) return -1;
  int status = 0;
  // Waiting first makes sure the file is complete when it is read.
  waitpid(pid, &status, 0);
  output = zotest::ReadHostFile(outPath);
  // A program ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The PNG is read back by Python's zlib: signature, header, and the pixel rows.
TEST(GdiDebug, SavedPngReadsBackWithAnIndependentDecoder) {
  HBITMAP dib = MakeDib(3, 2, 24);
  {
    MemDc dc(dib);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 2, 1, RGB(1, 2, 3));
    std::string viaDc = zotest::TempDir() + "/dc.png";
    ASSERT_TRUE(platform::SaveDcPng(dc, viaDc));
  }
  std::string path = zotest::TempDir() + "/picture.png";
  ASSERT_TRUE(platform::SaveBitmapPng(dib, path));
  EXPECT_FALSE(platform::SaveBitmapPng(nullptr, path));
  // Saving through the DC and saving the bitmap itself must give the same bytes.
  EXPECT_EQ(zotest::ReadHostFile(path), zotest::ReadHostFile(zotest::TempDir() + "/dc.png"));
  std::string png = zotest::ReadHostFile(path);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));

  std::string script = zotest::TempDir() + "/readpng.py";
  // The stream is a temporary and closes at the end of this statement, so the script is on disk
  // before it is run. It checks each chunk's checksum, joins the IDAT data and undoes the row
  // filters 1 to 4, so the result does not depend on the filters chosen when saving.
  std::ofstream(script) << R"(import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, ihdr = 8, b'', None
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if zlib.crc32(kind + body) != struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0]:
        sys.exit('bad crc')
    if kind == b'IHDR': ihdr = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': idat += body
    pos += 12 + n
w, h, depth, ctype = ihdr[:4]
raw = zlib.decompress(idat)
stride = w * 3
rows, prev = [], bytearray(stride)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b = prev[i]
        c = prev[i - 3] if i >= 3 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
print(w, h, depth, ctype, ' '.join(bytes(r).hex() for r in rows))
)";
  std::string out;
  int rc = RunProgram({"python3", script, path}, out);
  if (rc == -1) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(0, rc) << out;
  // Width 3, height 2, 8 bits per sample and colour type 2, which is RGB, then 9 bytes for each
  // row. The top row comes first although the DIB is stored bottom-up.
  EXPECT_EQ("3 2 8 2 ff0000000000000000 000000000000010203\n", out);
}

}  // namespace
