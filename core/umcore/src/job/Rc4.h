// RC4 as published: the key schedule permutes 256 state bytes under the key, and the
// generator runs one keystream that is combined with the data by exclusive or. The state
// runs on between Rc4Crypt calls, so data enciphered in pieces equal data enciphered whole.
//
// The state and the key are secrets of the job: wipe them with WipeSecret when done.
#pragma once

#include <cstddef>
#include <cstdint>

struct Rc4State {
  uint8_t s[256];
  uint8_t i;
  uint8_t j;
};

// keyLength must be 1 to 256; a schedule without key bytes leaves the state unusable.
void Rc4KeySchedule(Rc4State* state, size_t keyLength, const uint8_t* key);
// input and output may be the same buffer.
void Rc4Crypt(Rc4State* state, size_t length, const uint8_t* input, uint8_t* output);

// Clears bytes in a way the compiler keeps, for buffers that held a key or keystream.
void WipeSecret(void* data, size_t length);
