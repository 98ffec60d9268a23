#include "strings/strings_case.h"

#include <locale.h>
#include <wctype.h>

namespace plat {
namespace {

locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c < 0xE000; }

}  // namespace

char16_t UpperChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (IsSurrogate(c)) return c;
  wint_t u = towupper_l(c, Utf8Locale());
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t LowerChar(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (IsSurrogate(c)) return c;
  wint_t l = towlower_l(c, Utf8Locale());
  return l <= 0xFFFF ? static_cast<char16_t>(l) : c;
}

bool IsAlphaChar(char16_t c) { return !IsSurrogate(c) && iswalpha_l(c, Utf8Locale()); }

bool IsAlnumChar(char16_t c) { return !IsSurrogate(c) && iswalnum_l(c, Utf8Locale()); }

bool IsLowerChar(char16_t c) { return !IsSurrogate(c) && iswlower_l(c, Utf8Locale()); }

}  // namespace plat
