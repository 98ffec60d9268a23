// Fuzz target of the virtual mailbox bin lists: a stored entry's list text ("n", "n-m" or
// "n-" items separated by commas) turned into the job's set of bins. The input is the text,
// NUL-terminated in a buffer of exactly its size, so any read past it is caught by
// AddressSanitizer; a list sets only bins 1-256, and a list that cannot be read sets none.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "jobcontrol/PDLInit.h"

namespace {

class BinSet : public CPDLInit {
 public:
  BinSet() : CPDLInit(kPdlPclXl) {}
  bool Empty() const {
    for (uint32_t word : mailboxBins)
      if (word) return false;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (size) std::memcpy(text.get(), data, size);
  text[size] = 0;
  BinSet bins;
  bins.AddMailboxBins(text.get());
  int range[2];
  if (!bins.ParseBinRange(text.get(), range) && std::strchr(text.get(), ',') == nullptr &&
      std::strchr(text.get(), ' ') == nullptr && !bins.Empty())
    __builtin_trap();
  return 0;
}
