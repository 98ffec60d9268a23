/*
 * Answers Win32 locale queries from the row that plat::FindLocale returns. A query first passes
 * through ResolveLocale, which turns the pseudo-locales into a real language id; LocaleValue then
 * picks one field of the row, and the LocaleInfo template checks the buffer and copies the value
 * out as WCHAR or char. The thread locale is the only state held here; user, system and UI
 * languages are read from the platform settings on each call, so a changed setting shows at once.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/settings.h"
#include "strings/codepage.h"
#include "strings/text.h"
#include "system/system_locale.h"
#include "win/system.h"

namespace plat {

// The result is a bare language id: the sort bits are dropped, so 0x00010407 gives 0x0407. It may
// still be an id that the table lacks, so callers look it up and check for null.
LCID ResolveLocale(LCID locale) {
  LANGID lang = LANGIDFROMLCID(locale);
  if (locale == LOCALE_USER_DEFAULT || lang == LOCALE_USER_DEFAULT || lang == LOCALE_NEUTRAL)
    return platform::UserLangId();
  if (locale == LOCALE_SYSTEM_DEFAULT || lang == LOCALE_SYSTEM_DEFAULT) return platform::SystemLangId();
  if (lang == LOCALE_INVARIANT) return 0x0409;
  return lang;
}

}  // namespace plat

namespace {

using plat::ResolveLocale;

// Zero means that this thread has chosen no locale, and GetThreadLocale then follows the user
// default as it stands at the time of the call.
thread_local LCID t_threadLocale = 0;

std::u16string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof(buf), "%04x", v & 0xFFFF);
  return plat::Widen(buf);
}

std::u16string Number(int v) { return plat::Widen(std::to_string(v)); }

// The value of a type, as text and (for numeric types) as a number.
bool LocaleValue(const plat::LocaleRow& row, LCTYPE type, std::u16string& text, DWORD& number, bool& numeric) {
  numeric = false;
  // For types whose text is the decimal form of their number; setting numeric is what lets
  // LOCALE_RETURN_NUMBER succeed.
  auto numberValue = [&](DWORD v) {
    numeric = true;
    number = v;
    text = Number(static_cast<int>(v));
  };
  // The cases match whole values, so the caller must have stripped the option bits from type.
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
      // The text here is hexadecimal, so numberValue does not fit: en-US gives the number 1033 but
      // the text "0409".
      numeric = true;
      number = row.id;
      text = Hex4(row.id);
      return true;
    case LOCALE_SLANGUAGE:
      // Gives "German (Germany)" for 0x0407. The names are decoded as UTF-8 because one can hold a
      // non-ASCII letter, as the Norwegian row does.
      text = plat::Utf8ToUtf16(std::string(row.language) + " (" + row.country + ")");
      return true;
    case LOCALE_SENGLISHLANGUAGENAME: text = plat::Utf8ToUtf16(row.language); return true;
    case LOCALE_SABBREVLANGNAME: text = plat::Widen(row.abbrevLang); return true;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGLISHCOUNTRYNAME: text = plat::Utf8ToUtf16(row.country); return true;
    case LOCALE_SABBREVCTRYNAME: text = plat::Widen(row.abbrevCountry); return true;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: numberValue(static_cast<DWORD>(row.countryCode)); return true;
    case LOCALE_IDEFAULTCODEPAGE: numberValue(row.oemCodePage); return true;
    case LOCALE_IDEFAULTANSICODEPAGE: numberValue(row.ansiCodePage); return true;
    case LOCALE_IMEASURE: numberValue(static_cast<DWORD>(row.measure)); return true;
    case LOCALE_IPAPERSIZE: numberValue(static_cast<DWORD>(row.paperSize)); return true;
    case LOCALE_SDECIMAL: text = row.decimal; return true;
    case LOCALE_STHOUSAND: text = row.thousand; return true;
    case LOCALE_SLIST: text = row.list; return true;
    case LOCALE_SISO639LANGNAME: text = plat::Widen(row.iso639); return true;
    case LOCALE_SISO3166CTRYNAME: text = plat::Widen(row.iso3166); return true;
    case LOCALE_SNAME: text = plat::Widen(row.name); return true;
    case LOCALE_SSHORTDATE: text = row.shortDate; return true;
    case LOCALE_STIMEFORMAT: text = row.time; return true;
    case LOCALE_S1159: text = row.am; return true;
    case LOCALE_S2359: text = row.pm; return true;
    default: return false;
  }
}

// Shared by both forms: unit is the output unit (WCHAR or char), text already converted.
template <class C>
int LocaleInfo(LCID locale, LCTYPE type, C* data, int size) {
  // A null buffer is accepted only with size 0, which asks for the needed length.
  if (size < 0 || (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const plat::LocaleRow* row = plat::FindLocale(static_cast<LANGID>(ResolveLocale(locale)));
  if (!row) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool wantNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  LCTYPE base = type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  std::u16string text;
  DWORD number = 0;
  bool numeric = false;
  if (!LocaleValue(*row, base, text, number, numeric) || (wantNumber && !numeric)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (wantNumber) {
    // The count is in output units, so a DWORD takes 2 WCHARs or 4 chars.
    int needed = static_cast<int>(sizeof(DWORD) / sizeof(C));
    if (size == 0) return needed;
    if (size < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(data, &number, sizeof(number));
    return needed;
  }
  std::basic_string<C> out;
  // The conversion comes before the length is taken, since the char form may need a different
  // number of units than the UTF-16 text.
  if constexpr (std::is_same_v<C, char>) out = plat::FromWide(text);
  else out = text;
  // The terminator is counted, so "en-US" needs 6. A buffer that is too small is left untouched.
  int needed = static_cast<int>(out.size() + 1);
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, out.c_str(), static_cast<size_t>(needed) * sizeof(C));
  return needed;
}

}  // namespace

extern "C" {

LANGID WINAPI GetUserDefaultLangID() { return platform::UserLangId(); }
LANGID WINAPI GetSystemDefaultLangID() { return platform::SystemLangId(); }
LANGID WINAPI GetUserDefaultUILanguage() { return platform::UILangId(); }
LANGID WINAPI GetSystemDefaultUILanguage() { return platform::SystemLangId(); }
LCID WINAPI GetUserDefaultLCID() { return MAKELCID(platform::UserLangId(), SORT_DEFAULT); }
LCID WINAPI GetSystemDefaultLCID() { return MAKELCID(platform::SystemLangId(), SORT_DEFAULT); }

LCID WINAPI GetThreadLocale() { return t_threadLocale ? t_threadLocale : GetUserDefaultLCID(); }

BOOL WINAPI SetThreadLocale(LCID locale) {
  LCID resolved = ResolveLocale(locale);
  if (!plat::FindLocale(static_cast<LANGID>(resolved))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The resolved id is stored, so passing LOCALE_USER_DEFAULT pins the thread to today's user
  // language rather than following later changes.
  t_threadLocale = resolved;
  return TRUE;
}

int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  return LocaleInfo(locale, type, data, size);
}

int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  return LocaleInfo(locale, type, data, size);
}

BOOL WINAPI IsValidLocale(LCID locale, DWORD flags) {
  if (flags != LCID_INSTALLED && flags != LCID_SUPPORTED) return FALSE;
  if (locale >> 16 != SORT_DEFAULT) return FALSE;
  const plat::LocaleRow* row = plat::FindLocale(LANGIDFROMLCID(locale));
  // FindLocale may answer a neutral id with a related row, so the id is compared again: 0x0007
  // finds the 0x0407 row but is not a valid locale.
  return row && row->id == LANGIDFROMLCID(locale) ? TRUE : FALSE;
}

}  // extern "C"
