#include "ddi/Cache.h"

namespace {
constexpr int kGrowthStep = 32;
constexpr uint32_t kNoTranslation = 0xFFFFFFFF;
}  // namespace

CCache::CCache() {
  m_bitmaps.SetGrowBy(kGrowthStep);
  m_fonts.SetGrowBy(kGrowthStep);
  m_clips.SetGrowBy(kGrowthStep);
  m_unused.SetGrowBy(kGrowthStep);
}

CCache::~CCache() = default;

void CCache::Reset() {
  m_bitmaps.RemoveAll();
  m_fonts.RemoveAll();
  m_clips.RemoveAll();
  m_unused.RemoveAll();
  m_nextBitmapId = 1;
}

void CCache::ResetBitmaps() { m_bitmaps.RemoveAll(); }

bool CCache::FindOrAddBitmap(SURFOBJ* pso, XLATEOBJ* pxlo, BOOL* keep, int32_t* id) {
  if (!pso) {
    *id = 0;
    return true;
  }
  if (pso->iType == STYPE_DEVICE) {
    *id = -1;
    return true;
  }
  uint64_t hsurf = reinterpret_cast<uint64_t>(pso->hsurf);
  uint32_t xlateUniq = pxlo ? pxlo->iUniq : kNoTranslation;
  for (int i = m_bitmaps.GetCount() - 1; i >= 0; --i) {
    const CacheBitmapEntry* e = m_bitmaps.GetAt(i);
    if (e && e->hsurf == hsurf && e->surfUniq == pso->iUniq && e->xlateUniq == xlateUniq) {
      *id = e->id;
      if (keep) *keep = 1;
      return true;
    }
  }
  int32_t fresh = m_nextBitmapId++;
  *id = fresh;
  if (!keep || *keep) {
    // A failed add only costs a resend later; the answer stays "not found".
    if (CacheBitmapEntry* e = m_bitmaps.Add(1, 1, -1, true, true))
      *e = CacheBitmapEntry{hsurf, pso->iUniq, xlateUniq, fresh};
  }
  return false;
}

void CCache::RemoveBitmap(uint64_t hsurf, uint32_t surfUniq) {
  for (int i = m_bitmaps.GetCount() - 1; i >= 0; --i) {
    const CacheBitmapEntry* e = m_bitmaps.GetAt(i);
    if (e && e->hsurf == hsurf && e->surfUniq == surfUniq) m_bitmaps.RemoveAt(i, 1);
  }
}

bool CCache::FindOrAddFont(FONTOBJ* pfo) {
  for (int i = 0; i < m_fonts.GetCount(); ++i) {
    const CacheFontEntry* e = m_fonts.GetAt(i);
    if (e && e->uniq == pfo->iUniq) return true;
  }
  if (CacheFontEntry* e = m_fonts.Add(1, 1, -1, true, true)) *e = CacheFontEntry{pfo, pfo->iUniq};
  return false;
}

bool CCache::FindOrAddClip(CLIPOBJ* pco) {
  uint32_t uniq = pco->iUniq;
  int lo = 0;
  int hi = m_clips.GetCount();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    uint32_t v = m_clips.GetAt(mid)->uniq;
    if (v == uniq) return true;
    if (v < uniq) lo = mid + 1;
    else hi = mid;
  }
  auto* e = new (std::nothrow) CacheClipEntry{pco, uniq};
  if (e && m_clips.InsertAt(e, 1, lo) == 0) delete e;
  return false;
}
