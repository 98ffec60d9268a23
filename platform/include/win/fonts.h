// GDI fonts: logical fonts (HFONT), the installed TrueType and OpenType fonts, their
// enumeration by family and character set, text metrics and raw font data.
//
// Installed fonts are the host's scalable sfnt fonts found through fontconfig: TrueType
// outlines ("glyf") and OpenType CFF outlines alike are reported as TRUETYPE_FONTTYPE
// (CFF ones carry NTM_PS_OPENTYPE in ntmFlags). Type 1, bitmap and other formats are not
// offered. Face names are the family names of the font's name table (name ID 1, the
// Windows English name first), as Windows shows them: "DejaVu Sans", "Liberation Serif".
//
// The character sets a font supports come from its OS/2 code page ranges
// (ulCodePageRange1: bit 0 ANSI, 1 EASTEUROPE, 2 RUSSIAN, 3 GREEK, 4 TURKISH, 5 HEBREW,
// 6 ARABIC, 7 BALTIC, 8 VIETNAMESE, 16 THAI, 17 SHIFTJIS, 18 GB2312, 19 HANGEUL,
// 20 CHINESEBIG5, 21 JOHAB, 31 SYMBOL), or from the characters its cmap covers when it has
// no ranges; a font with a symbol cmap supports SYMBOL_CHARSET only.
//
// Sizes are in the DC's logical units (MM_TEXT only: pixels). Glyphs are neither hinted
// nor emboldened: an advance width is the font's design advance scaled and rounded to
// whole pixels; bold and italic asked of a face that lacks them are reported (tmWeight,
// tmItalic) but not simulated in the widths.
#pragma once

#include "win/types.h"

#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

// Character sets.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

// Weights.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

// Font types of the enumeration callbacks.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// Output precisions.
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define OUT_SCREEN_OUTLINE_PRECIS 9
#define OUT_PS_ONLY_PRECIS 10

// Clipping precisions.
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_MASK 0x0f
#define CLIP_LH_ANGLES (1 << 4)
#define CLIP_TT_ALWAYS (2 << 4)
#define CLIP_DFA_DISABLE (4 << 4)
#define CLIP_EMBEDDED (8 << 4)

// Qualities.
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define CLEARTYPE_NATURAL_QUALITY 6

// Pitch (low 2 bits of lfPitchAndFamily) and family (high 4 bits).
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define MONO_FONT 8
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// tmPitchAndFamily bits. TMPF_FIXED_PITCH set means a variable-pitch font.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04

// ntmFlags.
#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040
#define NTM_NONNEGATIVE_AC 0x00010000
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000
#define NTM_MULTIPLEMASTER 0x00080000
#define NTM_TYPE1 0x00100000
#define NTM_DSIG 0x00200000

typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;

typedef struct tagENUMLOGFONTA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
} ENUMLOGFONTA, *LPENUMLOGFONTA;

typedef struct tagENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;

typedef struct tagENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, *LPENUMLOGFONTEXA;

typedef struct tagENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXW, *LPENUMLOGFONTEXW;

typedef struct tagTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;

typedef struct tagNEWTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICA, *PNEWTEXTMETRICA, *LPNEWTEXTMETRICA;

typedef struct tagNEWTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICW, *PNEWTEXTMETRICW, *LPNEWTEXTMETRICW;

// Unicode subranges (fsUsb, the OS/2 ulUnicodeRange1-4) and code pages (fsCsb, the OS/2
// ulCodePageRange1-2) of a font.
typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA;

typedef struct tagNEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXW;

typedef struct tagPANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
} PANOSE, *LPPANOSE;

// The otmp* members are byte offsets from the start of the structure to the names that
// follow it in the same buffer (not pointers).
typedef struct _OUTLINETEXTMETRICW {
  UINT otmSize;
  TEXTMETRICW otmTextMetrics;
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
} OUTLINETEXTMETRICW, *POUTLINETEXTMETRICW, *LPOUTLINETEXTMETRICW;

typedef struct tagWCRANGE {
  WCHAR wcLow;
  USHORT cGlyphs;
} WCRANGE, *PWCRANGE, *LPWCRANGE;

typedef struct tagGLYPHSET {
  DWORD cbThis;
  DWORD flAccel;
  DWORD cGlyphsSupported;
  DWORD cRanges;
  WCRANGE ranges[1];
} GLYPHSET, *PGLYPHSET, *LPGLYPHSET;

static_assert(sizeof(LOGFONTA) == 60 && sizeof(LOGFONTW) == 92);
static_assert(offsetof(LOGFONTW, lfItalic) == 20 && offsetof(LOGFONTW, lfFaceName) == 28);
static_assert(sizeof(ENUMLOGFONTA) == 156 && sizeof(ENUMLOGFONTW) == 284);
static_assert(sizeof(ENUMLOGFONTEXA) == 188 && sizeof(ENUMLOGFONTEXW) == 348);
static_assert(offsetof(ENUMLOGFONTEXW, elfScript) == 284 && offsetof(ENUMLOGFONTEXA, elfScript) == 156);
static_assert(sizeof(TEXTMETRICA) == 56 && sizeof(TEXTMETRICW) == 60);
static_assert(offsetof(TEXTMETRICW, tmItalic) == 52 && offsetof(TEXTMETRICW, tmCharSet) == 56);
static_assert(sizeof(NEWTEXTMETRICA) == 72 && sizeof(NEWTEXTMETRICW) == 76);
static_assert(offsetof(NEWTEXTMETRICA, ntmFlags) == 56 && offsetof(NEWTEXTMETRICW, ntmFlags) == 60);
static_assert(sizeof(FONTSIGNATURE) == 24);
static_assert(sizeof(NEWTEXTMETRICEXA) == 96 && sizeof(NEWTEXTMETRICEXW) == 100);
static_assert(sizeof(PANOSE) == 10);
static_assert(offsetof(OUTLINETEXTMETRICW, otmPanoseNumber) == 65 && offsetof(OUTLINETEXTMETRICW, otmEMSquare) == 96);
static_assert(offsetof(OUTLINETEXTMETRICW, otmpFamilyName) == 200 && sizeof(OUTLINETEXTMETRICW) == 232);
static_assert(sizeof(WCRANGE) == 4 && sizeof(GLYPHSET) == 20);

// Enumeration callbacks. The LOGFONT is an ENUMLOGFONTEX (EnumFontFamiliesEx) or an
// ENUMLOGFONT (EnumFontFamilies), the TEXTMETRIC a NEWTEXTMETRICEX or NEWTEXTMETRIC, both
// valid only during the call. Answering 0 stops the enumeration.
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

extern "C" {
// Logical fonts. The LOGFONT is kept as given (the face name cut at 31 characters); the
// installed font it maps to is chosen when it is first measured: the face of that name
// (nearest weight, then italic), else the font fontconfig offers for the name, weight,
// italic, pitch and family; a character set other than DEFAULT_CHARSET that the face
// lacks sends the choice to a font that has it, when one is installed. lfHeight < 0 is
// the character (em) height, > 0 the cell height (ascent + descent), 0 a cell height of 16.
// lfWidth, when not 0, is the average character width and scales the font horizontally.
// GetObject on a font answers its LOGFONTW (GetObjectA: LOGFONTA), copying at most the
// buffer's size.
PLATAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
PLATAPI HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
PLATAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
PLATAPI HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);

// EnumFontFamiliesEx (flags must be 0). With an empty lfFaceName: one callback per
// family and character set (DEFAULT_CHARSET: every set the family supports; another set:
// only families that support it). With a face name: every style of that family in each
// set asked. Families come in name order; the metrics given are those at an em height of
// 12 pixels. Answers the last callback's answer, 1 when there was no callback, 0 on a bad
// argument.
PLATAPI int WINAPI EnumFontFamiliesExW(HDC hdc, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM lParam, DWORD flags);
PLATAPI int WINAPI EnumFontFamiliesExA(HDC hdc, const LOGFONTA* font, FONTENUMPROCA proc, LPARAM lParam, DWORD flags);
// The older form: with a null family one callback per family (in its first character
// set), with a family each of its styles; ENUMLOGFONT and NEWTEXTMETRIC.
PLATAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);
PLATAPI int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam);

// The face name of the DC's font as installed (the substitute's name when the asked face
// is missing). Copies at most count characters with the terminating null; answers the
// characters copied, with a null buffer the length needed (null included); 0 on failure.
PLATAPI int WINAPI GetTextFaceW(HDC hdc, int count, LPWSTR face);
PLATAPI int WINAPI GetTextFaceA(HDC hdc, int count, LPSTR face);
// Metrics of the DC's font from its hhea, OS/2 and head tables: tmAscent and tmDescent
// are usWinAscent and usWinDescent scaled and rounded, tmHeight their sum,
// tmInternalLeading tmHeight less the em height.
PLATAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics);
PLATAPI BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
// Width (sum of the advances, no kerning) and height (tmHeight) of the text; text that holds
// a right-to-left character is measured as ExtTextOutW draws it (shaped, in the DC's
// TA_RTLREADING reading order).
PLATAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
PLATAPI BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
// Width and height (low and high word) of the text with its tabs expanded: to the stops of
// tabStops (count tabCount; one stop gives the distance of evenly spaced stops), and past the
// last one or without stops every 8 average character widths of the DC's font. 0 on failure.
PLATAPI DWORD WINAPI GetTabbedTextExtentW(HDC hdc, LPCWSTR text, int count, int tabCount, const INT* tabStops);
// Advance widths of the characters first..last (a character the font lacks has the width
// of its missing glyph).
PLATAPI BOOL WINAPI GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths);
PLATAPI BOOL WINAPI GetCharWidthW(HDC hdc, UINT first, UINT last, LPINT widths);
// Raw data of the DC's font: the table whose tag's four characters lie in memory order in
// table ('head' is 0x64616568), or the whole font file when table is 0, from offset on.
// Answers the bytes copied (at most size); with a null buffer or size 0 the table's size;
// GDI_ERROR for a missing table, an offset past its end or a font that is not TrueType.
PLATAPI DWORD WINAPI GetFontData(HDC hdc, DWORD table, DWORD offset, LPVOID buffer, DWORD size);
// Outline metrics with the names (family, full face, style, unique name) after the
// structure. With a null buffer answers the size needed; 0 when the buffer is too small.
PLATAPI UINT WINAPI GetOutlineTextMetricsW(HDC hdc, UINT size, LPOUTLINETEXTMETRICW metrics);
// The characters (U+0000-U+FFFF) the DC's font has glyphs for. With a null set answers
// the size needed.
PLATAPI DWORD WINAPI GetFontUnicodeRanges(HDC hdc, LPGLYPHSET set);
}
