/*
 * Fills buffers with random bytes, either from the kernel or, once a seed is set, from a
 * repeatable sequence whose counter all threads share under one lock.
 */
#include "platform/settings.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

struct RandomState {
  std::mutex lock;
  bool seeded = false;
  uint64_t counter = 0;
};

RandomState& R() {
  static RandomState state;
  return state;
}

// SplitMix64: a counter-based generator whose whole output follows from the seed.
uint64_t NextSeeded(uint64_t& counter) {
  uint64_t z = (counter += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool HostRandom(uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    // May return fewer bytes than asked or be interrupted by a signal, hence the loop.
    ssize_t n = getrandom(out + done, count - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void SetRandomSeed(std::optional<uint64_t> seed) {
  std::lock_guard<std::mutex> g(R().lock);
  R().seeded = seed.has_value();
  R().counter = seed.value_or(0);
}

bool RandomBytes(void* buffer, size_t count) {
  if (!buffer) return count == 0;
  auto* out = static_cast<uint8_t*>(buffer);
  {
    std::lock_guard<std::mutex> g(R().lock);
    if (R().seeded) {
      // Each started group of 8 bytes uses a whole word: 10 bytes take two steps and drop 6 bytes,
      // so how requests are split changes the sequence.
      for (size_t p = 0; p < count; p += 8) {
        uint64_t word = NextSeeded(R().counter);
        std::memcpy(out + p, &word, count - p < 8 ? count - p : 8);
      }
      return true;
    }
  }
  return HostRandom(out, count);
}

}  // namespace platform
