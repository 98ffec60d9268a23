// Numbers read from a ticket or a DEVMODE become a field's whole numbers through one
// conversion, both directions alike: the number is checked as the double it is before it is
// narrowed, so a value beyond the field (NaN and the infinities included) is never converted.
#pragma once

#include <cmath>
#include <cstdint>

namespace printschema {

// The number cut toward zero, when that lies within low..high; false for any other number.
[[nodiscard]] inline bool WholeWithin(double number, int64_t low, int64_t high, int64_t* whole) {
  const double cut = std::trunc(number);
  if (!(cut >= static_cast<double>(low) && cut <= static_cast<double>(high))) return false;
  *whole = static_cast<int64_t>(cut);
  return true;
}

}  // namespace printschema
