// The job's render-object pools (the objects the record handlers make and refer to by id)
// and the factory lists of the objects modules ask the job to keep for the sheet.
//
// The brush and region pools keep their entries most recently used first and reuse the
// least recently used one once they reach their cap. An entry handed out on the current
// page is not reused before the page ends, because a record still to be played on the page
// may refer to it: while every entry is in use the pool grows past its cap instead. Entries
// are never deleted on the way (pens may hold pooled brushes): a grown pool keeps its size
// and reuses again from then on.
#include <algorithm>

#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "job/PrintJob.h"

namespace {

constexpr uint32_t kNoBrushKey = 0xFFFFFFFE;
constexpr uint32_t kLargestColor = 0xFFFFFF;

// Brushes the lookup by key considers: hatch brushes are found only by a realised id.
bool Qualifies(CObjBrush* brush) { return !brush->IsHatched() || brush->GetBrushValue() > kLargestColor; }

}  // namespace

template <class T>
int CPrintJob::FindReusable(const CObjArray<T>& pool) const {
  for (int i = pool.GetCount() - 1; i >= 0; --i)
    if (!IsInUseOnPage(pool.GetAt(i))) return i;
  return -1;
}

CObjBitmap* CPrintJob::GetBitmapObject(int id) {
  if (id == 0) return nullptr;
  if (id == -1) {
    delete m_pageSurface;
    m_pageSurface = new CObjBitmap();
    m_pageSurface->SetPageSurface(true);
    return m_pageSurface;
  }
  auto* bitmap = new CObjBitmap();
  if (!m_bitmaps.InsertAt(bitmap, 1, -1)) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

bool CPrintJob::ReleaseBitmap(CObjBitmap* bitmap) {
  for (int i = 0; i < m_bitmaps.GetCount(); ++i) {
    if (m_bitmaps.GetAt(i) == bitmap) {
      m_bitmaps.RemoveAt(i, 1);
      return true;
    }
  }
  return false;
}

CObjFont* CPrintJob::NewFontObject(CObjFont* font) {
  const int index = m_fonts.GetCount();
  CObjFont* appended = font ? font : new CObjFont(m_printerData);
  if (!m_fonts.InsertAt(appended, 1, -1)) {
    if (!font) delete appended;
    return nullptr;
  }
  if (!font) appended->SetIndex(index);
  return appended;
}

bool CPrintJob::IsQueuedForDownload(const CObjFont* font) const {
  return std::any_of(m_queuedDownloads.begin(), m_queuedDownloads.end(),
                     [font](const DownloadFontOp& op) { return op.font == font; });
}

bool CPrintJob::RemoveFontObject(int id) {
  for (int i = 0; i < m_fonts.GetCount(); ++i) {
    CObjFont* font = m_fonts.GetAt(i);
    if (font->GetFontInfo()->fontId != static_cast<uint32_t>(id)) continue;
    // A queued download record would reach the chain with a deleted font: the font leaves
    // the list (lookups by id find its successor) but lives on until the queue lets it go.
    if (IsQueuedForDownload(font) && m_retiredFonts.InsertAt(font, 1, -1)) {
      m_fonts.DetachAt(i, 1);
    } else {
      m_fonts.RemoveAt(i, 1);
    }
    return true;
  }
  return false;
}

CObjRegion* CPrintJob::NextRegionObject() {
  const int reusable = m_regions.GetCount() >= kRegionPoolCap ? FindReusable(m_regions) : -1;
  if (reusable >= 0) {
    m_regions.Move(0, reusable);
    CObjRegion* region = m_regions.GetAt(0);
    region->Clear();
    MarkInUseOnPage(region);
    return region;
  }
  auto* region = new CObjRegion();
  if (!m_regions.InsertAt(region, 1, 0)) {
    delete region;
    return nullptr;
  }
  MarkInUseOnPage(region);
  return region;
}

CObjRegion* CPrintJob::UseRegionAt(int index) {
  CObjRegion* region = m_regions.GetAt(index);
  if (!region) return nullptr;
  m_regions.Move(0, index);
  MarkInUseOnPage(region);
  return region;
}

CObjBrush* CPrintJob::NewBrushObject() {
  const int reusable = m_brushes.GetCount() >= kBrushPoolCap ? FindReusable(m_brushes) : -1;
  if (reusable >= 0) {
    m_brushes.Move(0, reusable);
    CObjBrush* brush = m_brushes.GetAt(0);
    brush->ResetForReuse();
    MarkInUseOnPage(brush);
    return brush;
  }
  auto* brush = new CObjBrush(this);
  if (!m_brushes.InsertAt(brush, 1, 0)) {
    delete brush;
    return nullptr;
  }
  MarkInUseOnPage(brush);
  return brush;
}

CObjBrush* CPrintJob::FindBrushObject(uint32_t key, CApiObjBitmap* target) {
  if (key == kNoBrushKey) return nullptr;
  auto takeAt = [this](int i) {
    m_brushes.Move(0, i);
    CObjBrush* brush = m_brushes.GetAt(0);
    MarkInUseOnPage(brush);
    return brush;
  };
  for (int i = 0; i < m_brushes.GetCount(); ++i) {
    CObjBrush* brush = m_brushes.GetAt(i);
    if (Qualifies(brush) && brush->GetTargetBitmap() == target && brush->GetBrushValue() == key) return takeAt(i);
  }
  // Through the virtual call so that the job answers for the filter it has now.
  if (GetRenderFilter()) {
    for (int i = 0; i < m_brushes.GetCount(); ++i) {
      CObjBrush* brush = m_brushes.GetAt(i);
      if (!Qualifies(brush) || brush->GetBrushValue() != key) continue;
      // A colour brush that this page's records still use for its own target keeps it; a
      // fresh solid brush is made below. A realised brush exists only once, so it moves.
      if (key <= kLargestColor && IsInUseOnPage(brush)) continue;
      brush->SetTargetBitmap(target);
      return takeAt(i);
    }
  }
  if (key > kLargestColor) return nullptr;
  CObjBrush* brush = NewBrushObject();
  if (!brush) return nullptr;
  brush->SetTargetBitmap(target);
  brush->SetBrushValue(key);
  brush->SetForeColor(key);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, key, 0};
  return brush;
}

bool CPrintJob::ReleaseBrushObject(uint32_t key, CApiObjBitmap* target) {
  for (int i = 0; i < m_brushes.GetCount(); ++i) {
    CObjBrush* brush = m_brushes.GetAt(i);
    if (brush->GetTargetBitmap() == target && brush->GetBrushValue() == key) {
      m_pageInUse.erase(brush);
      m_brushes.RemoveAt(i, 1);
      return true;
    }
  }
  return false;
}

void CPrintJob::EndPageObjectUse() {
  m_pageInUse.clear();
  // A pooled clip's GDI region and span table cover its whole height (a page-sized path
  // makes tens of kilobytes of each); kept in each of the pool's entries they would grow the
  // job's memory with its pages until the pool is full.
  for (int i = 0; i < m_regions.GetCount(); ++i) m_regions.GetAt(i)->DropDerived();
}

CObjPen* CPrintJob::GetScratchPen() {
  if (!m_scratchPen) {
    m_scratchPen = std::make_unique<CObjPen>();
    m_scratchPen->SetOwner(this);
  }
  return m_scratchPen.get();
}

CObjPath* CPrintJob::GetScratchPath() {
  if (!m_scratchPath) m_scratchPath = std::make_unique<CObjPath>();
  return m_scratchPath.get();
}

void CPrintJob::EmptyRecordBitmaps() {
  m_bitmaps.RemoveAll();
  // A page has ended whenever the record bitmaps go.
  EndPageObjectUse();
}

void CPrintJob::EmptyPerSheetLists() {
  m_factoryBitmaps.RemoveAll();
  m_factoryBrushes.RemoveAll();
  m_factoryFonts.RemoveAll();
  m_factoryPaths.RemoveAll();
  m_factoryPens.RemoveAll();
  m_factoryRegions.RemoveAll();
  EmptyRecordBitmaps();
  // The queued download records name their fonts by pointer: those fonts stay.
  for (int i = m_fonts.GetCount() - 1; i >= 0; --i)
    if (!IsQueuedForDownload(m_fonts.GetAt(i))) m_fonts.RemoveAt(i, 1);
  for (int i = m_retiredFonts.GetCount() - 1; i >= 0; --i)
    if (!IsQueuedForDownload(m_retiredFonts.GetAt(i))) m_retiredFonts.RemoveAt(i, 1);
  m_clipTable.RemoveAll();
  m_clipIndex.clear();
}

void CPrintJob::EmptyPools() {
  // The scratch pen may hold a pooled brush: it goes before the pool.
  m_scratchPen.reset();
  m_scratchPath.reset();
  m_bitmaps.RemoveAll();
  m_fonts.RemoveAll();
  m_retiredFonts.RemoveAll();
  m_brushes.RemoveAll();
  m_regions.RemoveAll();
  m_pageInUse.clear();
  m_clipTable.RemoveAll();
  m_clipIndex.clear();
  m_factoryBitmaps.RemoveAll();
  m_factoryBrushes.RemoveAll();
  m_factoryFonts.RemoveAll();
  m_factoryPaths.RemoveAll();
  m_factoryPens.RemoveAll();
  m_factoryRegions.RemoveAll();
}

namespace {

// Appends a made object to its factory list when pooled (the list then owns it until the
// sheet ends); otherwise the caller owns it.
template <class T>
T* Keep(T* object, bool pooled, CObjArray<T>& list) {
  if (pooled && !list.InsertAt(object, 1, -1)) {
    delete object;
    return nullptr;
  }
  return object;
}

}  // namespace

CApiObjBitmap* CPrintJob::CreateBitmap(bool pooled) {
  auto* bitmap = new CObjBitmap();
  bitmap->SetOwner(this, 0);
  return Keep(bitmap, pooled, m_factoryBitmaps);
}

CApiObjBrush* CPrintJob::CreateBrush(bool pooled) { return Keep(new CObjBrush(this), pooled, m_factoryBrushes); }

CApiObjFont* CPrintJob::CreateFont(bool pooled) { return Keep(new CObjFont(m_printerData), pooled, m_factoryFonts); }

CApiObjPath* CPrintJob::CreatePath(bool pooled) { return Keep(new CObjPath(), pooled, m_factoryPaths); }

CApiObjPen* CPrintJob::CreatePen(bool pooled) { return Keep(new CObjPen(), pooled, m_factoryPens); }

CApiObjRegion* CPrintJob::CreateRegion(bool pooled) { return Keep(new CObjRegion(), pooled, m_factoryRegions); }
