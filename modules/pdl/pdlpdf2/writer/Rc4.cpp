#include "CipherPrimitives.h"

#include <array>

#ifndef ZO_PDF_PRINTER_KEY
#define ZO_PDF_PRINTER_KEY "OrloPdfDirectKey"
#endif

namespace {

// The printers recover the password with the same state, so it follows from the build's
// printer key string alone.
constexpr std::array<uint8_t, 256> PreKeyedState() {
  constexpr char kKey[] = ZO_PDF_PRINTER_KEY;
  static_assert(sizeof(kKey) > 1, "the printer key string is not empty");
  std::array<uint8_t, 256> s{};
  for (int k = 0; k < 256; ++k) s[k] = static_cast<uint8_t>(k);
  uint8_t j = 0;
  for (int k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + s[k] + static_cast<uint8_t>(kKey[k % (sizeof(kKey) - 1)]));
    uint8_t t = s[k];
    s[k] = s[j];
    s[j] = t;
  }
  return s;
}

constexpr std::array<uint8_t, 256> kPreKeyedState = PreKeyedState();

}  // namespace

void Rc4KeySchedule(Rc4State* state, const uint8_t* key, uint32_t keyLength) {
  for (int k = 0; k < 256; ++k) state->s[k] = static_cast<uint8_t>(k);
  state->i = state->j = 0;
  if (!key || keyLength == 0) return;
  uint8_t j = 0;
  for (uint32_t k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + state->s[k] + key[k % keyLength]);
    uint8_t t = state->s[k];
    state->s[k] = state->s[j];
    state->s[j] = t;
  }
}

uint8_t Rc4NextByte(Rc4State* state) {
  state->i = static_cast<uint8_t>(state->i + 1);
  state->j = static_cast<uint8_t>(state->j + state->s[state->i]);
  uint8_t t = state->s[state->i];
  state->s[state->i] = state->s[state->j];
  state->s[state->j] = t;
  return state->s[static_cast<uint8_t>(state->s[state->i] + state->s[state->j])];
}

uint32_t Rc4Crypt(const uint8_t* key, uint32_t keyLength, const uint8_t* input, uint32_t inputLength,
                  uint8_t* output) {
  if (!key || keyLength == 0 || (inputLength && (!input || !output))) return 0;
  Rc4State state;
  Rc4KeySchedule(&state, key, keyLength);
  for (uint32_t p = 0; p < inputLength; ++p) output[p] = input[p] ^ Rc4NextByte(&state);
  return inputLength;
}

int Rc4PreKeyedCrypt(const uint8_t* input, uint32_t inputLength, uint8_t* output) {
  if (inputLength && (!input || !output)) return 0;
  Rc4State state;
  for (int k = 0; k < 256; ++k) state.s[k] = kPreKeyedState[k];
  state.i = state.j = 0;
  for (uint32_t p = 0; p < inputLength; ++p) output[p] = input[p] ^ Rc4NextByte(&state);
  return 1;
}
