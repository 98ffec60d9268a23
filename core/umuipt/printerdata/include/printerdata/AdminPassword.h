// The administrator password as the printer keeps it: the printer value "Password" holds its
// verifier (printerdata/PasswordVerifier.h), written by the administrator settings; a missing,
// empty or all-zero value means that no password is set. Nothing the password can be read back
// from is stored.
//
// Older installations kept the password's text, either plain (zero-terminated) or as a
// 32-byte stored-string-cipher field; such a value is still honoured, and only the identical
// text (case included) matches it, and the first match replaces it by a verifier of the text
// (Check) where the printer data can be written.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CApiPrinterData;

namespace adminpassword {

constexpr char kValue[] = "Password";
constexpr int kOldFieldBytes = 32;  // the stored-string-cipher field of older installations

enum class Stored { None, Set, Unreadable };

// The stored value, read size first; its bytes replace *bytes (cleared first). None when it is
// missing or holds no password, Unreadable when it exists but cannot be read into memory.
Stored Read(CApiPrinterData* pd, std::vector<uint8_t>* bytes);
// True when the typed text is the password of the stored bytes (as Read gave them): its
// derivation equals the verifier's hash, or, for an older value, the text is identical.
// Compared in time that does not depend on where the texts differ.
bool Matches(const std::vector<uint8_t>& stored, std::string_view typed);
// Matches, and an older form that matched is then replaced by a verifier of the typed text
// when the printer data can be written (a failed replacement keeps the older form and is
// reported in the debug output; the answer is still the match).
bool Check(CApiPrinterData* pd, const std::vector<uint8_t>& stored, std::string_view typed);
// Writes a verifier of the password as "Password"; an empty text clears it (kOldFieldBytes zero
// bytes: no password). False when the derivation or the write fails.
[[nodiscard]] bool Store(CApiPrinterData* pd, std::string_view password);

}  // namespace adminpassword
