// The PDF module's ciphers and digests. MD5 and RC4 are computed here; AES and the SHA-2
// digests come from the system's BCrypt.dll, bound by name at run time (BCryptBinding).
// Every function keeps no state between calls.
#pragma once

#include <cstdint>

#include <windows.h>

#include "win/bcrypt.h"
#include "win/wincrypt.h"

// MD5 (RFC 1321).
struct Md5Context {
  uint32_t state[4];
  uint32_t bitCount[2];  // message length in bits: low word, high word
  uint8_t buffer[64];
};
void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const uint8_t* input, uint32_t count);
// Writes the 16-byte digest and wipes the context.
void Md5Final(uint8_t digest[16], Md5Context* context);
// False when input or output is null.
bool Md5Digest(const uint8_t* input, uint32_t count, uint8_t* output);

// RC4.
struct Rc4State {
  uint8_t s[256];
  uint8_t i;
  uint8_t j;
};
// The key repeated over the 256 state bytes; a null key or a length of 0 leaves the
// identity permutation.
void Rc4KeySchedule(Rc4State* state, const uint8_t* key, uint32_t keyLength);
uint8_t Rc4NextByte(Rc4State* state);
// Encrypts (or decrypts) into output with a fresh state built from the key; input and output
// may be the same buffer. Answers the input length, 0 for a missing key or buffer.
uint32_t Rc4Crypt(const uint8_t* key, uint32_t keyLength, const uint8_t* input, uint32_t inputLength,
                  uint8_t* output);
// XORs the input with the RC4 stream of the fixed state shared with the printers (the state
// after the key schedule of the build's printer key string, i = j = 0). Every call starts
// again from that state, so the result hides nothing from anyone holding a driver: treat
// what it protects as sent in clear. Answers 1, 0 for a missing buffer.
int Rc4PreKeyedCrypt(const uint8_t* input, uint32_t inputLength, uint8_t* output);

// The binding of BCrypt.dll: the module and its twelve entry points, all or none. Forwarders
// pass their arguments through unchanged; on an unloaded binding they answer
// STATUS_INVALID_HANDLE.
struct BCryptBinding {
 public:
  BCryptBinding() = default;
  ~BCryptBinding() { Free(); }
  BCryptBinding(const BCryptBinding&) = delete;
  BCryptBinding& operator=(const BCryptBinding&) = delete;

  // LoadLibraryA("BCrypt.dll") and the twelve entry points by name; a missing one unloads
  // the library again and answers false.
  bool Load();
  bool IsLoaded() const { return module_ != nullptr; }
  void Free();

  NTSTATUS OpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR algId, LPCWSTR implementation,
                                 ULONG flags) const;
  NTSTATUS CloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags) const;
  NTSTATUS CreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, PUCHAR hashObject, ULONG hashObjectSize,
                      PUCHAR secret, ULONG secretSize, ULONG flags) const;
  NTSTATUS DestroyHash(BCRYPT_HASH_HANDLE hash) const;
  NTSTATUS HashData(BCRYPT_HASH_HANDLE hash, PUCHAR input, ULONG inputSize, ULONG flags) const;
  NTSTATUS FinishHash(BCRYPT_HASH_HANDLE hash, PUCHAR output, ULONG outputSize, ULONG flags) const;
  NTSTATUS GenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key, PUCHAR keyObject,
                                ULONG keyObjectSize, PUCHAR secret, ULONG secretSize, ULONG flags) const;
  NTSTATUS DestroyKey(BCRYPT_KEY_HANDLE key) const;
  NTSTATUS GetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR output, ULONG outputSize, ULONG* resultSize,
                       ULONG flags) const;
  NTSTATUS SetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR input, ULONG inputSize, ULONG flags) const;
  NTSTATUS GenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bufferSize, ULONG flags) const;
  NTSTATUS Encrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv, ULONG ivSize,
                   PUCHAR output, ULONG outputSize, ULONG* resultSize, ULONG flags) const;

 private:
  HMODULE module_ = nullptr;
  decltype(&::BCryptOpenAlgorithmProvider) openAlgorithmProvider_ = nullptr;
  decltype(&::BCryptCloseAlgorithmProvider) closeAlgorithmProvider_ = nullptr;
  decltype(&::BCryptCreateHash) createHash_ = nullptr;
  decltype(&::BCryptDestroyHash) destroyHash_ = nullptr;
  decltype(&::BCryptHashData) hashData_ = nullptr;
  decltype(&::BCryptFinishHash) finishHash_ = nullptr;
  decltype(&::BCryptGenerateSymmetricKey) generateSymmetricKey_ = nullptr;
  decltype(&::BCryptDestroyKey) destroyKey_ = nullptr;
  decltype(&::BCryptGetProperty) getProperty_ = nullptr;
  decltype(&::BCryptSetProperty) setProperty_ = nullptr;
  decltype(&::BCryptGenRandom) genRandom_ = nullptr;
  decltype(&::BCryptEncrypt) encrypt_ = nullptr;
};

// A new loaded binding (the caller deletes it), or null when BCrypt.dll or one of its entry
// points is missing.
BCryptBinding* LoadBCrypt();

// Output sizes of the AES functions for an input of n bytes.
constexpr uint32_t AesPaddedLength(uint32_t n) { return n - n % 16 + 16; }
constexpr uint32_t AesEncryptLength(uint32_t n) { return AesPaddedLength(n) + 16; }

// The AES and SHA-2 functions need Windows 6.0 or later (asked of GetVersionExA on every call)
// and a loaded binding; otherwise, and when any BCrypt call fails, they fail without touching
// their output. outputSize is the room at output; too little room fails.
//
// A new random 16-byte IV followed by AES-CBC of the input with PKCS#7 padding, under a key
// of 16 or 32 bytes. Answers the output length (AesEncryptLength), 0 on failure.
uint32_t AesEncrypt(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength, const uint8_t* input,
                    uint32_t inputLength, uint8_t* output, uint32_t outputSize);
// AES-CBC from an all-zero IV. Input of whole blocks: the output is as long as the input
// (the padding block is dropped); else the PKCS#7-padded output. Answers its length, 0 on
// failure.
uint32_t AesCbcEncryptBlocks(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength,
                             const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputSize);
// The same from the given 16-byte IV; 0 without one.
[[nodiscard]] uint32_t AesCbcEncryptBlocksFrom(const BCryptBinding* binding, const uint8_t* key,
                                               uint32_t keyLength, const uint8_t iv[16], const uint8_t* input,
                                               uint32_t inputLength, uint8_t* output, uint32_t outputSize);
// AES-ECB with the same length rule.
uint32_t AesEcbEncryptBlocks(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength,
                             const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputSize);
// n bytes of the system's random generator ("RNG" provider). False on failure.
bool CipherRandom(const BCryptBinding* binding, uint8_t* output, uint32_t n);
// SHA-256, -384 or -512 by CALG_SHA_256, CALG_SHA_384 or CALG_SHA_512 into 32, 48 or 64
// bytes. False for a null or empty input, a null or too small output, another selector or a
// failing provider.
bool Sha2Digest(const BCryptBinding* binding, ALG_ID algorithm, const uint8_t* input, uint32_t inputLength,
                uint8_t* output, uint32_t outputSize);
