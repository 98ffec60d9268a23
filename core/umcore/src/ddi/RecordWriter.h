// Building record heads for CPrinter::WriteRecord.
#pragma once

#include <cstdint>
#include <cstring>

#include "ddi/RecordHead.h"

// Fills the 12-byte head at the start of a record.
inline void PutRecordHead(void* record, RecordType type, uint32_t length) {
  WriteField(record, rechead::Magic, rechead::kMagic);
  WriteField(record, rechead::Length, length);
  WriteField(record, rechead::Type, static_cast<uint8_t>(type));
  WriteField(record, rechead::Flags, uint8_t{0});
  WriteField(record, rechead::Zero, uint16_t{0});
}

// Room every write asks for: a write that finds less flushes the buffer first, so a head
// is never split. The head of the bitmap bits record asks for its 20 bytes.
constexpr uint32_t kHeadRoom = 12;
constexpr uint32_t kBitmapBitsHeadRoom = 20;
