#include "jobcontrol/ClientText.h"

#include <cstring>
#include <vector>

#include "jobcontrol/IdentityText.h"
#include "jobcontrol/PDLInit.h"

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

}  // namespace identity
