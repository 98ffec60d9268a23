// The table of locales the platform knows: names, code pages and number conventions.
#pragma once

#include "win/types.h"

namespace plat {

struct LocaleRow {
  LANGID id;
  const char* name;          // "en-US"
  const char* abbrevLang;    // LOCALE_SABBREVLANGNAME, "ENU"
  const char* iso639;        // "en"
  const char* iso3166;       // "US"
  const char* abbrevCountry; // LOCALE_SABBREVCTRYNAME, ISO 3166 alpha-3
  const char* language;      // English language name
  const char* country;       // English country name
  UINT ansiCodePage;
  UINT oemCodePage;
  int countryCode;           // LOCALE_ICOUNTRY
  int measure;               // 0 metric, 1 U.S.
  int paperSize;             // 1 Letter, 9 A4
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* list;
  const char16_t* shortDate;  // LOCALE_SSHORTDATE, a GetDateFormat picture
  const char16_t* time;       // LOCALE_STIMEFORMAT, a GetTimeFormat picture
  const char16_t* am;         // LOCALE_S1159, the morning time marker
  const char16_t* pm;         // LOCALE_S2359
};

// The row of a language: the exact id, else (for a neutral or default sub-language) the
// first row of its primary language; null when the language is unknown.
const LocaleRow* FindLocale(LANGID id);

// The language a locale argument names: LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and the
// neutral locale resolved to the machine's, the invariant one to en-US.
LCID ResolveLocale(LCID locale);

}  // namespace plat
