#include "PdfFontCid.h"

#include <cstring>

#include "FontDescriptor.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"

CFontCID::CFontCID() = default;

void CFontCID::SetBaseName(const char* text) {
  std::memset(m_baseName, 0, sizeof m_baseName);
  if (text) std::memcpy(m_baseName, text, strnlen(text, sizeof m_baseName - 1));
}

void CFontCID::SetPrefix(const char* text) {
  std::memset(m_prefix, 0, sizeof m_prefix);
  if (text) std::memcpy(m_prefix, text, strnlen(text, sizeof m_prefix - 1));
}

uint32_t CFontCID::WriteBody() {
  if (!m_writer) return 0;
  uint32_t offset = WriteObjectHeader();
  const bool trueType = m_kind == kFontProgramTrueType;
  WriteNameEntry("Subtype", trueType ? "CIDFontType2" : "CIDFontType0");
  if (trueType) WriteNameEntry("CIDToGIDMap", m_cidToGidMap);
  WriteReference("FontDescriptor", m_descriptor);
  m_writer->Printf("/%s", "BaseFont");
  WritePdfName(m_writer, m_prefix, m_baseName);
  if (m_widthCount > 0) {
    m_writer->Printf("/%s", "W");
    m_writer->WriteString("[");
    for (uint32_t i = 0; i < m_widthCount; ++i) {
      bool runStarts = i == 0 || m_widths[i].glyph != m_widths[i - 1].glyph + 1;
      PdfTextPiece entry;
      if (runStarts) {
        if (i > 0) entry.Add(']');
        entry.Int(m_widths[i].glyph).Add('[');
      } else {
        entry.Add(' ');
      }
      m_writer->WriteText(entry.Int(m_widths[i].width));
    }
    m_writer->WriteString("]]");
  }
  m_writer->Printf("/%s", "CIDSystemInfo");
  m_writer->WriteString("<<");
  m_writer->Printf("/%s %d", "Supplement", m_supplement);
  m_writer->Printf("/%s ", "Ordering");
  m_writer->WriteLiteralString(m_ordering, 0, m_number, 0);
  m_writer->Printf("/%s", "Registry");
  m_writer->WriteLiteralString(m_registry, 0, m_number, 0);
  m_writer->WriteString(">>");
  m_writer->Printf("/%s %d", "DW", m_defaultWidth);
  WriteNameEntry("Type", "Font");
  WriteObjectTrailer();
  return offset;
}
