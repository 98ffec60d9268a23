// The character map ('cmap') of an sfnt font, read one way for every question asked of it:
// which glyph a character has, which characters reach a glyph, and which Windows encoding the
// font names.
//
// The Unicode subtable used is the best of: format 12 of platform 3 encoding 10 or of
// platform 0; format 4 of platform 3 encoding 1; format 4 of platform 0; format 4 of platform
// 3 encoding 0. A character is looked up as a font engine looks it up:
//   format 12: the first group (in table order) whose range holds the code;
//   format 4: the first segment whose end is at least the code, when its start is at most it.
// GlyphOf and CharsOf answer from the same rule, so a damaged table whose groups or segments
// overlap gives one answer both ways. Codes in the surrogate range (D800-DFFF) are no
// characters and never answer a glyph's character.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sfnt/SfntTables.h"

namespace sfnt {

// The glyph of a character; 0 when the subtable does not map it or there is none.
uint16_t CmapGlyphOf(View cmap, uint32_t code);

// For each wanted glyph the smallest character that maps to it; glyphs no character reaches
// are left out. The work is bounded by the table's size, whatever it holds.
std::map<uint16_t, uint32_t> CmapCharsOf(View cmap, const std::vector<uint16_t>& glyphs);

// The encoding record that stands first among the records of platform 3 (Windows), with the
// format of its subtable; none without such a record or when the record's subtable lies
// outside the table.
struct WindowsEncoding {
  uint16_t encoding;
  uint16_t format;
};
std::optional<WindowsEncoding> FirstWindowsEncoding(View cmap);

}  // namespace sfnt
