#include "PdfFontTables.h"

#include <algorithm>

namespace pdffont {

Bytes GdiFontSource::ReadTable(uint32_t tag) { return sfnt::ReadFontTable(m_dc, tag); }

Bytes GdiFontSource::ReadTablePart(uint32_t tag, uint32_t offset, uint32_t bytes) {
  return sfnt::ReadFontTablePart(m_dc, tag, offset, bytes);
}

uint32_t GdiFontSource::TableLength(uint32_t tag) { return sfnt::FontTableLength(m_dc, tag); }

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

Bytes MemoryFontSource::ReadTablePart(uint32_t tag, uint32_t offset, uint32_t bytes) {
  uint64_t at = 0, length = 0;
  if (!sfnt::FindTable(m_file, tag, &at, &length) || offset >= length) return {};
  const auto first = m_file.begin() + static_cast<ptrdiff_t>(at + offset);
  return Bytes(first, first + static_cast<ptrdiff_t>(std::min<uint64_t>(length - offset, bytes)));
}

uint32_t MemoryFontSource::TableLength(uint32_t tag) {
  uint64_t at = 0, length = 0;
  return sfnt::FindTable(m_file, tag, &at, &length) ? static_cast<uint32_t>(length) : 0;
}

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
