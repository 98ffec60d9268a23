// GetDateFormat and GetTimeFormat: a picture (given, or the locale's own) filled in from a
// SYSTEMTIME.
#include <string>
#include <type_traits>
#include <vector>

#include "strings/codepage.h"
#include "strings/text.h"
#include "system/system_locale.h"
#include "win/system.h"

namespace {

constexpr const char16_t* kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr const char16_t* kDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};

// One element of a picture: a run of one picture letter, or literal text.
struct Element {
  char16_t letter = 0;  // 0 for literal text
  size_t count = 0;
  std::u16string text;
};

std::vector<Element> Split(std::u16string_view picture, std::u16string_view letters) {
  std::vector<Element> out;
  auto literal = [&]() -> std::u16string& {
    if (out.empty() || out.back().letter) out.push_back({});
    return out.back().text;
  };
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text; a doubled quote inside or outside is one quote.
      size_t j = i + 1;
      std::u16string& text = literal();
      if (j < picture.size() && picture[j] == u'\'') {
        text.push_back(u'\'');
        i = j + 1;
        continue;
      }
      for (; j < picture.size(); ++j) {
        if (picture[j] != u'\'') {
          text.push_back(picture[j]);
        } else if (j + 1 < picture.size() && picture[j + 1] == u'\'') {
          text.push_back(u'\'');
          ++j;
        } else {
          break;
        }
      }
      i = j + 1;
    } else if (letters.find(c) != std::u16string_view::npos) {
      size_t j = i;
      while (j < picture.size() && picture[j] == c) ++j;
      out.push_back({c, j - i, {}});
      i = j;
    } else {
      literal().push_back(c);
      ++i;
    }
  }
  return out;
}

std::u16string Digits(unsigned value, size_t width) {
  std::u16string s = plat::Widen(std::to_string(value));
  while (s.size() < width) s.insert(s.begin(), u'0');
  return s;
}

bool ValidDate(const SYSTEMTIME& t) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wYear < 1601 || t.wYear > 30827) return false;
  const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
  return t.wDay <= kDaysIn[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
}

// The weekday of a Gregorian date (0 Sunday), from the date itself: the SYSTEMTIME's own
// wDayOfWeek is not trusted, as Windows does not.
int Weekday(const SYSTEMTIME& t) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = t.wYear;
  if (t.wMonth < 3) --y;
  return (y + y / 4 - y / 100 + y / 400 + kOffsets[t.wMonth - 1] + t.wDay) % 7;
}

void SayNamesAreEnglish(const plat::LocaleRow& row) {
  if (PRIMARYLANGID(row.id) == LANG_ENGLISH) return;
  static bool said = false;
  if (said) return;
  said = true;
  OutputDebugStringA("GetDateFormat: month and day names are written in English in every locale");
}

std::u16string Date(const plat::LocaleRow& row, const SYSTEMTIME& t, std::u16string_view picture) {
  std::u16string out;
  for (const Element& e : Split(picture, u"dMyg")) {
    switch (e.letter) {
      case 0: out += e.text; break;
      case u'd':
        if (e.count <= 2) {
          out += Digits(t.wDay, e.count);
        } else {
          SayNamesAreEnglish(row);
          const std::u16string name = kDays[Weekday(t)];
          out += e.count == 3 ? name.substr(0, 3) : name;
        }
        break;
      case u'M':
        if (e.count <= 2) {
          out += Digits(t.wMonth, e.count);
        } else {
          SayNamesAreEnglish(row);
          const std::u16string name = kMonths[t.wMonth - 1];
          out += e.count == 3 ? name.substr(0, 3) : name;
        }
        break;
      case u'y':
        out += e.count <= 2 ? Digits(t.wYear % 100, e.count) : Digits(t.wYear, 4);
        break;
      default:  // g, gg: the era of the Gregorian calendar
        out += u"A.D.";
        break;
    }
  }
  return out;
}

std::u16string Time(const plat::LocaleRow& row, const SYSTEMTIME& t, std::u16string_view picture, DWORD flags) {
  std::vector<Element> elements = Split(picture, u"hHmst");
  auto dropped = [flags](char16_t letter) {
    if (letter == u't') return (flags & TIME_NOTIMEMARKER) != 0;
    if (letter == u's') return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
    if (letter == u'm') return (flags & TIME_NOMINUTESORSECONDS) != 0;
    return false;
  };
  // A left-out element takes the separator before it (after it, when it comes first).
  for (size_t i = 0; i < elements.size();) {
    if (!elements[i].letter || !dropped(elements[i].letter)) {
      ++i;
      continue;
    }
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    if (i > 0 && !elements[i - 1].letter) {
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i - 1));
      --i;
    } else if (i == 0 && !elements.empty() && !elements[0].letter) {
      elements.erase(elements.begin());
    }
  }
  std::u16string out;
  const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
  for (const Element& e : elements) {
    const size_t width = e.count >= 2 ? 2 : 1;
    switch (e.letter) {
      case 0: out += e.text; break;
      case u'h':
        out += Digits(force24 ? t.wHour : (t.wHour % 12 == 0 ? 12u : t.wHour % 12u), width);
        break;
      case u'H': out += Digits(t.wHour, width); break;
      case u'm': out += Digits(t.wMinute, width); break;
      case u's': out += Digits(t.wSecond, width); break;
      default: {
        const std::u16string marker = t.wHour < 12 ? row.am : row.pm;
        out += e.count == 1 ? marker.substr(0, 1) : marker;
        break;
      }
    }
  }
  return out;
}

template <class C>
int Answer(const std::u16string& text, UINT codePage, C* out, int size) {
  std::basic_string<C> written;
  if constexpr (std::is_same_v<C, char>) written = plat::FromWide(text, codePage);
  else written = text;
  const int needed = static_cast<int>(written.size() + 1);
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::char_traits<C>::copy(out, written.c_str(), written.size() + 1);
  return needed;
}

template <class C>
int Format(bool date, LCID locale, DWORD flags, const SYSTEMTIME* when, const C* picture, C* out, int size) {
  if (size < 0 || (size > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const plat::LocaleRow* row = plat::FindLocale(static_cast<LANGID>(plat::ResolveLocale(locale)));
  if (!row) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD common = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;
  const DWORD own = date ? DATE_SHORTDATE | DATE_LTRREADING | DATE_RTLREADING
                         : TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
  const DWORD pictureFlags = date ? DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE : LOCALE_NOUSEROVERRIDE;
  if ((flags & ~(common | own)) || (picture && (flags & pictureFlags))) {
    if (flags & (DATE_LONGDATE | DATE_YEARMONTH) & ~own)
      OutputDebugStringA("GetDateFormat: DATE_LONGDATE and DATE_YEARMONTH are not built (no long pictures are kept)");
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  SYSTEMTIME t{};
  if (when) t = *when;
  else GetLocalTime(&t);
  if ((date && !ValidDate(t)) || (!date && (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const UINT codePage = (flags & LOCALE_USE_CP_ACP) ? 0 : row->ansiCodePage;
  std::u16string given;
  if (picture) {
    if constexpr (std::is_same_v<C, char>) given = plat::ToWide(picture, codePage);
    else given = picture;
  }
  const std::u16string_view chosen = picture ? std::u16string_view(given) : date ? row->shortDate : row->time;
  return Answer(date ? Date(*row, t, chosen) : Time(*row, t, chosen, flags), codePage, out, size);
}

}  // namespace

extern "C" {

int WINAPI GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int size) {
  return Format(true, locale, flags, date, format, out, size);
}

int WINAPI GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out, int size) {
  return Format(true, locale, flags, date, format, out, size);
}

int WINAPI GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size) {
  return Format(false, locale, flags, time, format, out, size);
}

int WINAPI GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out, int size) {
  return Format(false, locale, flags, time, format, out, size);
}

}  // extern "C"
