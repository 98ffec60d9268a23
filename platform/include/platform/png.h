// PNG pictures as GDI bitmaps: the decoder the driver's picture code uses for its "PNGS"
// resources, and that tests use to read reference pictures.
#pragma once

#include <cstddef>
#include <string>

#include "win/gdi.h"

namespace platform {

// Decodes a PNG file held in memory into a 32-bit top-down DIB section (bytes blue, green,
// red, unused) that the caller deletes. Transparent and partly transparent pixels are
// composed over the background colour. Null when the bytes are not a whole PNG picture.
// Small pictures (bytes and pixels within 256 KiB) are kept by their bytes and background.
PLATAPI HBITMAP CreateBitmapFromPng(const void* data, size_t size, COLORREF background);
// The same for a PNG file at a host path.
PLATAPI HBITMAP LoadPngFile(const std::string& path, COLORREF background);

// Compares the PNG file actual with the reference PNG file pixel by pixel, each colour
// channel within the tolerance (transparency composed over white). Answers an empty text on
// a match, else what differs (sizes, or the number of differing pixels and the first one)
// with both paths.
PLATAPI std::string ComparePngFiles(const std::string& actual, const std::string& reference, int tolerance);

}  // namespace platform
