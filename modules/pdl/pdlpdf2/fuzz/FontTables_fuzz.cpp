// Fuzz target of the readers of a font's tables: the input is an sfnt font file. Everything
// the PDF fonts do with a font's tables runs on it: the names, metrics and flags, both cmap
// directions, the glyph closure and subset, the whole-font copy and the OpenType wrapper. The
// tables are copied into buffers of exactly their size, so AddressSanitizer catches any read
// past one, and a damaged composite or character map must end in bounded time. A character
// map read two ways (a glyph's character that does not map back to it) stops the run.
//
// Seeds: any folder of TrueType and OpenType fonts, e.g.
//   build-fuzz/modules/pdl/pdlpdf2/fuzz/FontTables_fuzz -max_total_time=60 -max_len=200000 \
//     /usr/share/fonts/truetype/dejavu
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PdfFontInfo.h"
#include "PdfFontProgram.h"
#include "PdfFontTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdffont::MemoryFontSource source(pdffont::Bytes(data, data + size));
  pdffont::LoadedFont loaded;
  pdffont::ReadFontTables(source, size % 2 == 0, u"Fuzz Face", &loaded);
  for (uint16_t g = 0; g < 4; ++g) pdffont::AdvanceOf(loaded.hmtx, g * 1000, loaded.facts.unitsPerEm);

  std::vector<uint16_t> glyphs;
  for (uint16_t c = 0x20; c < 0x80; ++c) glyphs.push_back(source.GlyphOfChar(c));
  for (size_t i = 0; i + 1 < size && i < 64; i += 2) glyphs.push_back(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
  pdffont::Bytes cmap = source.ReadTable(pdffont::MakeTag("cmap"));
  // The character map is read one way: every character answered for a glyph maps back to that
  // glyph, and none is a lone surrogate.
  for (const auto& [glyph, code] : pdffont::CmapCharsOf(cmap, glyphs))
    if ((code >= 0xD800 && code <= 0xDFFF) || pdffont::CmapGlyphOf(cmap, code) != glyph) __builtin_trap();

  const pdffont::SubsetUse use = size % 3 == 0 ? pdffont::SubsetUse::kCidFont : pdffont::SubsetUse::kSimpleFont;
  pdffont::Bytes subset = pdffont::BuildTrueTypeSubset(source, loaded.facts.indexToLocFormat == 1, glyphs, use);
  // The subset is a font the same readers must take again.
  pdffont::MemoryFontSource again(subset);
  pdffont::ReadFontTables(again, false, nullptr, &loaded);
  pdffont::BuildWholeTrueType(source);
  pdffont::BuildOpenTypeWrapper(source);
  return 0;
}
