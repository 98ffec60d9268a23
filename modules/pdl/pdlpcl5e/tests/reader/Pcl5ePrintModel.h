// The PCL print model as the published PCL5 format defines it, for the reader's renderer: a
// source (a character, raster image, rule or HP-GL/2 vector: black where it has ink, white
// elsewhere) is laid on the page (the destination) through a texture (the current pattern or
// fill) by a logical operation, the ternary raster operation codes of RGB space (1 white,
// 0 black); in transparent source mode the source's white pixels leave the page as it is, in
// transparent pattern mode so do the texture's white pixels.
#pragma once

#include <cstdint>

namespace p5read {

// The logical operation rop of texture t, source s and destination d, bit by bit.
uint8_t Rop3(uint8_t rop, uint8_t t, uint8_t s, uint8_t d);

// A page pixel of grey d under a source whose share sourceBlack (0..1) of the pixel is ink
// and a texture whose share textureBlack of the pixel is black: the mean of the four
// combinations of black and white source and texture, each through the operation and the
// transparency modes.
uint8_t LayPixel(uint8_t rop, bool sourceOpaque, bool patternOpaque, double sourceBlack, double textureBlack,
                 uint8_t d);

}  // namespace p5read
