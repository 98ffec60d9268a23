#include "PdfToUnicode.h"

#include <algorithm>
#include <cstdio>

namespace pdffont {

namespace {

constexpr size_t kBlock = 100;

std::string Hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

std::string Destination(uint32_t character) {
  std::string text = "<";
  if (character <= 0xFFFF) {
    text += Hex4(character);
  } else {
    const uint32_t v = character - 0x10000;
    text += Hex4(0xD800 + (v >> 10));
    text += Hex4(0xDC00 + (v & 0x3FF));
  }
  text += '>';
  return text;
}

}  // namespace

std::string BuildToUnicodeCMap(const char* name, const std::vector<UnicodeMapping>& mappings) {
  std::string text = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <<\n";
  text += "/Registry (";
  text += name;
  text += ") /Ordering (Identity) /Supplement 0 >> def\n/CMapName /";
  text += name;
  text += " def\n";
  text += "/CMapType 2 def\n";
  // The text's codes are two bytes: the code space is the whole two-byte range, so that every
  // glyph id lies inside it whatever its bytes.
  text += "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  for (size_t first = 0; first < mappings.size(); first += kBlock) {
    size_t n = std::min(kBlock, mappings.size() - first);
    text += std::to_string(n) + " beginbfchar\n";
    for (size_t i = first; i < first + n; ++i) {
      text += '<';
      text += Hex4(mappings[i].glyph);
      text += "> ";
      text += Destination(mappings[i].character);
      text += '\n';
    }
    text += "endbfchar\n";
  }
  text += "endcmap CMapName currentdict /CMap defineresource pop end end";
  return text;
}

}  // namespace pdffont
