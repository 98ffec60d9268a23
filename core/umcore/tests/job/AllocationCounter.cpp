/*
 * Passes operator new and delete on to malloc and free, and counts allocations only while Start
 * has the shared flag set.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_count{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_count;
  // malloc(0) may return null, which would be taken for exhausted memory here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace alloccount {

void Start() {
  g_count = 0;
  g_counting = true;
}

int Stop() {
  g_counting = false;
  return g_count;
}

}  // namespace alloccount
