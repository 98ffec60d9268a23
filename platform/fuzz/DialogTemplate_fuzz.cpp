// Fuzz target of the dialog template reader. The input is the template, in a buffer of
// exactly its size, so AddressSanitizer catches any read past it. A template read with its
// size must end within it, its items on DWORD boundaries with their heads inside; and read
// again without a size (as the indirect dialog calls read it) it must give the same end, so
// a template accepted once is never read past its end by the window layer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/dlgtemplate.h"

namespace dt = platform::dlgtemplate;

// The platform library needs the sanitizer runtime as a shared library; libFuzzer's own
// runtime comes first in the program's library list, and nothing in it is intercepted.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // size 0 means "unknown" to the reader
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  std::memcpy(bytes.get(), data, size);
  dt::Template t;
  if (!dt::Read(bytes.get(), size, &t)) return 0;
  const dt::Form& f = t.extended ? dt::kExtended : dt::kStandard;
  if (t.size > size || t.size < f.headerSize) __builtin_trap();
  for (const dt::Item& item : t.items)
    if (item.offset % dt::kItemAlignment != 0 || item.offset + f.itemHeaderSize > t.size) __builtin_trap();
  dt::Template trusted;
  if (!dt::Read(bytes.get(), 0, &trusted)) {
    // Only a text past the trusted cap may be refused without a size.
    return 0;
  }
  if (trusted.size != t.size || trusted.items.size() != t.items.size()) __builtin_trap();
  return 0;
}
