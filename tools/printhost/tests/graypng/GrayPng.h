// 8-bit grey PNG files (as Ghostscript's pnggray device writes them) and 8-bit RGB ones (its
// png16m device), read and written through libpng; binary PGM and PPM files (its pgmraw and
// ppmraw devices, which spare the compression) read as well; and the comparison of two
// renderings of a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace graypng {

struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, one byte a pixel
};

// False when the file is missing or neither a PNG nor a binary PGM or PPM of maxval 255; other
// formats are converted to 8-bit grey.
bool Read(const std::string& path, Image* image);
bool Write(const std::string& path, const Image& image);

struct RgbImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, three bytes a pixel: red, green, blue
};
// As Read and Write; other formats are converted to 8-bit RGB.
bool ReadRgb(const std::string& path, RgbImage* image);
bool WriteRgb(const std::string& path, const RgbImage& image);

struct Difference {
  double meanAbsolute = 0;  // mean of |a - b| over all pixels, in grey levels
  double farFraction = 0;   // fraction of pixels that differ by more than a quarter of the scale
};

// Images of different sizes differ wholly.
Difference Compare(const Image& a, const Image& b);

// The comparison of two renderings of a page by different rasterisers, whose anti-aliasing,
// glyph shapes and pattern scales differ pixel by pixel: the mean grey of each square block of
// side `block` pixels, over the area both images cover; a block is off when its two means
// differ by more than `limit` grey levels. A drawing that is missing or misplaced turns all its
// blocks off; rasteriser differences stay below the limit in all but a few.
struct BlockDifference {
  uint32_t blocks = 0;
  uint32_t offBlocks = 0;
  int largest = 0;  // the largest difference of two means
  Image map;        // one pixel a block: white where equal, darker by the difference
};
BlockDifference CompareBlocks(const Image& a, const Image& b, uint32_t block, int limit);

}  // namespace graypng
