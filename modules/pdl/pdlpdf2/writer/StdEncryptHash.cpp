#include "StdEncryptHash.h"

#include <cstring>
#include <memory>
#include <new>

#include "CipherPrimitives.h"
#include "printerdata/DebugMessage.h"

namespace {

constexpr uint32_t kMaxPassword = 127;
constexpr uint32_t kUserKeyLength = 48;
constexpr uint32_t kMaxHash = 64;  // SHA-512
constexpr uint32_t kRepeats = 64;
constexpr uint32_t kMinRounds = 64;

}  // namespace

bool Aes256PasswordHash(const BCryptBinding* binding, const std::string& password, const uint8_t salt[8],
                        const uint8_t* userKey, uint8_t out[32]) {
  if (!salt || !out || password.size() > kMaxPassword) {
    debugmsg::Failure("Aes256PasswordHash", "no salt or output, or a password over 127 bytes");
    return false;
  }
  const auto passwordLength = static_cast<uint32_t>(password.size());
  const uint32_t userKeyLength = userKey ? kUserKeyLength : 0;

  // One copy of password, hash and user key is at most 127 + 64 + 48 bytes; the round's input
  // is 64 such copies, and so is its encryption (a whole number of blocks: 64 copies).
  constexpr uint32_t kMaxCopy = kMaxPassword + kMaxHash + kUserKeyLength;
  std::unique_ptr<uint8_t[]> repeated(new (std::nothrow) uint8_t[kRepeats * kMaxCopy]);
  std::unique_ptr<uint8_t[]> encrypted(new (std::nothrow) uint8_t[kRepeats * kMaxCopy]);
  if (!repeated || !encrypted) {
    debugmsg::Failure("Aes256PasswordHash", "no memory for the rounds");
    return false;
  }

  uint8_t first[kMaxPassword + 8 + kUserKeyLength];
  std::memcpy(first, password.data(), passwordLength);
  std::memcpy(first + passwordLength, salt, 8);
  if (userKey) std::memcpy(first + passwordLength + 8, userKey, kUserKeyLength);
  uint8_t hash[kMaxHash];
  uint32_t hashLength = 32;
  bool ok = Sha2Digest(binding, CALG_SHA_256, first, passwordLength + 8 + userKeyLength, hash, sizeof(hash));
  std::memset(first, 0, sizeof(first));

  uint32_t total = 0;
  for (uint32_t round = 1; ok; ++round) {
    const uint32_t copy = passwordLength + hashLength + userKeyLength;
    total = kRepeats * copy;
    uint8_t* p = repeated.get();
    std::memcpy(p, password.data(), passwordLength);
    std::memcpy(p + passwordLength, hash, hashLength);
    if (userKey) std::memcpy(p + passwordLength + hashLength, userKey, kUserKeyLength);
    for (uint32_t k = 1; k < kRepeats; ++k) std::memcpy(p + k * copy, p, copy);
    // Key: the first 16 bytes of the hash; IV: the next 16.
    ok = AesCbcEncryptBlocksFrom(binding, hash, 16, hash + 16, p, total, encrypted.get(), total) == total;
    if (!ok) break;
    // The first 16 bytes as a big-endian number modulo 3; 256 is 1 modulo 3, so the sum of
    // the bytes gives the same remainder.
    uint32_t sum = 0;
    for (uint32_t k = 0; k < 16; ++k) sum += encrypted[k];
    static constexpr ALG_ID kNext[3] = {CALG_SHA_256, CALG_SHA_384, CALG_SHA_512};
    static constexpr uint32_t kNextLength[3] = {32, 48, 64};
    hashLength = kNextLength[sum % 3];
    ok = Sha2Digest(binding, kNext[sum % 3], encrypted.get(), total, hash, sizeof(hash));
    // After the 64th round, stop once the last encrypted byte is at most the round number
    // less 32.
    if (round >= kMinRounds && encrypted[total - 1] <= round - 32) break;
  }
  if (ok) std::memcpy(out, hash, 32);
  else debugmsg::Failure("Aes256PasswordHash", "a round's AES or SHA-2 failed");
  std::memset(hash, 0, sizeof(hash));
  std::memset(repeated.get(), 0, kRepeats * kMaxCopy);
  std::memset(encrypted.get(), 0, total);
  return ok;
}
