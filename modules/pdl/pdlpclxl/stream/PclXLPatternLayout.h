// The PCL XL module's records in the printer resource cache's pattern entries: the 14-byte
// pattern header (CPatternCacheEntry::GetHeader) and the 12-byte head of each data block
// (CPatternCacheEntry::Block). Both are written and read in the machine's byte order; the
// cache itself reads only the key at kKeyAt and a block's data length at kLengthAt. The palette
// of an indexed pattern is the entry's extra data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jobcontrol/CacheEntries.h"

namespace pclxlpattern {

// Pattern header.
struct Header {
  static constexpr size_t kKeyAt = 0;                 // u16: the generator's pattern key
  static constexpr size_t kSourceWidthAt = 2;         // u16
  static constexpr size_t kSourceHeightAt = 4;        // u16
  static constexpr size_t kColorDepthAt = 6;          // u8: ColorDepth value
  static constexpr size_t kColorMappingAt = 7;        // u8: ColorMapping value (1 indexed)
  static constexpr size_t kDestinationWidthAt = 8;    // u16
  static constexpr size_t kDestinationHeightAt = 10;  // u16
  static constexpr size_t kPersistenceAt = 12;        // u8: PatternPersistence value
  // byte 13 is padding, 0
  static constexpr size_t kBytes = 14;
};
static_assert(Header::kBytes == CPatternCacheEntry::kHeaderBytes);
static_assert(Header::kKeyAt == 0, "the cache reads the key as the header's first word");

// Block head; the block's data follow it directly.
struct Block {
  static constexpr size_t kCompressModeAt = 0;  // u16: CompressMode value
  static constexpr size_t kStartLineAt = 2;     // u16
  static constexpr size_t kBlockHeightAt = 4;   // u16
  // bytes 6 and 7 are padding, 0
  static constexpr size_t kLengthAt = 8;        // u32: number of data bytes after the head
  static constexpr size_t kBytes = 12;
};
static_assert(Block::kBytes == CPatternCacheEntry::kBlockHeaderBytes);
static_assert(Block::kLengthAt == CPatternCacheEntry::kBlockLengthAt);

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

}  // namespace pclxlpattern
