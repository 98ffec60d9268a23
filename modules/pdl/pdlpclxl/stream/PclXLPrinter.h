// CPclXLPrinter: the PCL XL module's printer object, the stream writer together with the
// printer resource cache. It supplies the cache's six module operations: the keys by which the
// cache recognises a font realisation or a raster pattern it already holds, the removal of an
// evicted font from the printer, and the download of a pattern new to the cache.
#pragma once

#include <cstdint>

#include "PclXLStream.h"

class CApiFontManager;
class CApiObjFont;

class CPclXLPrinter : public CPclXLStream {
 public:
  CPclXLPrinter() = default;
  ~CPclXLPrinter() override = default;

  int IsSamePattern(const CPatternCacheEntry* p, const CPatternCacheEntry* q) override;
  int IsSameFont(const CFontCacheEntry* entry, uint32_t hash, CApiObjFont* font) override;
  void ReleaseFont(CFontCacheEntry* entry) override;
  uint32_t HashFont(CApiObjFont* font) override;
  uint32_t HashPattern(const CPatternCacheEntry* entry) override;
  int TouchPattern(CPatternCacheEntry* entry) override;

  // While held (a text run), the length of a font's "name" table that its hash takes is read
  // once for the font and its manager; the font cache asks for the hash several times a run.
  // Let go, every hash reads it again.
  void HoldFontNameLengths(bool hold) {
    holdNames_ = hold;
    heldFont_ = nullptr;
    heldManager_ = nullptr;
  }

 private:
  uint32_t NameTableLength(CApiObjFont* font, CApiFontManager* manager);
  bool holdNames_ = false;
  CApiObjFont* heldFont_ = nullptr;
  CApiFontManager* heldManager_ = nullptr;
  uint32_t heldNameLength_ = 0;
};
