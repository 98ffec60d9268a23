// Record assembly in the job and the lookups by id the record handlers use: bitmaps, fonts,
// clip regions and the shared table of rectangle clips with its index sorted by hash.
#include <algorithm>
#include <cstdlib>

#include "ddi/RecordHead.h"
#include "job/ObjBitmap.h"
#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "job/PrintJob.h"

namespace {

constexpr uint32_t kAssemblySlack = 2048;
constexpr uint32_t kAssemblyMinimum = 4096;
constexpr int kPlainRectClipSlots = 128;

int32_t RectHash(const RECTL& r) {
  const uint32_t h = (static_cast<uint32_t>(r.top) << 5) ^ static_cast<uint32_t>(r.bottom) ^
                     (static_cast<uint32_t>(r.left) << 10) ^ (static_cast<uint32_t>(r.right) << 15);
  return static_cast<int32_t>(h);
}

bool SameRect(const RECT* a, const RECTL& b) {
  return a && a->left == b.left && a->top == b.top && a->right == b.right && a->bottom == b.bottom;
}

// A region that is one rectangle: only those are shared through the rectangle table.
bool IsSingleRect(CObjRegion* region) { return region->IsRectangle() && region->GetRectangle(); }

}  // namespace

uint8_t* CPrintJob::GetAssemblyBuffer(uint32_t need) {
  if (need == 0 || need <= m_assembly.capacity) return m_assembly.buffer;
  std::free(m_assembly.buffer);
  m_assembly.buffer = nullptr;
  m_assembly.capacity = 0;
  if (need > kLargestRecord) return nullptr;
  const uint32_t capacity = std::max(need + kAssemblySlack, kAssemblyMinimum);
  m_assembly.buffer = static_cast<uint8_t*>(std::malloc(capacity));
  if (m_assembly.buffer) m_assembly.capacity = capacity;
  return m_assembly.buffer;
}

void CPrintJob::ResetRecordAssembly() {
  std::free(m_assembly.buffer);
  m_assembly = RecordAssemblyState{};
}

CApiObjBitmap* CPrintJob::FindBitmap(int32_t id) {
  if (id == 0) return nullptr;
  if (id == -1) return GetDrawingSurface();
  for (int i = 0; i < m_bitmaps.GetCount(); ++i) {
    CObjBitmap* bitmap = m_bitmaps.GetAt(i);
    if (bitmap && bitmap->GetId() == static_cast<uint32_t>(id)) return bitmap;
  }
  return nullptr;
}

CObjFont* CPrintJob::FindFont(uint32_t id) {
  for (int i = 0; i < m_fonts.GetCount(); ++i) {
    CObjFont* font = m_fonts.GetAt(i);
    if (font && font->GetFontInfo()->fontId == id) return font;
  }
  return nullptr;
}

CObjRegion* CPrintJob::FindClip(int32_t id, const RECTL* rect) {
  if (id == 0) return nullptr;
  if (id == -1) {
    if (!rect) return nullptr;
    int slot;
    if (m_clipTable.GetCount() < kPlainRectClipSlots) {
      auto* region = new CObjRegion();
      if (!m_clipTable.InsertAt(region, 1, -1)) {
        delete region;
        return nullptr;
      }
      slot = m_clipTable.GetCount() - 1;
    } else {
      slot = m_rectClipCounter;
      m_rectClipCounter = (m_rectClipCounter + 1) % kPlainRectClipSlots;
    }
    CObjRegion* region = m_clipTable.GetAt(slot);
    const RECT bounds{rect->left, rect->top, rect->right, rect->bottom};
    if (!region || !region->SetRects(&bounds, 0, nullptr)) return nullptr;
    IndexRectClip(slot, region);
    return region;
  }

  int index = -1;
  for (int i = 0; i < m_regions.GetCount(); ++i) {
    if (m_regions.GetAt(i)->GetRegionId() == static_cast<uint32_t>(id)) {
      index = i;
      break;
    }
  }
  if (index < 0) return nullptr;
  CObjRegion* region = m_regions.GetAt(index);
  if (!rect || !IsSingleRect(region)) return UseRegionAt(index);

  const int found = FindRectClip(*rect);
  if (found >= 0) return m_clipTable.GetAt(found);
  auto* shared = new CObjRegion();
  if (!m_clipTable.InsertAt(shared, 1, -1)) {
    delete shared;
    return nullptr;
  }
  const RECT bounds{rect->left, rect->top, rect->right, rect->bottom};
  if (!shared->SetRects(&bounds, 0, nullptr)) return nullptr;
  const int slot = m_clipTable.GetCount() - 1;
  IndexRectClip(slot, shared);
  return shared;
}

int CPrintJob::FindRectClip(const RECTL& rect) {
  const int32_t hash = RectHash(rect);
  auto hashOf = [](const std::pair<int32_t, uint32_t>& e) { return static_cast<int32_t>(e.second); };
  auto matches = [&](size_t i) {
    const int32_t slot = m_clipIndex[i].first;
    CObjRegion* region = slot >= 0 && slot < m_clipTable.GetCount() ? m_clipTable.GetAt(slot) : nullptr;
    return region && IsSingleRect(region) && SameRect(region->GetRectangle(), rect);
  };
  const auto first = std::lower_bound(m_clipIndex.begin(), m_clipIndex.end(), hash,
                                      [&](const auto& e, int32_t h) { return hashOf(e) < h; });
  for (size_t i = static_cast<size_t>(first - m_clipIndex.begin()); i < m_clipIndex.size() && hashOf(m_clipIndex[i]) == hash; ++i)
    if (matches(i)) return m_clipIndex[i].first;
  return -1;
}

void CPrintJob::IndexRectClip(int slot, CObjRegion* region) {
  if (!region || !IsSingleRect(region)) return;
  const RECT* r = region->GetRectangle();
  const int32_t hash = RectHash(RECTL{r->left, r->top, r->right, r->bottom});
  const auto at = std::upper_bound(m_clipIndex.begin(), m_clipIndex.end(), hash,
                                   [](int32_t h, const auto& e) { return h < static_cast<int32_t>(e.second); });
  m_clipIndex.insert(at, {slot, static_cast<uint32_t>(hash)});
}
