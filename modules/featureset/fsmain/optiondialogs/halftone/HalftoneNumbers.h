// The numbers of the halftone screen dialog: how a typed frequency or angle is checked, how
// an up-down step moves it, and how values are stored (tenths; angles 0-3599) and shown (one
// decimal; angles -180.0 to 180.0). Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halftonenumbers {

// A typed text: not a number (the field takes its last valid text back), a number, or not yet
// complete (empty, "." or, in the angle field, "-").
enum class TextKind { kNotANumber = 0, kNumber = 1, kIncomplete = 2 };
TextKind CheckNumberText(std::string_view text, bool angleField);

// The largest frequency, in the unit; the smallest by unit (0 per centimetre, 1 per inch).
constexpr double kMaxFrequency = 999.9;
constexpr double kMinAngle = -180.0, kMaxAngle = 180.0;
inline double MinFrequency(uint16_t unit) { return unit == 1 ? 3.0 : 2.0; }

// The value after an up-down step of delta tenths: steps of one tenth move by a tenth; steps
// of five keep x.0 and x.5 and round other values to whole units; larger steps round to whole
// units (halves away from zero). Not clamped.
double Step(double value, int delta);
double Clamp(double value, double minimum, double maximum);

// A stored frequency (tenths) in the unit, and back (value·10 truncated, with a margin for
// the binary fraction: 65.3 is 653).
double FrequencyOfTenths(uint16_t tenths);
uint16_t TenthsOfFrequency(double value);
// A stored angle (tenths of a degree, 0-3599) shown from -180 to 180, and back (a negative
// angle is turned by 360 first: -0.1 is 3599, -180 is 1800).
double AngleOfTenths(uint16_t tenths);
uint16_t TenthsOfAngle(double degrees);
// "%.1f".
std::string Format(double value);

}  // namespace halftonenumbers
