#include "PdfFontFile.h"

#include "PdfFontProgram.h"
#include "PdfWriter.h"
#include "jobcontrol/CacheEntries.h"

namespace pdffont {

std::vector<uint16_t> UsedCodes(const CFontCacheEntry* entry) {
  std::vector<uint16_t> codes;
  if (!entry) return codes;
  for (unsigned high = 0; high <= 0xFF; ++high) {
    if (!entry->GetGlyphBlock(static_cast<uint8_t>(high))) continue;
    for (unsigned low = 0; low <= 0xFF; ++low) {
      auto code = static_cast<uint16_t>(high << 8 | low);
      if (entry->IsGlyphDownloaded(code)) codes.push_back(code);
    }
  }
  return codes;
}

}  // namespace pdffont

namespace {

const char* const kProgramSubtypeNames[] = {"Unknown", "Type1C", "CIDFontType0C", "OpenType"};

}  // namespace

CFontFile::CFontFile() {
  AddFilter(kPdfFilterFlate);
  SetSentOnce();
}

void CFontFile::SetProgramKind(int32_t kind) {
  m_kind = kind;
  m_subtype = kind == kFontProgramCff ? kSubtypeOpenType : kSubtypeUnknown;
}

uint32_t CFontFile::BuildProgram(HDC dc, const CFontCacheEntry* entry, const FontFacts& facts, bool subset) {
  pdffont::GdiFontSource source(dc);
  bool glyphIndexText = entry && (entry->flags & PdfFontFlags::kEntryGlyphIndexText);
  return BuildProgramFrom(source, pdffont::UsedCodes(entry), glyphIndexText, facts, subset);
}

uint32_t CFontFile::BuildProgramFrom(pdffont::SfntSource& source, const std::vector<uint16_t>& codes,
                                     bool glyphIndexText, const FontFacts& facts, bool subset) {
  pdffont::Bytes program;
  if (m_kind == kFontProgramTrueType && subset) {
    std::vector<uint16_t> glyphs;
    glyphs.reserve(codes.size());
    for (uint16_t code : codes) glyphs.push_back(glyphIndexText ? code : source.GlyphOfChar(code));
    program = pdffont::BuildTrueTypeSubset(source, facts.indexToLocFormat == 1, glyphs,
                                           m_forCidFont ? pdffont::SubsetUse::kCidFont : pdffont::SubsetUse::kSimpleFont);
  } else if (m_kind == kFontProgramTrueType) {
    program = pdffont::BuildWholeTrueType(source);
  } else if (m_kind == kFontProgramCff) {
    program = pdffont::BuildOpenTypeWrapper(source);
  }
  if (program.size() > 0xFFFFFFFFu) return 0;
  m_length1 = AppendBytes(program.data(), static_cast<uint32_t>(program.size()));
  return m_length1;
}

uint32_t CFontFile::WriteBody() {
  if (!m_writer || WriteStreamData(nullptr) == 0) return 0;
  uint32_t offset = WriteObjectHeader();
  WriteLengthAndFilter();
  if (m_length1 != 0) m_writer->Printf("/%s %u", "Length1", m_length1);
  if (m_length2 != 0) m_writer->Printf("/%s %u", "Length2", m_length2);
  // An OpenType wrapper is only read as one when its stream says so.
  if (m_length3 != 0 || m_subtype == kSubtypeOpenType) WriteNameEntry("Subtype", kProgramSubtypeNames[m_subtype]);
  if (m_length3 != 0) m_writer->Printf("/%s %u", "Length3", m_length3);
  BeginData();
  m_writer->WriteStreamData(m_data->Data(), m_data->Size(), m_number, 0, false);
  EndData();
  WriteObjectTrailer();
  return offset;
}
