// CPrinter: the record buffer. Records are appended to one 128 KB buffer; full buffers go
// to the user driver, and buffers flushed before the document record exists are kept and
// handed over, oldest first, at the first flush after it.
#include <cstdlib>
#include <cstring>

#include "ddi/Printer.h"
#include "ddi/RecordHead.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/UserDriver.h"

namespace {
constexpr uint32_t kScratchMinimum = 4096;
constexpr uint32_t kScratchSlack = 2048;
}  // namespace

uint32_t CPrinter::ProcessBuffer(const BYTE* bytes, uint32_t count) {
  uint32_t out = 0;
  if (m_pUserDriver && m_pJob) m_pUserDriver->ProcessRecords(m_pJob, bytes, count, &out);
  return out;
}

uint32_t CPrinter::FlushRecords() {
  if (!m_pBuffer) {
    m_pBuffer = static_cast<BYTE*>(std::malloc(kRecordBufferSize));
    if (!m_pBuffer) debugmsg::Failure("CPrinter::FlushRecords", "no record buffer; records are dropped");
    m_cbUsed = 0;
    return 0;
  }
  uint32_t answer = 0;
  if (m_bDocumentOpen) {
    for (int i = 0; i < m_keptBuffers.GetCount(); ++i)
      answer = ProcessBuffer(m_keptBuffers.GetAt(i), static_cast<uint32_t>(m_keptBuffers.GetBlockSize(i)));
    m_keptBuffers.RemoveAll();
    if (m_cbUsed) answer = ProcessBuffer(m_pBuffer, m_cbUsed);
  } else if (m_cbUsed) {
    // A failed copy drops these records; drawing goes on.
    if (BYTE* kept = m_keptBuffers.Add(1, static_cast<int>(m_cbUsed), -1, true, false)) {
      std::memcpy(kept, m_pBuffer, m_cbUsed);
      answer = m_cbUsed;
    } else {
      debugmsg::Failure("CPrinter::FlushRecords", "records before the document cannot be kept");
    }
  }
  m_cbUsed = 0;
  return answer;
}

uint32_t CPrinter::WriteRecord(const void* source, uint32_t bytes, bool align, bool flushAfter, uint32_t room) {
  if (!m_pBuffer) FlushRecords();
  if (!m_pBuffer) return 0;
  if (align) {
    while (m_cbUsed % 4 && m_cbUsed < kRecordBufferSize) m_pBuffer[m_cbUsed++] = 0;
    if (m_cbUsed == kRecordBufferSize) FlushRecords();
  }
  if (kRecordBufferSize - m_cbUsed < room) FlushRecords();
  const BYTE* from = static_cast<const BYTE*>(source);
  uint32_t copied = 0;
  while (copied < bytes) {
    uint32_t chunk = bytes - copied;
    if (chunk > kRecordBufferSize - m_cbUsed) chunk = kRecordBufferSize - m_cbUsed;
    std::memcpy(m_pBuffer + m_cbUsed, from + copied, chunk);
    m_cbUsed += chunk;
    copied += chunk;
    if (m_cbUsed == kRecordBufferSize) FlushRecords();
  }
  if (flushAfter) FlushRecords();
  return copied;
}

BYTE* CPrinter::GetScratchBuffer(uint32_t bytes) {
  if (m_pScratch && m_cbScratch >= bytes) return m_pScratch;
  std::free(m_pScratch);
  uint32_t capacity = bytes + kScratchSlack > kScratchMinimum ? bytes + kScratchSlack : kScratchMinimum;
  if (bytes > UINT32_MAX - kScratchSlack) capacity = 0;
  m_pScratch = capacity ? static_cast<BYTE*>(std::malloc(capacity)) : nullptr;
  m_cbScratch = m_pScratch ? capacity : 0;
  return m_pScratch;
}
