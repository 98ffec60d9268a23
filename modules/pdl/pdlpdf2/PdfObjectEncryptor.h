// The per-document encryption head of the PDF output writer: the file key and crypt mode of
// a secured document, and the encryption of each object's strings and streams under that
// object's key.
#pragma once

#include <cstdint>

struct BCryptBinding;

// Crypt modes.
enum PdfCryptMode : uint32_t {
  kPdfCryptNone = 0,
  kPdfCryptRc4 = 257,
  kPdfCryptAes128 = 513,
  kPdfCryptAes256 = 514,
};

class PdfObjectEncryptor {
 public:
  PdfObjectEncryptor();   // makes the cipher binding
  ~PdfObjectEncryptor();  // frees the binding
  PdfObjectEncryptor(const PdfObjectEncryptor&) = delete;
  PdfObjectEncryptor& operator=(const PdfObjectEncryptor&) = delete;

  // With a key and a non-zero count: copies the key, keeps its length and enables encryption.
  void SetKey(const uint8_t* key, uint32_t count);
  void SetMode(uint32_t mode);
  bool IsEnabled() const { return enabled != 0; }

  // Encrypts data of object (number, generation). The output is allocated with new[] and
  // freed by the caller with delete[]; the result is its length, 0 when nothing was produced.
  uint32_t EncryptObjectData(uint32_t objectNumber, uint32_t generation, const uint8_t* input,
                             uint32_t count, uint8_t** output);

  uint8_t fileKey[32] = {};
  uint32_t keyLength = 0;
  uint32_t cryptMode = kPdfCryptNone;
  uint32_t enabled = 0;
  BCryptBinding* binding = nullptr;  // owned; null when the cipher library did not load
};
