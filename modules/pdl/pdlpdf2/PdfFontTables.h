// Reading the tables of an sfnt font (TrueType or OpenType) for the PDF font objects: bounded
// big-endian field reads, the sources the tables come from (GDI's GetFontData on a device
// context, or a font file in memory), and the character map lookups in both directions.
//
// Every table is outside data: a field that does not lie wholly inside its table reads as 0,
// and no walker trusts a count or an offset it has not checked against the bytes it holds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace pdffont {

using Bytes = std::vector<uint8_t>;

// A table tag as the font stores it: its four characters big-endian ('head' = 0x68656164).
constexpr uint32_t MakeTag(const char (&text)[5]) {
  return (uint32_t{static_cast<uint8_t>(text[0])} << 24) | (uint32_t{static_cast<uint8_t>(text[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(text[2])} << 8) | uint32_t{static_cast<uint8_t>(text[3])};
}

// The largest table a source hands out; GDI may report any 32-bit size.
constexpr uint32_t kMaxTableBytes = 256u << 20;

// 0 for a field not wholly inside the bytes.
uint16_t ReadU16(const Bytes& bytes, size_t at);
int16_t ReadS16(const Bytes& bytes, size_t at);
uint32_t ReadU32(const Bytes& bytes, size_t at);
void PutU16(Bytes& bytes, size_t at, uint16_t value);
void PutU32(Bytes& bytes, size_t at, uint32_t value);

// The tables of one font, read on demand.
class SfntSource {
 public:
  virtual ~SfntSource() = default;
  // The whole table; empty when the font lacks it, it is empty or it cannot be read.
  virtual Bytes ReadTable(uint32_t tag) = 0;
  // Whether ReadTable would answer bytes, without reading them.
  virtual bool HasTable(uint32_t tag) = 0;
  // The glyph index of a character; 0 when the font has no glyph for it.
  virtual uint16_t GlyphOfChar(uint16_t code) = 0;
};

// The font selected into a device context (not owned): tables through GetFontData (a size
// query answering GDI_ERROR or 0 means the table is absent), glyphs through GetGlyphIndicesW.
class GdiFontSource : public SfntSource {
 public:
  explicit GdiFontSource(HDC dc) : m_dc(dc) {}
  Bytes ReadTable(uint32_t tag) override;
  bool HasTable(uint32_t tag) override;
  uint16_t GlyphOfChar(uint16_t code) override;

 private:
  HDC m_dc;
};

// An sfnt file in memory (the bytes are copied). Tables whose record lies outside the file
// are absent; glyphs are looked up in the font's own character map.
class MemoryFontSource : public SfntSource {
 public:
  explicit MemoryFontSource(Bytes file);
  Bytes ReadTable(uint32_t tag) override;
  bool HasTable(uint32_t tag) override;
  uint16_t GlyphOfChar(uint16_t code) override;

 private:
  // The table's place in the file; false when the font lacks it or its record is damaged.
  bool Find(uint32_t tag, uint64_t* offset, uint64_t* length) const;

  Bytes m_file;
  Bytes m_cmap;
  bool m_cmapRead = false;
};

// The glyph of a character through the best Unicode subtable of a cmap table (format 12 of
// platform 3 encoding 10 or platform 0, else format 4 of platform 3 encoding 1 or 0, or of
// platform 0); 0 when none maps it.
uint16_t CmapGlyphOf(const Bytes& cmap, uint32_t code);
// For each wanted glyph the smallest character that the same subtable maps to it; glyphs no
// character reaches are left out. The work is bounded by the table's size, whatever it holds.
std::map<uint16_t, uint32_t> CmapCharsOf(const Bytes& cmap, const std::vector<uint16_t>& glyphs);

}  // namespace pdffont
