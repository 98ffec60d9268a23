// The job control object's construction (code page, system version, cluster library) and its
// text conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "JobControlFixture.h"

namespace {

using pdltest::JobControl;

// The code page and the version are set through free functions, not on a JobControl, so they would
// carry over into the next test. TearDown puts them back, and it also runs after a failed
// assertion.
class PdlInit : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetAnsiCodePage(0);
    platform::ResetOsVersion();
  }
};

TEST_F(PdlInit, ConversionCodePageFollowsTheSystem) {
  // A kept value of 0 means the object holds no page of its own: its conversions then go byte for
  // byte unless the caller asks for the system's page. So 1252 gives 0, while 1251 is kept as
  // 1251.
  const struct {
    UINT ansi;
    uint32_t kept;
  } cases[] = {{1252, 0}, {1257, 0}, {1258, 0}, {437, 0}, {1251, 1251}, {874, 874}, {932, 932}, {1250, 1250}};
  for (const auto& c : cases) {
    platform::SetAnsiCodePage(c.ansi);
    JobControl pdl;
    EXPECT_EQ(pdl.GetCodePage(), c.kept) << c.ansi;
    EXPECT_EQ(pdl.GetPdlKind(), kPdlPclXl);
  }
}

TEST_F(PdlInit, NoClusterLibraryMeansNoClusterNode) {
  // The version counts only together with platform id 2, the NT family: 5.2 is the lowest pair
  // expected to pass, and 6.0 under id 1 fails although its number is higher.
  const struct {
    DWORD major, minor, platformId;
    bool server2003;
  } cases[] = {{10, 0, 2, true}, {5, 2, 2, true}, {5, 1, 2, false}, {6, 0, 1, false}};
  for (const auto& c : cases) {
    platform::OsVersion version;
    version.major = c.major;
    version.minor = c.minor;
    version.platformId = c.platformId;
    platform::SetOsVersion(version);
    JobControl pdl;
    EXPECT_EQ(pdl.isServer2003OrLater, c.server2003) << c.major << "." << c.minor;
    EXPECT_FALSE(pdl.clusterAsked) << "a job is made without asking about a cluster";
    // The cluster library is not on this machine: the failure path leaves no library and no node.
    EXPECT_FALSE(pdl.FindClusterSpoolerName());
    // The flag records that the question was put, not that it was answered. It has to be checked
    // as false before the first lookup, because even a failed one sets it.
    EXPECT_TRUE(pdl.clusterAsked);
    EXPECT_EQ(pdl.clusterModule, nullptr);
    EXPECT_FALSE(pdl.isClusterNode);
    EXPECT_FALSE(pdl.FindClusterSpoolerId());
    EXPECT_FALSE(pdl.BuildClusterDriverDirectory());
    EXPECT_FALSE(pdl.ProbeCluster());
  }
}

TEST_F(PdlInit, Conversions) {
  WCHAR wide[400] = {};
  char narrow[16384] = {};
  platform::SetAnsiCodePage(1252);
  JobControl plain;
  EXPECT_EQ(std::u16string(plain.ToWide(wide, "\xc0\xe9", false)), u"\u00c0\u00e9") << "byte for byte";
  // U+0410 tells the routes apart: its low byte is 0x10, page 1252 has no such letter and gives
  // '?', and page 1251 maps it to 0xC0.
  const WCHAR cyrillic[] = {0x0410, u'z', 0};
  EXPECT_STREQ(plain.ToMultiByte(narrow, cyrillic, false), "\x10z") << "low bytes";
  EXPECT_STREQ(plain.ToMultiByte(narrow, cyrillic, true), "?z") << "the system's code page when asked";

  platform::SetAnsiCodePage(1251);
  JobControl russian;
  EXPECT_EQ(std::u16string(russian.ToWide(wide, "\xc0z", false)), u"\u0410z");
  // The flag is false as it was for the low-byte result above, yet the letter is converted
  // properly, because this object kept 1251 at construction.
  EXPECT_STREQ(russian.ToMultiByte(narrow, cyrillic, false), "\xc0z");

  // Conversions in a given code page fall back to one unit per byte when the page has no answer.
  const WCHAR accented[] = {u'c', 0x00e9, 0};
  // 65001 is UTF-8, so U+00E9 becomes the two bytes C3 A9. With 12345 only the unit's low byte E9
  // is left.
  EXPECT_STREQ(plain.WideToCodePage(narrow, accented, 65001), "c\xc3\xa9");
  EXPECT_STREQ(plain.WideToCodePage(narrow, accented, 12345), "c\xe9");
  EXPECT_EQ(std::u16string(plain.CodePageToWide(wide, "c\xc3\xa9", 65001)), u"c\u00e9");
  EXPECT_EQ(std::u16string(plain.CodePageToWide(wide, "c\xe9", 12345)), u"c\u00e9");
  EXPECT_STREQ(plain.WideToLowBytes(narrow, sizeof narrow, cyrillic), "\x10z");
  EXPECT_STREQ(plain.CopyText(narrow, sizeof narrow, "abc"), "abc");
}

// Every conversion stops at its output's size: the byte-for-byte forms at the 400 units and
// 16,384 bytes they promise, the plain copies at the size they are given. A guard after the
// output shows any write beyond it.
TEST_F(PdlInit, ConversionsStopAtTheOutputsSize) {
  platform::SetAnsiCodePage(1252);
  JobControl plain;
  constexpr size_t kGuard = 64;
  // 20,000 characters exceed both the 400-unit and the 16,384-byte limit, so each conversion here
  // has to cut its text.
  const std::string longNarrow(20000, 'n');
  const std::u16string longWide(20000, u'w');
  const auto* wideText = reinterpret_cast<const WCHAR*>(longWide.c_str());

  std::vector<WCHAR> wide(400 + kGuard, 0x5A5A);
  for (bool useCodePage : {false, true}) {
    // Refilling keeps the passes apart, so a stray write or an old terminator from the first
    // cannot affect the second.
    std::fill(wide.begin(), wide.end(), 0x5A5A);
    plain.ToWide(wide.data(), longNarrow.c_str(), useCodePage);
    // The limit is 399 because the terminator takes the last of the 400 units.
    EXPECT_LE(std::u16string(wide.data()).size(), 399u) << useCodePage;
    EXPECT_TRUE(std::all_of(wide.begin() + 400, wide.end(), [](WCHAR c) { return c == 0x5A5A; })) << useCodePage;
  }
  EXPECT_EQ(std::u16string(plain.ToWide(wide.data(), longNarrow.c_str(), false)), std::u16string(399, u'n'));

  std::vector<char> narrow(16384 + kGuard, '#');
  for (bool useCodePage : {false, true}) {
    std::fill(narrow.begin(), narrow.end(), '#');
    plain.ToMultiByte(narrow.data(), wideText, useCodePage);
    EXPECT_LE(std::strlen(narrow.data()), 16383u) << useCodePage;
    EXPECT_TRUE(std::all_of(narrow.begin() + 16384, narrow.end(), [](char c) { return c == '#'; })) << useCodePage;
  }
  EXPECT_EQ(std::string(plain.ToMultiByte(narrow.data(), wideText, false)), std::string(16383, 'w'));

  char small[8 + kGuard];
  std::memset(small, '#', sizeof small);
  EXPECT_STREQ(plain.CopyText(small, 8, longNarrow.c_str()), "nnnnnnn");
  // This reuses the buffer of the copy before it, so the one guard check below covers both calls.
  EXPECT_STREQ(plain.WideToLowBytes(small, 8, wideText), "wwwwwww");
  EXPECT_TRUE(std::all_of(small + 8, small + sizeof small, [](char c) { return c == '#'; }));
  // With size 0 there is no room even for a terminator, so the single character must survive both
  // calls.
  char none = '#';
  plain.CopyText(&none, 0, "x");
  plain.WideToLowBytes(&none, 0, wideText);
  EXPECT_EQ(none, '#') << "no room, nothing written";
}

}  // namespace
