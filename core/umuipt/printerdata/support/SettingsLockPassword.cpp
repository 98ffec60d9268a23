#include "printerdata/SettingsLockPassword.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PasswordVerifier.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/StoredStringCipher.h"

namespace lockpassword {

namespace {

constexpr size_t kCopyBytes = sizeof(decltype(SetupField::LockPasswordCopy)::type);
constexpr size_t kLongestOldText = 64;  // longer than any field of the older forms

// A secret's bytes, cleared when they go.
struct Secret {
  std::vector<uint8_t> bytes;
  ~Secret() { std::fill(bytes.begin(), bytes.end(), uint8_t{0}); }
  std::string_view Text() const {
    if (bytes.empty()) return {};
    const auto* p = reinterpret_cast<const char*>(bytes.data());
    return {p, strnlen(p, bytes.size())};
  }
};

// The stored value; false when there is none.
bool Read(CApiPrinterData* pd, const char* name, Secret& out) {
  uint32_t size = 0;
  pd->GetPrinterDataValue(name, nullptr, &size);
  if (size == 0) return false;
  out.bytes.assign(size, 0);
  if (!pd->GetPrinterDataValue(name, out.bytes.data(), &size) || size > out.bytes.size()) return false;
  out.bytes.resize(size);
  return true;
}

// The text of an older "IDTPassword" field: a zero field is no password, a field that does
// not decode is none either.
void OldText(const Secret& stored, Secret& text) {
  text.bytes.assign(stored.bytes.size() + 1, 0);
  if (!CStoredStringCipher::IsSet(stored.bytes.data(), static_cast<int>(stored.bytes.size()))) return;
  auto* out = reinterpret_cast<char*>(text.bytes.data());
  if (CStoredStringCipher().Decode(out, stored.bytes.data(), static_cast<int>(stored.bytes.size())) < 0)
    std::fill(text.bytes.begin(), text.bytes.end(), uint8_t{0});
}

// A typed text against an older form's text, in time that does not depend on where they differ.
bool SameText(std::string_view typed, std::string_view stored) {
  if (typed.empty() || stored.empty() || typed.size() > kLongestOldText || stored.size() > kLongestOldText)
    return false;
  uint8_t a[kLongestOldText] = {}, b[kLongestOldText] = {};
  std::memcpy(a, typed.data(), typed.size());
  std::memcpy(b, stored.data(), stored.size());
  const bool same = pwverifier::SameBytes(a, b, sizeof a) && typed.size() == stored.size();
  std::memset(a, 0, sizeof a);
  std::memset(b, 0, sizeof b);
  return same;
}

uint8_t* CopyField(CApiPrinterData* pd) {
  SetupData* setup = pd->GetSetupData();
  return setup ? reinterpret_cast<uint8_t*>(setup) + SetupField::LockPasswordCopy.offset : nullptr;
}

bool IsMarker(const uint8_t* field) {
  uint8_t marker[kCopyBytes] = {};
  std::memcpy(marker, kLockPasswordCopyMarker, sizeof kLockPasswordCopyMarker);
  return std::memcmp(field, marker, kCopyBytes) == 0;
}

void WriteMarker(uint8_t* field) {
  std::memset(field, 0, kCopyBytes);
  std::memcpy(field, kLockPasswordCopyMarker, sizeof kLockPasswordCopyMarker);
}

std::string_view CopyText(const uint8_t* field) {
  const auto* p = reinterpret_cast<const char*>(field);
  return {p, strnlen(p, kCopyBytes)};
}

bool WriteVerifier(CApiPrinterData* pd, const char* name, std::string_view password) {
  Secret verifier{pwverifier::Make(password)};
  return !verifier.bytes.empty() &&
         pd->SetPrinterDataValue(name, REG_BINARY, verifier.bytes.data(), static_cast<uint32_t>(verifier.bytes.size()));
}

}  // namespace

bool IsSet(CApiPrinterData* pd) {
  Secret stored;
  if (!pd || !Read(pd, kValue, stored)) return false;
  if (pwverifier::IsVerifier(stored.bytes.data(), stored.bytes.size())) return true;
  Secret text;
  OldText(stored, text);
  return !text.Text().empty();
}

bool Upgrade(CApiPrinterData* pd, bool* set) {
  if (set) *set = false;
  if (!pd) return true;
  Secret stored, text;
  if (Read(pd, kValue, stored)) {
    if (pwverifier::IsVerifier(stored.bytes.data(), stored.bytes.size())) {
      if (set) *set = true;
    } else {
      OldText(stored, text);
      if (set) *set = !text.Text().empty();
    }
  }
  uint8_t* field = CopyField(pd);
  const bool olderCopy = field && !IsMarker(field) && !CopyText(field).empty();
  // Only an older form found asks whether the printer data can be written (a write test).
  if ((text.Text().empty() && !olderCopy) || pd->IsPrinterDataWriteProtected()) return true;
  bool ok = text.Text().empty() || WriteVerifier(pd, kValue, text.Text());
  if (olderCopy) {
    if (WriteVerifier(pd, kLockPasswordCopyValue, CopyText(field))) {
      WriteMarker(field);
      ok = pd->SaveSetupData() && ok;
    } else {
      ok = false;
    }
  }
  return ok;
}

bool Store(CApiPrinterData* pd, std::string_view password) {
  uint8_t* field = pd ? CopyField(pd) : nullptr;
  if (!field || password.find('\0') != std::string_view::npos) return false;
  bool ok;
  if (password.empty()) {
    const uint8_t none[kOldFieldBytes] = {};
    ok = pd->SetPrinterDataValue(kValue, REG_BINARY, none, sizeof none) &&
         pd->SetPrinterDataValue(kLockPasswordCopyValue, REG_BINARY, none, 0);
    std::memset(field, 0, kCopyBytes);
  } else {
    ok = WriteVerifier(pd, kValue, password) && WriteVerifier(pd, kLockPasswordCopyValue, password);
    if (ok) WriteMarker(field);
  }
  return ok && pd->SaveSetupData();
}

bool Check(CApiPrinterData* pd, std::string_view typed) {
  if (!pd || typed.empty()) return false;
  Secret stored;
  bool matches = Read(pd, kValue, stored);
  if (matches) {
    if (pwverifier::IsVerifier(stored.bytes.data(), stored.bytes.size())) {
      matches = pwverifier::Matches(stored.bytes.data(), stored.bytes.size(), typed);
    } else {
      Secret text;
      OldText(stored, text);
      matches = SameText(typed, text.Text());
    }
  }
  const uint8_t* field = CopyField(pd);
  bool copyMatches = false;
  if (field && IsMarker(field)) {
    Secret copy;
    copyMatches = Read(pd, kLockPasswordCopyValue, copy) && pwverifier::Matches(copy.bytes.data(), copy.bytes.size(), typed);
  } else if (field) {
    copyMatches = SameText(typed, CopyText(field));
  }
  if (!Upgrade(pd)) debugmsg::Failure("lockpassword::Check", "the lock password keeps its older form");
  return matches && copyMatches;
}

}  // namespace lockpassword
