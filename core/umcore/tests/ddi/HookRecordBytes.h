// Expected bytes of drawing records, built field by field in stream order (little-endian),
// so that the drawing-hook tests state a record the way its layout table reads, without the
// writer's structs.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace hooktest {

class Bytes {
 public:
  // The 12-byte record head: magic "dHwJ", length, type, flags, zero.
  Bytes& Head(uint8_t type, uint32_t length, uint8_t flags = 0) {
    Le(0x4A774864u, 4);
    Le(length, 4);
    m_bytes.push_back(type);
    m_bytes.push_back(flags);
    return Le(0, 2);
  }
  Bytes& Dword(uint32_t v) { return Le(v, 4); }
  Bytes& Long(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  Bytes& Word(uint16_t v) { return Le(v, 2); }
  Bytes& Float(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Le(bits, 4);
  }
  Bytes& Point(int32_t x, int32_t y) { return Long(x).Long(y); }
  Bytes& Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return Long(l).Long(t).Long(r).Long(b); }
  Bytes& Raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return *this;
  }
  Bytes& Utf16(const char16_t* text) {
    for (; *text; ++text) Word(static_cast<uint16_t>(*text));
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

 private:
  Bytes& Le(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> m_bytes;
};

}  // namespace hooktest
