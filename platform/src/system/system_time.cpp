/*
 * Provides the Win32 clock and the conversions between FILETIME and SYSTEMTIME. Times are handled
 * as one 64-bit count of 100 ns ticks since 1601, and calendar dates go through day numbers
 * relative to 1970. NowTicks is the one source of wall time, so a fixed time reaches the system
 * time, the local time and the offset alike. The tick count is separate: it comes from the test
 * clock or the monotonic clock, and a fixed wall time does not stop it.
 */
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/settings.h"
#include "win/system.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
constexpr int64_t kUnixEpochDays = 134774;
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

uint64_t Ticks(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME FromTicks(uint64_t t) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  return ft;
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
unsigned DaysInMonth(unsigned year, unsigned month);

// $ZO_FIXED_TIME as "YYYY-MM-DDTHH:MM:SSZ" (UTC), for whole jobs printed by separate
// processes that must come out byte for byte the same. Anything else is ignored with a debug
// line and the host's clock answers.
std::optional<uint64_t> EnvFixedTicks() {
  const char* env = std::getenv("ZO_FIXED_TIME");
  if (!env || !*env) return std::nullopt;
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int used = 0;
  // The month is checked before DaysInMonth, which uses it as an array index.
  bool ok = std::strlen(env) == 20 &&
            std::sscanf(env, "%4u-%2u-%2uT%2u:%2u:%2uZ%n", &y, &mo, &d, &h, &mi, &s, &used) == 6 && used == 20 &&
            y >= 1601 && y <= 30827 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h <= 23 &&
            mi <= 59 && s <= 59;
  // sscanf also accepts blanks and signs within a number, so each position other than a separator
  // must be a digit.
  for (int i = 0; ok && i < 20; ++i)
    if (i != 4 && i != 7 && i != 10 && i != 13 && i != 16 && i != 19) ok = env[i] >= '0' && env[i] <= '9';
  if (!ok) {
    OutputDebugStringA("GetSystemTime: ZO_FIXED_TIME is not YYYY-MM-DDTHH:MM:SSZ; the host's clock answers\n");
    return std::nullopt;
  }
  uint64_t days = static_cast<uint64_t>(DaysFromCivil(y, mo, d) + kUnixEpochDays);
  return (days * 86400 + h * 3600u + mi * 60u + s) * kTicksPerSecond;
}

// A time set by the program wins over the environment, and that over the host's clock.
uint64_t NowTicks() {
  if (auto fixed = platform::FixedTime()) return Ticks(*fixed);
  if (auto fixed = EnvFixedTicks()) return *fixed;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec + kUnixEpochSeconds) * kTicksPerSecond + static_cast<uint64_t>(ts.tv_nsec) / 100;
}

// The current offset of local time from UTC, in ticks (Windows applies today's bias to
// every time it converts).
int64_t LocalBiasTicks() {
  if (auto minutes = platform::LocalTimeOffset()) return static_cast<int64_t>(*minutes) * 60 * kTicksPerSecond;
  // Uses NowTicks rather than the host's clock, so a fixed date in summer gets the summer offset.
  time_t now = static_cast<time_t>(NowTicks() / kTicksPerSecond - kUnixEpochSeconds);
  tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(local.tm_gmtoff) * static_cast<int64_t>(kTicksPerSecond);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month lengths before it regular.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 31
  // for April, 61 for May.
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 the era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
  // spill into the next.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// The month must be 1 to 12, as it indexes the array unchecked.
unsigned DaysInMonth(unsigned year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ToSystemTime(uint64_t ticks, SYSTEMTIME& st) {
  if (ticks > kMaxFileTime) return false;
  uint64_t seconds = ticks / kTicksPerSecond;
  int64_t days = static_cast<int64_t>(seconds / 86400) - kUnixEpochDays;
  uint64_t rest = seconds % 86400;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days, year, month, day);
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  // Dates before 1970 have a negative remainder, down to -6; adding 11 (4 for Thursday plus 7)
  // keeps the sum positive. Day -1 gives 10 % 7 = 3, a Wednesday.
  st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(rest / 3600);
  st.wMinute = static_cast<WORD>(rest / 60 % 60);
  st.wSecond = static_cast<WORD>(rest % 60);
  st.wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
  return true;
}

// A result before 1601 is clamped to 0 instead of wrapping to a huge unsigned value.
uint64_t Shift(uint64_t ticks, int64_t bias) {
  int64_t t = static_cast<int64_t>(ticks) + bias;
  return t < 0 ? 0 : static_cast<uint64_t>(t);
}

BOOL Invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

extern "C" {

// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days.
DWORD WINAPI GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG WINAPI GetTickCount64() {
  if (auto ticks = platform::TestTicks()) return *ticks;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time) *time = FromTicks(NowTicks());
}

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  if (time) ToSystemTime(NowTicks(), *time);
}

void WINAPI GetLocalTime(LPSYSTEMTIME time) {
  if (time) ToSystemTime(Shift(NowTicks(), LocalBiasTicks()), *time);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (!fileTime || !systemTime) return Invalid();
  return ToSystemTime(Ticks(*fileTime), *systemTime) ? TRUE : Invalid();
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  if (!st || !fileTime) return Invalid();
  // Year and month are tested before DaysInMonth is called. wDayOfWeek is not looked at, so
  // callers may leave it unset.
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999)
    return Invalid();
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kUnixEpochDays;
  uint64_t seconds = static_cast<uint64_t>(days) * 86400 + st->wHour * 3600u + st->wMinute * 60u + st->wSecond;
  *fileTime = FromTicks(seconds * kTicksPerSecond + st->wMilliseconds * 10000ull);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  if (!utc || !local) return Invalid();
  *local = FromTicks(Shift(Ticks(*utc), LocalBiasTicks()));
  return TRUE;
}

// Subtracts the offset that FileTimeToLocalFileTime adds, so the two undo each other as long as
// the offset stays the same and neither result is clamped.
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
  if (!local || !utc) return Invalid();
  *utc = FromTicks(Shift(Ticks(*local), -LocalBiasTicks()));
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // The halves are joined first, so the high part outweighs the low one.
  uint64_t ta = Ticks(*a), tb = Ticks(*b);
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

}  // extern "C"
