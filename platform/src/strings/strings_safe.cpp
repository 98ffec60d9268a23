/*
 * Formats, copies, appends and measures strings in caller-supplied buffers, with one template per
 * behaviour for char and UTF-16 text. The exported functions are thin wrappers that pick a
 * template. Formatting goes through FormatOf into a temporary string, and the template then
 * decides what fits. The families differ on overflow: the StringCch and StringCb ones cut and
 * terminate, the _s ones empty the buffer unless truncation is asked for, and _snprintf and
 * _snwprintf can leave it unterminated.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "strings/strings_format.h"
#include "win/strings.h"

namespace {

// Limit in units, terminator included, that VSprintfWin applies because wsprintf is given no
// buffer size.
constexpr size_t kWsprintfMax = 1024;
// The count of the _s copies that means the whole source (_TRUNCATE is SIZE_MAX).
constexpr size_t kWhole = SIZE_MAX - 1;

template <class C>
size_t SafeLength(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

template <class C>
std::basic_string<C> FormatOf(const C* format, va_list args) {
  // Needs if constexpr: the two cores return different string types, and the branch not chosen
  // would not compile for this C.
  if constexpr (std::is_same_v<C, char>) return plat::FormatA(format, args);
  else return plat::FormatW(format, args);
}

// Copies text into dst of size units, cutting and always terminating.
template <class C>
HRESULT CopyCut(C* dst, size_t size, const C* text, size_t len) {
  // Callers must rule out size 0, or size - 1 would wrap. With size 4 and len 5, n becomes 3 and
  // dst[3] gets the terminator; len 3 still fits whole.
  size_t n = len < size ? len : size - 1;
  std::memmove(dst, text, n * sizeof(C));
  dst[n] = 0;
  return n == len ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

bool BadSize(size_t size) { return size == 0 || size > STRSAFE_MAX_CCH; }

// max caps the source units read, so src needs no terminator when it holds at least max units. A
// null src still leaves dst an empty string.
template <class C>
HRESULT CchCopyN(C* dst, size_t size, const C* src, size_t max) {
  if (!dst || BadSize(size)) return STRSAFE_E_INVALID_PARAMETER;
  if (!src) {
    dst[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  size_t len = 0;
  while (len < max && src[len]) ++len;
  return CopyCut(dst, size, src, len);
}

// Appends by running CchCopyN on the tail of dst, starting at the old terminator. With size 8 and
// "abc" in dst, the copy gets 5 units, so 4 new ones fit.
template <class C>
HRESULT CchCatN(C* dst, size_t size, const C* src, size_t max) {
  if (!dst || BadSize(size) || !src) return STRSAFE_E_INVALID_PARAMETER;
  size_t used = 0;
  while (used < size && dst[used]) ++used;
  // No terminator within size, so dst is left untouched. Past this check size - used is at least
  // 1, as the copy needs.
  if (used == size) return STRSAFE_E_INVALID_PARAMETER;
  return CchCopyN(dst + used, size - used, src, max);
}

template <class C>
HRESULT CchVPrintf(C* dst, size_t size, const C* format, va_list args) {
  if (!dst || BadSize(size)) return STRSAFE_E_INVALID_PARAMETER;
  if (!format) {
    dst[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  // The whole text is built before dst is written, so an argument that points into dst is still
  // read intact.
  auto text = FormatOf(format, args);
  return CopyCut(dst, size, text.data(), text.size());
}

template <class C>
HRESULT CchLength(const C* s, size_t max, size_t* length) {
  if (length) *length = 0;
  if (!s || max > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  size_t n = 0;
  while (n < max && s[n]) ++n;
  // The terminator must lie within max units: "abc" passes with max 4 and fails with max 3.
  if (n == max) return STRSAFE_E_INVALID_PARAMETER;
  if (length) *length = n;
  return S_OK;
}

template <class C>
int VSprintfWin(C* dst, const C* format, va_list args) {
  if (!dst) return 0;
  auto text = FormatOf(format, args);
  // A text of 2000 units is cut to 1023, and 1023 is returned, so the result does not reveal the
  // cut.
  size_t n = text.size() < kWsprintfMax ? text.size() : kWsprintfMax - 1;
  std::memcpy(dst, text.data(), n * sizeof(C));
  dst[n] = 0;
  return static_cast<int>(n);
}

// count limits the units written, with no place reserved for a terminator. With count 4, "abc" is
// terminated and gives 3, "abcd" fills dst unterminated and gives 4, and "abcde" leaves "abcd"
// unterminated and gives -1.
template <class C>
int VSnprintf(C* dst, size_t count, const C* format, va_list args) {
  auto text = FormatOf(format, args);
  // A null dst with count 0 asks for the length needed, terminator not counted.
  if (!dst) return count == 0 ? static_cast<int>(text.size()) : -1;
  if (text.size() > count) {
    std::memcpy(dst, text.data(), count * sizeof(C));
    return -1;
  }
  std::memcpy(dst, text.data(), text.size() * sizeof(C));
  if (text.size() < count) dst[text.size()] = 0;
  return static_cast<int>(text.size());
}

template <class C>
int VSprintfS(C* dst, size_t size, const C* format, va_list args) {
  if (!dst || size == 0 || !format) {
    errno = EINVAL;
    return -1;
  }
  auto text = FormatOf(format, args);
  // Equality fails too, since the terminator needs a unit of its own.
  if (text.size() >= size) {
    dst[0] = 0;
    errno = ERANGE;
    return -1;
  }
  std::memcpy(dst, text.data(), (text.size() + 1) * sizeof(C));
  return static_cast<int>(text.size());
}

// count limits the units taken from src. With size 4 and "abcdef", count 3 stores "abc", count 5
// empties dst and gives ERANGE, and _TRUNCATE stores "abc" and gives STRUNCATE.
template <class C>
errno_t CopyS(C* dst, size_t size, const C* src, size_t count) {
  bool truncate = count == _TRUNCATE;
  if (!dst || size == 0) return EINVAL;
  if (!src) {
    dst[0] = 0;
    return EINVAL;
  }
  size_t len = 0;
  while (len < count && src[len]) ++len;
  if (len >= size) {
    if (truncate) {
      std::memcpy(dst, src, (size - 1) * sizeof(C));
      dst[size - 1] = 0;
      return STRUNCATE;
    }
    dst[0] = 0;
    return ERANGE;
  }
  std::memcpy(dst, src, len * sizeof(C));
  dst[len] = 0;
  return 0;
}

template <class C>
errno_t CatS(C* dst, size_t size, const C* src) {
  if (!dst || size == 0) return EINVAL;
  size_t used = 0;
  while (used < size && dst[used]) ++used;
  if (!src || used == size) {
    dst[0] = 0;
    return EINVAL;
  }
  // On failure CopyS clears at most the tail, so dst[0] is cleared here and the old text is lost
  // as well.
  errno_t e = CopyS(dst + used, size - used, src, kWhole);
  if (e) dst[0] = 0;
  return e;
}

}  // namespace

// The result is held in a variable because va_end must run before the return. The call has to use
// the name args, and last must be the final named parameter.
#define VA_FORWARD(call, last) \
  va_list args;                \
  va_start(args, last);        \
  auto result = call;          \
  va_end(args);                \
  return result

extern "C" {

int WINAPI wvsprintfW(LPWSTR dst, LPCWSTR format, va_list args) { return VSprintfWin(dst, format, args); }
int WINAPI wvsprintfA(LPSTR dst, LPCSTR format, va_list args) { return VSprintfWin(dst, format, args); }
int WINAPIV wsprintfW(LPWSTR dst, LPCWSTR format, ...) { VA_FORWARD(VSprintfWin(dst, format, args), format); }
int WINAPIV wsprintfA(LPSTR dst, LPCSTR format, ...) { VA_FORWARD(VSprintfWin(dst, format, args), format); }

HRESULT StringCchCopyW(LPWSTR dst, size_t cchDst, LPCWSTR src) { return CchCopyN(dst, cchDst, src, SIZE_MAX); }
HRESULT StringCchCopyA(LPSTR dst, size_t cchDst, LPCSTR src) { return CchCopyN(dst, cchDst, src, SIZE_MAX); }
HRESULT StringCchCopyNW(LPWSTR dst, size_t cchDst, LPCWSTR src, size_t cchToCopy) {
  return CchCopyN(dst, cchDst, src, cchToCopy);
}
HRESULT StringCchCopyNA(LPSTR dst, size_t cchDst, LPCSTR src, size_t cchToCopy) {
  return CchCopyN(dst, cchDst, src, cchToCopy);
}
HRESULT StringCchCatW(LPWSTR dst, size_t cchDst, LPCWSTR src) { return CchCatN(dst, cchDst, src, SIZE_MAX); }
HRESULT StringCchCatA(LPSTR dst, size_t cchDst, LPCSTR src) { return CchCatN(dst, cchDst, src, SIZE_MAX); }
HRESULT StringCchCatNW(LPWSTR dst, size_t cchDst, LPCWSTR src, size_t cchToAppend) {
  return CchCatN(dst, cchDst, src, cchToAppend);
}
HRESULT StringCchVPrintfW(LPWSTR dst, size_t cchDst, LPCWSTR format, va_list args) {
  return CchVPrintf(dst, cchDst, format, args);
}
HRESULT StringCchVPrintfA(LPSTR dst, size_t cchDst, LPCSTR format, va_list args) {
  return CchVPrintf(dst, cchDst, format, args);
}
HRESULT StringCchPrintfW(LPWSTR dst, size_t cchDst, LPCWSTR format, ...) {
  VA_FORWARD(CchVPrintf(dst, cchDst, format, args), format);
}
HRESULT StringCchPrintfA(LPSTR dst, size_t cchDst, LPCSTR format, ...) {
  VA_FORWARD(CchVPrintf(dst, cchDst, format, args), format);
}
HRESULT StringCchLengthW(LPCWSTR s, size_t cchMax, size_t* length) { return CchLength(s, cchMax, length); }
HRESULT StringCchLengthA(LPCSTR s, size_t cchMax, size_t* length) { return CchLength(s, cchMax, length); }
HRESULT StringCbLengthW(LPCWSTR s, size_t cbMax, size_t* lengthBytes) {
  // Counts in units and converts back: cbMax 9 covers 4 units, and "abc" is reported as 6 bytes.
  // After a failure the length is 0 and stays 0.
  HRESULT hr = CchLength(s, cbMax / sizeof(WCHAR), lengthBytes);
  if (lengthBytes) *lengthBytes *= sizeof(WCHAR);
  return hr;
}
// An odd cbDst rounds down; 1 byte becomes 0 units and is refused as a bad size.
HRESULT StringCbCopyW(LPWSTR dst, size_t cbDst, LPCWSTR src) {
  return CchCopyN(dst, cbDst / sizeof(WCHAR), src, SIZE_MAX);
}
HRESULT StringCbCopyA(LPSTR dst, size_t cbDst, LPCSTR src) { return CchCopyN(dst, cbDst, src, SIZE_MAX); }
HRESULT StringCbCatW(LPWSTR dst, size_t cbDst, LPCWSTR src) {
  return CchCatN(dst, cbDst / sizeof(WCHAR), src, SIZE_MAX);
}
HRESULT StringCbCatA(LPSTR dst, size_t cbDst, LPCSTR src) { return CchCatN(dst, cbDst, src, SIZE_MAX); }
HRESULT StringCbPrintfW(LPWSTR dst, size_t cbDst, LPCWSTR format, ...) {
  VA_FORWARD(CchVPrintf(dst, cbDst / sizeof(WCHAR), format, args), format);
}
HRESULT StringCbPrintfA(LPSTR dst, size_t cbDst, LPCSTR format, ...) {
  VA_FORWARD(CchVPrintf(dst, cbDst, format, args), format);
}

int _vsnprintf(char* dst, size_t count, const char* format, va_list args) {
  return VSnprintf(dst, count, format, args);
}
int _snprintf(char* dst, size_t count, const char* format, ...) {
  VA_FORWARD(VSnprintf(dst, count, format, args), format);
}
int vsprintf_s(char* dst, size_t size, const char* format, va_list args) {
  return VSprintfS(dst, size, format, args);
}
int sprintf_s(char* dst, size_t size, const char* format, ...) {
  VA_FORWARD(VSprintfS(dst, size, format, args), format);
}
errno_t strcpy_s(char* dst, size_t size, const char* src) { return CopyS(dst, size, src, kWhole); }
errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count) { return CopyS(dst, size, src, count); }
errno_t strcat_s(char* dst, size_t size, const char* src) { return CatS(dst, size, src); }

}  // extern "C"

int _vsnwprintf(WCHAR* dst, size_t count, const WCHAR* format, va_list args) {
  return VSnprintf(dst, count, format, args);
}
int _snwprintf(WCHAR* dst, size_t count, const WCHAR* format, ...) {
  VA_FORWARD(VSnprintf(dst, count, format, args), format);
}
int vswprintf_s(WCHAR* dst, size_t size, const WCHAR* format, va_list args) {
  return VSprintfS(dst, size, format, args);
}
int swprintf_s(WCHAR* dst, size_t size, const WCHAR* format, ...) {
  VA_FORWARD(VSprintfS(dst, size, format, args), format);
}
errno_t wcscpy_s(WCHAR* dst, size_t size, const WCHAR* src) { return CopyS(dst, size, src, kWhole); }
errno_t wcsncpy_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count) { return CopyS(dst, size, src, count); }
errno_t wcscat_s(WCHAR* dst, size_t size, const WCHAR* src) { return CatS(dst, size, src); }

#undef VA_FORWARD
