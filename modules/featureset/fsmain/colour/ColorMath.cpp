/*
 * Recolours packed 8-bit pixels in place. The bitmap operation first turns its amounts into a
 * contrast table and a set of hue shifts, then takes each pixel through hue and saturation in HLS
 * space, back to bytes, and lastly through lightness and contrast channel by channel. The channel
 * operation instead runs the saturation curve straight over single colour bytes. The only state is
 * the model kind, which selects the contrast curve, so it must be set before a contrast
 * adjustment.
 */
#include "colour/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace colourpixel;

constexpr int32_t kAmountOff = -101;
constexpr float kThird = 0.33333334f;

bool Adjusts(int32_t amount) { return amount != kAmountOff && amount != 0; }

// The low 8 bits of the value truncated toward zero.
uint8_t ByteOf(float value) { return static_cast<uint8_t>(static_cast<int32_t>(value)); }
// Values outside a byte wrap instead of saturating: 256.0 gives 0.
uint8_t ByteOf(double value) { return static_cast<uint8_t>(static_cast<int32_t>(value)); }

// The centre of each hue sector 2-6 (green, blue, cyan, magenta, yellow).
float SectorCentre(int32_t sector) {
  switch (sector) {
    case 2: return 120.0f;
    case 3: return 240.0f;
    case 4: return 180.0f;
    case 5: return 300.0f;
    case 6: return 60.0f;
    default: return 0.0f;
  }
}

// The saturation and lightness curves at their ends: 100 gives the scale, -100 gives 0.
bool AtLimit(float amount, float scale, float& value) {
  if (amount != 100.0f && amount != -100.0f) return false;
  value = amount > 0 ? scale : 0.0f;
  return true;
}

}  // namespace

void CColorMath::RgbToHls(uint8_t red, uint8_t green, uint8_t blue, float& hue, float& saturation, float& lightness) {
  const int max = std::max({red, green, blue});
  const int min = std::min({red, green, blue});
  const int delta = max - min;
  const int sum = max + min;
  lightness = static_cast<float>(sum) / 510.0f;
  // Leaving here also avoids a zero divisor below: sum is 0 only for black and 510 only for white,
  // and both have delta 0.
  if (delta == 0) {
    saturation = 0.0f;
    hue = -1.0f;
    return;
  }
  const float d = static_cast<float>(delta);
  // Red 200, green 100, blue 50: delta 150, sum 250, lightness 0.49, saturation 150 / 250 = 0.6,
  // hue 60 * 50 / 150 = 20.
  saturation = static_cast<double>(lightness) < 0.5 ? d / static_cast<float>(sum) : d / static_cast<float>(510 - sum);
  float h;
  if (red == max)
    h = static_cast<float>(green - blue) / d;
  else if (green == max)
    h = 2.0f + static_cast<float>(blue - red) / d;
  else
    h = 4.0f + static_cast<float>(red - green) / d;
  hue = h * 60.0f;
  // Red as the maximum with more blue than green gives a negative angle, such as -30, which
  // becomes 330.
  if (hue < 0.0f) hue += 360.0f;
}

float CColorMath::HueToValue(float m1, float m2, float h) {
  if (h < 0.0f)
    h += 1.0f;
  else if (h > 1.0f)
    h -= 1.0f;
  // Around the circle a channel climbs from m1 to m2 in the first sixth, holds m2 up to one half,
  // falls back by two thirds and then rests at m1.
  if (6.0f * h < 1.0f) return m1 + (m2 - m1) * 6.0f * h;
  if (2.0f * h < 1.0f) return m2;
  if (3.0f * h < 2.0f) return m1 + (m2 - m1) * (4.0f - 6.0f * h);
  return m1;
}

void CColorMath::HlsToRgb(float hue, float saturation, float lightness, uint8_t& red, uint8_t& green, uint8_t& blue) {
  lightness = std::clamp(lightness, 0.0f, 1.0f);
  if (saturation > 1.0f) saturation = 1.0f;
  // The grey marker -1 from RgbToHls ends here too, so such a colour depends on lightness alone.
  if (saturation <= 0.0f || hue < 0.0f) {
    red = green = blue = ByteOf(255.0f * lightness);
    return;
  }
  const float m2 = static_cast<double>(lightness) < 0.5 ? lightness * (1.0f + saturation)
                                                        : lightness + saturation - lightness * saturation;
  const float m1 = 2.0f * lightness - m2;
  const float h = hue / 360.0f;
  red = ByteOf(255.0f * HueToValue(m1, m2, h + kThird));
  green = ByteOf(255.0f * HueToValue(m1, m2, h));
  blue = ByteOf(255.0f * HueToValue(m1, m2, h - kThird));
}

void CColorMath::MapLinear(float fromLow, float fromHigh, float toLow, float toHigh, float& value) {
  // The source range must not be empty, since its width is the divisor. Mapping 0..100 onto 0..255
  // turns 50 into 127.5.
  const float slope = (toHigh - toLow) / (fromHigh - fromLow);
  value = slope * value + (toLow - slope * fromLow);
}

void CColorMath::AdjustSaturation(float amount, float scale, float& value) {
  if (AtLimit(amount, scale, value)) return;
  const float x = amount / 100.0f;
  float r = value / scale;
  // Lowering multiplies by a factor that falls from 1 at x = 0 to 0 at x = -1; -0.5 gives
  // log10(5.5), about 0.74. Raising takes a root: at 0.5 a ratio of 0.25 becomes about 0.5. The
  // small addend lets even a zero ratio rise, to about 0.87 at amount 99.
  if (x < 0.0f)
    r = r * std::log10(9.0f * x + 10.0f);
  else
    r = std::pow(static_cast<float>(static_cast<double>(r) + 0.000001), 1.0f - x);
  value = scale * r;
}

void CColorMath::AdjustLightness(float amount, float scale, float& value) {
  if (AtLimit(amount, scale, value)) return;
  const float x = amount / 100.0f;
  float r = value / scale;
  // Darkening scales toward 0; lightening covers that share of the distance to 1. With amount 50
  // and scale 255, 100 becomes 177.5.
  r = x < 0.0f ? r * (1.0f + x) : r * (1.0f - x) + x;
  if (static_cast<double>(r) > 1.0) r = 1.0f;
  value = scale * r;
}

void CColorMath::AdjustContrast(float amount, float scale, float& value) const {
  const float r = value / scale;
  if (UsesExtendedCurve()) {
    float sum;
    // The added term is zero at 0, 0.5 and 1, so those points stay put while a positive amount
    // pushes the halves apart. At amount 1.506 a ratio of 0.25 drops to about 0.156.
    if (static_cast<double>(r) < 0.5) {
      const float t = (amount * r) * (r - 0.5f);
      sum = static_cast<float>(static_cast<double>(t) + r);
    } else {
      const double t = static_cast<double>(amount) * (r - 0.5) * (1.0 - r);
      sum = static_cast<float>(t + r);
    }
    value = scale * sum;
    return;
  }
  // A positive amount stretches h..1-h over the full range: 0.5 maps 0.25..0.75 onto 0..1. A
  // negative one squeezes toward the middle: -0.5 maps 0..1 onto 0.25..0.75.
  const float h = amount / 2.0f;
  float out;
  if (amount >= 1.0f)
    out = static_cast<double>(r) >= 0.5 ? 1.0f : 0.0f;
  else if (amount > 0.0f)
    out = r > 1.0f - h ? 1.0f : r > h ? (r - h) / (1.0f - amount) : 0.0f;
  else
    out = (1.0f + amount) * r - h;
  value = scale * out;
}

void CColorMath::WrapHue(float& hue) {
  if (hue >= 360.0f) hue -= 360.0f;
  if (hue < 0.0f) hue += 360.0f;
}

bool CColorMath::AdjustHueSector(int32_t sector, float shift, float& hue) {
  const float b = shift / 60.0f;
  if (sector == 0) {
    hue += shift;
    WrapHue(hue);
    return false;
  }
  // Red straddles 0, so hues on its low side are raised by 360 before the interpolation and
  // wrapped afterwards. With shift 30, hue 0 becomes 390 and then 30, and hue 330 becomes 345.
  if (sector == 1) {
    if (!(hue < 60.0f || 360.0 - hue < 60.0)) return false;
    hue = hue < 180.0f ? (1.0f - b) * (hue + 360.0f) + 420.0f * b : (1.0f + b) * hue - 300.0f * b;
    WrapHue(hue);
    return true;
  }
  if (sector < 2 || sector > 6) return false;
  const float centre = SectorCentre(sector);
  if (!(std::fabs(hue - centre) < 60.0f)) return false;
  // Green with shift 30: the centre 120 moves to 150, and 150 moves to 165, while hues near 60 and
  // 180 barely move.
  hue = hue > centre ? (1.0f - b) * hue + (centre + 60.0f) * b : (1.0f + b) * hue - (centre - 60.0f) * b;
  return true;
}

void CColorMath::ApplySectorAdjustments(const float (&shift)[7], const bool (&enabled)[7], float& hue) {
  // Neighbouring sectors overlap and each step works on the hue the previous one left, so the
  // order matters. With red and yellow both shifted by 30, hue 30 goes to 45 and then 67.5; yellow
  // first would give 52.5.
  for (int32_t sector : {1, 6, 2, 4, 3, 5, 0})
    if (enabled[sector]) (void)AdjustHueSector(sector, shift[sector], hue);
}

void CColorMath::AdjustBitmap(int32_t lightness, int32_t contrast, int32_t saturation, const HueAdjustment& hue,
                              int32_t count, uint8_t* pixels, int32_t step) const {
  const bool doLightness = Adjusts(lightness);
  const bool doContrast = Adjusts(contrast);
  const bool doSaturation = Adjusts(saturation);
  // The sector number only switches the stage here; which shifts run is decided by enabled.
  const bool doHue = hue.value > -1.0f && hue.sector != -1 &&
                     static_cast<int32_t>(static_cast<double>(hue.value) + 0.5) != 180;
  uint8_t table[256] = {};
  if (doContrast) {
    // Contrast 100 becomes about 1.506 for the extended curve and 1.0 for the basic one.
    const float amount = UsesExtendedCurve() ? static_cast<float>(contrast * 384) / 25500.0f
                                             : static_cast<float>(contrast) / 100.0f;
    for (int i = 0; i < 256; ++i) {
      float v = static_cast<float>(i);
      AdjustContrast(amount, 255.0f, v);
      table[i] = ByteOf(v);
    }
  }
  float shift[7] = {};
  bool enabled[7] = {};
  if (doHue) {
    for (int j = 0; j < 7; ++j) {
      // A sector setting of 240 means 20 degrees, and 0..360 spans -60..60, the sector's half
      // width. The rotation is not divided by 3 and is therefore set again after the loop. A
      // negative setting such as -1 disables its entry.
      shift[j] = (hue.shift[j] - 180.0f) / 3.0f;
      enabled[j] = static_cast<double>(hue.shift[j]) > -0.5;
    }
    shift[0] = hue.shift[0] - 180.0f;
  }
  for (int32_t i = 0; i < count; ++i, pixels += step) {
    if (doHue || doSaturation) {
      float h, s, l;
      RgbToHls(pixels[kRedByte], pixels[kGreenByte], pixels[kBlueByte], h, s, l);
      // Grey pixels have no hue to shift and must stay grey, so they skip the conversion back.
      if (h >= 0.0f) {
        if (doHue) ApplySectorAdjustments(shift, enabled, h);
        if (doSaturation) AdjustSaturation(static_cast<float>(saturation), 1.0f, s);
        HlsToRgb(h, s, l, pixels[kRedByte], pixels[kGreenByte], pixels[kBlueByte]);
      }
    }
    for (int byte : {kRedByte, kGreenByte, kBlueByte}) {
      float c = pixels[byte];
      if (doLightness) AdjustLightness(static_cast<float>(lightness), 255.0f, c);
      if (doContrast) c = table[ByteOf(c)];
      // Adding 0.5 rounds a fractional lightness result and leaves whole values alone; 255.5 still
      // truncates to 255.
      pixels[byte] = ByteOf(static_cast<double>(c) + 0.5);
    }
  }
}

void CColorMath::AdjustChannel(int32_t amount, int32_t count, int32_t step, bool invert, uint8_t* channel) {
  for (int32_t i = 0; i < count; ++i, channel += step) {
    // Inverting makes a positive amount lower the byte: at 50, byte 191 is handled as 64, rises to
    // about 127.7 and is stored as 127.
    float v = invert ? 255.0f - *channel : static_cast<float>(*channel);
    AdjustSaturation(static_cast<float>(amount), 255.0f, v);
    *channel = invert ? ByteOf(255.0f - v) : ByteOf(v);
  }
}

void CColorMath::AdjustChannels(const ChannelAdjustment& amounts, int32_t count, uint8_t* pixels, int32_t step) {
  if (Adjusts(amounts.red)) AdjustChannel(amounts.red, count, step, false, pixels + kRedByte);
  if (Adjusts(amounts.green)) AdjustChannel(amounts.green, count, step, false, pixels + kGreenByte);
  if (Adjusts(amounts.blue)) AdjustChannel(amounts.blue, count, step, false, pixels + kBlueByte);
}
