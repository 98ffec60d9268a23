// DEVMODEW and DEVMODEA, the device modes that printers and applications exchange, in the
// Windows x64 layout (stored in printer data and spool records, so the layout is fixed),
// and the constants of their fields. dmSize counts the public part only; a driver's private
// bytes (dmDriverExtra of them) follow it directly.
#pragma once

#include "win/types.h"

// Both name lengths count characters, not bytes, so each name takes 64 bytes in DEVMODEW and 32 in
// DEVMODEA. Changing either one moves all the fields after that name and breaks the asserts at the
// end.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_SPECVERSION 0x0401

// Bits of dmFields: which public fields hold a value.
#define DM_ORIENTATION 0x00000001L
// The bits from here to DM_PAPERWIDTH have the same values (2, 4, 8) as DM_COPY, DM_PROMPT and
// DM_MODIFY below, and DM_ORIENTATION equals DM_UPDATE. The compiler cannot tell a field mask from
// a mode, so keep the two sets in separate variables.
#define DM_PAPERSIZE 0x00000002L
// Lengths and widths are in tenths of a millimetre: A4 is 2970 by 2100. The fields are SHORT, so
// the longest sheet they can express is 32767, about 3.27 metres.
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
// A display bit. dmPosition lies over dmOrientation, dmPaperSize, dmPaperLength and dmPaperWidth,
// so a mode that sets this bit cannot also carry those four printer fields.
#define DM_POSITION 0x00000020L
// dmNup shares its DWORD with dmDisplayFlags, so this bit and DM_DISPLAYFLAGS tell which meaning
// the same four bytes have.
#define DM_NUP 0x00000040L
#define DM_DISPLAYORIENTATION 0x00000080L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
// With this bit set, dmYResolution holds the vertical dots per inch and dmPrintQuality the
// horizontal ones.
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_ICMMETHOD 0x00800000L
#define DM_ICMINTENT 0x01000000L
#define DM_MEDIATYPE 0x02000000L
#define DM_DITHERTYPE 0x04000000L
#define DM_PANNINGWIDTH 0x08000000L
#define DM_PANNINGHEIGHT 0x10000000L
#define DM_DISPLAYFIXEDOUTPUT 0x20000000L

// Modes of DocumentProperties.
#define DM_UPDATE 1
// The modes are bits and can be joined: DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER is 8 | 4 | 2 =
// 14, which merges the caller's mode, shows the sheet and writes the result. A mode of 0 asks
// DocumentProperties for the buffer size instead.
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// This may name DMPAPER_LETTER before it is defined, because a macro is expanded where it is used,
// not where it is written.
#define DMPAPER_FIRST DMPAPER_LETTER
#define DMPAPER_LETTER 1
#define DMPAPER_LETTERSMALL 2
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_STATEMENT 6
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_FOLIO 14
#define DMPAPER_QUARTO 15
#define DMPAPER_10X14 16
#define DMPAPER_11X17 17
#define DMPAPER_NOTE 18
#define DMPAPER_ENV_9 19
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_11 21
#define DMPAPER_ENV_12 22
#define DMPAPER_ENV_14 23
#define DMPAPER_CSHEET 24
#define DMPAPER_DSHEET 25
#define DMPAPER_ESHEET 26
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_C3 29
#define DMPAPER_ENV_C4 30
#define DMPAPER_ENV_C6 31
#define DMPAPER_ENV_C65 32
#define DMPAPER_ENV_B4 33
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_B6 35
#define DMPAPER_ENV_ITALY 36
#define DMPAPER_ENV_MONARCH 37
#define DMPAPER_ENV_PERSONAL 38
#define DMPAPER_FANFOLD_US 39
#define DMPAPER_FANFOLD_STD_GERMAN 40
#define DMPAPER_FANFOLD_LGL_GERMAN 41
#define DMPAPER_ISO_B4 42
#define DMPAPER_JAPANESE_POSTCARD 43
#define DMPAPER_9X11 44
#define DMPAPER_10X11 45
#define DMPAPER_15X11 46
#define DMPAPER_ENV_INVITE 47
// This value and the next keep the numbering unbroken from 1 to 118, though they name no paper.
#define DMPAPER_RESERVED_48 48
#define DMPAPER_RESERVED_49 49
#define DMPAPER_LETTER_EXTRA 50
#define DMPAPER_LEGAL_EXTRA 51
#define DMPAPER_TABLOID_EXTRA 52
#define DMPAPER_A4_EXTRA 53
#define DMPAPER_LETTER_TRANSVERSE 54
#define DMPAPER_A4_TRANSVERSE 55
#define DMPAPER_LETTER_EXTRA_TRANSVERSE 56
#define DMPAPER_A_PLUS 57
#define DMPAPER_B_PLUS 58
#define DMPAPER_LETTER_PLUS 59
#define DMPAPER_A4_PLUS 60
#define DMPAPER_A5_TRANSVERSE 61
#define DMPAPER_B5_TRANSVERSE 62
#define DMPAPER_A3_EXTRA 63
#define DMPAPER_A5_EXTRA 64
#define DMPAPER_B5_EXTRA 65
#define DMPAPER_A2 66
#define DMPAPER_A3_TRANSVERSE 67
#define DMPAPER_A3_EXTRA_TRANSVERSE 68
#define DMPAPER_DBL_JAPANESE_POSTCARD 69
#define DMPAPER_A6 70
#define DMPAPER_JENV_KAKU2 71
#define DMPAPER_JENV_KAKU3 72
#define DMPAPER_JENV_CHOU3 73
#define DMPAPER_JENV_CHOU4 74
#define DMPAPER_LETTER_ROTATED 75
#define DMPAPER_A3_ROTATED 76
#define DMPAPER_A4_ROTATED 77
#define DMPAPER_A5_ROTATED 78
#define DMPAPER_B4_JIS_ROTATED 79
#define DMPAPER_B5_JIS_ROTATED 80
#define DMPAPER_JAPANESE_POSTCARD_ROTATED 81
#define DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED 82
#define DMPAPER_A6_ROTATED 83
#define DMPAPER_JENV_KAKU2_ROTATED 84
#define DMPAPER_JENV_KAKU3_ROTATED 85
#define DMPAPER_JENV_CHOU3_ROTATED 86
#define DMPAPER_JENV_CHOU4_ROTATED 87
#define DMPAPER_B6_JIS 88
#define DMPAPER_B6_JIS_ROTATED 89
#define DMPAPER_12X11 90
#define DMPAPER_JENV_YOU4 91
#define DMPAPER_JENV_YOU4_ROTATED 92
#define DMPAPER_P16K 93
#define DMPAPER_P32K 94
#define DMPAPER_P32KBIG 95
#define DMPAPER_PENV_1 96
#define DMPAPER_PENV_2 97
#define DMPAPER_PENV_3 98
#define DMPAPER_PENV_4 99
#define DMPAPER_PENV_5 100
#define DMPAPER_PENV_6 101
#define DMPAPER_PENV_7 102
#define DMPAPER_PENV_8 103
#define DMPAPER_PENV_9 104
#define DMPAPER_PENV_10 105
#define DMPAPER_P16K_ROTATED 106
#define DMPAPER_P32K_ROTATED 107
#define DMPAPER_P32KBIG_ROTATED 108
#define DMPAPER_PENV_1_ROTATED 109
#define DMPAPER_PENV_2_ROTATED 110
#define DMPAPER_PENV_3_ROTATED 111
#define DMPAPER_PENV_4_ROTATED 112
#define DMPAPER_PENV_5_ROTATED 113
#define DMPAPER_PENV_6_ROTATED 114
#define DMPAPER_PENV_7_ROTATED 115
#define DMPAPER_PENV_8_ROTATED 116
#define DMPAPER_PENV_9_ROTATED 117
#define DMPAPER_PENV_10_ROTATED 118
#define DMPAPER_LAST DMPAPER_PENV_10_ROTATED
// Driver-defined papers start here. Values 119 to 255 lie between DMPAPER_LAST and this one and
// have no name in this list, so a range test against DMPAPER_LAST alone rejects a driver's own
// papers.
#define DMPAPER_USER 256

#define DMBIN_FIRST DMBIN_UPPER
#define DMBIN_UPPER 1
// The same value as DMBIN_UPPER, so a switch cannot have a case for both.
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
// The list jumps from 11 to 14, so a loop from DMBIN_FIRST to DMBIN_LAST also passes 12 and 13,
// which have no name here.
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_LAST DMBIN_FORMSOURCE
#define DMBIN_USER 256

// Named qualities are negative so that a positive dmPrintQuality can be a resolution in dots per
// inch. Read the field as signed: taken as a WORD, DMRES_HIGH would become 65532.
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

#define DMDUP_SIMPLEX 1
// Vertical binding turns the sheet on its long edge, horizontal on its short edge, both as seen on
// a portrait page.
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3

#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4

// Unlike the other value sets here, this one starts at 0, so a zeroed dmCollate looks like a real
// choice; only DM_COLLATE in dmFields tells whether it was set.
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

#define DMICMMETHOD_NONE 1
#define DMICMMETHOD_SYSTEM 2
#define DMICMMETHOD_DRIVER 3
#define DMICMMETHOD_DEVICE 4
#define DMICMMETHOD_USER 256

#define DMICM_SATURATE 1
#define DMICM_CONTRAST 2
#define DMICM_COLORIMETRIC 3
#define DMICM_ABS_COLORIMETRIC 4
#define DMICM_USER 256

#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256

#define DMDITHER_NONE 1
#define DMDITHER_COARSE 2
#define DMDITHER_FINE 3
#define DMDITHER_LINEART 4
#define DMDITHER_ERRORDIFFUSION 5
#define DMDITHER_GRAYSCALE 10
#define DMDITHER_USER 256

#define DMNUP_SYSTEM 1
#define DMNUP_ONEUP 2

// The printer part and the display part of a device mode share their bytes; printers use
// the first member of each union.
#define ZO_DEVMODE_BODY(CharType)     \
  CharType dmDeviceName[CCHDEVICENAME]; \
  WORD dmSpecVersion;                 \
  WORD dmDriverVersion;               \
  WORD dmSize;                        \
  WORD dmDriverExtra;                 \
  DWORD dmFields;                     \
  union {                             \
    struct {                          \
      SHORT dmOrientation;            \
      SHORT dmPaperSize;              \
      SHORT dmPaperLength;            \
      SHORT dmPaperWidth;             \
      SHORT dmScale;                  \
      SHORT dmCopies;                 \
      SHORT dmDefaultSource;          \
      SHORT dmPrintQuality;           \
    };                                \
    struct {                          \
      POINTL dmPosition;              \
      DWORD dmDisplayOrientation;     \
      DWORD dmDisplayFixedOutput;     \
    };                                \
  };                                  \
  SHORT dmColor;                      \
  SHORT dmDuplex;                     \
  SHORT dmYResolution;                \
  SHORT dmTTOption;                   \
  SHORT dmCollate;                    \
  CharType dmFormName[CCHFORMNAME];   \
  WORD dmLogPixels;                   \
  DWORD dmBitsPerPel;                 \
  DWORD dmPelsWidth;                  \
  DWORD dmPelsHeight;                 \
  union {                             \
    DWORD dmDisplayFlags;             \
    DWORD dmNup;                      \
  };                                  \
  DWORD dmDisplayFrequency;           \
  DWORD dmICMMethod;                  \
  DWORD dmICMIntent;                  \
  DWORD dmMediaType;                  \
  DWORD dmDitherType;                 \
  DWORD dmReserved1;                  \
  DWORD dmReserved2;                  \
  DWORD dmPanningWidth;               \
  DWORD dmPanningHeight;

// The fields pack without padding: 64 bytes of name, four WORDs, then dmFields at 72. A full copy
// needs dmSize + dmDriverExtra bytes; with 1000 private bytes that is 220 + 1000 = 1220, and
// copying sizeof(DEVMODEW) would lose the private part.
typedef struct _devicemodeW {
  ZO_DEVMODE_BODY(WCHAR)
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;

// Both names are half as wide here, so fields after dmDeviceName sit 32 bytes earlier than in
// DEVMODEW and those after dmFormName 64 bytes earlier. Converting between the two must go field
// by field, never by a cast. The names are BYTE arrays, so char string functions need a cast.
typedef struct _devicemodeA {
  ZO_DEVMODE_BODY(BYTE)
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;

#undef ZO_DEVMODE_BODY

// The plain names always mean the wide form; no UNICODE setting switches them.
typedef DEVMODEW DEVMODE;
typedef PDEVMODEW PDEVMODE;
typedef LPDEVMODEW LPDEVMODE;

// The difference of 64 is the two names: 32 characters each, one byte less per character.
static_assert(sizeof(DEVMODEW) == 220 && sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEW, dmFields) == 72 && offsetof(DEVMODEW, dmOrientation) == 76);
// dmPosition must start where dmOrientation does, at 76; both union members are 16 bytes long,
// which puts dmColor at 92.
static_assert(offsetof(DEVMODEW, dmPosition) == 76 && offsetof(DEVMODEW, dmColor) == 92);
// dmFormName ends at 102 + 64 = 166, and dmLogPixels fills the two bytes up to 168, where the
// DWORDs begin aligned. One more SHORT before that point would bring in padding and shift the
// rest.
static_assert(offsetof(DEVMODEW, dmFormName) == 102 && offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168 && offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188 && offsetof(DEVMODEA, dmFields) == 40);
