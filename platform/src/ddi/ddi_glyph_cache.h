// The glyph metrics cache file: the hinted advance and bitmap box of each outline glyph a
// process laid out, by font file, face, pixel height and transform, kept for the processes
// after it. Hinting a glyph runs its TrueType program; a process that finds the glyph's
// metrics in the file, made from the same font file (its stamp unchanged) by the same
// FreeType, takes them from there and hints nothing. The file sits beside the font catalog's
// cache file (platform::FontCachePath with ".glyphs" added; none without that path); it is
// read at the first glyph asked for and written, merged with what is there by then, when the
// process ends. The cache only saves time: a file that is missing, damaged or stale means
// hinting, never an error.
#pragma once

#include <cstdint>
#include <string>

#include "ddi/ddi_fonts.h"

namespace plat::ddi::glyphcache {

// What the layout needs of a glyph (FreeType's, 26.6 advances and the bitmap box in pixels).
struct Metrics {
  std::int32_t advanceX = 0, advanceY = 0;
  std::int32_t left = 0, top = 0, width = 0, rows = 0;
  bool operator==(const Metrics&) const = default;
};

// Whether the font's glyphs can be kept: TrueType faces without simulated bold (an emboldened
// outline has its box only once rendered).
bool Cacheable(const FontObject& font);
// The font's entry name in the cache: face file, face index, pixel height and FreeType matrix.
std::string KeyOf(const FontObject& font, FT_Matrix matrix);
// The glyph's metrics when the cache holds them under the font's key.
bool Find(const std::string& key, HGLYPH hg, Metrics* out);
// Keeps the glyph's metrics under the font's key for the file written at the end of the process.
void Keep(const FontObject& font, const std::string& key, HGLYPH hg, const Metrics& metrics);
// The library whose hinting made the metrics (FT_Library_Version, major << 16 | minor << 8 |
// patch); the first glyph loaded tells it, and entries of another version are not taken.
void NoteFreeTypeVersion(std::uint32_t version);

// Whether the library's version is known yet (NoteFreeTypeVersion).
bool FreeTypeVersionKnown();
// What the end of the process does (the kept entries written), then every entry forgotten:
// the next glyph reads the file afresh, as the next process would.
void Restart();
// How many glyphs were taken from the cache since the process started.
std::uint64_t Hits();

}  // namespace plat::ddi::glyphcache
