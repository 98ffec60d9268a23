// Exchanges two 32-bit values in place and answers the second one (the first's old value).
#pragma once

#include <cstdint>

inline int32_t SwapInt(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
  return *b;
}
