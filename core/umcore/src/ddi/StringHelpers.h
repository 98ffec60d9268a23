// Small text and arithmetic helpers shared by the rendering library. Wide strings are
// UTF-16; the wide helpers count at most kMaxWideChars characters.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace strh {

constexpr size_t kMaxWideChars = 260;

// Characters before the terminator, at most kMaxWideChars.
size_t WideLength(const WCHAR* s);
// Copies src with its terminator into a buffer of capacity units (at least 1); a longer
// source is cut to capacity - 1 characters and terminated.
WCHAR* CopyWide(WCHAR* dst, size_t capacity, const WCHAR* src);
// Compares to the end of either string: -1, 0 or 1.
int CompareWide(const WCHAR* a, const WCHAR* b);
// Copies a wide string into a buffer of capacity bytes (at least 1) keeping the low byte
// of every unit; a longer text is cut and terminated.
char* WideToNarrow(char* dst, size_t capacity, const WCHAR* src);
// (a * b + c / 2) / c in 32-bit arithmetic, rounding half away from zero (c / 2 is taken
// off instead when the product is negative); 0 when c is 0.
int32_t RoundedDivide(int32_t a, int32_t b, int32_t c);

}  // namespace strh
