#include "ddi/ddi_state.h"

#include <atomic>
#include <cstdint>

namespace plat::ddi {

ULONG NextUniq() {
  static std::atomic<ULONG> counter{0};
  for (;;) {
    ULONG value = ++counter;
    if (value != 0 && value != 0xFFFFFFFFu) return value;
  }
}

void* NextHandle() {
  // Engine handles count up from a base well clear of the kernel and GDI handle tables'
  // values, in steps of 4 as Windows handles go; the low bits stay free.
  static std::atomic<uintptr_t> counter{0};
  return reinterpret_cast<void*>(uintptr_t{0xE0000000} + 4 * ++counter);
}

}  // namespace plat::ddi
