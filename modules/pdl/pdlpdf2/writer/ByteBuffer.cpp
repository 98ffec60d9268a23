#include "ByteBuffer.h"

#include <cstdlib>
#include <cstring>

CByteBuffer::~CByteBuffer() { std::free(m_data); }

void CByteBuffer::Reset() {
  std::free(m_data);
  m_data = nullptr;
  m_used = 0;
  m_free = 0;
}

bool CByteBuffer::Grow(uint32_t needed) {
  if (needed <= m_free) return true;
  const uint64_t required = static_cast<uint64_t>(m_used) + needed;
  constexpr uint64_t kMaxCapacity = 0xFFFFFFFFull;  // the capacity stays a u32
  if (required > kMaxCapacity) return false;
  uint64_t capacity = static_cast<uint64_t>(m_used) + m_free;
  capacity = capacity < kFirstCapacity ? kFirstCapacity : capacity * 2;
  if (capacity < required) capacity = required;
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  auto* grown = static_cast<uint8_t*>(std::realloc(m_data, static_cast<size_t>(capacity)));
  if (!grown) return false;
  m_data = grown;
  m_free = static_cast<uint32_t>(capacity - m_used);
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

uint8_t* CByteBuffer::Extend(uint32_t n) {
  if (n == 0 || !Grow(n)) return nullptr;
  uint8_t* added = m_data + m_used;
  m_used += n;
  m_free -= n;
  return added;
}

uint32_t CByteBuffer::CopyOut(void* destination, uint32_t capacity) const {
  if (destination && capacity >= m_used && m_used) std::memcpy(destination, m_data, m_used);
  return m_used;
}
