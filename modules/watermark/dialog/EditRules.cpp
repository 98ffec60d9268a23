/*
 * Holds the arithmetic behind the dialog's number boxes, arrows and preview drags; it keeps no
 * state and touches no window. The dialog passes in stored or typed numbers and itself stores and
 * shows the results.
 */
#include "dialog/EditRules.h"

#include <cmath>
#include <numbers>

namespace wmedit {

int RoundToTen(int n) { return MulDiv(n, 1, 10) * 10; }

int ArrowStep(int value, int step, bool offsetBox) {
  const int n = value + step;
  if (step == 1 || step == -1) return n;
  // The remainder takes the sign of n, hence the test for -5. 12 + 10 = 22 becomes 20, while 10 +
  // 5 = 15 stays.
  const int r = n % 10;
  const bool keep = (step == 5 || step == -5) ? (r == 0 || r == 5 || (offsetBox && r == -5)) : r == 0;
  return keep ? n : RoundToTen(n);
}

int SpacingShown(int millimetres, bool inches) {
  // 10 mm shows as 4 (3.94 + 0.5, cut), and SpacingStored turns 4 back into 10.
  return inches ? static_cast<int>(millimetres / 2.54 + 0.5) : millimetres;
}

int SpacingStored(int shown, bool inches) { return inches ? static_cast<int>(shown * 2.54) : shown; }

bool IsNumberText(std::u16string_view text) {
  int stops = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') continue;
    if (c == u'-' && i == 0) continue;
    if (c == u'.' && ++stops == 1) continue;
    return false;
  }
  return true;
}

int LeadingInteger(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    // Capping after each digit keeps a long run of digits from overflowing v.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -v : v);
}

std::optional<POINT> MovedOffsets(int dx, int dy, int cellWidth, int cellHeight, int startX, int startY) {
  const int x = cellWidth ? dx * 100 / cellWidth + startX : startX;
  const int y = cellHeight ? dy * 100 / cellHeight + startY : startY;
  if (x < -150 || x > 150 || y < -150 || y > 150) return std::nullopt;
  return POINT{x, y};
}

int PointAngle(POINT centre, POINT p, int fallback) {
  const double x = p.x - centre.x, y = p.y - centre.y;
  const double r = std::sqrt(x * x + y * y);
  if (r == 0) return fallback;
  const int a = static_cast<int>(std::asin(y / r) * 360 / 2 / std::numbers::pi);
  // asin covers only the right half, so the left is mirrored: (-3, 4) gives 53, then 127.
  return x < 0 ? 180 - a : a;
}

int TurnedAngle(POINT centre, POINT start, POINT current, int startAngle) {
  // From 10, a pointer turn of 30 gives -20, brought to 340.
  int angle = startAngle - (PointAngle(centre, current, startAngle) - PointAngle(centre, start, startAngle));
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  return angle;
}

}  // namespace wmedit
