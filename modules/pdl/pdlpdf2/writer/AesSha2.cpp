/*
 * Provides AES encryption, random bytes and SHA-2 digests through BCrypt functions that the caller
 * passes in as a binding. Each operation opens its own Provider and releases it on return, so
 * nothing is kept between calls. Ciphertext and digests are built in local memory and copied to
 * the caller only after success; failures give 0 or false. AesEncrypt sends a random IV ahead of
 * the data and keeps the full padding, while the block functions return ciphertext alone and drop
 * the padding of whole-block input.
 */
#include "CipherPrimitives.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "printerdata/DebugMessage.h"

namespace {

constexpr uint32_t kBlock = 16;

// Windows 6.0 and later carry BCrypt; the CryptoAPI provider of 5.1 and 5.2 is not offered,
// so older systems have no AES or SHA-2 here.
bool SystemHasBCrypt() {
  OSVERSIONINFOA info{};
  // GetVersionExA needs the structure's size filled in before the call. If it fails all the same,
  // the system counts as one without BCrypt.
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(&info)) return false;
  return info.dwMajorVersion >= 6;
}

bool Usable(const BCryptBinding* binding, const char* operation) {
  // The system version is checked first, so an old system is reported as such and not as a missing
  // binding.
  if (!SystemHasBCrypt()) {
    debugmsg::Failure(operation, "no AES or SHA-2 provider on this system version");
    return false;
  }
  if (!binding || !binding->IsLoaded()) {
    debugmsg::Failure(operation, "BCrypt.dll is not bound");
    return false;
  }
  return true;
}

// An algorithm provider and, for AES, one key, released in reverse order.
class Provider {
 public:
  // Only a reference is kept, so the binding must outlive this object.
  explicit Provider(const BCryptBinding& binding) : binding_(binding) {}
  ~Provider() {
    // The key goes before the algorithm it was made from. Members are freed after this body, so
    // object_, the memory the key lives in, is still there while the key is destroyed.
    if (key_) binding_.DestroyKey(key_);
    if (algorithm_) binding_.CloseAlgorithmProvider(algorithm_, 0);
  }
  // A copy would release the same handles a second time.
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;

  bool Open(LPCWSTR algId) { return BCRYPT_SUCCESS(binding_.OpenAlgorithmProvider(&algorithm_, algId, nullptr, 0)); }

  // The object the provider asks its callers to allocate for a key or hash.
  bool AllocateObject() {
    ULONG length = 0;
    ULONG written = 0;
    // The size is taken only if the provider filled the whole ULONG and gave a nonzero value.
    if (!BCRYPT_SUCCESS(binding_.GetProperty(algorithm_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&length),
                                             sizeof(length), &written, 0)) ||
        written != sizeof(length) || length == 0)
      return false;
    object_.reset(new (std::nothrow) uint8_t[length]);
    objectLength_ = object_ ? length : 0;
    return object_ != nullptr;
  }

  // An AES key in CBC or ECB mode.
  bool MakeKey(const uint8_t* key, uint32_t keyLength, const char16_t* chaining) {
    if (!Open(BCRYPT_AES_ALGORITHM) || !AllocateObject()) return false;
    // keyLength must not exceed 32; ValidAesArguments sees to that before a key is made. The copy
    // is there because the call takes a pointer to non-const bytes.
    uint8_t secret[32];
    std::memcpy(secret, key, keyLength);
    bool made = BCRYPT_SUCCESS(
        binding_.GenerateSymmetricKey(algorithm_, &key_, object_.get(), objectLength_, secret, keyLength, 0));
    std::memset(secret, 0, sizeof(secret));
    if (!made) return false;
    // The value's size counts its terminator: "ChainingModeCBC" gives 32 bytes.
    ULONG size = static_cast<ULONG>((std::char_traits<char16_t>::length(chaining) + 1) * sizeof(char16_t));
    // The mode is set on the key, so it can only follow the key's creation. If this fails, the
    // destructor still releases the key.
    return BCRYPT_SUCCESS(binding_.SetProperty(
        key_, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<char16_t*>(chaining)), size, 0));
  }

  BCRYPT_ALG_HANDLE algorithm() const { return algorithm_; }
  BCRYPT_KEY_HANDLE key() const { return key_; }
  uint8_t* object() const { return object_.get(); }
  ULONG objectLength() const { return objectLength_; }

 private:
  const BCryptBinding& binding_;
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
  std::unique_ptr<uint8_t[]> object_;
  ULONG objectLength_ = 0;
};

bool ValidAesArguments(const uint8_t* key, uint32_t keyLength, const uint8_t* input, uint32_t inputLength,
                       const uint8_t* output) {
  // Keys are AES-128 or AES-256; 24 bytes are refused. A null input is accepted only with length
  // 0. The upper limit keeps the sums in 32 bits: 0x7FFFFF00 plus a padding block and an IV is
  // 0x7FFFFF20.
  return key && (keyLength == 16 || keyLength == 32) && (input || inputLength == 0) && output &&
         inputLength <= 0x7FFFFF00u;
}

// The padded encryption into a buffer of the provider's size, then the length rule of the
// block functions: whole-block input keeps its length. CBC starts from startIv, or from zeros
// when it is null.
uint32_t EncryptBlocks(const BCryptBinding* binding, bool cbc, const char* operation,
                       const uint8_t* key, uint32_t keyLength, const uint8_t* startIv, const uint8_t* input,
                       uint32_t inputLength, uint8_t* output, uint32_t outputSize) {
  if (!ValidAesArguments(key, keyLength, input, inputLength, output) || !Usable(binding, operation)) return 0;
  // 20 bytes are padded to 32 and all 32 are kept. 32 bytes come from the provider as 48, of which
  // the first 32 are kept and the padding block is dropped. Empty input keeps 0 bytes, so its
  // result is 0, the same as for a failure.
  uint32_t kept = inputLength % kBlock ? AesPaddedLength(inputLength) : inputLength;
  if (outputSize < kept) {
    debugmsg::Failure(operation, "output buffer too small");
    return 0;
  }
  Provider aes(*binding);
  if (!aes.MakeKey(key, keyLength, cbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_ECB)) {
    debugmsg::Failure(operation, "AES key not made");
    return 0;
  }
  // BCryptEncrypt leaves the chaining value in the IV buffer: each call starts from a copy.
  uint8_t iv[kBlock] = {};
  auto freshIv = [&]() -> PUCHAR {
    // ECB has no chaining value, so the provider gets a null IV with length 0.
    if (!cbc) return nullptr;
    if (startIv) std::memcpy(iv, startIv, kBlock);
    else std::memset(iv, 0, kBlock);
    return iv;
  };
  ULONG needed = 0;
  PUCHAR in = const_cast<PUCHAR>(input);
  // With a null output this call only asks for the size, which includes the padding block: 48 for
  // 32 bytes of input.
  if (!BCRYPT_SUCCESS(binding->Encrypt(aes.key(), in, inputLength, nullptr, freshIv(), cbc ? kBlock : 0,
                                       nullptr, 0, &needed, BCRYPT_BLOCK_PADDING)) ||
      needed < kept) {
    debugmsg::Failure(operation, "AES output size not answered");
    return 0;
  }
  // The provider needs room for the padding block too, which the caller's buffer need not have;
  // hence the detour.
  std::unique_ptr<uint8_t[]> temporary(new (std::nothrow) uint8_t[needed]);
  ULONG produced = 0;
  if (!temporary ||
      !BCRYPT_SUCCESS(binding->Encrypt(aes.key(), in, inputLength, nullptr, freshIv(), cbc ? kBlock : 0,
                                       temporary.get(), needed, &produced, BCRYPT_BLOCK_PADDING)) ||
      produced < kept) {
    debugmsg::Failure(operation, "AES encryption failed");
    return 0;
  }
  // The input has been read completely by now, so input and output may be the same buffer.
  std::memcpy(output, temporary.get(), kept);
  return kept;
}

}  // namespace

// The result is the IV followed by the padded ciphertext, and whole-block input keeps its padding
// block: 20 bytes of input give 16 + 32 = 48, 32 bytes give 16 + 48 = 64, and empty input gives
// 32.
uint32_t AesEncrypt(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength, const uint8_t* input,
                    uint32_t inputLength, uint8_t* output, uint32_t outputSize) {
  if (!ValidAesArguments(key, keyLength, input, inputLength, output) || !Usable(binding, "AesEncrypt")) return 0;
  if (outputSize < AesEncryptLength(inputLength)) {
    debugmsg::Failure("AesEncrypt", "output buffer too small");
    return 0;
  }
  Provider aes(*binding);
  uint8_t iv[kBlock];
  // The IV must be new for each call, so that equal inputs under one key do not give equal
  // outputs. CipherRandom opens a provider of its own for it.
  if (!aes.MakeKey(key, keyLength, BCRYPT_CHAIN_MODE_CBC) || !CipherRandom(binding, iv, kBlock)) {
    debugmsg::Failure("AesEncrypt", "AES key or IV not made");
    return 0;
  }
  // The IV goes out first; BCryptEncrypt overwrites its own copy with the chaining value.
  uint8_t chain[kBlock];
  std::memcpy(chain, iv, kBlock);
  std::unique_ptr<uint8_t[]> sealed(new (std::nothrow) uint8_t[AesPaddedLength(inputLength)]);
  ULONG produced = 0;
  if (!sealed || !BCRYPT_SUCCESS(binding->Encrypt(aes.key(), const_cast<PUCHAR>(input), inputLength, nullptr, chain,
                                                  kBlock, sealed.get(), AesPaddedLength(inputLength), &produced,
                                                  BCRYPT_BLOCK_PADDING)) ||
      produced != AesPaddedLength(inputLength)) {
    debugmsg::Failure("AesEncrypt", "AES encryption failed");
    return 0;
  }
  std::memcpy(output, iv, kBlock);
  std::memcpy(output + kBlock, sealed.get(), produced);
  return produced + kBlock;
}

uint32_t AesCbcEncryptBlocks(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength,
                             const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputSize) {
  // The null IV makes the chain start from zeros. No IV is put in the output, so the reading side
  // has to start from zeros as well.
  return EncryptBlocks(binding, true, "AesCbcEncryptBlocks", key, keyLength, nullptr, input, inputLength,
                       output, outputSize);
}

uint32_t AesCbcEncryptBlocksFrom(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength,
                                 const uint8_t iv[16], const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                 uint32_t outputSize) {
  // EncryptBlocks would take a null IV as zeros, so a caller who forgot it is stopped here.
  if (!iv) return 0;
  return EncryptBlocks(binding, true, "AesCbcEncryptBlocksFrom", key, keyLength, iv, input, inputLength,
                       output, outputSize);
}

uint32_t AesEcbEncryptBlocks(const BCryptBinding* binding, const uint8_t* key, uint32_t keyLength,
                             const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputSize) {
  // In ECB each block is encrypted by itself, so equal blocks of input give equal blocks of
  // output.
  return EncryptBlocks(binding, false, "AesEcbEncryptBlocks", key, keyLength, nullptr, input, inputLength,
                       output, outputSize);
}

bool CipherRandom(const BCryptBinding* binding, uint8_t* output, uint32_t n) {
  if (!output || !Usable(binding, "CipherRandom")) return false;
  Provider rng(*binding);
  // Random bytes need neither key nor object memory, just the open provider. They go straight into
  // the caller's buffer.
  if (!rng.Open(BCRYPT_RNG_ALGORITHM) || !BCRYPT_SUCCESS(binding->GenRandom(rng.algorithm(), output, n, 0))) {
    debugmsg::Failure("CipherRandom", "no random bytes");
    return false;
  }
  return true;
}

bool Sha2Digest(const BCryptBinding* binding, ALG_ID algorithm, const uint8_t* input, uint32_t inputLength,
                uint8_t* output, uint32_t outputSize) {
  const char16_t* name;
  uint32_t length;
  // The algorithm fixes the digest length, so another id ends here before any provider is opened.
  switch (algorithm) {
    case CALG_SHA_256: name = BCRYPT_SHA256_ALGORITHM; length = 32; break;
    case CALG_SHA_384: name = BCRYPT_SHA384_ALGORITHM; length = 48; break;
    case CALG_SHA_512: name = BCRYPT_SHA512_ALGORITHM; length = 64; break;
    default: return false;
  }
  // Empty input is refused, so this gives no digest of an empty message. The output may be larger
  // than the digest; only length bytes of it are written.
  if (!input || inputLength == 0 || !output || outputSize < length || !Usable(binding, "Sha2Digest")) return false;
  Provider sha(*binding);
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!sha.Open(name) || !sha.AllocateObject() ||
      !BCRYPT_SUCCESS(binding->CreateHash(sha.algorithm(), &hash, sha.object(), sha.objectLength(), nullptr, 0, 0))) {
    debugmsg::Failure("Sha2Digest", "hash not made");
    return false;
  }
  // Sized for SHA-512, the longest of the three.
  uint8_t digest[64];
  bool ok = BCRYPT_SUCCESS(binding->HashData(hash, const_cast<PUCHAR>(input), inputLength, 0)) &&
            BCRYPT_SUCCESS(binding->FinishHash(hash, digest, length, 0));
  // The hash is destroyed on both outcomes, and before sha goes out of scope, because it lives in
  // the memory that sha owns.
  binding->DestroyHash(hash);
  if (!ok) {
    debugmsg::Failure("Sha2Digest", "hash failed");
    return false;
  }
  std::memcpy(output, digest, length);
  return true;
}
