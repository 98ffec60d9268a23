#include "printerdata/PasswordVerifier.h"

#include <windows.h>
#include "win/bcrypt.h"

#include <cstring>

namespace pwverifier {

namespace {

using OpenProvider = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR, ULONG);
using CloseProvider = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, ULONG);
using GenRandom = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
using DerivePbkdf2 = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, PUCHAR, ULONG, ULONGLONG, PUCHAR, ULONG,
                                      ULONG);

// BCrypt.dll's entry points, bound once for the process (the library stays loaded).
struct Entries {
  OpenProvider open = nullptr;
  CloseProvider close = nullptr;
  GenRandom random = nullptr;
  DerivePbkdf2 derive = nullptr;
};

template <class F>
void Bind(HMODULE module, const char* name, F& entry) {
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Entries* System() {
  static const Entries* bound = []() -> const Entries* {
    HMODULE module = LoadLibraryA("BCrypt.dll");
    if (!module) return nullptr;
    static Entries e;
    Bind(module, "BCryptOpenAlgorithmProvider", e.open);
    Bind(module, "BCryptCloseAlgorithmProvider", e.close);
    Bind(module, "BCryptGenRandom", e.random);
    Bind(module, "BCryptDeriveKeyPBKDF2", e.derive);
    return e.open && e.close && e.random && e.derive ? &e : nullptr;
  }();
  return bound;
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t v) {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(v >> (8 * b));
}

bool Derive(std::string_view password, const uint8_t* salt, uint32_t iterations, uint8_t* hash) {
  const Entries* e = System();
  if (!e) return false;
  BCRYPT_ALG_HANDLE prf = nullptr;
  if (!BCRYPT_SUCCESS(e->open(&prf, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG))) return false;
  std::vector<uint8_t> bytes(password.begin(), password.end());
  const bool ok = BCRYPT_SUCCESS(e->derive(prf, bytes.data(), static_cast<ULONG>(bytes.size()),
                                           const_cast<PUCHAR>(salt), static_cast<ULONG>(kSaltBytes), iterations, hash,
                                           static_cast<ULONG>(kHashBytes), 0));
  std::fill(bytes.begin(), bytes.end(), uint8_t{0});
  e->close(prf, 0);
  return ok;
}

}  // namespace

bool SameBytes(const void* a, const void* b, size_t size) {
  const auto* x = static_cast<const volatile uint8_t*>(a);
  const auto* y = static_cast<const volatile uint8_t*>(b);
  uint8_t difference = 0;
  for (size_t p = 0; p < size; ++p) difference = static_cast<uint8_t>(difference | (x[p] ^ y[p]));
  return difference == 0;
}

bool IsVerifier(const uint8_t* bytes, size_t size) {
  return bytes && size == kVerifierBytes && std::memcmp(bytes + kTagOffset, kTag, kTagBytes) == 0 &&
         ReadU32(bytes + kIterationsOffset) >= kMinIterations && ReadU32(bytes + kIterationsOffset) <= kMaxIterations;
}

std::vector<uint8_t> Make(std::string_view password) {
  std::vector<uint8_t> verifier(kVerifierBytes, 0);
  const Entries* e = System();
  std::memcpy(verifier.data() + kTagOffset, kTag, kTagBytes);
  WriteU32(verifier.data() + kIterationsOffset, kIterations);
  if (!e ||
      !BCRYPT_SUCCESS(e->random(nullptr, verifier.data() + kSaltOffset, static_cast<ULONG>(kSaltBytes),
                                BCRYPT_USE_SYSTEM_PREFERRED_RNG)) ||
      !Derive(password, verifier.data() + kSaltOffset, kIterations, verifier.data() + kHashOffset))
    return {};
  return verifier;
}

bool Matches(const uint8_t* bytes, size_t size, std::string_view password) {
  if (!IsVerifier(bytes, size)) return false;
  uint8_t hash[kHashBytes];
  if (!Derive(password, bytes + kSaltOffset, ReadU32(bytes + kIterationsOffset), hash)) return false;
  const bool same = SameBytes(hash, bytes + kHashOffset, kHashBytes);
  std::memset(hash, 0, sizeof hash);
  return same;
}

}  // namespace pwverifier
