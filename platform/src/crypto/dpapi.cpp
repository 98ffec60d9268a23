// CryptProtectData and CryptUnprotectData (win/dpapi.h) over OpenSSL's libcrypto, loaded by
// file name at the first call (as the system's BCrypt.dll does): AES-256-GCM under a key of the
// user or of the machine.
//
// The keys live in the store: the user's in the user's own hive ("Software\Microsoft\Protect"),
// which another standard user cannot open; the machine's below HKLM\SECURITY, which the
// registry opens to administrators only. They are read here through the store itself, as the
// system's protection service would: a caller never needs to open them.
#include <windows.h>
#include "win/dpapi.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/settings.h"
#include "registry/regstore.h"

namespace {

// Seals a caller's bytes into a self-describing blob and opens such blobs again. Both entry points
// check their arguments, get the cipher functions from Lib and the key from ScopeKey, then pass
// the blob's head and the entropy through AddHead before the data itself. Sealing may create the
// scope's key; opening takes the scope from the blob, not from the flags, and fails when that key
// does not exist. Results are LocalAlloc memory handed to the caller, and key and output buffers
// are zeroed on the failure paths.
constexpr char kBlobTag[4] = {'Z', 'D', 'P', '1'};
constexpr char kKeyTag[4] = {'Z', 'D', 'K', '1'};
// Blob layout: tag in bytes 0 to 3, scope in 4 to 7, nonce in 8 to 19, ciphertext from 20, then
// the 16-byte GCM tag. Blobs already stored depend on these numbers.
constexpr size_t kScopeOffset = 4, kNonceOffset = 8, kNonceBytes = 12, kSealedOffset = 20, kTagBytes = 16;
constexpr size_t kKeyBytes = 32;
constexpr uint32_t kUserScope = 0, kMachineScope = 1;
constexpr DWORD kKnownFlags = CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_AUDIT;
// Keeps a whole blob within 0x7FFFFFFF bytes, so that its lengths fit the int the EVP calls take:
// 2147483647 - 20 - 16 = 2147483611.
constexpr DWORD kLargest = 0x7FFFFFFF - kSealedOffset - kTagBytes;

// One list drives both the members of Gcm and their loading in Lib, so a function added here gets
// its pointer and its lookup together.
#define ZO_GCM_ENTRIES(X)                                                                                      \
  X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_aes_256_gcm) X(EVP_CIPHER_CTX_ctrl) X(EVP_EncryptInit_ex) \
  X(EVP_EncryptUpdate) X(EVP_EncryptFinal_ex) X(EVP_DecryptInit_ex) X(EVP_DecryptUpdate) X(EVP_DecryptFinal_ex)
// Two steps are needed: the outer macro expands OPENSSL_SHLIB_VERSION before the inner one quotes
// it. With one step the file name would hold the macro's name instead of its value.
#define ZO_GCM_TEXT2(x) #x
#define ZO_GCM_TEXT(x) ZO_GCM_TEXT2(x)

struct Gcm {
// decltype takes the signature from the OpenSSL header without calling the function, so nothing
// here has to link against libcrypto.
#define ZO_GCM_MEMBER(name) decltype(&::name) name = nullptr;
  ZO_GCM_ENTRIES(ZO_GCM_MEMBER)
#undef ZO_GCM_MEMBER
};

// The static's initialiser runs once, even with several threads calling, and its answer is kept: a
// failed load is not tried again in this process. The library handle is not closed, because the
// pointers stay in use.
const Gcm* Lib() {
  static const Gcm* loaded = []() -> const Gcm* {
    void* library = dlopen("libcrypto.so." ZO_GCM_TEXT(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Gcm entries;
    // One missing entry point makes the whole table unavailable, so callers test only the returned
    // pointer and not each function.
    bool all = true;
#define ZO_GCM_LOAD(name)                                                     \
  entries.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  all = all && entries.name;
    ZO_GCM_ENTRIES(ZO_GCM_LOAD)
#undef ZO_GCM_LOAD
    return all ? &entries : nullptr;
  }();
  return loaded;
}

// Key bytes, cleared when they go.
struct KeyBytes {
  uint8_t bytes[kKeyBytes] = {};
  ~KeyBytes() { std::memset(bytes, 0, sizeof bytes); }
};

// The scope's key, made and stored at its first use when `make`; false when there is none or
// the store fails.
bool ScopeKey(uint32_t scope, bool make, KeyBytes* key) {
  // Serialises the threads of this process, so that two first uses cannot each make a key.
  static std::mutex lock;
  std::lock_guard<std::mutex> g(lock);
  using namespace plat::reg;
  const KeyId root = scope == kMachineScope ? Root(u"HKLM") : CurrentUserRoot();
  if (!root) return false;
  const std::u16string_view path = scope == kMachineScope ? u"SECURITY\\ZoDataProtection" : u"Software\\Microsoft\\Protect";
  const std::u16string_view name = scope == kMachineScope ? u"MachineKey" : u"ZoDataProtectionKey";
  // Accepts only a binary value of exactly 36 bytes that starts with the key tag; a value of
  // another shape counts as no key. The copy read from the store is zeroed once the key is taken.
  auto take = [&](KeyId at) {
    std::optional<Value> v = at ? Get(at, name) : std::nullopt;
    if (!v || v->type != REG_BINARY || v->data.size() != sizeof kKeyTag + kKeyBytes ||
        std::memcmp(v->data.data(), kKeyTag, sizeof kKeyTag) != 0)
      return false;
    std::memcpy(key->bytes, v->data.data() + sizeof kKeyTag, kKeyBytes);
    std::fill(v->data.begin(), v->data.end(), BYTE{0});
    return true;
  };
  if (take(Find(root, path))) return true;
  // Opening stops here: a newly made key could not open a blob sealed earlier.
  if (!make) return false;
  const KeyId at = Create(root, path);
  std::vector<BYTE> stored(sizeof kKeyTag + kKeyBytes, 0);
  std::memcpy(stored.data(), kKeyTag, sizeof kKeyTag);
  // The order matters: without an opened key or without random bytes, nothing is stored.
  const bool ok = at && platform::RandomBytes(stored.data() + sizeof kKeyTag, kKeyBytes) &&
                  Set(at, name, REG_BINARY, stored.data(), stored.size());
  std::fill(stored.begin(), stored.end(), BYTE{0});
  // Read back: another process that made the key at the same moment may have stored its own.
  return ok && take(at);
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// An empty blob may have a null pointer; a non-zero length needs a real one.
bool ValidBlob(const DATA_BLOB* b) { return b && (b->cbData == 0 || b->pbData); }

// Additional authenticated data: the blob's head, then the entropy.
bool AddHead(const Gcm& c, EVP_CIPHER_CTX* ctx, bool encrypt, const uint8_t* head, const DATA_BLOB* entropy) {
  int n = 0;
  auto update = encrypt ? c.EVP_EncryptUpdate : c.EVP_DecryptUpdate;
  // A null output buffer makes EVP treat the input as authenticated only. A changed scope, nonce
  // or entropy therefore fails the tag check on opening, though none of them is encrypted.
  if (update(ctx, nullptr, &n, head, static_cast<int>(kSealedOffset)) != 1) return false;
  // Null and zero-length entropy both add nothing, so a blob sealed with one opens with the other.
  return !entropy || entropy->cbData == 0 ||
         update(ctx, nullptr, &n, entropy->pbData, static_cast<int>(entropy->cbData)) == 1;
}

}  // namespace

// The description is accepted but not stored, which is why CryptUnprotectData can only answer a
// null one.
BOOL WINAPI CryptProtectData(DATA_BLOB* dataIn, LPCWSTR, DATA_BLOB* entropy, void* reserved,
                             CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut) {
  if (!ValidBlob(dataIn) || !dataOut || reserved || prompt || (flags & ~kKnownFlags) ||
      (entropy && !ValidBlob(entropy)) || dataIn->cbData > kLargest || (entropy && entropy->cbData > kLargest))
    return Fail(ERROR_INVALID_PARAMETER);
  dataOut->cbData = 0;
  dataOut->pbData = nullptr;
  const Gcm* c = Lib();
  const uint32_t scope = flags & CRYPTPROTECT_LOCAL_MACHINE ? kMachineScope : kUserScope;
  KeyBytes key;
  if (!c || !ScopeKey(scope, true, &key)) return Fail(ERROR_INVALID_DATA);
  // Ten bytes of data make a blob of 46: ciphertext in bytes 20 to 29, GCM tag in 30 to 45.
  const size_t total = kSealedOffset + dataIn->cbData + kTagBytes;
  auto* out = static_cast<uint8_t*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, total));
  if (!out) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(out, kBlobTag, sizeof kBlobTag);
  // Least significant byte first whatever the host's order: the machine scope is stored as 1, 0,
  // 0, 0.
  for (int b = 0; b < 4; ++b) out[kScopeOffset + b] = static_cast<uint8_t>(scope >> (8 * b));
  EVP_CIPHER_CTX* ctx = c->EVP_CIPHER_CTX_new();
  int n = 0, last = 0;
  // The steps depend on their order. The nonce is drawn first because AddHead authenticates it as
  // part of the head, and it is fresh for each blob because GCM must not reuse one under the same
  // key. The cipher is chosen before the nonce length is set, and key and nonce follow in a second
  // init. The tag exists only after the final call.
  const bool ok = ctx && platform::RandomBytes(out + kNonceOffset, kNonceBytes) &&
                  c->EVP_EncryptInit_ex(ctx, c->EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
                  c->EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.bytes, out + kNonceOffset) == 1 &&
                  AddHead(*c, ctx, true, out, entropy) &&
                  (dataIn->cbData == 0 || c->EVP_EncryptUpdate(ctx, out + kSealedOffset, &n, dataIn->pbData,
                                                                static_cast<int>(dataIn->cbData)) == 1) &&
                  c->EVP_EncryptFinal_ex(ctx, out + kSealedOffset + n, &last) == 1 &&
                  static_cast<DWORD>(n + last) == dataIn->cbData &&
                  c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                         out + kSealedOffset + dataIn->cbData) == 1;
  if (ctx) c->EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    std::memset(out, 0, total);
    LocalFree(out);
    return Fail(ERROR_INVALID_DATA);
  }
  dataOut->cbData = static_cast<DWORD>(total);
  dataOut->pbData = out;
  return TRUE;
}

BOOL WINAPI CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* entropy, void* reserved,
                               CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut) {
  // Cleared before any check, so the caller finds null here on failure too.
  if (description) *description = nullptr;
  if (!ValidBlob(dataIn) || !dataOut || reserved || prompt || (flags & ~kKnownFlags) ||
      (entropy && !ValidBlob(entropy)) || (entropy && entropy->cbData > kLargest))
    return Fail(ERROR_INVALID_PARAMETER);
  dataOut->cbData = 0;
  dataOut->pbData = nullptr;
  const uint8_t* in = dataIn->pbData;
  // The minimum of 36 bytes also keeps the subtraction for `sealed` from wrapping, and it is
  // tested first so that the comparison never reads past a short blob.
  if (dataIn->cbData < kSealedOffset + kTagBytes || std::memcmp(in, kBlobTag, sizeof kBlobTag) != 0)
    return Fail(ERROR_INVALID_DATA);
  uint32_t scope = 0;
  for (int b = 0; b < 4; ++b) scope |= static_cast<uint32_t>(in[kScopeOffset + b]) << (8 * b);
  if (scope != kUserScope && scope != kMachineScope) return Fail(ERROR_INVALID_DATA);
  const Gcm* c = Lib();
  KeyBytes key;
  if (!c || !ScopeKey(scope, false, &key)) return Fail(ERROR_INVALID_DATA);
  // The reverse of the sealing sum: a blob of 46 bytes holds 10 bytes of data.
  const DWORD sealed = dataIn->cbData - static_cast<DWORD>(kSealedOffset + kTagBytes);
  // Empty data still gets one byte, so pbData is not null on success even when cbData is 0.
  auto* out = static_cast<uint8_t*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sealed ? sealed : 1));
  if (!out) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  uint8_t tag[kTagBytes];
  // Copied because the control call takes a pointer to non-const memory, while the input is read
  // as const.
  std::memcpy(tag, in + kSealedOffset + sealed, kTagBytes);
  EVP_CIPHER_CTX* ctx = c->EVP_CIPHER_CTX_new();
  int n = 0, last = 0;
  // The expected tag has to be set before the final call, which does the comparing. By then
  // EVP_DecryptUpdate has already written plaintext that is not yet verified.
  const bool ok = ctx && c->EVP_DecryptInit_ex(ctx, c->EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
                  c->EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.bytes, in + kNonceOffset) == 1 &&
                  AddHead(*c, ctx, false, in, entropy) &&
                  (sealed == 0 ||
                   c->EVP_DecryptUpdate(ctx, out, &n, in + kSealedOffset, static_cast<int>(sealed)) == 1) &&
                  c->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag) == 1 &&
                  c->EVP_DecryptFinal_ex(ctx, out + n, &last) == 1 && static_cast<DWORD>(n + last) == sealed;
  if (ctx) c->EVP_CIPHER_CTX_free(ctx);
  // Unverified plaintext is wiped before the memory is released, and dataOut stays empty.
  if (!ok) {
    std::memset(out, 0, sealed ? sealed : 1);
    LocalFree(out);
    return Fail(ERROR_INVALID_DATA);
  }
  dataOut->cbData = sealed;
  dataOut->pbData = out;
  return TRUE;
}
