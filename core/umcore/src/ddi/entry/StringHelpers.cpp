#include "ddi/StringHelpers.h"

namespace strh {

size_t WideLength(const WCHAR* s) {
  if (!s) return 0;
  size_t n = 0;
  while (n < kMaxWideChars && s[n]) ++n;
  return n;
}

WCHAR* CopyWide(WCHAR* dst, size_t capacity, const WCHAR* src) {
  if (!dst || capacity == 0) return dst;
  size_t n = 0;
  if (src)
    while (n + 1 < capacity && src[n]) {
      dst[n] = src[n];
      ++n;
    }
  dst[n] = 0;
  return dst;
}

int CompareWide(const WCHAR* a, const WCHAR* b) {
  size_t i = 0;
  while (a[i] && a[i] == b[i]) ++i;
  if (a[i] == b[i]) return 0;
  return a[i] < b[i] ? -1 : 1;
}

char* WideToNarrow(char* dst, size_t capacity, const WCHAR* src) {
  if (!dst || capacity == 0) return dst;
  size_t n = 0;
  if (src)
    while (n + 1 < capacity && src[n]) {
      dst[n] = static_cast<char>(src[n] & 0xFF);
      ++n;
    }
  dst[n] = 0;
  return dst;
}

int32_t RoundedDivide(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  // The product is formed in 32 bits as the callers' values always fit; the wider type
  // only keeps an out-of-range product from being undefined.
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = c / 2;
  return static_cast<int32_t>(product < 0 ? (product - half) / c : (product + half) / c);
}

}  // namespace strh
