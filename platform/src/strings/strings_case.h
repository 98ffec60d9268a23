// Unicode simple case mapping and classification of UTF-16 units (the host's C.UTF-8
// tables; ASCII only when the host lacks them). Surrogates map to themselves.
#pragma once

namespace plat {

char16_t UpperChar(char16_t c);
char16_t LowerChar(char16_t c);
bool IsAlphaChar(char16_t c);
bool IsAlnumChar(char16_t c);
bool IsLowerChar(char16_t c);

}  // namespace plat
