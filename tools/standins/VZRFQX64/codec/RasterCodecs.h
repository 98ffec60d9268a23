// The render filter's raster encoders: the compressed forms the page description modules send.
//   PackBits   the run-length form shared by PCL XL eRLECompression, PCL5e raster method 2 and
//              TIFF; one continuous stream over the whole input (rows are not separated).
//   RLE        PCL5e raster method 1: pairs of repeat count - 1 and the byte.
//   Delta row  PCL5e raster method 3, also PCL XL eDeltaRowCompression once the caller has put
//              the two-byte length before each row: the row coded against the seed row.
//   DCT        baseline JFIF through libjpeg.
// Every encoder writes into memory the caller owns and refuses (nullopt) an output shorter than
// its bound, checked once per call so the inner loops run unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace rastercodec {

// Largest PackBits output of n input bytes: one count byte for every 128 literal bytes.
constexpr std::size_t PackBitsBound(std::size_t n) { return n + (n + 127) / 128; }

// PackBits of in[0, n): runs of three or more equal bytes become repeat groups (count byte
// 257 - run length, at most 128 each), everything else literal groups of at most 128 bytes
// (count byte length - 1). Byte 128 is never written, so the output is also valid PostScript
// RunLengthDecode data before its end byte. Answers the output length.
std::optional<std::size_t> EncodePackBits(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                          std::size_t capacity);

// Largest RLE output of n input bytes: a pair for every byte when no two neighbours agree.
constexpr std::size_t RleBound(std::size_t n) { return 2 * n; }

// PCL raster method 1 of in[0, n): each run of equal bytes becomes pairs {length - 1, byte} of
// at most 256 bytes each. Answers the output length.
std::optional<std::size_t> EncodeRle(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                     std::size_t capacity);

// Largest delta-row output of an n-byte row: one command byte for every 8 replaced bytes,
// plus the offset continuation bytes (never more than the unchanged bytes they skip).
constexpr std::size_t DeltaRowBound(std::size_t n) { return n + (n + 7) / 8 + 2; }

// Delta row of row[0, n) against seed[0, n): commands of a byte (bits 7-5 replaced count - 1,
// bits 4-0 offset from the byte after the previous replacement; offset 31 is followed by bytes
// added to it, each 255 meaning another follows) and the 1-8 replacement bytes. Bytes equal to
// the seed after the last replacement are not coded, so a row equal to its seed answers 0.
std::optional<std::size_t> EncodeDeltaRow(const std::uint8_t* row, const std::uint8_t* seed,
                                          std::size_t n, std::uint8_t* out, std::size_t capacity);

struct DctParameters {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 3;  // 3: packed R, G, B samples; 1: grey
  int quality = 80;    // libjpeg quality scale, 1-100
};

// Baseline JFIF of width x height packed rows (components bytes per pixel, no row padding).
// length must cover the samples (more is ignored); answers the JPEG length, or nullopt for
// bad parameters, short input, a libjpeg failure or output that does not fit in capacity.
std::optional<std::size_t> EncodeDct(const DctParameters& params, const std::uint8_t* samples,
                                     std::size_t length, std::uint8_t* out, std::size_t capacity);

}  // namespace rastercodec
