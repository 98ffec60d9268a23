// CByteBuffer: the growable buffer in which a stream's data collect before they are encoded
// and written. An empty buffer holds no memory: storage is taken at the first byte, so the
// many small streams of a page (contents, palettes, patterns) cost only what they hold.
// Growth at least doubles the capacity, so a stream built byte by byte copies each byte a
// bounded number of times; storage is never zero-filled (only the used bytes are read).
// A failed growth leaves the buffer as it was.
#pragma once

#include <cstdint>

class CByteBuffer {
 public:
  // The smallest storage taken at the first byte.
  static constexpr uint32_t kFirstCapacity = 4096;

  CByteBuffer() = default;  // empty, no storage
  ~CByteBuffer();
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  // Frees everything: the buffer is empty and holds no storage.
  void Reset();
  // Keeps the storage and forgets the bytes (a buffer used again for the next stream).
  void Clear() {
    m_free += m_used;
    m_used = 0;
  }
  // 1 when the byte was stored, 0 when the buffer could not grow.
  int AppendByte(uint8_t value);
  // n when the bytes were stored; 0 for no data or when the buffer could not grow.
  uint32_t Append(const void* data, uint32_t n);
  // n more used bytes for the caller to write, their contents unset; null (and nothing
  // changed) for none or when the buffer could not grow.
  uint8_t* Extend(uint32_t n);
  // Copies the used bytes into destination when it is given and holds them all; answers the
  // used size in any case.
  uint32_t CopyOut(void* destination, uint32_t capacity) const;

  const uint8_t* Data() const { return m_data; }
  uint32_t Size() const { return m_used; }
  uint32_t FreeBytes() const { return m_free; }
  // used + free: the bytes of storage held.
  uint32_t Capacity() const { return m_used + m_free; }

 private:
  bool Grow(uint32_t needed);

  uint8_t* m_data = nullptr;
  uint32_t m_used = 0;
  uint32_t m_free = 0;
};
