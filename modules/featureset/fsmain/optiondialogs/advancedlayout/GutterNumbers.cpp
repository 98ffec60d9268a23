// The gutter dialog's number parsing and display.
#include "optiondialogs/advancedlayout/GutterNumbers.h"

#include <cstdio>

namespace gutternumbers {
namespace {

// Turns typed text into a width by reducing it to a shape, D for a digit and S for a separator,
// and choosing the scale from that shape; Format does the reverse. The digits are joined without
// the separator, so "25.4" has shape DDSD and number 254, already tenths of a millimetre. The
// bounds are checked last.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Digit(char c) { return c - '0'; }

}  // namespace

bool TypesComma(uint16_t language) {
  switch (language & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 21: case 22:
    case 25: case 29: case 31: case 39:
      return true;
    default:
      return false;
  }
}

// Narrower than TypesComma: language 1036 has low byte 12, so it may type a comma yet is shown a
// point.
bool ShowsComma(uint16_t language) { return (language & 0xFF) == 7; }

Parsed Parse(const std::string& text, bool mm, bool comma, bool leaving, int minimum, int maximum) {
  Parsed r;
  if (text.size() > 4) return r;
  std::string shape;
  std::string digits;
  for (char c : text) {
    if (IsDigit(c)) {
      shape.push_back('D');
      digits.push_back(c);
    } else if (c == '.' || (comma && c == ',')) {
      if (shape.find('S') != std::string::npos) return r;
      shape.push_back('S');
    } else {
      return r;
    }
  }
  const int n = digits.empty() ? 0 : std::stoi(digits);
  const auto d = [&](size_t i) { return Digit(digits[i]); };
  int value = 0;
  if (shape.empty()) {
    r.outcome = leaving ? Outcome::kInvalid : Outcome::kIncomplete;
    return r;
  } else if (shape == "D" || shape == "DD" || shape == "DDD") {
    value = mm ? n * 10 : n * 100;
  } else if (shape == "S" || shape == "DS" || shape == "DDS") {
    if (!leaving) {
      r.outcome = Outcome::kIncomplete;
      return r;
    }
    value = mm ? n * 10 : n * 100;
  } else if (shape == "SD") {
    value = mm ? n : n * 10;
  } else if (shape == "SDD") {
    value = mm ? d(0) + (d(1) > 4 ? 1 : 0) : n;
  } else if (shape == "DSD") {
    value = mm ? n : n * 10;
  } else if (shape == "SDDD") {
    value = mm ? d(0) + (d(1) > 4 ? 1 : 0) : d(0) * 10 + d(1) + (d(2) > 4 ? 1 : 0);
  } else if (shape == "DSDD") {
    // Millimetres take one decimal here, so a second one typed after "9.2" is refused and the
    // caller shows 9.2 again.
    if (mm) return r;
    value = n;
  } else if (shape == "DDSD") {
    value = mm ? n : n * 10;
  } else if (shape == "DDDD") {
    value = n * 100;
  } else {
    return r;
  }
  if (value > maximum) return {Outcome::kClamped, maximum};
  if (value < minimum) {
    // A lone digit below the minimum may be the start of a valid number: "2" is 20 against a
    // minimum of 50, but "25" is 250.
    if (!leaving && text.size() == 1) return {Outcome::kIncomplete, 0};
    return {Outcome::kClamped, minimum};
  }
  return {Outcome::kAccepted, value};
}

std::string Format(int value, bool mm, bool comma) {
  char text[32];
  // The sign is written apart because -5 / 10 is 0 and would lose it.
  const char* sign = value < 0 ? "-" : "";
  const int v = value < 0 ? -value : value;
  if (mm)
    std::snprintf(text, sizeof text, "%s%d%c%d", sign, v / 10, comma ? ',' : '.', v % 10);
  else
    std::snprintf(text, sizeof text, "%s%d%c%02d", sign, v / 100, comma ? ',' : '.', v % 100);
  return text;
}

}  // namespace gutternumbers
