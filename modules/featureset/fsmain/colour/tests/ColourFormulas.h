// The colour arithmetic of the previews restated in double precision in its plainest form,
// for the tests to compute expected colours independently of the code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace colourformula {

struct Hls {
  double hue;  // degrees, -1 for grey
  double saturation;
  double lightness;
};

inline Hls ToHls(int r, int g, int b) {
  const double max = std::max({r, g, b}) / 255.0, min = std::min({r, g, b}) / 255.0;
  Hls out{-1, 0, (max + min) / 2};
  const double delta = max - min;
  if (delta == 0) return out;
  out.saturation = out.lightness < 0.5 ? delta / (max + min) : delta / (2 - max - min);
  const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
  double sixths = R == max ? (G - B) / delta : G == max ? 2 + (B - R) / delta : 4 + (R - G) / delta;
  out.hue = sixths * 60;
  if (out.hue < 0) out.hue += 360;
  return out;
}

// One channel of the standard HLS to RGB conversion; t in turns.
inline double Channel(double m1, double m2, double t) {
  t = t - std::floor(t);
  if (t < 1.0 / 6) return m1 + (m2 - m1) * 6 * t;
  if (t < 1.0 / 2) return m2;
  if (t < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - t) * 6;
  return m1;
}

struct Rgb {
  double r, g, b;
};

inline Rgb FromHls(double hue, double s, double l) {
  l = std::clamp(l, 0.0, 1.0);
  s = std::min(s, 1.0);
  if (s <= 0 || hue < 0) return {l, l, l};
  const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2, t = hue / 360;
  return {Channel(m1, m2, t + 1.0 / 3), Channel(m1, m2, t), Channel(m1, m2, t - 1.0 / 3)};
}

inline double Saturation(double a, double s, double v) {
  if (a == 100) return s;
  if (a == -100) return 0;
  const double x = a / 100, r = v / s;
  return s * (x < 0 ? r * std::log10(9 * x + 10) : std::pow(r + 1e-6, 1 - x));
}

inline double Lightness(double a, double s, double v) {
  if (a == 100) return s;
  if (a == -100) return 0;
  const double x = a / 100, r = v / s;
  return s * std::min(1.0, x < 0 ? r * (1 + x) : r * (1 - x) + x);
}

inline double ContrastExtended(double a, double s, double v) {
  const double r = v / s;
  const double t = r < 0.5 ? a * r * (r - 0.5) : a * (r - 0.5) * (1 - r);
  return s * (t + r);
}

inline double ContrastBasic(double a, double s, double v) {
  const double r = v / s, h = a / 2;
  if (a >= 1) return s * (r >= 0.5 ? 1 : 0);
  if (a > 0) return s * (r > 1 - h ? 1 : r > h ? (r - h) / (1 - a) : 0);
  return s * ((1 + a) * r - h);
}

// A sector shift as its effect is described: the centre moves by the shift, the edges 60
// degrees either side stay, and the hues between move linearly. Red's centre is 0/360.
inline double SectorShift(double centre, double shift, double hue) {
  double a = hue;
  if (centre == 0 && a >= 180) a -= 360;  // red: read the hue on -180..180
  if (!(std::fabs(a - centre) < 60)) return hue;
  double out = a <= centre ? (centre - 60) + (a - (centre - 60)) * (60 + shift) / 60
                           : (centre + shift) + (a - centre) * (60 - shift) / 60;
  if (out >= 360) out -= 360;
  if (out < 0) out += 360;
  return out;
}

inline uint8_t Byte(double v) { return static_cast<uint8_t>(static_cast<int>(v)); }
inline uint8_t Rounded(double v) { return static_cast<uint8_t>(static_cast<int>(v + 0.5)); }

}  // namespace colourformula
