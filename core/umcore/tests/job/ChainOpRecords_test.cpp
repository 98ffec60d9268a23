/*
 * Checks the agreement between the serialized escape record and the PassThroughOp struct that
 * chain members receive, and the bit rules of two small helpers. The static asserts pin each
 * field's offset at compile time. The first test then fills a record through the field descriptors
 * and reads it back through the struct. The second feeds fill-mode words to IsWindingFill and page
 * numbers with flags to StartPageValue, comparing against exact values.
 */
#include "umcore/ChainOpRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"

namespace {

// The pass-through record is the escape record's payload read in place: its fields must sit
// where the escape record puts them, counted from the end of the record head.
static_assert(escrec::Kind.offset - rechead::kSize == offsetof(PassThroughOp, kind));
static_assert(escrec::InjectionPoint.offset - rechead::kSize == offsetof(PassThroughOp, injectionPoint));
static_assert(escrec::HeaderWord.offset - rechead::kSize == offsetof(PassThroughOp, firstWord));
static_assert(escrec::Zero.offset - rechead::kSize == offsetof(PassThroughOp, reserved));
static_assert(escrec::TotalBytes.offset - rechead::kSize == offsetof(PassThroughOp, totalLength));
static_assert(escrec::ChunkBytes.offset - rechead::kSize == offsetof(PassThroughOp, chunkLength));
static_assert(escrec::ChunkOffset.offset - rechead::kSize == offsetof(PassThroughOp, chunkOffset));
// Equal sizes mean the struct has no extra tail padding, so the chunk's bytes start directly
// behind it, just as they follow the fixed part of the record.
static_assert(escrec::kSize - rechead::kSize == sizeof(PassThroughOp));

TEST(ChainOpRecordsTest, EscapeRecordReadsAsPassThrough) {
  const char data[] = "%!PS chunk";
  // The string's terminator is left out, which makes the chunk 10 bytes. The vector starts zeroed,
  // so a field that is not written below, such as Zero, reads as 0.
  std::vector<uint8_t> record(escrec::kSize + sizeof data - 1);
  WriteField(record.data(), rechead::Magic, rechead::kMagic);
  WriteField(record.data(), rechead::Length, static_cast<uint32_t>(record.size()));
  WriteField(record.data(), rechead::Type, static_cast<uint8_t>(RecordType::EscapeData));
  WriteField(record.data(), escrec::Kind, kPassThroughFirstChunk | kPassThroughSpecial2);
  WriteField(record.data(), escrec::InjectionPoint, 7);
  WriteField(record.data(), escrec::HeaderWord, 0xBEEF);
  WriteField(record.data(), escrec::TotalBytes, 1000);
  WriteField(record.data(), escrec::ChunkBytes, sizeof data - 1);
  WriteField(record.data(), escrec::ChunkOffset, 250);
  std::memcpy(record.data() + escrec::kSize, data, sizeof data - 1);

  // The payload is copied because its position behind the record head need not suit the struct's
  // alignment. The buffer has to hold sizeof(PassThroughOp) plus the 10 data bytes.
  alignas(8) uint8_t aligned[64];
  std::memcpy(aligned, record.data() + rechead::kSize, record.size() - rechead::kSize);
  const auto* op = reinterpret_cast<const PassThroughOp*>(aligned);
  EXPECT_EQ(op->kind, kPassThroughFirstChunk | kPassThroughSpecial2);
  EXPECT_EQ(op->injectionPoint, 7u);
  EXPECT_EQ(op->firstWord, 0xBEEF);
  EXPECT_EQ(op->reserved, 0);
  EXPECT_EQ(op->totalLength, 1000u);
  EXPECT_EQ(op->chunkLength, sizeof data - 1);
  EXPECT_EQ(op->chunkOffset, 250u);
  EXPECT_EQ(std::memcmp(op->Data(), data, sizeof data - 1), 0);
}

TEST(ChainOpRecordsTest, FillModeAndStartPageWords) {
  struct Case {
    uint32_t mode;
    bool winding;
  };
  // The fixed-point bit is combined with both modes to show that it does not change the answer,
  // and the stroke flags must not count as winding.
  const Case cases[] = {{kFillModeWinding, true},
                        {kFillModeAlternate, false},
                        {kFillModeWinding | kFillModeFixedPoint, true},
                        {kFillModeAlternate | kFillModeFixedPoint, false},
                        {kStrokePathFlags, false}};
  for (const Case& c : cases) EXPECT_EQ(IsWindingFill(c.mode), c.winding) << c.mode;
  EXPECT_EQ(kStrokePathFlags, 0x202u);
  // The low half holds the 3. The high half is 0x80 | 0x10 = 0x90, so the 0x80 bit is added to
  // whatever flags are passed.
  EXPECT_EQ(StartPageValue(3, 0x10), 0x0000009000000003ull);
  EXPECT_EQ(StartPageValue(0, 0), 0x0000008000000000ull) << "a blank entry is still a replayed page";
}

}  // namespace
