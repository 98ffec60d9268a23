// Text: the lstr*/Char* string calls, the wsprintf and strsafe formatters, the C-library
// string helpers Windows code uses on WCHAR text, and code-page conversion.
//
// Formatting follows the Windows conventions on every function here, whatever the host:
// in the W functions %s, %ls, %ws mean a WCHAR string and %S, %hs a char string (in the
// ANSI code page); in the A functions %s, %hs mean a char string and %S, %ls, %ws a WCHAR
// string; %c/%C likewise. %d %i %u %x %X %o %p %e %E %f %g %G %% take flags (- + space 0 #),
// width and precision (also '*'), and the size prefixes hh, h, l (32 bits, as LONG), ll, I64,
// I32, I (pointer size), z, j, t. %n writes nothing. A null string prints "(null)".
// Numbers never depend on the host locale.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "win/types.h"
#include "win/error.h"

// Calling convention of the variadic Windows functions (the host has one).
#ifndef WINAPIV
#define WINAPIV
#endif

#define STRSAFE_MAX_CCH 2147483647
#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057L)
#define STRSAFE_E_END_OF_FILE ((HRESULT)0x80070026L)

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

typedef struct _cpinfo {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;
static_assert(sizeof(CPINFO) == 20);

typedef int errno_t;
#define STRUNCATE 80
#define _TRUNCATE ((size_t)-1)

extern "C" {
// lstr*: a null string counts as empty; copy and concatenation answer the destination,
// or null when an argument is null. lstrcpyn copies at most max-1 units and always
// terminates when max > 0. Comparison sorts without case first, then lower case before
// upper case (the order of the user-facing Windows comparison), answering -1, 0 or 1.
PLATAPI int WINAPI lstrlenW(LPCWSTR s);
PLATAPI int WINAPI lstrlenA(LPCSTR s);
PLATAPI LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src);
PLATAPI LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src);
PLATAPI LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
PLATAPI LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max);
PLATAPI LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src);
PLATAPI LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src);
PLATAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
PLATAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);

// Case mapping in place (Unicode simple case mapping; the A forms in the ANSI code page).
// A pointer whose upper bits are zero is a single character: the mapped character is
// answered the same way.
PLATAPI LPWSTR WINAPI CharUpperW(LPWSTR s);
PLATAPI LPSTR WINAPI CharUpperA(LPSTR s);
PLATAPI LPWSTR WINAPI CharLowerW(LPWSTR s);
PLATAPI LPSTR WINAPI CharLowerA(LPSTR s);
// Maps count units in place; answers count.
PLATAPI DWORD WINAPI CharUpperBuffW(LPWSTR s, DWORD count);
PLATAPI DWORD WINAPI CharLowerBuffW(LPWSTR s, DWORD count);
// The next character; stays on the terminator. CharNextA steps over double-byte
// characters of the ANSI code page.
PLATAPI LPWSTR WINAPI CharNextW(LPCWSTR s);
PLATAPI LPSTR WINAPI CharNextA(LPCSTR s);
PLATAPI BOOL WINAPI IsCharAlphaW(WCHAR c);
PLATAPI BOOL WINAPI IsCharAlphaNumericW(WCHAR c);

// wsprintf: writes at most 1024 units including the terminator, as on Windows, and
// answers the units written without the terminator.
PLATAPI int WINAPIV wsprintfW(LPWSTR dst, LPCWSTR format, ...);
PLATAPI int WINAPIV wsprintfA(LPSTR dst, LPCSTR format, ...);
PLATAPI int WINAPI wvsprintfW(LPWSTR dst, LPCWSTR format, va_list args);
PLATAPI int WINAPI wvsprintfA(LPSTR dst, LPCSTR format, va_list args);

// strsafe: sizes in units (Cch) or bytes (Cb) of the destination, terminator included.
// The destination is always terminated; text that does not fit is cut and the result is
// STRSAFE_E_INSUFFICIENT_BUFFER. A size of 0 or above STRSAFE_MAX_CCH, a null argument,
// or (for Cat) a destination with no terminator inside its size is
// STRSAFE_E_INVALID_PARAMETER.
PLATAPI HRESULT StringCchCopyW(LPWSTR dst, size_t cchDst, LPCWSTR src);
PLATAPI HRESULT StringCchCopyA(LPSTR dst, size_t cchDst, LPCSTR src);
PLATAPI HRESULT StringCchCopyNW(LPWSTR dst, size_t cchDst, LPCWSTR src, size_t cchToCopy);
PLATAPI HRESULT StringCchCopyNA(LPSTR dst, size_t cchDst, LPCSTR src, size_t cchToCopy);
PLATAPI HRESULT StringCchCatW(LPWSTR dst, size_t cchDst, LPCWSTR src);
PLATAPI HRESULT StringCchCatA(LPSTR dst, size_t cchDst, LPCSTR src);
PLATAPI HRESULT StringCchCatNW(LPWSTR dst, size_t cchDst, LPCWSTR src, size_t cchToAppend);
PLATAPI HRESULT StringCchPrintfW(LPWSTR dst, size_t cchDst, LPCWSTR format, ...);
PLATAPI HRESULT StringCchPrintfA(LPSTR dst, size_t cchDst, LPCSTR format, ...);
PLATAPI HRESULT StringCchVPrintfW(LPWSTR dst, size_t cchDst, LPCWSTR format, va_list args);
PLATAPI HRESULT StringCchVPrintfA(LPSTR dst, size_t cchDst, LPCSTR format, va_list args);
// Length without the terminator; STRSAFE_E_INVALID_PARAMETER (and 0) when there is no
// terminator within cchMax units. length may be null.
PLATAPI HRESULT StringCchLengthW(LPCWSTR s, size_t cchMax, size_t* length);
PLATAPI HRESULT StringCchLengthA(LPCSTR s, size_t cchMax, size_t* length);
PLATAPI HRESULT StringCbLengthW(LPCWSTR s, size_t cbMax, size_t* lengthBytes);
PLATAPI HRESULT StringCbCopyW(LPWSTR dst, size_t cbDst, LPCWSTR src);
PLATAPI HRESULT StringCbCopyA(LPSTR dst, size_t cbDst, LPCSTR src);
PLATAPI HRESULT StringCbCatW(LPWSTR dst, size_t cbDst, LPCWSTR src);
PLATAPI HRESULT StringCbCatA(LPSTR dst, size_t cbDst, LPCSTR src);
PLATAPI HRESULT StringCbPrintfW(LPWSTR dst, size_t cbDst, LPCWSTR format, ...);
PLATAPI HRESULT StringCbPrintfA(LPSTR dst, size_t cbDst, LPCSTR format, ...);

// C-library forms with Windows names and behaviour (char versions the host lacks).
// Case-insensitive comparison folds ASCII letters and answers the difference of the
// lower-cased units.
PLATAPI int _stricmp(const char* a, const char* b);
PLATAPI int _strnicmp(const char* a, const char* b, size_t count);
PLATAPI char* _strlwr(char* s);
PLATAPI char* _strupr(char* s);
// _snprintf: answers the length when it fits (terminated only when there is room for the
// terminator), else -1 with count characters written and no terminator.
PLATAPI int _snprintf(char* dst, size_t count, const char* format, ...);
PLATAPI int _vsnprintf(char* dst, size_t count, const char* format, va_list args);
// The _s forms: on a null argument answer EINVAL; when the text does not fit, the
// destination becomes empty and the answer is ERANGE (sprintf_s: -1). With _TRUNCATE as
// count, strncpy_s cuts the text to fit, terminates and answers STRUNCATE.
PLATAPI int sprintf_s(char* dst, size_t size, const char* format, ...);
PLATAPI int vsprintf_s(char* dst, size_t size, const char* format, va_list args);
PLATAPI errno_t strcpy_s(char* dst, size_t size, const char* src);
PLATAPI errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count);
PLATAPI errno_t strcat_s(char* dst, size_t size, const char* src);
PLATAPI char* _itoa(int value, char* dst, int radix);
PLATAPI char* _ultoa(ULONG value, char* dst, int radix);

// Code pages. CP_ACP and CP_THREAD_ACP are the ANSI code page setting, CP_OEMCP the OEM
// one; CP_UTF8 and the Windows code pages 437, 737, 850, 852, 857, 862, 866, 874, 932, 936,
// 949, 950, 1250-1258, 20127 and 28591-28605 (as glibc knows them) are supported; any
// other is ERROR_INVALID_PARAMETER.
// A source length of -1 means a terminated string, and the answer then counts the
// terminator. A destination size of 0 answers the size needed; a destination too small
// answers 0 with ERROR_INSUFFICIENT_BUFFER. MB_ERR_INVALID_CHARS (and WC_ERR_INVALID_CHARS
// for UTF-8) turn invalid input into ERROR_NO_UNICODE_TRANSLATION. Characters the code
// page lacks become the default character ("?" or defaultChar) and set *usedDefaultChar;
// no best-fit mapping is made, as if WC_NO_BEST_FIT_CHARS were always set.
PLATAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst,
                                       int cchDst);
PLATAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst,
                                       int cbDst, LPCSTR defaultChar, LPBOOL usedDefaultChar);
PLATAPI UINT WINAPI GetACP();
PLATAPI UINT WINAPI GetOEMCP();
PLATAPI BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info);
PLATAPI BOOL WINAPI IsValidCodePage(UINT codePage);
PLATAPI BOOL WINAPI IsDBCSLeadByte(BYTE c);
PLATAPI BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE c);
}

// Wide C-library forms on WCHAR (char16_t) text. They overload the host's wchar_t functions
// where those exist; LONG/ULONG results keep the Windows 32-bit range (ERANGE clamps).
PLATAPI size_t wcslen(const WCHAR* s);
PLATAPI size_t wcsnlen(const WCHAR* s, size_t max);
PLATAPI WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
PLATAPI WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);
PLATAPI WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
PLATAPI WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count);
PLATAPI int wcscmp(const WCHAR* a, const WCHAR* b);
PLATAPI int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
PLATAPI const WCHAR* wcschr(const WCHAR* s, WCHAR c);
PLATAPI WCHAR* wcschr(WCHAR* s, WCHAR c);
PLATAPI const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
PLATAPI WCHAR* wcsrchr(WCHAR* s, WCHAR c);
PLATAPI const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
PLATAPI WCHAR* wcsstr(WCHAR* s, const WCHAR* find);
// The host's wcstol/wcstoul keep their names (the C++ library takes their addresses), so
// the WCHAR forms are _wcstol/_wcstoul.
PLATAPI LONG _wcstol(const WCHAR* s, WCHAR** end, int base);
PLATAPI ULONG _wcstoul(const WCHAR* s, WCHAR** end, int base);
PLATAPI INT64 _wcstoi64(const WCHAR* s, WCHAR** end, int base);
PLATAPI UINT64 _wcstoui64(const WCHAR* s, WCHAR** end, int base);
// Case-insensitive comparison with Unicode simple case folding; the difference of the
// lower-cased units.
PLATAPI int _wcsicmp(const WCHAR* a, const WCHAR* b);
PLATAPI int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
PLATAPI WCHAR* _wcslwr(WCHAR* s);
PLATAPI WCHAR* _wcsupr(WCHAR* s);
// A copy from malloc (free it with free); null when out of memory.
PLATAPI WCHAR* _wcsdup(const WCHAR* s);
PLATAPI int _wtoi(const WCHAR* s);
PLATAPI LONG _wtol(const WCHAR* s);
PLATAPI INT64 _wtoi64(const WCHAR* s);
PLATAPI WCHAR* _itow(int value, WCHAR* dst, int radix);
PLATAPI WCHAR* _ultow(ULONG value, WCHAR* dst, int radix);
PLATAPI int _snwprintf(WCHAR* dst, size_t count, const WCHAR* format, ...);
PLATAPI int _vsnwprintf(WCHAR* dst, size_t count, const WCHAR* format, va_list args);
PLATAPI int swprintf_s(WCHAR* dst, size_t size, const WCHAR* format, ...);
PLATAPI int vswprintf_s(WCHAR* dst, size_t size, const WCHAR* format, va_list args);
PLATAPI errno_t wcscpy_s(WCHAR* dst, size_t size, const WCHAR* src);
PLATAPI errno_t wcsncpy_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count);
PLATAPI errno_t wcscat_s(WCHAR* dst, size_t size, const WCHAR* src);

// The array forms of the _s functions take the size from the array.
template <size_t N>
errno_t wcscpy_s(WCHAR (&dst)[N], const WCHAR* src) {
  return wcscpy_s(dst, N, src);
}
template <size_t N>
errno_t wcsncpy_s(WCHAR (&dst)[N], const WCHAR* src, size_t count) {
  return wcsncpy_s(dst, N, src, count);
}
template <size_t N>
errno_t wcscat_s(WCHAR (&dst)[N], const WCHAR* src) {
  return wcscat_s(dst, N, src);
}
template <size_t N>
errno_t strcpy_s(char (&dst)[N], const char* src) {
  return strcpy_s(dst, N, src);
}
template <size_t N>
errno_t strncpy_s(char (&dst)[N], const char* src, size_t count) {
  return strncpy_s(dst, N, src, count);
}
template <size_t N>
errno_t strcat_s(char (&dst)[N], const char* src) {
  return strcat_s(dst, N, src);
}
template <size_t N>
int swprintf_s(WCHAR (&dst)[N], const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vswprintf_s(dst, N, format, args);
  va_end(args);
  return n;
}
template <size_t N>
int sprintf_s(char (&dst)[N], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(dst, N, format, args);
  va_end(args);
  return n;
}
