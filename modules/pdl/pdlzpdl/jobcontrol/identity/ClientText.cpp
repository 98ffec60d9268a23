#include "jobcontrol/ClientText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "jobcontrol/IdentityText.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"

namespace identity {

namespace {

// The registry keeps values far larger than any client text; a value beyond this is not one.
constexpr uint32_t kLargestClientValue = 64 * 1024;

}  // namespace

bool ReadClientText(CPDLInit* self, const char* name, size_t limit, CApiPrintJob* job, std::string* text) {
  text->clear();
  uint32_t size = 0;
  if (!self->ReadClientValue(name, nullptr, &size, job) || size == 0 || size > kLargestClientValue) return false;
  std::vector<char> bytes(size);
  uint32_t got = size;
  const bool read = self->ReadClientValue(name, bytes.data(), &got, job);
  if (read) {
    const size_t end = std::min<size_t>(std::min<size_t>(got, size), limit);
    const void* zero = std::memchr(bytes.data(), 0, end);
    text->assign(bytes.data(), zero ? static_cast<const char*>(zero) - bytes.data() : end);
  }
  Wipe(bytes.data(), bytes.size());
  return read && !text->empty();
}

bool ReadClientPassword(CPDLInit* self, const char* name, size_t limit, CApiPrintJob* job, std::string* text) {
  text->clear();
  uint32_t size = 0;
  if (!self->ReadClientValue(name, nullptr, &size, job) || size == 0 || size > kLargestClientValue) return false;
  std::vector<uint8_t> field(size);
  uint32_t got = size;
  const bool read = self->ReadClientValue(name, field.data(), &got, job) && got != 0 && got <= size;
  if (read && sealedsecret::IsSealed(field.data(), got)) {
    // The prompt's form: the text and its terminator sealed for the user, bound to the name.
    std::vector<uint8_t> plain;
    if (sealedsecret::Open(field.data(), got, sealedsecret::Name(name), &plain, "identity::ReadClientPassword"))
      text->assign(reinterpret_cast<const char*>(plain.data()),
                   strnlen(reinterpret_cast<const char*>(plain.data()), std::min(plain.size(), limit)));
    Wipe(plain.data(), plain.size());
  } else if (read) {
    // An older value: scrambled with the stored-string cipher, or in clear.
    std::vector<char> plain(got + 1, 0);
    const int length = CStoredStringCipher().Decode(plain.data(), field.data(), static_cast<int>(got));
    const bool scrambled = length >= 0 && std::all_of(plain.begin() + length, plain.end(), [](char c) { return c == 0; });
    const char* from = scrambled ? plain.data() : reinterpret_cast<const char*>(field.data());
    const size_t end = scrambled ? static_cast<size_t>(length) : std::min<size_t>(got, limit);
    const void* zero = std::memchr(from, 0, end);
    text->assign(from, zero ? static_cast<const char*>(zero) - from : std::min(end, limit));
    Wipe(plain.data(), plain.size());
  }
  Wipe(field.data(), field.size());
  return read && !text->empty();
}

}  // namespace identity
