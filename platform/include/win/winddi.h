// The GDI engine as a printer graphics driver sees it (the device driver interface): the
// engine objects GDI hands to the driver's hooks (SURFOBJ, CLIPOBJ, PATHOBJ, BRUSHOBJ,
// XLATEOBJ, XFORMOBJ, FONTOBJ, STROBJ), the structures the driver fills for GDI (GDIINFO,
// DEVINFO, IFIMETRICS, FD_GLYPHSET, GLYPHDATA, FD_DEVICEMETRICS), the Eng* services and the
// object services the driver calls, and the hook prototypes.
//
// Layouts are those of the 64-bit Windows interface (LONG and ULONG 32-bit, pointers 64-bit);
// the structures that the driver copies byte for byte (IFIMETRICS, GDIINFO, DEVINFO,
// FD_DEVICEMETRICS, EXTTEXTMETRIC, COLORADJUSTMENT, PSINJECTDATA) have their sizes checked.
//
// The engine side that builds these objects for a host playing GDI's part is
// platform/ddi_engine.h.
#pragma once

#include <cstddef>

#include "win/types.h"
#include "win/gdi.h"
#include "win/devmode.h"
#include "win/fonts.h"

// ---- Base types ----
DECLARE_HANDLE(HSURF);
// Handles run in two directions: DHSURF and DHPDEV are values the driver invents and gets handed
// back, while HSURF and HDEV come from the engine. DrvEnablePDEV shows both, taking an HDEV and
// returning a DHPDEV.
DECLARE_HANDLE(DHSURF);
DECLARE_HANDLE(DHPDEV);
DECLARE_HANDLE(HDEV);
// A plain alias, so the compiler will not object when an HBM is passed where any other HSURF is
// expected.
typedef HSURF HBM;
typedef ULONG HGLYPH;
// One pixel is 16 units: 2.5 pixels is 40, and rounding with (40 + 8) >> 4 gives 3. Mixing a FIX
// with a LONG pixel coordinate compiles silently and is off by a factor of 16.
typedef LONG FIX;     // 28.4 fixed point
// Always 32 bits here, unlike the standard ptrdiff_t on a 64-bit target. Add it to a byte pointer,
// not to a typed one, or it is scaled by the element size.
typedef LONG PTRDIFF;  // byte offset inside a structure
typedef ULONG FLONG;
// Both bytes must be filled even when only one matters: a plain overwrite is 0x0D0D, R2_COPYPEN
// twice.
typedef ULONG MIX;    // low byte foreground mix, second byte background mix (R2_* values)
// The foreground code applies where the mask is 1, the background code where it is 0. 0xCCCC
// copies the source everywhere; 0xAACC copies it under the mask and leaves the destination
// elsewhere. When the two bytes are equal the mask has no effect.
typedef ULONG ROP4;   // low byte foreground ROP3, second byte background ROP3
typedef SHORT FWORD;  // font design units
typedef FLOAT FLOATL;
// A decimal fraction scaled by 10000, so 0.3127 is stored as 3127 and a gamma of 1.0 as 10000.
typedef LONG LDECI4;
// Carries hooks of many signatures. Cast it back to the exact PFN_Drv* type before calling; a call
// through this type or the wrong one is undefined behaviour.
typedef void (*PFN)();

// Nothing in the union says which member is live; the surrounding structure decides, as the
// LA_GEOMETRIC bit does in LINEATTRS. A wrong choice gives nonsense, not an error: 1.0f read
// through l is 1065353216.
typedef union _FLOAT_LONG {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

typedef struct _POINTFIX {
  FIX x;
  FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _POINTE {
  FLOATL x;
  FLOATL y;
} POINTE, *PPOINTE;

// The fraction is unsigned even for negative values, so it adds upwards from HighPart: -0.25 is
// HighPart -1 with LowPart 0xC0000000.
typedef struct _POINTQF {  // 32.32 fixed point: HighPart the integer, LowPart the fraction
  struct {
    ULONG LowPart;
    LONG HighPart;
  } x, y;
} POINTQF, *PPOINTQF;

typedef SIZE SIZEL;
typedef SIZE* PSIZEL;

// Binary raster operations: the bytes of a MIX.
#define R2_BLACK 1
// Each code minus one is a truth table whose bit number is 2 * pen + destination. R2_XORPEN is 7,
// so 6 or binary 0110: set where pen and destination differ. R2_COPYPEN gives 12, binary 1100: set
// wherever the pen is.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
// The one code that needs a fifth bit. Masking a mix byte with 0x0F turns 16 into 0, which is no
// code at all, so a table lookup has to handle that wrap.
#define R2_WHITE 16

constexpr HGLYPH HGLYPH_INVALID = 0xFFFFFFFF;
// Zero can be a good answer, as FO_HGLYPHS is from DrvGetGlyphMode, so failure is all ones. In a
// LONG result such as DrvQueryFontData's it appears as -1; compare at 32 bits, because sign
// extension to 64 bits no longer equals this constant.
constexpr ULONG FD_ERROR = 0xFFFFFFFF;
constexpr ULONG DDI_ERROR = 0xFFFFFFFF;

// ---- Driver entry ----
typedef struct _DRVFN {
  // Entries are matched by this index and not by their position, so the table may be in any order
  // and hooks the driver lacks are simply left out.
  ULONG iFunc;
  PFN pfn;
} DRVFN, *PDRVFN;

// The answer of DrvEnableDriver. The engine reads the table through pdrvfn after that call has
// returned, so the array needs static lifetime; c counts its entries and is not the highest index.
typedef struct tagDRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

// The major version sits in the high word and the minor in the low word, so ordinary numeric
// comparison orders them: 0x00030101 is later than 0x00030100.
constexpr ULONG DDI_DRIVER_VERSION_NT4 = 0x00020000;
constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;
constexpr ULONG DDI_DRIVER_VERSION_NT5_01 = 0x00030100;
constexpr ULONG DDI_DRIVER_VERSION_NT5_01_SP1 = 0x00030101;
constexpr ULONG DRVQUERY_USERMODE = 1;

// Published indexes of the driver functions.
constexpr ULONG INDEX_DrvEnablePDEV = 0;
constexpr ULONG INDEX_DrvCompletePDEV = 1;
constexpr ULONG INDEX_DrvDisablePDEV = 2;
constexpr ULONG INDEX_DrvEnableSurface = 3;
constexpr ULONG INDEX_DrvDisableSurface = 4;
constexpr ULONG INDEX_DrvAssertMode = 5;
constexpr ULONG INDEX_DrvOffset = 6;
constexpr ULONG INDEX_DrvResetPDEV = 7;
constexpr ULONG INDEX_DrvDisableDriver = 8;
// The numbering has holes, here at 9 and later at 21, 36, 39 and 63 among others. Code that walks
// a table by index must expect empty slots.
constexpr ULONG INDEX_DrvCreateDeviceBitmap = 10;
constexpr ULONG INDEX_DrvDeleteDeviceBitmap = 11;
constexpr ULONG INDEX_DrvRealizeBrush = 12;
constexpr ULONG INDEX_DrvDitherColor = 13;
constexpr ULONG INDEX_DrvStrokePath = 14;
constexpr ULONG INDEX_DrvFillPath = 15;
constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
constexpr ULONG INDEX_DrvPaint = 17;
constexpr ULONG INDEX_DrvBitBlt = 18;
constexpr ULONG INDEX_DrvCopyBits = 19;
constexpr ULONG INDEX_DrvStretchBlt = 20;
constexpr ULONG INDEX_DrvSetPalette = 22;
constexpr ULONG INDEX_DrvTextOut = 23;
constexpr ULONG INDEX_DrvEscape = 24;
constexpr ULONG INDEX_DrvDrawEscape = 25;
constexpr ULONG INDEX_DrvQueryFont = 26;
constexpr ULONG INDEX_DrvQueryFontTree = 27;
constexpr ULONG INDEX_DrvQueryFontData = 28;
constexpr ULONG INDEX_DrvSetPointerShape = 29;
constexpr ULONG INDEX_DrvMovePointer = 30;
constexpr ULONG INDEX_DrvLineTo = 31;
// Index order is not call order. A document goes through DrvStartDoc, DrvStartPage, DrvSendPage
// and DrvEndDoc, which are 35, 33, 32 and 34.
constexpr ULONG INDEX_DrvSendPage = 32;
constexpr ULONG INDEX_DrvStartPage = 33;
constexpr ULONG INDEX_DrvEndDoc = 34;
constexpr ULONG INDEX_DrvStartDoc = 35;
constexpr ULONG INDEX_DrvGetGlyphMode = 37;
constexpr ULONG INDEX_DrvSynchronize = 38;
constexpr ULONG INDEX_DrvSaveScreenBits = 40;
constexpr ULONG INDEX_DrvGetModes = 41;
constexpr ULONG INDEX_DrvFree = 42;
constexpr ULONG INDEX_DrvDestroyFont = 43;
constexpr ULONG INDEX_DrvQueryFontCaps = 44;
constexpr ULONG INDEX_DrvLoadFontFile = 45;
constexpr ULONG INDEX_DrvUnloadFontFile = 46;
constexpr ULONG INDEX_DrvFontManagement = 47;
constexpr ULONG INDEX_DrvQueryTrueTypeTable = 48;
constexpr ULONG INDEX_DrvQueryTrueTypeOutline = 49;
constexpr ULONG INDEX_DrvGetTrueTypeFile = 50;
constexpr ULONG INDEX_DrvQueryFontFile = 51;
constexpr ULONG INDEX_DrvMovePanning = 52;
constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
constexpr ULONG INDEX_DrvSetPixelFormat = 54;
constexpr ULONG INDEX_DrvDescribePixelFormat = 55;
constexpr ULONG INDEX_DrvSwapBuffers = 56;
constexpr ULONG INDEX_DrvStartBanding = 57;
constexpr ULONG INDEX_DrvNextBand = 58;
constexpr ULONG INDEX_DrvGetDirectDrawInfo = 59;
constexpr ULONG INDEX_DrvEnableDirectDraw = 60;
constexpr ULONG INDEX_DrvDisableDirectDraw = 61;
constexpr ULONG INDEX_DrvQuerySpoolType = 62;
constexpr ULONG INDEX_DrvIcmCreateColorTransform = 64;
constexpr ULONG INDEX_DrvIcmDeleteColorTransform = 65;
constexpr ULONG INDEX_DrvIcmCheckBitmapBits = 66;
constexpr ULONG INDEX_DrvIcmSetDeviceGammaRamp = 67;
constexpr ULONG INDEX_DrvGradientFill = 68;
constexpr ULONG INDEX_DrvStretchBltROP = 69;
constexpr ULONG INDEX_DrvPlgBlt = 70;
constexpr ULONG INDEX_DrvAlphaBlend = 71;
constexpr ULONG INDEX_DrvTransparentBlt = 74;
constexpr ULONG INDEX_DrvQueryPerBandInfo = 75;
constexpr ULONG INDEX_DrvQueryDeviceSupport = 76;
// An index, not a count: a lookup array that is to hold this slot too needs INDEX_LAST + 1, or 90,
// entries.
constexpr ULONG INDEX_LAST = 89;

// ---- Device capabilities (DrvEnablePDEV) ----
typedef struct _CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LDECI4 RedGamma, GreenGamma, BlueGamma;
  LDECI4 MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye;
  LDECI4 YellowInMagentaDye, CyanInYellowDye, MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;
// Seven chromaticities of 12 bytes make 84, and nine further 4-byte values make 36.
static_assert(sizeof(COLORINFO) == 120);

// DrvEnablePDEV receives this as the untyped pdevcaps buffer of cjCaps bytes. A copy must stop at
// the smaller of cjCaps and this size, or it writes past the caller's buffer.
typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  // Dash lengths of cosmetic lines count style units, and one pixel along x advances xStyleStep /
  // denStyleStep of a unit. With 1 and 3, a dash of one unit covers three pixels.
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  // Position of the printable area on the sheet, in device pixels, while ulHorzRes and ulVertRes
  // measure that area alone. A sheet 5100 pixels wide with 100 unprintable on each side has offset
  // 100, physical width 5100 and ulHorzRes 4900.
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  // Takes an HT_FORMAT_* code, which is numbered differently from the BMF_* surface formats.
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;
// 22 fields of 4 bytes, a point, a size and ulNumPalReg: 88 + 8 + 8 + 4 = 108.
static_assert(offsetof(GDIINFO, ciDevice) == 108);
// The three pattern pointers begin at 280, already a multiple of 8. The last field ends at 316,
// and pointer alignment rounds the total up to 320.
static_assert(sizeof(GDIINFO) == 320);

typedef struct tagDEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  // Number of device fonts; DrvQueryFont is then asked for faces 1 to cFonts, so 35 fonts means
  // iFace 1 to 35 and never index 0 for a real face.
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  // Made by the driver with EngCreatePalette and still the driver's to release with
  // EngDeletePalette when the device goes away.
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

constexpr ULONG HT_FLAG_HAS_BLACK_DYE = 0x00000002;
constexpr ULONG HT_FORMAT_1BPP = 0;
// Equals 6, which among the surface formats is BMF_32BPP; BMF_24BPP is 5. Swapping the two
// families therefore selects a wrong pixel size without any compile error.
constexpr ULONG HT_FORMAT_24BPP = 6;
constexpr ULONG HT_PATSIZE_6x6_M = 6;

// Capability bits are promises that shape what GDI sends. Without this one curves are broken into
// line segments before the path hooks see them.
constexpr FLONG GCAPS_BEZIERS = 0x00000001;
constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
constexpr FLONG GCAPS_HALFTONE = 0x00000010;
constexpr FLONG GCAPS_COLOR_DITHER = 0x00000020;
constexpr FLONG GCAPS_HORIZSTRIKE = 0x00000040;
constexpr FLONG GCAPS_VERTSTRIKE = 0x00000080;
// Lets GDI pass the background rectangle in DrvTextOut's prclOpaque; a driver that sets it has to
// paint that rectangle before the glyphs.
constexpr FLONG GCAPS_OPAQUERECT = 0x00000100;
constexpr FLONG GCAPS_VECTORFONT = 0x00000200;
constexpr FLONG GCAPS_MONO_DITHER = 0x00000400;
constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;
constexpr FLONG GCAPS_CMYKCOLOR = 0x04000000;
constexpr FLONG GCAPS_SCREENPRECISION = 0x20000000;
// Belongs in flGraphicsCaps2. In flGraphicsCaps the same value 1 would mean GCAPS_BEZIERS.
constexpr FLONG GCAPS2_JPEGSRC = 0x00000001;
constexpr FLONG GCAPS2_PNGSRC = 0x00000008;

// ---- Surfaces ----
constexpr ULONG BMF_1BPP = 1;
// Format codes are not bit depths: codes 1 to 6 stand for 1, 4, 8, 16, 24 and 32 bits per pixel,
// so row sizes need a mapping first.
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
constexpr ULONG BMF_4RLE = 7;
constexpr ULONG BMF_8RLE = 8;
// For JPEG and PNG the surface carries the compressed file itself, cjBits bytes at pvBits. There
// are no scanlines to step through with lDelta.
constexpr ULONG BMF_JPEG = 9;
constexpr ULONG BMF_PNG = 10;

// SURFOBJ fjBitmap
constexpr USHORT BMF_TOPDOWN = 0x0001;
// These are bit flags for fjBitmap despite sharing the BMF_ prefix with the format codes;
// BMF_TOPDOWN and BMF_1BPP are both 1.
constexpr USHORT BMF_NOZEROINIT = 0x0002;
constexpr USHORT BMF_DONTCACHE = 0x0004;
constexpr USHORT BMF_USERMEM = 0x0008;
constexpr USHORT BMF_KMSECTION = 0x0010;
constexpr USHORT BMF_NOTSYSMEM = 0x0020;

// SURFOBJ iType
constexpr USHORT STYPE_BITMAP = 0;
// A device-managed surface has no pixel memory to read, so check iType before using pvScan0.
constexpr USHORT STYPE_DEVICE = 1;
constexpr USHORT STYPE_DEVBITMAP = 3;

typedef struct _SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  // Signed distance between rows: row y starts at pvScan0 + y * lDelta. A bottom-up bitmap of 5
  // rows of 32 bytes has lDelta -32 and pvScan0 at pvBits + 128, which puts row 4 at pvBits. Using
  // pvBits as the top row would flip such an image.
  LONG lDelta;
  // Changes when the surface's contents change, so a cached copy must be keyed on it together with
  // hsurf; zero asks the driver not to cache.
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ;

// Bits for the flHooks argument of EngAssociateSurface. Listing a drawing function in the DRVFN
// table is not enough; its bit must be set on the surface before GDI routes that call to the
// driver.
constexpr FLONG HOOK_BITBLT = 0x00000001;
constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
constexpr FLONG HOOK_PLGBLT = 0x00000004;
constexpr FLONG HOOK_TEXTOUT = 0x00000008;
constexpr FLONG HOOK_PAINT = 0x00000010;
constexpr FLONG HOOK_STROKEPATH = 0x00000020;
constexpr FLONG HOOK_FILLPATH = 0x00000040;
constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
constexpr FLONG HOOK_LINETO = 0x00000100;
constexpr FLONG HOOK_COPYBITS = 0x00000400;
constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;

// ---- Clipping ----
constexpr BYTE DC_TRIVIAL = 0;
// Here rclBounds is the entire clip. With DC_TRIVIAL, or a null CLIPOBJ, nothing needs clipping;
// with DC_COMPLEX the rectangle is just the bounding box and the region has to be enumerated.
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_RECT4 = 2;
constexpr BYTE FC_COMPLEX = 3;
constexpr BYTE TC_RECTANGLES = 4;
constexpr BYTE TC_PATHOBJ = 2;
constexpr BYTE OC_BANK_CLIP = 1;
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_RIGHTDOWN = 0;
// For the first four directions bit 0 means leftward and bit 1 upward, so CD_LEFTUP is 1 + 2. The
// order matters when source and destination overlap on one surface; CD_ANY is a separate value and
// not a combination.
constexpr ULONG CD_LEFTDOWN = 1;
constexpr ULONG CD_RIGHTUP = 2;
constexpr ULONG CD_LEFTUP = 3;
constexpr ULONG CD_ANY = 4;

typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ;

// Variable length: arcl really holds c rectangles. A buffer for 25 of them needs 4 + 25 * 16 = 404
// bytes, and that whole size is the cj given to CLIPOBJ_bEnum.
typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;

// ---- Paths ----
constexpr FLONG PD_BEGINSUBPATH = 0x00000001;
// One subpath may arrive split over several PATHDATA records, with the begin flag on the first and
// this one on the last. Ending the figure after every record would cut it into pieces.
constexpr FLONG PD_ENDSUBPATH = 0x00000002;
constexpr FLONG PD_RESETSTYLE = 0x00000004;
constexpr FLONG PD_CLOSEFIGURE = 0x00000008;
// Points come in threes, two controls and an end point. A record that also begins the subpath has
// the start point in front: 7 points are one start and two curves.
constexpr FLONG PD_BEZIERS = 0x00000010;
constexpr FLONG PO_BEZIERS = 0x00000001;
constexpr FLONG PO_ELLIPSE = 0x00000002;
constexpr FLONG PO_ALL_INTEGERS = 0x00000004;
constexpr FLONG PO_ENUM_AS_INTEGERS = 0x00000008;

// Just the public head of a path. The points are reached through PATHOBJ_vEnumStart and
// PATHOBJ_bEnum, so copying this structure does not copy the path.
typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ;

typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  // Storage supplied by the enumeration, not by the driver; copy out any points that are needed
  // after the next PATHOBJ_bEnum call.
  POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

// Alternate fill counts edge crossings and fills odd areas, winding fill takes every area with a
// nonzero sum of directions. The centre of a five-pointed star drawn in one stroke is empty under
// the first and filled under the second.
constexpr FLONG FP_ALTERNATEMODE = 0x00000001;
constexpr FLONG FP_WINDINGMODE = 0x00000002;

constexpr FLONG LA_GEOMETRIC = 0x00000001;
constexpr FLONG LA_ALTERNATE = 0x00000002;
// Makes the first entry of pstyle a gap, so lengths 3 and 1 mean skip 3, then draw 1.
constexpr FLONG LA_STARTGAP = 0x00000004;
constexpr FLONG LA_STYLED = 0x00000008;
constexpr ULONG JOIN_ROUND = 0;
constexpr ULONG JOIN_BEVEL = 1;
constexpr ULONG JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0;
constexpr ULONG ENDCAP_SQUARE = 1;
constexpr ULONG ENDCAP_BUTT = 2;

typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  // Read e when LA_GEOMETRIC is set and l for a cosmetic line. The entries of pstyle follow the
  // same rule.
  FLOAT_LONG elWidth;
  // Largest allowed ratio of miter length to line width. At a limit of 10, corners sharper than
  // about 11.5 degrees lose their point.
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

// ---- Brushes and colour translation ----
typedef struct _BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF: not solid, the driver realises it
  // The driver's own realisation of a pattern brush, kept by the engine between calls. Fetch it
  // with BRUSHOBJ_pvGetRbrush, since this field may still be null.
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ;

// Standard hatches (HS_HORIZONTAL .. HS_DIAGCROSS, win/gdi.h): the iHatch of DrvRealizeBrush
// for hatch brushes is below HS_DDI_MAX.
constexpr ULONG HS_DDI_MAX = 6;

constexpr FLONG XO_TRIVIAL = 0x00000001;
constexpr FLONG XO_TABLE = 0x00000002;
constexpr FLONG XO_TO_MONO = 0x00000004;
constexpr FLONG XO_FROM_CMYK = 0x00000008;
constexpr FLONG XO_DEVICE_ICM = 0x00000010;
constexpr FLONG XO_HOST_ICM = 0x00000020;
// From here on the values are selectors for XLATEOBJ_cGetPalette's iPal, not flags; XO_SRCPALETTE
// and XO_TRIVIAL are both 1 but belong to different arguments.
constexpr ULONG XO_SRCPALETTE = 1;
constexpr ULONG XO_DESTPALETTE = 2;
constexpr ULONG XO_DESTDCPALETTE = 3;
constexpr ULONG XO_SRCBITFIELDS = 4;
constexpr ULONG XO_DESTBITFIELDS = 5;

// Indexed palettes use cColors and pulColors of EngCreatePalette, while bitfield palettes use its
// three masks, for example 0xF800, 0x07E0 and 0x001F for 5-6-5 pixels.
constexpr ULONG PAL_INDEXED = 0x00000001;
constexpr ULONG PAL_BITFIELDS = 0x00000002;
constexpr ULONG PAL_RGB = 0x00000004;
// Blue is in the low byte, so pure red is 0x00FF0000; under PAL_RGB it is 0x000000FF.
constexpr ULONG PAL_BGR = 0x00000008;
constexpr ULONG PAL_CMYK = 0x00000010;

typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  // With XO_TABLE set this is indexed by the source pixel value and cEntries bounds the index. In
  // other cases go through XLATEOBJ_iXlate.
  ULONG* pulXlate;
} XLATEOBJ;

typedef struct _COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  // Gamma values are scaled by 10000, so 10000 leaves the channel unchanged. The signed fields
  // further down run from -100 to 100 with 0 as neutral.
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24);

// ---- Transforms ----
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ;

typedef struct _XFORML {
  // Row-vector order: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With eM11
  // 2, eM22 3, eDx 10 and the rest 0, (5, 7) becomes (20, 21).
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
} XFORML, *PXFORML;

constexpr ULONG GX_IDENTITY = 0;
constexpr ULONG GX_OFFSET = 1;
constexpr ULONG GX_SCALE = 2;
constexpr ULONG GX_GENERAL = 3;
constexpr ULONG XF_LTOL = 0;
constexpr ULONG XF_INV_LTOL = 1;
// Odd modes apply the inverse matrix. This one reads integer points and writes FIX points, so even
// an identity transform turns (3, 4) into (48, 64).
constexpr ULONG XF_LTOFX = 2;
constexpr ULONG XF_INV_FXTOL = 3;

// ---- Fonts ----
constexpr FLONG FO_TYPE_RASTER = 0x00000001;
constexpr FLONG FO_TYPE_DEVICE = 0x00000002;
constexpr FLONG FO_TYPE_TRUETYPE = 0x00000004;
constexpr FLONG FO_TYPE_OPENTYPE = 0x00000008;
// A simulated style: the outlines are those of the regular face, and a driver that uses the font
// file itself has to add the weight.
constexpr FLONG FO_SIM_BOLD = 0x00002000;
constexpr FLONG FO_SIM_ITALIC = 0x00004000;
constexpr FLONG FO_EM_HEIGHT = 0x00008000;
constexpr FLONG FO_GRAY16 = 0x00010000;
constexpr FLONG FO_NOGRAY16 = 0x00020000;
constexpr FLONG FO_NOHINTS = 0x00040000;
constexpr FLONG FO_NO_CHOICE = 0x00080000;
constexpr FLONG FO_CFF = 0x00100000;
constexpr FLONG FO_POSTSCRIPT = 0x00200000;
constexpr FLONG FO_MULTIPLEMASTER = 0x00400000;
constexpr FLONG FO_VERT_FACE = 0x00800000;
constexpr FLONG FO_DBCS_FONT = 0x01000000;

// DrvGetGlyphMode answers and FONTOBJ_cGetGlyphs modes
constexpr ULONG FO_HGLYPHS = 0;
// Alternatives, not bits; despite the common prefix they must not be tested against flFontType,
// where 1 is FO_TYPE_RASTER.
constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;

typedef struct _FONTOBJ {
  ULONG iUniq;
  ULONG iFace;  // device fonts: the 1-based index of DrvQueryFont
  ULONG cxMax;
  FLONG flFontType;
  // Identifies the TrueType font regardless of size, whereas iUniq identifies one realisation. A
  // downloaded outline font can be shared under this key.
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  // Free for the driver's per-font data. DrvDestroyFont is the last chance to release what it
  // points to.
  PVOID pvConsumer;
  PVOID pvProducer;
} FONTOBJ;

typedef struct _GLYPHBITS {
  // Offset from the glyph's position to the bitmap's top left corner; y is normally negative
  // because the bitmap rises above the baseline.
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  // Rows are padded to bytes, not to 32 bits as in a DIB: a glyph 10 wide and 12 high takes 2 * 12
  // = 24 bytes.
  BYTE aj[1];  // 1 bit per pixel, rows of (cx + 7) / 8 bytes, top row first
} GLYPHBITS;

// Carries no tag. The member to use follows from the glyph mode, FO_GLYPHBITS or FO_PATHOBJ, that
// was in force when it was filled.
typedef union _GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
} GLYPHDEF;

typedef struct _GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;

typedef struct _GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  // The left bearing plus the ink width, not the ink alone. With fxD 160, fxA 16 and fxAB 128, the
  // ink is 112 (7 pixels) and the right bearing 160 - 128 = 32 (2 pixels).
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
} GLYPHDATA;

constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
constexpr FLONG SO_HORIZONTAL = 0x00000002;
constexpr FLONG SO_VERTICAL = 0x00000004;
constexpr FLONG SO_REVERSED = 0x00000008;
constexpr FLONG SO_ZERO_BEARINGS = 0x00000010;
constexpr FLONG SO_CHAR_INC_EQUAL_BM_BASE = 0x00000020;
constexpr FLONG SO_MAXEXT_EQUAL_BM_SIDE = 0x00000040;
constexpr FLONG SO_DO_NOT_SUBSTITUTE_DEVICE_FONT = 0x00000080;
// The application passed glyph indexes instead of text, so pwszOrg must not be treated as Unicode
// characters.
constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;
constexpr FLONG SO_ESC_NOT_ORIENT = 0x00000200;
constexpr FLONG SO_DXDY = 0x00000400;
constexpr FLONG SO_CHARACTER_EXTRA = 0x00000800;
constexpr FLONG SO_BREAK_EXTRA = 0x00001000;

typedef struct _STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  // When nonzero, only the first glyph's ptl is to be relied on and the others are found by adding
  // this step: from x 100 with step 8, the third glyph is at 116.
  ULONG ulCharInc;
  RECTL rclBkGround;
  // Null when the glyphs did not fit in one batch; they then have to be fetched with
  // STROBJ_vEnumStart and STROBJ_bEnum.
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;
} STROBJ;

// IFIMETRICS: the font description GDI takes from DrvQueryFont. The dp* fields are byte
// offsets from the start of the structure; the names are UTF-16 and zero-terminated.
typedef struct _IFIMETRICS {
  // Total size including the strings behind the fixed part. If the family name "Arial" starts at
  // 192, its 6 WCHARs take 12 bytes and the next string can start at 204. Offsets keep the block
  // valid when it is copied to another address.
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // Divisor for the other fwd* values: at 1000 units per em and 12 pixels per em, a width of 500
  // comes out as 6 pixels.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  // A positive distance below the baseline, whereas the Mac and Typo descenders are signed and
  // usually negative.
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  PVOID Align;  // the 64-bit layout's pointer-sized tail
} IFIMETRICS, *PIFIMETRICS;
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44);
static_assert(offsetof(IFIMETRICS, fsSelection) == 52);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56);
static_assert(offsetof(IFIMETRICS, panose) == 172);
// panose ends at 182, two bytes of padding bring Align to 184, and its 8 bytes complete 192.
static_assert(sizeof(IFIMETRICS) == 192);

constexpr FLONG FM_INFO_TECH_TRUETYPE = 0x00000001;
constexpr FLONG FM_INFO_TECH_BITMAP = 0x00000002;
constexpr FLONG FM_INFO_TECH_STROKE = 0x00000004;
constexpr FLONG FM_INFO_TECH_OUTLINE_NOT_TRUETYPE = 0x00000008;
constexpr FLONG FM_INFO_ARB_XFORMS = 0x00000010;
constexpr FLONG FM_INFO_1BPP = 0x00000020;
constexpr FLONG FM_INFO_TECH_CFF = 0x04000000;
constexpr USHORT FM_SEL_ITALIC = 0x0001;
constexpr USHORT FM_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FM_SEL_NEGATIVE = 0x0004;
constexpr USHORT FM_SEL_OUTLINED = 0x0008;
constexpr USHORT FM_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FM_SEL_BOLD = 0x0020;
constexpr USHORT FM_SEL_REGULAR = 0x0040;

typedef struct _WCRUN {
  // Character c belongs to the run when c - wcLow is in 0 to cGlyphs - 1, and that difference
  // indexes phg. With wcLow 0x41, the letter C (0x43) uses phg[2].
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
} WCRUN, *PWCRUN;

// On 64-bit the header and each run take 16 bytes, so three runs need 64 before any glyph handles.
// Unlike IFIMETRICS this holds real pointers: after a byte copy, each phg still points into the
// old block.
typedef struct _FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
} FD_GLYPHSET, *PFD_GLYPHSET;

typedef struct _FD_XFORM {
  FLOATL eXX, eXY, eYX, eYY;
} FD_XFORM;

typedef struct _FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
} FD_DEVICEMETRICS;
// 31 members of 4 bytes with no padding between them.
static_assert(sizeof(FD_DEVICEMETRICS) == 124);

typedef struct _EXTTEXTMETRIC {
  SHORT etmSize;
  SHORT etmPointSize;
  SHORT etmOrientation;
  SHORT etmMasterHeight;
  SHORT etmMinScale;
  SHORT etmMaxScale;
  SHORT etmMasterUnits;
  SHORT etmCapHeight;
  SHORT etmXHeight;
  SHORT etmLowerCaseAscent;
  SHORT etmLowerCaseDescent;
  SHORT etmSlant;
  SHORT etmSuperScript;
  SHORT etmSubScript;
  SHORT etmSuperScriptSize;
  SHORT etmSubScriptSize;
  SHORT etmUnderlineOffset;
  SHORT etmUnderlineWidth;
  SHORT etmDoubleUpperUnderlineOffset;
  SHORT etmDoubleLowerUnderlineOffset;
  SHORT etmDoubleUpperUnderlineWidth;
  SHORT etmDoubleLowerUnderlineWidth;
  SHORT etmStrikeOutOffset;
  SHORT etmStrikeOutWidth;
  WORD etmKernPairs;
  WORD etmKernTracks;
} EXTTEXTMETRIC;
static_assert(sizeof(EXTTEXTMETRIC) == 52);

constexpr ULONG QFT_LIGATURES = 1;
constexpr ULONG QFT_KERNPAIRS = 2;
constexpr ULONG QFT_GLYPHSET = 3;
constexpr ULONG QFD_GLYPHANDBITMAP = 1;
// The QFD_* codes go to DrvQueryFontData and the QFT_* codes to DrvQueryFontTree. Their values
// overlap, so a code means nothing without its function.
constexpr ULONG QFD_GLYPHANDOUTLINE = 2;
// Asks about the whole font rather than one glyph: pv then receives an FD_DEVICEMETRICS.
constexpr ULONG QFD_MAXEXTENTS = 3;
constexpr ULONG QAW_GETWIDTHS = 0;
constexpr ULONG QAW_GETEASYWIDTHS = 1;

// ---- Escapes and device support ----
typedef struct _PSINJECTDATA {
  DWORD DataBytes;
  WORD InjectionPoint;
  WORD PageNumber;
} PSINJECTDATA, *PPSINJECTDATA;
static_assert(sizeof(PSINJECTDATA) == 8);

constexpr ULONG QDS_CHECKJPEGFORMAT = 0;
constexpr ULONG QDS_CHECKPNGFORMAT = 1;

// ---- Engine services the driver calls ----
PLATAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Second step in DrvEnableSurface, after EngCreateDeviceSurface. It needs the HDEV that
// DrvCompletePDEV delivered, so the driver has to store that handle.
PLATAPI BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
PLATAPI BOOL WINAPI EngDeleteSurface(HSURF hsurf);
PLATAPI BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
PLATAPI HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                         FLONG flGreen, FLONG flBlue);
PLATAPI BOOL WINAPI EngDeletePalette(HPALETTE hpal);
// For paths the driver obtained itself from CLIPOBJ_ppoGetPath or EngCreatePath. A PATHOBJ
// received as a hook argument belongs to the engine.
PLATAPI void WINAPI EngDeletePath(PATHOBJ* ppo);
PLATAPI void WINAPI EngGetCurrentCodePage(USHORT* OemCodePage, USHORT* AnsiCodePage);
// Both lengths are in bytes, the wide one too: five UTF-16 units are passed as 10.
PLATAPI INT WINAPI EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                                          LPSTR MultiByteString, INT BytesInMultiByteString);

PLATAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// TRUE means that more rectangles remain, so the last batch arrives together with FALSE. Process
// the buffer before testing the result, or that batch is lost.
PLATAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
PLATAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Rewinds the enumeration. A driver that walks a path twice, say for fill and then stroke, has to
// call it before each pass.
PLATAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo);
// Same convention as CLIPOBJ_bEnum: the record returned with FALSE can still hold points.
PLATAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// Path building (the engine side; a driver that draws into engine paths uses them too).
PLATAPI PATHOBJ* WINAPI EngCreatePath();
PLATAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
PLATAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// Consumes three points per curve after the current position, so cptfx has to be a multiple of 3.
PLATAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
PLATAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* ppo);

// Called from inside DrvRealizeBrush. The memory stays with the engine, so the driver must neither
// free it nor store pointers in it that would need cleaning up.
PLATAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// May call back into DrvRealizeBrush when no realisation exists yet; null means that this failed
// and the drawing call has to cope.
PLATAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
PLATAPI ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

PLATAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
PLATAPI ULONG* WINAPI XLATEOBJ_piVector(XLATEOBJ* pxlo);
PLATAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);

// The result is one of the GX_* classes, which lets a caller skip the matrix arithmetic for
// GX_IDENTITY or GX_OFFSET.
PLATAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
PLATAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

PLATAPI IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo);
PLATAPI XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo);
PLATAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// The file image belongs to the engine and its length goes to pcjFile. Null has to be handled,
// since not every font has a TrueType file.
PLATAPI PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);

PLATAPI void WINAPI STROBJ_vEnumStart(STROBJ* pstro);
PLATAPI BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);

// ---- Driver functions (implemented by the printer graphics driver) ----
extern "C" {
// C linkage keeps this name unmangled, so the driver can be entered by name before any DRVFN table
// exists.
BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
void WINAPI DrvDisableDriver();
}

// Fills two buffers, pdevcaps and pdi, each limited by its own byte count. The hdev argument is
// not ready for use until DrvCompletePDEV; a zero result reports failure.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                            ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                            HANDLE hDriver);
void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
void WINAPI DrvDisablePDEV(DHPDEV dhpdev);
HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev);
// Comes before DrvDisablePDEV, which frees the state this call still needs.
void WINAPI DrvDisableSurface(DHPDEV dhpdev);
// Carries state from the old device to its replacement, as when the page setup changes in
// mid-document; both are alive during the call.
BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG fl);
BOOL WINAPI DrvStartPage(SURFOBJ* pso);
BOOL WINAPI DrvSendPage(SURFOBJ* pso);
ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
ULONG WINAPI DrvDrawEscape(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn, PVOID pvIn);
BOOL WINAPI DrvQueryDeviceSupport(SURFOBJ* pso, XLATEOBJ* pxlo, XFORMOBJ* pxo, ULONG iType, ULONG cjIn, PVOID pvIn,
                                  ULONG cjOut, PVOID pvOut);
BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                       BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// psoSrc, psoMask and pbo matter only if rop4 refers to them and can be null otherwise, so decode
// rop4 before dereferencing.
BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4);
BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc);
// prclDest may have its edges reversed to ask for a mirrored image; put them in order before
// computing a width or clipping.
BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                          POINTL* pptlMask, ULONG iMode);
BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                             POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
BOOL WINAPI DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
// The end point (x2, y2) is not part of the line, so that joined segments do not draw the shared
// pixel twice.
BOOL WINAPI DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                      RECTL* prclBounds, MIX mix);
BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions);
BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions);
// Reached through BRUSHOBJ_pvGetRbrush. An iHatch below HS_DDI_MAX names a standard hatch;
// otherwise psoPattern supplies the pattern.
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                            XLATEOBJ* pxlo, ULONG iHatch);
PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
// With a null buffer the return value is the size needed, and a second call fetches the data.
// FD_ERROR arrives as -1 because the result is signed.
LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                             ULONG cjSize);
BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                  ULONG cGlyphs);
ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
ULONG WINAPI DrvFontManagement(SURFOBJ* pso, FONTOBJ* pfo, ULONG iMode, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                               PVOID pvOut);
void WINAPI DrvDestroyFont(FONTOBJ* pfo);

// Pointer types of the hooks, for the engine side that calls them through the hook table.
typedef decltype(&DrvEnablePDEV) PFN_DrvEnablePDEV;
// decltype does not evaluate its operand, so an engine can use these types without linking a
// driver. They follow the prototypes, calling convention included, but the cast from PFN is
// unchecked: each must be paired with its own INDEX_* value.
typedef decltype(&DrvCompletePDEV) PFN_DrvCompletePDEV;
typedef decltype(&DrvDisablePDEV) PFN_DrvDisablePDEV;
typedef decltype(&DrvEnableSurface) PFN_DrvEnableSurface;
typedef decltype(&DrvDisableSurface) PFN_DrvDisableSurface;
typedef decltype(&DrvResetPDEV) PFN_DrvResetPDEV;
typedef decltype(&DrvStartDoc) PFN_DrvStartDoc;
typedef decltype(&DrvEndDoc) PFN_DrvEndDoc;
typedef decltype(&DrvStartPage) PFN_DrvStartPage;
typedef decltype(&DrvSendPage) PFN_DrvSendPage;
typedef decltype(&DrvEscape) PFN_DrvEscape;
typedef decltype(&DrvDrawEscape) PFN_DrvDrawEscape;
typedef decltype(&DrvQueryDeviceSupport) PFN_DrvQueryDeviceSupport;
typedef decltype(&DrvTextOut) PFN_DrvTextOut;
typedef decltype(&DrvBitBlt) PFN_DrvBitBlt;
typedef decltype(&DrvCopyBits) PFN_DrvCopyBits;
typedef decltype(&DrvStretchBlt) PFN_DrvStretchBlt;
typedef decltype(&DrvStretchBltROP) PFN_DrvStretchBltROP;
typedef decltype(&DrvPaint) PFN_DrvPaint;
typedef decltype(&DrvLineTo) PFN_DrvLineTo;
typedef decltype(&DrvStrokePath) PFN_DrvStrokePath;
typedef decltype(&DrvFillPath) PFN_DrvFillPath;
typedef decltype(&DrvStrokeAndFillPath) PFN_DrvStrokeAndFillPath;
typedef decltype(&DrvRealizeBrush) PFN_DrvRealizeBrush;
typedef decltype(&DrvQueryFont) PFN_DrvQueryFont;
typedef decltype(&DrvQueryFontTree) PFN_DrvQueryFontTree;
typedef decltype(&DrvQueryFontData) PFN_DrvQueryFontData;
typedef decltype(&DrvQueryAdvanceWidths) PFN_DrvQueryAdvanceWidths;
typedef decltype(&DrvGetGlyphMode) PFN_DrvGetGlyphMode;
typedef decltype(&DrvFontManagement) PFN_DrvFontManagement;
typedef decltype(&DrvDestroyFont) PFN_DrvDestroyFont;
// The entry points are typed too, for a host that looks them up by exported name rather than
// through the hook table.
typedef decltype(&DrvEnableDriver) PFN_DrvEnableDriver;
typedef decltype(&DrvQueryDriverInfo) PFN_DrvQueryDriverInfo;
typedef decltype(&DrvDisableDriver) PFN_DrvDisableDriver;
