// What a PDF font resource needs to know of a font, read from its name, head, OS/2, post,
// hhea, maxp and hmtx tables: the names, the descriptor values, the facts the program
// builder needs and the horizontal metrics for the widths.
#pragma once

#include <cstdint>

#include "FontDescriptor.h"
#include "PdfFont.h"
#include "PdfFontTables.h"

namespace pdffont {

struct LoadedFont {
  char baseName[80];          // PostScript name (name 6), empty when the font has none
  FontFacts facts;            // styleName = subfamily (name 2)
  FontDescriptorValues values;  // fontName, fontFamily, flags, box, angle, metrics, weight
  Bytes hmtx;                 // the first numberOfHMetrics long metrics, as stored
  bool hasCff;                // the font has a "CFF " table
};

// Font units to text space (1/1000 em), rounded half away from zero; 0 without units per em.
int32_t ToTextSpace(int32_t value, uint16_t unitsPerEm);
// round((weight / 65)^2) + 50, half away from zero: 400 gives 88, 700 gives 166.
int16_t StemVOf(int32_t weight);

// Reads the tables. simpleFont chooses the Nonsymbolic flag over Symbolic. Names are taken
// from the Windows English (platform 3, language 0x0409) records, one byte a UTF-16 unit (its
// low byte), at most 79 bytes; the PostScript name ends at a blank, the family and subfamily
// keep theirs. A font without a PostScript name there is named after face (its printable
// ASCII characters without blanks), so that its PDF name is never empty.
void ReadFontTables(SfntSource& source, bool simpleFont, const WCHAR* face, LoadedFont* out);

// The advance width of a glyph in text space: the glyph's own long metric, beyond the last
// long metric the last one; 0 without metrics.
uint16_t AdvanceOf(const Bytes& hmtx, uint16_t glyph, uint16_t unitsPerEm);

}  // namespace pdffont
