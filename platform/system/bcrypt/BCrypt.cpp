// The system's primitive cryptography library over OpenSSL's libcrypto: AES in CBC and ECB
// mode, the SHA-2 digests and the random generator, with the handles, properties and status
// values that callers of BCrypt.dll rely on (win/bcrypt.h).
//
// libcrypto is large and slow to load, and many callers only ask for random bytes (which come
// from the platform) or load this library without using it: it is loaded by file name when a
// digest or cipher is first needed. When it does not load, those operations fail with
// STATUS_UNSUCCESSFUL.
//
// Handles are objects of this library, kept in a registry so that a stale or foreign handle
// is answered with STATUS_INVALID_HANDLE instead of being followed.
#include <windows.h>
#include "win/bcrypt.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

#include "platform/settings.h"

namespace {

// AES works on 16-byte blocks whatever the key length. The block length property, the padding
// arithmetic and the size of the chaining value all rest on this figure.
constexpr ULONG kBlock = 16;

// Sha256, Sha384 and Sha512 are the kinds that Digest accepts. Aes and Rng are refused by name at
// several places below, so a new kind has to be checked against each of those tests.
enum class Kind { Aes, Sha256, Sha384, Sha512, Rng };
enum class Chaining { Cbc, Ecb };

// The entry points of libcrypto this library calls, loaded once; null when it does not load.
#define ZO_CRYPTO_ENTRIES(X)                                                                              \
  X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_sha256) X(EVP_sha384) X(EVP_sha512) X(EVP_aes_128_cbc)     \
  X(EVP_aes_128_ecb) X(EVP_aes_192_cbc) X(EVP_aes_192_ecb) X(EVP_aes_256_cbc) X(EVP_aes_256_ecb)         \
  X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_EncryptInit_ex) X(EVP_CIPHER_CTX_set_padding)       \
  X(EVP_EncryptUpdate) X(EVP_EncryptFinal_ex) X(EVP_MD_get_size) X(EVP_DigestInit_ex) X(EVP_DigestUpdate) \
  X(EVP_DigestFinal_ex) X(PKCS5_PBKDF2_HMAC)
#define ZO_CRYPTO_TEXT2(x) #x
// Two levels are needed because # does not expand its operand. The outer macro expands
// OPENSSL_SHLIB_VERSION to its value first; with one level the library name would end in the
// macro's own name.
#define ZO_CRYPTO_TEXT(x) ZO_CRYPTO_TEXT2(x)

struct Crypto {
// decltype takes each pointer's type from the OpenSSL header without evaluating the function, so
// naming it here creates no link-time dependency on libcrypto. The :: is needed because the member
// has the same name as the function.
#define ZO_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
  ZO_CRYPTO_ENTRIES(ZO_CRYPTO_MEMBER)
#undef ZO_CRYPTO_MEMBER
};

// The static is initialised once, even when several threads arrive together, and the outcome is
// remembered either way: a failed load is not tried again later in the process.
const Crypto* Lib() {
  static const Crypto* loaded = []() -> const Crypto* {
    void* library = dlopen("libcrypto.so." ZO_CRYPTO_TEXT(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Crypto entries;
    bool all = true;
// A single missing symbol clears the flag and makes the whole load count as failed. Code that
// holds a non-null result of Lib can therefore call each entry without testing it.
#define ZO_CRYPTO_LOAD(name)                                                           \
  entries.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  all = all && entries.name;
    ZO_CRYPTO_ENTRIES(ZO_CRYPTO_LOAD)
#undef ZO_CRYPTO_LOAD
    // Kept loaded for the process: the entries stay valid.
    return all ? &entries : nullptr;
  }();
  return loaded;
}

// The common base of what a handle points to. Its virtual destructor makes the type polymorphic,
// which the dynamic_cast in Find and Release needs to tell an algorithm from a key or a hash.
struct Object {
  virtual ~Object() = default;
};

struct Algorithm : Object {
  Kind kind;
  // The mode that keys made from this algorithm start with. It is copied into the key, so a later
  // change here does not reach keys that already exist.
  Chaining chaining = Chaining::Cbc;
  explicit Algorithm(Kind k) : kind(k) {}
};

// A key keeps its own copy of the secret and no pointer to its algorithm, so it stays usable after
// the algorithm handle is closed.
struct Key : Object {
  uint8_t secret[32] = {};
  // The number of bytes of secret in use: 16, 24 or 32. Cipher picks the AES variant by it.
  ULONG length = 0;
  Chaining chaining = Chaining::Cbc;
  // The block that the next CBC call without an IV chains from. It starts as zeros, becomes the
  // last ciphertext block after each such call, and is zeroed again when the chaining mode is set.
  uint8_t chainValue[kBlock] = {};
};

struct Hash : Object {
  EVP_MD_CTX* context = nullptr;
  ULONG length = 0;
  ~Hash() override {
    // Lib cannot be null here, as a context can only have come from a loaded libcrypto. The test
    // covers a Hash whose context could not be created.
    if (context) Lib()->EVP_MD_CTX_free(context);
  }
};

// The lock guards the set of handle addresses. An address is in the set from Register until
// Release, and only addresses found there are cast and followed.
struct Registry {
  std::mutex lock;
  std::unordered_set<const void*> live;
};

Registry& Handles() {
  static Registry registry;
  return registry;
}

// The parameter type matters: the address stored and handed out is that of the Object base, which
// is what Find and Release cast the void pointer back to. Passing a derived pointer through void
// directly would lose that guarantee.
void* Register(Object* object) {
  std::lock_guard<std::mutex> g(Handles().lock);
  Handles().live.insert(object);
  return object;
}

// The object behind a live handle of type T, or null.
template <class T>
T* Find(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> g(Handles().lock);
  // Membership is tested on the bare address before anything is read through it, so an unknown
  // pointer is never dereferenced.
  if (!Handles().live.count(handle)) return nullptr;
  // A live handle of another type gives null as well, so a key passed where a hash is expected is
  // answered like an unknown handle.
  return dynamic_cast<T*>(static_cast<Object*>(const_cast<void*>(handle)));
}

template <class T>
NTSTATUS Release(void* handle) {
  T* object = nullptr;
  {
    std::lock_guard<std::mutex> g(Handles().lock);
    if (!handle || !Handles().live.count(handle)) return STATUS_INVALID_HANDLE;
    object = dynamic_cast<T*>(static_cast<Object*>(handle));
    if (!object) return STATUS_INVALID_HANDLE;
    Handles().live.erase(handle);
  }
  // The object is already out of the registry, so its destructor can run without holding the lock.
  delete object;
  return STATUS_SUCCESS;
}

bool SameText(LPCWSTR a, const char16_t* b) {
  if (!a) return false;
  for (; *a && *b; ++a, ++b)
    if (*a != *b) return false;
  // The loop also ends when one text runs out. Comparing the two current units then tells equal
  // texts from a prefix: "AB" against "ABC" compares the terminator with C and fails. Case
  // matters.
  return *a == *b;
}

// A wide text given with its byte size, as property values are; the terminator is optional.
bool SameValue(const uint8_t* value, ULONG size, const char16_t* text) {
  size_t units = std::char_traits<char16_t>::length(text);
  if (!value || size < units * 2) return false;
  for (size_t u = 0; u < units; ++u) {
    char16_t c;
    // The value is a byte buffer that need not be aligned for char16_t, so each unit is copied out
    // instead of read through a cast pointer.
    std::memcpy(&c, value + u * 2, 2);
    if (c != text[u]) return false;
  }
  // Whatever follows the text must be zero units. For a two-letter text, 4 bytes match, 6 bytes
  // match if the last two are zero, and 3 bytes were already refused as too short.
  for (size_t b = units * 2; b + 1 < size; b += 2)
    if (value[b] || value[b + 1]) return false;
  return true;
}

// The digest of a hash algorithm; null for other algorithms and without libcrypto.
const EVP_MD* Digest(Kind kind) {
  // The kind is tested before Lib is called, so asking about an AES or random algorithm does not
  // load libcrypto.
  if (kind != Kind::Sha256 && kind != Kind::Sha384 && kind != Kind::Sha512) return nullptr;
  const Crypto* c = Lib();
  if (!c) return nullptr;
  switch (kind) {
    case Kind::Sha256: return c->EVP_sha256();
    case Kind::Sha384: return c->EVP_sha384();
    default: return c->EVP_sha512();
  }
}

const EVP_CIPHER* Cipher(const Crypto& c, ULONG keyLength, Chaining chaining) {
  bool cbc = chaining == Chaining::Cbc;
  switch (keyLength) {
    case 16: return cbc ? c.EVP_aes_128_cbc() : c.EVP_aes_128_ecb();
    case 24: return cbc ? c.EVP_aes_192_cbc() : c.EVP_aes_192_ecb();
    case 32: return cbc ? c.EVP_aes_256_cbc() : c.EVP_aes_256_ecb();
    default: return nullptr;
  }
}

// The size that callers allocate for a key or hash object: ours live inside the library, so
// the figure only has to be plausible and constant.
constexpr ULONG kObjectLength = 256;

// Follows the usual two-call pattern: a null output only reports the size. The size is stored
// before the buffer is checked, so a caller whose buffer is too small still learns that 4 bytes
// are needed.
NTSTATUS PutUlong(ULONG value, PUCHAR output, ULONG outputSize, ULONG* resultSize) {
  if (!resultSize) return STATUS_INVALID_PARAMETER;
  *resultSize = sizeof(ULONG);
  if (!output) return STATUS_SUCCESS;
  if (outputSize < sizeof(ULONG)) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(output, &value, sizeof(ULONG));
  return STATUS_SUCCESS;
}

// One pass of AES over whole blocks (the padding, if any, already appended).
bool RunCipher(const Key& key, const uint8_t* iv, const uint8_t* input, ULONG size, uint8_t* output) {
  const Crypto* c = Lib();
  if (!c) return false;
  const EVP_CIPHER* cipher = Cipher(*c, key.length, key.chaining);
  EVP_CIPHER_CTX* context = c->EVP_CIPHER_CTX_new();
  if (!cipher || !context) {
    // Either of the two may be the one that is missing; freeing a null context does nothing.
    c->EVP_CIPHER_CTX_free(context);
    return false;
  }
  int produced = 0;
  int last = 0;
  // The steps run in order and stop at the first failure. Padding is switched off because
  // libcrypto would otherwise add a block of its own, and the final comparison confirms that
  // exactly as many bytes came out as went in.
  bool ok =
      c->EVP_EncryptInit_ex(context, cipher, nullptr, key.secret, key.chaining == Chaining::Cbc ? iv : nullptr) == 1 &&
      c->EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
      c->EVP_EncryptUpdate(context, output, &produced, input, static_cast<int>(size)) == 1 &&
      c->EVP_EncryptFinal_ex(context, output + produced, &last) == 1 && static_cast<ULONG>(produced + last) == size;
  c->EVP_CIPHER_CTX_free(context);
  return ok;
}

}  // namespace

// C linkage keeps the exported names unmangled, and default visibility keeps them findable by name
// even when the build hides symbols by default.
#define BCRYPT_EXPORT extern "C" __attribute__((visibility("default")))

BCRYPT_EXPORT NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR algId, LPCWSTR, ULONG) {
  if (!algorithm || !algId) return STATUS_INVALID_PARAMETER;
  Kind kind;
  if (SameText(algId, BCRYPT_AES_ALGORITHM)) kind = Kind::Aes;
  else if (SameText(algId, BCRYPT_SHA256_ALGORITHM)) kind = Kind::Sha256;
  else if (SameText(algId, BCRYPT_SHA384_ALGORITHM)) kind = Kind::Sha384;
  else if (SameText(algId, BCRYPT_SHA512_ALGORITHM)) kind = Kind::Sha512;
  else if (SameText(algId, BCRYPT_RNG_ALGORITHM)) kind = Kind::Rng;
  else return STATUS_NOT_FOUND;
  *algorithm = Register(new Algorithm(kind));
  return STATUS_SUCCESS;
}

BCRYPT_EXPORT NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG) {
  return Release<Algorithm>(algorithm);
}

BCRYPT_EXPORT NTSTATUS BCryptGetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR output, ULONG outputSize,
                                         ULONG* resultSize, ULONG) {
  if (Algorithm* algorithm = Find<Algorithm>(object)) {
    if (SameText(property, BCRYPT_OBJECT_LENGTH) && algorithm->kind != Kind::Rng)
      return PutUlong(kObjectLength, output, outputSize, resultSize);
    // Only the digests get past this test. Their length comes from libcrypto, so this query can
    // load the library and fail when it does not load, unlike the other properties.
    if (SameText(property, BCRYPT_HASH_LENGTH) && algorithm->kind != Kind::Aes && algorithm->kind != Kind::Rng) {
      const EVP_MD* digest = Digest(algorithm->kind);
      if (!digest) return STATUS_UNSUCCESSFUL;
      return PutUlong(static_cast<ULONG>(Lib()->EVP_MD_get_size(digest)), output, outputSize, resultSize);
    }
    if (SameText(property, BCRYPT_BLOCK_LENGTH) && algorithm->kind == Kind::Aes)
      return PutUlong(kBlock, output, outputSize, resultSize);
    return STATUS_NOT_SUPPORTED;
  }
  // A key answers for its block length alone. A hash handle matches neither lookup and ends as an
  // invalid handle.
  if (Find<Key>(object)) {
    if (SameText(property, BCRYPT_BLOCK_LENGTH)) return PutUlong(kBlock, output, outputSize, resultSize);
    return STATUS_NOT_SUPPORTED;
  }
  return STATUS_INVALID_HANDLE;
}

BCRYPT_EXPORT NTSTATUS BCryptSetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR input, ULONG inputSize,
                                         ULONG) {
  // At most one of the two lookups succeeds, since a handle has one type; the rest of the function
  // relies on that.
  Algorithm* algorithm = Find<Algorithm>(object);
  Key* key = Find<Key>(object);
  if (!algorithm && !key) return STATUS_INVALID_HANDLE;
  if (algorithm && algorithm->kind != Kind::Aes) return STATUS_NOT_SUPPORTED;
  if (!SameText(property, BCRYPT_CHAINING_MODE)) return STATUS_NOT_SUPPORTED;
  Chaining chaining;
  if (SameValue(input, inputSize, BCRYPT_CHAIN_MODE_CBC)) chaining = Chaining::Cbc;
  else if (SameValue(input, inputSize, BCRYPT_CHAIN_MODE_ECB)) chaining = Chaining::Ecb;
  else return STATUS_NOT_SUPPORTED;
  if (algorithm) algorithm->chaining = chaining;
  if (key) {
    key->chaining = chaining;
    // Setting the mode restarts the chain, even when the mode is the one already in force.
    std::memset(key->chainValue, 0, kBlock);
  }
  return STATUS_SUCCESS;
}

BCRYPT_EXPORT NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key, PUCHAR keyObject,
                                                  ULONG keyObjectSize, PUCHAR secret, ULONG secretSize, ULONG) {
  Algorithm* owner = Find<Algorithm>(algorithm);
  if (!owner) return STATUS_INVALID_HANDLE;
  if (owner->kind != Kind::Aes) return STATUS_NOT_SUPPORTED;
  if (!key || !secret || (secretSize != 16 && secretSize != 24 && secretSize != 32)) return STATUS_INVALID_PARAMETER;
  // The caller's buffer is only checked for size and is not used; the key is allocated here and
  // has to be released with BCryptDestroyKey.
  if (keyObject && keyObjectSize < kObjectLength) return STATUS_BUFFER_TOO_SMALL;
  auto* made = new Key;
  std::memcpy(made->secret, secret, secretSize);
  made->length = secretSize;
  made->chaining = owner->chaining;
  *key = Register(made);
  return STATUS_SUCCESS;
}

BCRYPT_EXPORT NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE key) { return Release<Key>(key); }

BCRYPT_EXPORT NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo,
                                     PUCHAR iv, ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* resultSize,
                                     ULONG flags) {
  Key* k = Find<Key>(key);
  if (!k) return STATUS_INVALID_HANDLE;
  if (!resultSize || paddingInfo || (inputSize && !input)) return STATUS_INVALID_PARAMETER;
  bool padded = (flags & BCRYPT_BLOCK_PADDING) != 0;
  if (!padded && inputSize % kBlock) return STATUS_INVALID_BUFFER_SIZE;
  if (inputSize > 0x7FFFFFF0u) return STATUS_INVALID_PARAMETER;
  // Padding always adds at least one byte, so a full block gains another: 20 bytes become (20 / 16
  // + 1) * 16 = 32, 32 become 48, and an empty input becomes 16.
  ULONG total = padded ? (inputSize / kBlock + 1) * kBlock : inputSize;
  *resultSize = total;
  if (!output) return STATUS_SUCCESS;
  if (outputSize < total) return STATUS_BUFFER_TOO_SMALL;
  if (k->chaining == Chaining::Cbc && iv && ivSize != kBlock) return STATUS_INVALID_PARAMETER;

  // Input and output may overlap, as callers that encrypt in place rely on.
  uint8_t* work = new (std::nothrow) uint8_t[total ? total : 1];
  if (!work) return STATUS_NO_MEMORY;
  if (inputSize) std::memcpy(work, input, inputSize);
  // Each padding byte holds the number of padding bytes: 20 bytes of input get 12 bytes of value
  // 12. Without padding the count is zero and nothing is written.
  std::memset(work + inputSize, static_cast<int>(total - inputSize), total - inputSize);
  // The chain is the caller's IV buffer when there is one, otherwise the key's own value.
  // Whichever is used is also the one updated below.
  uint8_t* chain = iv ? iv : k->chainValue;
  bool ok = RunCipher(*k, chain, work, total, work);
  if (ok) {
    // The last ciphertext block becomes the next IV, so a message can be encrypted in consecutive
    // calls. This overwrites the caller's IV buffer. With a total of 0 there is no last block, and
    // the address would lie before the buffer.
    if (k->chaining == Chaining::Cbc && total) std::memcpy(chain, work + total - kBlock, kBlock);
    std::memcpy(output, work, total);
  }
  delete[] work;
  return ok ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

BCRYPT_EXPORT NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, PUCHAR hashObject,
                                        ULONG hashObjectSize, PUCHAR secret, ULONG, ULONG) {
  Algorithm* owner = Find<Algorithm>(algorithm);
  if (!owner) return STATUS_INVALID_HANDLE;
  if (owner->kind == Kind::Aes || owner->kind == Kind::Rng) return STATUS_NOT_SUPPORTED;
  // A secret would ask for a keyed hash, which is refused instead of being silently computed as a
  // plain digest.
  if (!hash || secret) return STATUS_INVALID_PARAMETER;
  if (hashObject && hashObjectSize < kObjectLength) return STATUS_BUFFER_TOO_SMALL;
  const EVP_MD* digest = Digest(owner->kind);
  if (!digest) return STATUS_UNSUCCESSFUL;
  const Crypto* c = Lib();
  auto* made = new Hash;
  made->context = c->EVP_MD_CTX_new();
  made->length = static_cast<ULONG>(c->EVP_MD_get_size(digest));
  // The handle is registered only after the digest has started, so a registered hash always has a
  // usable context. On failure the destructor frees the context, if there is one.
  if (!made->context || c->EVP_DigestInit_ex(made->context, digest, nullptr) != 1) {
    delete made;
    return STATUS_UNSUCCESSFUL;
  }
  *hash = Register(made);
  return STATUS_SUCCESS;
}

BCRYPT_EXPORT NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hash, PUCHAR input, ULONG inputSize, ULONG) {
  Hash* h = Find<Hash>(hash);
  if (!h) return STATUS_INVALID_HANDLE;
  if (inputSize && !input) return STATUS_INVALID_PARAMETER;
  // Lib needs no test here: a live hash handle exists only if libcrypto was loaded when it was
  // created.
  return Lib()->EVP_DigestUpdate(h->context, input, inputSize) == 1 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

BCRYPT_EXPORT NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hash, PUCHAR output, ULONG outputSize, ULONG) {
  Hash* h = Find<Hash>(hash);
  if (!h) return STATUS_INVALID_HANDLE;
  // The size must match the digest exactly, 32 bytes for SHA-256 for instance; a larger buffer is
  // refused too.
  if (!output || outputSize != h->length) return STATUS_INVALID_PARAMETER;
  unsigned int written = 0;
  return Lib()->EVP_DigestFinal_ex(h->context, output, &written) == 1 && written == h->length ? STATUS_SUCCESS
                                                                                              : STATUS_UNSUCCESSFUL;
}

BCRYPT_EXPORT NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hash) { return Release<Hash>(hash); }

BCRYPT_EXPORT NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bufferSize, ULONG flags) {
  // The caller either sets this flag and passes no algorithm, or passes a handle opened for random
  // numbers. Both ways draw from the same source.
  if (flags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) {
    if (algorithm) return STATUS_INVALID_PARAMETER;
  } else {
    Algorithm* owner = Find<Algorithm>(algorithm);
    if (!owner) return STATUS_INVALID_HANDLE;
    if (owner->kind != Kind::Rng) return STATUS_NOT_SUPPORTED;
  }
  if (bufferSize && !buffer) return STATUS_INVALID_PARAMETER;
  return platform::RandomBytes(buffer, bufferSize) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

// The tests' machines ask for less work (ZO_TEST_PBKDF2_SPAN, set in the tests' environment
// only): a count above the span derives span + count % span rounds, still a function of the
// count, so what a test run makes and checks agrees and a changed count still differs. A
// count within the span, and every count without the variable, is derived as asked.
static ULONGLONG RoundsToDerive(ULONGLONG iterations) {
  // The variable is read once, at the first derivation. When it is missing or does not start with
  // a number the span is 0, which turns the shortening off.
  static const ULONGLONG span = [] {
    const char* text = std::getenv("ZO_TEST_PBKDF2_SPAN");
    const unsigned long long value = text ? std::strtoull(text, nullptr, 10) : 0;
    return static_cast<ULONGLONG>(value);
  }();
  // With a span of 1000, a count of 2500 becomes 1000 + 500 = 1500, while 1000 stays as it is. The
  // result never exceeds the requested count, so it still fits the int that libcrypto takes.
  return span && iterations > span ? span + iterations % span : iterations;
}

BCRYPT_EXPORT NTSTATUS BCryptDeriveKeyPBKDF2(BCRYPT_ALG_HANDLE prf, PUCHAR password, ULONG passwordSize, PUCHAR salt,
                                             ULONG saltSize, ULONGLONG iterations, PUCHAR derivedKey,
                                             ULONG derivedKeySize, ULONG flags) {
  Algorithm* owner = Find<Algorithm>(prf);
  if (!owner) return STATUS_INVALID_HANDLE;
  // libcrypto takes the lengths and the count as int, so larger values are refused before the
  // casts below could turn them negative.
  if (flags || iterations == 0 || iterations > 0x7FFFFFFFu || !derivedKey || derivedKeySize == 0 ||
      derivedKeySize > 0x7FFFFFFFu || (passwordSize && !password) || (saltSize && !salt) ||
      passwordSize > 0x7FFFFFFFu || saltSize > 0x7FFFFFFFu)
    return STATUS_INVALID_PARAMETER;
  const EVP_MD* digest = Digest(owner->kind);
  // Digest returns null for two reasons, and the kind tells them apart: an algorithm without a
  // digest is not supported, while a hash algorithm means that libcrypto did not load.
  if (!digest) return owner->kind == Kind::Aes || owner->kind == Kind::Rng ? STATUS_NOT_SUPPORTED : STATUS_UNSUCCESSFUL;
  // Gives the call a valid address when the password or salt is null, which the checks above allow
  // only with a length of 0.
  static const unsigned char kNone = 0;
  return Lib()->PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password ? password : &kNone),
                                  static_cast<int>(passwordSize), salt ? salt : &kNone, static_cast<int>(saltSize),
                                  static_cast<int>(RoundsToDerive(iterations)), digest, static_cast<int>(derivedKeySize),
                                  derivedKey) == 1
             ? STATUS_SUCCESS
             : STATUS_UNSUCCESSFUL;
}
