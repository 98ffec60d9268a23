// Fuzz target of the Type 1 charstring builder, the reader of a glyph's native outline (the
// font services answer it from a font file, so it is outside data). The input is the glyph's
// metrics (the origin's x in 4 bytes, the cell increments in 2 each, little-endian), then the
// outline records, copied into a block of exactly their size so that any read past them is
// caught by AddressSanitizer. A charstring that is built decrypts to the four lead bytes first
// and endchar last.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Type1Charstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMetricsBytes = 8;
  if (size < kMetricsBytes) return 0;
  GLYPHMETRICS gm{};
  int32_t originX = 0;
  int16_t incX = 0, incY = 0;
  std::memcpy(&originX, data, 4);
  std::memcpy(&incX, data + 4, 2);
  std::memcpy(&incY, data + 6, 2);
  gm.gmptGlyphOrigin.x = originX;
  gm.gmCellIncX = incX;
  gm.gmCellIncY = incY;
  const size_t length = size - kMetricsBytes;
  std::unique_ptr<uint8_t[]> outline(new uint8_t[length ? length : 1]);
  if (length) std::memcpy(outline.get(), data + kMetricsBytes, length);
  const char* diagnostic = nullptr;
  std::vector<uint8_t> cs =
      CType1Charstring::BuildType1Charstring(gm, outline.get(), static_cast<uint32_t>(length), &diagnostic);
  if (cs.empty()) return 0;
  uint16_t r = CType1Charstring::kCharstringKey;
  std::vector<uint8_t> plain;
  for (uint8_t c : cs) {
    plain.push_back(static_cast<uint8_t>(c ^ (r >> 8)));
    r = static_cast<uint16_t>((c + uint32_t{r}) * 52845u + 22719u);
  }
  if (plain.size() < 5 || std::memcmp(plain.data(), CType1Charstring::kLeadBytes, 4) != 0 || plain.back() != 14)
    __builtin_trap();
  return 0;
}
