// CPageBuffer: the display list of one page. While a job has one, the drawing-record
// handlers store copies of the operation records meant for the job's override surface, each
// with the rows it may touch, instead of sending them through the chain at once. A module
// that renders the page in horizontal bands replays the list once per band: only entries
// that reach into the band are sent, moved up by the band's offset, through the job's
// dispatchers.
//
// Storage: blocks of 4096 bytes (an 8-byte head {capacity, used} and entries one after
// another), kept across resets so that later pages cost no allocations; an entry too large
// for a standard block gets a block of its own. An entry is a 24-byte head {kind, top,
// bottom, applied offset, data size, padding} and its data: the operation record followed by
// copies of the arrays it points to, its pointers pointing into the entry. Data sizes are
// rounded up to 8 bytes and every entry starts 8-aligned, because the records hold pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CPrintJob;

// Entry kinds: one bit per operation, as the replay filter takes them.
enum PageBufferKind : uint32_t {
  kPageBufferTextOut = 1,
  kPageBufferStretchBlt = 16,
  kPageBufferBitBlt = 32,
  kPageBufferPaint = 64,
  kPageBufferPolyline = 128,
  kPageBufferFillRects = 256,
  kPageBufferFillPath = 512,
  kPageBufferStrokePath = 1024,
  kPageBufferStrokeAndFillPath = 2048,
  kPageBufferFillRegion = 4096,
};

class CPageBuffer {
 public:
  static constexpr uint32_t kBlockSize = 4096;
  static constexpr uint32_t kBlockHeadSize = 8;
  static constexpr uint32_t kEntryHeadSize = 24;

  CPageBuffer() = default;
  virtual ~CPageBuffer() = default;
  CPageBuffer(const CPageBuffer&) = delete;
  CPageBuffer& operator=(const CPageBuffer&) = delete;

  // The data area (8-aligned, size rounded up to 8 bytes) of a new entry, in which the caller
  // builds the record; null when memory runs out.
  void* AddEntry(uint32_t kind, uint32_t size, int32_t top, int32_t bottom);
  // Forgets every entry and keeps the blocks.
  void Reset();
  // Sends every entry of one of the kinds whose rows reach into [bandTop, bandBottom]
  // through the job's dispatchers, its coordinates and objects moved to -bandOffset.
  void Replay(CPrintJob* job, int32_t bandTop, int32_t bandBottom, int32_t bandOffset, uint32_t kinds);

  size_t GetBlockCount() const { return m_blocks.size(); }
  uint32_t GetBlockCapacity(size_t index) const;
  uint64_t GetTotalBytes() const { return m_total; }

 private:
  struct Block {
    std::unique_ptr<uint64_t[]> storage;  // 8-aligned
    uint32_t capacity;                    // bytes after the head
    uint32_t used;
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(storage.get()) + kBlockHeadSize; }
  };

  std::vector<Block> m_blocks;
  size_t m_current = 0;
  uint64_t m_total = 0;
};
