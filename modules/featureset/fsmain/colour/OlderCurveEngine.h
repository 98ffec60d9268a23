// The colour engine of the previews on models without the newer colour engine: curves over
// hue (in sixths of the circle, 0 red to 6), lightness and saturation (0 to 1), built from the
// stored values (-10 to 10, or degrees -180 to 180 for the rotation). A value outside its
// range is refused and its stage stays neutral. Every render starts it afresh.
#pragma once

#include <cstdint>

#include "colour/ColourListLayout.h"

class COlderCurveEngine {
 public:
  // The enabled stages.
  enum Stage : uint32_t {
    kRotation = 0x1,
    kSectorRed = 0x2,  // the six sectors red, yellow, green, cyan, blue, magenta: 0x2 << sector
    kBrightness = 0x80,
    kContrast = 0x100,
    kSaturation = 0x200,
    kRed = 0x400,
    kGreen = 0x800,
    kBlue = 0x1000,
  };

  // Per-channel curves (method 1): the red, green and blue values of the block.
  void SetChannels(const ColorAdjustValues& values);
  // Hue, lightness and saturation (method 3): hue target 0 rotates every hue, 1-6 moves one
  // sector (red, yellow, green, cyan, blue, magenta), 7 leaves hues.
  void SetHueLightnessSaturation(const ColorAdjustValues& values, int32_t hueTarget);
  // Adjusts count pixels (bytes blue, green, red) step bytes apart, in place.
  void Apply(uint8_t* pixels, int32_t count, int32_t step) const;

  uint32_t EnabledStages() const { return m_enabled; }
  // The curves, for their own tests: hue in sixths, lightness 0 to 1.
  double HueCurveAt(double hue) const;
  double LightnessCurveAt(double lightness) const;

 private:
  void BuildHueCurve(int32_t sector, double value);
  void BuildLightnessCurve();

  uint32_t m_enabled = 0;
  double m_rotation = 0;            // in sixths of the circle
  double m_brightnessMiddle = 0.5;
  double m_contrastPoint = 0.25;
  double m_saturationMiddle = 0.5;
  double m_channelMiddle[3] = {0.5, 0.5, 0.5};  // red, green, blue
  double m_lightness[5] = {0, 0.25, 0.5, 0.75, 1};
  double m_hue[40] = {};
};
