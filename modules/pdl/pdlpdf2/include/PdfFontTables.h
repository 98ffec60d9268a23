// The sources the PDF font objects read sfnt (TrueType or OpenType) tables from: GDI's
// GetFontData on a device context, or a font file in memory. The tables themselves are read
// by the driver's one sfnt reader (sfnt/SfntTables.h, sfnt/SfntCmap.h), whose names this
// header brings into the font objects' namespace.
//
// Every table is outside data: a field that does not lie wholly inside its table reads as 0,
// and no walker trusts a count or an offset it has not checked against the bytes it holds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "sfnt/SfntCmap.h"
#include "sfnt/SfntTables.h"

namespace pdffont {

using sfnt::Bytes;
using sfnt::CmapCharsOf;
using sfnt::CmapGlyphOf;
using sfnt::kMaxTableBytes;
using sfnt::MakeTag;
using sfnt::PutU16;
using sfnt::PutU32;
using sfnt::ReadS16;
using sfnt::ReadU16;
using sfnt::ReadU32;

// The head of the 'post' table: its version, italic angle, underline, fixed-pitch and memory
// fields; the glyph names of versions 2 and 2.5 follow it.
constexpr uint32_t kPostHeadBytes = 32;

// The tables of one font, read on demand.
class SfntSource {
 public:
  virtual ~SfntSource() = default;
  // The whole table; empty when the font lacks it, it is empty or it cannot be read.
  virtual Bytes ReadTable(uint32_t tag) = 0;
  // Bytes of the table from offset (at most that many; fewer where it ends), as ReadTable
  // would answer them: for a reader that needs only a part ('post' holds every glyph's name
  // after its head, glyf every glyph of the font).
  virtual Bytes ReadTablePart(uint32_t tag, uint32_t offset, uint32_t bytes) = 0;
  // The length ReadTable would answer, without reading the table; 0 as it would fail.
  virtual uint32_t TableLength(uint32_t tag) = 0;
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
  Bytes ReadTablePart(uint32_t tag, uint32_t offset, uint32_t bytes) override;
  uint32_t TableLength(uint32_t tag) override;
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
  Bytes ReadTablePart(uint32_t tag, uint32_t offset, uint32_t bytes) override;
  uint32_t TableLength(uint32_t tag) override;
  bool HasTable(uint32_t tag) override;
  uint16_t GlyphOfChar(uint16_t code) override;

 private:
  Bytes m_file;
  Bytes m_cmap;
  bool m_cmapRead = false;
};

}  // namespace pdffont
