// CApiObjPath: the print job's path object as modules and plug-ins see it, with the layout
// of the subpath blocks it holds and the span nodes of its scan conversion.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Subpath block: a 32-bit flags word, a 32-bit point count, then count points of two
// signed 32-bit coordinates. Blocks follow each other without gaps (8 + 8 x count bytes);
// a walk over a path ends after the block flagged kPathBlockLast.
struct PathBlockHead {
  uint32_t flags;  // PathBlockFlags
  uint32_t count;
};
static_assert(sizeof(PathBlockHead) == 8);

enum PathBlockFlags : uint32_t {
  kPathBlockBeziers = 0x0004,     // the points are Bézier control points, three a curve
  kPathBlockEllipse = 0x0008,     // two points: the corners of the bounding box
  kPathBlockBeginFigure = 0x0010, // the first point is the figure's start point
  kPathBlockEndSubpath = 0x0020,
  kPathBlockResetStyle = 0x0040,
  kPathBlockCloseFigure = 0x0080,
  kPathBlockLast = 0x0100,
  kPathBlockArc = 0x2000,         // bounding rectangle corners, start point, end point
  kPathBlockChord = 0x4000,       // as an arc, closed by its chord
  kPathBlockPie = 0x8000,         // as an arc, closed through the centre
};

// Path flags bit: coordinates are 28.4 fixed point. The other bits come with the path
// record and are passed on unchanged.
constexpr uint32_t kPathFixedPoint = 0x200;

// Fill mode of a path: the fill-mode word of the path records. Bit value 1 set selects the
// nonzero winding rule, anything else the even-odd (alternate) rule; the default is
// kPathFillAlternate.
constexpr uint32_t kPathFillWinding = 1;
constexpr uint32_t kPathFillAlternate = 2;

// One horizontal run of pixels start .. start + length - 1 on a scan line; next is the
// following run of the same scan line or null. The nodes belong to the object answering.
struct SpanNode {
  int32_t start;
  int32_t length;
  SpanNode* next;
};
static_assert(offsetof(SpanNode, next) == 8 && sizeof(SpanNode) == 16);

class CApiObjPath {
 public:
  // Frees owned data and the span table; borrowed data are left alone.
  virtual ~CApiObjPath() = default;
  // The first subpath block, null when empty.
  virtual void* GetPoints() = 0;
  // The area reserved by the last AppendPoints: the caller writes its new blocks there.
  virtual void* GetAppendArea() = 0;
  // With 28.4 coordinates: every coordinate v becomes (v + 8) >> 4 and the flag is cleared.
  virtual void ConvertFixedPoints() = 0;
  // Draws the path into the DC as a GDI path (BeginPath .. EndPath); false without data.
  // Coordinates are taken as they are: callers convert fixed point first.
  virtual bool Replay(HDC dc) = 0;
  // Every coordinate v becomes trunc(v x factor + 0.5) in single precision.
  virtual void Scale(float factor) = 0;
  // Adds the offsets to every point (x 16 while the coordinates are fixed point).
  virtual void Offset(int32_t dx, int32_t dy) = 0;
  // (x, y) becomes (y, -x) for orientation 2 and (-y, x) for any other value.
  virtual void Rotate(int32_t orientation) = 0;
  // Moves every y by (offset - the offset applied before).
  virtual void SetBandOffset(int32_t offset) = 0;
  // Replaces the path. Without copy the path borrows data, which must outlive its use and
  // are changed in place by the transforms; with copy it keeps an owned copy (zeroed when
  // data is null). False, leaving the path empty, when length is below 8 or when the blocks
  // of data do not end with a block flagged kPathBlockLast within length (a damaged record):
  // a path the job holds is always whole.
  virtual bool SetPoints(uint32_t length, uint32_t count, uint32_t flags, void* data, bool copy) = 0;
  // Reserves length more bytes for count more points (see GetAppendArea); false when
  // length is below 8.
  virtual bool AppendPoints(uint32_t length, uint32_t count) = 0;
  // Replaces the data pointer and nothing else.
  virtual void SetDataPointer(void* data) = 0;
  // The first span of scan line y under the fill mode, or null. The table is built once per
  // geometry; nodes stay valid until the points, the fill mode or the band offset change.
  virtual SpanNode* GetSpans(int32_t y) = 0;
  // Stores the fill mode (see kPathFillWinding).
  virtual void SetFillMode(uint32_t mode) = 0;

  // Bytes of the blocks GetPoints returns, 0 without data: every walk over them stays within
  // this length (pathwalk::Reader, umcore/PathBlockWalk.h). The interface's table of
  // operations is fixed, so the length is the object's own state, read here without a call.
  uint32_t GetPointsLength() const { return m_data ? m_length : 0; }

 protected:
  uint8_t* m_data = nullptr;  // the first subpath block, owned or borrowed
  uint32_t m_length = 0;      // bytes of block data from m_data
};
