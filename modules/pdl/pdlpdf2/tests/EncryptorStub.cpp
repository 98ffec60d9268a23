// Test stand-in for the encryption head until the security handler is built with the writer:
// the standard per-object encryption (object key from the file key, RC4 or AES-CBC with a
// random IV and PKCS#7 padding), made with OpenSSL so tests read what a PDF reader reads.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <utility>

#include "PdfObjectEncryptor.h"

PdfObjectEncryptor::PdfObjectEncryptor() = default;
PdfObjectEncryptor::~PdfObjectEncryptor() = default;

void PdfObjectEncryptor::SetKey(const uint8_t* key, uint32_t count) {
  if (!key || count == 0 || count > sizeof fileKey) return;
  std::memcpy(fileKey, key, count);
  keyLength = count;
  enabled = 1;
}

void PdfObjectEncryptor::SetMode(uint32_t mode) { cryptMode = mode; }

uint32_t PdfObjectEncryptor::EncryptObjectData(uint32_t objectNumber, uint32_t generation, const uint8_t* input,
                                               uint32_t count, uint8_t** output) {
  *output = nullptr;
  uint8_t key[32];
  uint32_t keyBytes = keyLength;
  if (cryptMode == kPdfCryptAes256) {
    std::memcpy(key, fileKey, 32);
  } else {
    uint8_t material[32 + 9];
    std::memcpy(material, fileKey, keyLength);
    uint8_t* p = material + keyLength;
    *p++ = objectNumber & 0xFF, *p++ = (objectNumber >> 8) & 0xFF, *p++ = (objectNumber >> 16) & 0xFF;
    *p++ = generation & 0xFF, *p++ = (generation >> 8) & 0xFF;
    if (cryptMode == kPdfCryptAes128) std::memcpy(p, "sAlT", 4), p += 4;
    unsigned digestLength = 0;
    EVP_Digest(material, static_cast<size_t>(p - material), key, &digestLength, EVP_md5(), nullptr);
    keyBytes = keyLength + 5 < 16 ? keyLength + 5 : 16;
  }
  if (cryptMode == kPdfCryptRc4) {
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
      j = (j + s[i] + key[i % keyBytes]) & 0xFF;
      std::swap(s[i], s[j]);
    }
    if (count == 0) return 0;
    *output = new uint8_t[count];
    for (uint32_t n = 0, i = 0, j = 0; n < count; ++n) {
      i = (i + 1) & 0xFF;
      j = (j + s[i]) & 0xFF;
      std::swap(s[i], s[j]);
      (*output)[n] = input[n] ^ s[(s[i] + s[j]) & 0xFF];
    }
    return count;
  }
  const EVP_CIPHER* cipher = cryptMode == kPdfCryptAes256 ? EVP_aes_256_cbc() : EVP_aes_128_cbc();
  uint8_t* out = new uint8_t[count + 32];
  RAND_bytes(out, 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n1 = 0, n2 = 0;
  bool ok = EVP_EncryptInit_ex(ctx, cipher, nullptr, key, out) == 1 &&
            EVP_EncryptUpdate(ctx, out + 16, &n1, input, static_cast<int>(count)) == 1 &&
            EVP_EncryptFinal_ex(ctx, out + 16 + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    delete[] out;
    return 0;
  }
  *output = out;
  return static_cast<uint32_t>(16 + n1 + n2);
}
