// Decoders written from the published format definitions, independent of the encoders, so a
// round trip checks the encoders against the formats rather than against themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rastercodec::reference {

using Bytes = std::vector<std::uint8_t>;

struct PackBitsResult {
  Bytes data;
  bool sawNoOp = false;  // a count byte of 128 (TIFF: skip; PostScript: end of data)
};

// TIFF PackBits: count byte c; 0-127 copy the next c + 1 bytes; 129-255 repeat the next byte
// 257 - c times; 128 no operation. nullopt when a group runs past the end of the data.
std::optional<PackBitsResult> DecodePackBits(const Bytes& encoded);

// PCL raster method 1: byte pairs, the first a repeat count (0-255) and the second the byte,
// which stands count + 1 times. nullopt when the data end inside a pair.
std::optional<Bytes> DecodeRle(const Bytes& encoded);

// PCL raster method 3: the row starts as a copy of the seed; each command byte holds the
// replacement count - 1 in bits 7-5 and an offset in bits 4-0 from the byte after the last
// replacement; offset 31 adds the following bytes until one is not 255. nullopt when the data
// end inside a command or a replacement passes the row's end.
std::optional<Bytes> DecodeDeltaRow(const Bytes& encoded, const Bytes& seed);

}  // namespace rastercodec::reference
