// Small sfnt fonts made in code for the font tests: each table from its named fields, big-
// endian as the format stores them, so a test states exactly the bytes it feeds the reader.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PdfFontTables.h"

namespace fonttest {

using pdffont::Bytes;

// Appends big-endian fields.
class Be {
 public:
  Be& Uint16(uint16_t v);
  Be& Int16(int16_t v) { return Uint16(static_cast<uint16_t>(v)); }
  Be& Uint32(uint32_t v);
  Be& Raw(const Bytes& more);
  Be& Zeros(size_t n);
  Bytes bytes;
};

struct HeadFields {
  uint16_t unitsPerEm = 1000;
  int16_t xMin = -100, yMin = -200, xMax = 900, yMax = 800;
  uint16_t indexToLocFormat = 1;
};
Bytes Head(const HeadFields& f);
Bytes Hhea(uint16_t numberOfHMetrics);
Bytes Maxp(uint16_t numGlyphs);

struct Os2Fields {
  uint16_t version = 4;
  uint16_t weight = 400;
  uint16_t familyClass = 0;
  int16_t typoDescender = -200;
  uint16_t winAscent = 900;
  int16_t xHeight = 500;
  int16_t capHeight = 700;
};
Bytes Os2(const Os2Fields& f);
// post version 3.0 (or another version) with the italic angle as stored (16.16).
Bytes Post(uint32_t italicAngle, uint32_t isFixedPitch, uint32_t version = 0x00030000);
Bytes Hmtx(const std::vector<std::pair<uint16_t, int16_t>>& metrics);

struct NameRecord {
  uint16_t platform = 3, encoding = 1, language = 0x0409, id = 1;
  std::u16string text;
};
Bytes Name(const std::vector<NameRecord>& records);

// cmap with one format 4 subtable (platform 3, encoding 1) mapping the characters.
Bytes Cmap4(const std::map<uint16_t, uint16_t>& map);
// cmap with one format 12 subtable (platform 3, encoding 10) of the given groups
// {first character, last character, first glyph}.
Bytes Cmap12(const std::vector<std::vector<uint32_t>>& groups);

// A simple glyph of one on-curve point (20 bytes), and a composite of the components
// (each with word arguments, MORE_COMPONENTS on all but the last).
Bytes SimpleGlyph(int16_t x = 10);
Bytes CompositeGlyph(const std::vector<uint16_t>& components);
// loca (long form) and glyf of the glyphs in order.
void LocaGlyf(const std::vector<Bytes>& glyphs, Bytes* loca, Bytes* glyf);

// The font file of the tables (records in tag order, checksums 0).
Bytes Sfnt(uint32_t version, const std::map<std::string, Bytes>& tables);

// A complete small TrueType font: glyphs as given (long loca), characters 'A'.. mapped to
// glyphs 1.. in order, names "Testfont" / "Regular" / "TestFont-Regular".
std::map<std::string, Bytes> TestFontTables(const std::vector<Bytes>& glyphs);

}  // namespace fonttest
