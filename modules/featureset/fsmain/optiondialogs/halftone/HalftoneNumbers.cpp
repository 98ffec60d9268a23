// The halftone screen dialog's numbers (HalftoneNumbers.h).
#include "optiondialogs/halftone/HalftoneNumbers.h"

#include <cmath>
#include <cstdio>

namespace halftonenumbers {

TextKind CheckNumberText(std::string_view text, bool angleField) {
  if (text.empty()) return TextKind::kIncomplete;
  if (text.size() == 1) {
    const char c = text[0];
    if (c >= '0' && c <= '9') return TextKind::kNumber;
    if (c == '.') return TextKind::kIncomplete;
    if (c == '-') return angleField ? TextKind::kIncomplete : TextKind::kNotANumber;
    return TextKind::kNotANumber;
  }
  int points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    // The count goes up at each point, so "12.3" passes and the second point of "12.3." is
    // refused.
    if (c == '.' && ++points <= 1) continue;
    if (c == '-' && angleField && i == 0) continue;
    return TextKind::kNotANumber;
  }
  return TextKind::kNumber;
}

double Step(double value, int delta) {
  double v = value + delta / 10.0;
  if (delta == 1 || delta == -1) return v;
  // The small margin, taken away from zero, keeps a product such as 127.9999999 from being cut to
  // 127.
  const double whole = std::trunc(v * 10.0 + (v < 0 ? -1e-6 : 1e-6));
  const long n = static_cast<long>(whole);
  const long r = n % 10;
  const bool keep = r == 0 || ((delta == 5 || delta == -5) && (r == 5 || r == -5));
  // With a step of five, 12.0 goes to 12.5 and stays there, while 12.3 goes to 12.8 and is rounded
  // to 13.0. With a step of ten, 12.5 goes to 13.5 and is rounded to 14.0.
  const long rounded = keep ? n : static_cast<long>(std::lround(n / 10.0)) * 10;
  return rounded / 10.0;
}

double Clamp(double value, double minimum, double maximum) {
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

double FrequencyOfTenths(uint16_t tenths) { return tenths / 10.0; }

uint16_t TenthsOfFrequency(double value) { return static_cast<uint16_t>(std::trunc(value * 10.0 + 0.00001)); }

double AngleOfTenths(uint16_t tenths) {
  const double degrees = tenths / 10.0;
  // 2700 gives 270.0 and so -90.0; 1800 is not above the limit and stays 180.0.
  return degrees > 180.0 ? degrees - 360.0 : degrees;
}

uint16_t TenthsOfAngle(double degrees) {
  // Because -180.0 is turned to 180.0 first, it is shown as 180.0 when it is next read.
  return static_cast<uint16_t>(std::trunc((degrees < 0 ? degrees + 360.0 : degrees) * 10.0 + 0.00001));
}

std::string Format(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace halftonenumbers
