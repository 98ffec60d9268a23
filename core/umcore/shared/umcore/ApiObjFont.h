// CApiObjFont: the print job's realised font as modules and plug-ins see it, and FontInfo,
// the font's description that they read through the pointer it hands out. FontInfo's
// field order and widths are fixed: modules built apart read it at these offsets.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CApiFontManager;

// FontInfo flags.
enum FontInfoFlags : uint32_t {
  kFontInfoDevice = 0x1,             // device font: no GDI font is made
  kFontInfoRaster = 0x2,
  kFontInfoFollowsPageTransform = 0x4,
  kFontInfoTrueType = 0x8,           // outlines and font tables are available
  kFontInfoGlyphIndexText = 0x10,    // text in this font comes as glyph indices
  kFontInfoWideCreate = 0x20,        // the GDI font is made with CreateFontW (clear: CreateFontA)
  kFontInfoItalic = 0x40,
  kFontInfoUnderline = 0x80,
  kFontInfoStrikeOut = 0x100,
  kFontInfoSimulatedBold = 0x200,    // the GDI font gets weight 600
  kFontInfoSimulatedItalic = 0x400,
  kFontInfoCellHeight = 0x800,       // the height goes to GDI as a cell height
  kFontInfoOtherTransform = 0x1000,
  kFontInfoTranslateOnly = 0x2000,
  kFontInfoScales = 0x4000,
  kFontInfoSizesFromMatrix = 0x8000,
  kFontInfoGeneralTransform = 0x10000,
  kFontInfoBitmapDownload = 0x20000,   // set by a PDL module that downloads the font as bitmaps
  kFontInfoOutlineDownload = 0x40000,  // set by a PDL module that downloads the font as outlines
};

// FontInfo pitch-and-family bit tested by the PDL modules' font method: the font has its own
// bold (its bold needs no simulation by the font engine's glyphs).
constexpr uint8_t kFontPitchOwnBold = 0x40;

// FontInfo::fontId bits of a font the plug-in text service realises for a right-to-left
// user language: the modules print its runs as one image of the whole run.
inline constexpr uint32_t kRightToLeftFontId = 0x88000000u;

struct FontInfo {
  uint32_t fontId;        // the id by which text records name the font (kRightToLeftFontId bits)
  uint32_t deviceFace;    // the device font's face number, else 0
  float transform[6];     // eM11, eM12, eM21, eM22, eDx, eDy: notional to device
  int32_t emHeight;       // font units per em
  int32_t averageWidth;   // average character width in font units
  int32_t height;         // the height given to GDI
  int32_t width;          // the width given to GDI
  int32_t reserved;
  float pointSize;        // height in points at the device resolution
  int32_t escapement;     // tenths of a degree
  int32_t orientation;    // tenths of a degree
  int32_t weight;         // FW_* weight
  uint8_t charset;        // GDI character set
  uint8_t pitchAndFamily;
  WCHAR* faceName;        // the names are owned by the font object
  WCHAR* familyName;
  WCHAR* styleName;
  WCHAR* uniqueName;
  uint32_t flags;         // FontInfoFlags
};
static_assert(offsetof(FontInfo, transform) == 8 && offsetof(FontInfo, emHeight) == 32);
static_assert(offsetof(FontInfo, pointSize) == 52 && offsetof(FontInfo, weight) == 64);
static_assert(offsetof(FontInfo, charset) == 68 && offsetof(FontInfo, pitchAndFamily) == 69);
static_assert(offsetof(FontInfo, faceName) == 72 && offsetof(FontInfo, uniqueName) == 96);
static_assert(offsetof(FontInfo, flags) == 104 && sizeof(FontInfo) == 112);

class CApiObjFont {
 public:
  // Releases the GDI font from the printer data's memory DC and deletes it, deletes the
  // font manager and frees the names.
  virtual ~CApiObjFont() = default;
  // The GDI font, made when there is none and the height is not 0; null for device fonts
  // and on failure.
  virtual HFONT GetHandle() = 0;
  // The description (writable).
  virtual FontInfo* GetFontInfo() = 0;
  virtual int32_t GetIndex() = 0;
  virtual void SetIndex(int32_t index) = 0;
  // Scales and turns the transform and works out height, width, angle and point size.
  virtual void Scale(int32_t resolution, float factor, bool rotate, int32_t orientation) = 0;
  // The font manager bound to this font, made on first use.
  virtual CApiFontManager* GetFontManager() = 0;
};
