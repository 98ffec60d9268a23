// The render filter's quarter turn of a bitmap's bits, as the record handlers ask for it when
// the page transform turns the page.
#pragma once

#include <cstdint>

namespace rastercodec {

// Row length of a DIB row: width x bitCount bits padded to a multiple of four bytes.
constexpr std::uint32_t DibStride(std::uint32_t width, unsigned bitCount) {
  return static_cast<std::uint32_t>((std::uint64_t{width} * bitCount + 31) / 32 * 4);
}

// Turns the source (width x height pixels of bitCount 1, 4, 8, 16, 24 or 32 bits, DIB rows
// bottom-up) into dst, which must hold height x width pixels in the same form, and exchanges
// *width and *height. Seen top-down, landscape (orientation 2) moves source pixel (x, y) to
// (y, width - 1 - x); any other orientation moves it to (height - 1 - y, x): the turns the
// record handlers apply to the coordinates. False (nothing written) for another bit count.
bool TurnQuarter(const std::uint8_t* src, std::uint32_t* width, std::uint32_t* height, unsigned bitCount,
                 std::uint8_t* dst, int orientation);

}  // namespace rastercodec
