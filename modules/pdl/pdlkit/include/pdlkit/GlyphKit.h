// Glyph placement the page description modules share: a realised font's em in points (its
// transform carries the scale of a font realised at its design size) and the scale from the
// font manager's glyphs to the text's size, and one glyph's one-bit image at that scale.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class CApiFontManager;
struct FontInfo;

namespace pdlkit {

// The font's em in points at the device resolution: from its transform and units per em
// when it has them, else the realisation's point size.
float PointSizeOf(const FontInfo& font, int resolution);

// Device pixels of the text per pixel of the font manager's own GDI font (1 when they agree).
double GlyphScaleOf(const FontInfo& font, int resolution);

// The glyph's bitmap (1 bit per pixel, rows padded to 4 bytes, 1 = ink) at the scale, into
// bits, grown when the glyph needs more; false and zero metrics when it cannot be made.
bool GlyphBitmap(CApiFontManager* fonts, uint16_t code, std::vector<uint8_t>& bits, GLYPHMETRICS* metrics,
                 double scale);

}  // namespace pdlkit
