// The engine side of the device driver interface, for a program that plays GDI's part
// (the print host, tests): it makes the engine objects that GDI hands to a printer graphics
// driver's hooks, with the engine state behind them that the object services of
// win/winddi.h read (rectangle lists of clips, path records, glyph bitmaps, font files).
//
// Every object made here is owned by the caller and deleted with its Delete function; the
// driver never frees them. Objects are process-wide and not locked: one thread drives one
// device at a time, as GDI does.
#pragma once

#include <cstdint>

#include "win/types.h"
#include "win/winddi.h"

namespace ddi {

// ---- Devices ----
// Binds a driver's hook table (as DrvEnableDriver answered it) to a new engine device, so
// that engine services can call back into the driver: BRUSHOBJ_pvGetRbrush calls the
// driver's DrvRealizeBrush for brushes of this device. The table's entries are copied;
// indexes above INDEX_LAST are ignored.
PLATAPI HDEV CreateDevice(const DRVENABLEDATA* enableData);
PLATAPI void DeleteDevice(HDEV hdev);
// Makes hdc a printer DC of the device and surface: ExtEscape on it calls the driver's
// DrvEscape hook with the surface (what the driver answers is ExtEscape's answer). A null
// device or surface unbinds the DC. The print host binds the application's DC this way.
PLATAPI void BindDeviceContext(HDC hdc, HDEV hdev, SURFOBJ* surface);
// The driver's hook of that DDI index, or null when the table has none.
PLATAPI PFN GetHook(HDEV hdev, ULONG index);
// The SURFOBJ of a surface made by EngCreateDeviceSurface or CreateBitmapSurface (with the
// dhpdev and hdev that EngAssociateSurface gave it), or null. It stays valid until the
// surface is deleted.
PLATAPI SURFOBJ* LockSurface(HSURF hsurf);
// The hook flags EngAssociateSurface gave the surface (which drawing calls go to the
// driver), 0 for an unknown surface.
PLATAPI FLONG GetSurfaceHooks(HSURF hsurf);

// ---- Bitmaps ----
struct BitmapDesc {
  SIZEL size{};
  ULONG format = BMF_24BPP;  // BMF_1BPP ... BMF_32BPP, BMF_JPEG, BMF_PNG
  bool topDown = false;      // rows stored top row first (BMF_TOPDOWN)
  bool dontCache = false;    // BMF_DONTCACHE: the bits may change under the same iUniq
  const void* bits = nullptr;  // copied; rows of the stride below (JPEG/PNG: the file bytes)
  ULONG byteCount = 0;         // JPEG/PNG: the file size
  LONG stride = 0;             // 0: the DIB stride of the format, rounded to 4 bytes
};
// A bitmap surface (STYPE_BITMAP) with a new unique value; its bits are a copy, in memory
// order (a bottom-up bitmap's bottom row first). pvBits is the start of that memory and
// pvScan0 the top row: for a bottom-up bitmap its last row, with lDelta negative. Without
// bits the pixels are zero. With a known hdev the surface carries it and the PDEV of that
// device's associated device surface (dhpdev). Null for a bad size, format or stride.
PLATAPI HSURF CreateBitmapSurface(const BitmapDesc& desc, HDEV hdev);
// Gives the surface a new unique value, as GDI does after the bits changed.
PLATAPI void TouchSurface(HSURF hsurf);

// ---- Colour translation ----
// Colours of the palettes, and of PAL_RGB, are RGB with red in the low byte (COLORREF
// order); PAL_BGR has blue in the low byte. XLATEOBJ_iXlate answers the vector's entry
// (0 beyond it), else the source colour (through its palette or bit fields) made a value
// of the destination type (through the destination palette, nearest colour, for
// PAL_INDEXED). A structure the engine did not make (a driver's copy) is answered from
// its own fields: its flags and vector.
struct XlateDesc {
  FLONG flXlate = XO_TRIVIAL;
  USHORT srcType = PAL_RGB;   // PAL_INDEXED, PAL_BITFIELDS, PAL_RGB, PAL_BGR
  USHORT dstType = PAL_RGB;
  const ULONG* vector = nullptr;  // pulXlate (XO_TABLE), cEntries entries
  ULONG entries = 0;
  const ULONG* srcPalette = nullptr;  // what XLATEOBJ_cGetPalette answers for XO_SRCPALETTE
  ULONG srcCount = 0;
  const ULONG* dstPalette = nullptr;  // for XO_DESTPALETTE
  ULONG dstCount = 0;
  const ULONG* bitfields = nullptr;   // three masks, for XO_SRCBITFIELDS
  ULONG uniq = 0;                     // 0: a new unique value
};
PLATAPI XLATEOBJ* CreateXlate(const XlateDesc& desc);
PLATAPI void DeleteXlate(XLATEOBJ* pxlo);

// ---- Transforms ----
// An XFORMOBJ of this matrix; XFORMOBJ_iGetXform classifies it (identity, offset, scale,
// general).
PLATAPI XFORMOBJ* CreateXform(const XFORML& matrix);
PLATAPI void DeleteXform(XFORMOBJ* pxo);

// ---- Paths: EngCreatePath and the PATHOBJ_b* builders are in win/winddi.h ----

// ---- Clips ----
// No clipping (DC_TRIVIAL) with these bounds; enumerated, the bounds are its one rectangle.
PLATAPI CLIPOBJ* CreateTrivialClip(const RECTL& bounds);
// A clip of rectangles: one rectangle gives DC_RECT (FC_RECT, TC_RECTANGLES), more give
// DC_COMPLEX (FC_COMPLEX, TC_RECTANGLES). uniq 0 gives the clip no unique value.
// Empty rectangles are dropped; null when none is left.
PLATAPI CLIPOBJ* CreateRectClip(const RECTL* rects, ULONG count, ULONG uniq);
// A clip along a closed path (DC_COMPLEX, FC_COMPLEX, TC_PATHOBJ); CLIPOBJ_ppoGetPath
// answers a copy of the path and CLIPOBJ_cEnumStart its scan-converted rectangles: the
// pixels whose centres lie inside, y-x banded (rows top down, left to right). The caller
// keeps its path. Null for a path the engine did not make or one taller than 2^20 rows.
PLATAPI CLIPOBJ* CreatePathClip(PATHOBJ* path, bool winding, ULONG uniq);
PLATAPI void DeleteClip(CLIPOBJ* pco);

// ---- Brushes ----
PLATAPI BRUSHOBJ* CreateSolidBrushObj(ULONG color);  // iSolidColor = color
// A hatch brush (HS_HORIZONTAL .. HS_DIAGCROSS): the driver realises it with iHatch, an
// 8 x 8 top-down 1-bit pattern whose set bits are the hatch lines, and a two-entry
// XO_TABLE translation {background, foreground}. psoTarget is the target surface (which
// must exist when the brush is realised); there is no mask. Null for another hatch.
PLATAPI BRUSHOBJ* CreateHatchBrushObj(HDEV hdev, ULONG hatch, COLORREF fore, COLORREF back, HSURF target);
// A pattern brush of a bitmap surface, realised with that surface and translation (both
// stay the caller's and must outlive the brush) and an iHatch above HS_DDI_MAX.
PLATAPI BRUSHOBJ* CreatePatternBrushObj(HDEV hdev, HSURF pattern, XLATEOBJ* pxlo, HSURF target);
// Frees the brush with its realisation (the memory of BRUSHOBJ_pvAllocRbrush).
PLATAPI void DeleteBrushObj(BRUSHOBJ* pbo);

// ---- Fonts and strings ----
struct FontDesc {
  // A face of the system's fonts: a family ("DejaVu Sans", its regular face) or a full name
  // ("DejaVu Sans Bold"); a leading "@" asks for the vertical face (FO_VERT_FACE, names
  // with "@", glyphs as the horizontal face's).
  const WCHAR* face = nullptr;
  LONG height = 0;              // em height in device pixels
  XFORML transform{1, 0, 0, 1, 0, 0};  // notional to device, besides the height
  FLONG simulations = 0;        // FO_SIM_BOLD, FO_SIM_ITALIC
  ULONG uniq = 0;               // 0: a new unique value
  SIZE logResPpi{600, 600};     // sizLogResPpi: the device resolution
};
// A TrueType font (FO_TYPE_TRUETYPE) with its IFIMETRICS (from the font file's tables),
// glyph bitmaps and outlines (FONTOBJ_cGetGlyphs FO_GLYPHBITS, FO_PATHOBJ; a glyph without
// ink has one blank pixel), font file (FONTOBJ_pvTrueTypeFontFile) and transform
// (FONTOBJ_pxoGetXform). An OpenType face with PostScript outlines is FO_TYPE_OPENTYPE |
// FO_POSTSCRIPT | FO_CFF instead. Null when the face is not installed, the height is not
// positive or the transform is singular.
PLATAPI FONTOBJ* CreateTrueTypeFont(const FontDesc& desc);
// A device font of the driver: iFace is the 1-based index of DrvQueryFont, whose IFIMETRICS
// FONTOBJ_pifi answers; flFontType FO_TYPE_DEVICE, sizLogResPpi 600 x 600. Its notional
// space is the 1000-unit em of the driver's width tables. Strings in it take their glyph
// handles from DrvQueryFontTree and their advances from DrvQueryAdvanceWidths; the engine
// has no bitmaps of its glyphs. Null when the driver has no metrics for iFace.
// DeleteFontObj calls the driver's DrvDestroyFont for it.
PLATAPI FONTOBJ* CreateDeviceFontObj(HDEV hdev, DHPDEV dhpdev, ULONG iFace, LONG height, const XFORML& transform);
PLATAPI void DeleteFontObj(FONTOBJ* pfo);

struct StringDesc {
  const WCHAR* text = nullptr;  // cGlyphs UTF-16 units (glyph indices with glyphIndex)
  ULONG count = 0;
  POINTL origin{};              // device position of the first glyph's origin
  bool glyphIndex = false;      // SO_GLYPHINDEX_TEXTOUT
  bool withGlyphArray = true;   // pgp set; false: the positions come from STROBJ_bEnum
  ULONG charInc = 0;            // ulCharInc (fixed pitch), 0: positions from the advances
};
// A string laid out with the font's advances (or charInc): glyph positions, rclBkGround from
// the ink and advance box, glyph bitmaps through the GLYPHPOS pgdf. The font renders a glyph
// at the first request for its bits (STROBJ_bEnum, FONTOBJ_cGetGlyphs FO_GLYPHBITS) and keeps
// them; until then the glyph array's pgdf of that glyph is null. Without a glyph array
// STROBJ_bEnum answers batches of at most 16 glyphs. Null text with count 0 gives
// an empty string without pwszOrg. It refers to the font's glyphs: delete it first.
PLATAPI STROBJ* CreateString(FONTOBJ* pfo, const StringDesc& desc);
PLATAPI void DeleteString(STROBJ* pstro);

// The layout's hinted glyph metrics are kept for later processes in a file beside the font
// catalog's cache (platform::FontCachePath with ".glyphs" added), written when the process
// ends: a glyph laid out before, from the same font file by the same FreeType, is not hinted
// again. RestartGlyphCache does what the end of the process does and forgets every entry, so
// that the next glyph reads the file as the next process would; GlyphCacheHits counts the
// glyphs taken from it. Both are for tests.
PLATAPI void RestartGlyphCache();
PLATAPI uint64_t GlyphCacheHits();

}  // namespace ddi
