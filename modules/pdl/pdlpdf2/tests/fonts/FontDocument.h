// One-page PDF documents whose text font goes through CFont as the page writer drives it:
// a cache entry and a font description of an installed face, a font manager that answers
// glyph indices from GDI, the codes of the text recorded, and the font objects written at
// the end of the document in the page writer's order.
#pragma once

#include <cstdint>
#include <string>

namespace pdftest {

struct FontDocumentOptions {
  std::u16string family = u"DejaVu Sans";
  std::u16string style = u"Book";
  std::u16string uniqueName;
  std::u16string text = u"Hello";
  bool simple = false;          // single-byte text: the simple form, not embedded
  bool glyphIndexText = false;  // the codes are glyph indices
  bool italic = false;
  int size = 24;                // the text's size in points, on one line from (72, 700)
  uint16_t securityLevel = 0;   // not 0: secured at this level, owner password only
  uint16_t version = 17;        // PDF 1.7 (OpenType programs need 1.6)
};

struct FontDocument {
  std::string bytes;        // empty when the writer failed
  std::string baseFont;     // the font's /BaseFont name with the tag
  std::string styleName;    // from the font facts
  uint32_t fontFileNumber = 0;
  uint32_t toUnicodeNumber = 0;
  uint32_t descriptorNumber = 0;
  uint32_t fontNumber = 0;
  float italicAngle = 0;
  bool composite = false;
};

FontDocument WriteFontDocument(const FontDocumentOptions& options);

// The glyph index of a character in the installed face, 0 when it has none.
uint16_t GlyphOf(const std::u16string& family, bool bold, char16_t c);

}  // namespace pdftest
