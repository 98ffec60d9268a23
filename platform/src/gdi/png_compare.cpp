// Comparison of two PNG files within a tolerance: how reference pictures are checked.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/png.h"

namespace platform {

// Answers an empty string when the pictures match, otherwise a sentence saying what is wrong. Both
// are composed over white, so transparent areas compare by how they look on it.
std::string ComparePngFiles(const std::string& actual, const std::string& reference, int tolerance) {
  const COLORREF white = RGB(255, 255, 255);
  HBITMAP expected = platform::LoadPngFile(reference, white);
  if (!expected) return "the reference picture " + reference + " cannot be read";
  HBITMAP got = platform::LoadPngFile(actual, white);
  // Zeroed so that an unreadable actual picture is reported as 0x0.
  DIBSECTION a{}, b{};
  GetObjectW(expected, sizeof a, &a);
  if (got) GetObjectW(got, sizeof b, &b);
  std::string answer;
  if (!got || a.dsBm.bmWidth != b.dsBm.bmWidth || a.dsBm.bmHeight != b.dsBm.bmHeight) {
    answer = actual + " is " + std::to_string(b.dsBm.bmWidth) + "x" + std::to_string(b.dsBm.bmHeight) + ", " +
             reference + " " + std::to_string(a.dsBm.bmWidth) + "x" + std::to_string(a.dsBm.bmHeight);
  } else {
    const auto* pa = static_cast<const uint8_t*>(a.dsBm.bmBits);
    const auto* pb = static_cast<const uint8_t*>(b.dsBm.bmBits);
    const size_t pixels = static_cast<size_t>(a.dsBm.bmWidth) * static_cast<size_t>(a.dsBm.bmHeight);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < pixels; ++i) {
      bool differs = false;
      // The unused fourth byte is skipped. With a tolerance of 2, channels of 100 and 102 match,
      // while 100 and 103 differ.
      for (size_t c = 0; c < 3; ++c) differs |= std::abs(pa[4 * i + c] - pb[4 * i + c]) > tolerance;
      if (differs && differing++ == 0) first = i;
    }
    if (differing) {
      const size_t width = static_cast<size_t>(a.dsBm.bmWidth);
      // Rows follow each other without padding, so index 205 in a picture 100 wide is (5, 2).
      answer = std::to_string(differing) + " pixels of " + actual + " differ from " + reference + ", the first at (" +
               std::to_string(first % width) + ", " + std::to_string(first / width) + ")";
    }
  }
  // The pixel pointers lead into these bitmaps, so they are deleted only after the comparison.
  DeleteObject(expected);
  if (got) DeleteObject(got);
  return answer;
}

}  // namespace platform
