#include "FontDescriptor.h"

#include <cstring>
#include <string>

#include "PdfWriter.h"

void WritePdfName(CPdfWriter* writer, const char* prefix, const char* name) {
  std::string text = "/";
  for (const char* part : {prefix, name}) {
    for (const char* p = part; p && *p; ++p) {
      auto b = static_cast<unsigned char>(*p);
      if (b < 0x21 || b > 0x7E || std::strchr("#()<>[]{}/%", b)) {
        static const char kDigits[] = "0123456789ABCDEF";
        text += '#';
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
      } else {
        text += static_cast<char>(b);
      }
    }
  }
  writer->Write(text.data(), static_cast<int>(text.size()));
}

CFontDescriptor::CFontDescriptor() {
  std::memset(&m_values, 0, sizeof m_values);
  std::strcpy(m_values.typeName, "FontDescriptor");
}

void CFontDescriptor::SetValues(const FontDescriptorValues& values) {
  char prefix[sizeof m_values.namePrefix];
  std::memcpy(prefix, m_values.namePrefix, sizeof prefix);
  m_values = values;
  std::memcpy(m_values.namePrefix, prefix, sizeof prefix);
  // Texts from outside end inside their fields.
  m_values.typeName[sizeof m_values.typeName - 1] = '\0';
  m_values.fontName[sizeof m_values.fontName - 1] = '\0';
  m_values.fontFamily[sizeof m_values.fontFamily - 1] = '\0';
}

void CFontDescriptor::SetNamePrefix(const char* text) {
  std::memset(m_values.namePrefix, 0, sizeof m_values.namePrefix);
  if (text) std::strncpy(m_values.namePrefix, text, sizeof m_values.namePrefix - 1);
}

uint32_t CFontDescriptor::WriteBody() {
  if (!m_writer) return 0;
  const FontDescriptorValues& v = m_values;
  uint32_t offset = WriteObjectHeader();
  m_writer->Printf("/%s %d", "StemV", v.stemV);
  m_writer->Printf("/%s", "FontName");
  WritePdfName(m_writer, v.namePrefix, v.fontName);
  if (v.fontFile != 0) {
    // The kinds of the font module: 2 a TrueType program, 3 a CFF one.
    if (m_kind == kFontProgramTrueType) WriteReference("FontFile2", v.fontFile);
    if (m_kind == kFontProgramCff) WriteReference("FontFile3", v.fontFile);
  }
  m_writer->Printf("/%s %d", "FontWeight", v.fontWeight);
  m_writer->Printf("/%s %d", "Flags", v.flags);
  m_writer->Printf("/%s %d", "Descent", v.descent);
  m_writer->Printf("/%s[%d %d %d %d]", "FontBBox", v.fontBBox[0], v.fontBBox[3], v.fontBBox[2], v.fontBBox[1]);
  m_writer->Printf("/%s %d", "Ascent", v.ascent);
  m_writer->Printf("/%s", "FontFamily");
  m_writer->WriteLiteralString(v.fontFamily, 0, m_number, 0);
  m_writer->Printf("/%s %d", "CapHeight", v.capHeight);
  if (v.xHeight != 0) m_writer->Printf("/%s %d", "XHeight", v.xHeight);
  WriteNameEntry("Type", "FontDescriptor");
  m_writer->Printf("/%s %.0f", "ItalicAngle", static_cast<double>(v.italicAngle));
  WriteObjectTrailer();
  return offset;
}
