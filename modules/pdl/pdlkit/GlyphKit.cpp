#include "pdlkit/GlyphKit.h"

#include <cmath>
#include <new>

#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"

namespace pdlkit {

namespace {

constexpr uint32_t kGgoBitmap = 1;
constexpr uint32_t kGdiError = 0xFFFFFFFFu;

uint32_t PaddedRow(uint32_t width) { return ((width + 31) / 32) * 4; }

FIXED ToFixed(double v) {
  const auto whole = static_cast<int32_t>(std::lround(v * 65536.0));
  FIXED f;
  f.value = static_cast<int16_t>(whole >> 16);
  f.fract = static_cast<uint16_t>(whole & 0xFFFF);
  return f;
}

uint32_t Glyph(CApiFontManager* fonts, uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* gm, double scale) {
  if (scale == 1) return fonts->GetGlyph(code, buffer, size, gm, kGgoBitmap);
  const MAT2 m{ToFixed(scale), ToFixed(0), ToFixed(0), ToFixed(scale)};
  return fonts->GetGlyphTransformed(code, buffer, size, gm, &m, kGgoBitmap);
}

}  // namespace

float PointSizeOf(const FontInfo& font, int resolution) {
  const double h = std::hypot(static_cast<double>(font.transform[2]), static_cast<double>(font.transform[3]));
  if (font.emHeight > 0 && h > 0 && std::isfinite(h) && resolution > 0)
    return static_cast<float>(h * font.emHeight * 72.0 / resolution);
  return font.pointSize;
}

double GlyphScaleOf(const FontInfo& font, int resolution) {
  if (font.height <= 0) return 1;
  const double em = static_cast<double>(PointSizeOf(font, resolution)) * resolution / 72.0;
  const double s = em / font.height;
  return (s > 0 && std::isfinite(s) && std::fabs(s - 1) > 0.001) ? s : 1;
}

bool GlyphBitmap(CApiFontManager* fonts, uint16_t code, std::vector<uint8_t>& bits, GLYPHMETRICS* gm, double scale) {
  *gm = GLYPHMETRICS{};
  if (!fonts) return false;
  if (bits.empty()) bits.resize(4);
  uint32_t size = Glyph(fonts, code, bits.data(), static_cast<uint32_t>(bits.size()), gm, scale);
  if (size == kGdiError) {
    // Perhaps too small a buffer: ask for the glyph's size and try once more with room for it.
    *gm = GLYPHMETRICS{};
    const uint32_t needed = Glyph(fonts, code, nullptr, 0, gm, scale);
    if (needed != 0 && needed != kGdiError && needed > bits.size()) {
      try {
        bits.resize(needed);
      } catch (const std::bad_alloc&) {
        *gm = GLYPHMETRICS{};
        return false;
      }
      *gm = GLYPHMETRICS{};
      size = Glyph(fonts, code, bits.data(), static_cast<uint32_t>(bits.size()), gm, scale);
    }
  }
  if (size == 0 || size == kGdiError || uint64_t{PaddedRow(gm->gmBlackBoxX)} * gm->gmBlackBoxY > bits.size()) {
    *gm = GLYPHMETRICS{};
    return false;
  }
  return true;
}

}  // namespace pdlkit
