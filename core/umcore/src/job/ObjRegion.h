// CObjRegion: the render object of a clip region. It keeps its geometry as it was given (a
// single rectangle, an RGNDATA rectangle list or an owned path), makes the GDI region only
// when asked and answers span queries without GDI.
#pragma once

#include <cstdint>
#include <memory>

#include "job/ObjPath.h"
#include "job/RangeBucketTable.h"
#include "umcore/ApiObjRegion.h"

class CObjRegion : public CApiObjRegion {
 public:
  CObjRegion() = default;
  CObjRegion(const CObjRegion&) = delete;
  CObjRegion& operator=(const CObjRegion&) = delete;
  ~CObjRegion() override { Clear(); }

  HRGN GetHandle() override;
  int32_t GetBox(RECT* box) override;
  void Scale(float factor) override;
  void Offset(int32_t dx, int32_t dy) override;
  void SetBandOffset(int32_t offset) override;
  bool IsRectangle() override { return (m_flags & kRectangle) != 0; }
  bool IsPath() override { return (m_flags & kPath) != 0; }
  RECT* GetRectangle() override { return m_rect.get(); }
  RGNDATA* GetRegionData() override { return reinterpret_cast<RGNDATA*>(m_list.get()); }
  void* GetPathPoints() override { return m_path ? m_path->GetPoints() : nullptr; }
  uint32_t GetRectCount() override;
  void ConvertPathPoints() override;
  bool ReplayPath(HDC dc) override { return m_path ? m_path->Replay(dc) : false; }
  CApiObjPath* GetPath() override { return m_path.get(); }
  bool SetRects(const RECT* bounds, uint32_t count, const RECT* rects) override;
  bool SetPath(uint32_t length, uint32_t count, uint32_t flags, const void* blocks) override;
  void ApplyPageTransform(const PageTransform* transform) override;
  void DeleteHandle() override;
  void Rotate(int32_t orientation) override;
  SpanNode* GetSpans(int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  // Deletes the handle, the contents and the span table; the pool calls it before reuse.
  void Clear();
  // Lets go of what it made from its geometry (the GDI region, its own and its path's span
  // tables), made again when next asked for: a region the pool keeps past its page keeps only
  // its geometry.
  void DropDerived() {
    DeleteHandle();
    m_spans.reset();
    if (m_path) m_path->DropSpans();
  }
  bool HoldsDerived() const { return m_handle || m_spans || (m_path && m_path->HasSpans()); }
  uint32_t GetRegionId() const { return m_regionId; }
  void SetRegionId(uint32_t id) { m_regionId = id; }

 private:
  enum Flags : uint32_t { kRectangle = 0x1, kPath = 0x2, kTransformed = 0x4, kRotated = 0x8 };
  // Up to this many listed rectangles are answered from the span buffer.
  static constexpr uint32_t kBufferedRects = 4;

  RECT* ListRects() const;
  // Applies fn to the single rectangle, or to every listed rectangle and the bounds.
  template <class Fn>
  void ForEachRect(Fn&& fn);
  void ReleaseContents();

  HRGN m_handle = nullptr;
  uint32_t m_regionId = 0;
  std::unique_ptr<RECT> m_rect;
  std::unique_ptr<uint8_t[]> m_list;  // RGNDATAHEADER then nCount RECTs
  std::unique_ptr<CObjPath> m_path;
  int32_t m_bandOffset = 0;
  uint32_t m_flags = kRectangle;
  SpanNode m_buffer[kBufferedRects]{};
  std::unique_ptr<CRangeBucketTable> m_spans;
};
