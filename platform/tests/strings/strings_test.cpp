/*
 * Checks the Windows string API (wide and narrow printf, bounded copies, CRT forms, lstr calls,
 * code-page conversion) against expected values written out as literals, against the host's
 * snprintf and iconv, and by round trips. The helpers wrap the buffer-based calls and return
 * standard strings, so an expectation can compare whole results. The ANSI code page is shared
 * state that stays set after a test ends, so a test whose result depends on it must call
 * platform::SetAnsiCodePage first. The last test repeats one double-byte conversion from several
 * threads at once.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings.h"

namespace {

// Text longer than 511 units makes StringCchVPrintfW return an error, which fails the test here,
// but the truncated text is still returned and compared.
std::u16string W(const WCHAR* format, ...) {
  WCHAR buf[512];
  va_list args;
  va_start(args, format);
  HRESULT hr = StringCchVPrintfW(buf, 512, format, args);
  va_end(args);
  EXPECT_EQ(hr, S_OK);
  return buf;
}

// Narrow twin of W. Wide arguments are converted through the current ANSI code page, so results
// beyond ASCII depend on the page set before the call.
std::string A(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  HRESULT hr = StringCchVPrintfA(buf, 512, format, args);
  va_end(args);
  EXPECT_EQ(hr, S_OK);
  return buf;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  // The unsigned loop variable keeps bytes from 0x80 up positive. As a signed char, 0x80 would be
  // promoted to a negative int and print as ffffff80 instead of 80.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof(b), "%02x", c);
    out += b;
  }
  return out;
}

// Converts in two passes: the first call has no output buffer and returns the size, the second
// fills a string of that size. The length is passed explicitly, so no terminator is converted or
// counted. If the sizing call fails, the result is an empty string, which the caller's comparison
// then shows.
std::string ToBytes(UINT cp, const std::u16string& text, BOOL* usedDefault = nullptr, DWORD flags = 0,
                    const char* defaultChar = nullptr) {
  int n = WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, defaultChar,
                              usedDefault);
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), out.data(), n, defaultChar,
                                usedDefault),
            n);
  return out;
}

// Reverse of ToBytes, with the same two passes. The second call is skipped when the count is zero,
// because an output size of zero asks for a size and converts nothing.
std::u16string ToText(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  }
  return out;
}

// One formatted result beside its expected text. The got member is computed while the table is
// being built, so all formatting is done before the first comparison.
struct Row {
  std::u16string got;
  std::u16string want;
};

// In a wide format %s and %c take wide arguments, while %S, %C and the h prefix take narrow ones.
// The l and w prefixes are wide in either kind of format.
TEST(WidePrintf, WindowsConventions) {
  const WCHAR wide[] = u"wide";
  const char narrow[] = "narrow";
  // Less obvious rows: a star width of -5 means left-justify in 5; %hd keeps 16 bits, so 70000 -
  // 65536 = 4464; %hhu keeps 8, so 300 - 256 = 44; %ld is 32 bits wide; %.0f of 2.5 rounds to the
  // even 2; %p prints 16 upper-case digits without 0x; %.0d of zero prints nothing; and the
  // unknown %q loses only its percent sign.
  const Row rows[] = {
      {W(u"%s|%ls|%ws", wide, wide, wide), u"wide|wide|wide"},
      {W(u"%S|%hs", narrow, narrow), u"narrow|narrow"},
      {W(u"%c%C%hc%lc", u'x', 'y', 'z', u'\u00e9'), u"xyz\u00e9"},
      {W(u"[%8s][%-8s][%.3s]", wide, wide, wide), u"[    wide][wide    ][wid]"},
      {W(u"[%*s][%-*s][%.*s]", 6, wide, 6, wide, 2, wide), u"[  wide][wide  ][wi]"},
      {W(u"[%*d]", -5, 42), u"[42   ]"},
      {W(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
      {W(u"%d %i %u", -7, 8, 4294967295u), u"-7 8 4294967295"},
      {W(u"%ld %lu %lx", -1, 0xFFFFFFFFu, 0xABCDu), u"-1 4294967295 abcd"},
      {W(u"%I64d %lld %I64u", -9000000000LL, 9000000000LL, 18446744073709551615ULL),
       u"-9000000000 9000000000 18446744073709551615"},
      {W(u"%I32d %zu %Iu", -3, static_cast<size_t>(5000000000ULL), static_cast<size_t>(7)), u"-3 5000000000 7"},
      {W(u"%hd %hu %hhu", 70000, 70000, 300), u"4464 4464 44"},
      {W(u"%x %X %#x %#X %#o %o", 255, 255, 255, 255, 8, 8), u"ff FF 0xff 0XFF 010 10"},
      {W(u"%08.3f|%-8.2f|%+d|% d", 3.14159, 2.5, 5, 5), u"0003.142|2.50    |+5| 5"},
      {W(u"%e|%E|%.2e", 12345.678, 0.00012, 1.0), u"1.234568e+04|1.200000E-04|1.00e+00"},
      {W(u"%g|%g|%G|%g", 0.0001, 1e10, 1e-10, 100.0), u"0.0001|1e+10|1E-10|100"},
      {W(u"%.0f|%#.0f|%f", 2.5, 3.0, -0.0), u"2|3.|-0.000000"},
      {W(u"%p", reinterpret_cast<void*>(0x12AB)), u"00000000000012AB"},
      {W(u"%05d|%-05d|%5.3d|%.0d|", -42, 42, 7, 0), u"-0042|42   |  007||"},
      {W(u"100%% %q"), u"100% q"},
      {W(u"\u65e5\u672c %s", u"\u8a9e"), u"\u65e5\u672c \u8a9e"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
}

TEST(AnsiPrintf, WindowsConventions) {
  // The meanings swap in a narrow format: plain %s is narrow and %S is wide, while the h, l and w
  // prefixes keep the meaning they have in wide formats.
  EXPECT_EQ(A("%s|%hs|%S|%ls|%ws", "a", "b", u"c", u"d", u"e"), "a|b|c|d|e");
  EXPECT_EQ(A("%c%C%lc", 'a', u'b', u'c'), "abc");
  EXPECT_EQ(A("%S", static_cast<const WCHAR*>(nullptr)), "(null)");
  // A wide argument is converted to the ANSI code page (1252 here): U+00E9 is 0xE9.
  platform::SetAnsiCodePage(1252);
  EXPECT_EQ(A("%S", u"caf\u00e9"), "caf\xe9");
  // The minimum is written as a subtraction because 2147483648 does not fit in an int. This keeps
  // the argument an int, which is the width %ld reads here.
  EXPECT_EQ(A("%ld", -2147483647 - 1), "-2147483648");
}

// Formats without Windows-only parts must agree with the C library's printf.
TEST(AnsiPrintf, AgreesWithHostPrintfOnNumbers) {
  // The lists give 9 * 4 * 5 = 180 format prefixes, each joined with every integer conversion and
  // nearly every floating-point one.
  const char* flags[] = {"", "-", "+", " ", "0", "#", "-+", "+0", "#0"};
  const char* widths[] = {"", "1", "7", "12"};
  const char* precisions[] = {"", ".0", ".1", ".4", ".9"};
  const int ints[] = {0, 1, -1, 42, -12345, 2147483647, -2147483647 - 1};
  const double reals[] = {0.0, 1.5, -2.25, 123456.789, 1e-5, 9.9999999e20, -0.5};
  // The longest output is %f of 9.9999999e20 with nine decimals, about 32 characters with a sign,
  // so 256 leaves ample room.
  char want[256];
  int checked = 0;
  for (const char* f : flags)
    for (const char* w : widths)
      for (const char* p : precisions) {
        // Looping over a std::string visits only the letters; looping over the literal itself
        // would also visit its terminating null.
        for (char conv : std::string("dioxXu")) {
          std::string format = std::string("%") + f + w + p + conv;
          for (int v : ints) {
            std::snprintf(want, sizeof(want), format.c_str(), v);
            // ASSERT ends the test at the first mismatch, so one broken flag does not report
            // thousands of failures.
            ASSERT_EQ(A(format.c_str(), v), want) << format << " " << v;
            ++checked;
          }
        }
        for (char conv : std::string("eEfgG")) {
          std::string format = std::string("%") + f + w + p + conv;
          // The # form of g and G keeps trailing zeros in C. It is not compared here, so with #
          // only e, E and f are checked among the floating-point conversions.
          if (std::string(f).find('#') != std::string::npos && (conv == 'g' || conv == 'G')) continue;
          for (double v : reals) {
            std::snprintf(want, sizeof(want), format.c_str(), v);
            ASSERT_EQ(A(format.c_str(), v), want) << format << " " << v;
            ++checked;
          }
        }
      }
  // Guards against loops that quietly compare nothing. The present lists give 13300 comparisons:
  // 7560 for integers and 5740 for reals.
  EXPECT_GT(checked, 1000);
}

TEST(StrSafe, TruncatesTerminatesAndReports) {
  // Room for five characters and the terminator. When text does not fit, these functions keep the
  // longest prefix that does, still terminate it and return an error: "ab" plus "cdef" leaves
  // "abcde", and "1234-5678" leaves "1234-".
  WCHAR buf[6];
  EXPECT_EQ(StringCchCopyW(buf, 6, u"hello"), S_OK);
  EXPECT_EQ(std::u16string(buf), u"hello");
  EXPECT_EQ(StringCchCopyW(buf, 6, u"hello!"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"hello");
  EXPECT_EQ(StringCchCopyW(buf, 6, u"ab"), S_OK);
  EXPECT_EQ(StringCchCatW(buf, 6, u"cdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"abcde");
  EXPECT_EQ(StringCchPrintfW(buf, 6, u"%d-%d", 1234, 5678), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"1234-");
  EXPECT_EQ(StringCbPrintfW(buf, sizeof(buf), u"%s", u"xy"), S_OK);
  // A size of zero has no room even for a terminator, so it is reported as a bad parameter and not
  // as truncation.
  EXPECT_EQ(StringCchCopyW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(StringCchCopyNW(buf, 6, u"abcdef", 2), S_OK);
  EXPECT_EQ(std::u16string(buf), u"ab");

  // With no terminator inside the stated size, the end of the string cannot be found, so appending
  // and measuring both fail.
  WCHAR noTerminator[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(StringCchCatW(noTerminator, 3, u"d"), STRSAFE_E_INVALID_PARAMETER);
  // Starts at 99 so the check below proves that a failed call sets the length to zero.
  size_t length = 99;
  EXPECT_EQ(StringCchLengthW(noTerminator, 3, &length), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(StringCchLengthW(u"abc", 4, &length), S_OK);
  EXPECT_EQ(length, 3u);
  // The Cb functions count bytes: 8 bytes cover three units and the terminator, and the result of
  // 6 leaves the terminator out.
  EXPECT_EQ(StringCbLengthW(u"abc", 8, &length), S_OK);
  EXPECT_EQ(length, 6u);

  char a[4];
  EXPECT_EQ(StringCbCopyA(a, sizeof(a), "abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_STREQ(a, "abc");
  EXPECT_EQ(StringCchPrintfA(a, 4, "%s", "ab"), S_OK);
  EXPECT_EQ(StringCbCatA(a, sizeof(a), "cd"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_STREQ(a, "abc");
}

TEST(Wsprintf, CapsAt1024Units) {
  // 1999 characters and a terminator, well past the cap. The output is just as large, so the call
  // has room to write more than 1024 units and the return value shows whether it stopped at 1023.
  std::vector<WCHAR> big(2000, u'x');
  big.back() = 0;
  std::vector<WCHAR> out(2000);
  EXPECT_EQ(wsprintfW(out.data(), u"%s", big.data()), 1023);
  EXPECT_EQ(out[1023], 0);
  char small[16];
  EXPECT_EQ(wsprintfA(small, "%s=%d", "n", 5), 3);
  EXPECT_STREQ(small, "n=5");
}

TEST(CrtForms, SafeCopiesAndSnprintf) {
  WCHAR buf[4];
  EXPECT_EQ(wcscpy_s(buf, u"abc"), 0);
  // Unlike the StringCch functions, the _s forms leave an empty string when the text does not fit.
  // Passing _TRUNCATE asks for the prefix instead and reports STRUNCATE.
  EXPECT_EQ(wcscpy_s(buf, u"abcd"), ERANGE);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(wcsncpy_s(buf, u"abcdef", _TRUNCATE), STRUNCATE);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(wcsncpy_s(buf, u"abcdef", 2), 0);
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(wcscat_s(buf, u"c"), 0);
  EXPECT_EQ(wcscat_s(buf, u"d"), ERANGE);
  EXPECT_EQ(swprintf_s(buf, u"%d", 12), 2);
  // Five digits do not fit in four units, so the result is -1 and the buffer is emptied, not left
  // holding "123".
  EXPECT_EQ(swprintf_s(buf, u"%d", 12345), -1);
  EXPECT_EQ(buf[0], 0);

  char a[4];
  EXPECT_EQ(strcpy_s(a, "abc"), 0);
  EXPECT_EQ(strcat_s(a, "d"), ERANGE);
  EXPECT_EQ(sprintf_s(a, "%s", "ab"), 2);
  EXPECT_EQ(strncpy_s(a, "xyzw", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(a, "xyz");

  // Filled with a marker so that a unit the call did not write would still show as '#'.
  WCHAR w[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(_snwprintf(w, 4, u"%s", u"abcd"), 4);  // fits exactly: no terminator
  EXPECT_EQ(w[3], u'd');
  // One unit too many returns -1. The contents are not compared here, since this family does not
  // promise a terminator when the text fills the buffer.
  EXPECT_EQ(_snwprintf(w, 4, u"%s", u"abcde"), -1);
  EXPECT_EQ(_snwprintf(w, 4, u"%d", 7), 1);
  EXPECT_EQ(std::u16string(w), u"7");
  char n[3];
  EXPECT_EQ(_snprintf(n, 3, "%S", u"abcd"), -1);
  EXPECT_EQ(_snprintf(n, 3, "%S", u"a"), 1);
  EXPECT_STREQ(n, "a");
}

TEST(CrtForms, WideHelpers) {
  EXPECT_EQ(wcslen(u"abc"), 3u);
  // The sharp s is compared as a single character and is not expanded to "ss", so the two
  // spellings differ.
  EXPECT_EQ(_wcsicmp(u"Straße", u"STRASSE") != 0, true);
  EXPECT_EQ(_wcsicmp(u"\u00c9cole", u"\u00e9COLE"), 0);
  EXPECT_LT(_wcsicmp(u"apple", u"Banana"), 0);
  // Only the first 7 units are compared, which is exactly "printer", so the differing X and Y are
  // not reached.
  EXPECT_EQ(_wcsnicmp(u"PrinterX", u"printerY", 7), 0);
  EXPECT_EQ(_stricmp("ABC", "abc"), 0);
  EXPECT_GT(_strnicmp("abd", "ABC", 3), 0);
  EXPECT_EQ(_wtoi(u"  -123xyz"), -123);
  // Values out of range are clamped to the nearest limit and do not wrap. The _wcstoul and _wcstol
  // checks below show the same for a 32-bit long.
  EXPECT_EQ(_wtoi(u"99999999999"), 2147483647);
  EXPECT_EQ(_wtol(u"+77"), 77);
  EXPECT_EQ(_wtoi64(u"-9000000000"), -9000000000LL);
  WCHAR* end = nullptr;
  // Base 0 takes the base from the 0x prefix. Parsing stops at the first character that is not a
  // hex digit, and end is left pointing at it.
  EXPECT_EQ(_wcstoul(u"0x1fZ", &end, 0), 0x1Fu);
  EXPECT_EQ(*end, u'Z');
  EXPECT_EQ(_wcstoul(u"4294967296", nullptr, 10), 0xFFFFFFFFu);
  EXPECT_EQ(_wcstol(u"-2147483649", nullptr, 10), -2147483647 - 1);
  EXPECT_EQ(_wcstol(u"zz", &end, 10), 0);
  WCHAR num[40];
  EXPECT_EQ(std::u16string(_itow(-255, num, 10)), u"-255");
  // Only base 10 prints a minus sign; in other bases the 32-bit pattern is printed as unsigned.
  EXPECT_EQ(std::u16string(_itow(-1, num, 16)), u"ffffffff");
  EXPECT_EQ(std::u16string(_ultow(8, num, 2)), u"1000");
  const WCHAR* path = u"C:\\dir\\file.txt";
  EXPECT_EQ(wcsrchr(path, u'\\'), path + 6);
  EXPECT_EQ(wcschr(path, u'/'), nullptr);
  EXPECT_EQ(wcsstr(path, u"file"), path + 7);
  // A writable array, because _wcsupr changes the text in place.
  WCHAR up[] = u"mix\u00e9D";
  EXPECT_EQ(std::u16string(_wcsupr(up)), u"MIX\u00c9D");
  WCHAR* copy = _wcsdup(u"dup");
  EXPECT_EQ(std::u16string(copy), u"dup");
  // _wcsdup allocates its copy with malloc, so the caller must release it with free.
  free(copy);
  // The host's wide functions still resolve for wchar_t and the C++ library's numbers.
  EXPECT_EQ(std::stol(std::wstring(L"12")), 12);
}

TEST(Lstr, CopyCompareAndCase) {
  WCHAR buf[8];
  EXPECT_EQ(lstrlenW(nullptr), 0);
  // The count includes the terminator, so 4 copies three characters.
  EXPECT_EQ(lstrcpynW(buf, u"abcdefghij", 4), buf);
  EXPECT_EQ(std::u16string(buf), u"abc");
  lstrcatW(buf, u"XY");
  EXPECT_EQ(lstrlenW(buf), 5);
  EXPECT_EQ(lstrcpyW(nullptr, u"a"), nullptr);
  char a[8];
  lstrcpynA(a, "hello", 3);
  EXPECT_STREQ(a, "he");

  EXPECT_EQ(lstrcmpiW(u"Printer", u"PRINTER"), 0);
  EXPECT_EQ(lstrcmpiW(u"a", u"B"), -1);
  EXPECT_EQ(lstrcmpW(u"a", u"B"), -1);  // sorted by letter first, not by code point
  EXPECT_EQ(lstrcmpW(u"a", u"A"), -1);  // then lower case first
  EXPECT_EQ(lstrcmpW(u"abc", u"ab"), 1);
  EXPECT_EQ(lstrcmpA("same", "same"), 0);
  EXPECT_EQ(lstrcmpiA("ABC", "abd"), -1);

  // The sharp s has no single upper-case letter and stays as it is, since an in-place change
  // cannot lengthen the text.
  WCHAR text[] = u"stra\u00dfe \u00e0 \u0444";
  CharUpperW(text);
  EXPECT_EQ(std::u16string(text), u"STRA\u00dfE \u00c0 \u0424");
  // Only the first four units, "STRA", change. The E after the sharp s stays upper case.
  CharLowerBuffW(text, 4);
  EXPECT_EQ(std::u16string(text), u"stra\u00dfE \u00c0 \u0424");
  // When the pointer value is just a character code, CharUpperW converts that one character and
  // returns it in the same form instead of treating it as an address.
  auto single = reinterpret_cast<uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(u'q'))));
  EXPECT_EQ(single, static_cast<uintptr_t>(u'Q'));
  platform::SetAnsiCodePage(1252);
  char ansi[] = "caf\xe9";
  CharUpperA(ansi);
  EXPECT_STREQ(ansi, "CAF\xc9");
  EXPECT_TRUE(IsCharAlphaW(u'\u00e9'));
  EXPECT_TRUE(IsCharAlphaW(u'\u3042'));
  EXPECT_FALSE(IsCharAlphaW(u'7'));
}

// The same bytes are walked under two pages. In 932 the byte 0x82 leads a pair, so the step is two
// bytes; in 1252 it is a character of its own. At the terminator the pointer does not move, so a
// loop cannot run past the end.
TEST(Lstr, CharNextStepsOverDoubleByteCharacters) {
  platform::SetAnsiCodePage(932);
  const char text[] = "\x82\xa0x";  // HIRAGANA A, then 'x'
  EXPECT_EQ(CharNextA(text), text + 2);
  EXPECT_EQ(CharNextA(text + 2), text + 3);
  EXPECT_EQ(CharNextA(text + 3), text + 3);
  platform::SetAnsiCodePage(1252);
  EXPECT_EQ(CharNextA(text), text + 1);
  const WCHAR w[] = u"ab";
  EXPECT_EQ(CharNextW(w + 2), w + 2);
}

// Text and its exact encoding in one page, checked in both directions. The hex is lower case with
// two digits per byte, to match what Hex prints.
struct KnownBytes {
  UINT codePage;
  std::u16string text;
  const char* hex;
};

TEST(CodePages, KnownByteSequences) {
  const KnownBytes rows[] = {
      {1252, u"\u20ac", "80"},       {932, u"\u3042\uff71", "82a0b1"}, {936, u"\u4e2d", "d6d0"},
      {949, u"\ud55c", "c7d1"},      {950, u"\u4e2d", "a4a4"},         {1250, u"\u0105\u0142\u0141", "b9b3a3"},
      {874, u"\u0e01", "a1"},        {1251, u"\u0416", "c6"},          {437, u"\u00e9", "82"},
      {850, u"\u00f1", "a4"},        {852, u"\u0105", "a5"},           {1253, u"\u03a9", "d9"},
      {1255, u"\u05d0", "e0"},       {1256, u"\u0639", "da"},          {1254, u"\u011f", "f0"},
      {1257, u"\u0105", "e0"},       {1258, u"\u0111", "f0"},          {CP_UTF8, u"\u20ac\U0001F600", "e282acf09f9880"},
  };
  for (const auto& row : rows) {
    // Starts as TRUE so the check below proves that the conversion clears it when no default
    // character was needed.
    BOOL used = TRUE;
    // A UTF-8 conversion accepts no used-default pointer and would fail if given one.
    BOOL* usedArg = row.codePage == CP_UTF8 ? nullptr : &used;
    EXPECT_EQ(Hex(ToBytes(row.codePage, row.text, usedArg)), row.hex) << row.codePage;
    if (usedArg) {
      EXPECT_FALSE(used) << row.codePage;
    }
    std::string bytes;
    // Reads two digits at a time up to the terminator, so "82a0b1" becomes the three bytes 82, a0
    // and b1.
    for (size_t i = 0; row.hex[i]; i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(row.hex + i, 2), nullptr, 16)));
    EXPECT_EQ(ToText(row.codePage, bytes), row.text) << row.codePage;
  }
}

TEST(CodePages, SingleBytePagesRoundTripEveryByte) {
  for (UINT cp : {437u, 850u, 852u, 874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u}) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::u16string text = ToText(cp, all);
    // One unit per byte is required here, because the loop below relies on position i meaning the
    // same byte in both strings.
    ASSERT_EQ(text.size(), all.size()) << cp;
    std::string back = ToBytes(cp, text);
    // Bytes the page leaves unassigned come back as '?'; every other byte is unchanged.
    int differences = 0;
    for (size_t i = 0; i < all.size(); ++i)
      if (back[i] != all[i]) {
        // The string starts at byte 1, not 0, so position i holds the byte i + 1.
        EXPECT_EQ(back[i], '?') << cp << " byte " << i + 1;
        ++differences;
      }
    EXPECT_LE(differences, 16) << cp;
  }
  // Windows keeps 1252's unassigned 0x81 as U+0081 both ways.
  EXPECT_EQ(ToText(1252, "\x81"), u"\u0081");
  EXPECT_EQ(ToBytes(1252, u"\u0081"), "\x81");
}

// ASCII text converts without the page's table; with one character beyond ASCII it goes
// through the table, which must read the ASCII part the same way in every single-byte page.
TEST(CodePages, AsciiReadsTheSameWithAndWithoutThePagesTable) {
  // Includes the zero byte, which survives because the helpers pass explicit lengths and do not
  // stop at a terminator.
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  const std::u16string wide(ascii.begin(), ascii.end());
  for (UINT cp : {437u, 737u, 850u, 852u, 857u, 862u, 866u, 874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u,
                  1257u, 1258u, 20127u, 28591u, 28592u, 28593u, 28594u, 28595u, 28596u, 28597u, 28598u, 28599u,
                  28603u, 28605u}) {
    EXPECT_EQ(ToText(cp, ascii), wide) << cp;
    EXPECT_EQ(ToBytes(cp, wide), ascii) << cp;
    // The added 0xE9 forces the path through the table. Its own result differs between pages, so
    // substr keeps only the first 128 characters for the comparison.
    EXPECT_EQ(ToText(cp, ascii + "\xE9").substr(0, 0x80), wide) << cp;
    EXPECT_EQ(ToBytes(cp, wide + u"\u00E9").substr(0, 0x80), ascii) << cp;
  }
}

// Windows-1252's table is built in: it reads every byte as the system's iconv does, and the
// bytes iconv leaves unassigned (all in 0x80-0x9F) as the C1 control of the same value.
TEST(CodePages, BuiltInWindows1252AgreesWithIconv) {
  // Naming the byte order keeps iconv from writing a byte order mark, so the output is just the
  // character, ready to be read as a char16_t on a little-endian host.
  iconv_t cd = iconv_open("UTF-16LE", "CP1252");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 1; b < 256; ++b) {
    char in = static_cast<char>(b);
    char16_t out[2] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const bool assigned = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    // Returns the converter to its initial state, so a byte that was rejected cannot affect the
    // next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::string byte(1, in);
    if (!assigned) {
      EXPECT_TRUE(b >= 0x80 && b < 0xA0) << b;
      // For a byte that iconv rejects, the expected character is the one with the same number, so
      // the two checks below serve both cases.
      out[0] = static_cast<char16_t>(b);
    }
    EXPECT_EQ(ToText(1252, byte), std::u16string(1, out[0])) << b;
    EXPECT_EQ(ToBytes(1252, std::u16string(1, out[0])), byte) << b;
  }
  iconv_close(cd);
}

TEST(CodePages, SizeSemantics) {
  platform::SetAnsiCodePage(1252);
  // -1: terminated input, and the count includes the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  WCHAR w[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 4), 4);
  EXPECT_EQ(std::u16string(w), u"abc");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  // Clears the last error so that the code read after the failing call must come from that call.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Two bytes for the letter in UTF-8 and one for the terminator, which is why the two-byte buffer
  // below is too small.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);
  char b[2];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, b, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, w, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A length of zero is an error, not an empty conversion; only -1 means that the input is
  // terminated.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, w, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, b, 2, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // WC_ERR_INVALID_CHARS is refused for 1252 even though the text itself is valid, because the
  // flags are checked against the page.
  EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, b, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

// In the first input, c3 lacks its continuation byte and becomes one U+FFFD, while the "(" after
// it survives. The bytes ed a0 80 would encode a surrogate, which UTF-8 forbids, so each of the
// three gives its own U+FFFD.
TEST(CodePages, InvalidInputAndDefaultCharacters) {
  // Invalid UTF-8 becomes U+FFFD, or fails with MB_ERR_INVALID_CHARS.
  EXPECT_EQ(ToText(CP_UTF8, "a\xc3(b\xed\xa0\x80"), u"a\ufffd(b\ufffd\ufffd\ufffd");
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x82", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // Page 932 marks a lead byte without its partner with U+30FB, not with U+FFFD.
  EXPECT_EQ(ToText(932, "\x82"), u"\u30fb");
  // A lone surrogate: U+FFFD in UTF-8, or an error when asked.
  const WCHAR lone[] = {0xD800, u'a'};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 2, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Hex(ToBytes(CP_UTF8, std::u16string(lone, 2))), "efbfbd61");

  BOOL used = FALSE;
  EXPECT_EQ(ToBytes(1252, u"a\u0100b", &used), "a?b");
  EXPECT_TRUE(used);
  used = FALSE;
  // The character is a surrogate pair of two units, yet it gives a single '*': the default stands
  // for a character, not for a unit.
  EXPECT_EQ(ToBytes(1252, u"a\U0001F600", &used, WC_NO_BEST_FIT_CHARS, "*"), "a*");
  EXPECT_TRUE(used);
  used = FALSE;
  EXPECT_EQ(ToBytes(932, u"\u3042\u0e01", &used), "\x82\xa0?");
  EXPECT_TRUE(used);
}

TEST(CodePages, AnsiAndOemSettingsAndInfo) {
  platform::SetAnsiCodePage(1250);
  EXPECT_EQ(GetACP(), 1250u);
  EXPECT_EQ(ToBytes(CP_ACP, u"\u0142"), "\xb3");
  // CP_THREAD_ACP follows the same setting as CP_ACP.
  EXPECT_EQ(ToBytes(CP_THREAD_ACP, u"\u0142"), "\xb3");
  platform::SetOemCodePage(852);
  EXPECT_EQ(GetOEMCP(), 852u);
  EXPECT_EQ(ToBytes(CP_OEMCP, u"\u0105"), "\xa5");
  // Zero returns each setting to its default, 1252 and 437. This also keeps 1250 and 852 from
  // staying in force for whatever runs next.
  platform::SetOemCodePage(0);
  platform::SetAnsiCodePage(0);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);

  CPINFO info;
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  // Lead bytes are listed as pairs of first and last value, ended by two zeros: 81 to 9F and E0 to
  // FC. A single-byte page has an empty list, so its first entry is 0.
  const BYTE lead932[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
  EXPECT_EQ(0, std::memcmp(info.LeadByte, lead932, sizeof(lead932)));
  ASSERT_TRUE(GetCPInfo(1252, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  EXPECT_EQ(info.LeadByte[0], 0);
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  EXPECT_FALSE(GetCPInfo(4242, &info));

  EXPECT_TRUE(IsDBCSLeadByteEx(936, 0x81));
  EXPECT_FALSE(IsDBCSLeadByteEx(936, 0x80));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0xE0));
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA0));
  EXPECT_FALSE(IsDBCSLeadByte(0x81));  // ACP 1252
  for (UINT cp : {437u, 850u, 852u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u,
                  1257u, 1258u, 65001u})
    EXPECT_TRUE(IsValidCodePage(cp)) << cp;
  // CP_ACP stands for whichever page is current and is not itself the number of a page.
  EXPECT_FALSE(IsValidCodePage(CP_ACP));
  EXPECT_FALSE(IsValidCodePage(4242));
}

}  // namespace

namespace {

TEST(CodePages, ConcurrentDoubleByteConversionsStayCorrect) {
  const std::u16string text = u"\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8 abc";
  // Computed before the threads start and only read afterwards, so they can share it and the text
  // by reference without a lock. It holds 7 two-byte characters and 4 ASCII ones, 18 bytes in all,
  // so the 32-element buffers are large enough.
  const std::string bytes = ToBytes(932, text);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        WCHAR w[32];
        char b[32];
        int n = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), w, 32);
        int m = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), b, 32, nullptr, nullptr);
        // A failed call returns 0, which makes an empty string here and so counts as wrong.
        // Threads only count mismatches, and the single expectation runs on the main thread.
        if (std::u16string(w, static_cast<size_t>(n)) != text || std::string(b, static_cast<size_t>(m)) != bytes)
          ++wrong;
      }
    });
  // Every thread must finish before the count is read and before the locals they refer to are
  // destroyed.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
