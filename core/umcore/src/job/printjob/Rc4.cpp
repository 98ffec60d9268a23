#include "job/Rc4.h"

#include <utility>

void Rc4KeySchedule(Rc4State* state, size_t keyLength, const uint8_t* key) {
  for (int n = 0; n < 256; ++n) state->s[n] = static_cast<uint8_t>(n);
  state->i = 0;
  state->j = 0;
  if (!keyLength || !key) return;
  uint8_t j = 0;
  for (int n = 0; n < 256; ++n) {
    j = static_cast<uint8_t>(j + state->s[n] + key[n % keyLength]);
    std::swap(state->s[n], state->s[j]);
  }
}

void Rc4Crypt(Rc4State* state, size_t length, const uint8_t* input, uint8_t* output) {
  uint8_t i = state->i, j = state->j;
  uint8_t* s = state->s;
  for (size_t n = 0; n < length; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
    output[n] = static_cast<uint8_t>(input[n] ^ s[static_cast<uint8_t>(s[i] + s[j])]);
  }
  state->i = i;
  state->j = j;
}

void WipeSecret(void* data, size_t length) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
  for (size_t n = 0; n < length; ++n) bytes[n] = 0;
}
