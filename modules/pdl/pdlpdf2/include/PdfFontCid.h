// CFontCID: the descendant CID font of a composite (Type0) font resource. Its CIDs are the
// glyph ids of the text: a TrueType program is reached through CIDToGIDMap Identity, a CFF
// program (in an OpenType wrapper) takes the CIDs as its glyph indices.
#pragma once

#include <cstdint>

#include "PdfObject.h"

struct CidWidth {
  uint16_t glyph;
  uint16_t width;  // 1/1000 em
};

class CFontCID : public CPdfObject {
 public:
  CFontCID();

  void SetDescriptorNumber(uint32_t number) { m_descriptor = number; }
  // FontProgramKind: TrueType gives CIDFontType2, CFF and no program CIDFontType0.
  void SetProgramKind(int32_t kind) { m_kind = kind; }
  // Texts are cut to their fields (79 and 7 bytes).
  void SetBaseName(const char* text);
  void SetPrefix(const char* text);
  // Borrowed for the write: glyph ids ascending, one entry a glyph. Null or 0 for none.
  void SetWidths(const CidWidth* list, uint32_t count) {
    m_widths = list;
    m_widthCount = list ? count : 0;
  }

  // /Subtype, /CIDToGIDMap (TrueType), /FontDescriptor, /BaseFont, /W (runs of consecutive
  // glyph ids: first id, then the run's widths in brackets), /CIDSystemInfo (Registry and
  // Ordering as strings of this object), /DW 1000, /Type/Font. 0 and nothing without writer.
  uint32_t WriteBody() override;

 private:
  char m_registry[16] = "Adobe";
  char m_ordering[16] = "Identity";
  char m_cidToGidMap[16] = "Identity";
  int32_t m_supplement = 0;
  int32_t m_defaultWidth = 1000;
  int32_t m_kind = 0;
  uint32_t m_descriptor = 0;
  char m_baseName[80] = {};
  char m_prefix[8] = {};
  const CidWidth* m_widths = nullptr;
  uint32_t m_widthCount = 0;
};
