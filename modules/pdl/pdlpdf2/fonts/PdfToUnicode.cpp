#include "PdfToUnicode.h"

#include <algorithm>
#include <cstdint>

namespace pdffont {

namespace {

constexpr size_t kBlock = 100;
// "<GGGG> <HHHHLLLL>\n": the longest line of a mapping.
constexpr size_t kLongestLine = 18;

// Four upper-case hexadecimal digits of the low 16 bits ("%04X").
char* PutHex4(char* out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kDigits[(value >> shift) & 0xF];
  return out;
}

// "<GGGG> <CCCC>\n", a character beyond the basic plane as its surrogate pair.
size_t MappingLine(const UnicodeMapping& mapping, char* out) {
  char* p = out;
  *p++ = '<';
  p = PutHex4(p, mapping.glyph);
  *p++ = '>';
  *p++ = ' ';
  *p++ = '<';
  if (mapping.character <= 0xFFFF) {
    p = PutHex4(p, mapping.character);
  } else {
    const uint32_t v = mapping.character - 0x10000;
    p = PutHex4(p, 0xD800 + (v >> 10));
    p = PutHex4(p, 0xDC00 + (v & 0x3FF));
  }
  *p++ = '>';
  *p++ = '\n';
  return static_cast<size_t>(p - out);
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
  text.reserve(text.size() + mappings.size() * kLongestLine + (mappings.size() / kBlock + 1) * 32 + 64);
  for (size_t first = 0; first < mappings.size(); first += kBlock) {
    size_t n = std::min(kBlock, mappings.size() - first);
    text += std::to_string(n) + " beginbfchar\n";
    for (size_t i = first; i < first + n; ++i) {
      char line[kLongestLine];
      text.append(line, MappingLine(mappings[i], line));
    }
    text += "endbfchar\n";
  }
  text += "endcmap CMapName currentdict /CMap defineresource pop end end";
  return text;
}

}  // namespace pdffont
