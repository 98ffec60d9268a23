// The head of every drawing record of the record stream between the DDI hooks and the user
// driver. All multi-byte fields are little-endian; offsets count from the record's first
// byte. A record starts on a 4-byte boundary of its buffer and its 12-byte head is never
// split between two buffers; the payload may continue in the next buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace rechead {
constexpr uint32_t kMagic = 0x4A774864;  // stored bytes "dHwJ"
constexpr size_t kSize = 12;
constexpr TypedField<uint32_t> Magic{0};
constexpr TypedField<uint32_t> Length{4};  // whole record, head included
constexpr TypedField<uint8_t> Type{8};
constexpr TypedField<uint8_t> Flags{9};  // bits 0-3 per drawing record type; state records 0
constexpr TypedField<uint16_t> Zero{10};
}  // namespace rechead

// Record types. 2, 12-19 and 23 are never written.
enum class RecordType : uint8_t {
  Document = 1,
  BitmapHeader = 3,
  BitmapBits = 4,
  Font = 5,
  Clip = 6,
  Brush = 7,
  ColorTranslation = 8,
  EscapeData = 9,
  FontFile = 10,
  PageProperties = 11,
  TextOut = 20,
  StretchBlt = 21,
  BitBlt = 22,
  LineTo = 24,
  FillPath = 25,
  StrokePath = 26,
  StrokeAndFillPath = 27,
  Paint = 28,
  StretchBltRop = 29,
};

// Size of the record buffer that the PDEV fills and hands to the user driver whole.
constexpr uint32_t kRecordBufferSize = 0x20000;

// The largest record the writer makes, head included, of every type but BitmapBits (whose
// bits the reader streams into the bitmap and never collects whole): a record larger than
// the 128 KB buffer continues in the buffers after it, and the hooks refuse a path, string
// or brush, and the font file writer a font, that would make a record beyond this. A reader
// collects no record that claims more: such a head is damage.
constexpr uint32_t kLargestRecord = 0x40000000;

// Values shared by the drawing records.
constexpr int32_t kSurfaceNone = 0;
constexpr int32_t kSurfaceDevice = -1;
constexpr uint32_t kBrushNone = 0xFFFFFFFE;  // brush value: no brush
constexpr uint32_t kFirstBrushId = 0x01000000;  // realised brush ids start here
constexpr int32_t kClipNone = 0;
constexpr int32_t kClipBoundsRect = -1;  // blit records: the clip is the record's bounds
