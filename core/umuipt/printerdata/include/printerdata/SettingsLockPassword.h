// The settings-lock password as the printer keeps it: the printer value "IDTPassword" holds
// its verifier (printerdata/PasswordVerifier.h), and the setup data's copy (SetupField::
// LockPasswordCopy) holds a marker whose verifier is the printer value beside "Setup"
// (kLockPasswordCopyValue). Neither holds anything the password can be read back from.
//
// Older installations kept "IDTPassword" as a 32-byte stored-string-cipher field and the copy
// as the password's text: such a value is accepted as it is and replaced by a verifier the
// first time a reader that may write the printer data meets it.
#pragma once

#include <string_view>

class CApiPrinterData;

namespace lockpassword {

constexpr char kValue[] = "IDTPassword";
constexpr int kOldFieldBytes = 32;  // the stored-string-cipher field of older installations

// True when "IDTPassword" holds a password (a verifier, or an older form with a non-empty
// text). Reads only; safe while the setup data is being read.
bool IsSet(CApiPrinterData* pd);
// Replaces an older form of "IDTPassword" or of the setup data's copy by a verifier when the
// printer data can be written. False when a replacement was due and a write failed. *set
// (when given) tells what IsSet tells, from the same read.
bool Upgrade(CApiPrinterData* pd, bool* set = nullptr);
// Stores a password as both verifiers and the copy's marker (saving the setup data), or with
// an empty text clears all three. False when the derivation or any write fails.
bool Store(CApiPrinterData* pd, std::string_view password);
// True when the typed text matches both "IDTPassword" and the setup data's copy. Older forms
// met on the way are replaced (Upgrade).
bool Check(CApiPrinterData* pd, std::string_view typed);

}  // namespace lockpassword
