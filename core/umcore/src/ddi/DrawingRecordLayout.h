// Layouts of the records that the drawing hooks append to the record stream: the realised
// brush (type 7), text (20), stretched blit (21), bit-block transfer (22), line (24), fill
// path (25), stroke path (26), stroke and fill path (27), paint (28) and stretched blit with
// a ROP (29). Little-endian; offsets count from the first byte of the record head. These
// structs are the fixed parts; the variable parts follow them without gaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ddi/RecordHead.h"
#include "umcore/ChainOpRecords.h"
#include "win/winddi.h"

#pragma pack(push, 1)

struct DrawingRecordHead {
  uint32_t magic;   // rechead::kMagic
  uint32_t length;  // whole record, head and variable parts included
  uint8_t type;     // RecordType
  uint8_t flags;
  uint16_t zero;
};
static_assert(sizeof(DrawingRecordHead) == rechead::kSize);
static_assert(offsetof(DrawingRecordHead, length) == rechead::Length.offset);
static_assert(offsetof(DrawingRecordHead, type) == rechead::Type.offset);
static_assert(offsetof(DrawingRecordHead, flags) == rechead::Flags.offset);

// Head flags of the blit records: the source (bit 0) or mask (bit 1) bitmap was sent for
// this record alone and is not in the page cache; also set when there is none.
constexpr uint8_t kBlitSourceNotKept = 0x01;
constexpr uint8_t kBlitMaskNotKept = 0x02;

// Type 7: the hatch form is the head, the common part and BrushHatchPart (32 bytes); the
// pattern form the head, the common part, BrushPatternPart, the palette and the bits.
struct BrushRecord {
  DrawingRecordHead head;
  uint32_t brushId;    // the first word of the realised brush
  int32_t surfaceId;   // target surface
  uint32_t style;      // hatch index 0-5, or kBrushStylePattern
};
static_assert(sizeof(BrushRecord) == 24);
constexpr uint32_t kBrushStylePattern = 6;

struct BrushHatchPart {
  uint32_t foreground;  // COLORREF-style 0x00BBGGRR as the translation gives it
  uint32_t background;
};
static_assert(sizeof(BrushHatchPart) == 8);

struct BrushPatternPart {
  uint32_t bitsPerPixel;
  uint32_t planes;         // always 1
  uint32_t untranslated;   // 1: the palette or pixels are the source's own colours
  int32_t width;
  int32_t height;
  uint32_t bitsLength;     // bytes of bits after the palette
  uint16_t paletteLength;  // bytes of palette (4 an entry)
  uint16_t reserved;
};
static_assert(sizeof(BrushPatternPart) == 28);
static_assert(sizeof(BrushRecord) + sizeof(BrushPatternPart) == 52);

// Type 20: then the characters (UTF-16), one POINTL a character, the extra rectangles and
// the opaque rectangle.
struct TextOutRecord {
  DrawingRecordHead head;
  RECTL bounds;
  uint32_t flags;            // kTextPositionsFromGlyphArray
  int32_t surfaceId;
  uint32_t fontId;           // FONTOBJ iUniq
  int32_t clipId;
  uint32_t extraCount;
  uint32_t glyphCount;
  uint32_t foregroundBrush;
  uint32_t opaqueBrush;
  POINTL brushOrigin;
  uint32_t mix;
  uint32_t positionsOffset;
  uint32_t extraOffset;      // 0 without prclExtra
  uint32_t opaqueOffset;     // 0 without prclOpaque
};
static_assert(sizeof(TextOutRecord) == 84);
static_assert(offsetof(TextOutRecord, fontId) == 36);
static_assert(offsetof(TextOutRecord, brushOrigin) == 60);
constexpr uint32_t kTextPositionsFromGlyphArray = 0x1;

// Type 21 (StretchBlt); type 29 adds brush and ROP4. A COLORADJUSTMENT may follow.
struct StretchBltRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t sourceId;
  int32_t maskId;
  int32_t clipId;
  RECTL sourceRect;
  RECTL targetRect;
  POINTL halftoneOrigin;
  POINTL maskOrigin;
  uint32_t stretchMode;
  uint32_t colorAdjustOffset;  // 0 when none follows
};
static_assert(sizeof(StretchBltRecord) == 100);
static_assert(offsetof(StretchBltRecord, sourceRect) == 44);
static_assert(offsetof(StretchBltRecord, stretchMode) == 92);

struct StretchBltRopRecord {
  StretchBltRecord stretch;
  uint32_t brush;
  uint32_t rop4;
};
static_assert(sizeof(StretchBltRopRecord) == 108);

// Type 22 (BitBlt, CopyBits, and the glyphs of text drawn as bitmaps).
struct BitBltRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t sourceId;
  int32_t maskId;
  uint32_t brush;
  int32_t clipId;
  RECTL targetRect;
  POINTL sourceOrigin;
  POINTL maskOrigin;
  POINTL brushOrigin;
  uint32_t rop4;
};
static_assert(sizeof(BitBltRecord) == 92);
static_assert(offsetof(BitBltRecord, targetRect) == 48);
static_assert(offsetof(BitBltRecord, rop4) == 88);

// Type 24.
struct LineToRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t clipId;
  uint32_t brush;
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
  uint32_t mix;
};
static_assert(sizeof(LineToRecord) == 60);

// Type 25; the path batches follow.
struct FillPathRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t clipId;
  uint32_t brush;
  POINTL brushOrigin;
  uint32_t curveCount;
  uint32_t fillMode;
  uint32_t mix;
};
static_assert(sizeof(FillPathRecord) == 60);

// Type 26; the path batches follow, then the style array.
struct StrokePathRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t clipId;
  uint32_t brush;
  POINTL brushOrigin;
  uint32_t curveCount;
  uint32_t penStyle;
  float width;
  float widthScale;
  float miterLimit;
  uint32_t fillMode;  // always kStrokeFillMode
  uint32_t mix;
  uint32_t styleOffset;  // 0 without a style array
};
static_assert(sizeof(StrokePathRecord) == 80);
static_assert(offsetof(StrokePathRecord, width) == 56);
static_assert(offsetof(StrokePathRecord, fillMode) == 68);

// Type 27; the path batches follow, then the style array.
struct StrokeAndFillPathRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t clipId;
  uint32_t strokeBrush;
  uint32_t fillBrush;
  POINTL brushOrigin;
  uint32_t curveCount;
  uint32_t penStyle;
  float width;
  float widthScale;
  float miterLimit;
  uint32_t fillMode;
  uint32_t mix;
  uint32_t styleOffset;
};
static_assert(sizeof(StrokeAndFillPathRecord) == 84);
static_assert(offsetof(StrokeAndFillPathRecord, curveCount) == 52);
static_assert(offsetof(StrokeAndFillPathRecord, styleOffset) == 80);

// Type 28.
struct PaintRecord {
  DrawingRecordHead head;
  RECTL bounds;
  int32_t targetId;
  int32_t clipId;
  uint32_t brush;
  POINTL brushOrigin;
  uint32_t mix;
};
static_assert(sizeof(PaintRecord) == 52);

// One path batch as the records 25-27 carry it: this head, then pointCount POINTFIX.
struct PathBatchHead {
  uint32_t flags;  // kPathBatch* bits
  uint32_t pointCount;
};
static_assert(sizeof(PathBatchHead) == 8);

#pragma pack(pop)

// Batch flags in the record's own values (not the PD_* values of the engine).
constexpr uint32_t kPathBatchBeziers = 0x04;
constexpr uint32_t kPathBatchBeginSubpath = 0x10;
constexpr uint32_t kPathBatchEndSubpath = 0x20;
constexpr uint32_t kPathBatchResetStyle = 0x40;
constexpr uint32_t kPathBatchCloseFigure = 0x80;
constexpr uint32_t kPathBatchLast = 0x100;

// Fill-mode word of records 25 and 27: the base value plus the FP_* mode bits as below;
// record 26 carries kStrokeFillMode in the same place. The mode bits are those of the
// chain's operation records (kFillModeWinding, kFillModeAlternate).
constexpr uint32_t kFillModeBase = 0x200;
constexpr uint32_t kStrokeFillMode = 0x202;

// Pen style word of records 26 and 27, in the bit positions of the Win32 pen styles.
constexpr uint32_t kPenEndcapSquare = 0x100;
constexpr uint32_t kPenEndcapFlat = 0x200;
constexpr uint32_t kPenJoinBevel = 0x1000;
constexpr uint32_t kPenJoinMiter = 0x2000;
constexpr uint32_t kPenGeometric = 0x10000;
constexpr uint32_t kPenAlternate = 0x100000;
constexpr uint32_t kPenStartGap = 0x200000;
