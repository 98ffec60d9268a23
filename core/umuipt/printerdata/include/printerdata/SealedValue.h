// A secret that the system must give back later (a password it sends again, a key it
// enciphers with), kept in a stored value in the platform's data-protection form
// (win/dpapi.h): sealed under the machine's key for a printer's value, read by every user who
// prints, or under the current user's key for a value of that user's own, and bound to the
// name of the value that holds it, so that a blob copied into another value does not open.
// A blob begins with the form's version tag; nothing in it gives the secret back without the
// key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sealedvalue {

enum class Scope { kUser, kMachine };

// The largest stored value that can hold a sealed secret of the printer data.
constexpr size_t kLargestBlob = 1024;

// The sealed form of `size` bytes for the value `name`; empty when sealing fails.
std::vector<uint8_t> Seal(const char* name, const void* plain, size_t size, Scope scope);
// The bytes sealed for the value `name` into *out; false (*out empty) when the blob does not
// open: damaged, another value's, or sealed for another user.
bool Open(const char* name, const uint8_t* blob, size_t size, std::vector<uint8_t>* out);
// Clears a buffer of secret bytes so that the compiler keeps the writes.
void Wipe(void* bytes, size_t size);

}  // namespace sealedvalue
