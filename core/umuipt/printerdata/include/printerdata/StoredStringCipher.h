// CStoredStringCipher: scrambles passwords before they are stored in printer data, the
// setup data or the user's registry, and unscrambles them when they are read.
//
// A stored field is a byte array of a length the writer chooses: RC4 (keyed with the
// build's 14-character key string) over the text XORed with a fixed 32-byte pad, the
// rest of the field being the scrambled pad. Every library of the system carries this
// code with the same key string and pad, so a value written by one is read by all.
#pragma once

#include <cstdint>

class CStoredStringCipher {
 public:
  // RC4 key schedule; resets both indices.
  void SetKey(const uint8_t* key, int length);
  // XORs the buffer with the key stream, continuing from the current state.
  void Crypt(uint8_t* buffer, int length);

  // Writes fieldLength bytes into field. Answers fieldLength, or -1 (field untouched) for
  // a null argument, fieldLength <= 0, or a text of fieldLength characters or more.
  int Encode(uint8_t* field, const char* text, int fieldLength);
  // Writes fieldLength bytes into text: the decoded text and zero bytes. Answers the text
  // length; -1 for a null argument or fieldLength <= 0 (text untouched), or a field
  // without a padding position (text zero-filled).
  int Decode(char* text, const uint8_t* field, int fieldLength);
  // True when any of the first length bytes is non-zero (a stored password is set).
  static bool IsSet(const uint8_t* field, int length);

 private:
  void ScheduleBuildKey();

  uint32_t m_state[256];
  uint32_t m_i = 0;
  uint32_t m_j = 0;
};
