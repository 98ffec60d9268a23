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
  PdfObjectEncryptor() = default;
  ~PdfObjectEncryptor();  // frees the binding
  PdfObjectEncryptor(const PdfObjectEncryptor&) = delete;
  PdfObjectEncryptor& operator=(const PdfObjectEncryptor&) = delete;

  // With a key and a non-zero count: copies the key, keeps its length and enables encryption.
  void SetKey(const uint8_t* key, uint32_t count);
  void SetMode(uint32_t mode);
  bool IsEnabled() const { return enabled != 0; }
  // The cipher binding, loaded at the first call (only a secured document needs BCrypt.dll);
  // null, with a debug line, when the library does not load. Later calls answer the same.
  const BCryptBinding* Binding();

  // Encrypts data of object (number, generation). The output is allocated with new[] and
  // freed by the caller with delete[]; the result is its length, 0 when nothing was produced.
  // RC4 keeps the length (an empty input gives 0 and no output); AES gives a random 16-byte
  // IV and the PKCS#7-padded cipher text (PdfEncryptedLength). *output is null on failure:
  // object number 0, no key, no mode, or a cipher that failed.
  uint32_t EncryptObjectData(uint32_t objectNumber, uint32_t generation, const uint8_t* input,
                             uint32_t count, uint8_t** output);

  // The password for a printer that prints the PDF itself: the n bytes of text through the
  // RC4 state shared with the printers, as upper-case hexadecimal (two digits a byte) and a
  // terminator. The printers undo it with that shared state, so it protects nothing against
  // a reader of the job. False, out untouched, for a missing argument or outSize below 2n + 1.
  static bool EncipherToHex(const char* text, uint32_t n, char* out, uint32_t outSize);

  uint8_t fileKey[32] = {};
  uint32_t keyLength = 0;
  uint32_t cryptMode = kPdfCryptNone;
  uint32_t enabled = 0;

 private:
  BCryptBinding* m_binding = nullptr;  // owned; made by Binding()
  bool m_bindingAsked = false;
};
