// CObjPath: the render object of a GDI path, a chain of subpath blocks (PathBlockHead and
// points) that it owns or borrows, with its scan conversion built on demand.
#pragma once

#include <cstdint>
#include <memory>

#include "job/RangeBucketTable.h"
#include "umcore/ApiObjPath.h"

class CObjPath : public CApiObjPath {
 public:
  CObjPath() = default;
  CObjPath(const CObjPath&) = delete;
  CObjPath& operator=(const CObjPath&) = delete;
  ~CObjPath() override;

  void* GetPoints() override { return m_data; }
  void* GetAppendArea() override { return m_appendArea; }
  void ConvertFixedPoints() override;
  bool Replay(HDC dc) override;
  void Scale(float factor) override;
  void Offset(int32_t dx, int32_t dy) override;
  void Rotate(int32_t orientation) override;
  void SetBandOffset(int32_t offset) override;
  bool SetPoints(uint32_t length, uint32_t count, uint32_t flags, void* data, bool copy) override;
  bool AppendPoints(uint32_t length, uint32_t count) override;
  void SetDataPointer(void* data) override { m_data = static_cast<uint8_t*>(data); }
  SpanNode* GetSpans(int32_t y) override;
  void SetFillMode(uint32_t mode) override;

  uint32_t GetPathFlags() const { return m_flags; }
  uint32_t GetPointCount() const { return m_count; }
  uint32_t GetLength() const { return m_length; }
  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetFillMode() const { return m_fillMode; }
  // Lets go of the span table; the next span query makes it again.
  void DropSpans() { m_spans.reset(); }
  bool HasSpans() const { return m_spans != nullptr; }

 private:
  bool IsFixedPoint() const { return (m_flags & kPathFixedPoint) != 0; }
  void FreeOwned();
  // Calls fn(head, points) for every block that lies whole within the length, up to and
  // including the block flagged last.
  template <class Fn>
  void ForEachBlock(Fn&& fn) const;
  template <class Fn>
  void ForEachPoint(Fn&& fn);

  uint8_t* m_appendArea = nullptr;
  uint32_t m_flags = 0;
  uint32_t m_count = 0;
  int32_t m_bandOffset = 0;
  uint32_t m_capacity = 0;  // bytes of an owned buffer; 0 while the data are borrowed
  std::unique_ptr<CRangeBucketTable> m_spans;
  uint32_t m_fillMode = kPathFillAlternate;
};
