// The PCL5e module's records: the 14-byte pattern key it keeps in the printer resource
// cache's pattern entries (CPatternCacheEntry::GetHeader, machine byte order), the 12-byte head
// of a pattern's bitmap block, and the 12-byte user-defined pattern header that goes to the
// printer after "ESC*c#W" (the printer's format: big-endian sizes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jobcontrol/CacheEntries.h"

namespace pcl5epattern {

// Pattern key in the cache entry.
struct Header {
  static constexpr size_t kKeyAt = 0;          // u16: the generator's pattern key
  static constexpr size_t kWidthAt = 2;        // u16: width in pixels
  static constexpr size_t kHeightAt = 4;       // u16: height in pixels
  static constexpr size_t kZeroAt = 6;         // u16: 0
  static constexpr size_t kXResolutionAt = 8;  // u16: dots per inch
  static constexpr size_t kYResolutionAt = 10; // u16
  static constexpr size_t kZero2At = 12;       // u16: 0
  static constexpr size_t kBytes = 14;
};
static_assert(Header::kBytes == CPatternCacheEntry::kHeaderBytes);
static_assert(Header::kKeyAt == 0, "the cache reads the key as the header's first word");

// Block head in the cache entry: zero but the data length; the bitmap rows follow it.
struct Block {
  static constexpr size_t kLengthAt = 8;  // u32: number of bitmap bytes after the head
  static constexpr size_t kBytes = 12;
};
static_assert(Block::kBytes == CPatternCacheEntry::kBlockHeaderBytes);
static_assert(Block::kLengthAt == CPatternCacheEntry::kBlockLengthAt);

// The user-defined pattern header the printer reads after "ESC*c#W".
struct PrinterHeader {
  static constexpr size_t kFormatAt = 0;         // u8: 20 (pattern with resolution)
  static constexpr size_t kContinuationAt = 1;   // u8: 0
  static constexpr size_t kPixelEncodingAt = 2;  // u8: 1 (one bit per pixel)
  static constexpr size_t kReservedAt = 3;       // u8: 0
  static constexpr size_t kHeightAt = 4;         // u16 big-endian, pixels
  static constexpr size_t kWidthAt = 6;          // u16 big-endian, pixels
  static constexpr size_t kXResolutionAt = 8;    // u16 big-endian, dots per inch
  static constexpr size_t kYResolutionAt = 10;   // u16 big-endian
  static constexpr size_t kBytes = 12;
  static constexpr uint8_t kFormatWithResolution = 20;
  static constexpr uint8_t kOneBitPerPixel = 1;
};

template <class T>
inline T Get(const uint8_t* record, size_t at) {
  T v;
  std::memcpy(&v, record + at, sizeof v);
  return v;
}
template <class T>
inline void Put(uint8_t* record, size_t at, T v) {
  std::memcpy(record + at, &v, sizeof v);
}
inline void PutBig16(uint8_t* record, size_t at, uint16_t v) {
  record[at] = static_cast<uint8_t>(v >> 8);
  record[at + 1] = static_cast<uint8_t>(v);
}

}  // namespace pcl5epattern
