// The check of a BMP file image (file header, information header, colour table, pixels)
// before it is used as the printer picture: every size, count and offset that a drawing
// call would trust is held against the bytes actually there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bmpfile {

// True when the bytes are one whole uncompressed or bit-field BMP image as the format
// allows it: "BM"; an information header of a known size (40, 52, 56, 108 or 124 bytes)
// inside the file; one plane; a bit count of 1, 4, 8, 16, 24 or 32; BI_RGB, or BI_BITFIELDS
// with 16 or 32 bits; a width above 0 and a height other than 0 (a negative height is a
// top-down image), both at most kLargestSide; a colour table no larger than the bit count
// allows; pixels that start after the headers and the colour table and whose rows (each
// padded to four bytes) lie within the file.
bool IsWholeImage(const uint8_t* bytes, size_t size);

// A picture side far beyond any screen: a larger one is not a picture this system made.
constexpr int32_t kLargestSide = 32768;

}  // namespace bmpfile
