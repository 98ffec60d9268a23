#include "win/strings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "strings/codepage.h"
#include "strings/strings_case.h"
#include "strings/text.h"

namespace {

// Sorts without case first; equal texts that differ only in case put lower case first.
int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t fa = plat::LowerChar(a[i]), fb = plat::LowerChar(b[i]);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (ignoreCase) return 0;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return plat::IsLowerChar(a[i]) ? -1 : 1;
  return 0;
}

std::u16string_view View(LPCWSTR s) { return plat::WView(s); }

std::u16string AnsiView(LPCSTR s) { return s ? plat::ToWide(s) : std::u16string(); }

bool IsSingleChar(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

template <class Map>
LPWSTR MapW(LPWSTR s, Map map) {
  if (!s) return s;
  if (IsSingleChar(s)) {
    return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(map(static_cast<char16_t>(reinterpret_cast<uintptr_t>(s)))));
  }
  for (WCHAR* p = s; *p; ++p) *p = map(*p);
  return s;
}

// Maps ANSI text through UTF-16; when a character's length changes in the code page,
// only ASCII letters are mapped, so the text never grows.
template <class Map>
LPSTR MapA(LPSTR s, Map map) {
  if (!s) return s;
  if (IsSingleChar(s)) {
    std::string c(1, static_cast<char>(reinterpret_cast<uintptr_t>(s)));
    std::u16string wide = plat::ToWide(c);
    std::string mapped = plat::FromWide(std::u16string(1, map(wide[0])));
    bool ok = wide.size() == 1 && plat::FromWide(wide) == c && mapped.size() == 1;
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(ok ? mapped[0] : c[0])));
  }
  std::u16string wide = plat::ToWide(s);
  // Bytes the code page cannot read must stay as they are.
  bool readable = plat::FromWide(wide) == s;
  for (auto& c : wide) c = map(c);
  std::string mapped = plat::FromWide(wide);
  size_t len = std::strlen(s);
  if (readable && mapped.size() == len) {
    std::memcpy(s, mapped.data(), len);
  } else {
    for (char* p = s; *p; ++p)
      if (static_cast<unsigned char>(*p) < 0x80) *p = static_cast<char>(map(static_cast<char16_t>(*p)));
  }
  return s;
}

template <class C>
size_t Len(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

// strtoul-style parse into 64 bits; overflow saturates.
struct Parsed {
  bool negative = false;
  bool overflow = false;
  uint64_t value = 0;
};

Parsed ParseNumber(const WCHAR* s, WCHAR** end, int base) {
  Parsed r;
  const WCHAR* p = s;
  if (end) *end = const_cast<WCHAR*>(s);
  if (!s || base < 0 || base == 1 || base > 36) return r;
  while (IsSpace(*p)) ++p;
  if (*p == u'-' || *p == u'+') r.negative = *p++ == u'-';
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == u'0' ? 8 : 10;
  }
  const WCHAR* digits = p;
  for (; DigitValue(*p) < base; ++p) {
    uint64_t d = static_cast<uint64_t>(DigitValue(*p));
    if (r.value > (UINT64_MAX - d) / static_cast<uint64_t>(base)) r.overflow = true;
    else r.value = r.value * static_cast<uint64_t>(base) + d;
  }
  if (p != digits && end) *end = const_cast<WCHAR*>(p);
  if (p == digits) r = Parsed{};
  return r;
}

int64_t ToSigned(const Parsed& r, int64_t min, int64_t max) {
  uint64_t limit = r.negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
  if (r.overflow || r.value > limit) {
    errno = ERANGE;
    return r.negative ? min : max;
  }
  return r.negative ? -static_cast<int64_t>(r.value - 1) - 1 : static_cast<int64_t>(r.value);
}

uint64_t ToUnsigned(const Parsed& r, uint64_t max) {
  if (r.overflow || r.value > max) {
    errno = ERANGE;
    return max;
  }
  return r.negative ? (0 - r.value) & max : r.value;
}

template <class C>
C* UnsignedToText(uint64_t value, C* dst, int radix, bool negative) {
  if (!dst) return dst;
  if (radix < 2 || radix > 36) {
    dst[0] = 0;
    return dst;
  }
  char buf[72];
  int n = 0;
  do {
    int d = static_cast<int>(value % static_cast<uint64_t>(radix));
    buf[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    value /= static_cast<uint64_t>(radix);
  } while (value);
  C* p = dst;
  if (negative) *p++ = C('-');
  while (n) *p++ = static_cast<C>(buf[--n]);
  *p = 0;
  return dst;
}

template <class C>
C* IntToText(int value, C* dst, int radix) {
  if (radix == 10 && value < 0)
    return UnsignedToText<C>(0 - static_cast<uint64_t>(static_cast<int64_t>(value)), dst, radix, true);
  return UnsignedToText<C>(static_cast<uint32_t>(value), dst, radix, false);
}

}  // namespace

extern "C" {

int WINAPI lstrlenW(LPCWSTR s) { return s ? static_cast<int>(Len(s)) : 0; }
int WINAPI lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  std::memmove(dst, src, (Len(src) + 1) * sizeof(WCHAR));
  return dst;
}

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  if (!dst || !src) return nullptr;
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max) {
  if (!dst || !src) return nullptr;
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  lstrcpyW(dst + Len(dst), src);
  return dst;
}

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  lstrcpyA(dst + std::strlen(dst), src);
  return dst;
}

int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) { return CompareText(View(a), View(b), false); }
int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) { return CompareText(View(a), View(b), true); }
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return CompareText(AnsiView(a), AnsiView(b), false); }
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) { return CompareText(AnsiView(a), AnsiView(b), true); }

LPWSTR WINAPI CharUpperW(LPWSTR s) { return MapW(s, plat::UpperChar); }
LPWSTR WINAPI CharLowerW(LPWSTR s) { return MapW(s, plat::LowerChar); }
LPSTR WINAPI CharUpperA(LPSTR s) { return MapA(s, plat::UpperChar); }
LPSTR WINAPI CharLowerA(LPSTR s) { return MapA(s, plat::LowerChar); }

DWORD WINAPI CharUpperBuffW(LPWSTR s, DWORD count) {
  if (!s) return 0;
  for (DWORD i = 0; i < count; ++i) s[i] = plat::UpperChar(s[i]);
  return count;
}

DWORD WINAPI CharLowerBuffW(LPWSTR s, DWORD count) {
  if (!s) return 0;
  for (DWORD i = 0; i < count; ++i) s[i] = plat::LowerChar(s[i]);
  return count;
}

LPWSTR WINAPI CharNextW(LPCWSTR s) {
  if (!s) return nullptr;
  return const_cast<LPWSTR>(*s ? s + 1 : s);
}

LPSTR WINAPI CharNextA(LPCSTR s) {
  if (!s) return nullptr;
  if (!*s) return const_cast<LPSTR>(s);
  if (IsDBCSLeadByte(static_cast<BYTE>(*s)) && s[1]) return const_cast<LPSTR>(s + 2);
  return const_cast<LPSTR>(s + 1);
}

BOOL WINAPI IsCharAlphaW(WCHAR c) { return plat::IsAlphaChar(c) ? TRUE : FALSE; }
BOOL WINAPI IsCharAlphaNumericW(WCHAR c) { return plat::IsAlnumChar(c) ? TRUE : FALSE; }

int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, SIZE_MAX); }

int _strnicmp(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb || !ca) return ca - cb;
  }
  return 0;
}

char* _strlwr(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  return s;
}

char* _strupr(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  return s;
}

char* _itoa(int value, char* dst, int radix) { return IntToText<char>(value, dst, radix); }
char* _ultoa(ULONG value, char* dst, int radix) { return UnsignedToText<char>(value, dst, radix, false); }

}  // extern "C"

size_t wcslen(const WCHAR* s) { return Len(s); }

size_t wcsnlen(const WCHAR* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  std::memmove(dst, src, (Len(src) + 1) * sizeof(WCHAR));
  return dst;
}

WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) {
  size_t i = 0;
  for (; i < count && src[i]; ++i) dst[i] = src[i];
  for (; i < count; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + Len(dst), src);
  return dst;
}

WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count) {
  WCHAR* p = dst + Len(dst);
  size_t i = 0;
  for (; i < count && src[i]; ++i) p[i] = src[i];
  p[i] = 0;
  return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) { return wcsncmp(a, b, SIZE_MAX); }

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) return 0;
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
  std::u16string_view hay(s), needle(find);
  size_t at = hay.find(needle);
  return at == std::u16string_view::npos ? nullptr : s + at;
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* find) { return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), find)); }

LONG _wcstol(const WCHAR* s, WCHAR** end, int base) {
  return static_cast<LONG>(ToSigned(ParseNumber(s, end, base), INT32_MIN, INT32_MAX));
}

ULONG _wcstoul(const WCHAR* s, WCHAR** end, int base) {
  return static_cast<ULONG>(ToUnsigned(ParseNumber(s, end, base), UINT32_MAX));
}


INT64 _wcstoi64(const WCHAR* s, WCHAR** end, int base) {
  return ToSigned(ParseNumber(s, end, base), INT64_MIN, INT64_MAX);
}

UINT64 _wcstoui64(const WCHAR* s, WCHAR** end, int base) { return ToUnsigned(ParseNumber(s, end, base), UINT64_MAX); }

int _wcsicmp(const WCHAR* a, const WCHAR* b) { return _wcsnicmp(a, b, SIZE_MAX); }

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int ca = plat::LowerChar(a[i]), cb = plat::LowerChar(b[i]);
    if (ca != cb || !ca) return ca - cb;
  }
  return 0;
}

WCHAR* _wcslwr(WCHAR* s) {
  for (WCHAR* p = s; p && *p; ++p) *p = plat::LowerChar(*p);
  return s;
}

WCHAR* _wcsupr(WCHAR* s) {
  for (WCHAR* p = s; p && *p; ++p) *p = plat::UpperChar(*p);
  return s;
}

WCHAR* _wcsdup(const WCHAR* s) {
  if (!s) return nullptr;
  size_t bytes = (Len(s) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(std::malloc(bytes));
  if (copy) std::memcpy(copy, s, bytes);
  return copy;
}

int _wtoi(const WCHAR* s) { return static_cast<int>(_wcstol(s, nullptr, 10)); }
LONG _wtol(const WCHAR* s) { return _wcstol(s, nullptr, 10); }
INT64 _wtoi64(const WCHAR* s) { return _wcstoi64(s, nullptr, 10); }

WCHAR* _itow(int value, WCHAR* dst, int radix) { return IntToText<WCHAR>(value, dst, radix); }
WCHAR* _ultow(ULONG value, WCHAR* dst, int radix) { return UnsignedToText<WCHAR>(value, dst, radix, false); }
