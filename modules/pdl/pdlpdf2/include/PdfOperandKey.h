// The inputs a composed raster-operation operand is made of, as one byte string read where
// its parts lie: small values held here, pixels and tables read in place. Two keys are equal
// when their whole byte strings are; a key too large to keep a copy of is known by its MD5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdfdraw {

class OperandKey {
 public:
  // The value's low bytes, least significant first.
  void Value(uint64_t value, int bytes);
  // The count as eight bytes, then the bytes, which must stay unchanged while the key is used.
  void Bytes(const uint8_t* bytes, uint64_t count);
  // The bytes without their count, read in place as Bytes does.
  void Raw(const uint8_t* bytes, uint64_t count);
  // Whether memory for a part ran out: such a key stands for nothing.
  bool Failed() const { return m_failed; }
  uint64_t Size() const { return m_size; }
  // Whether the copy holds exactly this key's bytes.
  bool SameAs(const std::vector<uint8_t>& copy) const;
  // A copy of the bytes; false when it cannot be held.
  bool CopyTo(std::vector<uint8_t>* out) const;
  // The MD5 digest of the bytes.
  void Digest(uint8_t digest[16]) const;

 private:
  // Outside bytes (at) or the held bytes from offset held.
  struct Part {
    const uint8_t* at;
    size_t held;
    uint64_t count;
  };
  std::vector<uint8_t> m_held;
  std::vector<Part> m_parts;
  uint64_t m_size = 0;
  bool m_failed = false;
};

}  // namespace pdfdraw
