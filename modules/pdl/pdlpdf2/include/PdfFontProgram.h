// The font programs embedded in a PDF file, assembled from a font's own tables: the whole
// TrueType font, the TrueType subset of the glyphs a document used, and the OpenType wrapper
// around a CFF font. Each is one sfnt buffer: a 12-byte offset table, one 16-byte record per
// listed table (tag, checksum, offset, length, big-endian; records in tag order, a table the
// font lacks keeping an all-zero record), then the tables in list order, each starting at a
// multiple of 4 and zero-padded to one. The head table is copied as it is.
//
//   whole TrueType   0x00010000  head hhea maxp OS/2 hmtx cmap fpgm prep cvt loca glyf name post
//   TrueType subset  0x00010000  the same; loca, glyf, cmap, name and post rebuilt
//   OpenType (CFF)   "OTTO"      CFF OS/2 cmap head hhea hmtx maxp name post
#pragma once

#include <cstdint>
#include <vector>

#include "PdfFontTables.h"

namespace pdffont {

struct TableData {
  uint32_t tag;
  Bytes bytes;  // empty: the font lacks the table
};

// The sum of the table's big-endian 32-bit words, the last one zero-padded, modulo 2^32.
uint32_t TableChecksum(const Bytes& table);
// The sfnt buffer of the tables (header counts every listed table).
Bytes AssembleSfnt(uint32_t version, const std::vector<TableData>& tables);

Bytes BuildWholeTrueType(SfntSource& source);
Bytes BuildOpenTypeWrapper(SfntSource& source);
// The subset of glyph 0, the given glyphs and every component of a composite among them,
// followed to any depth. Glyph ids keep their numbers: the other glyphs are empty.
// longOffsets: the font's head indexToLocFormat is 1.
Bytes BuildTrueTypeSubset(SfntSource& source, bool longOffsets, const std::vector<uint16_t>& glyphs);

// The parts of the subset, open to tests.
// The glyph set in ascending order, one entry a glyph; glyphs beyond the loca table are left
// out. Each glyph is looked at once, so a composite that names itself or an ancestor ends.
std::vector<uint16_t> CloseGlyphSet(const Bytes& loca, const Bytes& glyf, bool longOffsets,
                                    const std::vector<uint16_t>& glyphs);
// loca and glyf of the glyph set (ascending). Every loca entry holds the running offset, so
// a glyph outside the set has length 0 and the offsets never decrease.
void SubsetGlyphs(const Bytes& loca, const Bytes& glyf, bool longOffsets, const std::vector<uint16_t>& set,
                  Bytes* newLoca, Bytes* newGlyf);
// cmap version 0 with the Windows (platform 3) encoding records only, each subtable copied
// whole after the records.
Bytes SubsetCmap(const Bytes& cmap);
// name format 0 with the records of platform 3, language 0x0409 and names 1-6; their strings
// back to back after the records.
Bytes SubsetName(const Bytes& name);
// The post table's 32-byte head as version 3.0 (no glyph names follow).
Bytes SubsetPost(const Bytes& post);
// hmtx with zero metrics for every glyph outside set (glyph 0 is kept), at its full length;
// hhea gives the count of long metrics.
Bytes SubsetHmtx(Bytes hmtx, const Bytes& hhea, const std::vector<uint16_t>& set);

}  // namespace pdffont
