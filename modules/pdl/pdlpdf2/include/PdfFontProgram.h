// The font programs embedded in a PDF file, assembled from a font's own tables: the whole
// TrueType font, the TrueType subset of the glyphs a document used, and the OpenType wrapper
// around a CFF font. Each is one sfnt buffer: a 12-byte offset table, one 16-byte record per
// listed table (tag, checksum, offset, length, big-endian; records in tag order, a table the
// font lacks keeping an all-zero record), then the tables in list order, each starting at a
// multiple of 4 and zero-padded to one. The head table is copied as it is.
//
//   whole TrueType   0x00010000  head hhea maxp OS/2 hmtx cmap fpgm prep cvt loca glyf name post
//   TrueType subset  0x00010000  the same; hhea, maxp, hmtx, loca, glyf, cmap, name and post
//                                rebuilt; a subset for a CID font has no cmap (12 tables)
//   OpenType (CFF)   "OTTO"      CFF OS/2 cmap head hhea hmtx maxp name post
//
// A subset keeps the font's glyph numbers (a CID font reaches them as CIDToGIDMap Identity),
// but ends at the last glyph it holds: loca, hmtx and the glyph counts of maxp and hhea are
// cut there. The hinting tables (fpgm, prep, cvt) stay: PDF requires them of a TrueType
// program, and its glyphs' instructions call them.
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
// Who reads a subset's glyphs: a simple TrueType font, whose one-byte codes find them
// through the program's cmap, or a CIDFontType2 with CIDToGIDMap Identity, whose codes are
// the glyph ids themselves and which needs no cmap.
enum class SubsetUse { kSimpleFont, kCidFont };
// The subset of glyph 0, the given glyphs and every component of a composite among them,
// followed to any depth. Glyph ids keep their numbers: the other glyphs up to the last one
// kept are empty. longOffsets: the font's head indexToLocFormat is 1.
Bytes BuildTrueTypeSubset(SfntSource& source, bool longOffsets, const std::vector<uint16_t>& glyphs, SubsetUse use);

// The parts of the subset, open to tests.
// The glyph set in ascending order, one entry a glyph; glyphs beyond the loca table are left
// out. Each glyph is looked at once, so a composite that names itself or an ancestor ends.
std::vector<uint16_t> CloseGlyphSet(const Bytes& loca, const Bytes& glyf, bool longOffsets,
                                    const std::vector<uint16_t>& glyphs);
// loca and glyf of the glyph set (ascending, as CloseGlyphSet makes it). loca describes the
// glyphs up to the last of the set (its entries: that glyph id + 2), each entry holding the
// running offset, so a glyph outside the set has length 0 and the offsets never decrease.
// Both empty for an empty set.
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
// hmtx of the glyphs up to the last of the set (ascending), with zero metrics for the glyphs
// outside it; glyph 0 and the last long metric (whose advance serves the glyphs after it) are
// kept. hhea gives the font's count of long metrics; without a readable hhea or with an empty
// set the table is answered unchanged.
Bytes SubsetHmtx(const Bytes& hmtx, const Bytes& hhea, const std::vector<uint16_t>& set);
// hhea whose numberOfHMetrics, and maxp whose numGlyphs, count no glyph beyond the last of the
// set; unchanged when they already do, are too short to hold the field, or the set is empty.
Bytes SubsetHhea(Bytes hhea, const std::vector<uint16_t>& set);
Bytes SubsetMaxp(Bytes maxp, const std::vector<uint16_t>& set);

}  // namespace pdffont
