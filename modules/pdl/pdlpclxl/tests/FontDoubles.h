// Font doubles of the PCL XL tests: a realised font made from a few description values, with a
// font manager that answers GetFontData from a font file held in memory (or none).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sfnt/SfntTables.h"
#include "NullFontManager.h"
#include "ObjFontDouble.h"

namespace pclxltest {

// Answers ReadFontData from a whole font file; every other question gets a neutral answer.
class FileFontManager : public NullFontManager {
 public:
  explicit FileFontManager(std::vector<uint8_t> file) : m_file(std::move(file)) {}
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override {
    const uint8_t* start = m_file.data();
    uint64_t length = m_file.size();
    if (table != 0) {
      uint64_t at = 0;
      uint32_t tag = (table >> 24) | ((table >> 8) & 0xFF00) | ((table << 8) & 0xFF0000) | (table << 24);
      if (!sfnt::FindTable(m_file, tag, &at, &length)) return 0;
      start += at;
    }
    if (offset >= length) return 0;
    uint64_t n = length - offset;
    if (!buffer) return static_cast<uint32_t>(n);
    if (n > size) n = size;
    std::memcpy(buffer, start + offset, n);
    return static_cast<uint32_t>(n);
  }
 private:
  std::vector<uint8_t> m_file;
};

// A font of the family, size, flags, character set, device face and style given, drawn
// upright at its size (identity transform).
class TestFont : public ObjFontDouble {
 public:
  explicit TestFont(std::u16string family, float pointSize = 10, uint32_t flags = 0, uint8_t charset = 0,
                    uint32_t deviceFace = 0, std::u16string style = u"Regular")
      : ObjFontDouble(std::move(family), pointSize, flags, charset, deviceFace, std::move(style)) {
    info.transform[0] = info.transform[3] = 1;
  }
};

}  // namespace pclxltest
