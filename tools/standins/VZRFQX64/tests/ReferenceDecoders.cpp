/*
 * Each decoder walks the encoded bytes with one index and checks what is left before reading a
 * group, so cut-off data give nullopt and not a partial result. Empty input is valid: it gives no
 * bytes, or for a delta row the seed unchanged.
 */
#include "ReferenceDecoders.h"

namespace rastercodec::reference {

std::optional<PackBitsResult> DecodePackBits(const Bytes& encoded) {
  PackBitsResult result;
  std::size_t i = 0;
  while (i < encoded.size()) {
    const int c = encoded[i++];
    if (c < 128) {
      const std::size_t count = static_cast<std::size_t>(c) + 1;
      // The index never passes the size, so this subtraction cannot wrap.
      if (encoded.size() - i < count) return std::nullopt;
      result.data.insert(result.data.end(), encoded.begin() + i, encoded.begin() + i + count);
      i += count;
    } else if (c > 128) {
      if (i >= encoded.size()) return std::nullopt;
      result.data.insert(result.data.end(), static_cast<std::size_t>(257 - c), encoded[i++]);
    } else {
      result.sawNoOp = true;
    }
  }
  return result;
}

std::optional<Bytes> DecodeRle(const Bytes& encoded) {
  if (encoded.size() % 2 != 0) return std::nullopt;
  Bytes out;
  for (std::size_t i = 0; i < encoded.size(); i += 2)
    out.insert(out.end(), static_cast<std::size_t>(encoded[i]) + 1, encoded[i + 1]);
  return out;
}

std::optional<Bytes> DecodeDeltaRow(const Bytes& encoded, const Bytes& seed) {
  Bytes row = seed;
  std::size_t pos = 0;
  std::size_t i = 0;
  while (i < encoded.size()) {
    const int command = encoded[i++];
    const std::size_t count = static_cast<std::size_t>(command >> 5) + 1;
    std::size_t offset = static_cast<std::size_t>(command & 31);
    if (offset == 31) {
      int more;
      // A byte of 255 always calls for another, even a zero: 0x1F 0xFF 0x00 gives 31 + 255 + 0 =
      // 286.
      do {
        if (i >= encoded.size()) return std::nullopt;
        more = encoded[i++];
        offset += static_cast<std::size_t>(more);
      } while (more == 255);
    }
    pos += offset;
    // Replacements may not lengthen the row; bytes no command reaches keep their seed values.
    if (encoded.size() - i < count || pos + count > row.size()) return std::nullopt;
    for (std::size_t k = 0; k < count; ++k) row[pos + k] = encoded[i++];
    pos += count;
  }
  return row;
}

}  // namespace rastercodec::reference
