// Review aids for the GDI stand-in: saves a bitmap's pixels as a PNG file, so that
// pictures, previews and tests can be looked at and checked by other tools.
#pragma once

#include <string>

#include "win/gdi.h"

namespace platform {

// Writes the bitmap as an 8-bit RGB PNG at a host path (each pixel's colour as GetPixel
// would answer it). False when the handle is not a bitmap or the file cannot be written.
PLATAPI bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
// The same for the bitmap selected into a memory DC, or the screen for a display DC.
PLATAPI bool SaveDcPng(HDC hdc, const std::string& path);

}  // namespace platform
