// CPcl5ePrinter: the PCL5e module's printer object, the escape-sequence writer together with
// the printer resource cache. It supplies the cache's six module operations: the keys by which
// the cache recognises a font realisation or a user pattern it already holds, the deletion of
// an evicted soft font in the printer, and the download of a pattern new to the cache.
#pragma once

#include <cstdint>

#include "Pcl5eStream.h"

class CPcl5ePrinter : public CPcl5eStream {
 public:
  CPcl5ePrinter() = default;
  ~CPcl5ePrinter() override = default;

  int IsSamePattern(const CPatternCacheEntry* p, const CPatternCacheEntry* q) override;
  int IsSameFont(const CFontCacheEntry* entry, uint32_t hash, CApiObjFont* font) override;
  void ReleaseFont(CFontCacheEntry* entry) override;
  uint32_t HashFont(CApiObjFont* font) override;
  uint32_t HashPattern(const CPatternCacheEntry* entry) override;
  int TouchPattern(CPatternCacheEntry* entry) override;
};
