// The poster options dialog's overlap parsing.
#include "optiondialogs/poster/OverlapNumbers.h"

#include <cmath>

namespace overlapnumbers {

// Decides which languages may use a comma, with further ones left to gutternumbers::TypesComma,
// and turns typed text into a whole number of display units that Parse limits to the given range.
bool UsesComma(uint16_t language) {
  switch (language & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 20: case 22: case 24: case 29: case 39:
      return true;
    default:
      return gutternumbers::TypesComma(language);
  }
}

Parsed Parse(const std::string& text, bool mm, bool comma, bool leaving, int minimum, int maximum) {
  Parsed r;
  auto separator = [comma](char c) { return c == '.' || (comma && c == ','); };
  if (text.empty() || text.size() > 4) {
    // An emptied edit is tolerated during typing but not on leaving.
    r.outcome = text.empty() && !leaving ? Outcome::kIncomplete : Outcome::kInvalid;
    return r;
  }
  const bool minus = text[0] == '-';
  const std::string body = minus ? text.substr(1) : text;
  if (body.empty() || (body.size() == 1 && separator(body[0]))) {
    r.outcome = leaving ? Outcome::kInvalid : Outcome::kIncomplete;
    return r;
  }
  if (body.size() == 1 && !(body[0] >= '0' && body[0] <= '9')) return r;
  long long n = 0;
  int after = 0;
  bool seen = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      if (seen) ++after;
    } else if (separator(c) && !seen) {
      seen = true;
    } else {
      return r;
    }
  }
  if (minus) n = -n;
  // The separator is dropped from n and made up for by the power. In inches "0.5" gives n 5, after
  // 1, power 1, so 50; in millimetres "12.7" gives 127 with power 0, and "1.25" gives 12.5, cut to
  // 12.
  const int power = (mm ? 1 : 2) - after;
  const double scaled = static_cast<double>(n) * std::pow(10.0, power);
  const long long value = static_cast<long long>(scaled);
  if (value > maximum) return {Outcome::kClamped, maximum};
  if (value < minimum) return {Outcome::kClamped, minimum};
  return {Outcome::kAccepted, static_cast<int>(value)};
}

}  // namespace overlapnumbers
