#include <algorithm>
#include <cstdio>
#include <vector>

#include "PdfFont.h"
#include "PdfFontImpl.h"
#include "PdfFontInfo.h"
#include "PdfToUnicode.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"

namespace {

const char* const kSubtypeNames[] = {"Unknown", "Type0", "Type1", "MMType1", "TrueType", "Type3"};
const char* const kEncodingNames[] = {"Unknown", "StandardEncoding", "WinAnsiEncoding", "Identity-H", "Identity-V"};
constexpr int32_t kLastSimpleCode = 255;

}  // namespace

uint32_t CFont::WriteBody() {
  if (!m_writer) return 0;
  uint32_t offset = WriteObjectHeader();
  WriteNameEntry("Subtype", kSubtypeNames[m->subtype]);
  if (m->subtype == Impl::kTrueType) {
    WriteReference("FontDescriptor", m->descriptorNumber);
    // A simple font has one-byte codes: its range and widths end at 255.
    int32_t last = std::min(m->lastChar, kLastSimpleCode);
    if (m->firstChar <= last) {
      m_writer->Printf("/%s %u", "FirstChar", static_cast<uint32_t>(m->firstChar));
      m_writer->Printf("/%s %u", "LastChar", static_cast<uint32_t>(last));
      m_writer->Printf("/%s%s", "Widths", "[");
      for (int32_t code = m->firstChar; code < last; ++code) {
        PdfTextPiece width;
        m_writer->WriteText(width.Int(m->widths[code]).Add(' '));
      }
      PdfTextPiece width;
      m_writer->WriteText(width.Int(m->widths[last]).Add(']'));
    }
  }
  if (m->subtype == Impl::kType0) {
    m_writer->Printf("/%s%s%u %s%s", "DescendantFonts", "[", m->cidNumber, "0 R", "]");
    if (m->toUnicodeNumber != 0 && !m->cidList.empty()) WriteReference("ToUnicode", m->toUnicodeNumber);
  }
  m_writer->Printf("/%s", "BaseFont");
  WritePdfName(m_writer, m->prefix, m->baseName);
  WriteNameEntry("Encoding", kEncodingNames[m->encoding]);
  WriteNameEntry("Type", "Font");
  WriteObjectTrailer();
  return offset;
}

uint32_t CFont::WriteDescriptor() {
  m->descriptor.SetWriter(m_writer);
  m->descriptor.SetVersion(m_version);
  m->descriptor.SetNamePrefix(m->prefix);
  // The descriptor names the program only when the program will be written.
  m->descriptor.SetFontFile(m->program.GetData().Size() > 0 ? m->fontFileNumber : 0);
  return m->descriptor.WriteBody();
}

uint32_t CFont::WriteFontFile() {
  if (m->program.GetData().Size() == 0) return 0;
  m->program.SetWriter(m_writer);
  m->program.SetVersion(m_version);
  return m->program.WriteBody();
}

uint32_t CFont::WriteCidFont() {
  if (m->subtype != Impl::kType0) return 0;
  m->cid.SetWriter(m_writer);
  m->cid.SetVersion(m_version);
  m->cid.SetBaseName(m->baseName);
  m->cid.SetPrefix(m->prefix);
  std::vector<CidWidth> widths;
  widths.reserve(m->cidList.size());
  for (const CidEntry& c : m->cidList) {
    const CodeGlyphEntry* e = m->codes.Find(c.code);
    bool recorded = e && (e->flags & CodeGlyphEntry::kRecorded);
    widths.push_back({c.glyph, recorded ? e->width : pdffont::AdvanceOf(m->hmtx, c.glyph, m->facts.unitsPerEm)});
  }
  m->cid.SetWidths(widths.empty() ? nullptr : widths.data(), static_cast<uint32_t>(widths.size()));
  uint32_t offset = m->cid.WriteBody();
  m->cid.SetWidths(nullptr, 0);
  return offset;
}

uint32_t CFont::WriteToUnicode() {
  if (m->cidList.empty() || m->toUnicodeNumber == 0) return 0;
  std::vector<pdffont::UnicodeMapping> mappings;
  mappings.reserve(m->cidList.size());
  const bool glyphIndexText = m->GlyphIndexText();
  for (const CidEntry& c : m->cidList) {
    if (!glyphIndexText) {
      // A lone surrogate is no character: a reader would extract it as damaged text.
      if (c.code < 0xD800 || c.code > 0xDFFF) mappings.push_back({c.glyph, c.code});
      continue;
    }
    auto found = m->glyphChars.find(c.glyph);
    if (found != m->glyphChars.end()) mappings.push_back({c.glyph, found->second});
  }
  char name[32];
  std::snprintf(name, sizeof name, "%s+TT%d+%d", m->prefix, m->resourceNumber, 0);
  m->toUnicode.SetWriter(m_writer);
  m->toUnicode.SetVersion(m_version);
  m->toUnicode.AppendText(pdffont::BuildToUnicodeCMap(name, mappings).c_str());
  return m->toUnicode.WriteBody();
}
