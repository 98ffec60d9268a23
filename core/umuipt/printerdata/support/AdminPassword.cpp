#include "printerdata/AdminPassword.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <windows.h>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PasswordVerifier.h"
#include "printerdata/StoredStringCipher.h"

namespace adminpassword {

namespace {

constexpr size_t kLongestOldText = 64;  // longer than any field of the older forms

void Wipe(std::vector<uint8_t>& bytes) {
  volatile uint8_t* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
  bytes.clear();
}

// The text of an older value: a stored-string-cipher field that decodes, else a plain text up
// to its first zero byte. Empty when it holds none.
std::vector<uint8_t> OldText(const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> text(stored.size() + 1, 0);
  if (!CStoredStringCipher::IsSet(stored.data(), static_cast<int>(stored.size()))) return text;
  if (stored.size() == static_cast<size_t>(kOldFieldBytes) &&
      CStoredStringCipher().Decode(reinterpret_cast<char*>(text.data()), stored.data(), kOldFieldBytes) >= 0)
    return text;
  std::fill(text.begin(), text.end(), uint8_t{0});
  std::copy(stored.begin(), stored.end(), text.begin());
  return text;
}

std::string_view TextOf(const std::vector<uint8_t>& text) {
  const auto* p = reinterpret_cast<const char*>(text.data());
  return {p, strnlen(p, text.size())};
}

}  // namespace

Stored Read(CApiPrinterData* pd, std::vector<uint8_t>* bytes) {
  if (bytes) Wipe(*bytes);
  if (!pd || !bytes) return Stored::None;
  uint32_t size = 0;
  (void)pd->GetPrinterDataValue(kValue, nullptr, &size);  // a size query: only the size counts
  if (size == 0) return Stored::None;
  try {
    bytes->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return Stored::Unreadable;
  }
  uint32_t read = size;
  if (!pd->GetPrinterDataValue(kValue, bytes->data(), &read) || read > size) {
    Wipe(*bytes);
    return Stored::Unreadable;
  }
  bytes->resize(read);
  if (pwverifier::IsVerifier(bytes->data(), bytes->size())) return Stored::Set;
  std::vector<uint8_t> text = OldText(*bytes);
  const bool set = !TextOf(text).empty();
  Wipe(text);
  return set ? Stored::Set : Stored::None;
}

bool Matches(const std::vector<uint8_t>& stored, std::string_view typed) {
  if (typed.empty() || stored.empty()) return false;
  if (pwverifier::IsVerifier(stored.data(), stored.size()))
    return pwverifier::Matches(stored.data(), stored.size(), typed);
  std::vector<uint8_t> text = OldText(stored);
  const std::string_view old = TextOf(text);
  bool same = false;
  if (!old.empty() && old.size() <= kLongestOldText && typed.size() <= kLongestOldText) {
    uint8_t a[kLongestOldText] = {}, b[kLongestOldText] = {};
    std::memcpy(a, typed.data(), typed.size());
    std::memcpy(b, old.data(), old.size());
    same = pwverifier::SameBytes(a, b, sizeof a) && typed.size() == old.size();
    volatile uint8_t* pa = a;
    volatile uint8_t* pb = b;
    for (size_t i = 0; i < sizeof a; ++i) {
      pa[i] = 0;
      pb[i] = 0;
    }
  }
  Wipe(text);
  return same;
}

bool Check(CApiPrinterData* pd, const std::vector<uint8_t>& stored, std::string_view typed) {
  if (!Matches(stored, typed)) return false;
  if (pd && !pwverifier::IsVerifier(stored.data(), stored.size()) && !pd->IsPrinterDataWriteProtected() &&
      !Store(pd, typed))
    debugmsg::Failure("adminpassword::Check", "the administrator password keeps its older form");
  return true;
}

bool Store(CApiPrinterData* pd, std::string_view password) {
  if (!pd || password.find('\0') != std::string_view::npos) return false;
  if (password.empty()) {
    const uint8_t none[kOldFieldBytes] = {};
    return pd->SetPrinterDataValue(kValue, REG_BINARY, none, sizeof none);
  }
  std::vector<uint8_t> verifier = pwverifier::Make(password);
  const bool ok = !verifier.empty() &&
                  pd->SetPrinterDataValue(kValue, REG_BINARY, verifier.data(), static_cast<uint32_t>(verifier.size()));
  Wipe(verifier);
  return ok;
}

}  // namespace adminpassword
