/*
 * Holds the fixed table of locales and the lookup that the locale queries and the code page
 * defaults rest on. FindLocale scans the rows from the top, first for the exact id and then, for
 * neutral or default sub-languages, for the primary language alone. The order of rows therefore
 * decides what a neutral id means, and a new row belongs after the one that should stand for its
 * language. The 0x0409 row must stay: ResolveLocale maps the invariant locale to it, and the
 * settings code falls back to it without a null check.
 */
#include "system/system_locale.h"

namespace plat {
namespace {

// The no-break space that several rows, such as French and Russian, use as thousands separator.
// Written as an escape because it looks just like a plain space in an editor, and swapping one for
// the other would let a number break across lines.
constexpr char16_t kNbsp[] = u"\u00A0";

// The short date and time pictures and time markers are each locale's defaults; the names
// of months and days are not kept (GetDateFormat writes English ones and says so).
const LocaleRow kLocales[] = {
    {0x0409, "en-US", "ENU", "en", "US", "USA", "English", "United States", 1252, 437, 1, 1, 1, u".", u",", u",", u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {0x0809, "en-GB", "ENG", "en", "GB", "GBR", "English", "United Kingdom", 1252, 850, 44, 0, 9, u".", u",", u",", u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM"},
    {0x1009, "en-CA", "ENC", "en", "CA", "CAN", "English", "Canada", 1252, 850, 2, 0, 1, u".", u",", u",", u"yyyy-MM-dd", u"h:mm:ss tt", u"AM", u"PM"},
    {0x0407, "de-DE", "DEU", "de", "DE", "DEU", "German", "Germany", 1252, 850, 49, 0, 9, u",", u".", u";", u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x040C, "fr-FR", "FRA", "fr", "FR", "FRA", "French", "France", 1252, 850, 33, 0, 9, u",", kNbsp, u";", u"dd/MM/yyyy", u"HH:mm:ss", u"", u""},
    {0x0C0C, "fr-CA", "FRC", "fr", "CA", "CAN", "French", "Canada", 1252, 850, 2, 0, 1, u",", kNbsp, u";", u"yyyy-MM-dd", u"HH:mm:ss", u"", u""},
    {0x0410, "it-IT", "ITA", "it", "IT", "ITA", "Italian", "Italy", 1252, 850, 39, 0, 9, u",", u".", u";", u"dd/MM/yyyy", u"HH:mm:ss", u"", u""},
    {0x0C0A, "es-ES", "ESN", "es", "ES", "ESP", "Spanish", "Spain", 1252, 850, 34, 0, 9, u",", u".", u";", u"dd/MM/yyyy", u"H:mm:ss", u"", u""},
    {0x040A, "es-ES_tradnl", "ESP", "es", "ES", "ESP", "Spanish", "Spain", 1252, 850, 34, 0, 9, u",", u".", u";", u"dd/MM/yyyy", u"H:mm:ss", u"", u""},
    {0x0413, "nl-NL", "NLD", "nl", "NL", "NLD", "Dutch", "Netherlands", 1252, 850, 31, 0, 9, u",", u".", u";", u"d-M-yyyy", u"HH:mm:ss", u"", u""},
    {0x0816, "pt-PT", "PTG", "pt", "PT", "PRT", "Portuguese", "Portugal", 1252, 850, 351, 0, 9, u",", kNbsp, u";", u"dd/MM/yyyy", u"HH:mm:ss", u"", u""},
    {0x0416, "pt-BR", "PTB", "pt", "BR", "BRA", "Portuguese", "Brazil", 1252, 850, 55, 0, 9, u",", u".", u";", u"dd/MM/yyyy", u"HH:mm:ss", u"", u""},
    {0x0419, "ru-RU", "RUS", "ru", "RU", "RUS", "Russian", "Russia", 1251, 866, 7, 0, 9, u",", kNbsp, u";", u"dd.MM.yyyy", u"H:mm:ss", u"", u""},
    {0x0415, "pl-PL", "PLK", "pl", "PL", "POL", "Polish", "Poland", 1250, 852, 48, 0, 9, u",", kNbsp, u";", u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0405, "cs-CZ", "CSY", "cs", "CZ", "CZE", "Czech", "Czechia", 1250, 852, 420, 0, 9, u",", kNbsp, u";", u"dd.MM.yyyy", u"H:mm:ss", u"", u""},
    {0x040E, "hu-HU", "HUN", "hu", "HU", "HUN", "Hungarian", "Hungary", 1250, 852, 36, 0, 9, u",", kNbsp, u";", u"yyyy. MM. dd.", u"H:mm:ss", u"de.", u"du."},
    {0x0408, "el-GR", "ELL", "el", "GR", "GRC", "Greek", "Greece", 1253, 737, 30, 0, 9, u",", u".", u";", u"d/M/yyyy", u"h:mm:ss tt", u"\u03C0\u03BC", u"\u03BC\u03BC"},
    {0x041F, "tr-TR", "TRK", "tr", "TR", "TUR", "Turkish", "Turkey", 1254, 857, 90, 0, 9, u",", u".", u";", u"dd.MM.yyyy", u"HH:mm:ss", u"\u00D6\u00D6", u"\u00D6S"},
    {0x040D, "he-IL", "HEB", "he", "IL", "ISR", "Hebrew", "Israel", 1255, 862, 972, 0, 9, u".", u",", u",", u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM"},
    {0x0401, "ar-SA", "ARA", "ar", "SA", "SAU", "Arabic", "Saudi Arabia", 1256, 720, 966, 0, 9, u".", u",", u";", u"dd/MM/yy", u"hh:mm:ss tt", u"\u0635", u"\u0645"},
    {0x0429, "fa-IR", "FAR", "fa", "IR", "IRN", "Persian", "Iran", 1256, 720, 98, 0, 9, u".", u",", u";", u"dd/MM/yyyy", u"hh:mm:ss tt", u"\u0642.\u0638", u"\u0628.\u0638"},
    {0x041E, "th-TH", "THA", "th", "TH", "THA", "Thai", "Thailand", 874, 874, 66, 0, 9, u".", u",", u",", u"d/M/yyyy", u"H:mm:ss", u"AM", u"PM"},
    {0x0411, "ja-JP", "JPN", "ja", "JP", "JPN", "Japanese", "Japan", 932, 932, 81, 0, 9, u".", u",", u",", u"yyyy/MM/dd", u"H:mm:ss", u"\u5348\u524D", u"\u5348\u5F8C"},
    {0x0412, "ko-KR", "KOR", "ko", "KR", "KOR", "Korean", "Korea", 949, 949, 82, 0, 9, u".", u",", u",", u"yyyy-MM-dd", u"tt h:mm:ss", u"\uC624\uC804", u"\uC624\uD6C4"},
    {0x0804, "zh-CN", "CHS", "zh", "CN", "CHN", "Chinese (Simplified)", "China", 936, 936, 86, 0, 9, u".", u",", u",", u"yyyy/M/d", u"H:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x0404, "zh-TW", "CHT", "zh", "TW", "TWN", "Chinese (Traditional)", "Taiwan", 950, 950, 886, 0, 9, u".", u",", u",", u"yyyy/M/d", u"tt hh:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x0C04, "zh-HK", "ZHH", "zh", "HK", "HKG", "Chinese (Traditional)", "Hong Kong SAR", 950, 950, 852, 0, 9, u".", u",", u",", u"d/M/yyyy", u"H:mm:ss", u"AM", u"PM"},
    {0x1004, "zh-SG", "ZHI", "zh", "SG", "SGP", "Chinese (Simplified)", "Singapore", 936, 936, 65, 0, 9, u".", u",", u",", u"d/M/yyyy", u"tt h:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x1404, "zh-MO", "ZHM", "zh", "MO", "MAC", "Chinese (Traditional)", "Macao SAR", 950, 950, 853, 0, 9, u".", u",", u",", u"d/M/yyyy", u"H:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x0403, "ca-ES", "CAT", "ca", "ES", "ESP", "Catalan", "Spain", 1252, 850, 34, 0, 9, u",", u".", u";", u"dd/MM/yyyy", u"H:mm:ss", u"a. m.", u"p. m."},
    {0x041D, "sv-SE", "SVE", "sv", "SE", "SWE", "Swedish", "Sweden", 1252, 850, 46, 0, 9, u",", kNbsp, u";", u"yyyy-MM-dd", u"HH:mm:ss", u"", u""},
    {0x0406, "da-DK", "DAN", "da", "DK", "DNK", "Danish", "Denmark", 1252, 850, 45, 0, 9, u",", u".", u";", u"dd-MM-yyyy", u"HH:mm:ss", u"", u""},
    {0x040B, "fi-FI", "FIN", "fi", "FI", "FIN", "Finnish", "Finland", 1252, 850, 358, 0, 9, u",", kNbsp, u";", u"d.M.yyyy", u"H:mm:ss", u"", u""},
    {0x0414, "nb-NO", "NOR", "nb", "NO", "NOR", "Norwegian Bokm\u00E5l", "Norway", 1252, 850, 47, 0, 9, u",", kNbsp, u";", u"dd.MM.yyyy", u"HH:mm:ss", u"a.m.", u"p.m."},
};

}  // namespace

// The returned pointer refers to a row in static storage, so it stays valid for the whole run and
// the caller must not free it. The rows are constant and the search keeps no state, so threads can
// call this at the same time without a lock. The id must already be resolved: a pseudo-locale such
// as 0x0400 has primary language 0, which no row has, and gives null.
const LocaleRow* FindLocale(LANGID id) {
  // The exact pass runs over the whole table before any fallback. Otherwise 0x0416 (pt-BR) would
  // stop at the pt-PT row, which comes earlier and has the same primary language.
  for (const auto& row : kLocales)
    if (row.id == id) return &row;
  // The sub-language is the part of the id above its low 10 bits, 0 for neutral and 1 for default.
  // So 0x0016 gives the pt-PT row and 0x0004 the zh-CN row, each being the first of its language.
  // A specific region is not replaced by another: 0x0C07 has sub-language 3 and skips this pass,
  // although a German row exists.
  if (SUBLANGID(id) <= 1) {
    for (const auto& row : kLocales)
      if (PRIMARYLANGID(row.id) == PRIMARYLANGID(id)) return &row;
  }
  // Reached for an unknown primary language, and for a known language with a region that has no
  // row. LocaleInfo and SetThreadLocale turn this null into ERROR_INVALID_PARAMETER.
  return nullptr;
}

}  // namespace plat
