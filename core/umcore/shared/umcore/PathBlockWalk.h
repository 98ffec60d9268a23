// The one walker of a path's subpath blocks (layout in ApiObjPath.h): the job checks a path
// with it when the path enters the job, and every module and render object walks the blocks
// through it, supplying only what it does with each block. It reads within the stated length
// and nowhere else: a block whose points would run past the length, or data that end before
// a block flagged kPathBlockLast, end the walk as damaged.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "umcore/ApiObjPath.h"

namespace pathwalk {

// Bytes of one point: two signed 32-bit coordinates.
constexpr uint32_t kPointBytes = 8;

// One block as the walk hands it out. The points need not be aligned: they are read and
// written through Point and SetPoint.
struct Block {
  uint32_t flags = 0;  // PathBlockFlags
  uint32_t count = 0;  // points; count x kPointBytes bytes from points lie within the walk's length
  uint8_t* points = nullptr;

  POINT Point(uint32_t i) const {
    int32_t xy[2];
    std::memcpy(xy, points + size_t{i} * kPointBytes, sizeof xy);
    return POINT{xy[0], xy[1]};
  }
  void SetPoint(uint32_t i, POINT p) const {
    const int32_t xy[2] = {p.x, p.y};
    std::memcpy(points + size_t{i} * kPointBytes, xy, sizeof xy);
  }
  // The coordinates as x, y pairs, for writers that take an array of them.
  const int32_t* Coordinates() const { return reinterpret_cast<const int32_t*>(points); }
};

// How a walk ended.
enum class End {
  kWalking,  // not ended yet
  kLast,     // after the block flagged last
  kNoData,   // no data, or fewer bytes than one block head
  kOverrun,  // a block's points run past the length
  kNoLast,   // the length ends before a block flagged last
};

// Hands out the blocks of data (length bytes) one by one:
//   for (pathwalk::Reader r(data, length); r.Next(&block);) ...
class Reader {
 public:
  Reader(const void* data, uint32_t length)
      : m_data(static_cast<uint8_t*>(const_cast<void*>(data))), m_length(data ? length : 0) {
    if (!data || m_length < sizeof(PathBlockHead)) m_end = End::kNoData;
  }

  // The next block; false once the walk has ended (End says why).
  bool Next(Block* block) {
    if (m_end != End::kWalking) return false;
    if (m_length - m_offset < sizeof(PathBlockHead)) {
      m_end = End::kNoLast;
      return false;
    }
    PathBlockHead head;
    std::memcpy(&head, m_data + m_offset, sizeof head);
    const uint64_t bytes = sizeof head + uint64_t{head.count} * kPointBytes;
    if (bytes > m_length - m_offset) {
      m_end = End::kOverrun;
      return false;
    }
    block->flags = head.flags;
    block->count = head.count;
    block->points = m_data + m_offset + sizeof head;
    m_offset += static_cast<uint32_t>(bytes);
    if (head.flags & kPathBlockLast) m_end = End::kLast;
    return true;
  }

  End GetEnd() const { return m_end; }
  // Whether the walk reached the block flagged last.
  bool EndedAtLast() const { return m_end == End::kLast; }
  // Bytes of the blocks handed out so far.
  uint32_t Walked() const { return m_offset; }

 private:
  uint8_t* m_data;
  uint32_t m_length;
  uint32_t m_offset = 0;
  End m_end = End::kWalking;
};

// How the blocks of data (length bytes) end when walked to the end: kLast for a sound path.
inline End Check(const void* data, uint32_t length) {
  Reader reader(data, length);
  Block block;
  while (reader.Next(&block)) {
  }
  return reader.GetEnd();
}

// The blocks of a path object, converted to whole device units first; a path without data
// walks nothing.
inline Reader DeviceBlocks(CApiObjPath* path) {
  if (!path) return Reader(nullptr, 0);
  path->ConvertFixedPoints();
  return Reader(path->GetPoints(), path->GetPointsLength());
}

}  // namespace pathwalk
