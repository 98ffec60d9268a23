// CCache: what the PDEV has already described in the record stream of the current page, so
// that a bitmap, font or clip used several times on a page is sent once and referred to by
// id. Emptied at every page boundary; ids never cross a page.
#pragma once

#include <cstdint>

#include "printerdata/ObjArray.h"
#include "win/winddi.h"

struct CacheBitmapEntry {
  uint64_t hsurf;       // SURFOBJ hsurf
  uint32_t surfUniq;    // SURFOBJ iUniq
  uint32_t xlateUniq;   // XLATEOBJ iUniq, 0xFFFFFFFF without a translation
  int32_t id;
};

struct CacheFontEntry {
  FONTOBJ* pfo;
  uint32_t uniq;
};

struct CacheClipEntry {
  CLIPOBJ* pco;
  uint32_t uniq;
};

class CCache {
 public:
  CCache();
  virtual ~CCache();
  CCache(const CCache&) = delete;
  CCache& operator=(const CCache&) = delete;

  // Empties the four lists and starts bitmap ids again at 1.
  void Reset();
  // Empties the bitmap list alone (page end, before the flush).
  void ResetBitmaps();
  // Searches the page's bitmaps, newest first. Found: *id is the entry's id, *keep is set
  // to 1 (when given), answer true. Not found: *id is the next id (which advances); the
  // entry is kept unless keep is given and still 0; answer false. A device surface is
  // found with id -1, a null surface with id 0.
  bool FindOrAddBitmap(SURFOBJ* pso, XLATEOBJ* pxlo, BOOL* keep, int32_t* id);
  // Removes every bitmap entry of this surface handle and unique value.
  void RemoveBitmap(uint64_t hsurf, uint32_t surfUniq);
  bool FindOrAddFont(FONTOBJ* pfo);
  bool FindOrAddClip(CLIPOBJ* pco);

 private:
  CObjArray<CacheBitmapEntry> m_bitmaps;
  CObjArray<CacheFontEntry> m_fonts;
  CObjArray<CacheClipEntry> m_clips;
  CObjArray<CacheBitmapEntry> m_unused;  // a fourth list that nothing fills
  int32_t m_nextBitmapId = 1;
};
