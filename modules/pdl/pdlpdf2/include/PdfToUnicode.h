// The ToUnicode CMap of a composite font: from the two-byte codes of its text (glyph ids) to
// the characters they show, so that text can be extracted from the document again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdffont {

struct UnicodeMapping {
  uint16_t glyph;
  uint32_t character;  // a Unicode scalar value; above 0xFFFF written as a surrogate pair
};

// The map's text, named name: the two-byte code space <0000>-<FFFF> and the mappings in
// order, in bfchar blocks of at most 100.
std::string BuildToUnicodeCMap(const char* name, const std::vector<UnicodeMapping>& mappings);

}  // namespace pdffont
