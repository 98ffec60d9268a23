/*
 * Checks the system-information side of the platform: names, version, languages, locale formats,
 * time, memory, environment, message boxes, debug output and network adapters. Most tests change a
 * process-wide setting through the platform calls or a ZO_ variable, then read it back through the
 * Windows call that depends on it. The SystemTest fixture puts those settings back after each
 * test, so the tests can count on the defaults. Several cases pin down return values, since some
 * calls count the terminator and others do not. Host facts such as the calendar, the memory size
 * and the hardware addresses are compared with what Linux itself reports.
 */
#include <windows.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/sysinfo.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings.h"
#include "platform/ui.h"
#include "win/window.h"

namespace {

// Restores the machine settings a test changes.
class SystemTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so one test's settings do not reach the next. The test
  // clock and the thread's locale are not reset here; tests that change them put them back
  // themselves.
  void TearDown() override {
    platform::SetUserLangId(0);
    platform::SetSystemLangId(0);
    platform::SetUILangId(0);
    platform::SetAnsiCodePage(0);
    platform::SetOemCodePage(0);
    platform::SetComputerName(u"");
    platform::ResetOsVersion();
    platform::ClearFixedTime();
    platform::SetLocalTimeOffset(std::nullopt);
    platform::SetMessageBoxResponder(nullptr);
    platform::ClearMessageBoxLog();
    platform::SetDebugOutputSink(nullptr);
    unsetenv("ZO_MSGBOX_ANSWERS");
    unsetenv("ZO_DEBUG");
    unsetenv("ZO_FIXED_TIME");
  }
};

// Answers a locale value as a string. GetLocaleInfoW counts the terminator, hence n - 1; a failed
// call becomes a text that no expected value matches.
std::u16string LocaleW(LCID lcid, LCTYPE type) {
  WCHAR buf[80];
  int n = GetLocaleInfoW(lcid, type, buf, 80);
  return n > 0 ? std::u16string(buf, static_cast<size_t>(n - 1)) : u"<error>";
}

TEST_F(SystemTest, UserAndComputerNameBufferSizes) {
  platform::SetCurrentUser(u"tester", true);
  WCHAR buf[16];
  // Too small on purpose: the call must fail and put the needed size in its place, 6 letters plus
  // the terminator = 7. The next call then succeeds with exactly that size.
  DWORD size = 3;
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 7u);
  EXPECT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::u16string(buf), u"tester");
  char a[16];
  size = sizeof(a);
  EXPECT_TRUE(GetUserNameA(a, &size));
  EXPECT_STREQ(a, "tester");

  size = 16;
  EXPECT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(std::u16string(buf), u"ZOHOST");
  // On success the computer name's size leaves out the terminator, while the user name's counts
  // it.
  EXPECT_EQ(size, 6u);
  platform::SetComputerName(u"PRINTSRV01");
  size = 4;
  EXPECT_FALSE(GetComputerNameA(a, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // On failure the size does count the terminator: 10 letters + 1 = 11. The error also differs
  // from GetUserNameW's.
  EXPECT_EQ(size, 11u);
  EXPECT_TRUE(GetComputerNameA(a, &size));
  EXPECT_STREQ(a, "PRINTSRV01");
  EXPECT_EQ(size, 10u);
}

TEST_F(SystemTest, VersionStructures) {
  OSVERSIONINFOEXW ex{};
  // The size field tells the call which structure it was given, so it must be set first.
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 10u);
  EXPECT_EQ(ex.dwMinorVersion, 0u);
  EXPECT_EQ(ex.dwBuildNumber, 19045u);
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  // Five DWORDs (20 bytes) and 128 two-byte characters (256) come before the service pack. In the
  // narrow structure the product type follows 20 + 128 bytes and three 2-byte fields, at 154.
  EXPECT_EQ(offsetof(OSVERSIONINFOEXW, wServicePackMajor), 276u);
  EXPECT_EQ(offsetof(OSVERSIONINFOEXA, wProductType), 154u);

  platform::SetOsVersion({6, 1, 7601, 2, 1});
  OSVERSIONINFOA a{};
  a.dwOSVersionInfoSize = sizeof(a);
  ASSERT_TRUE(GetVersionExA(&a));
  EXPECT_EQ(a.dwMajorVersion, 6u);
  EXPECT_EQ(a.dwBuildNumber, 7601u);
  // The build is in the high word (7601 = 0x1DB1), the minor version in the second byte and the
  // major version in the lowest: 0x1DB1, 01, 06.
  EXPECT_EQ(GetVersion(), 0x1DB10106u);

  OSVERSIONINFOW bad{};
  // A size that fits neither version structure is refused.
  bad.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&bad));
}

TEST_F(SystemTest, LanguagesFollowSettings) {
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
  // Only the system language changes, yet both code pages follow it, as none has been set by hand.
  platform::SetSystemLangId(0x0411);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
  EXPECT_EQ(GetSystemDefaultUILanguage(), 0x0411);
  EXPECT_EQ(GetACP(), 932u);  // the system language's ANSI code page
  EXPECT_EQ(GetOEMCP(), 932u);
  platform::SetUserLangId(0x0407);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  // The display language follows the user's language until SetUILangId gives it one of its own.
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
  platform::SetUILangId(0x040C);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x040C);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  EXPECT_TRUE(SetThreadLocale(0x0415));
  EXPECT_EQ(GetThreadLocale(), 0x0415u);
  // A locale outside the table is refused.
  EXPECT_FALSE(SetThreadLocale(0x0999));
  // The fixture does not restore the thread's locale, so it is put back here.
  SetThreadLocale(LOCALE_USER_DEFAULT);
}

// One language and the values its locale must report: the two code pages as decimal text, the ISO
// language and country codes, and the three-letter abbreviation.
struct LocaleCase {
  LANGID id;
  const char16_t* ansi;
  const char16_t* oem;
  const char16_t* iso639;
  const char16_t* iso3166;
  const char16_t* abbrev;
};

TEST_F(SystemTest, LocaleTable) {
  const LocaleCase rows[] = {
      {0x0409, u"1252", u"437", u"en", u"US", u"ENU"}, {0x0809, u"1252", u"850", u"en", u"GB", u"ENG"},
      {0x0407, u"1252", u"850", u"de", u"DE", u"DEU"}, {0x040C, u"1252", u"850", u"fr", u"FR", u"FRA"},
      {0x0410, u"1252", u"850", u"it", u"IT", u"ITA"}, {0x0C0A, u"1252", u"850", u"es", u"ES", u"ESN"},
      {0x0413, u"1252", u"850", u"nl", u"NL", u"NLD"}, {0x0816, u"1252", u"850", u"pt", u"PT", u"PTG"},
      {0x0419, u"1251", u"866", u"ru", u"RU", u"RUS"}, {0x0415, u"1250", u"852", u"pl", u"PL", u"PLK"},
      {0x0405, u"1250", u"852", u"cs", u"CZ", u"CSY"}, {0x040E, u"1250", u"852", u"hu", u"HU", u"HUN"},
      {0x0408, u"1253", u"737", u"el", u"GR", u"ELL"}, {0x041F, u"1254", u"857", u"tr", u"TR", u"TRK"},
      {0x040D, u"1255", u"862", u"he", u"IL", u"HEB"}, {0x0401, u"1256", u"720", u"ar", u"SA", u"ARA"},
      {0x041E, u"874", u"874", u"th", u"TH", u"THA"},  {0x0411, u"932", u"932", u"ja", u"JP", u"JPN"},
      {0x0412, u"949", u"949", u"ko", u"KR", u"KOR"},  {0x0804, u"936", u"936", u"zh", u"CN", u"CHS"},
      {0x0404, u"950", u"950", u"zh", u"TW", u"CHT"},  {0x041D, u"1252", u"850", u"sv", u"SE", u"SVE"},
      {0x0406, u"1252", u"850", u"da", u"DK", u"DAN"}, {0x040B, u"1252", u"850", u"fi", u"FI", u"FIN"},
      {0x0414, u"1252", u"850", u"nb", u"NO", u"NOR"}, {0x0429, u"1256", u"720", u"fa", u"IR", u"FAR"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(LocaleW(r.id, LOCALE_IDEFAULTANSICODEPAGE), r.ansi) << std::hex << r.id;
    EXPECT_EQ(LocaleW(r.id, LOCALE_IDEFAULTCODEPAGE), r.oem) << std::hex << r.id;
    EXPECT_EQ(LocaleW(r.id, LOCALE_SISO639LANGNAME), r.iso639) << std::hex << r.id;
    EXPECT_EQ(LocaleW(r.id, LOCALE_SISO3166CTRYNAME), r.iso3166) << std::hex << r.id;
    EXPECT_EQ(LocaleW(r.id, LOCALE_SABBREVLANGNAME), r.abbrev) << std::hex << r.id;
  }
  EXPECT_EQ(LocaleW(0x0409, LOCALE_SENGLANGUAGE), u"English");
  EXPECT_EQ(LocaleW(0x0407, LOCALE_SENGCOUNTRY), u"Germany");
  EXPECT_EQ(LocaleW(0x0409, LOCALE_IMEASURE), u"1");
  EXPECT_EQ(LocaleW(0x0407, LOCALE_IMEASURE), u"0");
  EXPECT_EQ(LocaleW(0x0407, LOCALE_SDECIMAL), u",");
  EXPECT_EQ(LocaleW(0x0409, LOCALE_ILANGUAGE), u"0409");
  EXPECT_EQ(LocaleW(0x0009, LOCALE_SNAME), u"en-US");  // a neutral language takes its first locale
  // Only the user's language changes, so the user default answers Japanese while the system
  // default stays English.
  platform::SetUserLangId(0x0411);
  EXPECT_EQ(LocaleW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME), u"ja");
  EXPECT_EQ(LocaleW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME), u"en");
}

TEST_F(SystemTest, LocaleInfoSizesAndErrors) {
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGCOUNTRY, nullptr, 0), 14);  // "United States" + terminator
  WCHAR small[4];
  SetLastError(0);
  // A buffer too short gives 0 and an error, not a cut text.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGCOUNTRY, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoW(0x0999, LOCALE_SENGCOUNTRY, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The locale is valid here and the item is not, which gives a different error from a bad locale.
  EXPECT_EQ(GetLocaleInfoW(0x0409, 0x7777, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));

  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD instead of text. Sizes still
  // count characters, so 4 bytes are 2 wide characters here and 4 narrow ones in the call below.
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), sizeof(number) / sizeof(WCHAR)),
            2);
  EXPECT_EQ(number, 932u);
  EXPECT_EQ(GetLocaleInfoA(0x0415, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPSTR>(&number), sizeof(number)),
            4);
  EXPECT_EQ(number, 1250u);
  // A country name has no numeric form, so asking for one fails although the buffer would hold a
  // DWORD.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGCOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
            0);
  char a[16];
  EXPECT_EQ(GetLocaleInfoA(0x0419, LOCALE_SABBREVCTRYNAME, a, sizeof(a)), 4);
  EXPECT_STREQ(a, "RUS");
}

// Dates and times in a locale's own pictures or a given one, with the flags the driver uses:
// a forced 24-hour clock, left-out seconds and markers, sizes and the refused combinations.
// A locale is valid by its whole LANGID with the default sort: a neutral language, a
// sub-language the table lacks, another sort and an unknown flag are not.
TEST_F(SystemTest, ValidLocalesAreTheTablesOwn) {
  // A locale, the flag passed with it and the expected answer. The last two rows use a valid
  // locale, so only their flags can cause the refusal.
  struct Row {
    LCID locale;
    DWORD flags;
    BOOL valid;
  } rows[] = {
      {0x0409, LCID_INSTALLED, TRUE},  {0x0816, LCID_SUPPORTED, TRUE},  {0x0410, LCID_INSTALLED, TRUE},
      {0x0009, LCID_INSTALLED, FALSE}, {0x0418, LCID_INSTALLED, FALSE}, {0x0427, LCID_INSTALLED, FALSE},
      {MAKELCID(0x0407, 1), LCID_INSTALLED, FALSE}, {0x0409, 0, FALSE}, {0x0409, 3, FALSE},
  };
  for (const Row& row : rows) EXPECT_EQ(IsValidLocale(row.locale, row.flags), row.valid) << std::hex << row.locale;
}

TEST_F(SystemTest, DateAndTimeFormatsFollowTheLocaleOrThePicture) {
  // The third field, the day of the week, is 0 (Sunday) although the date is a Saturday. The
  // pictures expect Saturday, so the name has to be worked out from the date.
  const SYSTEMTIME t{2026, 3, 0, 7, 14, 5, 9, 0};  // a Saturday, 2:05:09 PM
  // One call and its text; date picks GetDateFormatW or GetTimeFormatW, and a null picture means
  // the locale's own. In a picture, quoted text is copied as it stands and a doubled quote gives
  // one quote mark.
  struct Case {
    bool date;
    LCID locale;
    DWORD flags;
    const char16_t* picture;
    const char16_t* want;
  } cases[] = {
      {true, 0x0409, 0, nullptr, u"3/7/2026"},
      {true, 0x0407, DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, nullptr, u"07.03.2026"},
      {true, 0x0411, 0, nullptr, u"2026/03/07"},
      {true, 0x0409, 0, u"dddd, MMMM d, yy 'at' ''gg''", u"Saturday, March 7, 26 at 'A.D.'"},
      {true, 0x0409, 0, u"ddd dd MMM yyyy", u"Sat 07 Mar 2026"},
      {false, 0x0409, 0, nullptr, u"2:05:09 PM"},
      {false, 0x0409, TIME_NOSECONDS, nullptr, u"2:05 PM"},
      {false, 0x0409, TIME_NOMINUTESORSECONDS | TIME_NOTIMEMARKER, nullptr, u"2"},
      {false, 0x0409, TIME_FORCE24HOURFORMAT, u"HHmmss", u"140509"},
      {false, 0x0409, TIME_FORCE24HOURFORMAT, u"hh:mm t", u"14:05 P"},
      {false, 0x0407, LOCALE_NOUSEROVERRIDE, nullptr, u"14:05:09"},
      {false, 0x0412, TIME_NOTIMEMARKER, nullptr, u"2:05:09"},
  };
  for (const Case& c : cases) {
    // Zeroed, so a call that fails without writing compares as an empty text.
    WCHAR out[64] = {};
    const int n = c.date ? GetDateFormatW(c.locale, c.flags, &t, c.picture, out, 64)
                         : GetTimeFormatW(c.locale, c.flags, &t, c.picture, out, 64);
    const std::u16string want(c.want);
    EXPECT_EQ(std::u16string(out), want) << std::hex << c.locale << " " << c.flags;
    // The answer counts the terminator: "3/7/2026" has 8 characters and gives 9.
    EXPECT_EQ(n, static_cast<int>(want.size() + 1));
  }
  // The locale's pictures as values.
  WCHAR picture[32] = {};
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SSHORTDATE, picture, 32), 9);
  EXPECT_EQ(std::u16string(picture), u"M/d/yyyy");
  EXPECT_GT(GetLocaleInfoW(0x0407, LOCALE_STIMEFORMAT | LOCALE_NOUSEROVERRIDE, picture, 32), 0);
  EXPECT_EQ(std::u16string(picture), u"HH:mm:ss");
  // The narrow form, the size asked for, too small a buffer and the refusals.
  char narrow[16] = {};
  EXPECT_EQ(GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, TIME_FORCE24HOURFORMAT, &t, "HHmmss", narrow, 16), 7);
  EXPECT_STREQ(narrow, "140509");
  // No buffer and size 0 only ask for the length; nothing is written.
  EXPECT_EQ(GetDateFormatW(0x0409, 0, &t, nullptr, nullptr, 0), 9);
  WCHAR small[4];
  SYSTEMTIME bad = t;
  // Together with the month below this is 31 April, a day that does not exist though each field
  // alone is in range.
  bad.wDay = 31;
  bad.wMonth = 4;
  SYSTEMTIME late = t;
  late.wHour = 24;
  // A call kept for later and the error it must leave. The lambdas refer to the locals above, so
  // they have to run inside this test.
  struct Refused {
    std::function<int()> call;
    DWORD error;
  };
  const Refused refused[] = {
      {[&] { return GetDateFormatW(0x0409, 0, &t, nullptr, small, 4); }, ERROR_INSUFFICIENT_BUFFER},
      {[&] { return GetDateFormatW(0x0409, DATE_SHORTDATE, &t, u"d", small, 4); }, ERROR_INVALID_FLAGS},
      {[&] { return GetTimeFormatW(0x0409, LOCALE_NOUSEROVERRIDE, &t, u"H", small, 4); }, ERROR_INVALID_FLAGS},
      {[&] { return GetDateFormatW(0x0409, DATE_LONGDATE, &t, nullptr, small, 4); }, ERROR_INVALID_FLAGS},
      {[&] { return GetDateFormatW(0x0409, 0, &bad, nullptr, small, 4); }, ERROR_INVALID_PARAMETER},
      {[&] { return GetTimeFormatW(0x0409, 0, &late, nullptr, small, 4); }, ERROR_INVALID_PARAMETER},
      {[&] { return GetTimeFormatW(0x0999, 0, &t, nullptr, small, 4); }, ERROR_INVALID_PARAMETER},
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    // Cleared before each call, so an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(refused[i].call(), 0) << i;
    EXPECT_EQ(GetLastError(), refused[i].error) << i;
  }
}

// The product needs more than 32 bits: 0x7FFFFFFF * 2 / 2 must come back whole. Halves round away
// from zero (6 / 4 = 1.5 gives 2, -6 / 4 gives -2) and other fractions to the nearest, as 2100 *
// 600 / 254 = 4960.6 gives 4961. A zero divisor or a result too large for an int gives -1.
TEST_F(SystemTest, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, want;
  } cases[] = {
      {1, 1, 2, 1},       {-1, 1, 2, -1},          {3, 1, 2, 2},          {5, 1, 4, 1},
      {6, 1, 4, 2},       {-6, 1, 4, -2},          {6, -1, 4, -2},        {-6, -1, -4, -2},
      {2, 1, 3, 1},       {1, 1, 3, 0},            {300, 600, 72, 2500},  {2100, 600, 254, 4961},
      {1, 1, 0, -1},      {0x7FFFFFFF, 2, 1, -1},  {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
      {-2147483647 - 1, 1, 1, -2147483647 - 1},   {65536, 65536, 65536, 65536},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

// Turns Unix seconds into a FILETIME, which counts 100 ns steps from 1601: shift by the
// 11644473600 seconds between 1601 and 1970, then multiply by 10000000. Times before 1970 work as
// long as the shifted sum is not negative. The cast to DWORD keeps the low half.
FILETIME FromUnix(int64_t seconds) {
  uint64_t t = static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ULL;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

TEST_F(SystemTest, FileTimeConversionsAgreeWithHostCalendar) {
  SYSTEMTIME st;
  FILETIME zero{0, 0};
  ASSERT_TRUE(FileTimeToSystemTime(&zero, &st));
  EXPECT_EQ(st.wYear, 1601);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday

  // The values include the first and last second of 29 February 2000, a time before 1970, the
  // start of 2100 and the last second of 9999.
  for (int64_t s : {0LL, 951782400LL, 951868799LL, 1700000000LL, -1000000000LL, 4102444800LL, 253402300799LL}) {
    FILETIME ft = FromUnix(s);
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << s;
    time_t t = static_cast<time_t>(s);
    tm host{};
    gmtime_r(&t, &host);
    // The host's tm counts years from 1900 and months from 0; SYSTEMTIME holds both as written.
    EXPECT_EQ(st.wYear, host.tm_year + 1900) << s;
    EXPECT_EQ(st.wMonth, host.tm_mon + 1) << s;
    EXPECT_EQ(st.wDay, host.tm_mday) << s;
    EXPECT_EQ(st.wDayOfWeek, host.tm_wday) << s;
    EXPECT_EQ(st.wHour, host.tm_hour) << s;
    EXPECT_EQ(st.wMinute, host.tm_min) << s;
    EXPECT_EQ(st.wSecond, host.tm_sec) << s;
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    EXPECT_EQ(CompareFileTime(&ft, &back), 0) << s;
  }

  // 1900 was not a leap year and 2000 was, so 29 February is refused for the one and accepted for
  // the other.
  SYSTEMTIME bad{1900, 2, 0, 29, 0, 0, 0, 0};
  FILETIME out;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &out));
  bad = {2000, 2, 0, 29, 12, 0, 0, 999};
  EXPECT_TRUE(SystemTimeToFileTime(&bad, &out));
  bad.wMonth = 13;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &out));
  // The top bit is set, which would be negative as a signed 64-bit count; such a time is refused.
  FILETIME tooLate{0, 0x80000000u};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));

  FILETIME earlier = FromUnix(10), later = FromUnix(11);
  EXPECT_EQ(CompareFileTime(&earlier, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &earlier), 1);
}

TEST_F(SystemTest, FixedClockAndLocalOffset) {
  FILETIME fixed = FromUnix(1700000000);  // 2023-11-14 22:13:20 UTC
  platform::SetFixedTime(fixed);
  // Minutes to add to UTC: 22:13 plus 120 is 00:13 on the next day, so both hour and day must
  // change.
  platform::SetLocalTimeOffset(120);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  EXPECT_EQ(CompareFileTime(&now, &fixed), 0);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wHour, 22);
  GetLocalTime(&st);
  EXPECT_EQ(st.wHour, 0);
  EXPECT_EQ(st.wDay, 15);
  FILETIME local, utc;
  // There and back with the same offset has to give the first time again.
  ASSERT_TRUE(FileTimeToLocalFileTime(&fixed, &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  EXPECT_EQ(CompareFileTime(&utc, &fixed), 0);
  platform::ClearFixedTime();
  GetSystemTimeAsFileTime(&now);
  // The host's clock is past the fixed 2023 time, so the current time compares as later.
  EXPECT_EQ(CompareFileTime(&now, &fixed), 1);

  ULONGLONG t0 = GetTickCount64();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The bound stays under the 20 ms slept, which leaves room for a coarse tick count.
  EXPECT_GE(GetTickCount64() - t0, 15u);
}

TEST_F(SystemTest, FixedClockFromTheEnvironment) {
  FILETIME real;
  // Taken before the variable is set, as the lower bound for the bad texts below: they name times
  // long past, so accepting one would put the clock behind this value.
  GetSystemTimeAsFileTime(&real);
  setenv("ZO_FIXED_TIME", "2026-12-16T09:05:07Z", 1);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}),
            std::vector<int>({2026, 12, 16, 9, 5, 7, 0}));
  platform::SetFixedTime(FromUnix(1700000000));  // a test's own fixed time comes first
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2023);
  platform::ClearFixedTime();
  // Malformed, out of range or padded text leaves the host's clock in charge.
  for (const char* bad : {"1999-12-16 09:05:07Z", "1999-02-29T09:05:07Z", "1999-12-16T24:00:00Z", " 999-12-16T09:05:07Z",
                          "1999-12-16T09:05:07", "1999-12-16T09:05:07Zx", "+999-12-16T09:05:07Z", "soon"}) {
    setenv("ZO_FIXED_TIME", bad, 1);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    EXPECT_GE(CompareFileTime(&now, &real), 0) << bad;
  }
  unsetenv("ZO_FIXED_TIME");
}

// The test clock answers the tick counts and moves by a wait's time-out at once, calling its
// hook after each move; a queued message ends a wait without moving it; cleared, the host's
// clock answers again.
TEST_F(SystemTest, TestClockMovesByWaits) {
  std::vector<ULONGLONG> moves;
  // The hook refers to moves, so the clock is cleared before the test ends.
  platform::SetTestTicks(1000, [&](ULONGLONG now) { moves.push_back(now); });
  EXPECT_EQ(GetTickCount64(), 1000u);
  EXPECT_EQ(GetTickCount(), 1000u);
  const auto realStart = std::chrono::steady_clock::now();
  Sleep(200);
  // 0x102 is WAIT_TIMEOUT. The clock goes from 1000 to 1200 by the Sleep and to 241200 by this
  // wait.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 240000, QS_ALLINPUT), 0x102u);
  EXPECT_EQ(GetTickCount64(), 241200u);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5)) << "no real wait";
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
  // With no handles given, the answer for a message is WAIT_OBJECT_0 + 0, that is 0.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT), 0u) << "the message ends the wait";
  EXPECT_EQ(GetTickCount64(), 241200u);
  MSG msg;
  // Empties the queue, or the posted message would end some later wait on this thread.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_TRUE(platform::MoveTestTicks(50));
  // One entry per move; the wait that the message ended added none.
  EXPECT_EQ(moves, (std::vector<ULONGLONG>{1200, 241200, 241250}));
  platform::ClearTestTicks();
  // Without a test clock there is nothing to move, and the call says so.
  EXPECT_FALSE(platform::MoveTestTicks(50));
  EXPECT_FALSE(platform::TestTicks());
  EXPECT_GT(GetTickCount64(), 0u);
  EXPECT_NE(GetTickCount64(), 241250u);
}

TEST_F(SystemTest, MoveableGlobalMemory) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // A moveable block's handle is not its address; the memory is reached through GlobalLock.
  EXPECT_NE(static_cast<void*>(p), h);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  std::memcpy(p, "0123456789abcdef", 16);
  // A second lock gives the same address and raises the count to two, so two unlocks are needed.
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  // The last unlock also answers FALSE. Only the error tells it (NO_ERROR) from unlocking a block
  // that is not locked (ERROR_NOT_LOCKED).
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalHandle(p), h);

  HGLOBAL h2 = GlobalReAlloc(h, 4096, GMEM_ZEROINIT);
  ASSERT_EQ(h2, h);  // a moveable block keeps its handle
  // Locked anew, because the block may have moved and the old pointer can be stale.
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  // GMEM_ZEROINIT clears the part added by growing; the first 16 bytes keep their content.
  EXPECT_EQ(p[4095], 0);
  EXPECT_EQ(GlobalSize(h), 4096u);
  // Locked, it may not move to grow unless asked to.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // GlobalFree answers null on success and the handle itself on failure, as here for a block
  // already freed.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalSize(h), 0u);
}

TEST_F(SystemTest, FixedGlobalAndLocalMemory) {
  HGLOBAL h = GlobalAlloc(GPTR, 8);
  ASSERT_NE(h, nullptr);
  // A fixed block's handle is its address, so locking gives the same value back.
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(static_cast<BYTE*>(h)[7], 0);
  // GMEM_MOVEABLE allows a fixed block to change its address, so from here on only the returned
  // handle counts.
  HGLOBAL moved = GlobalReAlloc(h, 1 << 16, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), 1u << 16);
  EXPECT_EQ(GlobalFree(moved), nullptr);

  HLOCAL l = LocalAlloc(LHND, 5);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(LocalSize(l), 5u);
  EXPECT_NE(LocalLock(l), nullptr);
  LocalUnlock(l);
  EXPECT_EQ(LocalFree(l), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST_F(SystemTest, MemoryStatusFromHost) {
  MEMORYSTATUSEX ex{};
  // dwLength is still 0, and the call refuses a structure that does not state its size.
  EXPECT_FALSE(GlobalMemoryStatusEx(&ex));
  ex.dwLength = sizeof(ex);
  ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
  struct sysinfo info {};
  ASSERT_EQ(sysinfo(&info), 0);
  // sysinfo counts memory in units of mem_unit bytes, so the product is the size in bytes.
  EXPECT_EQ(ex.ullTotalPhys, static_cast<ULONGLONG>(info.totalram) * info.mem_unit);
  EXPECT_GT(ex.ullAvailPhys, 0u);
  EXPECT_LE(ex.ullAvailPhys, ex.ullTotalPhys);
  EXPECT_LE(ex.dwMemoryLoad, 100u);
  MEMORYSTATUS ms{};
  GlobalMemoryStatus(&ms);
  // Unlike the Ex call, this one fills in the length itself.
  EXPECT_EQ(ms.dwLength, sizeof(ms));
  EXPECT_EQ(ms.dwTotalPhys, ex.ullTotalPhys);
}

TEST_F(SystemTest, EnvironmentVariables) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"ZO_TEST_VAR", u"caf\u00e9"));
  WCHAR buf[8];
  // Names are found whatever their case. On success the count leaves out the terminator: 4 for
  // "café".
  EXPECT_EQ(GetEnvironmentVariableW(u"zo_test_var", buf, 8), 4u);
  EXPECT_EQ(std::u16string(buf), u"caf\u00e9");
  // Four characters leave no room for the terminator, so the answer is the size needed, 5.
  EXPECT_EQ(GetEnvironmentVariableW(u"ZO_TEST_VAR", buf, 4), 5u);
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"ZO_NO_SUCH_VAR", buf, 8), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  WCHAR out[64];
  // Known names are replaced and percent signs without a partner stay. The text has 23 characters,
  // and the answer counts the terminator: 24.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%windir%\\x %ZO_TEST_VAR%% 100%", out, 64), 24u);
  EXPECT_EQ(std::u16string(out), u"C:\\Windows\\x caf\u00e9% 100%");
  // An unknown name stays as written, 16 characters with its percent signs, so 17 are needed even
  // though the buffer holds 2.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%ZO_NO_SUCH_VAR%", out, 2), 17u);
  char a[32];
  platform::SetAnsiCodePage(1252);
  EXPECT_EQ(GetEnvironmentVariableA("ZO_TEST_VAR", a, sizeof(a)), 4u);
  EXPECT_STREQ(a, "caf\xe9");
  // A null value removes the variable.
  ASSERT_TRUE(SetEnvironmentVariableA("ZO_TEST_VAR", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("ZO_TEST_VAR", a, sizeof(a)), 0u);
}

TEST_F(SystemTest, MessageBoxResponderAndLog) {
  std::vector<std::u16string> seen;
  platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string& caption, UINT type) {
    seen.push_back(caption + u": " + text);
    // The type also carries icon bits, so the button set has to be masked out before it is
    // compared.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Overwrite?", u"Driver", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Too long file name", nullptr, MB_OK), IDOK);
  ASSERT_EQ(seen.size(), 2u);
  // The second box had a null caption, which shows as "Error".
  EXPECT_EQ(seen[1], u"Error: Too long file name");
  auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, u"Overwrite?");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(log[0].answer, IDNO);
  platform::ClearMessageBoxLog();
  EXPECT_TRUE(platform::MessageBoxLog().empty());
}

TEST_F(SystemTest, MessageBoxScriptThenDefaultButton) {
  // Answers are taken in order, one per box. They may be written with or without the ID prefix, in
  // either case, with spaces around, or as a number: 7 is IDNO.
  setenv("ZO_MSGBOX_ANSWERS", "IDYES, cancel,7", 1);
  EXPECT_EQ(MessageBoxW(nullptr, u"1", u"c", MB_YESNOCANCEL), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"2", u"c", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxExW(nullptr, u"3", u"c", MB_YESNOCANCEL, 0), IDNO);
  // Used up: the default button answers.
  EXPECT_EQ(MessageBoxW(nullptr, u"4", u"c", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  // The second of the two buttons, Retry and Cancel, is the default.
  EXPECT_EQ(MessageBoxW(nullptr, u"5", u"c", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"6", u"c", MB_OKCANCEL), IDOK);
  // A new script starts from its first answer.
  setenv("ZO_MSGBOX_ANSWERS", "IDRETRY", 1);
  EXPECT_EQ(MessageBoxW(nullptr, u"7", u"c", MB_RETRYCANCEL), IDRETRY);
  // Without a script the default button answers again, here the second of Yes and No.
  unsetenv("ZO_MSGBOX_ANSWERS");
  EXPECT_EQ(MessageBoxW(nullptr, u"8", u"c", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST_F(SystemTest, MessageBoxAndDebugOutputGoToStandardErrorWithZoDebug) {
  testing::internal::CaptureStderr();
  MessageBoxW(nullptr, u"quiet", u"c", MB_OK);
  OutputDebugStringW(u"quiet\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  setenv("ZO_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  // The carriage return and the line feed each become a space, which keeps the box on one line and
  // explains the two spaces expected below.
  MessageBoxW(nullptr, u"Driver version\r\nmismatch!", u"Zo\u00e9", MB_OK);
  OutputDebugStringW(u"load failed: \u00e9\n");
  // Has no line end of its own and gets one, while the message before it ends in one and gets no
  // second.
  OutputDebugStringA("second");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MessageBox: Zo\xc3\xa9: Driver version  mismatch!\nload failed: \xc3\xa9\nsecond\n");
}

TEST_F(SystemTest, DebugOutputSinkSeesEveryMessage) {
  std::vector<std::string> messages;
  platform::SetDebugOutputSink([&](const std::string& text) { messages.push_back(text); });
  OutputDebugStringW(u"GetPrinterData failed (2)\n");
  // The narrow text is read in this code page: byte E9 is é, which reaches the sink as the UTF-8
  // bytes C3 A9.
  platform::SetAnsiCodePage(1252);
  OutputDebugStringA("caf\xe9");
  // Removed before the third message, so only two are recorded.
  platform::SetDebugOutputSink(nullptr);
  OutputDebugStringW(u"after");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "GetPrinterData failed (2)\n");
  EXPECT_EQ(messages[1], "caf\xc3\xa9");
}

}  // namespace

namespace {

// The hardware address the kernel shows for an interface ("aa:bb:..."), empty when it shows none.
std::string SysfsAddress(const std::string& name) {
  FILE* f = std::fopen(("/sys/class/net/" + name + "/address").c_str(), "r");
  if (!f) return {};
  char line[64] = {};
  // Remembered because the file is closed before the line is used; an empty or unreadable file
  // gives an empty text.
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  std::string text = read ? line : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

// The adapter list: the size query, then the adapters the kernel lists with a hardware address
// (loopback left out), each address as the kernel shows it; none at all answers ERROR_NO_DATA.
TEST(Adapters, TheListHoldsTheMachinesHardwareAddresses) {
  ULONG size = 0;
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const DWORD first = GetAdaptersInfo(nullptr, &size);
  // A machine without such an adapter, as some containers are, has nothing to compare, so the test
  // is skipped rather than failed.
  if (first == ERROR_NO_DATA) {
    GTEST_SKIP() << "this machine has no adapter with a hardware address";
  }
  ASSERT_EQ(first, static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // The size asked for is a whole number of records, so it converts into a vector length without a
  // remainder.
  ASSERT_EQ(size % sizeof(IP_ADAPTER_INFO), 0u);
  std::vector<IP_ADAPTER_INFO> list(size / sizeof(IP_ADAPTER_INFO));
  // One byte short of a single record must be refused. A separate variable is used, so size keeps
  // the value needed for the real call.
  ULONG small = sizeof(IP_ADAPTER_INFO) - 1;
  EXPECT_EQ(GetAdaptersInfo(list.data(), &small), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  ASSERT_EQ(GetAdaptersInfo(list.data(), &size), static_cast<DWORD>(ERROR_SUCCESS));
  size_t count = 0;
  // Follows the Next links rather than the array; the count at the end shows that they reach every
  // record the size query promised.
  for (const IP_ADAPTER_INFO* a = list.data(); a; a = a->Next, ++count) {
    SCOPED_TRACE(a->AdapterName);
    EXPECT_STRNE(a->AdapterName, "lo");
    std::string shown;
    for (UINT i = 0; i < a->AddressLength; ++i) {
      char part[4] = {};
      // A colon goes before each byte but the first: 0A, 1B becomes "0a:1b". The four characters
      // of part hold the colon, two digits and the terminator.
      std::snprintf(part, sizeof part, i ? ":%02x" : "%02x", a->Address[i]);
      shown += part;
    }
    EXPECT_EQ(shown, SysfsAddress(a->AdapterName));
    // Indexes must strictly rise, so the order is fixed and no adapter is listed twice.
    if (a->Next) EXPECT_LT(a->Index, a->Next->Index);
  }
  EXPECT_EQ(count, list.size());
}
