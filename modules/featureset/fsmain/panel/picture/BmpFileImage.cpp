#include "panel/picture/BmpFileImage.h"

#include <windows.h>

#include <cstring>

namespace bmpfile {

namespace {

bool KnownInfoSize(uint32_t size) {
  return size == sizeof(BITMAPINFOHEADER) || size == 52 || size == 56 || size == 108 || size == 124;
}

bool KnownBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool IsWholeImage(const uint8_t* bytes, size_t size) {
  if (!bytes || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
  BITMAPFILEHEADER file;
  std::memcpy(&file, bytes, sizeof file);
  BITMAPINFOHEADER info;
  std::memcpy(&info, bytes + sizeof file, sizeof info);
  if (bytes[0] != 'B' || bytes[1] != 'M') return false;
  if (!KnownInfoSize(info.biSize) || sizeof file + uint64_t{info.biSize} > size) return false;
  if (info.biPlanes != 1 || !KnownBitCount(info.biBitCount)) return false;
  const bool bitFields = info.biCompression == BI_BITFIELDS;
  if (info.biCompression != BI_RGB && !(bitFields && (info.biBitCount == 16 || info.biBitCount == 32))) return false;
  if (info.biWidth <= 0 || info.biWidth > kLargestSide || info.biHeight == 0 || info.biHeight < -kLargestSide ||
      info.biHeight > kLargestSide)
    return false;

  // The three masks of a bit-field image follow a 40-byte header; the longer headers hold them.
  const uint64_t masks = bitFields && info.biSize == sizeof(BITMAPINFOHEADER) ? 3 * sizeof(DWORD) : 0;
  const uint64_t tableLimit = info.biBitCount <= 8 ? uint64_t{1} << info.biBitCount : 0;
  if (info.biBitCount <= 8 && info.biClrUsed > tableLimit) return false;
  const uint64_t colours = info.biBitCount <= 8 ? (info.biClrUsed ? info.biClrUsed : tableLimit) : info.biClrUsed;
  const uint64_t headers = sizeof file + uint64_t{info.biSize} + masks + colours * sizeof(RGBQUAD);
  if (file.bfOffBits < headers || file.bfOffBits > size) return false;

  const uint64_t height = static_cast<uint64_t>(info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight);
  const uint64_t stride = (static_cast<uint64_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
  return stride * height <= size - file.bfOffBits;
}

}  // namespace bmpfile
