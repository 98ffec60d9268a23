// One glyph of a realized font as the text calls need it: FreeType's unhinted outline at
// the font's size, turned by the font's escapement and an optional matrix, its pixel box
// and its rendering into bitmaps. Every function here expects FtLock() held, since the
// FreeType face is shared by all sizes and all callers.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <vector>

#include "fonts/gdi_font.h"

namespace plat::gdi::font {

// The glyph of a character, reading a symbol font's U+F0xx codes for codes below 0x100;
// 0 when the font lacks it. The face is one OpenFace keeps open.
FT_UInt CharGlyph(FT_Face face, char32_t ch);

// The advance of a glyph index in pixels, not rounded (the platform's widths round it);
// 0 when it cannot be read.
double PixelAdvance(FT_Face face, const Realized& font, FT_UInt glyph);

// A loaded glyph: the outline (26.6 pixels, y upwards, origin at the character origin)
// and the advance, both transformed.
struct LoadedGlyph {
  FT_Outline* outline = nullptr;  // the face's glyph slot: valid until the next load
  FT_Vector advance{};            // 26.6
  bool cff = false;               // cubic outline points
};

// Loads a glyph index at the font's size with its escapement and then the matrix (16.16,
// may be null) applied. False when the glyph cannot be loaded or has no outline.
bool LoadGlyph(FT_Face face, const Realized& font, FT_UInt glyph, const FT_Matrix* matrix, LoadedGlyph& out);

// The whole pixels of an outline's rendering: left and top (y upwards) of the upper-left
// pixel corner, width and height; 0 x 0 for an outline without points. Monochrome
// (mono) boxes hold the pixels whose centres the control box covers, gray ones every
// pixel it touches.
struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
};
PixelBox BoxOf(const FT_Outline& outline, bool mono);

// Renders the outline into top-down rows of `pitch` bytes covering the box: one bit per
// pixel (most significant bit leftmost, 1 = ink) or, with gray, one byte of 0-255.
// The outline is left where it was.
void Render(FT_Outline& outline, const PixelBox& box, bool gray, BYTE* rows, int pitch);

// The GGO_NATIVE (quadratic, or cubic for CFF) and GGO_BEZIER (cubic) records of an
// outline, 16.16 fixed point, appended to out.
void NativeRecords(const FT_Outline& outline, bool cff, std::vector<BYTE>& out);
void BezierRecords(const FT_Outline& outline, std::vector<BYTE>& out);

}  // namespace plat::gdi::font
