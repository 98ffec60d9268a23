/*
 * Bends preview pixels through piecewise linear curves whose points are worked out beforehand from
 * the stored values. The setters turn each value into a curve point and raise the stage bits that
 * Apply reads, so they must run before it; Apply changes no engine state. For each pixel, Apply
 * takes red, green and blue through their own curves first, then carries the result through hue,
 * saturation and lightness and back. A stage left at its default point is a straight line.
 */
#include "colour/OlderCurveEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "colour/ColorMath.h"

namespace {

constexpr double kDegreesToSixths = 0.016666668;  // one sixth of the circle is 60 degrees
constexpr int kHuePoints = 40;                     // point j at hue j / 5 - 1
constexpr double kPointsPerSixth = 5;
using namespace colourpixel;

// The 11-entry tables of the middles and of the contrast point: entry i holds the value for a
// setting of 2 x (i - 5), read with linear interpolation between.
double FromTable(double first, double step, double setting) {
  // Setting 10 gives position 10, and holding i at 9 reads it as the end of the last span. Middle
  // therefore runs from 0.25 through 0.5 at setting 0 to 0.75, and Middle(4) is 0.6.
  const double position = setting / 2 + 5;
  const int i = std::clamp(static_cast<int>(std::floor(position)), 0, 9);
  const double low = first + step * i;
  return low + (position - i) * step;
}
double Middle(double setting) { return FromTable(0.25, 0.05, setting); }
double ContrastPoint(double setting) { return FromTable(0.40, -0.03, setting); }

// A NaN fails both comparisons, so it is refused like a value out of range.
bool InRange(double value, double limit) { return value >= -limit && value <= limit; }

// The curve of a middle m on 0..1: 0 stays 0, 0.5 goes to m, 1 stays 1, linear between.
double ThroughMiddle(double m, double x) { return x < 0.5 ? 2 * m * x : 2 * (1 - m) * (x - 0.5) + m; }

double Identity(double position) { return position / kPointsPerSixth - 1; }

uint8_t ToByte(double x) {
  const double v = std::clamp(x * 255 + 0.5, 0.0, 255.0);
  return static_cast<uint8_t>(static_cast<int>(v));
}

}  // namespace

void COlderCurveEngine::SetChannels(const ColorAdjustValues& values) {
  const float channel[3] = {values.red, values.green, values.blue};
  for (int c = 0; c < 3; ++c) {
    // The bit is raised even for a refused value; in a fresh engine the middle is then still 0.5,
    // which leaves the channel unchanged.
    m_enabled |= kRed << c;
    if (InRange(channel[c], 10)) m_channelMiddle[c] = Middle(channel[c]);
  }
}

void COlderCurveEngine::SetHueLightnessSaturation(const ColorAdjustValues& values, int32_t hueTarget) {
  if (hueTarget == 0) {
    m_enabled |= kRotation;
    if (InRange(values.hueRotation, 180)) m_rotation = values.hueRotation * kDegreesToSixths;
  } else if (hueTarget >= 1 && hueTarget <= 6) {
    const int32_t sector = hueTarget - 1;
    m_enabled |= kSectorRed << sector;
    const double value = values.sectorHue[sector];
    // A refused value builds the curve for 0, the identity. Until this call m_hue holds only
    // zeros, so the sector bit must not be set without it.
    BuildHueCurve(sector, InRange(value, 10) ? value : 0);
  }
  m_enabled |= kBrightness | kContrast | kSaturation;
  if (InRange(values.lightness, 10)) m_brightnessMiddle = Middle(values.lightness);
  if (InRange(values.contrast, 10)) m_contrastPoint = ContrastPoint(values.contrast);
  if (InRange(values.saturation, 10)) m_saturationMiddle = Middle(values.saturation);
  // Comes last because it reads the brightness middle and contrast point set above.
  BuildLightnessCurve();
}

void COlderCurveEngine::BuildHueCurve(int32_t t, double value) {
  for (int j = 0; j < kHuePoints; ++j) m_hue[j] = Identity(j);
  // The neighbouring sectors hold 0 in a render: their centres stay.
  const double centre = (value / 10 + t + 1) * kPointsPerSixth;
  // The centre moves while the points five places to either side stay, and the four between on
  // each side are spaced evenly. Green (t = 2) at value 5 has its centre at 17.5 between 10 and
  // 20: hue 2 goes to 2.5, 1.8 to 2.2 and 2.2 to 2.6.
  const double left = t * kPointsPerSixth;
  const double right = (t + 2) * kPointsPerSixth;
  const int at = 5 * t + 5;
  m_hue[at] = Identity(centre);
  for (int i = 1; i <= 4; ++i) {
    m_hue[at - i] = Identity(centre - (centre - left) * i / 5);
    m_hue[at + i] = Identity(centre + (right - centre) * i / 5);
  }
  // Red and magenta lie across the wrap: the curve is continued one circle further.
  if (t == 0)
    for (int j = 30; j < kHuePoints; ++j) m_hue[j] = m_hue[j - 30] + 6;
  if (t == 5)
    for (int j = 0; j < 5; ++j) m_hue[j] = m_hue[j + 30] - 6;
}

void COlderCurveEngine::BuildLightnessCurve() {
  double points[5] = {0, 0.25, 0.5, 0.75, 1};
  // Contrast sets the quarter points first, then brightness moves all three inner points: contrast
  // 10 with brightness 4 gives 0.12, 0.6 and 0.92.
  if (m_contrastPoint != 0.25) {
    points[1] = m_contrastPoint;
    points[3] = 1 - m_contrastPoint;
  }
  if (m_brightnessMiddle != 0.5)
    for (int i = 1; i <= 3; ++i) points[i] = ThroughMiddle(m_brightnessMiddle, points[i]);
  std::copy(std::begin(points), std::end(points), m_lightness);
}

double COlderCurveEngine::HueCurveAt(double hue) const {
  const double position = (hue + 1) * kPointsPerSixth;
  const int i = std::clamp(static_cast<int>(std::floor(position)), 0, kHuePoints - 2);
  return m_hue[i] + (position - i) * (m_hue[i + 1] - m_hue[i]);
}

double COlderCurveEngine::LightnessCurveAt(double lightness) const {
  const double position = 4 * lightness;
  const int i = std::clamp(static_cast<int>(std::floor(position)), 0, 3);
  return m_lightness[i] + (position - i) * (m_lightness[i + 1] - m_lightness[i]);
}

void COlderCurveEngine::Apply(uint8_t* pixels, int32_t count, int32_t step) const {
  const bool channels = (m_enabled & (kRed | kGreen | kBlue)) != 0;
  const bool hls = (m_enabled & (kBrightness | kContrast | kSaturation)) != 0;
  for (int32_t n = 0; n < count; ++n, pixels += step) {
    double rgb[3] = {pixels[kRedByte] / 255.0, pixels[kGreenByte] / 255.0, pixels[kBlueByte] / 255.0};
    if (channels) {
      for (int c = 0; c < 3; ++c)
        if (m_enabled & (kRed << c)) rgb[c] = ThroughMiddle(m_channelMiddle[c], rgb[c]);
    }
    if (hls) {
      const double max = std::max({rgb[0], rgb[1], rgb[2]}), min = std::min({rgb[0], rgb[1], rgb[2]});
      const double delta = max - min;
      // Near greys keep these values, which avoids dividing by a tiny delta; saturation 0 stays 0
      // on its curve, so they gain no tint.
      double hue = 0, l = max, s = 0;
      if (delta > 0.001) {
        l = (max + min) / 2;
        s = l > 0.5 ? delta / (2 - max - min) : delta / (max + min);
        if (rgb[0] == max) {
          hue = (rgb[1] - rgb[2]) / delta;
          if (hue < 0) hue += 6;
        } else if (rgb[1] == max) {
          hue = 2 + (rgb[2] - rgb[0]) / delta;
        } else {
          hue = 4 + (rgb[0] - rgb[1]) / delta;
        }
      }
      const int k = std::clamp(static_cast<int>(hue), 0, 5);
      // A hue between two sector centres is moved by either one; the remainder joins magenta (5)
      // to red (0).
      const uint32_t thisSector = kSectorRed << k, nextSector = kSectorRed << ((k + 1) % 6);
      if (m_enabled & (thisSector | nextSector)) hue = HueCurveAt(hue);
      if (m_enabled & kRotation) hue += m_rotation;
      // One turn is enough, as the rotation is about 3 sixths at most. Red moved by -5 arrives as
      // -0.5 and becomes 5.5.
      if (hue >= 6) hue -= 6;
      if (hue < 0) hue += 6;
      l = LightnessCurveAt(l);
      s = ThroughMiddle(m_saturationMiddle, s);
      if (s == 0) {
        rgb[0] = rgb[1] = rgb[2] = l;
      } else {
        // hi and lo are the largest and smallest channels of the new colour. Pure red rotated by
        // 60 degrees has hi 1, lo 0 and hue 1, so case 1 gives 255, 255, 0.
        const double hi = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double lo = 2 * l - hi;
        const double span = hi - lo;
        switch (std::clamp(static_cast<int>(hue), 0, 5)) {
          case 0: rgb[0] = hi, rgb[1] = lo + span * hue, rgb[2] = lo; break;
          case 1: rgb[0] = lo + span * (2 - hue), rgb[1] = hi, rgb[2] = lo; break;
          case 2: rgb[0] = lo, rgb[1] = hi, rgb[2] = lo + span * (hue - 2); break;
          case 3: rgb[0] = lo, rgb[1] = lo + span * (4 - hue), rgb[2] = hi; break;
          case 4: rgb[0] = lo + span * (hue - 4), rgb[1] = lo, rgb[2] = hi; break;
          default: rgb[0] = hi, rgb[1] = lo, rgb[2] = lo + span * (6 - hue); break;
        }
      }
    }
    pixels[kRedByte] = ToByte(rgb[0]);
    pixels[kGreenByte] = ToByte(rgb[1]);
    pixels[kBlueByte] = ToByte(rgb[2]);
  }
}
