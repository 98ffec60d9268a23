// GDI raster basics: device contexts, bitmaps (device-dependent and DIB sections),
// brushes, pens, colours and the raster operations of BitBlt, StretchBlt and PatBlt,
// working on real pixels in memory.
//
// Device contexts:
// - A memory DC (CreateCompatibleDC) starts with the process-wide 1x1 monochrome default
//   bitmap selected, the white brush, the black pen and the system font; background white,
//   text black, background mode OPAQUE, stretch mode BLACKONWHITE, MM_TEXT.
// - The screen is a 1024 x 768, 32 bits per pixel, 96 dpi surface in memory; GetDC and
//   CreateDCW(L"DISPLAY") answer DCs that draw on it.
// Bitmaps:
// - Device-dependent bitmaps (CreateBitmap, CreateCompatibleBitmap, CreateDIBitmap) have
//   top-down rows aligned to 2 bytes (the layout of GetBitmapBits); 1 bit per pixel is
//   monochrome (0 black, 1 white); 24 and 32 are colour.
// - DIB sections (CreateDIBSection) have rows aligned to 4 bytes, bottom-up unless the
//   height is negative, at the address the call answers; the memory lives until the
//   bitmap is deleted.
// - A bitmap is selected into at most one memory DC at a time (the default bitmap excepted);
//   DeleteObject refuses (FALSE) a bitmap that is selected. A brush, pen or font that is
//   deleted while selected goes on working in that DC until it is replaced.
// Colour conversions of the blits:
// - colour to monochrome: source pixels equal to the source DC's background colour become 1
//   (white), all others 0 (black);
// - monochrome to colour: 0 bits become the destination DC's text colour, 1 bits its
//   background colour;
// - between colour formats through RGB (a palette format takes its nearest entry).
// A raster operation works on the destination's pixel values (colour bits of 16, 24 and
// 32 bits per pixel; indexes of 1, 4 and 8). The fourth byte of a 32-bit pixel is written 0.
// The pattern is the brush selected in the destination DC: a solid colour, or a hatch (lines
// one pixel wide, eight apart, aligned to the device origin) in the brush's colour with the
// DC's background colour between the lines, which TRANSPARENT background mode leaves
// untouched. With the null brush, or a pattern brush, operations that use the pattern draw
// nothing.
#pragma once

#include "win/error.h"
#include "win/types.h"

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR (0xFFFFFFFFL)
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// The document a StartDoc call names (the application's document and output file names).
typedef struct _DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
} DOCINFOW, *LPDOCINFOW;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE, *PRGBTRIPLE, *LPRGBTRIPLE;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

static_assert(sizeof(BITMAP) == 32 && sizeof(RGBQUAD) == 4 && sizeof(RGBTRIPLE) == 3);
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPINFO) == 44);
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(DIBSECTION) == 104);
static_assert(sizeof(LOGBRUSH) == 16 && sizeof(LOGPEN) == 16);
static_assert(sizeof(EXTLOGPEN) == 32 && offsetof(EXTLOGPEN, elpNumEntries) == 24);
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(LOGPALETTE) == 8);
static_assert(offsetof(BITMAP, bmBits) == 24 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);
static_assert(offsetof(DIBSECTION, dshSection) == 88 && offsetof(DIBSECTION, dsOffset) == 96);

// Bitmap compressions and colour-table usages.
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// Raster operations (ROP3): the operation's index is bits 16-23.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

// Background modes, stretch modes, mapping modes.
#define TRANSPARENT 1
#define OPAQUE 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17

// Brush and pen styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_DIBPATTERN8X8 8
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Object types (GetObjectType, GetCurrentObject).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// GetDeviceCaps indexes and answers.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define COLORRES 108
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 1
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

extern "C" {
// Device contexts. CreateCompatibleDC(null) makes a memory DC compatible with the screen.
// GetDC answers a screen DC (whatever the window, for now); ReleaseDC frees it (1) and
// answers 0 for a DC that GetDC did not make. CreateDCW/A know only "DISPLAY".
PLATAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
// A driver escape on a printer DC (ddi::BindDeviceContext): the driver's answer, 0 when the
// DC is no printer's (ERROR_INVALID_HANDLE) or the driver does not support it.
PLATAPI int WINAPI ExtEscape(HDC hdc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);
PLATAPI BOOL WINAPI DeleteDC(HDC hdc);
PLATAPI HDC WINAPI GetDC(HWND hwnd);
PLATAPI int WINAPI ReleaseDC(HWND hwnd, HDC hdc);
PLATAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
PLATAPI HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode);
// BITSPIXEL, NUMCOLORS, HORZRES and VERTRES of a memory DC describe its selected bitmap.
PLATAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
// SaveDC answers the new depth (1 for the first save), 0 on failure. RestoreDC takes a
// depth (positive) or a count back from the top (negative) and drops the later states.
PLATAPI int WINAPI SaveDC(HDC hdc);
PLATAPI BOOL WINAPI RestoreDC(HDC hdc, int savedDC);

// Objects. SelectObject answers the object of the same kind that was selected before,
// null on failure (unknown handle, bitmap into a screen DC, bitmap selected elsewhere, a
// region: no clipping yet).
PLATAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
PLATAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
PLATAPI HGDIOBJ WINAPI GetStockObject(int index);
PLATAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
PLATAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
// GetObject: a bitmap gives BITMAP, or DIBSECTION for a DIB section when the buffer holds
// 104 bytes; a brush LOGBRUSH; a pen LOGPEN. A null buffer answers the size needed; a
// buffer too small, or an object without a description, answers 0.
PLATAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
PLATAPI int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
PLATAPI int WINAPI GetObject(HGDIOBJ object, int size, LPVOID buffer);
PLATAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// CreateBrushIndirect takes BS_SOLID, BS_NULL, BS_HATCHED (HS_HORIZONTAL .. HS_DIAGCROSS)
// and BS_DIBPATTERNPT (lbColor the colour usage, lbHatch the address of a packed DIB).
// Pattern brushes keep a copy of the packed DIB; GetObject answers that copy's address in
// lbHatch. Hatch brushes paint (see the raster operations above); pattern brushes do not yet.
PLATAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
// A brush of a packed DIB (BITMAPINFOHEADER, colour table, bits), copied; usage is
// DIB_RGB_COLORS or DIB_PAL_COLORS.
PLATAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
// Makes GDI align the brush to the DC's brush origin anew when it is next selected: TRUE
// for a brush, FALSE for any other handle.
PLATAPI BOOL WINAPI UnrealizeObject(HGDIOBJ object);
// Pens draw the lines of LineTo, PolylineTo and Polyline (regions.h). CreatePen takes
// PS_SOLID to PS_INSIDEFRAME; end-cap and join bits are accepted and kept (they shape only
// pens wider than one pixel).
PLATAPI HPEN WINAPI CreatePen(int style, int width, COLORREF color);
PLATAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
// A cosmetic pen has width 1 and a BS_SOLID brush; a geometric pen takes a BS_SOLID,
// BS_HATCHED, BS_NULL or BS_DIBPATTERNPT brush (a pattern is copied; hatches are not drawn). PS_USERSTYLE needs 1 to 16 style entries (not all 0);
// other styles take none. The pen is an OBJ_EXTPEN described by EXTLOGPEN (GetObject
// writes 28 bytes plus 4 per entry).
PLATAPI HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                                 const DWORD* styles);

// Logical palettes (OBJ_PAL). Every DC starts with the stock DEFAULT_PALETTE. SelectPalette
// answers the palette selected before (null on failure); RealizePalette answers the
// entries of the selected palette (GDI_ERROR for a bad DC). No system palette is kept:
// drawing does not look at palettes.
PLATAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
PLATAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
PLATAPI UINT WINAPI RealizePalette(HDC hdc);
PLATAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);

// Bitmaps. CreateBitmap takes 1 plane of 1, 24 or 32 bits per pixel; bits (may be null)
// are top-down rows aligned to 2 bytes. CreateCompatibleBitmap gives the format of the
// DC's selected bitmap (monochrome for a fresh memory DC; a DIB section of the same format
// when one is selected); 0 width or height answers the default 1x1 monochrome bitmap.
PLATAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
PLATAPI HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
PLATAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
// BI_RGB of 1, 4, 8 (with a colour table of biClrUsed entries, or all when 0), 16 (5-5-5),
// 24 and 32 bits per pixel; DIB_RGB_COLORS only. *bits receives the pixel memory
// (zeroed); section must be null.
PLATAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                        DWORD offset);
// A device-dependent bitmap compatible with the DC (the screen's when null), filled from
// the DIB when init holds CBM_INIT.
PLATAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                      const BITMAPINFO* info, UINT usage);
// GetDIBits: with null bits and biBitCount 0 fills the header with the bitmap's format;
// otherwise copies scan lines (numbered as the DIB numbers them: from the bottom when
// biHeight is positive) in the format of the header: 1, 16, 24 or 32 bits per pixel from
// any bitmap, 4 and 8 from bitmaps of that depth. Answers the lines copied, 0 on failure.
PLATAPI int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                             UINT usage);
PLATAPI int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                             UINT usage);
// Raw pixel rows, top-down, aligned to 2 bytes. A null buffer answers the size needed.
PLATAPI LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
PLATAPI LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

// State of a DC. The Set calls answer the previous value (CLR_INVALID / 0 on failure).
PLATAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
PLATAPI COLORREF WINAPI GetBkColor(HDC hdc);
PLATAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
PLATAPI COLORREF WINAPI GetTextColor(HDC hdc);
PLATAPI int WINAPI SetBkMode(HDC hdc, int mode);
PLATAPI int WINAPI GetBkMode(HDC hdc);
PLATAPI int WINAPI SetStretchBltMode(HDC hdc, int mode);
PLATAPI int WINAPI GetStretchBltMode(HDC hdc);
// Only MM_TEXT is supported; other modes answer 0 and change nothing.
PLATAPI int WINAPI SetMapMode(HDC hdc, int mode);
PLATAPI int WINAPI GetMapMode(HDC hdc);
// Device point = logical point - window origin + viewport origin.
PLATAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
PLATAPI BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin);
PLATAPI BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous);
PLATAPI BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin);
// Layout. Under LAYOUT_RTL the device x of every drawing call is mirrored about the DC's
// surface: device x = surface width - 1 - x, so logical x grows to the left. Rectangles keep
// their pixels (a rectangle [l, r) covers the device columns [width - r, width - l)), text
// alignment TA_LEFT and TA_RIGHT swap so a line still reads from its logical start, glyphs
// are never mirrored, and blits mirror their source unless
// LAYOUT_BITMAPORIENTATIONPRESERVED is also given. SetLayout answers the previous layout or
// GDI_ERROR (other bits are refused with ERROR_INVALID_PARAMETER).
#define LAYOUT_RTL 0x00000001
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008
PLATAPI DWORD WINAPI SetLayout(HDC hdc, DWORD layout);
PLATAPI DWORD WINAPI GetLayout(HDC hdc);

// Pixels. GetPixel answers CLR_INVALID outside the bitmap; SetPixel answers the colour it
// wrote (the nearest the bitmap holds), CLR_INVALID outside.
PLATAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
PLATAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);

// Blits, clipped to the destination and source bitmaps (parts outside the source leave the
// destination unchanged). StretchBlt samples the nearest source pixel in every stretch
// mode; a negative width or height runs back from the origin (its pixel included), and
// mirrors when the source's and destination's signs differ. A source DC is needed only when the operation
// uses the source.
PLATAPI BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
PLATAPI BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth,
                               int sheight, DWORD rop);
PLATAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Draws a DIB held in memory (DIB_RGB_COLORS) as StretchBlt would, except that its pixels
// keep the colours of its colour table (no monochrome rules). The source rectangle of a
// bottom-up DIB is measured from its bottom row. Answers the source lines, 0 on failure.
PLATAPI int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                                 const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Fills the rectangle (right and bottom excluded) with the brush (PATCOPY); answers 1.
PLATAPI int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
}

#include "win/fonts.h"
#include "win/glyphs.h"
#include "win/regions.h"
#include "win/drawing.h"
