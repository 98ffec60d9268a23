#include "PdfFontTables.h"

namespace pdffont {

Bytes GdiFontSource::ReadTable(uint32_t tag) { return sfnt::ReadFontTable(m_dc, tag); }

bool GdiFontSource::HasTable(uint32_t tag) { return sfnt::HasFontTable(m_dc, tag); }

uint16_t GdiFontSource::GlyphOfChar(uint16_t code) {
  WCHAR text = code;
  WORD glyph = 0;
  DWORD n = GetGlyphIndicesW(m_dc, &text, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  if (n == static_cast<DWORD>(GDI_ERROR) || n != 1 || glyph == 0xFFFF) return 0;
  return glyph;
}

MemoryFontSource::MemoryFontSource(Bytes file) : m_file(std::move(file)) {}

Bytes MemoryFontSource::ReadTable(uint32_t tag) { return sfnt::CopyTable(m_file, tag); }

bool MemoryFontSource::HasTable(uint32_t tag) {
  uint64_t offset = 0, length = 0;
  return sfnt::FindTable(m_file, tag, &offset, &length);
}

uint16_t MemoryFontSource::GlyphOfChar(uint16_t code) {
  if (!m_cmapRead) {
    m_cmap = ReadTable(MakeTag("cmap"));
    m_cmapRead = true;
  }
  return CmapGlyphOf(m_cmap, code);
}

}  // namespace pdffont
