#include "job/PageBuffer.h"

#include <new>

#include "job/PrintJob.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ChainOpRecords.h"

namespace {

struct EntryHead {
  uint32_t kind;
  int32_t top;
  int32_t bottom;
  int32_t appliedOffset;
  uint32_t size;
  uint32_t padding;
};
static_assert(sizeof(EntryHead) == CPageBuffer::kEntryHeadSize);

void Offset(CApiObjRegion* clip, int32_t offset) {
  if (clip) clip->SetBandOffset(offset);
}
void Offset(CApiObjBrush* brush, int32_t offset) {
  if (brush) brush->SetBandOffset(offset);
}
void Offset(CApiObjPath* path, int32_t offset) {
  if (path) path->SetBandOffset(offset);
}
void MoveRows(RECTL* rect, int32_t change) {
  if (!rect) return;
  rect->top += change;
  rect->bottom += change;
}

// Moves one entry's record to the band offset and sends it on.
void ReplayEntry(CPrintJob* job, uint32_t kind, void* data, int32_t change, int32_t offset) {
  switch (kind) {
    case kPageBufferTextOut: {
      auto* op = static_cast<TextOutOp*>(data);
      for (uint32_t i = 0; op->positions && i < op->glyphCount; ++i) op->positions[i].y += change;
      MoveRows(op->opaqueRect, change);
      Offset(op->clip, offset);
      Offset(op->foregroundBrush, offset);
      Offset(op->opaqueBrush, offset);
      job->DispatchTextOut(op);
      break;
    }
    case kPageBufferStretchBlt: {
      auto* op = static_cast<StretchBltOp*>(data);
      op->targetY += change;
      op->halftoneY += change;
      Offset(op->clip, offset);
      job->DispatchStretchBlt(op);
      break;
    }
    case kPageBufferBitBlt: {
      auto* op = static_cast<BitBltOp*>(data);
      op->targetY += change;
      Offset(op->clip, offset);
      Offset(op->brush, offset);
      job->DispatchBitBlt(op);
      break;
    }
    case kPageBufferPaint: {
      auto* op = static_cast<PaintOp*>(data);
      Offset(op->clip, offset);
      Offset(op->brush, offset);
      job->DispatchPaint(op);
      break;
    }
    case kPageBufferPolyline: {
      auto* op = static_cast<PolylineOp*>(data);
      for (uint32_t i = 0; op->points && i < op->pointCount; ++i) op->points[i].y += change;
      MoveRows(&op->bounds, change);
      Offset(op->clip, offset);
      Offset(op->brush, offset);
      job->DispatchPolyline(op);
      break;
    }
    case kPageBufferFillRects: {
      // The extra rectangles of a text run (underline, strike-out) move like the text.
      auto* op = static_cast<FillRectsOp*>(data);
      for (uint32_t i = 0; op->rects && i < op->count; ++i) MoveRows(&op->rects[i], change);
      MoveRows(&op->bounds, change);
      Offset(op->clip, offset);
      Offset(op->brush, offset);
      job->DispatchFillRects(op);
      break;
    }
    case kPageBufferFillPath: {
      auto* op = static_cast<FillPathOp*>(data);
      Offset(op->clip, offset);
      Offset(op->brush, offset);
      Offset(op->path, offset);
      job->DispatchFillPath(op);
      break;
    }
    case kPageBufferStrokePath: {
      auto* op = static_cast<StrokePathOp*>(data);
      Offset(op->clip, offset);
      Offset(op->path, offset);
      job->DispatchStrokePath(op);
      break;
    }
    case kPageBufferStrokeAndFillPath: {
      auto* op = static_cast<StrokeAndFillPathOp*>(data);
      Offset(op->clip, offset);
      Offset(op->fillBrush, offset);
      Offset(op->path, offset);
      job->DispatchStrokeAndFillPath(op);
      break;
    }
    case kPageBufferFillRegion: {
      auto* op = static_cast<FillRegionOp*>(data);
      Offset(op->clip, offset);
      Offset(op->brush, offset);
      job->DispatchFillRegion(op);
      break;
    }
    default:
      break;
  }
}

}  // namespace

uint32_t CPageBuffer::GetBlockCapacity(size_t index) const {
  return index < m_blocks.size() ? m_blocks[index].capacity : 0;
}

void* CPageBuffer::AddEntry(uint32_t kind, uint32_t size, int32_t top, int32_t bottom) {
  if (size > UINT32_MAX - 64) return nullptr;
  size = (size + 7) & ~7u;
  const uint32_t need = size + kEntryHeadSize;
  const bool large = need + kBlockHeadSize > kBlockSize - 1;
  auto fits = [need](const Block& b) { return b.capacity - b.used >= need; };

  Block* block = nullptr;
  if (m_current < m_blocks.size()) {
    if (fits(m_blocks[m_current])) {
      block = &m_blocks[m_current];
    } else {
      if (m_blocks[m_current].used) ++m_current;
      for (size_t i = m_current; i < m_blocks.size(); ++i) {
        if (!fits(m_blocks[i])) continue;
        if (i != m_current) std::swap(m_blocks[i], m_blocks[m_current]);
        block = &m_blocks[m_current];
        break;
      }
    }
  }
  if (!block) {
    const uint32_t bytes = large ? need + kBlockHeadSize : kBlockSize;
    Block fresh{std::unique_ptr<uint64_t[]>(new (std::nothrow) uint64_t[bytes / 8]), bytes - kBlockHeadSize, 0};
    if (!fresh.storage) return nullptr;
    if (m_current > m_blocks.size()) m_current = m_blocks.size();
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_current), std::move(fresh));
    m_total += bytes;
    block = &m_blocks[m_current];
  }

  uint8_t* at = block->Data() + block->used;
  *reinterpret_cast<EntryHead*>(at) = EntryHead{kind, top, bottom, 0, size, 0};
  block->used += need;
  return at + kEntryHeadSize;
}

void CPageBuffer::Reset() {
  for (Block& b : m_blocks) b.used = 0;
  m_current = 0;
}

void CPageBuffer::Replay(CPrintJob* job, int32_t bandTop, int32_t bandBottom, int32_t bandOffset, uint32_t kinds) {
  if (!job || m_blocks.empty()) return;
  const int32_t offset = -bandOffset;
  const size_t last = m_current < m_blocks.size() ? m_current : m_blocks.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    Block& block = m_blocks[i];
    for (uint32_t at = 0; at + kEntryHeadSize <= block.used;) {
      auto* head = reinterpret_cast<EntryHead*>(block.Data() + at);
      at += kEntryHeadSize + head->size;
      if (!(head->kind & kinds) || head->top > bandBottom || head->bottom < bandTop) continue;
      const int32_t change = offset - head->appliedOffset;
      head->appliedOffset = offset;
      ReplayEntry(job, head->kind, head + 1, change, offset);
    }
  }
}
