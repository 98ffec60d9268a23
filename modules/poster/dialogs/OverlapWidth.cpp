/*
 * Converts the overlap width between the record's thousandths of an inch, the whole steps the
 * dialog counts in, and text. The functions keep no state; ToShown and Read both take their limits
 * from RangeOf, so a width from either lies inside the unit's range.
 */
#include "dialogs/OverlapWidth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace overlapwidth {

namespace {

constexpr uint16_t kUsEnglish = 1033;

bool IsSeparator(char c, bool decimalComma) { return c == '.' || (decimalComma && c == ','); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Range RangeOf(Unit unit) { return unit == Unit::kInches ? Range{0, 120} : Range{0, 304}; }

Unit ChooseUnit(bool userSetChange, uint16_t setupUnit, uint16_t language) {
  if (userSetChange) return setupUnit == 0 ? Unit::kInches : Unit::kMillimetres;
  return language == kUsEnglish ? Unit::kInches : Unit::kMillimetres;
}

// Rounds to the nearest step, then clamps. A stored 1200 is 120 in inches; in millimetres it
// rounds to 305 and is clamped to 304.
int32_t ToShown(uint32_t stored, Unit unit) {
  const int64_t shown = unit == Unit::kMillimetres ? static_cast<int64_t>(stored * 0.254 + 0.5)
                                                   : (int64_t{stored} + 5) / 10;
  const Range r = RangeOf(unit);
  return static_cast<int32_t>(std::clamp<int64_t>(shown, r.minimum, r.maximum));
}

// The millimetre branch drops the fraction: 304 gives 1196.85 and is stored as 1196.
uint32_t ToStored(int32_t shown, Unit unit) {
  if (unit == Unit::kMillimetres) return static_cast<uint32_t>(static_cast<int32_t>(shown / 2.54 * 10));
  return static_cast<uint32_t>(shown * 10);
}

std::string Format(int32_t width, Unit unit) {
  char text[16];
  const char* sign = width < 0 ? "-" : "";
  const int64_t v = width < 0 ? -int64_t{width} : width;
  if (unit == Unit::kInches)
    std::snprintf(text, sizeof text, "%s%02d.%02d", sign, static_cast<int>(v / 100), static_cast<int>(v % 100));
  else
    std::snprintf(text, sizeof text, "%s%03d.%01d", sign, static_cast<int>(v / 10), static_cast<int>(v % 10));
  return text;
}

bool UsesDecimalComma(uint16_t language) {
  // The mask drops the sublanguage, so 0x407 is tested as 7.
  switch (language & 0x3FF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 21: case 22:
    case 25: case 29: case 31: case 39:
      return true;
    default:
      return false;
  }
}

Parse Read(const std::string& text, Unit unit, bool typing, bool decimalComma, int32_t* width) {
  const Parse unfinished = typing ? Parse::kIncomplete : Parse::kInvalid;
  if (text.empty()) return unfinished;
  // This test and the next catch texts without a digit, which the loop below would otherwise read
  // as zero.
  if (text.size() == 1 && !IsDigit(text[0]))
    return IsSeparator(text[0], decimalComma) || text[0] == '-' ? unfinished : Parse::kInvalid;
  if (text.size() == 2 && text[0] == '-' && !IsDigit(text[1]))
    return IsSeparator(text[1], decimalComma) ? unfinished : Parse::kInvalid;
  size_t i = text[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  int64_t n = 0;
  int decimals = -1;  // digits after the separator; -1 before one
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      // The cap keeps a long run of digits from overflowing.
      n = std::min<int64_t>(n * 10 + (c - '0'), 1000000000);
      if (decimals >= 0) ++decimals;
    } else if (IsSeparator(c, decimalComma) && decimals < 0) {
      decimals = 0;
    } else {
      return Parse::kInvalid;
    }
  }
  if (negative) n = -n;
  const int d = decimals < 0 ? 0 : decimals;
  // Scales the digits to whole steps, dropping any excess. In inches, 1.2 is n = 12 with one
  // decimal, shifted by 1 to 120; 0.555 is shifted by -1 to 55.5 and read as 55.
  const int shift = (unit == Unit::kInches ? 2 : 1) - d;
  const double number = std::trunc(static_cast<double>(n) * std::pow(10.0, shift));
  const Range r = RangeOf(unit);
  if (number > r.maximum) {
    *width = r.maximum;
    return Parse::kInvalid;
  }
  if (number < r.minimum) {
    *width = r.minimum;
    return Parse::kInvalid;
  }
  *width = static_cast<int32_t>(number);
  return Parse::kValid;
}

}  // namespace overlapwidth
