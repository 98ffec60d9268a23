// The choice of the form in which a text run reaches the printer, as far as the page
// description modules share it: the forms, the mark of plug-in text, and the face and
// character-set rules every language applies. Each language measures a run (its size limit,
// its scale test, its clip test) and orders its own rules around these.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

class CApiFontManager;
struct FontInfo;
struct TextOutOp;

namespace pdlkit {

// The forms of a run, numbered as the DEVMODE's TrueType options (dmTTOption) where they are
// one; a language writes the forms it has.
enum TextForm : int {
  kTextBitmapFont = 1,   // a downloaded bitmap font (DMTT_BITMAP)
  kTextTrueType = 2,     // a downloaded TrueType font (DMTT_DOWNLOAD)
  kTextDeviceFont = 3,   // a printer-resident font (DMTT_SUBDEV)
  kTextOutline = 4,      // a downloaded TrueType font, outline option (DMTT_DOWNLOAD_OUTLINE)
  kTextGlyphImages = 5,  // one raster image per glyph
  kTextRunImage = 7,     // the whole run as one raster image
  kTextNothing = 255,    // nothing of the run lies inside the clip
};

// A run drawn by the plug-in text service (foreground mix kPlugInTextMix, ChainOpRecords.h).
bool IsPlugInText(const TextOutOp& op);

// A vertical face: its name begins with '@'.
bool IsVerticalFace(const FontInfo& font);
// A font realised for a right-to-left user language (kRightToLeftFontId, ApiObjFont.h): its runs
// go only as an image of the whole run.
bool IsRunImageFont(const FontInfo& font);
// Takes the printer font off a realisation, so that the run goes in a downloaded or image form.
void DropDeviceFont(FontInfo& font);
// The bitmap form of a run: glyph images when the language finds the run large, else a
// downloaded bitmap font.
inline TextForm BitmapForm(bool large) { return large ? kTextGlyphImages : kTextBitmapFont; }

// How a language's stretch test differs.
struct StretchRules {
  float squareShiftJisTolerance = 0;  // a Shift-JIS transform this close to square counts as square
  bool printerFontByNumber = false;   // only a printer font with its number is kept out of that rule
};
// The stretch of the font's transform across its text, against the language's text height
// in device pixels: 1 for a square transform (on either diagonal, entries below 0.001 read as
// 0), for horizontal Shift-JIS text that is no printer font under the printer-font option
// (ttOption kTextDeviceFont) whose transform is square within the tolerance, and for a height
// of 0; else |eM11 / cos(escapement) x emHeight / height|, which may be 0.
double TransformStretch(const FontInfo& font, int ttOption, double heightPixels, const StretchRules& rules);

// A run as the shared rules see it: count codes (never read past) and what the language
// measured.
struct TextFormRun {
  const uint16_t* codes = nullptr;
  uint32_t count = 0;
  bool plugIn = false;  // IsPlugInText
  bool large = false;   // past the language's size limit of a downloaded bitmap font
  bool scaled = false;  // the font's transform scales the glyphs unevenly
};

// The rules of a printer-font request (TrueType option kTextDeviceFont), before a language's
// own: plug-in text in a character set other than ANSI and Shift-JIS, and Shift-JIS text with a
// character the Shift-JIS code page cannot hold (it would print as '?'), leave the printer
// font (dropped from the realisation) for the bitmap form; Shift-JIS text that has no printer
// font and is vertical, turned off the right angles or scaled takes the bitmap form. nullopt
// when no rule decides; the font is then unchanged.
std::optional<TextForm> PrinterFontRequestForm(FontInfo& font, const TextFormRun& run);

// The Japanese "W3" and "W5" faces whose names begin with the full-width letters U+FF24 U+FF26
// print a character they have no glyph for only from a bitmap: true for Shift-JIS text of
// such a face, in character codes (not glyph indices), with a code whose glyph index is 0.
bool NeedsBitmapForMissingGlyph(const FontInfo& font, CApiFontManager* fonts, const uint16_t* codes, uint32_t count);

}  // namespace pdlkit

