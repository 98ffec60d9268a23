// The password hash of the AES-256 standard security handler, revision 6: the iterated hash
// of ISO 32000-2 (Algorithm 2.B). A first SHA-256 over password, salt and user key, then at
// least 64 rounds, each of which AES-128-CBC-encrypts 64 copies of password, hash and user key
// and hashes the result with SHA-256, -384 or -512 as that result selects, so that checking
// one guessed password costs a reader what it costs the writer.
#pragma once

#include <cstdint>
#include <string>

struct BCryptBinding;

// The 32-byte hash of password (prepared UTF-8, at most 127 bytes) with the 8-byte salt and,
// for the owner entries, the 48-byte U entry (userKey; null for the user entries). False,
// out untouched, for a null salt or out, a longer password or a failing AES or SHA-2 provider.
[[nodiscard]] bool Aes256PasswordHash(const BCryptBinding* binding, const std::string& password,
                                      const uint8_t salt[8], const uint8_t* userKey, uint8_t out[32]);
