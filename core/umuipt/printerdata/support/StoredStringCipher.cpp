#include "printerdata/StoredStringCipher.h"

#include <cstring>

#ifndef ZO_CIPHER_KEY
#define ZO_CIPHER_KEY "PlumTreeHarbor"
#endif

namespace {

constexpr char kKey[] = ZO_CIPHER_KEY;
static_assert(sizeof(kKey) - 1 == 14, "the cipher key string has 14 characters");

// Fixed for good: values stored under it must stay readable.
constexpr uint8_t kPad[32] = {0x5A, 0xC3, 0x17, 0x9E, 0x42, 0xB8, 0x6D, 0x21, 0xF4, 0x0B, 0x87,
                              0x3C, 0xE9, 0x55, 0x1F, 0xA6, 0x70, 0xD2, 0x2B, 0x94, 0x4E, 0xFB,
                              0x08, 0x63, 0xCD, 0x39, 0xB1, 0x7A, 0x16, 0xE0, 0x8F, 0x35};

}  // namespace

void CStoredStringCipher::SetKey(const uint8_t* key, int length) {
  for (uint32_t k = 0; k < 256; ++k) m_state[k] = k;
  uint32_t j = 0;
  for (uint32_t k = 0; k < 256; ++k) {
    j = (j + m_state[k] + key[k % static_cast<uint32_t>(length)]) & 0xFF;
    uint32_t t = m_state[k];
    m_state[k] = m_state[j];
    m_state[j] = t;
  }
  m_i = 0;
  m_j = 0;
}

void CStoredStringCipher::Crypt(uint8_t* buffer, int length) {
  for (int p = 0; p < length; ++p) {
    m_i = (m_i + 1) & 0xFF;
    m_j = (m_j + m_state[m_i]) & 0xFF;
    uint32_t t = m_state[m_i];
    m_state[m_i] = m_state[m_j];
    m_state[m_j] = t;
    buffer[p] ^= static_cast<uint8_t>(m_state[(m_state[m_i] + m_state[m_j]) & 0xFF]);
  }
}

void CStoredStringCipher::ScheduleBuildKey() { SetKey(reinterpret_cast<const uint8_t*>(kKey), sizeof(kKey) - 1); }

int CStoredStringCipher::Encode(uint8_t* field, const char* text, int fieldLength) {
  if (!field || !text || fieldLength <= 0) return -1;
  size_t textLength = std::strlen(text);
  if (textLength >= static_cast<size_t>(fieldLength)) return -1;
  ScheduleBuildKey();
  for (int p = 0; p < fieldLength; ++p) {
    uint8_t pad = kPad[p % 32];
    field[p] = static_cast<size_t>(p) < textLength ? static_cast<uint8_t>(text[p]) ^ pad : pad;
  }
  Crypt(field, fieldLength);
  return fieldLength;
}

int CStoredStringCipher::Decode(char* text, const uint8_t* field, int fieldLength) {
  if (!text || !field || fieldLength <= 0) return -1;
  auto* out = reinterpret_cast<uint8_t*>(text);
  std::memmove(out, field, static_cast<size_t>(fieldLength));
  ScheduleBuildKey();
  Crypt(out, fieldLength);
  bool padded = false;
  for (int p = 0; p < fieldLength; ++p) {
    uint8_t pad = kPad[p % 32];
    if (out[p] == pad) {
      out[p] = 0;
      padded = true;
    } else {
      out[p] ^= pad;
    }
  }
  if (!padded) {
    std::memset(out, 0, static_cast<size_t>(fieldLength));
    return -1;
  }
  return static_cast<int>(strnlen(text, static_cast<size_t>(fieldLength)));
}

bool CStoredStringCipher::IsSet(const uint8_t* field, int length) {
  if (!field) return false;
  for (int p = 0; p < length; ++p)
    if (field[p]) return true;
  return false;
}
