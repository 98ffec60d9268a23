// GDI text output and glyph queries: glyph outlines and bitmaps (GetGlyphOutline), glyph
// indices, ABC, integer and floating-point widths, kerning pairs, the narrow outline
// metrics, text alignment and ExtTextOut drawing into a memory DC's bitmap.
//
// Glyphs come from FreeType at the DC font's em size, unhinted. A font with a non-zero
// lfEscapement has its glyphs (and their advances) turned counter-clockwise by that many
// tenths of a degree; lfOrientation is not used separately (the compatible graphics mode).
// Coordinates of outlines and glyph origins are y upwards, relative to the character
// origin on the baseline; bitmaps are top row first.
#pragma once

#include "win/fonts.h"

// GetGlyphOutline formats and flags.
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100

// Records of a GGO_NATIVE or GGO_BEZIER outline.
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

// Text alignment (SetTextAlign).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000

// GetFontLanguageInfo.
#define GCP_DBCS 0x0001
#define GCP_REORDER 0x0002
#define GCP_USEKERNING 0x0008
#define GCP_GLYPHSHAPE 0x0010
#define GCP_LIGATE 0x0020
#define GCP_DIACRITIC 0x0100
#define GCP_KASHIDA 0x0400
#define GCP_ERROR 0x8000
#define FLI_MASK 0x103B
#define FLI_GLYPHS 0x00040000

// 16.16 fixed point: value is the integer part (rounded down), fract the fraction.
typedef struct _FIXED {
  WORD fract;
  SHORT value;
} FIXED;

// x' = eM11 x + eM21 y, y' = eM12 x + eM22 y.
typedef struct _MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
} MAT2, *LPMAT2;

typedef struct _GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;  // upper-left corner of the black box, y upwards
  SHORT gmCellIncX;
  SHORT gmCellIncY;
} GLYPHMETRICS, *LPGLYPHMETRICS;

typedef struct tagPOINTFX {
  FIXED x;
  FIXED y;
} POINTFX, *LPPOINTFX;

typedef struct tagTTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
} TTPOLYCURVE, *LPTTPOLYCURVE;

// cb counts the header and all curve records of the contour.
typedef struct tagTTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
} TTPOLYGONHEADER, *LPTTPOLYGONHEADER;

typedef struct tagKERNINGPAIR {
  WORD wFirst;
  WORD wSecond;
  int iKernAmount;
} KERNINGPAIR, *LPKERNINGPAIR;

typedef struct _ABC {
  int abcA;
  UINT abcB;
  int abcC;
} ABC, *PABC, *LPABC;

typedef FLOAT* PFLOAT;

// The otmp* members are byte offsets of the narrow names that follow the structure.
typedef struct _OUTLINETEXTMETRICA {
  UINT otmSize;
  TEXTMETRICA otmTextMetrics;
  BYTE otmFiller;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection;
  UINT otmfsType;
  int otmsCharSlopeRise;
  int otmsCharSlopeRun;
  int otmItalicAngle;
  UINT otmEMSquare;
  int otmAscent;
  int otmDescent;
  UINT otmLineGap;
  UINT otmsCapEmHeight;
  UINT otmsXHeight;
  RECT otmrcFontBox;
  int otmMacAscent;
  int otmMacDescent;
  UINT otmMacLineGap;
  UINT otmusMinimumPPEM;
  POINT otmptSubscriptSize;
  POINT otmptSubscriptOffset;
  POINT otmptSuperscriptSize;
  POINT otmptSuperscriptOffset;
  UINT otmsStrikeoutSize;
  int otmsStrikeoutPosition;
  int otmsUnderscoreSize;
  int otmsUnderscorePosition;
  PSTR otmpFamilyName;
  PSTR otmpFaceName;
  PSTR otmpStyleName;
  PSTR otmpFullName;
} OUTLINETEXTMETRICA, *POUTLINETEXTMETRICA, *LPOUTLINETEXTMETRICA;

static_assert(sizeof(FIXED) == 4 && sizeof(MAT2) == 16 && sizeof(GLYPHMETRICS) == 20);
static_assert(sizeof(POINTFX) == 8 && sizeof(TTPOLYCURVE) == 12 && sizeof(TTPOLYGONHEADER) == 16);
static_assert(sizeof(KERNINGPAIR) == 8 && sizeof(ABC) == 12);
static_assert(offsetof(OUTLINETEXTMETRICA, otmPanoseNumber) == 61 && offsetof(OUTLINETEXTMETRICA, otmEMSquare) == 92);

extern "C" {
// One glyph of the DC's font (a character, or a glyph index with GGO_GLYPH_INDEX) under
// the matrix, in the format asked (GGO_UNHINTED is accepted and changes nothing):
// - GGO_METRICS: the metrics only; answers 1.
// - GGO_BITMAP: one bit per pixel, most significant bit leftmost, 1 = ink, rows padded to
//   4 bytes. GGO_GRAY2/4/8_BITMAP: one byte per pixel of 0-4, 0-16 or 0-64, rows padded
//   to 4 bytes.
// - GGO_NATIVE: per contour a TTPOLYGONHEADER then TTPOLYCURVE records of TT_PRIM_LINE
//   and TT_PRIM_QSPLINE (TrueType points as they are in the font; a CFF font gives
//   TT_PRIM_CSPLINE); the contour closes back to pfxStart. GGO_BEZIER: the same with
//   every curve turned into TT_PRIM_CSPLINE runs of three points per segment.
// A null buffer or size 0 answers the size needed. A glyph without ink answers 0 bytes
// and a black box of 1 x 1. GDI_ERROR for a bad DC, matrix, format, a glyph that cannot
// be loaded, or a buffer too small.
PLATAPI DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD size,
                                      LPVOID buffer, const MAT2* matrix);
// Glyph indices of the characters; a character the font lacks gets 0, or 0xFFFF with
// GGI_MARK_NONEXISTING_GLYPHS. Answers count, GDI_ERROR on failure.
PLATAPI DWORD WINAPI GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, LPWORD indices, DWORD flags);
// A: left side bearing, B: black-box width, C: advance - A - B (whole pixels).
PLATAPI BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC widths);
// Advance widths of count glyph indices (first, first + 1, ... when indices is null).
PLATAPI BOOL WINAPI GetCharWidthI(HDC hdc, UINT first, UINT count, LPWORD indices, LPINT widths);
// Advance widths without rounding.
PLATAPI BOOL WINAPI GetCharWidthFloatW(HDC hdc, UINT first, UINT last, PFLOAT widths);
// The pairs of the font's 'kern' table (format 0 subtables, horizontal kerning) as
// character pairs (U+0000-U+FFFF; every character of a glyph), amounts scaled and
// rounded. With a null buffer or count 0 answers the number of pairs; otherwise copies
// at most count and answers the pairs copied. 0 on failure.
PLATAPI DWORD WINAPI GetKerningPairsW(HDC hdc, DWORD count, LPKERNINGPAIR pairs);
PLATAPI UINT WINAPI GetOutlineTextMetricsA(HDC hdc, UINT size, LPOUTLINETEXTMETRICA metrics);
// GCP_DBCS for the east-Asian character sets, GCP_REORDER for Hebrew and Arabic, with
// GCP_GLYPHSHAPE and GCP_LIGATE for Arabic, GCP_USEKERNING when the font has kerning
// pairs. GCP_ERROR for a bad DC.
PLATAPI DWORD WINAPI GetFontLanguageInfo(HDC hdc);
// GDI_ERROR for a bad DC.
PLATAPI UINT WINAPI GetTextAlign(HDC hdc);
PLATAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align);
PLATAPI BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count);
PLATAPI BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count);
PLATAPI BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR text, int count, LPSIZE size);
// With a null face one callback per family, else one per style of the family (as
// EnumFontFamiliesW).
PLATAPI int WINAPI EnumFontsW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam);
// Draws the text with the DC's font, text colour and alignment into the DC's bitmap: each
// glyph's ink pixels take the text colour (no anti-aliasing). In OPAQUE background mode
// the text cell (the advances by tmHeight, turned with the escapement) is first filled
// with the background colour; ETO_OPAQUE fills the rectangle, ETO_CLIPPED clips to it.
// dx, when given, holds the advance of each character. ETO_GLYPH_INDEX takes the codes as
// glyph indices, drawn as given. Text that holds a right-to-left character (Hebrew, Arabic)
// is laid out as Windows' language pack lays it out, unless ETO_GLYPH_INDEX or
// ETO_IGNORELANGUAGE is given: its characters in visual order by the Unicode bidirectional
// algorithm (the paragraph right to left under ETO_RTLREADING or TA_RTLREADING, else in the
// direction of its first strong character), brackets of right-to-left runs mirrored, Arabic
// letters in their joining forms with lam-alef ligatures, bidirectional marks and joiners
// invisible. Such text keeps one position per code: dx[v] is the advance of the v-th position
// from the left (visual order); a ligature stands on the left one of its two positions and
// the other draws nothing, with no advance of its own without dx. Every other text is drawn
// code by code as given, whatever the options (so ETO_RTLREADING leaves Latin text as it is).
// The text always starts at (x, y): TA_UPDATECP is kept by SetTextAlign but not followed.
PLATAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                                const INT* dx);
PLATAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
}
