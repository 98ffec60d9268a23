#include "ByteBuffer.h"

#include <cstdlib>
#include <cstring>

CByteBuffer::CByteBuffer() { Reset(); }

CByteBuffer::~CByteBuffer() { std::free(m_data); }

void CByteBuffer::Reset() {
  std::free(m_data);
  m_data = static_cast<uint8_t*>(std::calloc(1, kBlockSize));
  m_used = 0;
  m_blocks = m_data ? 1 : 0;
  m_free = m_data ? kBlockSize : 0;
}

bool CByteBuffer::Grow(uint32_t needed) {
  if (needed <= m_free) return true;
  uint64_t blocks = (static_cast<uint64_t>(m_used) + needed + kBlockSize - 1) / kBlockSize;
  constexpr uint64_t kMaxBlocks = 0xFFFFFFFFull / kBlockSize;  // capacity stays a u32
  if (blocks > kMaxBlocks) return false;
  size_t bytes = static_cast<size_t>(blocks * kBlockSize);
  auto* grown = static_cast<uint8_t*>(std::realloc(m_data, bytes));
  if (!grown) return false;
  size_t oldCapacity = static_cast<size_t>(m_blocks) * kBlockSize;
  std::memset(grown + oldCapacity, 0, bytes - oldCapacity);
  m_data = grown;
  m_blocks = static_cast<uint32_t>(blocks);
  m_free = static_cast<uint32_t>(bytes - m_used);
  return true;
}

int CByteBuffer::AppendByte(uint8_t value) {
  if (!Grow(1)) return 0;
  m_data[m_used++] = value;
  --m_free;
  return 1;
}

uint32_t CByteBuffer::Append(const void* data, uint32_t n) {
  if (!data || n == 0 || !Grow(n)) return 0;
  std::memcpy(m_data + m_used, data, n);
  m_used += n;
  m_free -= n;
  return n;
}

uint32_t CByteBuffer::CopyOut(void* destination, uint32_t capacity) const {
  if (destination && capacity >= m_used && m_used) std::memcpy(destination, m_data, m_used);
  return m_used;
}
