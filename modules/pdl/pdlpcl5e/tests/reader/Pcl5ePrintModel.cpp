/*
 * Rop3 works out one black-or-white case, and LayPixel weighs those cases by ink share and rounds
 * only the final sum.
 */
#include "Pcl5ePrintModel.h"

#include <cmath>
#include <initializer_list>

namespace p5read {

uint8_t Rop3(uint8_t rop, uint8_t t, uint8_t s, uint8_t d) {
  uint8_t out = 0;
  for (int b = 0; b < 8; ++b) {
    // The texture bit ranks highest: t 1, s 0, d 1 picks bit 5 of rop, which is 1 for 0xF0.
    const int index = ((t >> b) & 1) << 2 | ((s >> b) & 1) << 1 | ((d >> b) & 1);
    out = static_cast<uint8_t>(out | (((rop >> index) & 1) << b));
  }
  return out;
}

uint8_t LayPixel(uint8_t rop, bool sourceOpaque, bool patternOpaque, double sourceBlack, double textureBlack,
                 uint8_t d) {
  double result = 0;
  for (const bool inkSource : {true, false}) {
    const double sourceShare = inkSource ? sourceBlack : 1 - sourceBlack;
    if (sourceShare <= 0) continue;
    if (!inkSource && !sourceOpaque) {
      result += sourceShare * d;
      continue;
    }
    const uint8_t s = inkSource ? 0x00 : 0xFF;
    const double onBlack = Rop3(rop, 0x00, s, d);
    const double onWhite = patternOpaque ? Rop3(rop, 0xFF, s, d) : d;
    result += sourceShare * (textureBlack * onBlack + (1 - textureBlack) * onWhite);
  }
  // Full ink with a half-black texture giving 0 and 255 sums to 127.5, which lround takes to 128.
  return static_cast<uint8_t>(std::lround(result));
}

}  // namespace p5read
