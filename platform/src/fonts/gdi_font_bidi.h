// Right-to-left text as Windows' language pack lays it out for ExtTextOutW and the extent
// calls: the characters in visual order by the Unicode bidirectional algorithm, Arabic
// letters in their joining forms, and the glyphs of that order in a face.
//
// Only a text that holds a right-to-left character (Hebrew, Arabic and the other scripts of
// U+0590-U+08FF, their presentation forms, the right-to-left marks and embeddings, the
// right-to-left scripts past U+FFFF) is laid out; every other text is drawn and measured
// as given, code by code, whatever the reading order, so its glyphs and positions are what
// they always were. ICU (libicuuc) is loaded by file name at the first such text; a process
// that never draws one never loads it, and when it cannot be loaded the text is drawn as
// given, with one debug line.
//
// The layout keeps one position per UTF-16 code of the text, so a caller's width array
// (ExtTextOutW's lpDx) applies position by position, in visual order: the width at index v
// is the advance of the v-th position from the left. A lam-alef ligature stands on the
// leftmost of the two positions of its letters; the position after it draws nothing and has
// no advance of its own (its lpDx width, when given, still moves the pen), so the text's
// width is the ligature's advance, or the sum of lpDx as for any text. Bidirectional format
// controls (LRM, RLM, ALM, the embeddings, overrides and isolates) draw nothing and have no
// advance of their own either.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <vector>

#include "fonts/gdi_font.h"

namespace plat::gdi::font {

// One position of a laid-out text, left to right.
struct VisualCode {
  char16_t shown = 0;   // the code to draw: the joining form, the mirrored bracket, or `given`
  char16_t given = 0;   // the text's own code at this position, drawn when the face lacks `shown`
  bool joined = false;  // the second letter of the ligature shown at the position before it
  bool control = false; // a bidirectional format control
};

// True when the text holds a right-to-left character (see above).
bool HoldsRightToLeft(const char16_t* text, size_t count);

// The visual layout of a text, one entry per code; empty when the text holds no
// right-to-left character or ICU cannot be loaded. The paragraph's direction is its first
// strong character's (left to right when it has none) unless rtlReading asks for a
// right-to-left paragraph (ETO_RTLREADING, TA_RTLREADING, DT_RTLREADING).
std::vector<VisualCode> VisualLayout(const char16_t* text, size_t count, bool rtlReading);

// The glyph drawn at each position in the face (FtLock held): the shown code's, else the
// given code's when the face lacks the shown one (a ligature the face lacks leaves both of
// its letters drawn as given). `none`: the position draws nothing and has no advance of its
// own.
struct VisualGlyph {
  FT_UInt glyph = 0;
  bool none = false;
};
std::vector<VisualGlyph> VisualGlyphs(FT_Face face, const std::vector<VisualCode>& layout);

}  // namespace plat::gdi::font
