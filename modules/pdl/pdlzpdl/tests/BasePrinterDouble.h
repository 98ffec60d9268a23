// Test doubles of the printer resource cache: a font realisation made from a few description
// values, and a printer class with the six module operations (hash and equality over the
// description and the pattern content; release and download calls recorded).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "jobcontrol/BasePrinter.h"
#include "ObjFontDouble.h"

namespace cachetest {

// A font of the family, size, flags, character set and device face given, style "Regular".
using TestFont = ObjFontDouble;

inline uint32_t Fnv(uint32_t h, const void* data, size_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

class TestPrinter : public CBasePrinter {
 public:
  // With a weak font hash every realisation hashes alike and equality alone tells them apart.
  bool weakFontHash = false;
  std::vector<uint32_t> released;  // download ids of released fonts, in call order
  std::vector<uint16_t> touched;   // ids of patterns committed as new, in call order

  int IsSamePattern(const CPatternCacheEntry* cached, const CPatternCacheEntry* candidate) override {
    return cached->GetHash() == candidate->GetHash() && Content(cached) == Content(candidate);
  }
  int IsSameFont(const CFontCacheEntry* cached, uint32_t hash, CApiObjFont* font) override {
    const FontInfo* d = font->GetFontInfo();
    const WCHAR* name = cached->GetFamilyName();
    return cached->GetHash() == hash && cached->size == d->pointSize && cached->charset == d->charset &&
           cached->fontNumber == static_cast<int32_t>(d->deviceFace) &&
           (!name || std::u16string(name) == std::u16string(d->familyName ? d->familyName : u""));
  }
  void ReleaseFont(CFontCacheEntry* entry) override { released.push_back(entry->GetDownloadId()); }
  uint32_t HashFont(CApiObjFont* font) override {
    if (weakFontHash) return 7;
    const FontInfo* d = font->GetFontInfo();
    std::u16string family(d->familyName ? d->familyName : u"");
    uint32_t h = Fnv(2166136261u, family.data(), family.size() * sizeof(char16_t));
    h = Fnv(h, &d->pointSize, sizeof d->pointSize);
    return Fnv(h, &d->charset, 1);
  }
  uint32_t HashPattern(const CPatternCacheEntry* entry) override {
    std::string c = Content(entry);
    return Fnv(2166136261u, c.data(), c.size());
  }
  int TouchPattern(CPatternCacheEntry* entry) override {
    touched.push_back(entry->GetId());
    return 1;
  }

  // The pattern as the printer would draw it: header without its key, extra data, blocks.
  static std::string Content(const CPatternCacheEntry* p) {
    std::string c(reinterpret_cast<const char*>(p->GetHeader()) + 2, CPatternCacheEntry::kHeaderBytes - 2);
    c.append(reinterpret_cast<const char*>(p->GetExtra() ? p->GetExtra() : p->GetHeader()), p->GetExtraLength());
    for (int i = 0; i < p->GetBlockCount(); ++i)
      c.append(reinterpret_cast<const char*>(p->GetBlock(i)->bytes.get()), p->GetBlock(i)->length);
    return c;
  }

  // Sum of what every cached entry accounts for; must equal the memory total.
  uint64_t SumOfEntries() const {
    uint64_t sum = 0;
    for (int i = 0; i < GetFontCount(); ++i) sum += GetFontAt(i)->GetDownloadedBytes();
    for (int i = 0; i < GetPatternCount(); ++i)
      if (GetPatternAt(i)->IsCommitted()) sum += GetPatternAt(i)->GetSize();
    return sum;
  }

  using CBasePrinter::FindReusablePattern;
};

// A 14-byte pattern header: the key, then a content tag the module would use for size and
// colour depth.
inline std::vector<uint8_t> PatternHeader(uint16_t key, uint32_t tag) {
  std::vector<uint8_t> h(CPatternCacheEntry::kHeaderBytes, 0);
  std::memcpy(h.data(), &key, sizeof key);
  std::memcpy(h.data() + 2, &tag, sizeof tag);
  return h;
}

// A 12-byte block header naming length data bytes.
inline std::vector<uint8_t> BlockHeader(uint32_t length) {
  std::vector<uint8_t> h(CPatternCacheEntry::kBlockHeaderBytes, 0);
  std::memcpy(h.data() + CPatternCacheEntry::kBlockLengthAt, &length, sizeof length);
  return h;
}

// Begins, fills with one block of bytes and commits a pattern; the result of CommitPattern.
inline int AddPattern(CBasePrinter& printer, uint16_t key, uint32_t tag, const std::vector<uint8_t>& bytes) {
  if (!printer.BeginPattern(PatternHeader(key, tag).data())) return -1;
  if (!printer.AddPatternBlock(BlockHeader(static_cast<uint32_t>(bytes.size())).data(), bytes.data())) return -1;
  return printer.CommitPattern();
}

}  // namespace cachetest
