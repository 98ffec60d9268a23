// The rendering library's shared text and arithmetic helpers.
#include <gtest/gtest.h>

#include <string>

#include "ddi/StringHelpers.h"

namespace {

TEST(StringHelpers, RoundedDivisionRoundsHalfAwayFromZero) {
  const struct {
    // The answer is a * b / c to the nearest integer: 42 * 600 / 254 is 99.2 and gives 99. A zero
    // divisor gives 0.
    int32_t a, b, c, answer;
  } cases[] = {{4900, 600, 600, 4900}, {42, 600, 254, 99}, {7, 1, 2, 4}, {-7, 1, 2, -4}, {5, 1, 0, 0},
               {2159, 600, 254, 5100}, {600, 14142, 10000, 849}, {-3, 1, 4, -1}, {3, 1, 4, 1}};
  for (const auto& c : cases) EXPECT_EQ(strh::RoundedDivide(c.a, c.b, c.c), c.answer) << c.a << "*" << c.b << "/" << c.c;
}

TEST(StringHelpers, WideCopiesAreBounded) {
  std::u16string long300(300, u'a');
  EXPECT_EQ(strh::WideLength(long300.c_str()), 260u);
  EXPECT_EQ(strh::WideLength(u"abc"), 3u);
  WCHAR buffer[8];
  // The capacity counts the terminator, so 8 units hold seven characters.
  strh::CopyWide(buffer, 8, u"abcdefghij");
  EXPECT_EQ(std::u16string(buffer), u"abcdefg");
  strh::CopyWide(buffer, 8, nullptr);
  EXPECT_EQ(buffer[0], 0);
  char narrow[6];
  strh::WideToNarrow(narrow, sizeof narrow, u"A\u0142bcdef");
  // U+0142 keeps only its low byte 0x42, which is B. The literal is split because c and d would
  // otherwise be read as further hex digits.
  EXPECT_STREQ(narrow, "AB\x62" "cd") << "the low byte of each unit";
  EXPECT_EQ(strh::CompareWide(u"abc", u"abd"), -1);
  EXPECT_EQ(strh::CompareWide(u"abc", u"abc"), 0);
  EXPECT_EQ(strh::CompareWide(u"abcd", u"abc"), 1);
}

}  // namespace
