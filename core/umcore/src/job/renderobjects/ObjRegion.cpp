#include "job/ObjRegion.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "umcore/PathBlockWalk.h"

namespace {

constexpr LONG kMaxRectCoordinate = 0x7FFF;

int32_t SaturateToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t FloatToInt(float v) {
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// trunc(v x factor + 0.5) in single precision.
int32_t ScaleHalfUp(int32_t v, float factor) { return FloatToInt(static_cast<float>(v) * factor + 0.5f); }

// Halves rounded away from zero.
int32_t ScaleAwayFromZero(int32_t v, float factor) {
  const float c = static_cast<float>(v) * factor;
  return FloatToInt(c > 0 ? c + 0.5f : c - 0.5f);
}

// Scales one axis of a rectangle, keeping a non-empty extent at least one pixel: when both
// ends meet, the end that lay on the far side moves out by 1.
void ScaleAxis(LONG& low, LONG& high, float factor) {
  const bool increasing = low < high, decreasing = low > high;
  low = ScaleHalfUp(low, factor);
  high = ScaleHalfUp(high, factor);
  if (low == high) {
    if (increasing) high = SaturateToInt32(int64_t{high} + 1);
    if (decreasing) low = SaturateToInt32(int64_t{low} + 1);
  }
}

SpanNode Run(const RECT& r) { return SpanNode{r.left, SaturateToInt32(int64_t{r.right} - r.left), nullptr}; }

}  // namespace

void CObjRegion::Clear() {
  DeleteHandle();
  ReleaseContents();
}

void CObjRegion::ReleaseContents() {
  m_rect.reset();
  m_list.reset();
  m_path.reset();
  m_spans.reset();
}

void CObjRegion::DeleteHandle() {
  if (m_handle) DeleteObject(m_handle);
  m_handle = nullptr;
}

RECT* CObjRegion::ListRects() const {
  return m_list ? reinterpret_cast<RECT*>(m_list.get() + sizeof(RGNDATAHEADER)) : nullptr;
}

template <class Fn>
void CObjRegion::ForEachRect(Fn&& fn) {
  if (m_rect) fn(*m_rect);
  if (m_list) {
    auto* header = reinterpret_cast<RGNDATAHEADER*>(m_list.get());
    RECT* rects = ListRects();
    for (DWORD i = 0; i < header->nCount; ++i) fn(rects[i]);
    fn(header->rcBound);
  }
}

HRGN CObjRegion::GetHandle() {
  if (m_handle) return m_handle;
  if (m_path) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    m_path->ConvertFixedPoints();
    if (m_path->Replay(dc)) m_handle = PathToRegion(dc);
    DeleteDC(dc);
  } else if (m_rect) {
    RECT& r = *m_rect;
    for (LONG* v : {&r.left, &r.top, &r.right, &r.bottom}) *v = std::min(*v, kMaxRectCoordinate);
    m_handle = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  } else if (m_list) {
    const auto* header = reinterpret_cast<const RGNDATAHEADER*>(m_list.get());
    m_handle = ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + header->nRgnSize),
                               reinterpret_cast<const RGNDATA*>(m_list.get()));
  }
  return m_handle;
}

int32_t CObjRegion::GetBox(RECT* box) {
  if (!box) return 0;
  if (m_rect && IsRectangle()) {
    *box = *m_rect;
    return SIMPLEREGION;
  }
  HRGN handle = GetHandle();
  if (!handle) return 0;
  const int type = GetRgnBox(handle, box);
  return type == RGN_ERROR ? 0 : type;
}

uint32_t CObjRegion::GetRectCount() {
  if (m_rect) return 1;
  if (m_list) return reinterpret_cast<const RGNDATAHEADER*>(m_list.get())->nCount;
  return 0;
}

void CObjRegion::ConvertPathPoints() {
  if (m_path) m_path->ConvertFixedPoints();
}

void CObjRegion::Scale(float factor) {
  DeleteHandle();
  m_spans.reset();
  if (m_path) m_path->Scale(factor);
  if (m_rect) {
    ScaleAxis(m_rect->left, m_rect->right, factor);
    ScaleAxis(m_rect->top, m_rect->bottom, factor);
  }
  if (m_list) {
    ForEachRect([factor](RECT& r) {
      for (LONG* v : {&r.left, &r.top, &r.right, &r.bottom}) *v = ScaleAwayFromZero(*v, factor);
    });
  }
}

void CObjRegion::Offset(int32_t dx, int32_t dy) {
  m_spans.reset();
  if (m_handle) OffsetRgn(m_handle, dx, dy);
  if (m_path) m_path->Offset(dx, dy);
  ForEachRect([dx, dy](RECT& r) {
    r.left = SaturateToInt32(int64_t{r.left} + dx);
    r.right = SaturateToInt32(int64_t{r.right} + dx);
    r.top = SaturateToInt32(int64_t{r.top} + dy);
    r.bottom = SaturateToInt32(int64_t{r.bottom} + dy);
  });
}

void CObjRegion::SetBandOffset(int32_t offset) {
  if (offset == m_bandOffset) return;
  const int64_t d = int64_t{offset} - m_bandOffset;
  m_spans.reset();
  if (m_handle) OffsetRgn(m_handle, 0, SaturateToInt32(d));
  if (m_path) m_path->SetBandOffset(offset);
  ForEachRect([d](RECT& r) {
    r.top = SaturateToInt32(r.top + d);
    r.bottom = SaturateToInt32(r.bottom + d);
  });
  m_bandOffset = offset;
}

bool CObjRegion::SetRects(const RECT* bounds, uint32_t count, const RECT* rects) {
  DeleteHandle();
  if (!bounds) return false;
  m_spans.reset();
  if (rects && count > 0) {
    ReleaseContents();
    const uint64_t bytes = sizeof(RGNDATAHEADER) + uint64_t{count} * sizeof(RECT);
    if (bytes > UINT32_MAX) return false;
    m_list.reset(new (std::nothrow) uint8_t[bytes]);
    if (!m_list) return false;
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = count;
    header.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    header.rcBound = *bounds;
    std::memcpy(m_list.get(), &header, sizeof header);
    std::memcpy(ListRects(), rects, size_t{count} * sizeof(RECT));
    m_flags &= ~kRectangle;
  } else {
    const RECT single = *bounds;  // bounds may point into the contents released here
    m_list.reset();
    m_path.reset();
    if (!m_rect) m_rect = std::make_unique<RECT>();
    *m_rect = single;
    m_flags |= kRectangle;
  }
  m_bandOffset = 0;
  m_flags &= ~(kPath | kTransformed | kRotated);
  return true;
}

bool CObjRegion::SetPath(uint32_t length, uint32_t count, uint32_t flags, const void* blocks) {
  if (!blocks || length < sizeof(PathBlockHead)) return false;
  if (pathwalk::Check(blocks, length) != pathwalk::End::kLast) return false;
  Clear();
  m_path = std::make_unique<CObjPath>();
  m_path->SetPoints(length, count, flags, const_cast<void*>(blocks), true);
  // The new path starts at band offset 0; so must the region, or the next band offset equal
  // to the old one would leave the path where it was given.
  m_bandOffset = 0;
  m_flags = (m_flags | kPath) & ~(kRectangle | kTransformed | kRotated);
  return true;
}

void CObjRegion::ApplyPageTransform(const PageTransform* transform) {
  if (!transform || (m_flags & kTransformed)) return;
  m_flags |= kTransformed;
  if (transform->flags & kPageTransformScale) Scale(transform->scale);
  Offset(transform->offsetX, transform->offsetY);
}

void CObjRegion::Rotate(int32_t orientation) {
  if ((!m_rect && !m_list && !m_path) || (m_flags & kRotated)) return;
  m_flags |= kRotated;
  DeleteHandle();
  m_spans.reset();
  if (m_path) m_path->Rotate(orientation);
  ForEachRect([orientation](RECT& r) {
    const RECT o = r;
    if (orientation == 2)
      r = RECT{o.top, SaturateToInt32(-int64_t{o.right}), o.bottom, SaturateToInt32(-int64_t{o.left})};
    else
      r = RECT{SaturateToInt32(-int64_t{o.bottom}), o.left, SaturateToInt32(-int64_t{o.top}), o.right};
  });
}

SpanNode* CObjRegion::GetSpans(int32_t y) {
  if (m_path) return m_path->GetSpans(y);
  if (m_rect) {
    const RECT& r = *m_rect;
    if (y < r.top || y >= r.bottom || r.right <= r.left) return nullptr;
    m_buffer[0] = Run(r);
    return &m_buffer[0];
  }
  if (!m_list) return nullptr;
  const auto* header = reinterpret_cast<const RGNDATAHEADER*>(m_list.get());
  const RECT* rects = ListRects();
  if (header->nCount <= kBufferedRects) {
    SpanNode* last = nullptr;
    for (DWORD i = 0, used = 0; i < header->nCount; ++i) {
      const RECT& r = rects[i];
      // Runs without pixels are left out, as the span table leaves them out of longer lists.
      if (y < r.top || y >= r.bottom || r.right <= r.left) continue;
      m_buffer[used] = Run(r);
      if (last) last->next = &m_buffer[used];
      last = &m_buffer[used++];
    }
    return last ? &m_buffer[0] : nullptr;
  }
  if (!m_spans) {
    m_spans = std::make_unique<CRangeBucketTable>();
    const RECT& bound = header->rcBound;
    if (bound.bottom > bound.top) {
      m_spans->Reset(bound.top, static_cast<int32_t>(bound.bottom - 1));
      for (DWORD i = 0; i < header->nCount && m_spans->HasHeads(); ++i) {
        const RECT& r = rects[i];
        const SpanNode run = Run(r);
        for (int64_t line = std::max(r.top, bound.top); line < std::min(r.bottom, bound.bottom); ++line)
          m_spans->Add(static_cast<int32_t>(line), run.start, run.length);
      }
    }
  }
  return m_spans->Get(y);
}

bool CObjRegion::ContainsPoint(int32_t x, int32_t y) {
  for (const SpanNode* span = GetSpans(y); span; span = span->next)
    if (x >= span->start && int64_t{x} < int64_t{span->start} + span->length) return true;
  return false;
}
