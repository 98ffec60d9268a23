// The stored form of a password that is only ever checked (the settings-lock password and its
// copy in the setup data): a salted PBKDF2-HMAC-SHA256 verifier, never the password itself.
//
// A verifier is one verifierrec record (printerdata/PrinterValuesLayout.h): version tag,
// iteration count, salt and hash.
// The derivation runs in the system's BCrypt.dll (BCryptDeriveKeyPBKDF2); the comparison runs
// in constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "printerdata/PrinterValuesLayout.h"

namespace pwverifier {

constexpr size_t kTagOffset = verifierrec::Tag.offset;
constexpr size_t kTagBytes = sizeof(decltype(verifierrec::Tag)::type);
constexpr size_t kIterationsOffset = verifierrec::Iterations.offset;
constexpr size_t kSaltOffset = verifierrec::Salt.offset;
constexpr size_t kSaltBytes = sizeof(decltype(verifierrec::Salt)::type);
constexpr size_t kHashOffset = verifierrec::Hash.offset;
constexpr size_t kHashBytes = sizeof(decltype(verifierrec::Hash)::type);
constexpr size_t kVerifierBytes = verifierrec::kSize;
constexpr char kTag[kTagBytes + 1] = "ZPV1";
constexpr uint32_t kIterations = 100000;  // written into new verifiers
constexpr uint32_t kMinIterations = 10000;  // a stored verifier outside these bounds is refused
constexpr uint32_t kMaxIterations = 10000000;

// True when the bytes are one verifier of this version (size, tag and iteration count).
bool IsVerifier(const uint8_t* bytes, size_t size);
// A new verifier of the password under a fresh salt; empty when the system's random
// generator or the derivation fails (nothing may then be stored).
std::vector<uint8_t> Make(std::string_view password);
// True when the bytes are a verifier and the password derives to its hash. A failed
// derivation answers false.
bool Matches(const uint8_t* bytes, size_t size, std::string_view password);
// Compares size bytes in time that depends on size only.
bool SameBytes(const void* a, const void* b, size_t size);

}  // namespace pwverifier
