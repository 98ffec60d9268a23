// CByteBuffer: the growable buffer in which a stream's data collect before they are encoded
// and written. Storage comes in whole blocks of 65536 bytes (capacity = used + free); a growth
// adds just the blocks the new bytes need, zero-filled, so memory stays bounded by the data.
// A failed growth leaves the buffer as it was.
#pragma once

#include <cstdint>

class CByteBuffer {
 public:
  static constexpr uint32_t kBlockSize = 65536;

  CByteBuffer();  // one empty block; without memory the buffer stays empty and every append fails
  ~CByteBuffer();
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  // Frees everything and starts again with one empty block.
  void Reset();
  // 1 when the byte was stored, 0 when the buffer could not grow.
  int AppendByte(uint8_t value);
  // n when the bytes were stored; 0 for no data or when the buffer could not grow.
  uint32_t Append(const void* data, uint32_t n);
  // Copies the used bytes into destination when it is given and holds them all; answers the
  // used size in any case.
  uint32_t CopyOut(void* destination, uint32_t capacity) const;

  const uint8_t* Data() const { return m_data; }
  uint32_t Size() const { return m_used; }
  uint32_t FreeBytes() const { return m_free; }
  uint32_t Blocks() const { return m_blocks; }

 private:
  bool Grow(uint32_t needed);

  uint8_t* m_data = nullptr;
  uint32_t m_used = 0;
  uint32_t m_free = 0;
  uint32_t m_blocks = 0;
};
