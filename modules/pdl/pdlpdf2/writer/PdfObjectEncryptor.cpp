/*
 * Encrypts the strings and streams of a PDF file, object by object, with RC4 or AES. SetKey and
 * SetMode must come first, since EncryptObjectData refuses to work without a key or a mode. It
 * derives a key for the object where the mode asks for one and returns the result in a new array.
 * The BCrypt binding that AES needs is loaded on first use and belongs to this object.
 * EncipherToHex stands apart and uses neither the file key nor the mode.
 */
#include "PdfObjectEncryptor.h"

#include <cstring>
#include <new>

#include "CipherPrimitives.h"
#include "printerdata/DebugMessage.h"

PdfObjectEncryptor::~PdfObjectEncryptor() {
  delete m_binding;
  std::memset(fileKey, 0, sizeof(fileKey));
}

void PdfObjectEncryptor::SetKey(const uint8_t* key, uint32_t count) {
  // A key that does not fit is ignored and the former state stays, so keyLength never exceeds the
  // size of fileKey.
  if (!key || count == 0 || count > sizeof(fileKey)) return;
  std::memcpy(fileKey, key, count);
  keyLength = count;
  enabled = 1;
}

void PdfObjectEncryptor::SetMode(uint32_t mode) { cryptMode = mode; }

const BCryptBinding* PdfObjectEncryptor::Binding() {
  // The flag, not the pointer, records the attempt, so a load that gave null is not repeated.
  if (!m_bindingAsked) {
    m_bindingAsked = true;
    m_binding = LoadBCrypt();
  }
  return m_binding;
}

// On success the caller owns *output and must free it with delete[]. The returned count can be
// larger than the input with AES.
uint32_t PdfObjectEncryptor::EncryptObjectData(uint32_t objectNumber, uint32_t generation, const uint8_t* input,
                                               uint32_t count, uint8_t** output) {
  if (!output) return 0;
  *output = nullptr;
  if (objectNumber == 0 || keyLength == 0 || cryptMode == kPdfCryptNone || (count && !input)) return 0;

  // Algorithm 1 of the standard security handler: the object key is the MD5 of the file key,
  // the low three bytes of the object number and the low two of the generation (and "sAlT"
  // for AES), cut to n + 5 bytes at most 16.
  uint8_t objectKey[16];
  // AES-256 skips this step and uses the file key itself.
  if (cryptMode == kPdfCryptRc4 || cryptMode == kPdfCryptAes128) {
    // Room for a key of 32 bytes, five bytes of object number and generation, and the four of
    // "sAlT".
    uint8_t material[32 + 9];
    std::memcpy(material, fileKey, keyLength);
    uint8_t* p = material + keyLength;
    *p++ = static_cast<uint8_t>(objectNumber);
    *p++ = static_cast<uint8_t>(objectNumber >> 8);
    *p++ = static_cast<uint8_t>(objectNumber >> 16);
    *p++ = static_cast<uint8_t>(generation);
    *p++ = static_cast<uint8_t>(generation >> 8);
    if (cryptMode == kPdfCryptAes128) {
      std::memcpy(p, "sAlT", 4);
      p += 4;
    }
    Md5Digest(material, static_cast<uint32_t>(p - material), objectKey);
    std::memset(material, 0, sizeof(material));
  }

  uint32_t produced = 0;
  if (cryptMode == kPdfCryptRc4) {
    // RC4 has nothing to do for empty input. AES goes on, because padding turns even no bytes into
    // a full block.
    if (count == 0) return 0;
    uint8_t* out = new (std::nothrow) uint8_t[count];
    if (out) {
      // A 5-byte file key gives a 10-byte object key; a 16-byte one would give 21 and is cut to
      // 16.
      uint32_t objectKeyLength = keyLength + 5 < 16 ? keyLength + 5 : 16;
      produced = Rc4Crypt(objectKey, objectKeyLength, input, count, out);
      *output = out;
    }
  } else if ((cryptMode == kPdfCryptAes128 && keyLength == 16) || (cryptMode == kPdfCryptAes256 && keyLength == 32)) {
    // Keeps the sum from wrapping round 32 bits when the block in front and the padding are added.
    if (count > 0xFFFFFFFFu - 32) return 0;
    uint32_t room = AesEncryptLength(count);
    uint8_t* out = new (std::nothrow) uint8_t[room];
    if (out) {
      const uint8_t* key = cryptMode == kPdfCryptAes128 ? objectKey : fileKey;
      produced = AesEncrypt(Binding(), key, keyLength, input, count, out, room);
      if (produced) *output = out;
      else delete[] out;
    }
  }
  std::memset(objectKey, 0, sizeof(objectKey));
  if (!*output) debugmsg::Failure("PdfObjectEncryptor::EncryptObjectData", "the data could not be encrypted");
  return produced;
}

bool PdfObjectEncryptor::EncipherToHex(const char* text, uint32_t n, char* out, uint32_t outSize) {
  // Each byte becomes two digits and a terminator follows, so 3 bytes need room for 7. The limit
  // on n is tested first so that 2 * n + 1 cannot overflow.
  if (!text || n == 0 || !out || n > (0xFFFFFFFFu - 1) / 2 || outSize < 2 * n + 1) return false;
  uint8_t* sealed = new (std::nothrow) uint8_t[n];
  if (!sealed) return false;
  Rc4PreKeyedCrypt(reinterpret_cast<const uint8_t*>(text), n, sealed);
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t p = 0; p < n; ++p) {
    // The high half comes first: 0x4F is written as "4F".
    out[2 * p] = kDigits[sealed[p] >> 4];
    out[2 * p + 1] = kDigits[sealed[p] & 15];
  }
  out[2 * n] = 0;
  std::memset(sealed, 0, n);
  delete[] sealed;
  return true;
}
