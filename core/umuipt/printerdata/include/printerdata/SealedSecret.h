// A secret the system must give back later (a password or code it sends again), kept in the
// system's data-protection form (win/dpapi.h): sealed for the current user, or for the
// machine when the secret belongs to the printer rather than to one user, and bound to the
// name of the value (or field) that holds it, so that a blob copied to another value does
// not open.
//
// Older forms (clear text or the stored-string cipher) are told from a sealed blob by the
// blob's version tag; their readers keep reading them and replace them with a sealed blob.
// Nothing here writes a secret or any of its bytes to debug output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CApiPrinterData;

namespace sealedsecret {

enum class Scope {
  kUser,     // the current user's key: for values in the user's own hive
  kMachine,  // the machine's key: for printer-wide values that every user's job uses
};

// A field too small for a sealed blob holds this marker (a text no keyboard types) and its
// owner keeps the blob in a value of its own, named in the owner's layout header.
constexpr char kElsewhereMarker[] = "\x01ZDP1";
// The bytes a seal adds to the secret's own: tag, scope, nonce and authentication tag.
constexpr size_t kOverhead = 36;

// True when the bytes begin with the version tag of a sealed blob.
bool IsSealed(const void* bytes, size_t size);
// True when a field of `size` bytes holds exactly the marker, zero-filled.
bool IsElsewhereMarker(const void* field, size_t size);
// Fills a field of `size` bytes (at least the marker's) with the marker, zero-filled.
void WriteElsewhereMarker(void* field, size_t size);

// Seals `size` bytes for the scope, bound to `name`. False, `out` empty and a debug failure
// naming `operation` when the data protection refuses.
[[nodiscard]] bool Seal(const void* plain, size_t size, Scope scope, std::u16string_view name,
                        std::vector<uint8_t>* out, const char* operation);
// Opens a sealed blob bound to `name` (of the current user or of the machine). False, `out`
// empty and a debug failure naming `operation` when it does not open: another user's blob,
// other name, a changed or cut blob.
[[nodiscard]] bool Open(const void* blob, size_t size, std::u16string_view name, std::vector<uint8_t>* out,
                        const char* operation);

// Opens a blob put at the start of a zero-filled field (PutOrMark): the blob ends at or after
// the field's last non-zero byte, so the lengths from there on are tried. False, `out` empty
// and one debug failure naming `operation` when none opens.
[[nodiscard]] bool OpenInField(const void* field, size_t size, std::u16string_view name, std::vector<uint8_t>* out,
                               const char* operation);

// Clears bytes in a way the compiler keeps.
void Wipe(void* bytes, size_t size);

// A value's name as the UTF-16 text the seal binds (value names are ASCII).
std::u16string Name(std::string_view ascii);

}  // namespace sealedsecret

namespace sealedsecret {

// The largest value a sealed secret of the system is stored in.
constexpr uint32_t kLargestStored = 1024;

// Opens the sealed printer value `name` of at most `largest` bytes into *out. False, `out`
// empty and a debug failure naming `operation` when the value is missing, larger or does not
// open.
[[nodiscard]] bool OpenPrinterValue(CApiPrinterData* data, const std::string& name, uint32_t largest,
                                    std::vector<uint8_t>* out, const char* operation);

// A stored value's bytes into a field of `fieldSize` bytes: whole, zero-filled, when they
// fit; else the marker, its owner reading the value itself where it is kept. Bytes that are
// all zero (no stored value) leave the field empty.
void PutOrMark(const uint8_t* stored, size_t storedSize, void* field, size_t fieldSize);

}  // namespace sealedsecret
