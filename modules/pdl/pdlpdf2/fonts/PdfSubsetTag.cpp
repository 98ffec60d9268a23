#include "PdfSubsetTag.h"

#include <atomic>
#include <random>

namespace pdffont {

namespace {

constexpr uint32_t kTags = 26 * 26 * 26 * 26;
// A step with no factor in common with 26^4 = 2^4 x 13^4 visits every tag once per cycle and
// keeps neighbouring tags unlike each other.
constexpr uint64_t kStep = 104729;

struct TagSequence {
  std::atomic<uint32_t> base;
  std::atomic<uint32_t> count{0};
  TagSequence() : base(std::random_device{}() % kTags) {}
};

TagSequence& Sequence() {
  static TagSequence sequence;
  return sequence;
}

}  // namespace

void MakeSubsetTag(char (&out)[8]) {
  TagSequence& s = Sequence();
  uint64_t k = s.count.fetch_add(1);
  auto n = static_cast<uint32_t>((s.base.load() + k * kStep) % kTags);
  out[0] = 'Q';
  out[1] = 'V';
  for (int i = 5; i >= 2; --i) {
    out[i] = static_cast<char>('A' + n % 26);
    n /= 26;
  }
  out[6] = '+';
  out[7] = '\0';
}

void SetSubsetTagSeed(uint32_t seed) {
  TagSequence& s = Sequence();
  s.base = seed % kTags;
  s.count = 0;
}

}  // namespace pdffont
