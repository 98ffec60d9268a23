// The colour arithmetic of the preview pictures on models of the newer colour engine:
// conversions between 8-bit RGB and hue, lightness and saturation, the saturation, lightness
// and contrast curves, hue shifts by colour sector, and the two operations that adjust every
// pixel (or colour-table entry) of a picture. It only computes; the renderers map the stored
// settings onto the amounts it takes. Arithmetic is single precision except where a step
// compares or sums in double, as noted.
//
// Units: hue in degrees 0 up to 360, -1 for a grey pixel; lightness and saturation 0 to 1;
// amounts -100 to 100, where -101 and 0 both mean no adjustment; pixels are bytes blue, green,
// red in that order, 3 bytes (24-bit pixels) or 4 (colour-table entries) apart.
#pragma once

#include <cstdint>

// The byte order of a pixel or colour-table entry.
namespace colourpixel {
enum : int { kBlueByte = 0, kGreenByte = 1, kRedByte = 2 };
}  // namespace colourpixel

// The hue stage of AdjustBitmap, every value on the 0-360 scale where 180 means no change.
struct HueAdjustment {
  int32_t sector = -1;  // 0 rotation of all hues, 1 red, 2 green, 3 blue, 4 cyan, 5 magenta, 6 yellow; -1 none
  float value = 180;    // the representative value; its rounded form 180 switches the stage off
  float shift[7] = {180, 180, 180, 180, 180, 180, 180};  // [0] rotation, [1..6] the sectors as numbered above
};

struct ChannelAdjustment {
  int32_t red = 0;  // each -100 to 100; -101 and 0 leave the channel
  int32_t green = 0;
  int32_t blue = 0;
};

class CColorMath {
 public:
  // The model kind and sub-kind choose the contrast curve: the extended one for kind 2 from
  // sub-kind 28 and kind 1 from sub-kind 33, the basic one otherwise.
  void SetKind(int32_t kind, int32_t subKind) {
    m_kind = kind;
    m_subKind = subKind;
  }
  bool UsesExtendedCurve() const { return (m_kind == 2 && m_subKind >= 28) || (m_kind == 1 && m_subKind >= 33); }

  static void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, float& hue, float& saturation, float& lightness);
  // One channel of HlsToRgb: h is the hue as a fraction of the circle.
  static float HueToValue(float m1, float m2, float h);
  static void HlsToRgb(float hue, float saturation, float lightness, uint8_t& red, uint8_t& green, uint8_t& blue);
  // Maps value from one range onto another, in place, without clamping.
  static void MapLinear(float fromLow, float fromHigh, float toLow, float toHigh, float& value);
  // The curves: value lies on 0..scale and is replaced by the adjusted one.
  static void AdjustSaturation(float amount, float scale, float& value);
  static void AdjustLightness(float amount, float scale, float& value);
  void AdjustContrast(float amount, float scale, float& value) const;
  // A hue of 360 or more loses 360 once; then a negative hue gains 360 once.
  static void WrapHue(float& hue);
  // Moves the centre of sector 1-6 by shift degrees, its edges 60 degrees either side staying;
  // sector 0 rotates every hue. True when the hue lay in the sector and was moved.
  static bool AdjustHueSector(int32_t sector, float shift, float& hue);
  // The enabled shifts in the order red, yellow, green, cyan, blue, magenta, then the rotation.
  static void ApplySectorAdjustments(const float (&shift)[7], const bool (&enabled)[7], float& hue);
  void AdjustBitmap(int32_t lightness, int32_t contrast, int32_t saturation, const HueAdjustment& hue, int32_t count,
                    uint8_t* pixels, int32_t step) const;
  // The saturation curve on one channel of count pixels (of the whole range 0-255); invert
  // applies it to 255 minus the byte.
  static void AdjustChannel(int32_t amount, int32_t count, int32_t step, bool invert, uint8_t* channel);
  static void AdjustChannels(const ChannelAdjustment& amounts, int32_t count, uint8_t* pixels, int32_t step);

 private:
  int32_t m_kind = 0;
  int32_t m_subKind = 0;
};
